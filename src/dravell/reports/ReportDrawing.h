#pragma once
// The drawing routines every Dravell report form shares on the report canvas: the status
// of a starting report, the report font, the title line with the program's description,
// a row of tab-separated cells each in its own style, and the work table of the
// observation lists.
#include "ReportCatalog.h"

#include <QString>

#include <span>

class MemDataSet;
class ReportCanvas;

namespace Dravell {

// The style bits of a printed cell.
enum TCellStyle : quint8 { csBold = 1, csItalic = 2, csUnderline = 4, csStrikeOut = 8 };

// Before a report prints: the wait cursor (taken away with TakeReportCursor), the status
// "Skriver sidan %p" with two free status lines below it.
void ReportStatusStart(ReportCanvas &canvas);
// The first of those status lines: what the report is doing now.
void SetReportStatus(ReportCanvas &canvas, const QString &text);
// Takes away the wait cursor ReportStatusStart set; nothing when it set none.
void TakeReportCursor();
// Asks "Rapporten bredare än sidan. Ska utskriften avbrytas?"; true when the answer is Yes.
bool StopForWideReport();

// Font name and size, then bold, italic and underline from the style bits.
void SetReportFont(ReportCanvas &canvas, const TReportFont &font);

// The title line: the program's description in bold Arial at size × 12 / 9 points
// (whole points) at the left margin, then a new line and Arial at the size, still bold.
void PrintReportTitle(ReportCanvas &canvas, int size);

// One line of tab-separated parts, each in the bold, italic, underline and strike-out of
// its style byte (a part without a byte is plain); each part after the first moves to the
// next tab stop, and a final tab closes the line before it ends.
void PrintTabbedLine(ReportCanvas &canvas, const QString &text, std::span<const quint8> styles);

// Defines and opens the observation lists' work table: IDFODID (text), PTSNR, IDBONR,
// ANLAKT, ANTCYK (integers), FINS, TROBRU, DRUND, NEDTR, SINL, TILLV, KALVN, SENKALVN
// (dates). False when anything fails.
bool CreateEventTable(MemDataSet &table);

} // namespace Dravell
