// The deviation list on the report canvas.
#include "DeviationReport.h"

#include "ZelPreFrm.h"

#include <QWidget>

#include <utility>

namespace Dravell {

// Prints the deviation lines as a paged list through the report system's events. The constructor
// connects the handlers, and Print stores the owner and starts the run that calls them: margins
// and tab stops, page header, then the lines. The handlers capture this, so the object must stay
// where it is while m_rs can call them.
TDeviationReport::TDeviationReport(QStringList lines, QString herdDisplayId, int fileTestNo, QDate fileTestDate)
    : m_lines(std::move(lines)), m_herdDisplayId(std::move(herdDisplayId)), m_fileTestNo(fileTestNo),
      m_fileTestDate(fileTestDate)
{
    m_rs.canvas().setUnits(ReportCanvas::Units::Millimetres);
    m_rs.systemPreview.formMaximized = true;
    m_rs.systemPreview.zoom = 100.0;
    ConnectReportWindows(m_rs, true, true, true);
    // The preview belongs to the window that printed the list.
    const ReportSystem::OverrideHandler preview = m_rs.overridePreview;
    // The earlier handler is copied before it is replaced, and runs first because it may set
    // window. Passing the current flags keeps the preview a window of its own, since setParent
    // without them would reset them.
    m_rs.overridePreview = [this, preview](ReportSystem &rs, OverrideMode mode, QPointer<QWidget> &window) {
        preview(rs, mode, window);
        if (mode == omCreate && window && m_owner)
            window->setParent(m_owner, window->windowFlags());
    };
    m_rs.onBeforePrint = [this](ReportCanvas &c) { BeforePrint(c); };
    m_rs.onPrintHeader = [this](ReportCanvas &c) { PrintHeader(c); };
    m_rs.onPrint = [this](ReportCanvas &c) { PrintLines(c); };
}

bool TDeviationReport::Print(QWidget *owner)
{
    // Set before the run, because the preview handler reads it while execute is working.
    m_owner = owner;
    return m_rs.execute();
}

void TDeviationReport::BeforePrint(ReportCanvas &c)
{
    c.setMarginLeft(15);
    c.setMarginTop(8);
    c.setMarginBottom(12);
    c.clearTabs();
    // A line opens with a tab, so its running number lands on this first, right-aligned stop.
    c.setTab(c.marginLeft(), ReportAlign::Right, 20, 12);
    c.setTab(ReportCanvas::NA, ReportAlign::Left, 25, 2);
    c.setTab(ReportCanvas::NA, ReportAlign::Left, 30, 2);
    c.setTab(ReportCanvas::NA, ReportAlign::Left, 30, 2);
}

void TDeviationReport::PrintHeader(ReportCanvas &c)
{
    const double right = c.pageWidth() - c.rightWaste() - c.marginRight();
    const double middle = c.pageWidth() / 2;
    c.newLine();
    c.printRight(Today.toString(QStringLiteral("yyyy-MM-dd")), right);
    c.newLine();
    c.printLeft(m_herdDisplayId, c.marginLeft());
    c.printRight(QStringLiteral("Sida ") + QString::number(c.currentPage()), right);
    c.setFont(QStringLiteral("Arial"), 14);
    c.printCenter(Title, middle);
    c.setFont(QStringLiteral("Arial"), 10);
    c.newLine();
    c.setBold(true);
    c.newLine();
    c.printCenter(QStringLiteral("Provning: ") + QString::number(m_fileTestNo) + QStringLiteral(" Provmjölkningsdatum: ") +
                      m_fileTestDate.toString(QStringLiteral("yyyy-MM-dd")),
                  middle);
    c.newLine();
    c.newLine();
    c.println(QStringLiteral("\tLöpnr\tHändelse\tDatum\tDatum"));
    // Three tabs skip number and event, placing the two sources over the two date columns.
    c.print(QStringLiteral("\t\t\tPC-program\tDravellen"));
    c.setBold(false);
    c.newLine();
}

void TDeviationReport::PrintLines(ReportCanvas &c)
{
    for (const QString &line : std::as_const(m_lines)) {
        // Tested before printing, so a full page is followed by a new one only when another line
        // remains.
        if (c.linesLeft() < 1)
            c.newPage();
        c.updateStatus();
        c.println(line);
    }
}

} // namespace Dravell
