/*
 * Lays out list reports through a ReportCanvas: one function prints a page's heading, the other a
 * single body row, starting a new page when space runs short. Neither keeps state of its own: the
 * canvas holds font and position, and the caller's counter carries the row count between calls.
 */
#include "ReportListPage.h"

#include "ReportCanvas.h"

void PrintHerdReportHead(ReportCanvas &canvas, int fontSize, const QString &herdName, const QDate &today,
                         const QString &herdLine, const QString &title, bool printableEdges, int titleSize)
{
    canvas.setFont(QStringLiteral("Arial"), fontSize);
    canvas.home();
    const double left = printableEdges ? canvas.leftWaste() : canvas.marginLeft();
    const double right = canvas.pageWidth() - (printableEdges ? canvas.rightWaste() : canvas.marginRight()) - 2;
    canvas.printLeft(herdName, left);
    canvas.printRight(today.toString(Qt::ISODate), right);
    canvas.newLine();
    canvas.printLeft(herdLine, left);
    canvas.printRight(QStringLiteral("Sida ") + QString::number(canvas.currentPage()), right);
    // Integer arithmetic: font size 9 gives 144 / 10 = 14.
    canvas.setFont(QStringLiteral("Arial"), titleSize > 0 ? titleSize : fontSize * 16 / 10);
    canvas.setBold(true);
    canvas.printCenter(title, canvas.pageWidth() / 2);
    canvas.setFont(QStringLiteral("Arial"), fontSize);
    canvas.setBold(false);
    canvas.setItalic(true);
    canvas.newLine();
    canvas.newLine();
}

void PrintListRow(ReportCanvas &canvas, const std::function<void()> &onRow, bool shading, int &printed,
                  const QString &line, const TListRowRule &rule)
{
    canvas.updateStatus();
    if (onRow)
        onRow();
    // Tested after onRow, so lines the callback uses are counted; two lines leave room for a blank
    // line and the row.
    if (canvas.linesLeft() < 2)
        canvas.newPage();
    const bool blankAllowed = rule.BeforeFirstRow ? canvas.lineNum() > 0 : printed > 0;
    if (shading) {
        // Every second row is shaded over the width of all its columns at once, before any
        // of its text: shading drawn cell by cell would cover the end of a text that
        // reaches into the next cell.
        const QList<ReportTab> &tabs = canvas.tabs();
        // The count starts at 0 and is not reset here at a page break, so the alternation carries
        // over.
        if (printed % 2 == 1 && !tabs.isEmpty()) {
            const double top = canvas.yPos() - canvas.fontAscent();
            canvas.shadeRect(tabs.first().left, top, tabs.last().left + tabs.last().width, top + canvas.lineHeight(), 5);
        }
    } else if (blankAllowed && (canvas.lineNum() - rule.Offset) % 5 == 0) {
        canvas.println(QString());
    }
    canvas.println(line);
    ++printed;
}

