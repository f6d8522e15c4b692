/*
 * Reads one animal's register row into a form entry, checks the edited entry and writes the
 * differences back to the herd database. FyllBild turns a row into a TOvrEntry. Register then runs
 * Check, asks about a changed barn number, finds the row afresh and hands it to UppdatOvr, which
 * renumbers, updates and queues inside one transaction. The statements identify the animal by the
 * same five-part key, whose order OvrAnimalKey and kOvrKeyWhere share. Changed names and diverse
 * codes also pass through UppdatSand, which keeps the queue in yr_sandcdb in step and relies on
 * its caller's transaction.
 */
#include "RegovrData.h"

#include "BoundQuery.h"
#include "CodeTexts.h"
#include "DataSetRoutines.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "Renumber.h"
#include "SqliteDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Flinta {

namespace {

// Placeholders stand in the order OvrAnimalKey builds its list; change both together. Since "=
// NULL" matches nothing in SQL, a key with a missing part finds no row.
const QString kOvrKeyWhere = QStringLiteral("IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = ? AND IDFAAR = ?");

// Thrown inside the registration's transaction so that a failed renumbering undoes all.
struct TOvrRenumberFailed : std::runtime_error {
    // UppdatOvr decodes this text with QString::fromUtf8 for the result message, so the literal
    // must remain UTF-8.
    TOvrRenumberFailed() : std::runtime_error("Fel vid byte av löpnummer") {}
};

// Column names become upper-case map keys, because the callers look fields up as "IDFOR", "KDKOEN"
// and so on whatever case the table was created with.
QVector<QVariantMap> ovrSelect(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    ExecBound(query, sql, values);
    QVector<QVariantMap> rows;
    while (query.next()) {
        QVariantMap row;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toUpper(), query.value(i));
        rows.append(row);
    }
    return rows;
}

// A whole number shown without decimals; empty for NULL.
QString ovrNumberText(const QVariant &value)
{
    // Blank text counts as NULL here. Text that is no whole number is passed through unchanged
    // further down, so a strange stored value still shows.
    if (value.isNull() || value.toString().isEmpty())
        return QString();
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? QString::number(number) : value.toString();
}

// A field's number, NULL for an empty text or one that is no number.
QVariant ovrNumberOrNull(const QString &text)
{
    // The ok flag, not the value, decides: "0" is stored as 0, while "" and "12a" both become
    // NULL.
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(number) : QVariant();
}

// Keeps blank fields from being stored as empty strings; other text loses its outer spaces.
QVariant ovrTextOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
}

// Year-first text such as 2024-03-05 sorts by date, which DiverseCodeRows needs for its
// newest-first order, and compares by equality in SaveDiverseCode.
QString ovrIso(const QDate &date) { return date.toString(Qt::ISODate); }

} // namespace

// Works on a row of yr_harst as well as one of yr_brfobpl, since both carry the five columns. The
// barn number is left out, so the key still fits after a renumbering.
QVariantList OvrAnimalKey(const QVariantMap &row)
{
    QVariantList key;
    for (const char *field : {"IDFOR", "IDBES", "IDONR", "KDKOEN", "IDFAAR"})
        key << row.value(QString::fromLatin1(field));
    return key;
}

// Sex is 1 for male and 2 for female, as in KDKOEN. An entry's text must begin with its own code
// and a space, because DiverseCodeOfEntry reads the code back from there.
const QVector<TDiverseCode> &DiverseCodes()
{
    static const QVector<TDiverseCode> codes{
        {6, QStringLiteral("6 Best H-bevis hondjur (mjölk)"), 2}, {7, QStringLiteral("7 Best H-bevis handjur (mjölk)"), 1},
        {9, QStringLiteral("9 Best kokort"), 2},                  {10, QStringLiteral("10 Ej dräktig"), 2},
        {11, QStringLiteral("11 Avser ej seminera djuret"), 2},   {19, QStringLiteral("19 Best kotavla (mjölk)"), 2}};
    return codes;
}

QStringList DiverseCodeList(int sex)
{
    QStringList list;
    for (const TDiverseCode &code : DiverseCodes())
        if (code.Sex == sex)
            list << code.Entry;
    return list;
}

// Takes the text before the first blank: "10 Ej dräktig" gives 10. An empty entry gives 0, which
// UppdatOvr takes as no code to save.
int DiverseCodeOfEntry(const QString &entry) { return entry.trimmed().section(u' ', 0, 0).toInt(); }

QStringList FatherAssociations()
{
    return {QStringLiteral("SE"), QStringLiteral("1"),  QStringLiteral("5"),  QStringLiteral("7"),  QStringLiteral("8"),
            QStringLiteral("9"),  QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"),
            QStringLiteral("30"), QStringLiteral("33"), QStringLiteral("37")};
}

// The order is a contract with AnimalTypeCode and AnimalTypeIndex, which translate by position; a
// new or moved entry must be changed in those two as well.
QStringList AnimalTypeEntries(int sex)
{
    if (sex == 1)
        return {QStringLiteral("Tjur"), QStringLiteral("Stut"), QStringLiteral("Avelstjur")};
    return {QString(), QStringLiteral("Amko")};
}

QVariant AnimalTypeCode(int sex, int index)
{
    if (sex == 1) {
        // Indexed by list position: entry 2, "Avelstjur", gives 5. The range test also catches -1,
        // the index for no choice.
        static const int male[] = {0, 4, 5};
        return index >= 0 && index < 3 ? male[index] : 0;
    }
    return index == 1 ? QVariant(8) : QVariant();
}

// Reverse of AnimalTypeCode. For a male, 4 gives index 1; a code outside the list gives -1. For a
// female, -1 and the empty entry at 0 both lead back to NULL when written.
int AnimalTypeIndex(int sex, const QVariant &kddjurtyp)
{
    if (kddjurtyp.isNull())
        return -1;
    const int code = kddjurtyp.toInt();
    if (sex == 1)
        return code == 0 ? 0 : code == 4 ? 1 : code == 5 ? 2 : -1;
    return code == 8 ? 1 : -1;
}

TRegOvr::TRegOvr(const QSqlDatabase &herd) : m_herd(herd)
{
    BreedText = [](int code) { return RasTextWithCode(code); };
    BreedCode = [](const QString &text) { return RasCodeOfText(text); };
    // The lambda holds this, so a copied TRegOvr would still renumber through the object it was
    // copied from. Mind the argument order: the birth-year part, key index 4, goes before the sex,
    // index 3.
    Renumber = [this](const QVariantList &key, int oldNo, int newNo) {
        return RenumberAnimal(m_herd, key.value(0).toString(), key.value(1).toInt(), key.value(2).toInt(),
                              key.value(4).toInt(), key.value(3).toInt(), oldNo, newNo);
    };
}

// Searches by ear number, herd, sex and year; the barn number takes no part. The texts are turned
// into numbers first, so "0012" finds 12, and a text that is no number is searched as 0.
std::optional<QVariantMap> TRegOvr::LocateAnimal(const TOvrEntry &entry) const
{
    const QVector<QVariantMap> rows =
        ovrSelect(m_herd, QStringLiteral("SELECT * FROM yr_harst WHERE ") + kOvrKeyWhere + QStringLiteral(" LIMIT 1"),
                  {entry.IdFor.trimmed(), entry.IdBes.trimmed().toLongLong(), entry.EarNo.trimmed().toInt(), entry.Sex,
                   entry.IdFaar.trimmed().toInt()});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Serves both the display and updateFather's comparison, so an untouched breed field compares
// equal there. With no BreedText set, the bare code is shown.
QString TRegOvr::breedTextOf(const QVariant &code) const
{
    if (code.isNull() || code.toString().trimmed().isEmpty())
        return QString();
    return BreedText ? BreedText(code.toInt()) : code.toString();
}

// Of the identity passed in, just EarNoUsedLast survives; the other fields are replaced from the
// row or cleared, so nothing of a previously shown animal lingers.
TOvrEntry TRegOvr::FyllBild(const QVariantMap &a, const TOvrEntry &identity) const
{
    TOvrEntry e = identity;
    auto v = [&a](const char *field) { return a.value(QString::fromLatin1(field)); };
    e.IdFor = v("IDFOR").toString();
    e.IdBes = ovrNumberText(v("IDBES"));
    e.IdFaar = ovrNumberText(v("IDFAAR"));
    e.EarNo = ovrNumberText(v("IDONR"));
    e.BarnNo = ovrNumberText(v("IDBONR"));
    e.Sex = v("KDKOEN").toInt() == 1 ? 1 : 2;
    // The blank for a male makes Check skip the calving count, and UppdatOvr stores it as NULL.
    e.KvKalv = e.Sex == 1 ? QStringLiteral(" ") : ovrNumberText(v("KVKALV"));
    // Starting equal to BarnNo means no change: Check, Register and UppdatOvr compare these two
    // texts to decide whether a renumbering is wanted.
    e.NewBarnNo = e.BarnNo;
    e.IdStam = ovrNumberText(v("IDSTAM"));
    e.BeDjur = v("BEDJUR").toString();
    e.BeDjurL = v("BEDJURL").toString();
    e.DivCode = 0;
    // Milk wins when both flags are set. With neither set the value is 0, which Check refuses
    // until the user chooses.
    e.MilkOrBeef = v("KDMJOLKPR").toBool() ? 1 : v("KDKOTTPR").toBool() ? 2 : 0;
    e.DjurTypIndex = AnimalTypeIndex(e.Sex, v("KDDJURTYP"));
    e.FatherIdFor = v("IDFORF").toString();
    e.FatherIdBes = ovrNumberText(v("IDBESF"));
    e.FatherIdOnr = ovrNumberText(v("IDONRF"));
    e.FatherIdFaar = ovrNumberText(v("IDFAARF"));
    e.FatherName = v("BETJURNAMN").toString();
    e.FatherIdStam = ovrNumberText(v("IDSTAMF"));
    // 123 and 4 are shown as "123-4". updateFather builds the stored text in the same way to
    // detect a change, so the two expressions must stay alike.
    e.FatherTjcKodNr = ovrNumberText(v("IDTJC")).isEmpty()
                           ? QString()
                           : ovrNumberText(v("IDTJC")) + u'-' + ovrNumberText(v("IDKODNR"));
    e.FatherRas1 = breedTextOf(v("KDRASD1F"));
    e.FatherRas2 = breedTextOf(v("KDRASD2F"));
    e.FosterIdFor.clear();
    e.FosterIdBes.clear();
    e.FosterIdOnr.clear();
    e.FosterIdFaar.clear();
    // The foster-mother table is read just for animals marked "A", the mark updateFostMode sets
    // when it stores one.
    if (v("KDETAMKO").toString() == QStringLiteral("A")) {
        const QVector<QVariantMap> foster = ovrSelect(
            m_herd, QStringLiteral("SELECT * FROM yr_fostmode WHERE ") + kOvrKeyWhere + QStringLiteral(" LIMIT 1"),
            OvrAnimalKey(a));
        if (!foster.isEmpty()) {
            const QVariantMap &f = foster.first();
            const QString idform = f.value(QStringLiteral("IDFORM")).toString();
            e.FosterIdFor = idform == QStringLiteral("00") ? QStringLiteral("SE") : idform;
            e.FosterIdBes = ovrNumberText(f.value(QStringLiteral("IDBESM")));
            e.FosterIdOnr = ovrNumberText(f.value(QStringLiteral("IDONRM")));
            e.FosterIdFaar = ovrNumberText(f.value(QStringLiteral("IDFAARM")));
        }
    }
    return e;
}

// Counting distinct dates makes twins one calving: two calves on the same day give 1.
int TRegOvr::KalvnTest(const QString &idfor, const QString &idbes, const QString &idonr, const QString &idfaar) const
{
    // yr_kalvning holds the mother's herd and ear number as text; compare them as numbers.
    return SqliteDb::selectValue(m_herd,
                                 QStringLiteral("SELECT COUNT(DISTINCT DAKALVN) FROM yr_kalvning WHERE IDFORM = ?"
                                                " AND CAST(IDBESM AS INTEGER) = ? AND CAST(IDONRM AS INTEGER) = ?"
                                                " AND IDFAARM = ? AND DAKALVN IS NOT NULL"),
                                 {idfor.trimmed(), idbes.trimmed().toLongLong(), idonr.trimmed().toInt(),
                                  idfaar.trimmed().toInt()})
        .toInt();
}

// Numbers are kept apart by sex, so a male and a female may both have 12, and a row marked 'U'
// does not block its number. The animal's own row counts too, which is why Check asks just when
// the number has changed.
bool TRegOvr::BarnNoFree(int barnNo, int sex) const
{
    return !SqliteDb::selectValue(m_herd,
                                  QStringLiteral("SELECT idbonr FROM yr_harst WHERE kdaktiv <> 'U' AND idbonr = ?"
                                                 " AND kdkoen = ? LIMIT 1"),
                                  {barnNo, sex})
                .isValid();
}

// The first failing rule ends the check, and its result names the field to receive focus. An empty
// result means the entry may be written.
TRegResult TRegOvr::Check(const TOvrEntry &e) const
{
    // With no animal identified, focus returns to whichever identity list was used last.
    const QString last = e.EarNoUsedLast ? OvrFocus::EarNo : OvrFocus::BarnNo;
    auto fail = [](const QString &message, const QString &focus) {
        return TRegResult::StatusError(message, {}, focus);
    };
    const bool noEar = e.EarNo.trimmed().isEmpty(), noBarn = e.BarnNo.trimmed().isEmpty();
    if (noEar && noBarn)
        return fail(QStringLiteral("Individnummer eller löpnummer måste anges"), last);
    if (noEar || noBarn)
        return fail(QStringLiteral("Individ saknas"), last);
    // Shared by the calving and barn-number conversions. The KalvnTest comparison needs the
    // calving result, so it must stay before the second conversion.
    bool isNumber = false;
    const int calvings = e.KvKalv.trimmed().toInt(&isNumber);
    // 20 and 99 pass; 21 to 98 are refused.
    if (isNumber && calvings >= 21 && calvings <= 98)
        return fail(QStringLiteral("Kalvningsnr större än 20"), OvrFocus::KvKalv);
    // With calvings on three dates, "2" is refused and "3" passes. Text that is no number counts
    // as 0, so one recorded calving is enough to refuse it; a blank field skips the test.
    if (!e.KvKalv.trimmed().isEmpty() && KalvnTest(e.IdFor, e.IdBes, e.EarNo, e.IdFaar) > (isNumber ? calvings : 0))
        return fail(QStringLiteral("Fler kalvningar finns"), OvrFocus::KvKalv);
    const int newNo = e.NewBarnNo.trimmed().toInt(&isNumber);
    if (!isNumber || newNo < 1 || newNo > 9999)
        return fail(QStringLiteral("Nytt löpnummer måste anges (1-9999)"), OvrFocus::NewBarnNo);
    if (e.NewBarnNo.trimmed() != e.BarnNo.trimmed() && !BarnNoFree(newNo, e.Sex))
        return fail(QStringLiteral("Aktivt djur finns redan med detta löpnummer"), OvrFocus::NewBarnNo);
    if (e.MilkOrBeef == 0)
        return fail(QStringLiteral("Mjölkdjur eller köttdjur måste anges"), OvrFocus::MilkOrBeef);
    return TRegResult();
}

TOvrOutcome TRegOvr::Register(const TOvrEntry &entry, const QDate &today, const std::function<bool()> &confirmRenumber)
{
    TOvrOutcome out;
    out.Result = Check(entry);
    if (out.Result.Failed())
        return out;
    // An empty confirmRenumber counts as No, so a changed number is not written without an
    // explicit Yes.
    if (entry.NewBarnNo.trimmed() != entry.BarnNo.trimmed() && !(confirmRenumber && confirmRenumber())) {
        out.Cancelled = true;
        return out;
    }
    // Read after the question, so that UppdatOvr compares names and father with the current row.
    // If none is found, the outcome has neither a failure nor Cancelled set; callers must look at
    // Registered to know that something was written.
    const std::optional<QVariantMap> animal = LocateAnimal(entry);
    if (!animal)
        return out; // the animal has gone meanwhile: nothing is written
    return UppdatOvr(entry, *animal, today);
}

// Expects an entry that has passed Check, as it does not test the values again. Exceptions derived
// from std::exception end up in the outcome rather than reaching the caller.
TOvrOutcome TRegOvr::UppdatOvr(const TOvrEntry &e, const QVariantMap &animal, const QDate &today)
{
    TOvrOutcome out;
    const QVariantList key = OvrAnimalKey(animal);
    int barnNo = e.BarnNo.trimmed().toInt();
    // Declared outside the try so that the handler can still reach it to roll back.
    TSqlTransaction transaction;
    try {
        BeginSqlTransaction(m_herd, transaction);
        // Renumbering comes first so that a diverse code saved below carries the new barn number.
        if (e.NewBarnNo.trimmed() != e.BarnNo.trimmed()) {
            const int newNo = e.NewBarnNo.trimmed().toInt();
            if (!Renumber || !Renumber(key, barnNo, newNo))
                throw TOvrRenumberFailed();
            barnNo = newNo;
        }
        QVariantMap set;
        set.insert(QStringLiteral("KVKALV"), ovrNumberOrNull(e.KvKalv));
        set.insert(QStringLiteral("IDSTAM"), ovrNumberOrNull(e.IdStam));
        // Both names are written when either differs, and an "NA" row is queued just then.
        // Clearing both, say "Rosa" to "", passes remove as true, which takes back an unsent name
        // change.
        if (e.BeDjur != animal.value(QStringLiteral("BEDJUR")).toString() ||
            e.BeDjurL != animal.value(QStringLiteral("BEDJURL")).toString()) {
            set.insert(QStringLiteral("BEDJUR"), e.BeDjur);
            set.insert(QStringLiteral("BEDJURL"), e.BeDjurL);
            UppdatSand(QStringLiteral("NA"), e.BeDjur.trimmed().isEmpty() && e.BeDjurL.trimmed().isEmpty(), key, today);
        }
        if (e.DivCode > 0)
            SaveDiverseCode(key, barnNo, e.DivCode, today);
        set.insert(QStringLiteral("KDDJURTYP"), AnimalTypeCode(e.Sex, e.DjurTypIndex));
        set.insert(QStringLiteral("KDMJOLKPR"), e.MilkOrBeef == 1);
        set.insert(QStringLiteral("KDKOTTPR"), e.MilkOrBeef == 2);
        QStringList assignments;
        QVariantList values;
        // Columns and values are gathered in the same pass, so their order agrees whatever order
        // the map gives. The key values must follow last, for the placeholders of the WHERE part.
        for (auto it = set.cbegin(); it != set.cend(); ++it) {
            assignments << it.key() + QStringLiteral(" = ?");
            values << it.value();
        }
        values << key;
        SqliteDb::exec(m_herd,
                       QStringLiteral("UPDATE yr_harst SET ") + assignments.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE ") + kOvrKeyWhere,
                       values);
        // Both helpers work from the row as read before the update, and run before the commit so
        // that an error in either undoes the register changes too.
        updateFostMode(e, animal);
        updateFather(e, animal);
        CommitSqlTransaction(transaction);
        out.Registered = true;
        out.BarnNo = barnNo;
    } catch (const std::exception &error) {
        RollbackIfActive(transaction);
        // The exception's type is what tells a refused renumbering from a database error; the
        // message alone would not.
        out.RenumberFailed = dynamic_cast<const TOvrRenumberFailed *>(&error) != nullptr;
        out.Result = TRegResult::StatusError(QString::fromUtf8(error.what()), {}, QString());
        out.Result.WriteFailed = true;
        // The rollback also undid the renumbering, so the old barn number is reported even if
        // barnNo had already moved on.
        out.BarnNo = e.BarnNo.trimmed().toInt();
    }
    return out;
}

// The foster herd number alone decides: filled, the row is updated or inserted; blank, an existing
// row is deleted. KDETAMKO is changed along with it, since FyllBild looks at that mark before
// reading the table.
void TRegOvr::updateFostMode(const TOvrEntry &e, const QVariantMap &animal)
{
    const QVariantList key = OvrAnimalKey(animal);
    const bool exists = SqliteDb::selectValue(m_herd, QStringLiteral("SELECT 1 FROM yr_fostmode WHERE ") + kOvrKeyWhere,
                                              key)
                            .isValid();
    if (!e.FosterIdBes.trimmed().isEmpty()) {
        // One list serves both statements: five new values, then the five key values, which fill
        // the WHERE part of the UPDATE and the last five columns of the INSERT. The calving date
        // is the animal's own birth date.
        QVariantList values{ovrTextOrNull(e.FosterIdFor), ovrNumberOrNull(e.FosterIdBes),
                            ovrNumberOrNull(e.FosterIdOnr), ovrNumberOrNull(e.FosterIdFaar),
                            animal.value(QStringLiteral("DAFOED"))};
        values << key;
        if (exists)
            SqliteDb::exec(m_herd,
                           QStringLiteral("UPDATE yr_fostmode SET IDFORM = ?, IDBESM = ?, IDONRM = ?, IDFAARM = ?,"
                                          " DAKALVN = ? WHERE ") +
                               kOvrKeyWhere,
                           values);
        else
            SqliteDb::exec(m_herd,
                           QStringLiteral("INSERT INTO yr_fostmode (IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN, IDFOR,"
                                          " IDBES, IDONR, KDKOEN, IDFAAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           values);
        QVariantList keyed{QStringLiteral("A")};
        keyed << key;
        SqliteDb::exec(m_herd, QStringLiteral("UPDATE yr_harst SET KDETAMKO = ? WHERE ") + kOvrKeyWhere, keyed);
    } else if (exists) {
        SqliteDb::exec(m_herd, QStringLiteral("DELETE FROM yr_fostmode WHERE ") + kOvrKeyWhere, key);
        // A blank mark instead of "A" stops FyllBild from looking for a foster mother.
        QVariantList keyed{QStringLiteral(" ")};
        keyed << key;
        SqliteDb::exec(m_herd, QStringLiteral("UPDATE yr_harst SET KDETAMKO = ? WHERE ") + kOvrKeyWhere, keyed);
    }
}

// Collects just the father fields that differ from the stored row, comparing them in the form
// FyllBild shows them, so an untouched father causes no write.
void TRegOvr::updateFather(const TOvrEntry &e, const QVariantMap &a)
{
    auto v = [&a](const char *field) { return a.value(QString::fromLatin1(field)); };
    QVariantMap set;
    // The four identity parts are treated as one: a change in one of them rewrites them together.
    if (e.FatherIdFor.trimmed() != v("IDFORF").toString().trimmed() ||
        e.FatherIdBes.trimmed() != ovrNumberText(v("IDBESF")) || e.FatherIdOnr.trimmed() != ovrNumberText(v("IDONRF")) ||
        e.FatherIdFaar.trimmed() != ovrNumberText(v("IDFAARF"))) {
        set.insert(QStringLiteral("IDFORF"), ovrTextOrNull(e.FatherIdFor));
        set.insert(QStringLiteral("IDBESF"), ovrNumberOrNull(e.FatherIdBes));
        set.insert(QStringLiteral("IDONRF"), ovrNumberOrNull(e.FatherIdOnr));
        set.insert(QStringLiteral("IDFAARF"), ovrNumberOrNull(e.FatherIdFaar));
    }
    const QString storedTjc =
        ovrNumberText(v("IDTJC")).isEmpty() ? QString() : ovrNumberText(v("IDTJC")) + u'-' + ovrNumberText(v("IDKODNR"));
    if (e.FatherTjcKodNr.trimmed() != storedTjc) {
        // "123-4" is split at the hyphen into 123 for IDTJC and 4 for IDKODNR.
        set.insert(QStringLiteral("IDTJC"), ovrNumberOrNull(GetDelimitedPart(e.FatherTjcKodNr.trimmed(), u'-', 1)));
        set.insert(QStringLiteral("IDKODNR"), ovrNumberOrNull(GetDelimitedPart(e.FatherTjcKodNr.trimmed(), u'-', 2)));
    }
    if (e.FatherName != v("BETJURNAMN").toString())
        set.insert(QStringLiteral("BETJURNAMN"), ovrTextOrNull(e.FatherName));
    if (e.FatherIdStam.trimmed() != ovrNumberText(v("IDSTAMF")))
        set.insert(QStringLiteral("IDSTAMF"), ovrNumberOrNull(e.FatherIdStam));
    // Compares breed texts, not codes, and converts to a code just for a changed field. Without
    // BreedCode the text itself must be a number, otherwise NULL is stored.
    const auto breed = [&](const QString &field, const QString &text) {
        if (text.trimmed() != breedTextOf(v(field.toLatin1().constData())).trimmed())
            set.insert(field, ovrNumberOrNull(BreedCode ? BreedCode(text.trimmed()) : text));
    };
    breed(QStringLiteral("KDRASD1F"), e.FatherRas1);
    breed(QStringLiteral("KDRASD2F"), e.FatherRas2);
    // With no assignments the UPDATE below would be malformed SQL.
    if (set.isEmpty())
        return;
    QStringList assignments;
    QVariantList values;
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        assignments << it.key() + QStringLiteral(" = ?");
        values << it.value();
    }
    values << OvrAnimalKey(a);
    SqliteDb::exec(m_herd,
                   QStringLiteral("UPDATE yr_harst SET ") + assignments.join(QStringLiteral(", ")) +
                       QStringLiteral(" WHERE ") + kOvrKeyWhere,
                   values);
}

// Example with UPPDLOP at 41: an unsent row of this kind takes 41 and the header stays; with none,
// the header is raised to 42 and a new row gets 42. The remove flag acts on an unsent row alone;
// where there is none, a new row is queued in either case.
void TRegOvr::UppdatSand(const QString &kind, bool remove, const QVariantList &key, const QDate &today)
{
    // The header row with the lowest rowid is used, and its rowid is kept so that the counter is
    // raised on that same row.
    const QVector<QVariantMap> header =
        ovrSelect(m_herd, QStringLiteral("SELECT rowid AS HEADERROW, IDSANDNR, UPPDLOP FROM yr_besjourn ORDER BY rowid"
                                         " LIMIT 1"),
                  {});
    // Throwing, rather than returning, makes the caller's transaction roll back the change that
    // was to be queued.
    if (header.isEmpty())
        throw DbError(QStringLiteral("Besättningens journalhuvud (yr_besjourn) saknas"));
    const QVariantMap &h = header.first();
    QVariantList values = key;
    values << kind;
    // DASAND being NULL marks a row as unsent. Rows with a date there are left alone, so a later
    // change gets a row of its own.
    const QVariant existing = SqliteDb::selectValue(
        m_herd,
        QStringLiteral("SELECT ID FROM yr_sandcdb WHERE DASAND IS NULL AND ") + kOvrKeyWhere +
            QStringLiteral(" AND KDTYP = ? ORDER BY ID LIMIT 1"),
        values);
    if (existing.isValid()) {
        if (remove)
            SqliteDb::exec(m_herd, QStringLiteral("DELETE FROM yr_sandcdb WHERE ID = ?"), {existing});
        else
            SqliteDb::exec(m_herd, QStringLiteral("UPDATE yr_sandcdb SET IDLOPNR = ?, KDAENDR = 1 WHERE ID = ?"),
                           {h.value(QStringLiteral("UPPDLOP")).toDouble(), existing});
        return;
    }
    const double runningNo = h.value(QStringLiteral("UPPDLOP")).toDouble() + 1;
    SqliteDb::exec(m_herd, QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = ? WHERE rowid = ?"),
                   {runningNo, h.value(QStringLiteral("HEADERROW"))});
    // The values follow the INSERT's columns, but KDAENDR is the literal 1 between IDFAAR and
    // IDSANDNR and has no value here.
    QVariantList row{runningNo};
    row << key << h.value(QStringLiteral("IDSANDNR")) << ovrIso(today) << kind;
    SqliteDb::exec(m_herd,
                   QStringLiteral("INSERT INTO yr_sandcdb (IDLOPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAENDR,"
                                  " IDSANDNR, DAHAND, KDTYP) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                   row);
}

void TRegOvr::SaveDiverseCode(const QVariantList &key, int barnNo, int code, const QDate &today)
{
    if (code <= 0)
        return;
    QVariantList values = key;
    values << ovrIso(today) << code;
    // The barn number is not compared, so the same code on the same day counts as a duplicate even
    // after a renumbering.
    const bool exists = SqliteDb::selectValue(m_herd,
                                              QStringLiteral("SELECT 1 FROM yr_brfobpl WHERE ") + kOvrKeyWhere +
                                                  QStringLiteral(" AND DAHAND = ? AND KDDIV = ?"),
                                              values)
                            .isValid();
    if (!exists) {
        QVariantList row = key;
        row << barnNo << ovrIso(today) << code;
        SqliteDb::exec(m_herd,
                       QStringLiteral("INSERT INTO yr_brfobpl (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND,"
                                      " KDDIV) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       row);
    }
    // Runs also when the code was already stored, so recording it again still refreshes the queue.
    UppdatSand(QStringLiteral("BR"), false, key, today);
}

// BRFROW carries the rowid that RemoveDiverseCode deletes by; codes of the same day come in rising
// code order.
QVector<QVariantMap> TRegOvr::DiverseCodeRows(const QVariantList &key) const
{
    return ovrSelect(m_herd,
                     QStringLiteral("SELECT rowid AS BRFROW, * FROM yr_brfobpl WHERE ") + kOvrKeyWhere +
                         QStringLiteral(" ORDER BY DAHAND DESC, KDDIV"),
                     key);
}

// The row must come from DiverseCodeRows: BRFROW picks the record to delete, and the five key
// columns identify the animal for the queue.
bool TRegOvr::RemoveDiverseCode(const QVariantMap &row, const QDate &today)
{
    try {
        RunInSqlTransaction(m_herd, [&] {
            SqliteDb::exec(m_herd, QStringLiteral("DELETE FROM yr_brfobpl WHERE rowid = ?"),
                           {row.value(QStringLiteral("BRFROW"))});
            UppdatSand(QStringLiteral("BR"), true, OvrAnimalKey(row), today);
        });
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

} // namespace Flinta
