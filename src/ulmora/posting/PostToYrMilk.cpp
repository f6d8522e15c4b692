// The milk posters: the 7-day average or the individual milkings of yesterday and today
// fill the cows' rows of the current test milking, and the individual milkings give the
// milkability figures. They queue nothing.
#include "PostToYr.h"
#include "PostToYrValues.h"

#include "EventRecords.h"
#include "ExtUtils.h"
#include "FdmUlmor.h"
#include "ManSys.h"
#include "UlmGlobals.h"

namespace Ulmora {

using namespace PostValues;

// Folds one milking into the three slots. The calls for a cow must come in order, yesterday's
// before today's, because later ones build on what earlier ones left. n is the milking's position
// in its day, and longestRun tells two milkings a day from more. After the evening, with
// longestRun 3, yields of 12, 9 and 10 give morning 12, midday 9 and evening 0 + 10 = 10.
void PlaceMilking(TMilkSlots &s, double yield, int n, int longestRun, bool afterEvening, bool newDay)
{
    const bool known = yield > -1;
    const QVariant y = known ? QVariant(yield) : QVariant();
    auto add = [&] {
        // An empty slot reads as 0, so the first addition sets the evening and later ones raise
        // it.
        if (known)
            s.evening = s.evening.toDouble() + yield;
    };
    if (afterEvening && newDay)
        return;
    if (afterEvening) {
        // The day's milkings in order: morning, midday when three a day, evening.
        if (n == 1) {
            // The first milking empties the other two slots; otherwise add() would count on top of
            // figures left by an earlier posting.
            s.morning = y;
            s.midday = QVariant();
            s.evening = QVariant();
        } else if (n == 2 && longestRun > 2) {
            if (known)
                s.midday = y;
        } else if (n == 2 && longestRun == 2) {
            add();
        } else if (n > 2) {
            add();
        }
        return;
    }
    // After the morning milking: yesterday's later milkings give midday and evening, and
    // today's first milking the morning.
    if (newDay) {
        // Only today's first milking counts, and an unknown yield leaves the slot as it was.
        if (n == 1 && known)
            s.morning = y;
        return;
    }
    // Yesterday's first milking matches no branch here and changes nothing; the second resets all
    // three slots. With longestRun 3, yesterday's 12, 9 and 10 followed by today's 13 end as
    // morning 13, midday 9 and evening 10.
    if (n == 2 && longestRun > 2) {
        s.morning = QVariant();
        s.midday = y;
        s.evening = QVariant();
    } else if (n == 2 && longestRun == 2) {
        s.morning = QVariant();
        s.midday = QVariant();
        s.evening = y;
    } else if (n > 2) {
        add();
    }
}

// Returns the rowid of the cow's yr_mjolk row, found by barn number alone; the lowest rowid wins
// if there are several. A missing row is created with as much of the identity as is known: one
// that does not split leaves its columns null.
qint64 TPostToYr::testMilkingRow(TDDHandelsItems &record, bool remarkWhenMissing)
{
    const int barnNumber = record.GetRunningNumber();
    TRunStatement &found = run(QStringLiteral("SELECT rowid FROM yr_mjolk WHERE IDBONR = ? ORDER BY rowid LIMIT 1"),
                           {barnNumber});
    const QVariant rowid = found.next() ? found.value(0) : QVariant();
    found.finish();
    if (!rowid.isNull())
        return rowid.toLongLong();
    QVariant country, herd, ear, sex, birthYear, remark;
    QString c;
    int h = 0, e = 0;
    if (record.SplitAnimalId(c, h, e)) {
        country = c;
        herd = h;
        ear = e;
        int s = 0, y = 0;
        if (m_dmu.IsActiveWithKey(c, h, e, true, true, s, y)) {
            sex = s;
            birthYear = y;
        } else if (remarkWhenMissing) {
            // A remark makes milkCounts refuse the row, so it takes no milk now or in later
            // postings while the remark stands.
            remark = QStringLiteral("Saknas i ferbon");
        }
    }
    // The sex is still unknown when the identity does not split or the lookup fails; 2 is also the
    // code PostBirths queues for a dam.
    if (sex.isNull())
        sex = 2;
    run(QStringLiteral("INSERT INTO yr_mjolk (ANSIST, IDBONR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, BEKOMM) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {m_dmu.LastTestMilkingNo() + 1, barnNumber, country, herd, ear, sex, birthYear, remark});
    // Must follow the insert directly: another insert on the connection would change the answer.
    return firstValue(QStringLiteral("SELECT last_insert_rowid()"), {}).toLongLong();
}

// True stops the caller before it writes any milk. PostMilkability passes writeBack as false, so
// there the import row is not updated.
bool TPostToYr::lacksTestMilkingList(TDDHandelsItems &record, bool writeBack)
{
    QString text;
    m_dmu.CheckTestMilkingList(text);
    if (text.isEmpty())
        return false;
    record.FelText = text;
    m_failureReason = text + QStringLiteral(".\nListan skapas i Flinta med \"Ny provning\".");
    if (writeBack)
        record.UpdateImportRow(isComplete);
    return true;
}

namespace {

// Milk stays out of the row of a cow with a remark or with one of the codes that keep it out.
bool milkCounts(const QVariant &remark, const QVariant &code1, const QVariant &code2)
{
    // The two codes differ: KDDIV1 keeps milk out at 2 and 4, KDDIV2 only at 4. A row with KDDIV2
    // = 2 and no remark still takes milk.
    const int d1 = code1.toInt(), d2 = code2.toInt();
    return IsBlank(remark.toString()) && !(!code1.isNull() && (d1 == 2 || d1 == 4)) && !(!code2.isNull() && d2 == 4);
}

} // namespace

bool TPostToYr::PostMilk7Day()
{
    auto &r = static_cast<TDDMjk7Dygn &>(*m_manSys->Record(ekMilkAverage));
    if (lacksTestMilkingList(r, true))
        return false;
    const qint64 rowid = testMilkingRow(r, true);
    TRunStatement &row = run(QStringLiteral("SELECT BEKOMM, KDDIV1, KDDIV2 FROM yr_mjolk WHERE rowid = ?"), {rowid});
    row.next();
    const bool counts = milkCounts(row.value(0), row.value(1), row.value(2));
    row.finish();
    const double yield = r.GetMilkYield7Day();
    // The average goes whole into KGMJKV, and the other two columns are cleared so that no
    // individual milking stands beside it. A row that does not count, or a yield of -1, ends with
    // all three null.
    run(QStringLiteral("UPDATE yr_mjolk SET KGMJMO = NULL, KGMJMI = NULL, KGMJKV = ? WHERE rowid = ?"),
        {counts && yield > -1 ? QVariant(yield) : QVariant(), rowid});
    return finishRow(r, true);
}

bool TPostToYr::PostMilkings(int position, int longestRun, bool afterEvening, bool newDay)
{
    auto &r = static_cast<TDDMjkInd &>(*m_manSys->Record(ekIndividualMilking));
    if (lacksTestMilkingList(r, true))
        return false;
    // No remark is asked for here, so a cow that the lookup does not find can still take milk on
    // her new row.
    const qint64 rowid = testMilkingRow(r, false);
    TRunStatement &row = run(QStringLiteral("SELECT BEKOMM, KDDIV1, KDDIV2, KGMJMO, KGMJMI, KGMJKV FROM yr_mjolk "
                                        "WHERE rowid = ?"),
                         {rowid});
    row.next();
    const bool counts = milkCounts(row.value(0), row.value(1), row.value(2));
    // The stored columns carry the state between calls: PlaceMilking continues from what the cow's
    // previous milking wrote.
    TMilkSlots milk{row.value(3), row.value(4), row.value(5)};
    row.finish();
    // A row that does not count is emptied, not just skipped, so milk posted before the remark or
    // code was set goes away too.
    if (counts)
        PlaceMilking(milk, r.GetMilkYield(), position, longestRun, afterEvening, newDay);
    else
        milk = TMilkSlots{};
    run(QStringLiteral("UPDATE yr_mjolk SET KGMJMO = ?, KGMJMI = ?, KGMJKV = ? WHERE rowid = ?"),
        {milk.morning, milk.midday, milk.evening, rowid});
    return finishRow(r, true);
}

bool TPostToYr::PostMilkability()
{
    auto &r = static_cast<TDDMjkInd &>(*m_manSys->Record(ekIndividualMilking));
    if (lacksTestMilkingList(r, false))
        return false;
    const double yield = r.GetMilkYield();
    // Barn number, date and start time identify a milking. Posting it again replaces duration and
    // yield instead of adding a row, and an unknown yield then overwrites the old one with null.
    run(QStringLiteral("INSERT INTO yr_mjbarhet (IDBONR, DAMJBARHET, TISTART, TIVARAKT, VIKGMJ) VALUES (?, ?, ?, ?, ?) "
                       "ON CONFLICT (IDBONR, DAMJBARHET, TISTART) DO UPDATE SET TIVARAKT = excluded.TIVARAKT, "
                       "VIKGMJ = excluded.VIKGMJ"),
        {r.GetRunningNumber(), postDate(dateOf(r.GetEventDate())), r.GetMilkingTime(), r.GetMilkingDuration(),
         yield > -1 ? QVariant(yield) : QVariant()});
    return true;
}

} // namespace Ulmora
