/*
 * Repeats a movement already committed in the current herd in the database of the herd that
 * receives the animal. The three insert functions follow one path: mottGate connects the receiving
 * herd, a MottConnection disconnects it again, the receiver's own register and journal are asked
 * whether the movement fits, and mottWrite then runs the registration in a transaction. Refusals
 * and failed writes are told through the context's Message, if one is set. The two read functions
 * work earlier, on the current herd's connection, and collect what a departing animal takes with
 * it.
 */
#include "RegMott.h"

#include "CodeListRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "HerdDatabases.h"
#include "JournalTables.h"
#include "SqliteDb.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

namespace Ferbo {

namespace {

// The comparison is with "=", so a null in one part of the key matches no row at all.
const QString kMottKeyCondition =
    QStringLiteral(" WHERE idfor = ? AND idbes = ? AND idonr = ? AND kdkoen = ? AND idfaar = ?");

// The values must stand in the order of the question marks in kMottKeyCondition, because they are
// bound by position.
QVariantList mottKey(const TMottIdentity &id) { return {id.IdFor, id.IdBes, id.IdOnr, id.KdKoen, id.IdFaar}; }

// Binds by position and turns a failed prepare or exec into a DbError. The returned query stands
// before its first row, so the caller has to call next() before reading.
QSqlQuery mottSelect(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) throw DbError(query.lastError().text());
    for (const QVariant &v : values) query.addBindValue(v);
    if (!query.exec()) throw DbError(query.lastError().text());
    return query;
}

// The gate of all three: a committed registration with a recipient that is another herd
// of this computer, whose database opens and is current. The herd number, or -1.
int mottGate(TDataModule2 &data2, const TMottContext &c)
{
    const QString recipient = c.RecipientText.trimmed();
    if (!c.AllOK || recipient.isEmpty()) return -1;
    // Leading zeros are dropped on both sides, so that "012345" typed for the own herd 12345 is
    // recognised as the same herd and goes no further.
    if (TrimLeadingZeros(recipient) == TrimLeadingZeros(c.OwnHerd.trimmed())) return -1;
    bool ok = false;
    int herd = recipient.toInt(&ok);
    // A recipient that is no whole number goes on as herd 0, and ConnectHerd decides whether there
    // is such a herd.
    if (!ok) herd = 0;
    if (!data2.ConnectHerd(herd)) return -1;
    // From here on the receiving herd is connected; the caller must set up its MottConnection at
    // once, or an early return would leave it so.
    return herd;
}

// Builds the receiver's journal values as seen from the other side: the current herd becomes the
// counterpart in idbesml, null when its number cannot be read. An unset KdEjSve is written as 0,
// and the reporter is cut to 10 characters.
TMottJournalValues mottJournalValues(const TMottContext &c, const TMottMovement &m)
{
    TMottJournalValues j;
    bool ok = false;
    const qlonglong own = c.OwnHerd.trimmed().toLongLong(&ok);
    j.IdBesMl = ok ? QVariant(own) : QVariant();
    j.BeMottLev = StringOrNullVariant(c.Note);
    j.BeTransp = StringOrNullVariant(c.Transport);
    j.KdEjSve = m.KdEjSve.isNull() ? QVariant(0) : QVariant(m.KdEjSve.toBool() ? 1 : 0);
    j.IdInRapp = StringOrNullVariant(c.Reporter.left(10));
    return j;
}

// The herd number is padded to six digits: herd 1234 is shown as SE-001234.
QString mottFailedText(const TMottMovement &m, int herd)
{
    return QStringLiteral("Händelsen för ") + MottIdentityText(m.Journal) + QStringLiteral(" kunde inte registreras i besättning SE-")
        + PadLeftZeros(QString::number(herd), 6)
        + QStringLiteral(". Registreringen i den egna besättningen står kvar; registrera händelsen i den besättningen för hand.");
}

// Runs one registration in the receiving herd's own transaction: committed and the herd
// marked for the next backup when it went through, rolled back otherwise. A failure is
// told (the own herd's registration stays either way).
bool mottWrite(TDataModule2 &data2, TDbGlobals &db, const TMottContext &c, const TMottMovement &m, int herd,
               const std::function<bool()> &write)
{
    // This is the second data module's connection, which mottGate has pointed at the receiving
    // herd; the current herd's transaction is not touched here.
    QSqlDatabase &own = data2.OwnConnection;
    bool done = false;
    try {
        // The write lock is taken before the first write, so a database that another program is
        // writing to fails here and not halfway through the registration.
        SqliteDb::beginImmediate(own);
        if (write()) {
            SqliteDb::commit(own);
            done = true;
        }
    } catch (const std::exception &) {
        // An exception counts the same as a write that returned false; both end in the rollback
        // and the message below.
        done = false;
    }
    if (!done) {
        // A rollback that fails itself is passed over, so that the user still gets the message
        // that the event must be registered by hand.
        try {
            if (SqliteDb::inTransaction(own)) SqliteDb::rollback(own);
        } catch (const std::exception &) {
        }
        if (c.Message) c.Message(mottFailedText(m, herd));
        return false;
    }
    MarkHerdForBackup(db, herd);
    return true;
}

// Disconnects the receiving herd on every way out.
struct MottConnection {
    explicit MottConnection(TDataModule2 &d) : data2(d) {}
    ~MottConnection() { data2.DisconnectHerd(); }
    TDataModule2 &data2;
};

} // namespace

// The parts are joined as stored. When the check digit cannot be worked out, the identity is shown
// without it, since this text is also needed for messages about failures.
QString MottIdentityText(const TMottIdentity &id)
{
    const QString idFor = id.IdFor.toString(), bes = StoredNumberText(id.IdBes), onr = StoredNumberText(id.IdOnr);
    QString digit;
    try {
        digit = SeCheckDigitText(idFor, bes, onr, StoredNumberText(id.IdFaar), StoredNumberText(id.KdKoen), true);
    } catch (const TavoError &) {
        digit.clear();
    }
    return idFor + u'-' + bes + u'-' + onr + digit;
}

TMottAnimal ReadMottAnimal(const QSqlDatabase &herd, const TMottIdentity &id)
{
    TMottAnimal a;
    a.Id = id;
    QSqlQuery q = mottSelect(herd,
                             QStringLiteral("SELECT idbonr, kdrasd1, kdrasd2, kddjurtyp, dafoed, kvkalv, bedjur, bedjurl, "
                                            "kdmjolkpr, kdkottpr, idforf, idbesf, idonrf, idfaarf, kdrasd1f, kdrasd2f, idstamf, "
                                            "idtjc, idkodnr, betjurnamn, idform, idbesm, idonrm, idfaarm, kdrasd1m, kdrasd2m "
                                            "FROM yr_harst")
                                 + kMottKeyCondition + QStringLiteral(" LIMIT 1"),
                             mottKey(id));
    if (!q.next()) return a;
    // Field i takes column i of the SELECT above, for example column 5, kvkalv, goes to KvKalv and
    // column 8, kdmjolkpr, to Milk. A column added to or moved in one list must be changed at the
    // same place in the other.
    QVariant *fields[] = {&a.IdBonr,  &a.KdRasD1,  &a.KdRasD2,  &a.KdDjurTyp, &a.DaFoed,     &a.KvKalv,  &a.BeDjur,
                          &a.BeDjurL, &a.Milk,     &a.Meat,     &a.IdForF,    &a.IdBesF,     &a.IdOnrF,  &a.IdFaarF,
                          &a.KdRasD1F, &a.KdRasD2F, &a.IdStamF, &a.IdTjc,     &a.IdKodNr,    &a.BeTjurNamn, &a.IdForM,
                          &a.IdBesM,  &a.IdOnrM,   &a.IdFaarM,  &a.KdRasD1M,  &a.KdRasD2M};
    for (int i = 0; i < int(std::size(fields)); ++i) *fields[i] = FieldVariantOrNull(q.value(i));
    return a;
}

// The date of update is not read; InsertMottInk sets it when the weighing is copied. An animal
// without weighings gives an empty list.
QList<TMottWeighing> ReadMottWeighings(const QSqlDatabase &herd, const TMottIdentity &id)
{
    QList<TMottWeighing> list;
    QSqlQuery q = mottSelect(herd,
                             QStringLiteral("SELECT idbonr, kdurspr, dahand, kdhand, kdmatt, kddjasvo, vivagn, kdtillf "
                                            "FROM yr_vagning")
                                 + kMottKeyCondition + QStringLiteral(" ORDER BY dahand, kdhand, kdtillf"),
                             mottKey(id));
    while (q.next()) {
        TMottWeighing w;
        w.Id = id;
        w.IdBonr = FieldVariantOrNull(q.value(0));
        w.KdUrspr = FieldVariantOrNull(q.value(1));
        w.DaHand = q.value(2);
        w.KdHand = q.value(3);
        w.KdMatt = FieldVariantOrNull(q.value(4));
        w.KdDjAsvo = FieldVariantOrNull(q.value(5));
        w.ViVagn = FieldVariantOrNull(q.value(6));
        w.KdTillf = q.value(7);
        list << w;
    }
    return list;
}

bool InsertMottInk(TDataModule2 &data2, TDbGlobals &db, const TMottContext &c, const TMottMovement &m)
{
    const int herd = mottGate(data2, c);
    if (herd < 0) return false;
    MottConnection connection(data2);
    const TMottIdentity &j = m.Journal;
    // Both questions are put before a transaction is opened, so a refusal has nothing to roll
    // back.
    if (!data2.CanRegisterInk(j.IdFor, j.IdBes, j.IdOnr)) {
        if (c.Message)
            c.Message(QStringLiteral("Identitet ") + MottIdentityText(j) + QStringLiteral(" finns redan registrerad hos mottagare"));
        return false;
    }
    if (data2.IsIdBOnrActiveInHarst(m.Animal.IdBonr, m.Animal.Id.KdKoen)) {
        if (c.Message)
            c.Message(QStringLiteral("Löpnummer ") + StoredNumberText(m.JournalBarnNo)
                      + QStringLiteral(" är upptaget hos mottagare"));
        return false;
    }
    const TMottJournalValues journal = mottJournalValues(c, m);
    return mottWrite(data2, db, c, m, herd, [&] {
        // When the purchase itself is refused, the weighings are not tried and mottWrite rolls
        // back.
        if (!data2.RegisterInk(m.Animal, m.Date, QVariant(), journal)) return false;
        // The animal's weighings go with it; one the herd already holds stays as it is.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // The loop works on copies because the movement is const; only the copy gets today's date
        // as its date of update.
        for (TMottWeighing w : m.Weighings) {
            w.DaUppdat = today;
            data2.InsertVagning(w);
        }
        return true;
    });
}

bool InsertMottTI(TDataModule2 &data2, TDbGlobals &db, const TMottContext &c, const TMottMovement &m)
{
    const int herd = mottGate(data2, c);
    if (herd < 0) return false;
    MottConnection connection(data2);
    const TMottIdentity &j = m.Journal;
    if (!data2.CanRegisterTI(j.IdFor, j.IdBes, j.IdOnr)) {
        if (c.Message)
            c.Message(QStringLiteral("Identitet ") + MottIdentityText(j) + QStringLiteral(" finns redan registrerad hos mottagare"));
        return false;
    }
    // A temporarily-in animal is kept under birth year 0.
    TMottIdentity id = j;
    // Only this copy is changed; the check above and its message use the identity as the journal
    // row has it.
    id.IdFaar = 0;
    const TMottJournalValues journal = mottJournalValues(c, m);
    return mottWrite(data2, db, c, m, herd, [&] { return data2.RegisterTI(id, m.Date, journal); });
}

bool InsertMottRet(TDataModule2 &data2, TDbGlobals &db, const TMottContext &c, const TMottMovement &m)
{
    const int herd = mottGate(data2, c);
    if (herd < 0) return false;
    MottConnection connection(data2);
    const TMottIdentity &j = m.Journal;
    // Both texts are prepared here because the journal test and the register test below can each
    // end in either of them.
    const QString missing = QStringLiteral("Identitet ") + MottIdentityText(j) + QStringLiteral(" saknas hos mottagare");
    const QString notOut = QStringLiteral("Löpnummer ") + StoredNumberText(m.JournalBarnNo)
        + QStringLiteral(" är ej tillfälligt ute hos mottagare");
    TMottLatestRow latest;
    if (!data2.SeIdLastInJournal(j.IdFor, j.IdBes, j.IdOnr, &latest)) {
        if (c.Message) c.Message(missing);
        return false;
    }
    // The journal and the register must agree: the latest journal row has to be a move out, "T-U",
    // and the register status has to be "T". One without the other refuses the return.
    if (latest.KdKatj.toString().trimmed() != QLatin1String("T-U")) {
        if (c.Message) c.Message(notOut);
        return false;
    }
    QVariant status;
    if (!data2.IsSeIdActiveInHarst(j.IdFor, j.IdBes, j.IdOnr, &status)) {
        if (c.Message) c.Message(missing);
        return false;
    }
    if (status.toString() != QLatin1String("T")) {
        if (c.Message) c.Message(notOut);
        return false;
    }
    // The animal is known there under the sex, birth year and barn number of its move out.
    TMottIdentity id = j;
    // InsertMottTI stores a temporarily-in animal under birth year 0, so the returning identity
    // may carry a year that the receiver's own row does not have. Taking sex and year from the
    // receiver's latest journal row keeps the key in line with that herd.
    id.KdKoen = latest.KdKoen;
    id.IdFaar = latest.IdFaar;
    const TMottJournalValues journal = mottJournalValues(c, m);
    return mottWrite(data2, db, c, m, herd, [&] { return data2.RegisterRet(id, latest.IdBonr, m.Date, journal); });
}

} // namespace Ferbo
