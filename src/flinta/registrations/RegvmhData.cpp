/*
 * Checks one registration of weight, girth, testicle measure, cross height or horn status and
 * stores it in the herd database, and builds the code lists and animal lists used to enter it.
 * Register is the way in: Check finds the animal and stops at the first broken rule, then
 * UppdatVMH looks for duplicates and writes everything in one transaction. Each stored value also
 * goes through UppdatSand, which keeps a queue row in yr_sandcdb for it. Rule breaks and write
 * errors come back in the TVmhOutcome. The occasion table near the top drives the lists, the
 * default choice and the allowed date windows.
 */
#include "RegvmhData.h"

#include "BoundQuery.h"
#include "QueueNumbers.h"
#include "CodeTexts.h"
#include "DataSetRoutines.h"
#include "Errors.h"
#include "SqliteDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Flinta {

namespace {

// One weighing occasion. Female and Male decide whether it is offered for a weight of that sex,
// Girth whether it is offered for a girth of either sex. First and Last are days after birth, both
// included.
struct TVmhOccasionRow {
    const char *Code;
    const char *Text;
    bool Female, Male, Girth;
    int First, Last; // -1: no window
};

// The row order is the order in the lists, and DefaultOccasionIndex relies on it for girth. Codes
// must stay at three characters or fewer, since entries keep them in a prefix of four and
// Sok_index compares three.
const TVmhOccasionRow kVmhOccasions[] = {
    {"", "", true, true, true, -1, -1},
    {"F", "Födelse", true, true, false, 0, 4},
    {"200", "200-dagar", true, true, false, 125, 275},
    {"365", "365-dagar", true, true, false, 325, 425},
    {"550", "550-dagar", true, false, false, 500, 625},
    {"0", "Övrigt", true, true, true, -1, -1},
    {"1", "Betessläppning", true, true, true, -1, -1},
    {"2", "Avvänjning", true, true, true, -1, -1},
    {"3", "Installning", true, true, true, -1, -1},
    {"4", "Insemination/betäckning", true, true, true, -1, -1},
    {"5", "Kalvning (moders uppgift)", true, true, true, -1, -1},
    {"8", "Förmedling", true, true, true, -1, -1},
    {"9", "Slut", true, true, true, -1, -1},
};

// The form in which dates are stored and shown in messages. An invalid date gives an empty text.
QString vmhIso(const QDate &date) { return date.toString(Qt::ISODate); }

// A date column may arrive as null, as a QDate or as text. Null becomes an invalid QDate, which
// the checks below read as "no date known" and let pass.
QDate vmhDate(const QVariant &value)
{
    if (value.isNull())
        return QDate();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return TRegPattern::DateOf(value.toString());
}

// Takes the first row of a query that has been executed but not yet stepped. No row gives nullopt;
// null number columns become 0.
std::optional<TVmhAnimal> vmhAnimalFrom(QSqlQuery &query)
{
    if (!query.next())
        return std::nullopt;
    TVmhAnimal animal;
    // The whole row is kept under upper-case names, because later steps read columns without a
    // field of their own, such as DAHORNST and KDRASD1, and must not depend on how the table
    // spells them.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        animal.Row.insert(record.fieldName(i).toUpper(), query.value(i));
    animal.IdFor = animal.Row.value(QStringLiteral("IDFOR")).toString();
    animal.IdBes = animal.Row.value(QStringLiteral("IDBES")).toLongLong();
    animal.IdOnr = animal.Row.value(QStringLiteral("IDONR")).toInt();
    animal.KdKoen = animal.Row.value(QStringLiteral("KDKOEN")).toInt();
    animal.IdFaar = animal.Row.value(QStringLiteral("IDFAAR")).toInt();
    animal.IdBonr = animal.Row.value(QStringLiteral("IDBONR")).toInt();
    animal.KdAktiv = animal.Row.value(QStringLiteral("KDAKTIV")).toString();
    animal.DaFoed = vmhDate(animal.Row.value(QStringLiteral("DAFOED")));
    animal.DaUtgang = vmhDate(animal.Row.value(QStringLiteral("DAUTGANG")));
    animal.DaIngang = vmhDate(animal.Row.value(QStringLiteral("DAINGANG")));
    return animal;
}

TRegResult vmhError(const QString &message, const QString &focus)
{
    return TRegResult::StatusError(message, {}, focus);
}

bool vmhBlank(const QString &text) { return text.trimmed().isEmpty(); }

} // namespace

// Built once, on the first call, from the occasion table, so texts and lists cannot drift apart.
const QVector<TCodeText> &WeighingOccasionCodes()
{
    static const QVector<TCodeText> codes = [] {
        QVector<TCodeText> out;
        for (const TVmhOccasionRow &row : kVmhOccasions)
            out.append({QString::fromUtf8(row.Code), QString::fromUtf8(row.Text)});
        return out;
    }();
    return codes;
}

// The leading empty pair gives the list a blank choice, which stands for no horn status.
const QVector<TCodeText> &HornStatusCodes()
{
    static const QVector<TCodeText> codes{{QString(), QString()},
                                          {QStringLiteral("P"), QStringLiteral("Polled")},
                                          {QStringLiteral("H"), QStringLiteral("Behornad")},
                                          {QStringLiteral("S"), QStringLiteral("Scured")},
                                          {QStringLiteral("D"), QStringLiteral("Avhornad")}};
    return codes;
}

// Each entry is the code padded to four characters followed by the text, as in "200 200-dagar" or
// "F   Födelse". For weights, sex 1 gets the male rows and every other value the female ones, so
// "550" is missing for males. Kinds without occasions give an empty list.
QStringList OccasionList(TVmhKind kind, int sex)
{
    QStringList list;
    if (kind != TVmhKind::Weight && kind != TVmhKind::Girth)
        return list;
    for (const TVmhOccasionRow &row : kVmhOccasions) {
        const bool belongs = kind == TVmhKind::Girth ? row.Girth : (sex == 1 ? row.Male : row.Female);
        if (belongs)
            list << QString::fromUtf8(row.Code).leftJustified(4, u' ') + QString::fromUtf8(row.Text);
    }
    return list;
}

// Undoes the padding of OccasionList: "F   Födelse" gives "F", and the blank entry gives an empty
// code. It does not suit HornStatusList, whose text begins already at the third character.
QString OccasionCodeOfEntry(const QString &entry) { return entry.left(4).trimmed(); }

QStringList HornStatusList()
{
    QStringList list;
    for (const TCodeText &row : HornStatusCodes())
        list << row.Code.leftJustified(2, u' ') + row.Text;
    return list;
}

// A weight starts at "F" in a beef herd, index 1, and otherwise at "0", which is index 5 for
// females and 4 for males because "550" drops out. The result is -1 when the kind has no list.
int DefaultOccasionIndex(TVmhKind kind, int sex, bool beefHerd)
{
    const QStringList list = OccasionList(kind, sex);
    const QString wanted = kind == TVmhKind::Weight && beefHerd ? QStringLiteral("F") : QStringLiteral("0");
    // The girth filter leaves the blank row and then "0", so index 1 is "Övrigt" whatever the
    // herd.
    if (kind == TVmhKind::Girth)
        return list.size() > 1 ? 1 : -1;
    for (int i = 0; i < list.size(); ++i)
        if (OccasionCodeOfEntry(list.at(i)) == wanted)
            return i;
    return -1;
}

// Finds the entry for a typed code by its first three characters, ignoring case. Typed "2" becomes
// "2  " and meets "2   Avvänjning" but not "200"; blank text meets the blank entry. With several
// matches the last one wins, and -1 means none.
int Sok_index(const QStringList &entries, const QString &typed)
{
    const QString key = typed.trimmed().toUpper().leftJustified(3, u' ', true);
    int found = -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).left(3).leftJustified(3, u' ').toUpper() == key)
            found = i;
    return found;
}

// Sets the two days only when it returns true; for an occasion without a window, or an unknown
// code, they keep their values.
bool OccasionWindow(const QString &code, int &firstDay, int &lastDay)
{
    for (const TVmhOccasionRow &row : kVmhOccasions)
        if (row.First >= 0 && code == QString::fromUtf8(row.Code)) {
            firstDay = row.First;
            lastDay = row.Last;
            return true;
        }
    return false;
}

// Tells whether the date lies in the occasion's window, counted from birth. An occasion without a
// window, or a missing birth or date, passes and leaves first and last untouched, so they are
// usable only after false. Example: "200" for a birth on 1 January in a year without a leap day
// allows 6 May to 3 October, days 125 and 275 included.
bool DatumTest(const QString &occasion, const QDate &date, QDate &first, QDate &last, const QDate &birth)
{
    int firstDay = 0, lastDay = 0;
    if (!OccasionWindow(occasion, firstDay, lastDay) || !birth.isValid() || !date.isValid())
        return true;
    first = birth.addDays(firstDay);
    last = birth.addDays(lastDay);
    const qint64 days = birth.daysTo(date);
    return days >= firstDay && days <= lastDay;
}

// An unknown code gives an empty text, the same as the blank occasion.
QString OccasionText(const QString &code)
{
    for (const TCodeText &row : WeighingOccasionCodes())
        if (row.Code == code)
            return row.Text;
    return QString();
}

QString HornStatusText(const QString &code)
{
    for (const TCodeText &row : HornStatusCodes())
        if (row.Code == code)
            return row.Text;
    return QString();
}

// Null and every value other than 1 and 2 give "Saknas".
QString SexText(const QVariant &sex)
{
    if (!sex.isNull() && sex.toInt() == 1)
        return QStringLiteral("Handjur");
    if (!sex.isNull() && sex.toInt() == 2)
        return QStringLiteral("Hondjur");
    return QStringLiteral("Saknas");
}

// Type 8 is tested first and wins over the sex. A female is then "Kviga" while KVKALV is below 1,
// null counting as 0, and "Ko" from 1 on. A male needs a known type; otherwise the text is empty.
QString AnimalTypeText(const QVariant &sex, const QVariant &kddjurtyp, const QVariant &kvkalv)
{
    if (!kddjurtyp.isNull() && kddjurtyp.toInt() == 8)
        return QStringLiteral("Am-/diko");
    if (sex.toInt() == 2)
        return kvkalv.toInt() < 1 ? QStringLiteral("Kviga") : QStringLiteral("Ko");
    if (sex.toInt() == 1 && !kddjurtyp.isNull()) {
        switch (kddjurtyp.toInt()) {
        case 0: return QStringLiteral("Tjur");
        case 4: return QStringLiteral("Stut");
        case 5: return QStringLiteral("Avelstjur");
        default: break;
        }
    }
    return QString();
}

QString AnimalIdText(const QVariant &idfor, const QVariant &idbes, const QVariant &idonr)
{
    const QString bes = QString::number(idbes.toLongLong());
    const QString onr = idonr.toString();
    QString digit;
    // If the check digit cannot be worked out, the exception is dropped and the identity is shown
    // without it, so one odd row does not stop a whole list from loading.
    try {
        digit = SeCheckDigitText(idfor.toString(), bes, onr, QString(), QString(), true);
    } catch (const std::exception &) {
    }
    return idfor.toString() + u'-' + bes + u'-' + onr + digit;
}

// Searches by sex and barn number among either the departed or the present animals. Text that is
// not a whole number above zero gives nullopt without a query.
std::optional<TVmhAnimal> LocateVmhAnimal(const QSqlDatabase &herd, int sex, bool departed, const QString &barnNo)
{
    bool ok = false;
    const int number = barnNo.trimmed().toInt(&ok);
    if (!ok || number <= 0)
        return std::nullopt;
    QSqlQuery query(herd);
    // The parentheses around the OR are needed because AND binds tighter; without them a 'T'
    // animal with any barn number would match. A null KDAKTIV satisfies neither branch. If several
    // animals share the number, the lowest rowid is taken.
    ExecBound(query,
              QStringLiteral("SELECT * FROM yr_harst WHERE KDKOEN = ? AND IDBONR = ? AND IDBONR > 0 AND ") +
                  (departed ? QStringLiteral("KDAKTIV <> 'A' AND KDAKTIV <> 'T'")
                            : QStringLiteral("(KDAKTIV = 'A' OR KDAKTIV = 'T')")) +
                  QStringLiteral(" ORDER BY IDBONR, KDKOEN, rowid LIMIT 1"),
              {sex, number});
    return vmhAnimalFrom(query);
}

// The key is bound by position and must hold IDFOR, IDBES, IDONR, KDKOEN and IDFAAR in that order.
std::optional<TVmhAnimal> AnimalByKey(const QSqlDatabase &herd, const QVariantList &key)
{
    QSqlQuery query(herd);
    ExecBound(query,
              QStringLiteral("SELECT * FROM yr_harst WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = ?"
                             " AND IDFAAR = ? LIMIT 1"),
              key);
    return vmhAnimalFrom(query);
}

// Runs the rules in a fixed order and returns at the first that fails, with a message and the
// field to focus. It writes nothing. Once the animal is found it stays in the outcome, even when a
// later rule fails.
TVmhOutcome TRegVMH::Check(const TVmhEntry &entry, const QDate &today, const std::function<bool()> &confirmDeleteHorn)
{
    TVmhOutcome out;
    // Sets the result in the shared outcome and also returns a copy of it. The window test below
    // uses only the first effect, after which Check returns the outcome itself.
    auto fail = [&out](const QString &message, const QString &focus) {
        out.Result = vmhError(message, focus);
        return out;
    };
    const QString lastList = entry.EarNoUsedLast ? VmhFocus::EarNo : VmhFocus::BarnNo;
    if (vmhBlank(entry.EarNo) && vmhBlank(entry.BarnNo))
        return fail(QStringLiteral("Individnummer eller löpnummer måste anges"), lastList);
    // Both numbers must be filled in, although only the barn number is used to look the animal up.
    if (vmhBlank(entry.EarNo) || vmhBlank(entry.BarnNo))
        return fail(QStringLiteral("Individ saknas"), lastList);
    out.Animal = LocateVmhAnimal(m_herd, entry.Sex, entry.Departed, entry.BarnNo);
    if (!out.Animal)
        return fail(QStringLiteral("Födelseid saknas"), vmhBlank(entry.EarNo) ? VmhFocus::AnimalList : lastList);
    const TVmhAnimal &animal = *out.Animal;
    if (entry.Kind == TVmhKind::None)
        return fail(QStringLiteral("Typ av registrering måste anges"), VmhFocus::Weight);
    // A separate flag is needed because an empty occasion is itself a valid choice in the list.
    if (entry.Kind != TVmhKind::Other && !entry.HasOccasion)
        return fail(QStringLiteral("Typ av vikt måste anges"), VmhFocus::Occasion);
    if (vmhBlank(entry.DateText))
        return fail(QStringLiteral("Datum måste anges"), VmhFocus::Date);
    const QDate date = TRegPattern::DateOf(entry.DateText);
    if (!date.isValid())
        return fail(QStringLiteral("'%1' är inget giltigt datum").arg(entry.DateText.trimmed()), VmhFocus::Date);
    // Dates compare as yyyy-mm-dd; an empty birth or entry date never fails.
    if (animal.DaFoed.isValid() && date < animal.DaFoed)
        return fail(QStringLiteral("Datum före födelsedatum: ") + vmhIso(animal.DaFoed), VmhFocus::Date);
    // The departure date limits the entry only while KDAKTIV is 'U'; for other states it is
    // ignored. The departure day itself is allowed.
    if (animal.DaUtgang.isValid() && animal.KdAktiv == QStringLiteral("U") && date > animal.DaUtgang)
        return fail(QStringLiteral("Datum efter utgångsdatum: ") + vmhIso(animal.DaUtgang), VmhFocus::Date);
    if (date > today)
        return fail(QStringLiteral("Datum efter dagens datum"), VmhFocus::Date);
    if (animal.DaIngang.isValid() && date < animal.DaIngang)
        return fail(QStringLiteral("Datum före ingångsdatum: ") + vmhIso(animal.DaIngang), VmhFocus::Date);
    if (entry.Kind == TVmhKind::Weight) {
        QDate first, last;
        // Returns true when the date is outside the window, having then already set the error with
        // the allowed dates.
        const auto window = [&](const QString &code) {
            if (DatumTest(code, date, first, last, animal.DaFoed))
                return false;
            fail(QStringLiteral("Tillåtet datum: ") + vmhIso(first) + QStringLiteral(" - ") + vmhIso(last),
                 VmhFocus::Date);
            return true;
        };
        // With Also200 the same date must fit both windows. Weaning together with "200" is bound
        // only by days 125 to 275, since "2" has no window of its own.
        if (window(entry.Occasion) || (entry.Also200 && window(QStringLiteral("200"))))
            return out;
        if (vmhBlank(entry.Weight))
            return fail(QStringLiteral("Vikt saknas"), VmhFocus::WeightValue);
    }
    if (entry.Kind == TVmhKind::Girth && vmhBlank(entry.Girth))
        return fail(QStringLiteral("Bröstomfång saknas"), VmhFocus::Girth);
    // Saving the "other" kind with all three fields blank is taken as a wish to clear the horn
    // status, which the callback must confirm. A missing callback counts as no.
    if (entry.Kind == TVmhKind::Other && vmhBlank(entry.Testicle) && vmhBlank(entry.Cross) && vmhBlank(entry.Horn)) {
        if (!confirmDeleteHorn || !confirmDeleteHorn())
            return fail(QStringLiteral("Uppgift saknas"), entry.Sex == 1 ? VmhFocus::Testicle : VmhFocus::Cross);
    }
    // Tested for every kind, because UppdatVMH stores a filled testicle field whichever kind was
    // chosen.
    if (!vmhBlank(entry.Testicle) && entry.Sex == 2)
        return fail(QStringLiteral("Testikelmått får inte anges för hondjur"), VmhFocus::Testicle);
    return out;
}

// Checks, then stores. Nothing is written if a rule fails.
TVmhOutcome TRegVMH::Register(const TVmhEntry &entry, const QDate &today, const std::function<bool()> &confirmDeleteHorn)
{
    bool asked = false;
    bool answeredYes = false;
    // The wrapper remembers the answer, as Check reports only pass or fail. Since Check asks only
    // when testicle, cross and horn are all blank, a horn removal never runs along with a new
    // value of those three.
    TVmhOutcome checked = Check(entry, today, [&] {
        asked = true;
        answeredYes = confirmDeleteHorn && confirmDeleteHorn();
        return answeredYes;
    });
    if (checked.Result.Failed())
        return checked;
    return UppdatVMH(entry, *checked.Animal, today, asked && answeredYes);
}

// Looks for a row of the same animal, day and KDHAND. With a null tillf the occasion does not
// matter, which is how testicle and cross measures are tested; otherwise a stored NULL occasion
// counts as an empty one.
bool TRegVMH::rowExists(const TVmhAnimal &animal, const QDate &date, int kdhand, const QString *tillf) const
{
    QVariantList values = animal.Key();
    values << vmhIso(date) << kdhand;
    QString sql = QStringLiteral("SELECT 1 FROM yr_vagning WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = ?"
                                 " AND IDFAAR = ? AND DAHAND = ? AND KDHAND = ?");
    if (tillf) {
        sql += QStringLiteral(" AND COALESCE(KDTILLF, '') = ?");
        values << *tillf;
    }
    return SqliteDb::selectValue(m_herd, sql + QStringLiteral(" LIMIT 1"), values).isValid();
}

// Adds one row to yr_vagning. The column name becomes part of the SQL text, so callers must pass a
// fixed name: VIVAGN for weights, KDMATT for the other measures.
void TRegVMH::insertRow(const TVmhAnimal &animal, const TVmhEntry &entry, const QDate &date, const QDate &today,
                        int kdhand, const QString &tillf, const QString &valueColumn, const QString &value)
{
    Q_UNUSED(entry);
    bool ok = false;
    // Only whole numbers are accepted: "450" passes, while "450,5" throws before the insert, and
    // the caller's transaction is undone.
    const int number = value.trimmed().toInt(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' är inget giltigt heltal").arg(value.trimmed()));
    QVariantList values = animal.Key();
    // An empty occasion is stored as an empty text, so that the key stays unique.
    values << animal.IdBonr << vmhIso(date) << kdhand << (tillf.isNull() ? QStringLiteral("") : tillf) << number
           << vmhIso(today);
    SqliteDb::exec(m_herd,
                   QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND,"
                                  " KDTILLF, ") +
                       valueColumn + QStringLiteral(", DAUPPDAT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   values);
}

// Expects an entry that has passed Check. Looks for all duplicates first and writes only if there
// are none.
TVmhOutcome TRegVMH::UppdatVMH(const TVmhEntry &entry, const TVmhAnimal &animal, const QDate &today, bool deleteHorn)
{
    TVmhOutcome out;
    out.Animal = animal;
    const QDate date = TRegPattern::DateOf(entry.DateText);
    // KDHAND is 16 for girth and 15 for weight. The "other" kind also gets 15 here, but the value
    // is not used for it.
    const int kdhand = entry.Kind == TVmhKind::Girth ? 16 : 15;
    const QString sameDay = entry.Kind == TVmhKind::Girth ? QStringLiteral("Bröstomfång finns redan denna dag")
                                                          : QStringLiteral("Vägning finns redan denna dag");
    // The chosen occasion, weaning and "200" share one flag, so the same message is listed at most
    // once however many of them already exist.
    bool found = false;
    if (entry.Kind != TVmhKind::Other)
        found = rowExists(animal, date, kdhand, &entry.Occasion);
    if (!found && entry.AlsoWeaning) {
        const QString two = QStringLiteral("2");
        found = rowExists(animal, date, 15, &two);
    }
    if (!found && entry.Also200) {
        const QString day200 = QStringLiteral("200");
        found = rowExists(animal, date, 15, &day200);
    }
    if (found)
        out.Duplicates << sameDay;
    if (!vmhBlank(entry.Testicle) && rowExists(animal, date, 21, nullptr))
        out.Duplicates << QStringLiteral("Testikelmått finns redan denna dag");
    if (!vmhBlank(entry.Cross) && rowExists(animal, date, 20, nullptr))
        out.Duplicates << QStringLiteral("Korshöjd finns redan denna dag");
    // Every duplicate found is listed, but only the first becomes the message. Horn status is not
    // among these tests, as a new one simply replaces the old.
    if (!out.Duplicates.isEmpty()) {
        out.Advance = false;
        out.Result = vmhError(out.Duplicates.first(), QString());
        return out;
    }

    // Declared outside the try block so that the handler can roll it back. Measures, horn status,
    // queue rows and the running number stand or fall together: a valid weight is undone if the
    // cross height after it is not a whole number.
    TSqlTransaction transaction;
    try {
        BeginSqlTransaction(m_herd, transaction);
        const QVariantList key = animal.Key();
        if (entry.Kind != TVmhKind::Other) {
            insertRow(animal, entry, date, today, kdhand, entry.Occasion,
                      kdhand == 15 ? QStringLiteral("VIVAGN") : QStringLiteral("KDMATT"),
                      kdhand == 15 ? entry.Weight : entry.Girth);
            // Optional hook between the first insert and its queue row; an exception thrown here
            // takes the rollback path below.
            if (FailAfterFirstRow)
                FailAfterFirstRow();
            UppdatSand(kdhand == 15 ? QStringLiteral("V") : QStringLiteral("BO"), false, key, date);
        }
        // Stores the same weight once more under occasion "2", as the next block does under "200".
        // The queue is keyed on kind and day, not occasion, so UppdatSand adds no further "V" row
        // while the first one is still unsent under the same send number.
        if (entry.AlsoWeaning) {
            insertRow(animal, entry, date, today, 15, QStringLiteral("2"), QStringLiteral("VIVAGN"), entry.Weight);
            UppdatSand(QStringLiteral("V"), false, key, date);
        }
        if (entry.Also200) {
            insertRow(animal, entry, date, today, 15, QStringLiteral("200"), QStringLiteral("VIVAGN"), entry.Weight);
            UppdatSand(QStringLiteral("V"), false, key, date);
        }
        if (!vmhBlank(entry.Testicle)) {
            insertRow(animal, entry, date, today, 21, QString(), QStringLiteral("KDMATT"), entry.Testicle);
            UppdatSand(QStringLiteral("TM"), false, key, date);
        }
        if (!vmhBlank(entry.Cross)) {
            insertRow(animal, entry, date, today, 20, QString(), QStringLiteral("KDMATT"), entry.Cross);
            UppdatSand(QStringLiteral("KH"), false, key, date);
        }
        // Horn status lives on the animal's own row, so there is one per animal, and a new one
        // overwrites both code and date.
        if (!vmhBlank(entry.Horn)) {
            QVariantList values{vmhIso(date), entry.Horn.trimmed()};
            values << key;
            SqliteDb::exec(m_herd,
                           QStringLiteral("UPDATE yr_harst SET DAHORNST = ?, KDHORNST = ? WHERE IDFOR = ? AND IDBES = ?"
                                          " AND IDONR = ? AND KDKOEN = ? AND IDFAAR = ?"),
                           values);
            UppdatSand(QStringLiteral("HO"), false, key, date);
        } else if (deleteHorn) {
            // Emptying the horn status takes its unsent queue row back, as a removal does.
            const QDate hornDay = animal.Row.value(QStringLiteral("DAHORNST")).isNull()
                                      ? QDate()
                                      : vmhDate(animal.Row.value(QStringLiteral("DAHORNST")));
            SqliteDb::exec(m_herd,
                           QStringLiteral("UPDATE yr_harst SET DAHORNST = NULL, KDHORNST = NULL WHERE IDFOR = ?"
                                          " AND IDBES = ? AND IDONR = ? AND KDKOEN = ? AND IDFAAR = ?"),
                           key);
            // The queue row was filed under the day of the old horn status, so that day, not the
            // entered one, is used to find it. With no old date there is nothing to take back.
            if (hornDay.isValid())
                UppdatSand(QStringLiteral("HO"), true, key, hornDay);
        }
        // Registered is set only after the commit has gone through.
        CommitSqlTransaction(transaction);
        out.Registered = true;
    } catch (const std::exception &error) {
        // WriteFailed lets the caller tell a failed write from a broken rule or a duplicate.
        RollbackIfActive(transaction);
        out.Result = vmhError(QString::fromUtf8(error.what()), QString());
        out.Result.WriteFailed = true;
    }
    return out;
}

// Adds or removes the unsent queue row for one animal, day and kind: "V" weight, "BO" girth, "TM"
// testicle, "KH" cross height, "HO" horn status. It opens no transaction of its own, so the number
// update and the insert rely on the caller's.
void TRegVMH::UppdatSand(const QString &kind, bool remove, const QVariantList &key, const QDate &day)
{
    const auto [headerRow, sendNo, runningNo] = NextQueueNumbers(m_herd);
    QVariantList values = key;
    values << vmhIso(day) << sendNo << kind;
    // IS is used for IDSANDNR because it also matches when both sides are NULL, which "=" would
    // not. Rows with a DASAND are left out, so they are neither reused nor deleted.
    const QVariant existing = SqliteDb::selectValue(
        m_herd,
        QStringLiteral("SELECT ID FROM yr_sandcdb WHERE DASAND IS NULL AND IDFOR = ? AND IDBES = ? AND IDONR = ?"
                       " AND KDKOEN = ? AND IDFAAR = ? AND DAHAND = ? AND IDSANDNR IS ? AND KDTYP = ? ORDER BY ID"
                       " LIMIT 1"),
        values);
    if (remove) {
        if (existing.isValid())
            SqliteDb::exec(m_herd, QStringLiteral("DELETE FROM yr_sandcdb WHERE ID = ?"), {existing});
        return;
    }
    // An unsent row already covers this change, so no running number is used up.
    if (existing.isValid())
        return;
    SqliteDb::exec(m_herd, QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = ? WHERE rowid = ?"), {runningNo, headerRow});
    QVariantList row{runningNo};
    // The order differs from the lookup above: here the send number comes before the day, to
    // follow the column list.
    row << key << sendNo << vmhIso(day) << kind;
    SqliteDb::exec(m_herd,
                   QStringLiteral("INSERT INTO yr_sandcdb (IDLOPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAENDR,"
                                  " IDSANDNR, DAHAND, KDTYP) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                   row);
}

// Copies the animal's identity and the listed columns from its row into the group table. A column
// absent from the row is stored as NULL, and so is an empty check digit, rather than as 0.
void TRegVMH::AddWeighedAnimalToGroup(int group, const TVmhAnimal &animal)
{
    const QVariantMap &r = animal.Row;
    QString digit = SeIdentityCheckDigit12(animal.IdFor, QString::number(animal.IdBes), QString::number(animal.IdOnr));
    SqliteDb::exec(m_herd,
                   QStringLiteral("INSERT INTO yr_grpdjur (idgrpnr, idfor, idbes, idonr, kdkoen, idfaar, idkontsiff,"
                                  " idbonr, dafoed, kddjurtyp, kvkalv, kdrasd1, kdrasd2)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {group, animal.IdFor, animal.IdBes, animal.IdOnr, animal.KdKoen, animal.IdFaar,
                    digit.isEmpty() ? QVariant() : QVariant(digit.toInt()), r.value(QStringLiteral("IDBONR")),
                    r.value(QStringLiteral("DAFOED")), r.value(QStringLiteral("KDDJURTYP")),
                    r.value(QStringLiteral("KVKALV")), r.value(QStringLiteral("KDRASD1")),
                    r.value(QStringLiteral("KDRASD2"))});
}

// Matches on the group and the full animal key. An animal that is not in the group is no error;
// nothing is deleted.
void TRegVMH::RemoveWeighedAnimalFromGroup(int group, const TVmhAnimal &animal)
{
    QVariantList values{group};
    values << animal.IdFor << animal.IdBes << animal.IdOnr << animal.KdKoen << animal.IdFaar;
    SqliteDb::exec(m_herd,
                   QStringLiteral("DELETE FROM yr_grpdjur WHERE idgrpnr = ? AND idfor = ? AND idbes = ? AND"
                                  " idonr = ? AND kdkoen = ? AND idfaar = ?"),
                   values);
}

// A group number above 0 lists that group's members, whatever the departed flag says; 0 or less
// lists all animals that are departed, or all that are present.
QVector<QVariantMap> LoadGroupAnimals(const QSqlDatabase &herd, int group, bool departed)
{
    // Two fixed statements, the group number bound, instead of text put together.
    static const QString columns = QStringLiteral(
        "SELECT yr_harst.idfor, yr_harst.idbes, yr_harst.idonr, yr_harst.kdkoen, yr_harst.idfaar, yr_harst.idbonr,"
        " yr_harst.kddjurtyp, yr_harst.kdaktiv, yr_harst.dafoed, yr_harst.kvkalv ");
    static const QString order = QStringLiteral(
        " ORDER BY yr_harst.idfor, yr_harst.idbes, yr_harst.idonr, yr_harst.kdkoen, yr_harst.idfaar");
    QSqlQuery query(herd);
    // The outer join keeps members that have no row in yr_harst. Every selected column comes from
    // yr_harst, so such a member appears with null values.
    if (group > 0)
        ExecBound(query,
                  columns +
                      QStringLiteral("FROM yr_grpdjur LEFT OUTER JOIN yr_harst ON yr_grpdjur.idfor = yr_harst.idfor"
                                     " AND yr_grpdjur.idbes = yr_harst.idbes AND yr_grpdjur.idonr = yr_harst.idonr"
                                     " AND yr_grpdjur.idfaar = yr_harst.idfaar AND yr_grpdjur.kdkoen ="
                                     " yr_harst.kdkoen WHERE yr_grpdjur.IDGRPNR = ?") +
                      order,
                  {group});
    else
        ExecBound(query,
                  columns + QStringLiteral("FROM yr_harst WHERE ") +
                      (departed ? QStringLiteral("KDAKTIV <> 'A' AND KDAKTIV <> 'T'")
                                : QStringLiteral("KDAKTIV = 'A' OR KDAKTIV = 'T'")) +
                      order,
                  {});
    QVector<QVariantMap> rows;
    while (query.next()) {
        QVariantMap row;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toUpper(), query.value(i));
        // Two computed columns are added for display. They are read back by upper-case name, so
        // they must come after the loop that fills the row.
        row.insert(QStringLiteral("IDDJUR"), AnimalIdText(row.value(QStringLiteral("IDFOR")),
                                                          row.value(QStringLiteral("IDBES")),
                                                          row.value(QStringLiteral("IDONR"))));
        row.insert(QStringLiteral("BEDJURTYP"),
                   AnimalTypeText(row.value(QStringLiteral("KDKOEN")), row.value(QStringLiteral("KDDJURTYP")),
                                  row.value(QStringLiteral("KVKALV"))));
        rows.append(row);
    }
    return rows;
}

// The count comes from the caller and is not queried here. No group, present animals and 12 rows
// give "Alla aktiva och tillfälligt ute (12 djur)".
QString GroupCaption(const QSqlDatabase &herd, int group, bool departed, int count)
{
    // Closes the parenthesis that each of the headings below opens.
    const QString tail = QString::number(count) + QStringLiteral(" djur)");
    if (group <= 0)
        return (departed ? QStringLiteral("Alla utgångna (") : QStringLiteral("Alla aktiva och tillfälligt ute (")) +
               tail;
    const QVariant name = SqliteDb::selectValue(herd, QStringLiteral("SELECT BEGRP FROM yr_grp WHERE IDGRPNR = ?"),
                                                {group});
    return name.toString() + QStringLiteral(" (") + tail;
}

} // namespace Flinta
