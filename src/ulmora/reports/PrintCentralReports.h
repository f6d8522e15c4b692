#pragma once
// The two reports of the print central, without any widget: the transfer statistics (per
// event type the erroneous, complete, transferred and older untransferred events) and the
// list of imported events per type and status. Both draw onto a report canvas in
// landscape millimetres; the dialog only gathers the choices and shows the result.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <array>

class ReportCanvas;
class ReportSystem;

namespace Ulmora {

class TDMU;

// The event list of the dialog: the event type and the um_rappins column of each position.
struct TPrintEventItem {
    int eventType;
    const char *column;
};
constexpr int PrintEventCount = 15;
extern const TPrintEventItem PrintEventItems[PrintEventCount];
QString PrintEventName(int position);

// The status list: position 0 transferred, 1 complete, 2 erroneous, with their columns.
constexpr int PrintStatusCount = 3;
extern const int PrintStatusOfPosition[PrintStatusCount];
extern const char *const PrintStatusColumns[PrintStatusCount];
QString PrintStatusText(int position);
// The position of a status in the list; -1 for a status the list does not hold.
int PrintStatusPosition(int status);

enum TPrintReport { prStatistics = 0, prEventList = 1 };
enum TPrintSort { psRunningNumber = 0, psEventDate = 1, psImportDate = 2 };

// What the user chose for a run.
struct TPrintChoices {
    int report = prEventList;
    QString fontSizeText = QStringLiteral("10"); // as the font-size box shows it
    bool shade = false;
    int sort = psRunningNumber;
    std::array<bool, PrintStatusCount> statuses{};
    std::array<bool, PrintEventCount> events{};
    int period = 0; // 0 last week, 1 last month, 2 since the date
    QDate since;
};

// The font size of a box text; 10 when the text is no number.
int PrintFontSize(const QString &text);
// The date the counts and the event list start from, which the heading also shows.
QDate PrintFirstDate(const TPrintChoices &choices, const QDate &today);

// Why the choices cannot be printed (the message to show); empty when they can.
QString PrintChoicesProblem(const TPrintChoices &choices);

// The statement of one event type's rows: :LIMIT the first date (ISO), :KIND the event type
// (not for calvings, which the table holds alone), :S0.. the checked statuses when not
// all three are checked.
QString EventListSql(int eventType, const std::array<bool, PrintStatusCount> &statuses, int sort);

// The counts by list position: column 0 erroneous, 1 complete, 2 transferred since the
// first date, 3 erroneous or complete before it. Raises DbError when a count cannot run.
using TStatisticsMatrix = std::array<std::array<int, 4>, PrintEventCount>;
TStatisticsMatrix ComputeStatisticsMatrix(TDMU &dmu, const QDate &limit);

// The herd and day a report is printed for.
struct TPrintHerd {
    QString name;
    QString text; // "SE-" and the herd number
    QDate today;
};

// One run of a report. Attach it to a canvas (or a report system) and execute that; the
// event list reads its rows from the herd connection while it prints.
class TPrintCentralReport {
public:
    TPrintCentralReport(const QSqlDatabase &herd, const TPrintChoices &choices, const TPrintHerd &herdInfo,
                        const TStatisticsMatrix &matrix = {});
    ~TPrintCentralReport();
    TPrintCentralReport(const TPrintCentralReport &) = delete;
    TPrintCentralReport &operator=(const TPrintCentralReport &) = delete;

    // Landscape page and the report's events.
    void Attach(ReportCanvas &canvas);
    void Attach(ReportSystem &system);

    void BeforePrint(ReportCanvas &c);
    void PrintHeader(ReportCanvas &c);
    void Print(ReportCanvas &c);

    // The rows printed by the last run of the event list.
    int PrintedRows() const { return m_printedRows; }

    // The headings, cells and tab set of one event type's list.
    struct TLayout;

private:
    void printStatisticsBody(ReportCanvas &c);
    void printEventListBody(ReportCanvas &c);
    void printEventType(ReportCanvas &c, int position);
    void printColumnHeadings(ReportCanvas &c, const TLayout &layout);
    void ensureRoom(ReportCanvas &c, const TLayout &layout);
    void setFont(ReportCanvas &c, int larger = 0);

    QSqlDatabase m_herd;
    TPrintChoices m_choices;
    TPrintHerd m_herdInfo;
    TStatisticsMatrix m_matrix;
    int m_fontSize = 10;
    int m_printedRows = 0;
};

} // namespace Ulmora
