/*
 * Builds a table of the herd's animals on chosen days, one row for each stay and day that fits the
 * selection's sex, age, type and calving limits. BuildAnimalSnapshot prepares the dataset and
 * hands it to a SnapshotRun, which first loads animals, calvings and journal rows into memory. It
 * then walks each animal's journal, joins opening and closing events into stays and tests every
 * stay against the days. GetKalvn supplies the calving date and number for a day, and CallGetKalvn
 * gives the same answer for one animal straight from the database.
 */
#include "Analys.h"

#include "CodeTexts.h"
#include "DataSetMem.h"
#include "Errors.h"
#include "GaugeDlg.h"

#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace Flinta {

namespace {

// The "no date" of the stays: before every real date, so that the comparisons of the
// walk read the same as with a date.
const QDate kSnapshotZeroDate(1899, 12, 30);

// Text is cut to its first ten characters, so "2024-03-15T08:00:00" reads as 2024-03-15. Null and
// unreadable text both give an invalid date, which callers must test for or pass through orZero.
QDate snapshotDateOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QDate orZero(const QDate &date) { return date.isValid() ? date : kSnapshotZeroDate; }

// Text is read as a number so that "0123" and 123 match as the same animal. Text that is no number
// gives 0, and fractions are rounded.
qint64 snapshotNumberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::Double:
        return qRound64(value.toDouble());
    default: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? qRound64(d) : 0;
    }
    }
}

// Animals are matched on their identity by value, whatever the column types (the
// calving table keeps herd and ear number as text): association and herd in the first
// half, ear number, birth year and sex in the second.
using SnapshotKey = std::pair<quint64, quint64>;

// Packs the identity into fixed bit ranges that do not overlap. For "SE", herd 12345, ear number
// 678, birth year 2020 and sex 2, the first half holds S, E and 12345, and the second holds 678,
// 2020 and 2. Without a sex the last part is 0, so a key made without it does not find an entry
// stored with it.
SnapshotKey snapshotAnimalKey(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr, const QVariant &idFaar,
                              int sex = 0)
{
    const QString association = idFor.toString().trimmed();
    const quint64 a = association.size() > 0 ? association.at(0).unicode() : 0;
    const quint64 b = association.size() > 1 ? association.at(1).unicode() : 0;
    return {(a << 48) | (b << 32) | quint32(snapshotNumberOf(idBes)),
            (quint64(quint32(snapshotNumberOf(idOnr))) << 32) | (quint64(quint16(snapshotNumberOf(idFaar))) << 16)
                | quint16(sex)};
}

// Returns an executed query that stands before its first row. The values must come in the order of
// the question marks in the SQL.
QSqlQuery runSnapshotQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q;
}

struct SnapshotAnimal {
    QVariant idFor, idBes, idOnr, idFaar;
    int sex = 0, barnNo = 0, animalType = 0;
    QVariant calvingNumber; // KVKALV as stored (may be Null)
    QDate departure, birth, purchase, registerLastCalving;
    QVariant breed1, breed2;
    QString breedText;
};

// The journal events that open or close a stay; temporary moves and their returns do not.
enum class StayEvent { None, Opens, Closes, Other };

// The output rows take their identity, sex and barn number from here and not from the animal
// register.
struct SnapshotJournalRow {
    QString idFor;
    bool departure = false; // KDKATJ "UTG"
    StayEvent event = StayEvent::None;
    qint64 idBes = 0;
    int idOnr = 0, sex = 0;
    QVariant barnNo, checkDigit;
    QDate date, booked;
};

// The values are used as column positions in appendRow, so their order must stay the same as the
// field list in DefineSnapshotFields.
enum SnapshotField {
    sfDAAKT, sfIDFOR, sfIDBES, sfIDONR, sfIDKONTSIFF, sfIDBONR, sfKDKOEN, sfKDDJURTYP, sfBEDJURTYP, sfBERAS, sfDAFOED,
    sfDASENKALVN, sfKVKALV, sfANAALDER, sfDABOKF, sfDAFPLUS, sfDASPLUS, sfDAFDJUR, sfDASDJUR, sfDASTART, sfDAEND,
};

QVariant dateOrNull(const QDate &date) { return date.isValid() && date > kSnapshotZeroDate ? QVariant(date) : QVariant(); }

// Holds references to the database, the selection and the output dataset, so all three must
// outlive the run. The maps are filled once and not cleared, which makes an object good for a
// single run.
class SnapshotRun {
public:
    SnapshotRun(const QSqlDatabase &herd, int periods, const TAnimalSelection &selection, MemDataSet &snapshot,
                const QDate &startDate, const QDate &endDate, TGaugeProgressDlg *progress)
        : m_herd(herd), m_periods(periods), m_sel(selection), m_out(snapshot), m_end(endDate), m_progress(progress)
    {
        // Fewer than one period means a single interval from startDate to endDate. Otherwise
        // startDate is ignored and the first day is reckoned back from the end: 12 periods ending
        // 2024-12-31 start on 2024-01-31.
        m_range = periods < 1;
        if (m_range)
            m_periods = 1;
        m_start = m_range ? startDate : endDate.addMonths(-(m_periods - 1));
    }

    void run()
    {
        const std::vector<SnapshotAnimal> animals = readAnimals();
        if (animals.empty())
            return;
        // Both maps must be complete before the first animal is walked, since walkAnimal just
        // looks things up in them.
        readCalvings();
        readJournal();
        if (m_progress) {
            m_progress->show();
            m_progress->repaint();
            m_progress->SetMax(int(animals.size()));
            m_progress->ResetPosition();
        }
        for (const SnapshotAnimal &animal : animals) {
            walkAnimal(animal);
            if (m_progress)
                m_progress->StepIt();
        }
    }

private:
    std::vector<SnapshotAnimal> readAnimals()
    {
        // Conditions and values grow side by side. A condition with a question mark needs its
        // value appended at the same point, or the later values shift.
        QStringList where;
        QVariantList values;
        // A selection of departed animals takes those gone before the end date. Otherwise an
        // animal that left on or after the start is kept too, since it was still there for part of
        // the time.
        if (m_sel.Departed) {
            where << QStringLiteral("KDAKTIV = 'U' AND DAUTGANG < ?");
            values << m_end.toString(Qt::ISODate);
        } else {
            where << QStringLiteral("(KDAKTIV IN ('A', 'T') OR (KDAKTIV = 'U' AND DAUTGANG >= ?))");
            values << m_start.toString(Qt::ISODate);
        }
        where << QStringLiteral("DAFOED IS NOT NULL AND DAFOED <> '' AND DAFOED <= ?");
        values << m_end.toString(Qt::ISODate);
        where << QStringLiteral("KDKOEN <> ?");
        // The sex is chosen by exclusion: mode 1 drops sex 2, mode 2 drops sex 1, and other modes
        // compare with 0, which lets both through.
        values << (m_sel.SexMode == 1 ? 2 : m_sel.SexMode == 2 ? 1 : 0);
        // An animal without a type is no suckler cow.
        if (m_sel.SucklerFilter) {
            // Mode 0 keeps type 8 among animals of sex 2 and leaves other sexes alone, while mode
            // 1 drops type 8 for all. COALESCE is needed because a comparison with Null is not
            // true in SQL and would lose animals without a type.
            if (m_sel.SucklerMode == 0)
                where << QStringLiteral("(KDKOEN <> 2 OR COALESCE(KDDJURTYP, 0) = 8)");
            else if (m_sel.SucklerMode == 1)
                where << QStringLiteral("COALESCE(KDDJURTYP, 0) <> 8");
        }
        QSqlQuery q = runSnapshotQuery(
            m_herd,
            QStringLiteral("SELECT IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, KDDJURTYP, KVKALV, DAUTGANG, DAFOED,"
                           " DAINGANG, DASENKALVN, KDRASD1, KDRASD2 FROM yr_harst WHERE ")
                + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY IDFOR, IDBES, IDONR, KDKOEN, IDFAAR"),
            values);
        std::vector<SnapshotAnimal> animals;
        while (q.next()) {
            SnapshotAnimal a;
            a.idFor = q.value(0);
            a.idBes = q.value(1);
            a.idOnr = q.value(2);
            a.idFaar = q.value(3);
            a.sex = q.value(4).toInt();
            a.barnNo = q.value(5).toInt();
            a.animalType = q.value(6).toInt();
            a.calvingNumber = q.value(7);
            a.departure = snapshotDateOf(q.value(8));
            a.birth = snapshotDateOf(q.value(9));
            a.purchase = snapshotDateOf(q.value(10));
            a.registerLastCalving = snapshotDateOf(q.value(11));
            a.breed1 = q.value(12);
            a.breed2 = q.value(13);
            a.breedText = SnapshotBreedText(a.breed1, a.breed2);
            // The age limits are counted from the birth date, so a row whose date cannot be read
            // is left out.
            if (a.birth.isValid())
                animals.push_back(std::move(a));
        }
        return animals;
    }

    void readCalvings()
    {
        QSqlQuery q = runSnapshotQuery(m_herd, QStringLiteral("SELECT IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN"
                                                              " FROM yr_kalvning WHERE DAKALVN IS NOT NULL"));
        while (q.next()) {
            const QDate date = snapshotDateOf(q.value(4));
            if (date.isValid())
                m_calvings[snapshotAnimalKey(q.value(0), q.value(1), q.value(2), q.value(3))].push_back(date);
        }
        // Twins share a date: one calving.
        for (auto it = m_calvings.begin(); it != m_calvings.end(); ++it) {
            // Sorting comes first because unique removes just neighbouring duplicates, and because
            // GetKalvn searches the list as sorted.
            std::vector<QDate> &dates = it.value();
            std::sort(dates.begin(), dates.end());
            dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
        }
    }

    void readJournal()
    {
        // The sorting by event date and then by event number carries over into each animal's list.
        // walkAnimal depends on it when it pairs entries with exits.
        QSqlQuery q = runSnapshotQuery(
            m_herd, QStringLiteral("SELECT IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDKONTSIFF, KDKATJ, IDSIDA,"
                                   " DAHAND, DABOKF FROM yr_journal WHERE IDNRVISA > 0 ORDER BY DAHAND, IDNRHAND"));
        while (q.next()) {
            SnapshotJournalRow r;
            r.idFor = q.value(0).toString().trimmed();
            r.idBes = snapshotNumberOf(q.value(1));
            r.idOnr = int(snapshotNumberOf(q.value(2)));
            r.sex = q.value(4).toInt();
            r.barnNo = q.value(5);
            r.checkDigit = q.value(6);
            const QString category = q.value(7).toString().trimmed();
            const QString side = q.value(8).toString().trimmed();
            r.departure = category == QLatin1String("UTG");
            // Rows of other categories keep the event None. They stay in the list but are skipped
            // when stays are paired.
            if (r.departure || category == QLatin1String("INK") || category == QLatin1String("IB")
                || category == QString::fromUtf8("FÖD"))
                r.event = side == QLatin1String("+")   ? StayEvent::Opens
                          : side == QLatin1String("-") ? StayEvent::Closes
                                                       : StayEvent::Other;
            r.date = snapshotDateOf(q.value(9));
            r.booked = snapshotDateOf(q.value(10));
            // This key includes the sex, unlike the one for calvings.
            m_journal[snapshotAnimalKey(q.value(0), q.value(1), q.value(2), q.value(3), r.sex)].push_back(std::move(r));
        }
    }

    // Works out the dates between which the animal fits the selection, then goes through its
    // journal in order and sends each finished stay to rowStep. An animal without journal rows
    // gives no output.
    void walkAnimal(const SnapshotAnimal &a)
    {
        const SnapshotKey key = snapshotAnimalKey(a.idFor, a.idBes, a.idOnr, a.idFaar);
        const auto calvingsIt = m_calvings.constFind(key);
        // Gives the reference below something lasting to bind to when the animal has no calvings.
        static const std::vector<QDate> noCalvings;
        const std::vector<QDate> &calvings = calvingsIt == m_calvings.cend() ? noCalvings : calvingsIt.value();

        QDate low = AgeBoundDate(m_sel.LowerAge, a.birth);
        QDate high = m_sel.UpperAge.IsBlank() ? m_end : AgeBoundDate(m_sel.UpperAge, a.birth);
        const int registerNumber = a.calvingNumber.toInt();
        // Mode 1 ends the span on the day before the first calving, and mode 2 starts it on that
        // calving. If the register counts calvings but no dates are recorded, the first calving
        // becomes the zero date: mode 1 then ends in 1899 and shuts the animal out, while mode 2
        // leaves the span as it was.
        if (m_sel.CalvingMode != 0 && registerNumber > 0 && registerNumber != 99) {
            const QDate first = calvings.empty() ? kSnapshotZeroDate : calvings.front();
            if (m_sel.CalvingMode == 1 && first <= high)
                high = first.addDays(-1);
            else if (m_sel.CalvingMode == 2 && first > low)
                low = first;
        }
        // For departed animals the span starts no earlier than the departure, so earlier days do
        // not count.
        if (m_sel.Departed && orZero(a.departure) > low)
            low = a.departure;

        const auto journalIt = m_journal.constFind(snapshotAnimalKey(a.idFor, a.idBes, a.idOnr, a.idFaar, a.sex));
        if (journalIt == m_journal.cend())
            return;
        const std::vector<SnapshotJournalRow> &rows = journalIt.value();
        QDate entry = kSnapshotZeroDate, exit = kSnapshotZeroDate, departure = kSnapshotZeroDate;
        bool done = true;
        for (const SnapshotJournalRow &row : rows) {
            if (row.event == StayEvent::None)
                continue;
            done = false;
            if (row.event == StayEvent::Opens) {
                entry = orZero(row.date);
                // A later entry begins a new stay, so the exit of the previous one is forgotten.
                // With "+" on 10 January, "-" on 1 May and "+" on 15 June, the last row clears 1
                // May and the new stay counts as open.
                if (entry > exit)
                    exit = kSnapshotZeroDate;
            } else if (row.event == StayEvent::Closes) {
                exit = orZero(row.date);
                rowStep(a, calvings, low, high, departure, entry, exit, row);
                done = true;
            }
        }
        const SnapshotJournalRow &last = rows.back();
        if (last.departure)
            departure = orZero(last.date);
        // A stay that no closing row has ended is tested here, with the last journal row supplying
        // the identity. That row may itself be of a kind the loop skipped.
        if (!done)
            rowStep(a, calvings, low, high, departure, entry, exit, last);
    }

    // Tests one stay against every period and appends a row for each that fits. The holding time
    // includes the entry day: with entry on 2024-01-01 and two months, 2024-02-29 is the first day
    // that qualifies. When start and day differ, the lower limit must fall inside the interval;
    // when they are equal, that test passes by itself.
    void rowStep(const SnapshotAnimal &a, const std::vector<QDate> &calvings, const QDate &low, const QDate &high,
                 const QDate &departure, const QDate &entry, const QDate &exit, const SnapshotJournalRow &row)
    {
        QDate start = m_start;
        // An interval is judged on its last day while start keeps its first. With monthly periods
        // the two are the same day throughout.
        QDate day = m_range ? m_end : m_start;
        if (m_progress) {
            m_progress->LabelInfo->setText(QStringLiteral("Löpnr: ") + QString::number(a.barnNo));
            m_progress->LabelInfo->repaint();
        }
        const int registerNumber = a.calvingNumber.toInt();
        for (int k = 0; k < m_periods; ++k) {
            QDate lastCalving;
            int number = 0;
            GetKalvn(calvings, a.calvingNumber, day, lastCalving, number);
            // A bought cow keeps her register number on days without a recorded calving.
            if (!lastCalving.isValid() && registerNumber > 0 && orZero(a.purchase) > a.birth)
                number = registerNumber;

            // The stay counts from its entry day, and only once the holding time has run
            // by that day.
            bool qualifies = entry <= day && entry.addMonths(m_sel.HoldingMonths).addDays(-1) <= day
                             && (day == start || low >= start) && low <= day && high >= start
                             && (exit >= start || exit == kSnapshotZeroDate);
            // The calving test applies to sex 2 alone. Mode 2 asks for at least one calving by the
            // day, and another nonzero mode asks for the number 0.
            if (qualifies && m_sel.CalvingMode != 0 && row.sex == 2)
                qualifies = m_sel.CalvingMode == 2 ? number > 0 : number == 0;
            if (qualifies)
                appendRow(a, row, day, start, low, high, departure, entry, exit, lastCalving, number);
            // Each day is counted from the end date and not from the day before it, so a short
            // month does not pull later days down. With 12 periods ending 2024-12-31 the second
            // day is 2024-02-29 and the last is 2024-12-31 again.
            start = day = m_end.addMonths(k + 2 - m_periods);
        }
    }

    // Writes one output row. Identity and sex come from the journal row, while birth, type and
    // breed come from the register. If a value fails between append and post, BuildAnimalSnapshot
    // cancels the unfinished row.
    void appendRow(const SnapshotAnimal &a, const SnapshotJournalRow &row, const QDate &day, const QDate &start,
                   const QDate &low, const QDate &high, const QDate &departure, const QDate &entry, const QDate &exit,
                   const QDate &lastCalving, int number)
    {
        m_out.append();
        m_out.setValue(sfDAAKT, day);
        m_out.setValue(sfIDFOR, row.idFor);
        m_out.setValue(sfIDBES, row.idBes);
        m_out.setValue(sfIDONR, row.idOnr);
        m_out.setValue(sfIDKONTSIFF, row.checkDigit);
        m_out.setValue(sfIDBONR, row.barnNo);
        m_out.setValue(sfKDKOEN, row.sex);
        m_out.setValue(sfKDDJURTYP, a.animalType);
        m_out.setValue(sfBEDJURTYP, AnimalTypeText(a.animalType, a.sex, a.registerLastCalving, number, day));
        m_out.setValue(sfBERAS, a.breedText);
        m_out.setValue(sfDAFOED, a.birth);
        m_out.setValue(sfDASENKALVN, dateOrNull(lastCalving));
        // A number below 1 is stored as Null, so "no calving" and "not known" look the same in the
        // output.
        m_out.setValue(sfKVKALV, number >= 1 ? QVariant(number) : QVariant());
        // Age in days, counted to the departure when one was passed in and otherwise to the day of
        // the row.
        m_out.setValue(sfANAALDER, a.birth.daysTo(departure > kSnapshotZeroDate ? departure : day));
        m_out.setValue(sfDABOKF, row.booked.isValid() ? QVariant(row.booked) : QVariant());
        m_out.setValue(sfDAFPLUS, dateOrNull(entry));
        m_out.setValue(sfDASPLUS, dateOrNull(exit));
        m_out.setValue(sfDAFDJUR, low);
        m_out.setValue(sfDASDJUR, high);
        m_out.setValue(sfDASTART, start);
        m_out.setValue(sfDAEND, day);
        m_out.post();
    }

    const QSqlDatabase &m_herd;
    int m_periods;
    const TAnimalSelection &m_sel;
    MemDataSet &m_out;
    QDate m_start, m_end;
    bool m_range = false;
    TGaugeProgressDlg *m_progress;
    // Sorted calving dates without duplicates, keyed without sex because the calving query reads
    // none.
    QHash<SnapshotKey, std::vector<QDate>> m_calvings;
    QHash<SnapshotKey, std::vector<SnapshotJournalRow>> m_journal;
};

} // namespace

// Turns an age limit into a calendar date. Birth on 2020-03-10 with 24 months gives 2022-03-10 at
// offset 1 and 2022-03-09 at offset 0. A blank limit gives the birth date itself, without any
// offset, and an unknown unit adds no time but still applies the offset.
QDate AgeBoundDate(const TAgeBound &bound, const QDate &birth)
{
    if (bound.IsBlank())
        return birth;
    QDate date = birth;
    switch (bound.Unit.toLower().unicode()) {
    case 'd': date = date.addDays(bound.Amount); break;
    case 'm': date = date.addMonths(bound.Amount); break;
    case 'y': date = date.addYears(bound.Amount); break;
    default: break;
    }
    return date.addDays(bound.Offset - 1);
}

// Counts back from the register's number, so that calvings missing from the table are still
// reckoned with. With three recorded dates, two of them before the day, and a register number of
// 5, the result is 2 - 3 + 5 = 4. The dates must be sorted and free of duplicates.
bool GetKalvn(const std::vector<QDate> &calvings, const QVariant &registerNumber, const QDate &day,
              QDate &lastCalving, int &calvingNumber)
{
    lastCalving = QDate();
    calvingNumber = 0;
    // lower_bound stops at the first date that is not before the day, so a calving on the day
    // itself does not count yet.
    const auto before = std::lower_bound(calvings.begin(), calvings.end(), day);
    const int countBefore = int(before - calvings.begin());
    if (countBefore == 0)
        return false;
    lastCalving = *(before - 1);
    // The result is false here although lastCalving has been set. A false answer therefore does
    // not mean that there was no calving; test the date for that.
    if (registerNumber.isNull() || !registerNumber.isValid())
        return false;
    calvingNumber = countBefore - int(calvings.size()) + registerNumber.toInt();
    return true;
}

// Does for one animal what the run does from its maps. The casts are needed because the calving
// table keeps herd and ear number as text. A database failure gives false with an invalid date and
// the number 0, just like an animal without calvings.
bool CallGetKalvn(const QSqlDatabase &herd, const QString &idFor, int idBes, int idOnr, int idFaar,
                  const QDate &day, QDate &lastCalving, int &calvingNumber)
{
    lastCalving = QDate();
    calvingNumber = 0;
    try {
        QSqlQuery calvingRows = runSnapshotQuery(
            herd,
            QStringLiteral("SELECT DISTINCT DAKALVN FROM yr_kalvning WHERE IDFORM = ? AND CAST(IDBESM AS INTEGER) = ?"
                           " AND CAST(IDONRM AS INTEGER) = ? AND IDFAARM = ? AND DAKALVN IS NOT NULL"),
            {idFor, idBes, idOnr, idFaar});
        std::vector<QDate> calvings;
        while (calvingRows.next()) {
            const QDate date = snapshotDateOf(calvingRows.value(0));
            if (date.isValid())
                calvings.push_back(date);
        }
        std::sort(calvings.begin(), calvings.end());
        // DISTINCT compares the stored values, which may still differ in a time part. After the
        // cut to plain dates, equal days have to be merged again.
        calvings.erase(std::unique(calvings.begin(), calvings.end()), calvings.end());
        QSqlQuery animal = runSnapshotQuery(
            herd,
            QStringLiteral("SELECT KVKALV FROM yr_harst WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ?"
                           " LIMIT 1"),
            {idFor, idBes, idOnr, idFaar});
        // An animal missing from the register gives a Null number, so GetKalvn can still deliver a
        // last calving date but no calving number.
        const QVariant registerNumber = animal.next() ? animal.value(0) : QVariant();
        return GetKalvn(calvings, registerNumber, day, lastCalving, calvingNumber);
    } catch (const std::exception &) {
        return false;
    }
}

// Type 8 wins over everything else, whatever the sex. For sex 2 the calving number decides, and
// for other animals the type code does; a code not listed gives an empty text.
QString AnimalTypeText(int animalType, int sex, const QDate &registerLastCalving, int calvingNumber, const QDate &day)
{
    if (animalType == 8)
        return QStringLiteral("Am-/diko");
    if (sex == 2) {
        if (calvingNumber <= 0)
            return QStringLiteral("Kviga");
        // A number of 1 may come from the register, as for a bought cow. If her registered calving
        // is on 2024-06-01 and the day is 2024-03-31, she had not calved yet and is still shown as
        // "Kviga".
        if (calvingNumber == 1)
            return registerLastCalving.isValid() && registerLastCalving > day ? QStringLiteral("Kviga")
                                                                               : QStringLiteral("Ko");
        return QStringLiteral("Ko");
    }
    switch (animalType) {
    case 0: return QStringLiteral("Tjur");
    case 4: return QStringLiteral("Stut");
    case 5: return QStringLiteral("Avelstjur");
    default: return QString();
    }
}

// With both breeds known the text is father, "x", mother. A known mother alone stands by herself,
// but a known father keeps the "x" and the text for code 0 in the mother's place.
QString SnapshotBreedText(const QVariant &fatherBreed, const QVariant &motherBreed)
{
    const bool father = !fatherBreed.isNull() && !fatherBreed.toString().trimmed().isEmpty();
    const bool mother = !motherBreed.isNull() && !motherBreed.toString().trimmed().isEmpty();
    if (!father && !mother)
        return QString();
    if (!father)
        return RasText(motherBreed.toInt());
    return RasText(fatherBreed.toInt()) + QLatin1Char('x') + RasText(mother ? motherBreed.toInt() : 0);
}

void DefineSnapshotFields(MemDataSet &dataSet)
{
    // Clearing first lets the same dataset be defined again without doubling its fields.
    dataSet.clearFields();
    const struct {
        const char *name;
        FieldType type;
    } fields[] = {
        {"DAAKT", FieldType::Date},       {"IDFOR", FieldType::Text},      {"IDBES", FieldType::Integer},
        {"IDONR", FieldType::Integer},    {"IDKONTSIFF", FieldType::Integer}, {"IDBONR", FieldType::Integer},
        {"KDKOEN", FieldType::Integer},   {"KDDJURTYP", FieldType::SmallInt}, {"BEDJURTYP", FieldType::Text},
        {"BERAS", FieldType::Text},       {"DAFOED", FieldType::Date},     {"DASENKALVN", FieldType::Date},
        {"KVKALV", FieldType::Integer},   {"ANAALDER", FieldType::Integer}, {"DABOKF", FieldType::Date},
        {"DAFPLUS", FieldType::Date},     {"DASPLUS", FieldType::Date},    {"DAFDJUR", FieldType::Date},
        {"DASDJUR", FieldType::Date},     {"DASTART", FieldType::Date},    {"DAEND", FieldType::Date},
    };
    for (const auto &f : fields)
        dataSet.addField(QString::fromLatin1(f.name), f.type);
}

// Fills the dataset and returns false if the run threw. Rows posted before the failure stay in it,
// so a caller that needs a complete table must check the result.
bool BuildAnimalSnapshot(const QSqlDatabase &herd, int periods, const TAnimalSelection &selection,
                         MemDataSet &snapshot, QDate startDate, const QDate &endDate, TGaugeProgressDlg *progress)
{
    snapshot.close();
    // The rows go in unsorted; the caller's order comes back afterwards.
    const QString order = snapshot.indexFieldNames();
    // Dropping the order spares the dataset from sorting while rows are added; setting it again
    // below arranges them all at once.
    snapshot.setIndexFieldNames(QString());
    DefineSnapshotFields(snapshot);
    snapshot.open();
    bool completed = false;
    // The catch below takes standard exceptions, so the matching enableControls is reached after a
    // failed run as well.
    snapshot.disableControls();
    try {
        SnapshotRun(herd, periods, selection, snapshot, startDate, endDate, progress).run();
        completed = true;
    } catch (const std::exception &) {
        // A row left between append and post would block the steps that follow, so it is cancelled
        // first.
        if (snapshot.state() != DataSetState::Browse && snapshot.isActive())
            snapshot.cancel();
    }
    snapshot.setIndexFieldNames(order);
    snapshot.enableControls();
    snapshot.first();
    return completed;
}

} // namespace Flinta
