/*
 * Writes one animal movement into another herd's database as a chain of guarded steps. ConnectHerd
 * has to open OwnConnection first; a registration then checks the animal's latest shown journal
 * row and writes the queue, journal and supplier rows, with register and weighing rows where the
 * movement needs them. A step that fails turns ok false and skips the rest, but what was already
 * written stays until the caller rolls back. Queue rows go in ahead of the journal row and work
 * out its number beforehand, so the caller's write transaction must span the whole registration.
 */
#include "Data2.h"

#include "DbDef.h"
#include "Errors.h"
#include "SeIdentity.h"
#include "SqlUtils.h"

#include <QDate>
#include <QSqlQuery>

namespace Ferbo {

namespace {

// Runs one statement with its values bound in order; false when it could not run.
bool d2Exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QSqlQuery *result = nullptr)
{
    // Success means that the statement ran, not that it touched a row: an UPDATE whose key matches
    // nothing also gives true. The values must stand in the order of the question marks.
    QSqlQuery query(db);
    if (!query.prepare(sql)) return false;
    for (const QVariant &value : values) query.addBindValue(value);
    if (!query.exec()) return false;
    // The query is handed over standing before its first row, so the caller has to call next()
    // before reading a value. On failure result is left as it was.
    if (result) *result = std::move(query);
    return true;
}

// The order is shared with kD2KeyCondition and with the first five columns of the register and
// weighing inserts; changing it in one place would bind values to the wrong columns.
QVariantList d2Key(const TMottIdentity &id) { return {id.IdFor, id.IdBes, id.IdOnr, id.KdKoen, id.IdFaar}; }

// In SQL a comparison with = is never true for null, so an identity with a null part matches no
// row.
const QString kD2KeyCondition =
    QStringLiteral(" WHERE idfor = ? AND idbes = ? AND idonr = ? AND kdkoen = ? AND idfaar = ?");

QString d2Today() { return QDate::currentDate().toString(Qt::ISODate); }

bool d2IsOne(const QVariant &value) { return !value.isNull() && value.toInt() == 1; }

} // namespace

QVariant StringOrNullVariant(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// Whole numbers lose their decimals and leading zeros, so the text "007" gives "7". 12.5 differs
// from its rounded value 13 and keeps its own text, as does anything that is not a number.
QString StoredNumberText(const QVariant &value)
{
    if (value.isNull()) return QString();
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && d == double(qRound64(d)) ? QString::number(qRound64(d)) : value.toString();
}

QVariant FieldVariantOrNull(const QVariant &value)
{
    if (value.isNull() || !value.isValid()) return QVariant();
    // Only texts are tested for being empty; a numeric 0 is a value and is kept.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) return QVariant();
    return value;
}

TDataModule2::TDataModule2(TDbGlobals &db) : m_db(db) {}

TDataModule2::~TDataModule2()
{
    if (OwnConnection.isValid()) FreeSqlConnection(OwnConnection);
}

bool TDataModule2::connected() const { return OwnConnection.isValid() && OwnConnection.isOpen(); }

// Only a TavoError is turned into false here; any other exception passes on to the caller.
// HerdDbOutdated is set on failure too, so the caller can tell an outdated database from one that
// could not be opened.
bool TDataModule2::ConnectHerd(int herd)
{
    bool outdated = false;
    bool ok = false;
    try {
        ok = m_db.OpenHerdDbConnection(OwnConnection, outdated, HerdDbName(herd), false);
    } catch (const TavoError &) {
        // A database that cannot be reached is no registration, and no message of ours.
        ok = false;
    }
    HerdDbOutdated = outdated;
    // A database that opened but was not accepted is closed again; otherwise connected() would let
    // registrations through to it.
    if (!ok && OwnConnection.isValid() && OwnConnection.isOpen()) OwnConnection.close();
    return ok;
}

// The handle stays valid after closing, which is why connected() asks for isOpen as well.
void TDataModule2::DisconnectHerd()
{
    if (OwnConnection.isValid()) OwnConnection.close();
}

// ---- Statements ---------------------------------------------------------------------------

bool TDataModule2::InsertHarst(const TMottAnimal &a, const QVariant &eventDate)
{
    // A herd without a yr_besjourn row counts as one without milk production, while a query that
    // cannot run stops the insert.
    QSqlQuery flags;
    if (!d2Exec(OwnConnection, QStringLiteral("SELECT kdmjolkpr FROM yr_besjourn LIMIT 1"), {}, &flags)) return false;
    // Milk only where the animal gave milk and the receiving herd keeps milk production.
    const bool herdMilk = flags.next() && d2IsOne(flags.value(0));
    // The two production columns are opposites: milk 1 stores 1 and 0, milk 0 stores 0 and 1.
    const int milk = d2IsOne(a.Milk) && herdMilk ? 1 : 0;
    QVariantList values = d2Key(a.Id);
    // These follow the five key values in column order. The statement has 33 columns but 32
    // question marks, because kdaktiv is the literal 'A' between idbonr and daingang; a new column
    // must be added at the same place in both lists.
    values << a.KdDjurTyp << milk << (milk ? 0 : 1) << a.KdRasD1 << a.KdRasD2 << a.KdRasD1M << a.KdRasD2M << a.KdRasD1F
           << a.KdRasD2F << a.IdFaarM << a.IdFaarF << a.DaFoed << a.IdForF << a.IdBesF << a.IdOnrF << a.IdForM << a.IdBesM
           << a.IdOnrM << a.BeDjur << a.BeDjurL << a.BeTjurNamn << a.IdStamF << a.IdTjc << a.IdKodNr << a.IdBonr
           << eventDate << a.KvKalv;
    return d2Exec(OwnConnection,
                  QStringLiteral("INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, kddjurtyp, kdmjolkpr, kdkottpr, "
                                 "kdrasd1, kdrasd2, kdrasd1m, kdrasd2m, kdrasd1f, kdrasd2f, idfaarm, idfaarf, dafoed, idforf, "
                                 "idbesf, idonrf, idform, idbesm, idonrm, bedjur, bedjurl, betjurnamn, idstamf, idtjc, "
                                 "idkodnr, idbonr, kdaktiv, daingang, kvkalv) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, ?)"),
                  values);
}

// Clears the departure columns and makes the row active again. Breeds, names and parents stay as
// the row already has them.
bool TDataModule2::UpdateHarstInk(const TMottIdentity &id, const QVariant &idBonr, const QVariant &eventDate,
                                  const QVariant &kvKalv)
{
    // The three SET values come before the key because question marks are counted through the
    // whole statement, WHERE included.
    QVariantList values{idBonr, eventDate, kvKalv};
    values << d2Key(id);
    return d2Exec(OwnConnection,
                  QStringLiteral("UPDATE yr_harst SET kdutgh = NULL, kdutgb1 = NULL, kdutgb2 = NULL, dautgang = NULL, "
                                 "idbonr = ?, daingang = ?, kvkalv = ?, kdaktiv = 'A'")
                      + kD2KeyCondition,
                  values);
}

// Barn number and entry date are left alone, since the animal was only away for a while.
bool TDataModule2::UpdateHarstRet(const TMottIdentity &id)
{
    return d2Exec(OwnConnection, QStringLiteral("UPDATE yr_harst SET dautgang = NULL, kdaktiv = 'A'") + kD2KeyCondition,
                  d2Key(id));
}

bool TDataModule2::InsertSandCdb(const TMottIdentity &id, const QString &kdTyp, const QVariant &eventDate)
{
    // On an empty yr_besjourn both statements below would run without error and write nothing, so
    // the missing row has to be caught here.
    QSqlQuery header;
    if (!d2Exec(OwnConnection, QStringLiteral("SELECT COUNT(*) FROM yr_besjourn"), {}, &header) || !header.next()
        || header.value(0).toInt() == 0)
        return false; // without its header row the herd has no queue numbers to give
    // Each queue row takes a new number: with uppdlop at 40, a purchase with a name gives "IN" 41
    // and "NA" 42. A null counter starts at 1.
    if (!d2Exec(OwnConnection, QStringLiteral("UPDATE yr_besjourn SET uppdlop = COALESCE(uppdlop, 0) + 1"), {}))
        return false;
    // IDJOURNAL is the number the registration's journal row gets next: the queue rows go
    // in before it.
    QVariantList values = d2Key(id);
    values << kdTyp << eventDate;
    // Two queue rows of one registration get the same idjournal, because no journal row goes in
    // between them: with 120 as the highest idnrhand, both carry 121.
    return d2Exec(OwnConnection,
                  QStringLiteral("INSERT INTO yr_sandcdb (idlopnr, idfor, idbes, idonr, kdkoen, idfaar, kdaendr, idsandnr, "
                                 "kdtyp, dahand, idjournal) SELECT b.uppdlop, ?, ?, ?, ?, ?, 1, b.idsandnr, ?, ?, "
                                 "(SELECT COALESCE(MAX(idnrhand), 0) + 1 FROM yr_journal) "
                                 "FROM (SELECT uppdlop, idsandnr FROM yr_besjourn LIMIT 1) b"),
                  values);
}

bool TDataModule2::InsertVagning(const TMottWeighing &w)
{
    QSqlQuery found;
    QVariantList key = d2Key(w.Id);
    key << w.DaHand << w.KdHand << w.KdTillf;
    // kdtillf is compared with IS, which also matches null against null; with = a weighing without
    // that value would be stored again each time. The weight itself is not compared, so a second
    // weight for the same event leaves the first in place.
    if (!d2Exec(OwnConnection,
                QStringLiteral("SELECT COUNT(*) FROM yr_vagning") + kD2KeyCondition
                    + QStringLiteral(" AND dahand = ? AND kdhand = ? AND kdtillf IS ?"),
                key, &found)
        || !found.next())
        return false;
    if (found.value(0).toInt() > 0) return true; // the herd has it already
    QVariantList values = d2Key(w.Id);
    values << w.IdBonr << w.KdUrspr << w.DaUppdat << w.DaHand << w.KdHand << w.KdMatt << w.KdDjAsvo << w.ViVagn
           << w.KdTillf;
    return d2Exec(OwnConnection,
                  QStringLiteral("INSERT INTO yr_vagning (idfor, idbes, idonr, kdkoen, idfaar, idbonr, kdurspr, dauppdat, "
                                 "dahand, kdhand, kdmatt, kddjasvo, vivagn, kdtillf) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  values);
}

bool TDataModule2::InsertJournal(const QString &idSida, int lopNrSida, const QVariant &eventDate, const TMottIdentity &id,
                                 int kdId, const QVariant &idBonr, const QString &kdKatj, const TMottJournalValues &j,
                                 const QVariant &kdUtgH, const QVariant &kdUtgB1, const QVariant &kdUtgB2)
{
    // Both numbers are read inside the caller's write transaction (BEGIN IMMEDIATE): no
    // other program can take them in between.
    QSqlQuery numbers;
    // The first number runs through the whole journal, the second only through the shown rows of
    // one side. With 120 as the highest idnrhand and 57 as the highest shown number on "+", the
    // new row gets 121 and 58.
    if (!d2Exec(OwnConnection,
                QStringLiteral("SELECT (SELECT COALESCE(MAX(idnrhand), 0) + 1 FROM yr_journal), "
                               "(SELECT COALESCE(MAX(idnrsida), 0) + 1 FROM yr_journal WHERE idsida = ? AND idnrvisa > 0)"),
                {idSida}, &numbers)
        || !numbers.next())
        return false;
    const QVariant handNo = numbers.value(0).toLongLong(), sideNo = numbers.value(1).toLongLong();
    // Stays null for an animal from outside "SE" or one without herd or ear number.
    QVariant checkDigit;
    if (id.IdFor.toString() == QLatin1String("SE") && !id.IdBes.isNull() && !id.IdOnr.isNull())
        checkDigit = SeIdCheckDigitOf(id.IdBes.toInt(), id.IdOnr.toInt());
    // sideNo is bound twice, to idnrsida and idnrvisa. As it is at least 1, the row counts as
    // shown and becomes what SeIdLastInJournal finds next. dabokf gets today's date, dahand the
    // date of the event.
    const QVariantList values{handNo,     idSida,      checkDigit, sideNo,     sideNo,     lopNrSida,
                              eventDate,  id.IdFor,    id.IdBes,   id.IdOnr,   id.KdKoen,  id.IdFaar,
                              kdId,       idBonr,      kdKatj,     j.IdBesMl,  j.BeMottLev, j.BeTransp,
                              d2Today(),  j.KdEjSve.isNull() ? QVariant(0) : j.KdEjSve, j.IdInRapp,
                              kdUtgH,     kdUtgB1,     kdUtgB2};
    return d2Exec(OwnConnection,
                  QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idkontsiff, idnrsida, idnrvisa, lopnrsida, "
                                 "dahand, idfor, idbes, idonr, kdkoen, idfaar, kdid, idbonr, kdkatj, idbesml, bemottlev, "
                                 "betransp, dabokf, kdejsve, idinrapp, kdutgh, kdutgb1, kdutgb2) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  values);
}

// A supplier that is already in the register is success without a new row, and so is a null
// number.
bool TDataModule2::InsertLevppn(const QVariant &ppn)
{
    if (ppn.isNull()) return true;
    return d2Exec(OwnConnection,
                  QStringLiteral("INSERT INTO yr_levppn (ppn) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM yr_levppn WHERE ppn = ?)"),
                  {ppn, ppn});
}

// ---- Look-ups -----------------------------------------------------------------------------

bool TDataModule2::IsInHarst(const TMottIdentity &id, QVariant *status)
{
    // Cleared first, so that a false result never leaves an older status with the caller. Departed
    // rows are found too, which lets RegisterInk take up the row of an animal that left earlier.
    if (status) *status = QVariant();
    QSqlQuery query;
    if (!d2Exec(OwnConnection, QStringLiteral("SELECT kdaktiv FROM yr_harst") + kD2KeyCondition + QStringLiteral(" LIMIT 1"),
                d2Key(id), &query)
        || !query.next())
        return false;
    if (status) *status = query.value(0);
    return true;
}

// COALESCE keeps rows whose kdaktiv is null; a plain <> 'U' would drop them. A row with "T" also
// counts as not departed, and RegisterRet relies on that.
bool TDataModule2::IsSeIdActiveInHarst(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr, QVariant *status)
{
    if (status) *status = QVariant();
    QSqlQuery query;
    if (!d2Exec(OwnConnection,
                QStringLiteral("SELECT kdaktiv FROM yr_harst WHERE idfor = ? AND idbes = ? AND idonr = ? "
                               "AND COALESCE(kdaktiv, '') <> 'U' LIMIT 1"),
                {idFor, idBes, idOnr}, &query)
        || !query.next())
        return false;
    if (status) *status = query.value(0);
    return true;
}

bool TDataModule2::IsIdBOnrActiveInHarst(const QVariant &idBonr, const QVariant &kdKoen)
{
    QSqlQuery query;
    return d2Exec(OwnConnection,
                  QStringLiteral("SELECT 1 FROM yr_harst WHERE idbonr = ? AND kdkoen = ? AND COALESCE(kdaktiv, '') <> 'U' LIMIT 1"),
                  {idBonr, kdKoen}, &query)
        && query.next();
}

// Latest means the highest idnrhand, not the latest event date: a movement entered today but dated
// last month still decides what may follow.
bool TDataModule2::SeIdLastInJournal(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr, TMottLatestRow *row)
{
    if (row) *row = TMottLatestRow();
    QSqlQuery query;
    if (!d2Exec(OwnConnection,
                QStringLiteral("SELECT kdkoen, idfaar, idbonr, idsida, kdkatj FROM yr_journal WHERE idfor = ? AND idbes = ? "
                               "AND idonr = ? AND COALESCE(idnrvisa, 0) <> 0 ORDER BY idnrhand DESC LIMIT 1"),
                {idFor, idBes, idOnr}, &query)
        || !query.next())
        return false;
    // The fields are filled by position, so the SELECT list must keep the order of TMottLatestRow.
    if (row) *row = {query.value(0), query.value(1), query.value(2), query.value(3), query.value(4)};
    return true;
}

bool TDataModule2::LastEventIsTU(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr)
{
    TMottLatestRow row;
    return SeIdLastInJournal(idFor, idBes, idOnr, &row) && row.KdKatj.toString().trimmed() == QLatin1String("T-U");
}

// After "+" with "INK" the answer is no, after "+" with "T-I" yes, after "-" with "T-U" no, and
// after another "-" category yes.
bool TDataModule2::CanRegisterInk(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr)
{
    TMottLatestRow row;
    if (!SeIdLastInJournal(idFor, idBes, idOnr, &row)) return true;
    const QString category = row.KdKatj.toString().trimmed();
    // In the herd, unless only for a while; moved out for a while comes back by a return.
    if (row.IdSida.toString() == QLatin1String("+") && category != QLatin1String("T-I")) return false;
    return category != QLatin1String("T-U");
}

// Stricter than CanRegisterInk: any "+" row refuses, so a second "T-I" straight after a first is
// turned down while a purchase is allowed.
bool TDataModule2::CanRegisterTI(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr)
{
    TMottLatestRow row;
    if (!SeIdLastInJournal(idFor, idBes, idOnr, &row)) return true;
    if (row.IdSida.toString() == QLatin1String("+")) return false;
    return row.KdKatj.toString().trimmed() != QLatin1String("T-U");
}

// ---- Registrations ------------------------------------------------------------------------

bool TDataModule2::RegisterInk(const TMottAnimal &a, const QVariant &eventDate, const QVariant &weight,
                               const TMottJournalValues &journal)
{
    // From here on ok carries the outcome, and each && keeps later steps from running once one has
    // failed.
    bool ok = connected();
    ok = ok && CanRegisterInk(a.Id.IdFor, a.Id.IdBes, a.Id.IdOnr);
    if (ok) {
        // An animal that was in this herd before takes up its old register row again.
        if (IsInHarst(a.Id)) ok = UpdateHarstInk(a.Id, a.IdBonr, eventDate, a.KvKalv);
        else ok = InsertHarst(a, eventDate);
    }
    ok = ok && InsertSandCdb(a.Id, QStringLiteral("IN"), eventDate);
    // FieldVariantOrNull makes an empty name count as none, so an empty text does not queue an
    // "NA" row.
    if (ok && (!FieldVariantOrNull(a.BeDjur).isNull() || !FieldVariantOrNull(a.BeDjurL).isNull()))
        ok = InsertSandCdb(a.Id, QStringLiteral("NA"), eventDate);
    if (ok && !weight.isNull()) {
        TMottWeighing w;
        w.Id = a.Id;
        w.IdBonr = a.IdBonr;
        w.DaUppdat = d2Today();
        w.DaHand = eventDate;
        w.KdHand = 15;
        w.ViVagn = weight;
        w.KdTillf = QStringLiteral("8");
        ok = InsertVagning(w);
    }
    // Must stay after the queue rows, which have already stored the number this row is about to
    // get.
    ok = ok && InsertJournal(QStringLiteral("+"), 0, eventDate, a.Id, 0, a.IdBonr, QStringLiteral("INK"), journal);
    ok = ok && InsertLevppn(journal.IdBesMl);
    return ok;
}

bool TDataModule2::RegisterRet(const TMottIdentity &id, const QVariant &idBonr, const QVariant &eventDate,
                               const TMottJournalValues &journal)
{
    bool ok = connected();
    ok = ok && LastEventIsTU(id.IdFor, id.IdBes, id.IdOnr);
    if (ok) {
        QVariant status;
        // The animal needs a register row that has not departed. Only status "T" is set back to
        // active; with another status the row is left alone and the return is still entered in the
        // journal.
        ok = IsSeIdActiveInHarst(id.IdFor, id.IdBes, id.IdOnr, &status);
        if (ok && status.toString() == QLatin1String("T")) ok = UpdateHarstRet(id);
    }
    ok = ok && InsertSandCdb(id, QStringLiteral("IN"), eventDate);
    ok = ok && InsertJournal(QStringLiteral("+"), 0, eventDate, id, 0, idBonr, QStringLiteral("RET"), journal);
    ok = ok && InsertLevppn(journal.IdBesMl);
    return ok;
}

// Writes neither a register row nor a weighing, and the journal row gets a null barn number.
bool TDataModule2::RegisterTI(const TMottIdentity &id, const QVariant &eventDate, const TMottJournalValues &journal)
{
    bool ok = connected();
    ok = ok && CanRegisterTI(id.IdFor, id.IdBes, id.IdOnr);
    ok = ok && InsertSandCdb(id, QStringLiteral("IN"), eventDate);
    ok = ok && InsertJournal(QStringLiteral("+"), 0, eventDate, id, 0, QVariant(), QStringLiteral("T-I"), journal);
    ok = ok && InsertLevppn(journal.IdBesMl);
    return ok;
}

} // namespace Ferbo
