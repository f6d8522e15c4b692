// Lookups of the herd's test days and of the animals' rows per test day. They only read.
#include "Globals.h"

#include "ExtUtils.h"
#include "GlobalsSql.h"

#include <QtMath>

#include <vector>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// Reads the herd's test days through Select and derives from them period lengths, previous tests,
// lactation starts and the span of days in which a disease counts towards a test. Two lookups load
// the whole table into a vector with the newest test at index 0, so a higher index means an older
// test; the others query just what they need. LoadLatestTestDay fills LatestTestNo, which
// GetLatestTestMonth, GetPreviousTestNo and GetLatestBodyCondition rely on. A DbError ends as 0 or
// a partial answer in GetTestPeriodDays and GetLactationStartTestNo, and passes to the caller
// elsewhere.
struct TestRow {
    int pnr = 0;
    QDate testDate;
    QDate periodStart;
    QDate periodEnd;
};

// The herd's test days, newest first (the order of the index PNR).
std::vector<TestRow> testDaysNewestFirst(const QSqlDatabase &herd)
{
    std::vector<TestRow> rows;
    auto query = Select(herd, QStringLiteral("SELECT IDPNR, DAPROVMJK, DAPERSTART, DAPERSLUT FROM dv_bespm "
                                                  "ORDER BY IDPNR DESC"));
    while (query.next())
        rows.push_back({qRound(query.value(0).toDouble()), DateOf(query.value(1)), DateOf(query.value(2)),
                        DateOf(query.value(3))});
    return rows;
}

// Gives -1 for an unknown test number, which callers must rule out before they cast the result to
// size_t.
int indexOfTest(const std::vector<TestRow> &rows, int pnr)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].pnr == pnr)
            return int(i);
    return -1;
}

} // namespace

bool TGlobals::LoadLatestTestDay()
{
    auto row = Select(herdDb(), QStringLiteral("SELECT idpnr, daprovmjk, daperslut, daperstart "
                                                    "FROM dv_bespm ORDER BY idpnr DESC"));
    if (!row.next()) {
        // An empty table clears all four members, so nothing of an earlier load stays behind.
        LatestTestNo = 0;
        LatestTestDate = PeriodEnd = PeriodStart = QDate();
        return false;
    }
    LatestTestNo = qRound(row.value(0).toDouble());
    LatestTestDate = DateOf(row.value(1));
    PeriodEnd = DateOf(row.value(2));
    PeriodStart = DateOf(row.value(3));
    return true;
}

// Takes the second-newest row by test number, not by date; the result is null when the table is
// empty or the row reached has no date.
QDate GetPreviousTestDate(const QSqlDatabase &herd)
{
    auto rows = Select(herd, QStringLiteral("SELECT daprovmjk FROM dv_bespm ORDER BY idpnr DESC"));
    if (!rows.next())
        return {};
    QDate date = DateOf(rows.value(0));
    // One step on; with a single test day the step stays on it.
    if (rows.next())
        date = DateOf(rows.value(0));
    return date;
}

QDate GetPreviousTestDate()
{
    return GetPreviousTestDate(DbGlobals ? DbGlobals->HerdConnection() : QSqlDatabase());
}

int TGlobals::GetLatestTestMonth() const
{
    return PnrToYearMonth(LatestTestNo);
}

// Steps back from LatestTestNo by calculation alone, so the number returned need not belong to a
// stored test; GetPreviousTestDate reads the table instead.
int TGlobals::GetPreviousTestNo() const
{
    return DecYearMonth(LatestTestNo, 1);
}

// Counts the days of the month that test periods cover, both ends included, starting from the full
// month and narrowing it. With a single test running 10 to 25 March, S becomes 10 March and E 25
// March, which gives 16. An older test that started by 1 March would keep S at 1 March.
int TGlobals::GetTestPeriodDays(int yearMonth)
{
    try {
        const std::vector<TestRow> rows = testDaysNewestFirst(herdDb());
        const int at = indexOfTest(rows, YearMonthToPnr(yearMonth));
        if (at < 0)
            return 0;
        // The argument is year times 100 plus month: 202403 gives 1 March 2024. A month outside
        // 1-12 makes the date invalid and the result 0.
        const QDate monthStart(yearMonth / 100, yearMonth % 100, 1);
        if (!monthStart.isValid())
            return 0;
        QDate S = monthStart;
        QDate E = monthStart.addDays(monthStart.daysInMonth() - 1);
        const QDate ps = rows[size_t(at)].periodStart;
        const QDate pe = rows[size_t(at)].periodEnd;
        const int last = int(rows.size()) - 1;

        // Start: a test without a usable period start borrows it from older test days.
        if ((!ps.isValid() && !pe.isValid()) || (pe.isValid() && (!ps.isValid() || ps > S))) {
            // Holds the latest start seen on the way, for when the walk ends on a row without one.
            // If no row had a start it stays null, and the result is 0.
            QDate c = ps;
            int j = at;
            bool eof = false;
            while (!eof) {
                // Checked before stepping, so the walk ends at the first row whose period began by
                // S; S then stays the first of the month.
                if (rows[size_t(j)].periodStart.isValid() && rows[size_t(j)].periodStart <= S)
                    break;
                if (j == last)
                    eof = true; // stepping past the oldest row stays on it
                else
                    ++j;
                const TestRow &r = rows[size_t(j)];
                if (r.periodStart.isValid()) {
                    c = r.periodStart;
                    if (!r.periodEnd.isValid())
                        break;
                } else if (r.periodEnd.isValid()) {
                    // A row with an end but no start stops the walk, and S falls back to c. Rows
                    // with neither date are passed over.
                    break;
                }
            }
            const TestRow &reached = rows[size_t(j)];
            if (!reached.periodStart.isValid())
                S = c;
            else if (reached.periodStart > S)
                S = reached.periodStart;
        } else if (Later(ps, S)) {
            S = ps;
        }

        // End: the same towards newer test days.
        if (S.isValid() && S < E
            && ((!ps.isValid() && !pe.isValid()) || (ps.isValid() && !pe.isValid())
                || (ps.isValid() && pe.isValid() && pe < E))) {
            // A test with an end but no start doesn't come here: its own end, if before the
            // month's end, is taken below without looking at newer tests.
            QDate d = pe;
            int j = at;
            bool bof = false;
            while (!bof) {
                if (rows[size_t(j)].periodEnd.isValid() && rows[size_t(j)].periodEnd >= E)
                    break;
                if (j == 0)
                    bof = true; // stepping before the newest row stays on it
                else
                    --j;
                const TestRow &r = rows[size_t(j)];
                if (r.periodEnd.isValid()) {
                    d = r.periodEnd;
                    if (!r.periodStart.isValid())
                        break;
                } else if (r.periodStart.isValid()) {
                    break;
                }
            }
            const TestRow &reached = rows[size_t(j)];
            if (!reached.periodEnd.isValid())
                E = d;
            else if (reached.periodEnd < E)
                E = reached.periodEnd;
        } else if (!pe.isValid() || pe < E) {
            E = pe; // a missing end leaves no period
        }

        if (S.isValid() && E.isValid())
            return int(S.daysTo(E)) + 1;
        return 0;
    } catch (const std::exception &) {
        return 0;
    }
}

QDate TGlobals::GetLastTestDateOfAnimal(const QString &animalId)
{
    // MAX gives one row even when nothing matches, holding NULL, hence the null check; without it
    // the number would read as 0. Rows with a NULL KDAVKAST fail the comparison and are left out.
    auto newest = Select(herdDb(),
                              QStringLiteral("SELECT MAX(IDPNR) FROM dv_indpmfod WHERE IDFODID = ? AND KDAVKAST < 4"),
                              {animalId});
    if (!newest.next() || newest.value(0).isNull())
        return {}; // no test of the animal: no earliest date
    const int pnr = qRound(newest.value(0).toDouble());
    auto test = Select(herdDb(), QStringLiteral("SELECT DAPROVMJK FROM dv_bespm WHERE IDPNR = ?"), {pnr});
    return test.next() ? DateOf(test.value(0)) : QDate();
}

// The return value tells whether a start code was found. The fallbacks by mode can set startTestNo
// and still return false, so a caller must look at both; 0 means no start at all.
bool TGlobals::GetLactationStartTestNo(int testNo, const QString &animalId, int mode, int /*lactationNo*/,
                                       const QDate &calvingDate, int &startTestNo)
{
    startTestNo = 0;
    bool found = false;
    try {
        {
            auto rows = Select(herdDb(),
                                    QStringLiteral("SELECT IDPNR, KDAVKAST FROM dv_indpmfod WHERE IDFODID = ? "
                                                   "AND KDAVKAST IN (1, 2) AND IDPNR <= ? ORDER BY IDPNR DESC"),
                                    {animalId, testNo});
            while (!found && rows.next()) {
                const int pnr = qRound(rows.value(0).toDouble());
                if (rows.value(1).toInt() == 1) {
                    startTestNo = pnr;
                    found = true;
                } else {
                    // Code 2 puts the start one month after its row. If that lies past testNo, the
                    // search goes on to an older row.
                    const int next = IncYearMonth(pnr, 1);
                    if (next <= testNo) {
                        startTestNo = next;
                        found = true;
                    }
                }
            }
        }
        if (found && YearMonthsBetween(testNo, startTestNo) >= 15) {
            // A dry period between shows a later lactation that began without a start code.
            auto rows = Select(herdDb(),
                                    QStringLiteral("SELECT IDPNR, KDAVKAST FROM dv_indpmfod WHERE IDFODID = ? "
                                                   "AND IDPNR >= ? AND IDPNR <= ? ORDER BY IDPNR DESC"),
                                    {animalId, startTestNo, testNo});
            bool milking = false;
            while (rows.next()) {
                const QVariant code = rows.value(1);
                if (!milking) {
                    // Rows run newest first, so a code 3 counts only once a newer row with a code
                    // below 2 has been seen. For codes 3, 0, 0, 3 the first 3 is passed over and
                    // the last sets the start. NULL is excluded because toInt would turn it into
                    // 0.
                    milking = !code.isNull() && code.toInt() < 2;
                } else if (!code.isNull() && code.toInt() == 3) {
                    startTestNo = IncYearMonth(qRound(rows.value(0).toDouble()), 1);
                    break;
                }
            }
        }
        if (!found) {
            if (mode == 1 && calvingDate.isValid()) {
                // The earliest test held at least four days after calving: for a calving on 1
                // March, tests from 5 March on.
                auto first = Select(herdDb(),
                                         QStringLiteral("SELECT MIN(IDPNR) FROM dv_bespm WHERE DAPROVMJK >= :AKTDATUM"),
                                         {calvingDate.addDays(4)});
                if (first.next() && !first.value(0).isNull())
                    startTestNo = qRound(first.value(0).toDouble());
            } else if (mode == 0) {
                auto first = Select(herdDb(),
                                         QStringLiteral("SELECT MIN(IDPNR) FROM dv_indpmfod WHERE IDFODID = ? "
                                                        "AND KDAVKAST = 0 AND IDPNR <= ?"),
                                         {animalId, testNo});
                if (first.next() && !first.value(0).isNull()) {
                    const int pnr = qRound(first.value(0).toDouble());
                    // An older first test is dropped, leaving startTestNo at 0.
                    if (YearMonthsBetween(testNo, pnr) < 16)
                        startTestNo = pnr;
                }
            }
        }
    } catch (const std::exception &) {
        // What was found so far stands.
    }
    return found;
}

QDate TGlobals::GetLatestImportedTestDate()
{
    auto rows = Select(common(), QStringLiteral("SELECT MAX(DAPROVNSEN) FROM dv_b86012 WHERE IDBFORBES = ?"),
                            {GetForBesKey()});
    return rows.next() ? DateOf(rows.value(0)) : QDate();
}

// Looks only at the row of LatestTestNo, so that must be loaded first. The outputs are set even
// when the result is false: a score of 3.5 without a date leaves 3.5 in score.
bool TGlobals::GetLatestBodyCondition(const QString &animalId, float &score, QDate &date)
{
    score = 0;
    date = QDate();
    auto row = Select(herdDb(),
                           QStringLiteral("SELECT kdhull, dahull FROM dv_indpmfod WHERE IDPNR = ? AND IDFODID = ?"),
                           {LatestTestNo, animalId});
    if (row.next()) {
        score = float(row.value(0).toDouble());
        date = DateOf(row.value(1));
    }
    return score > 0 && date.isValid();
}

// Leaves code, text and origin untouched when it returns false.
bool TGlobals::GetDiseaseList(const QString &animalId, int testNo, int &code, QString &text, QString &origin)
{
    const std::vector<TestRow> rows = testDaysNewestFirst(herdDb());
    const int at = indexOfTest(rows, testNo);
    if (at < 0 || !rows[size_t(at)].testDate.isValid())
        return false;
    const QDate p = rows[size_t(at)].testDate;
    // Half the way to the neighbouring test days on either side; half a month where
    // the herd has no test day on that side.
    QDate lower = p.addDays(-15);
    for (size_t j = size_t(at) + 1; j < rows.size(); ++j) {
        if (rows[j].testDate.isValid()) {
            // With the older test 30 days back, lower is 14 days before p; with the newer one 30
            // days ahead, upper is 15 days after. Between two such tests the spans meet on
            // neighbouring days without sharing one.
            lower = p.addDays(-(rows[j].testDate.daysTo(p) / 2) + 1);
            break;
        }
    }
    QDate upper = p.addDays(15);
    for (int j = at - 1; j >= 0; --j) {
        if (rows[size_t(j)].testDate.isValid()) {
            const qint64 half = p.daysTo(rows[size_t(j)].testDate) / 2;
            // A newer number whose date isn't later gives a half of zero or less; upper then stays
            // on p instead of moving before it.
            upper = half > 0 ? p.addDays(half) : p;
            break;
        }
    }
    // The nearest event comes first, and of two equally near the later one, through radnr. The
    // join drops events whose code has no row in dv_diagnkod, and Common must be attached to the
    // herd's connection.
    auto found = Select(
        herdDb(),
        QStringLiteral("SELECT s.KDDIAGN, d.BEDIAGNKOD, s.KDURSPR, "
                       "ABS(julianday(?) - julianday(s.DASJUKD)) AS andag, "
                       "ROW_NUMBER() OVER (ORDER BY s.DASJUKD DESC) AS radnr "
                       "FROM dv_indsjukd s JOIN Common.dv_diagnkod d ON d.KDDIAGN = s.KDDIAGN "
                       "WHERE s.IDFODID = ? AND s.DASJUKD BETWEEN ? AND ? ORDER BY andag, radnr"),
        {p, animalId, lower, upper});
    if (!found.next())
        return false;
    code = found.value(0).toInt();
    // Read before the next call to next, which moves off this row. The "+ " prefix tells that
    // further events lie in the span; code and origin remain those of the nearest.
    const QString first = found.value(1).toString();
    origin = found.value(2).toString();
    text = found.next() ? QStringLiteral("+ ") + first : first;
    return true;
}

} // namespace Dravell
