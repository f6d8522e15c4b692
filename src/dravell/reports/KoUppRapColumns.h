#pragma once
// The columns of the cow and young-stock lists: for each column number of a report its
// printed parts (headings, sample or fixed width, justification), the text of its cell for
// an animal, the style of that cell and, for the test-milking list, what the column adds
// to its sum and what its "Summa:" and "Medel:" parts print.
//
// A number prints the column of its caption in the report's caption table; the columns
// themselves are rows of data (the master table, the test columns). An optional column is
// printed from the slot its number names, number - first optional number + 1, as the
// column chooser stores it.
#include "ReportAnimal.h"
#include "ReportColumnBlocks.h"
#include "ReportColumns.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace Dravell {

class TIndDataDM;
class TValfriDv;

// What a cell of an animal's row is built from.
struct TCowRowData {
    const TReportAnimal *Animal = nullptr;
    // The animal's rows of the latest and the previous test day and its twelve-month row;
    // null when not found.
    const TTestRow *Latest = nullptr;
    const TTestRow *Previous = nullptr;
    const TYearRow *Year = nullptr;
    QDate Today;
    // The minimum service age of heifers in months (FMANINSKV; unset counts as 0).
    int ServiceAgeMonths = 0;
    // The pregnancy-giving inseminations of the herd; null: the last service counts.
    const TIndDataDM *IndData = nullptr;
};

// The sums of the test-milking list, per column number, and the milk of the rows with a
// urea value (latest and previous test).
struct TColumnSums {
    std::array<double, MaxReportColumns> S{};
    double U = 0, UPrevious = 0;
};

// The counted tests of the printed animals (each animal once): their number and milk, of
// the latest (N, M) and the previous test (N', M'), and the latest udder-health classes
// 0-2, 3-5 and 6-9.
struct TTestCounts {
    int N = 0, NPrevious = 0;
    double M = 0, MPrevious = 0;
    std::array<int, 3> Udder{};
};
// A test row counts when its yield kind is below 4 and given, the animal is no nurse cow
// and not a first-calver whose yield kind is 2.
bool IsCountedTest(const TTestRow &row, const TReportAnimal &animal);
// Counts an animal's latest and previous test rows.
void CountTests(const TReportAnimal &animal, const TTestRow *latest, const TTestRow *previous, TTestCounts &counts);

// The expected calving of an animal (a null date when there is none) and the insemination
// it rests on: the pregnancy-giving one since the last calving, else the last service.
QDate ExpectedCalvingOf(const TReportAnimal &animal, const TIndDataDM *indData, const QDate &today,
                        QDate *usedService = nullptr);
// The calculated field DADRGIVINS: the insemination of the expected calving, when there is one.
QDate PregnancyServiceOf(const TReportAnimal &animal, const TIndDataDM *indData, const QDate &today);
// The calculated fields DABERKALV and DADRGIVINS, set when the animal has an expected
// calving (else left as they are); the expected calving.
QDate SetExpectedCalvingFields(TReportAnimal &animal, const TIndDataDM *indData, const QDate &today);

// The single value rules, for the tests of the lists that share them.
// Probable heat (empty for a pregnant status or without a base date).
QString ProbableHeatText(const TReportAnimal &animal, int cycle, const QDate &today);
// The two cells of "Brunstcykel": the cycle length and the number of the running cycle.
std::array<QString, 2> HeatCycleTexts(const TReportAnimal &animal, int cycle, const QDate &today);
// "Senaste ins/bet" struck out: the last service did not give the pregnancy.
bool IsServiceStruckOut(const TReportAnimal &animal);
// The style of the last service date: underlined when the date is marked as deviating,
// else struck out as above.
quint8 LastServiceStyle(const TReportAnimal &animal);
// The style of a cell of the observation and disturbance lists, whose columns differ only
// in where the last service stands: every cell italic for KDMAN 2, the calving date
// (column 5) underlined when deviating, the last service as LastServiceStyle.
quint8 EventListCellStyle(int number, const TReportAnimal &animal, int serviceColumn);
// A sire as printed: breed and herd-book number, AI code and number, or the national
// identity with its check digit.
QString SireText(const TReportAnimal::TSire &sire);
QString DamText(const TReportAnimal &animal);
// An animal's age up to its exit date or today: months/days for a heifer, else
// years/months/days.
QString AgeText(const TReportAnimal &animal, const QDate &today);
// The cells both kinds of animal list print alike: the body-condition score (above 0,
// two decimals), the number of calvings ("kv" for none) and "Ja" for a flag.
QString BodyConditionText(const TNumber &score);
QString CalvingNumberText(const TReportAnimal &animal);
// The test-dates line of the test-milking and disturbance lists: "Senaste provning
// yy-mm-dd  Föregående provning yy-mm-dd" ("saknas" without a previous test).
QString TestDatesLine(const QDate &latest, const QDate &previous);
inline QString YesText(bool flag) { return flag ? QStringLiteral("Ja") : QString(); }
// The second part of "Brunstcykel": the number of the running cycle under the heading
// that spans both parts.
const TColumnPart &CycleNumberPart();
// The animal's label: its marks ("A" nurse cow, "*" marked for culling), a blank and its number.
QString AnimalLabelText(const TReportAnimal &animal);

class TCowListColumns {
public:
    // The columns of a report of group 2 or 7 with the herd's optional columns (may be null).
    TCowListColumns(int group, int report, const TValfriDv *optional);

    int Group() const { return m_group; }
    int Report() const { return m_report; }
    // Whether the report prints the test columns (the test-milking list and the culling list).
    bool IsTestMilkingList() const { return m_group == 2 && (m_report == 1 || m_report == 3); }

    // The parts of a number; no part for a number without a column.
    TListColumn DefineColumn(int number) const;
    int PartCount(int number) const;
    // Appends, per part, a tab and the cell text. A summed test value goes into the sums
    // when they are given; marked becomes true for an animal whose label has a mark.
    void AppendCellValue(int number, const TCowRowData &data, QString &row, TColumnSums *sums,
                         bool &marked) const;
    // The style bits of the column's cell (its first part).
    quint8 SetCellStyle(int number, const TReportAnimal &animal) const;
    // Whether the column has a "Summa:" / "Medel:" rule, and its two parts.
    bool HasSummaryRule(int number) const;
    void AppendSummary(int number, const TColumnSums &sums, const TTestCounts &counts, QString &summa,
                       QString &medel) const;
    // The column number of the exit date in the test-milking list.
    static constexpr int ExitDateColumn = 34;

    struct TEntry;

private:
    const TEntry *entry(int number) const;
    int optionalSlot(int number) const;

    int m_group, m_report;
    const TValfriDv *m_optional;
    TReportColumnRange m_range;
    std::vector<const TEntry *> m_entries; // by number
};

} // namespace Dravell
