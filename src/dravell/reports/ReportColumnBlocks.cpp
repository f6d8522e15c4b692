/*
 * Turns a report's chosen columns into printed tables that may be wider than one page. Measured
 * texts give the part widths, these add up to column widths, and TColumnBlocks splits the columns
 * into blocks by them. DefineBlockColumns works out the same widths again for one block's tab
 * definitions and headings, so layout and printing need the same measure and gap, or the printed
 * columns no longer match the layout. WalkBands drives the printing through callbacks and deals in
 * row and block numbers alone.
 */
#include "ReportColumnBlocks.h"

#include "ReportCanvas.h"

#include <algorithm>

namespace Dravell {

TColumnPart ColumnPartOf(const char *const (&headings)[3], const char *sample, quint8 justify, double fixedWidth)
{
    const auto text = [](const char *s) { return s ? QString::fromUtf8(s) : QString(); };
    return {{text(headings[0]), text(headings[1]), text(headings[2])}, text(sample), fixedWidth, justify};
}

// The returned function holds the canvas by reference and must not be called once the canvas is
// gone. It sets the font for each text, since the width depends on it, and puts the earlier font
// back, so measuring can be mixed with printing.
TTextMeasure CanvasMeasure(ReportCanvas &canvas, int size)
{
    return [&canvas, size](const QString &text, bool bold) {
        const ReportFontSpec kept = canvas.font();
        ReportFontSpec font;
        font.name = QStringLiteral("Arial");
        font.size = size;
        font.style = bold ? ReportFontSpec::Bold : 0;
        canvas.setFont(font);
        const double width = canvas.textWidth(text);
        canvas.setFont(kept);
        return width;
    };
}

double PartTextWidth(const TColumnPart &part, const TTextMeasure &measure, int unmeasuredLine)
{
    // Zero counts as a fixed width as well; a negative value is what lets the texts be measured.
    if (part.FixedWidth >= 0)
        return part.FixedWidth;
    double width = measure(part.Sample, false);
    for (int line = 0; line < 3; ++line)
        if (line != unmeasuredLine && !part.Headings[size_t(line)].isEmpty())
            width = std::max(width, measure(part.Headings[size_t(line)], true));
    return width;
}

std::array<double, 2> PartWidths(const TListColumn &column, const TTextMeasure &measure, double gap)
{
    std::array<double, 2> widths{0, 0};
    if (column.PartCount >= 1)
        widths[0] = PartTextWidth(column.Parts[0], measure) + gap;
    // The first part's gap is already in widths[0], so it is taken off here. With a gap of 2 and
    // texts 10 and 25 wide, the parts become 12 and 15, together 27: the second part's texts plus
    // one gap.
    if (column.PartCount >= 2)
        widths[1] = PartTextWidth(column.Parts[1], measure) + gap - widths[0];
    return widths;
}

double ColumnWidth(const TListColumn &column, const TTextMeasure &measure, double gap)
{
    const std::array<double, 2> widths = PartWidths(column, measure, gap);
    return widths[0] + widths[1];
}

// Each call starts afresh with at least one block. With widths 30, 50, 60, 40 and 150 available,
// columns 1 to 3 fill 140; column 4 would make 180, so it opens block 2, which starts at 30 and
// ends at 70. The blocks are then (1, 3) and (4, 4).
void TColumnBlocks::Layout(const std::vector<double> &widths, double available)
{
    m_blocks.assign(size_t(std::max(1, m_maxBlocks)), {0, 0});
    size_t current = 0;
    double running = 0;
    double firstWidth = 0;
    for (size_t k = 1; k <= widths.size(); ++k) {
        const double w = widths[k - 1];
        if (k == 1) {
            m_blocks[0].first = 1;
            firstWidth = w;
        }
        // A column that fits exactly stays in its block. In the last block the second condition
        // fails, so that block goes on taking columns however wide it gets.
        if (running + w > available && current + 1 < m_blocks.size()) {
            ++current;
            m_blocks[current].first = int(k);
            running = firstWidth;
        }
        m_blocks[current].second = int(k);
        running += w;
    }
}

void TColumnBlocks::LayoutColumns(const std::vector<TListColumn> &byPosition, const TTextMeasure &measure, double gap,
                                  double available)
{
    std::vector<double> widths;
    for (size_t k = 1; k < byPosition.size(); ++k)
        widths.push_back(ColumnWidth(byPosition[k], measure, gap));
    Layout(widths, available);
}

bool TColumnBlocks::InUse(int block) const
{
    if (block < 1 || size_t(block) > m_blocks.size())
        return false;
    const auto &[first, last] = m_blocks[size_t(block - 1)];
    // An untouched block is (0, 0) and one opened without keeping a column is (1, 0); both fail
    // this test.
    return first > 0 && last >= first;
}

int TColumnBlocks::First(int block) const { return InUse(block) ? m_blocks[size_t(block - 1)].first : 0; }
int TColumnBlocks::Last(int block) const { return InUse(block) ? m_blocks[size_t(block - 1)].second : 0; }

int TColumnBlocks::Count() const
{
    int count = 0;
    // Counting stops at the first block not in use, so an empty block 1 gives 0 even when a later
    // block has columns.
    while (InUse(count + 1))
        ++count;
    return count;
}

std::vector<int> TColumnBlocks::Positions(int block) const
{
    std::vector<int> positions;
    if (!InUse(block))
        return positions;
    if (block > 1)
        positions.push_back(1);
    for (int k = First(block); k <= Last(block); ++k)
        positions.push_back(k);
    return positions;
}

TBlockColumns DefineBlockColumns(const std::vector<const TListColumn *> &columns, const TTextMeasure &measure,
                                 double gap, int maxDefs)
{
    TBlockColumns block;
    for (const TListColumn *column : columns) {
        if (!column || !column->Defined())
            continue;
        const std::array<double, 2> widths = PartWidths(*column, measure, gap);
        for (int p = 0; p < column->PartCount; ++p) {
            const TColumnPart &part = column->Parts[size_t(p)];
            for (size_t line = 0; line < 3; ++line)
                block.Headings[line] += u'\t' + part.Headings[line];
            // The limit holds for the definitions alone: the headings of parts beyond it are still
            // added to the lines.
            if (int(block.Defs.size()) < maxDefs)
                block.Defs.push_back({widths[size_t(p)], part.Justify});
        }
    }
    return block;
}

void SetColumnTabs(ReportCanvas &canvas, const std::vector<TColumnDef> &defs, int gap, bool boxes)
{
    // The inner margins are kept in hundredths of an inch.
    const double unit = gap * 0.254;
    canvas.clearTabs();
    for (size_t i = 0; i < defs.size(); ++i) {
        const TColumnDef &def = defs[i];
        const bool right = def.Justify == 2;
        // A gap of 10 is 2.54 mm, which gives a right-justified part that margin and a later
        // left-justified part 7.62 mm.
        const double margin = right ? unit : i == 0 ? 0 : 3 * unit;
        // A second part has a negative width when its texts are narrower than the first part's,
        // hence the lower bound of 0.
        canvas.setTab(i == 0 ? canvas.marginLeft() : ReportCanvas::NA, right ? ReportAlign::Right : ReportAlign::Left,
                      std::max(0.0, def.Width), margin, boxes ? ReportCanvas::BoxAll : ReportCanvas::BoxNone, 0);
    }
}

void PrintHeadingLines(ReportCanvas &canvas, const std::array<QString, 3> &lines, int count)
{
    for (int i = 0; i < count && i < 3; ++i) {
        canvas.print(lines[size_t(i)]);
        canvas.newLine();
    }
}

// With 10 rows, 2 blocks and room for 4 rows, block 1 prints rows 0 to 3 and is refused row 4.
// Block 2 then prints rows 0 to 3, and the next band starts at row 4. PrintRow must be set; the
// other two steps may be left empty.
void WalkBands(int rowCount, int blockCount, const TBandSteps &steps)
{
    int row = 0;
    while (row < rowCount && blockCount >= 1) {
        const int start = row;
        int bandEnd = rowCount;
        for (int block = 1; block <= blockCount; ++block) {
            row = start;
            const int stopAt = block == 1 ? rowCount : bandEnd;
            bool printed = false, refused = false;
            while (row < stopAt) {
                const TRowOutcome outcome = steps.PrintRow(row, block);
                if (outcome == TRowOutcome::Refused) {
                    // Block 1 ends its band before a row that does not fit; a later block
                    // prints every row of the band, the row going on the next page.
                    if ((block == 1 && printed) || refused)
                        break;
                    // The same row is offered once more. Any other outcome clears the flag, so two
                    // refusals in a row end the pass and one row cannot hold the loop for ever.
                    refused = true;
                    continue;
                }
                refused = false;
                printed = printed || outcome == TRowOutcome::Printed;
                ++row;
                // This is asked after a skipped row too, but not after the last row, where the
                // band ends anyway.
                if (block == 1 && row < rowCount && steps.BandFull && steps.BandFull(block))
                    break;
            }
            if (block == 1)
                bandEnd = row;
            if (steps.PassEnd)
                steps.PassEnd(block, row >= rowCount);
        }
        row = bandEnd;
        // A row that no block would take is passed by, so that the walk ends.
        if (row == start)
            ++row;
    }
}

TBlockColumns DefineBlockColumns(const TColumnBlocks &blocks, int block, const std::vector<TListColumn> &byPosition,
                                 const TTextMeasure &measure, double gap, int maxDefs)
{
    std::vector<const TListColumn *> columns;
    // The positions index byPosition directly, so it must be the list the blocks were laid out
    // from, or one at least as long.
    for (int position : blocks.Positions(block))
        columns.push_back(&byPosition[size_t(position)]);
    return DefineBlockColumns(columns, measure, gap, maxDefs);
}

} // namespace Dravell
