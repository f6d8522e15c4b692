/*
 * Turns the user's choices into the two reports: a matrix of counts per event type, and a list of
 * stored rows grouped by type and status. Attach hooks the report to a canvas or report system,
 * whose callbacks then run BeforePrint, PrintHeader and Print. BeforePrint must come first,
 * because the other two restore the tab sets it saves. The statistics only print a matrix computed
 * beforehand, while the event list queries the herd database as it prints. One position number
 * ties the event table, the event choices and the matrix rows together.
 */
#include "PrintCentralReports.h"

#include "Errors.h"
#include "ExchangeItems.h"
#include "FdmUlmor.h"
#include "ImpStat.h"
#include "ReportCanvas.h"
#include "ReportSystem.h"
#include "UlmGlobals.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

namespace Ulmora {

// The order here is a contract: a position in this table also indexes the events array of the
// choices and the rows of the statistics matrix, and it sets the print order. Position 0 is the
// calving and position 2 the departure. Moving an entry without moving the others would print one
// type's counts under another type's name.
const TPrintEventItem PrintEventItems[PrintEventCount] = {
    {ekCalving, "LFKALV"},          {ekPurchase, "LINKOP"},         {ekDeparture, "LUTGANG"},
    {ekTempOut, "LTFUTG"},          {ekBackFromTempOut, "LTFRETUR"}, {ekTempIn, "LTFINNE"},
    {ekBackFromTempIn, "LTFIRETUR"}, {ekInsemination, "LSEMIN"},     {ekCovering, "LBETECKN"},
    {ekPregnancyTest, "LDRUND"},    {ekDryingOff, "LSINL"},         {ekDisease, "LSJUKD"},
    {ekBodyCondition, "LHULL"},     {ekMilkAverage, "LMJ7D"},       {ekIndividualMilking, "LMJAKT"}};

// Status positions follow this order. The choices, the :S0 to :S2 placeholders and the texts of
// PrintStatusText must all agree with it. Unvalidated has no position, so no choice can select it.
const int PrintStatusOfPosition[PrintStatusCount] = {isTransferred, isComplete, isErroneous};
const char *const PrintStatusColumns[PrintStatusCount] = {"LINFORDA", "LKORREKTA", "LFELMARK"};

// A position outside the table gives an empty name instead of reading past the end.
QString PrintEventName(int position)
{
    QString name;
    if (position >= 0 && position < PrintEventCount)
        TDDEventItems::EventName(PrintEventItems[position].eventType, name);
    return name;
}

// The case numbers are positions, not stored status values. A stored status must first go through
// PrintStatusPosition.
QString PrintStatusText(int position)
{
    switch (position) {
    case 0: return QStringLiteral("Händelser införda i ferbon");
    case 1: return QStringLiteral("Korrekta händelser, ännu ej införda ");
    case 2: return QStringLiteral("Felmärkta händelser");
    default: return QString();
    }
}

// Inverse of PrintStatusOfPosition. The result -1 marks a status without a position, and
// printEventType then leaves out that whole group.
int PrintStatusPosition(int status)
{
    for (int i = 0; i < PrintStatusCount; ++i)
        if (PrintStatusOfPosition[i] == status)
            return i;
    return -1;
}

// Text that is not a positive whole number falls back to 10: " 12 " gives 12, while "", "0", "-3"
// and "10.5" all give 10.
int PrintFontSize(const QString &text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    return ok && size > 0 ? size : 10;
}

// The page heading and the :LIMIT of the event query both take their date from here, so the
// printed period and the listed rows agree. The statistics matrix gets its limit separately, so it
// has to be computed with the same choices and day.
QDate PrintFirstDate(const TPrintChoices &choices, const QDate &today)
{
    // The heading shows the date the counts start from, for every period.
    return StatisticsLimitDate(choices.period, choices.since, today);
}

// An empty result means the choices can be printed. Statuses matter only for the event list and
// are tested first, so with nothing ticked at all that report gives the status message. Passing
// this test also guarantees that EventListSql has at least one status to put in its IN list.
QString PrintChoicesProblem(const TPrintChoices &choices)
{
    // Generic because the status and event arrays differ in length.
    const auto any = [](const auto &checks) {
        for (bool on : checks)
            if (on)
                return true;
        return false;
    };
    if (choices.report == prEventList && !any(choices.statuses))
        return QStringLiteral("Ingen händelsekategorier förkryssade, utskriften avbryts!");
    if (!any(choices.events))
        return QStringLiteral("Ingen händelser förkryssade, utskriften avbryts!");
    return QString();
}

// Builds the text only; printEventType binds the values and must follow the same conditions.
// Statuses {true, false, true} give "kdfelstat IN (:S0, :S2)", so the placeholder numbers are
// positions and may have gaps.
QString EventListSql(int eventType, const std::array<bool, PrintStatusCount> &statuses, int sort)
{
    QString table;
    ImportTableName(eventType, table);
    QString sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE daimport >= :LIMIT");
    QStringList marks;
    for (int i = 0; i < PrintStatusCount; ++i)
        if (statuses[size_t(i)])
            marks << QStringLiteral(":S%1").arg(i);
    // With every status chosen the condition is dropped. The query then also returns rows whose
    // status has no position, and the print loop has to skip those itself.
    if (marks.size() < PrintStatusCount)
        sql += QStringLiteral(" AND kdfelstat IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Calvings are read without a kind condition, so :KIND exists only for the other types.
    if (eventType != ekCalving)
        sql += QStringLiteral(" AND kdhandtyp = :KIND");
    // Every order begins with kdfelstat. The print loop writes a status heading at each change of
    // status, so without this the same heading would come back many times.
    switch (sort) {
    case psEventDate: return sql + QStringLiteral(" ORDER BY kdfelstat, dahand");
    case psImportDate: return sql + QStringLiteral(" ORDER BY kdfelstat, daimport");
    default: return sql + QStringLiteral(" ORDER BY kdfelstat, idlopnr");
    }
}

// Each row holds erroneous, complete, transferred and older, in that order. The column titles in
// PrintHeader are fixed text in the same order, so change both together.
TStatisticsMatrix ComputeStatisticsMatrix(TDMU &dmu, const QDate &limit)
{
    TStatisticsMatrix matrix{};
    const TImportStatistics counts = CountImportStatistics(dmu, limit);
    for (int position = 0; position < PrintEventCount; ++position) {
        const TTypeCounts c = counts.value(PrintEventItems[position].eventType);
        matrix[size_t(position)] = {c.erroneous, c.complete, c.transferred, c.older};
    }
    return matrix;
}

// ---- Layouts of the event list ------------------------------------------------------------

namespace {

// Selects the formatting in cellText. Number and Text both print the stored value unchanged; Yield
// gives one decimal and Score two.
enum class TCellKind { Text, Date, Time, Number, Yield, Score, Empty };

struct TCell {
    const char *field; // nullptr for an empty column
    TCellKind kind;
};

// Widths are in millimetres, the unit set by Attach.
struct TColumn {
    double width;
    ReportAlign align;
};

// The header tab set and one tab set per layout of the event list.
enum TTabSet { tsHeader = 1, tsMovement, tsCalving, tsEvents, tsBodyCondition, tsMilkAverage, tsMilking };

constexpr double kTopMargin = 10, kBottomMargin = 10, kLeftMargin = 12;
constexpr double kTabMargin = 1;

// Accepts real date values as well as text. Only the first ten characters of a text count, so
// "2024-03-05T10:15:00" prints as 2024-03-05. Null or unreadable dates leave the cell empty.
QString cellDate(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const QDate date = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                           ? v.toDate()
                           : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Stored as six digits (hours, minutes, seconds); only a positive time prints.
QString cellTime(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const QString digits = v.toString().trimmed();
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || number <= 0)
        return QString();
    // Leading zeros are lost when the time is held as a number, so they are put back before the
    // split: 63005 becomes "063005" and prints as 06:30:05.
    const QString t = digits.rightJustified(6, QLatin1Char('0'));
    return t.mid(0, 2) + QLatin1Char(':') + t.mid(2, 2) + QLatin1Char(':') + t.mid(4, 2);
}

// Null and blank values stay empty instead of printing as zero. Text that is not a number is
// passed through unchanged, so odd stored data remains visible. With one decimal, 25.46 prints as
// 25.5.
QString cellNumber(const QVariant &v, int decimals)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return QString();
    bool ok = false;
    const double number = v.toDouble(&ok);
    return ok ? QString::number(number, 'f', decimals) : v.toString();
}

QString cellText(const QVariant &v, TCellKind kind)
{
    switch (kind) {
    case TCellKind::Date: return cellDate(v);
    case TCellKind::Time: return cellTime(v);
    case TCellKind::Yield: return cellNumber(v, 1);  // "#0.0"
    case TCellKind::Score: return cellNumber(v, 2);  // "#0.00"
    case TCellKind::Empty: return QString();
    case TCellKind::Number:
    case TCellKind::Text: break;
    }
    return v.isNull() ? QString() : v.toString();
}

constexpr ReportAlign L = ReportAlign::Left;
constexpr ReportAlign R = ReportAlign::Right;

} // namespace

// cells and columns run in parallel, one tab column per cell, and heading1 has the same length.
// heading2 may be shorter, since the error text has no second heading row.
struct TPrintCentralReport::TLayout {
    int tabSet = tsMovement;
    QStringList heading1, heading2;
    std::vector<TCell> cells;
    std::vector<TColumn> columns;
};

namespace {

using TLayout = TPrintCentralReport::TLayout;

// The common tail of the one-line layouts: import date, transfer date and error text.
const std::vector<TColumn> kTail{{25, L}, {25, L}, {120, L}};

// Describes how one event type is printed: headings, source fields and column widths. In every
// layout the widths add up to 275 mm, which with the 12 mm left margin ends at 287 mm on a 297 mm
// wide A4 landscape page. Widen one column only by narrowing another.
TLayout eventLayout(int eventType)
{
    using K = TCellKind;
    TLayout l;
    const TCell importDate{"DAIMPORT", K::Date}, transferred{"DAOVERF", K::Date}, error{"FELTEXT", K::Text};
    const TCell eventDate{"DAHAND", K::Date}, identity{"IDFODID", K::Text}, running{"IDLOPNR", K::Number};
    const auto oneLine = [&](int set, const QString &first, const QStringList &rest1, const QStringList &rest2,
                             const TCell &fourth, ReportAlign fourthAlign) {
        // Seven columns, of which only the fourth changes its field and alignment. Types sharing a
        // tab set must pass the same alignment, because BeforePrint saves each set from a single
        // representative type.
        l.tabSet = set;
        l.heading1 = QStringList{first} + rest1;
        l.heading2 = rest2;
        l.cells = {eventDate, identity, running, fourth, importDate, transferred, error};
        l.columns = {{25, L}, {40, L}, {15, R}, {25, fourthAlign}};
        l.columns.insert(l.columns.end(), kTail.begin(), kTail.end());
    };
    // A move in or out: its date heading, and the other herd's column with its two heading rows
    // ("Inköpt" over "från") and its field.
    const auto movement = [&](const QString &first, const QString &otherHerd, const QString &fromOrTo,
                              const char *column) {
        oneLine(tsMovement, first, {"Födelse-", "Löpnr", otherHerd, "Import", "Överförd", "Feltext"},
                {"datum", "id", "", fromOrTo, "datum", "datum"}, {column, K::Text}, L);
    };
    switch (eventType) {
    case ekPurchase:
    case ekTempIn:
        movement(eventType == ekPurchase ? QStringLiteral("Inköps-") : QStringLiteral("Ingångs-"),
                 QStringLiteral("Inköpt"), QStringLiteral("från"), "SELJSENR");
        break;
    case ekDeparture:
    case ekTempOut:
        movement(QStringLiteral("Utgångs-"), QStringLiteral("Sänd"), QStringLiteral("till"), "KOPSENR");
        break;
    // Both kinds of return read KOPSENR, as the departures do, though their heading says "från";
    // only purchases and temporary arrivals read SELJSENR.
    case ekBackFromTempOut:
    case ekBackFromTempIn:
        movement(QStringLiteral("Retur-"), QStringLiteral("Åter"), QStringLiteral("från"), "KOPSENR");
        break;
    // By its headings, the identity column here is the mother's, and the fourth column holds the
    // calf's number, right-aligned like the running number.
    case ekCalving:
        oneLine(tsCalving, QStringLiteral("Födelse-"), {"Moderns", "", "Kalvens", "Import", "Överförd", "Feltext"},
                {"datum", "födelseid", "Löpnr", "Löpnr", "datum", "datum"}, {"IDONRKALV", K::Number}, R);
        break;
    case ekBodyCondition:
        oneLine(tsBodyCondition, QStringLiteral("Hull-"), {"Födelse-", "Löpnr", "Hull", "Import", "Överförd", "Feltext"},
                {"datum", "id", "", "", "datum", "datum"}, {"KDHULL", K::Score}, R);
        break;
    case ekMilkAverage:
        l.tabSet = tsMilkAverage;
        l.heading1 = QStringList{"Födelse-", "Löpnr", "Mjölknings-", "Startid", "Enhet", "Rack", "Kopp", "Mjölk-",
                                 "Import", "Överförd", "Feltext"};
        l.heading2 = QStringList{"id", "", "datum", "senaste", "nr", "nr", "nr", "mängd", "datum", "datum"};
        l.cells = {identity,          running,           {"DAMJLKN", K::Date}, {"TIMJLKN", K::Time},
                   {"IDUNITNR", K::Number}, {"IDRACKNR", K::Number}, {"IDPROVKNR", K::Number}, {"VIMLK", K::Yield},
                   importDate,        transferred,       error};
        l.columns = {{40, L}, {15, R}, {25, L}, {20, L}, {15, R}, {15, R}, {15, R}, {20, R}, {25, L}, {25, L}, {60, L}};
        break;
    // Thirteen columns fit only because the shared ones are slightly narrower here than in the
    // milk average layout. The milking duration is formatted like a clock time, so a stored 530
    // prints as 00:05:30.
    case ekIndividualMilking:
        l.tabSet = tsMilking;
        l.heading1 = QStringList{"Födelse-", "Löpnr",  "Mjölknings-", "Start-", "Mjölk-",   "Status", "Enhet",
                                 "Rack",     "Kopp",   "Mjölk-",      "Import", "Överförd", "Feltext"};
        l.heading2 = QStringList{"id", "", "datum", "tid", "tid", "", "nr", "nr", "nr", "mängd", "datum", "datum"};
        l.cells = {identity,
                   running,
                   {"DAMJLKN", K::Date},
                   {"TIMJLKN", K::Time},
                   {"TIMLKDUR", K::Time},
                   {"KDSTMJLKN", K::Number},
                   {"IDUNITNR", K::Number},
                   {"IDRACKNR", K::Number},
                   {"IDPROVKNR", K::Number},
                   {"VIMLK", K::Yield},
                   importDate,
                   transferred,
                   error};
        l.columns = {{38, L}, {14, R}, {23, L}, {18, L}, {18, L}, {14, R}, {13, R},
                     {13, R}, {13, R}, {18, R}, {23, L}, {23, L}, {47, L}};
        break;
    default: { // inseminations, coverings, pregnancy checks, drying off, diseases
        QString first;
        switch (eventType) {
        case ekInsemination: first = QStringLiteral("Semin-"); break;
        case ekCovering: first = QStringLiteral("Betäcknings-"); break;
        case ekPregnancyTest: first = QStringLiteral("Undersökn"); break;
        case ekDryingOff: first = QStringLiteral("Sinläggn"); break;
        default: first = QStringLiteral("Sjukdoms-"); break;
        }
        // The fourth column has no field but keeps its width, so the import date, transfer date
        // and error text stand at the same place as in the other one-line layouts.
        oneLine(tsEvents, first, {"Födelse-", "Löpnr", "", "Import", "Överförd", "Feltext"},
                {"datum", "id", "", "", "datum", "datum"}, {nullptr, K::Empty}, L);
        break;
    }
    }
    return l;
}

// The leading tab moves to the first tab column before any text is written: {"a", "b"} becomes
// tab, a, tab, b.
QString tabLine(const QStringList &cells)
{
    return QLatin1Char('\t') + cells.join(QLatin1Char('\t'));
}

} // namespace

// ---- The run ------------------------------------------------------------------------------------

TPrintCentralReport::TPrintCentralReport(const QSqlDatabase &herd, const TPrintChoices &choices,
                                         const TPrintHerd &herdInfo, const TStatisticsMatrix &matrix)
    : m_herd(herd), m_choices(choices), m_herdInfo(herdInfo), m_matrix(matrix)
{
    m_fontSize = PrintFontSize(choices.fontSizeText);
    // The day is settled once, so the headings and the query limits agree even if the run passes
    // midnight.
    if (!m_herdInfo.today.isValid())
        m_herdInfo.today = QDate::currentDate();
}

TPrintCentralReport::~TPrintCentralReport() = default;

// The callbacks hold this object and the canvas by reference, so both must outlive the run. Units
// are set here, before BeforePrint gives margins and tabs in millimetres.
void TPrintCentralReport::Attach(ReportCanvas &canvas)
{
    canvas.setUnits(ReportCanvas::Units::Millimetres);
    canvas.setOrientation(QPageLayout::Landscape);
    canvas.onBeforePrint = [this, &canvas] { BeforePrint(canvas); };
    canvas.onPrintHeader = [this, &canvas] { PrintHeader(canvas); };
    canvas.onPrint = [this, &canvas] { Print(canvas); };
}

// Same wiring for a report system, with preview as the default destination. The callbacks use the
// canvas handed to them but still hold this object, which must live until the last run is over.
void TPrintCentralReport::Attach(ReportSystem &system)
{
    system.canvas().setUnits(ReportCanvas::Units::Millimetres);
    system.canvas().setOrientation(QPageLayout::Landscape);
    system.defaultDest = rdPreview;
    system.onBeforePrint = [this](ReportCanvas &c) { BeforePrint(c); };
    system.onPrintHeader = [this](ReportCanvas &c) { PrintHeader(c); };
    system.onPrint = [this](ReportCanvas &c) { Print(c); };
}

// Sizes are relative to the chosen one: with 10 chosen, headings asking for 2 more print at 12.
void TPrintCentralReport::setFont(ReportCanvas &c, int larger)
{
    c.setFont(QStringLiteral("Arial"), m_fontSize + larger);
}

void TPrintCentralReport::BeforePrint(ReportCanvas &c)
{
    c.setMarginTop(kTopMargin);
    c.setMarginBottom(kBottomMargin);
    c.setMarginLeft(kLeftMargin);
    setFont(c);
    // Tab set 1: the event name and the four counts of the statistics.
    c.clearTabs();
    // Only the first tab has a fixed position; the others pass NA and give just a width. The name
    // takes 80 mm and the four counts 40 mm each, 240 mm in all.
    c.setTab(kLeftMargin, L, 80, kTabMargin);
    for (int i = 0; i < 4; ++i)
        c.setTab(ReportCanvas::NA, R, 40, kTabMargin);
    c.saveTabs(tsHeader);
    // One tab set per layout of the event list.
    for (int eventType : {int(ekPurchase), int(ekCalving), int(ekInsemination), int(ekBodyCondition),
                          int(ekMilkAverage), int(ekIndividualMilking)}) {
        // One type stands for each tab set: the purchase for all movements, the insemination for
        // all types with an empty fourth column. A new tab set needs a representative in this
        // list, otherwise printColumnHeadings would restore a set that was never saved.
        const TLayout layout = eventLayout(eventType);
        c.clearTabs();
        bool first = true;
        for (const TColumn &column : layout.columns) {
            c.setTab(first ? kLeftMargin : ReportCanvas::NA, column.align, column.width, kTabMargin);
            first = false;
        }
        c.saveTabs(layout.tabSet);
    }
    c.restoreTabs(tsHeader);
}

// Sets its own font and starts from the home position, since a page can begin in the middle of the
// body. It leaves the base font active, without bold or underline.
void TPrintCentralReport::PrintHeader(ReportCanvas &c)
{
    setFont(c);
    c.home();
    const double left = c.marginLeft();
    // The right edge leaves out the unprintable strip, the margin and 2 mm more: a 297 mm page
    // with 5 mm waste and a 10 mm margin gives 280.
    const double right = c.pageWidth() - c.rightWaste() - c.marginRight() - 2;
    const QString today = m_herdInfo.today.toString(QStringLiteral("yyyy-MM-dd"));
    c.printLeft(m_herdInfo.name, left);
    c.printRight(today, right);
    c.newLine();
    c.printLeft(m_herdInfo.text, left);
    c.printRight(QStringLiteral("Sida ") + QString::number(c.currentPage()), right);
    c.newLine();
    const bool statistics = m_choices.report == prStatistics;
    setFont(c, 2);
    c.setBold(true);
    c.printLeft(statistics ? QStringLiteral("Överföringsstatistik") : QStringLiteral("Importerade händelser"), left);
    c.newLine();
    setFont(c);
    c.setUnderline(true);
    const QString first = PrintFirstDate(m_choices, m_herdInfo.today).toString(QStringLiteral("yyyy-MM-dd"));
    c.printLeft(QStringLiteral("Fr.o.m. ") + first + (statistics ? QStringLiteral(" t.o.m. ") : QStringLiteral("  t.o.m. "))
                    + today,
                left);
    c.setUnderline(false);
    c.newLine();
    c.newLine();
    if (statistics) {
        c.restoreTabs(tsHeader);
        c.setBold(true);
        // Two tabs come first: one enters the name column, which stays untitled, and the next
        // moves to the first count.
        c.println(QStringLiteral("\t\tAntal felaktiga\tAntal kompletta\tAntal överförda\tÄldre ej överförda"));
        c.setBold(false);
    }
}

void TPrintCentralReport::Print(ReportCanvas &c)
{
    // Counting starts over for each run, as the same report can be printed more than once.
    m_printedRows = 0;
    if (m_choices.report == prStatistics)
        printStatisticsBody(c);
    else
        printEventListBody(c);
}

// A chosen type prints even when all its counts are zero.
void TPrintCentralReport::printStatisticsBody(ReportCanvas &c)
{
    setFont(c);
    c.restoreTabs(tsHeader);
    for (int position = 0; position < PrintEventCount; ++position) {
        if (!m_choices.events[size_t(position)])
            continue;
        if (c.linesLeft() <= 1) {
            // The tab set is restored after the page change, so the row does not depend on what
            // the page header left active.
            c.newPage();
            c.restoreTabs(tsHeader);
        }
        const auto &counts = m_matrix[size_t(position)];
        c.println(tabLine({PrintEventName(position), QString::number(counts[0]), QString::number(counts[1]),
                           QString::number(counts[2]), QString::number(counts[3])}));
    }
}

void TPrintCentralReport::printEventListBody(ReportCanvas &c)
{
    for (int position = 0; position < PrintEventCount; ++position)
        if (m_choices.events[size_t(position)])
            printEventType(c, position);
}

// Sets font and tabs itself, because it follows either a page header or a type name in the larger
// font.
void TPrintCentralReport::printColumnHeadings(ReportCanvas &c, const TLayout &layout)
{
    setFont(c);
    c.restoreTabs(layout.tabSet);
    c.setBold(true);
    c.println(tabLine(layout.heading1));
    c.println(tabLine(layout.heading2));
    c.setBold(false);
}

// Call before printing a line. With one line or less left it starts a new page and repeats the
// column headings, but not the type name or the status line.
void TPrintCentralReport::ensureRoom(ReportCanvas &c, const TLayout &layout)
{
    if (c.linesLeft() > 1)
        return;
    c.newPage();
    printColumnHeadings(c, layout);
}

// Prints one event type as its name, the column headings and then a block per status. The query
// runs before anything is printed, so a database error leaves no half-finished heading for the
// type. A type without rows still gets its name and headings.
void TPrintCentralReport::printEventType(ReportCanvas &c, int position)
{
    const int eventType = PrintEventItems[position].eventType;
    const TLayout layout = eventLayout(eventType);

    QSqlQuery query(m_herd);
    query.setForwardOnly(true);
    if (!query.prepare(EventListSql(eventType, m_choices.statuses, m_choices.sort)))
        throw DbError(QStringLiteral("Händelserna kunde inte läsas: ") + query.lastError().text());
    query.bindValue(QStringLiteral(":LIMIT"), PrintFirstDate(m_choices, m_herdInfo.today).toString(Qt::ISODate));
    // Mirrors EventListSql: the :S placeholders exist only when some status is left out. Binding
    // them with all three chosen would supply values for placeholders the statement does not have.
    bool allStatuses = true;
    for (bool on : m_choices.statuses)
        allStatuses = allStatuses && on;
    for (int i = 0; i < PrintStatusCount; ++i)
        if (m_choices.statuses[size_t(i)] && !allStatuses)
            query.bindValue(QStringLiteral(":S%1").arg(i), PrintStatusOfPosition[i]);
    if (eventType != ekCalving)
        query.bindValue(QStringLiteral(":KIND"), eventType);
    if (!query.exec())
        throw DbError(QStringLiteral("Händelserna kunde inte läsas: ") + query.lastError().text());

    // The type's heading: on a new page when fewer than 8 lines are left.
    setFont(c);
    // Measured in the base font. The type name, two heading rows and the first status line use
    // about four of the eight lines, which leaves room for some rows beneath them.
    if (c.linesLeft() < 8)
        c.newPage();
    setFont(c, 2);
    c.setBold(true);
    c.printLeft(PrintEventName(position), c.marginLeft());
    c.newLine();
    printColumnHeadings(c, layout);

    const QSqlRecord record = query.record();
    // Field positions are looked up once, before the loop. The lookup ignores case, so the
    // upper-case names match whatever case the database reports.
    const int statusField = record.indexOf(QStringLiteral("KDFELSTAT"));
    // -1 stands for a column without a field or a field missing from the table; both print as an
    // empty cell.
    std::vector<int> fields;
    for (const TCell &cell : layout.cells)
        fields.push_back(cell.field ? record.indexOf(QString::fromLatin1(cell.field)) : -1);

    // A separate flag is needed for the first row, since a first status of 0 would otherwise equal
    // the initial previous and get no heading.
    bool started = false;
    bool printing = false;
    int previous = 0;
    int shaded = 0;
    QStringList cells;
    while (query.next()) {
        const int status = query.value(statusField).toInt();
        // Rows stored without validation are never printed: no choice stands for them.
        if (status == isUnvalidated)
            continue;
        // Statuses A, A, B give two headings, before the first and the third row. This relies on
        // the query sorting by status first.
        if (!started || status != previous) {
            started = true;
            previous = status;
            const int statusPosition = PrintStatusPosition(status);
            // Decided once per group: when the status has no position, the rest of its rows are
            // skipped as well.
            printing = statusPosition >= 0;
            if (!printing)
                continue;
            ensureRoom(c, layout);
            c.setUnderline(true);
            c.printLeft(QStringLiteral("*** ") + PrintStatusText(statusPosition) + QStringLiteral(" ***"),
                        c.marginLeft());
            c.setUnderline(false);
            c.newLine();
            // Shading starts over in each group, so the first row under a heading is plain.
            shaded = 0;
        }
        if (!printing)
            continue;
        cells.clear();
        for (size_t i = 0; i < layout.cells.size(); ++i)
            cells << (fields[i] >= 0 ? cellText(query.value(fields[i]), layout.cells[i].kind) : QString());
        ensureRoom(c, layout);
        // The status and its cancel button need no event round for every row.
        if (m_printedRows % 64 == 0)
            c.updateStatus();
        // Every second row is shaded: 0 and 2 plain, 1 and 3 shaded.
        if (m_choices.shade)
            c.setTabShade(shaded % 2 == 1 ? 5 : 0);
        c.println(tabLine(cells));
        // Cleared straight after the row, so that status lines and repeated column headings are
        // not shaded.
        c.setTabShade(0);
        ++shaded;
        ++m_printedRows;
    }
    // A blank line separates this type from the next.
    c.newLine();
}

} // namespace Ulmora
