#pragma once
// The weighing and growth-forecast reports (report group 10): "Djur för vägning",
// "Vägningsresultat 1", "Vägningsresultat 2", "Prognos 1" and the two "Prognos 2".
// Reports 0, 1 and 3 print one line per animal from the animal query (uqyVagning1),
// reports 2, 4 and 5 one line per weighing from the weighing query (uqyVagning2), the
// lines of one animal together. A line holds the barn number, the animal columns the
// user chose and the report's weighing column; the report closes with the number of
// animals and the averages of the averaged columns that got a value.
//
// Both queries run in SQLite: the weighing history of every animal condensed by window
// functions, with today and now passed from the program's clock, so the figures of a
// report do not depend on the day a test runs.
#include "DataSetFilter.h"
#include "DataSetQuery.h"
#include "RappForm.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

namespace Flinta {

// ---- The two queries ---------------------------------------------------------------------

// One row per animal of yr_harst: first, previous and latest weighing, the latest of each
// occasion, the first hip height, the open 200-, 365- and 550-day windows, the latest
// growth and the forecast weight at :dapland. Parameters :vint200, :vint365, :vint550,
// :vint200_low .. :vint550_high, :dapland, :viplantvxt, and :today and :now.
QString Vagning1Sql();
// One row per weighing of an animal of yr_harst in the order of the animal key and DAHAND:
// age, growth since the first and the previous weighing, and on the latest weighing date
// the forecast date of :viplanv and the forecast weight at :dapland. Parameters :viplanv,
// :viplantvxt, :dapland, :today and :now.
QString Vagning2Sql();
// Sets :today and :now of a query from the program's clock.
void SetClockParams(QueryDataSet &query);
// Sets the switches of the 200-, 365- and 550-day windows of the animal query and their
// days after birth: 150 to 250, 325 to 425 and 500 to 625.
void SetWindowParams(QueryDataSet &query, bool w200, bool w365, bool w550);

// ---- Plan values of the print central ----------------------------------------------------

// The plan values of a forecast report read from Edit1 and Edit11: the plan date (reports
// 3, 4) or planned weight (report 5), and the planned growth; unset when the edit is blank.
struct TWeighingPlan {
    std::optional<QDate> PlanDate;
    std::optional<int> PlanWeight;
    std::optional<int> PlanGrowth;
    // Which edit holds a text that does not read (1 Edit1, 11 Edit11; 0 none), and why.
    int BadEdit = 0;
    QString Message;
};
TWeighingPlan ReadWeighingPlan(int report, const QString &edit1, const QString &edit11);

// ---- Values of the cells -------------------------------------------------------------------

// Days from the first date to the second; -1 when either is missing or they are equal.
int DayDifference(const QDate &first, const QDate &second);
// Growth in g/day from one weighing to the other, halves to the even neighbour, the same in
// both orders; -1 when a date is missing or the dates are equal.
int GrowthPerDay(const QVariant &w1, const QDate &d1, const QVariant &w2, const QDate &d2);
// An average of the closing lines: one decimal, at most five significant digits, a comma.
QString WeighingAverageText(double value);

// The averaged columns in the order of the closing lines, with their labels and units.
struct TWeighingAverage {
    const char *Label;
    int Column;
    const char *Unit;
};
const std::vector<TWeighingAverage> &WeighingAverages();

// ---- Selection ---------------------------------------------------------------------------

// The condition of the report's data set: departed animals, female categories, birth dates
// and the second range ("Plan vägning" as window overlaps in report 0, the weighing date in
// reports 2, 4 and 5, the date fields of the chosen columns in reports 1 and 3). A bound
// that does not read raises TavoError.
DataSetCondition WeighingCondition(int report, const TPrintChoices &choices, const QList<int> &chosenIds);
// Whether a male passes the male categories (a female always does).
bool WeighingMalePasses(int sex, int animalType, const TPrintChoices &choices);
// The field list of a sort entry; empty for no entry (the query's own order).
QString WeighingSortFields(int report, int sortEntry);
// The criteria line and the category, group and sort line of the page header.
QString WeighingCriteriaText(int report, const TPrintChoices &choices);
QString WeighingSelectionText(int report, const TPrintChoices &choices);

// ---- The form ------------------------------------------------------------------------------

class TVagRappForm : public TRappForm {
    Q_OBJECT
public:
    explicit TVagRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr);
    ~TVagRappForm() override;

    int Report() const { return m_report; }
    // Whether the user's column list of the report holds the catalogue column.
    bool IsColumnChosen(int idColumn) const;
    // The number of animals of the last run and the closing lines it printed.
    int AnimalCount() const { return m_animalCount; }

    // The report's data: uqyVagning1 for reports 0, 1 and 3, else uqyVagning2.
    QueryDataSet uqyVagning1, uqyVagning2;

protected:
    QString Title() const override;
    void OpenData() override;
    std::vector<PReport::ReportColumn> Columns() const override;
    QString CriteriaLine() const override;
    void PrintHeaderLines(ReportCanvas &canvas) override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    QueryDataSet &rows() { return m_report == 0 || m_report == 1 || m_report == 3 ? uqyVagning1 : uqyVagning2; }
    const QueryDataSet &rows() const
    {
        return m_report == 0 || m_report == 1 || m_report == 3 ? uqyVagning1 : uqyVagning2;
    }
    bool perWeighing() const { return m_report == 2 || m_report == 4 || m_report == 5; }
    bool weighingColumnPrinted() const;
    QVariant field(const char *name) const;
    QDate dateField(const char *name) const;

    bool ShowIdentity(ReportCanvas &canvas) const;
    void AnimalColumnValue(QString &line, int idColumn, bool identity);
    void WeighingColumnValue(QString &line, int idColumn);
    QString WeighingWindowText(const char *window) const;
    void feed(int idColumn, double value);
    void PrintListLine(ReportCanvas &canvas, const QString &line);
    void PrintWeighingLine(ReportCanvas &canvas, const QString &line, bool newAnimal);
    void SetSummaryTabs(ReportCanvas &canvas);
    void PrintSummaryLine(ReportCanvas &canvas, const QString &line);

    int m_report = 0;
    QList<int> m_chosenIds;
    std::vector<PReport::ReportColumn> m_fixed, m_animal, m_weighing;
    QHash<QString, QList<int>> m_groups;
    QDate m_reference; // the date of the age columns: the plan date, else today
    bool m_referenceGiven = false;

    // Print-time state.
    bool m_printedAny = false;
    QString m_lastBarn; // the barn number of the last printed line
    int m_animalCount = 0;
    std::map<int, std::pair<int, double>> m_averages; // column -> count, sum
};

} // namespace Flinta
