/*
 * Prints lists one after another, each with its own stored choice of columns, on the canvas that
 * ResetLists must supply first. PrintList lays the columns out and lets WalkBands drive the rows
 * through the caller's printRow, which is meant to end in PrintListRow. A list's heading is held
 * back until its first row arrives, while later pages get theirs through PrintHeading. The steps
 * share the current block and the page-break mark, so the block has to be set before a heading or
 * row is printed.
 */
#include "ColumnListForm.h"

#include "DataSetSql.h"
#include "DbDef.h"
#include "ReportCanvas.h"
#include "ReportDrawing.h"

#include <algorithm>

namespace Dravell {

TColumnListForm::TColumnListForm(const QString &objectName, TPrintCentralSource &source, QWidget *owner, int group,
                                 int maxColumns)
    : TReportFormFrame(objectName, source, owner), m_group(group), m_maxColumns(maxColumns), m_blocks(maxColumns)
{
}

bool TColumnListForm::PrintRowBredd(const QString &text, int counter, bool &pageBreak)
{
    return PrintRowOrBreak(*m_canvas, text, m_row.Styles, counter, pageBreak);
}

void TColumnListForm::ResetLists(ReportCanvas &canvas)
{
    m_canvas = &canvas;
    m_list = m_previousList = m_previousBlocks = 0;
    m_listInProgress = m_headingPending = false;
    m_listedCounts.clear();
}

// ---- Headings ------------------------------------------------------------------------------------

void TColumnListForm::PrintHeading(ReportCanvas &canvas)
{
    // The first page's header only lays out; a later page repeats the heading of the list
    // in progress with the headings of the block being printed.
    if (m_listInProgress)
        PrintListHeading(canvas);
}

void TColumnListForm::PrintListHeading(ReportCanvas &canvas)
{
    // Worked out afresh for each heading, because m_block may have moved to a block with other
    // columns since the last page.
    m_blockColumns = DefineBlockColumns(m_blocks, m_block, m_listColumns, CanvasMeasure(canvas, F),
                                        Source().GetColumnGap(), m_maxColumns);
    SetColumnTabs(canvas, m_blockColumns.Defs, Source().GetColumnGap(), false);

    SetReportFont(canvas, NormalFont);
    // With fewer than 10 lines left the heading moves to the next page, whose header prints it
    // through PrintHeading; going on here would print it twice.
    if (canvas.linesLeft() < 10) {
        canvas.newPage();
        return;
    }
    PrintListTitle(canvas);
    SetReportFont(canvas, BoldFont);
    PrintHeadingLines(canvas, m_blockColumns.Headings, 3);
    canvas.setYPos(canvas.yPos() + NarrowSpacing);
    canvas.setBold(false);
}

// The first list stays on the current page, as m_previousList is still 0. After a two-block list,
// even a one-block list moves to a new page.
void TColumnListForm::printPendingHeading(ReportCanvas &canvas)
{
    m_headingPending = false;
    SetReportStatus(canvas, QStringLiteral("Skriver ") + m_title);
    // A list wider than the page, or one after such a list, starts on a page of its own.
    if (m_previousList > 0 && m_previousList != m_list && (m_previousBlocks > 1 || m_blocks.Count() > 1)) {
        canvas.newPage();
        return;
    }
    PrintListHeading(canvas);
}

// ---- Columns ----------------------------------------------------------------------------------------

std::vector<int> TColumnListForm::LoadListColumns(int list) const
{
    // A list whose columns cannot be read prints none.
    std::vector<int> columns;
    try {
        SqliteStatement st(DbGlobals ? DbGlobals->HerdConnection() : QSqlDatabase(),
                           QStringLiteral("SELECT IDSELECTED FROM dv_rappdef WHERE IDGROUP = ? AND IDREPORT = ? AND "
                                          "IDCOLUMN BETWEEN 0 AND 99 ORDER BY IDCOLUMN"));
        st.bindAll({m_group, list});
        // Null and negative entries are skipped without using up the limit: 4, null, -1, 9 gives
        // {4, 9}.
        while (st.step() && int(columns.size()) < m_maxColumns) {
            const QVariant selected = st.value(0, FieldType::Integer);
            if (!selected.isNull() && selected.toInt() >= 0)
                columns.push_back(selected.toInt());
        }
    } catch (const std::exception &) {
        columns.clear();
    }
    return columns;
}

void TColumnListForm::layOut(ReportCanvas &canvas, int list)
{
    const std::vector<int> chosen = LoadListColumns(list);
    // Undefined columns drop out of both vectors, which must stay in step: position p in
    // m_listColumns is m_chosen[p - 1]. If 9 is undefined in {4, 9, 12}, position 2 is column 12.
    m_chosen.clear();
    m_listColumns.assign(1, TListColumn{});
    for (int number : chosen) {
        TListColumn listColumn = DefineListColumn(number, list);
        if (!listColumn.Defined())
            continue;
        m_chosen.push_back(number);
        m_listColumns.push_back(std::move(listColumn));
    }
    m_blocks.LayoutColumns(m_listColumns, CanvasMeasure(canvas, F), Source().GetColumnGap(),
                           canvas.pageWidth() - canvas.marginLeft() - canvas.marginRight());
    m_block = 1;
}

// ---- Lists and rows -------------------------------------------------------------------------------------

void TColumnListForm::PrintList(ReportCanvas &canvas, int list, const QString &title, int rowCount,
                                const std::function<TRowOutcome(int row, int block)> &printRow)
{
    m_list = list;
    m_title = title;
    layOut(canvas, list);
    m_groups.Reset();
    PrintedRows = 0;
    m_count = 0;
    m_pageBreak = false;
    m_headingPending = true;
    m_listInProgress = true;

    // A list without columns still gets one pass.
    const int blockCount = std::max(1, m_blocks.Count());
    TBandSteps steps;
    steps.PrintRow = printRow;
    // With two blocks, the end of block 1 always raises the break, but the end of block 2 does so
    // only while rows remain.
    steps.PassEnd = [this, blockCount](int block, bool rowsEnded) {
        m_groups.Reset();
        // The next block, or the next band, starts on a new page.
        if (!rowsEnded || block < blockCount)
            m_pageBreak = true;
    };
    WalkBands(rowCount, blockCount, steps);
    m_pageBreak = false;

    if (canvas.linesLeft() < 4)
        canvas.newPage();
    SetReportFont(canvas, NormalFont);
    canvas.setStrikeOut(false);
    // Still pending means that no row reached PrintListRow, so the count line has to bring the
    // title itself.
    const bool titleAlone = m_headingPending;
    m_headingPending = false;
    PrintCountLine(canvas, titleAlone);
    m_listedCounts[list] = m_count;
    m_previousList = list;
    m_previousBlocks = m_blocks.Count();
}

TRowOutcome TColumnListForm::PrintListRow(ReportCanvas &canvas, int block, bool selected, const TCellSteps &cells)
{
    m_block = block;
    if (m_headingPending)
        printPendingHeading(canvas);
    if (!selected)
        return TRowOutcome::Skipped;
    m_row.Clear();
    for (int position : m_blocks.Positions(block)) {
        const int number = m_chosen[size_t(position - 1)];
        m_row.AddStyles(cells.Style(number), cells.Parts(number), 0);
        cells.Append(number, m_row.Text, m_row.Marked);
    }
    // A refused row leaves the count and the legend marks untouched.
    if (!PrintRowBredd(m_row.Text, m_groups.Counter, m_pageBreak)) {
        m_groups.Reset();
        return TRowOutcome::Refused;
    }
    // The marks belong to the page the row stands on.
    RaiseLegendFlags(m_row.Used, m_row.Marked);
    m_groups.Step();
    // Counted in the first block alone, so 40 rows over three blocks count as 40, not 120.
    if (block == 1)
        ++m_count;
    return TRowOutcome::Printed;
}

} // namespace Dravell
