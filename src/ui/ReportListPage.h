#pragma once
// The page of the herd's list reports drawn on the report canvas: the head of each page
// (herd, date, page number, title) and the printing of one body row with its shading or
// its grouping in fives. The list reports of the herd register and the barn journal
// share them.
#include <QDate>
#include <QString>

#include <functional>

class ReportCanvas;

// The top of a page of the herd's list reports in the font size: the herd's name and today
// on the first line, the herd line and the page number on the second, the title centred
// in a larger bold font; then italics on and the lines below begun. The first two lines
// run from the left margin to 2 mm inside the right margin, or with printableEdges from
// the printer's unprintable left strip to 2 mm inside its right one. The title is
// 16/10 of the font size unless a title size is given.
void PrintHerdReportHead(ReportCanvas &canvas, int fontSize, const QString &herdName, const QDate &today,
                         const QString &herdLine, const QString &title, bool printableEdges = false,
                         int titleSize = 0);

// Where the blank line of a list without shading falls: after a line number on the page
// less `Offset` that is a multiple of 5, once a row has been printed (or, with
// BeforeFirstRow, anywhere below the page's first line).
struct TListRowRule {
    int Offset = 2;
    bool BeforeFirstRow = false;
};

// Prints one body row of a list report: the status and the row callback first, a new
// page when fewer than two lines are left, then with shading every other row shaded
// under its text across all its columns, without it a blank line after each five rows.
// printed counts the rows so far. The tab stops are in millimetres.
void PrintListRow(ReportCanvas &canvas, const std::function<void()> &onRow, bool shading, int &printed,
                  const QString &line, const TListRowRule &rule = {});

