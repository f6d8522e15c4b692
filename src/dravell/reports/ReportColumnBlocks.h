#pragma once
// What the column-driven animal lists share: their columns of one or two printed parts,
// measured from heading and sample texts; the chosen columns laid out in blocks as wide
// as the page, every block after the first printing the first chosen column again; the
// tab stops of a block; the rows walked in bands of a page, each band printed once per
// block; and the rows set in groups of four.
#include "ReportCatalog.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class ReportCanvas;

namespace Dravell {

// One printed part of a column: up to three heading lines (an empty text prints none), the
// sample text its width is measured from, or a fixed width, and its justification.
struct TColumnPart {
    std::array<QString, 3> Headings;
    QString Sample;
    double FixedWidth = -1; // millimetres; -1: measured
    quint8 Justify = 1;     // 1 left, 2 right
};

// A part from a column table's texts, where a null text is an empty one.
TColumnPart ColumnPartOf(const char *const (&headings)[3], const char *sample, quint8 justify,
                         double fixedWidth = -1);

// A column as a report defines it: no part (the number prints no column), one part, or
// two parts whose cells stand side by side and whose second part's first heading,
// right-justified, spans both ("Brunstcykel").
struct TListColumn {
    std::array<TColumnPart, 2> Parts;
    int PartCount = 0;
    bool Defined() const { return PartCount > 0; }
};

// The width of a text at the report's size: headings are measured bold, samples plain.
using TTextMeasure = std::function<double(const QString &text, bool bold)>;
// Measures on the canvas in Arial at the size; the canvas keeps the font it had.
TTextMeasure CanvasMeasure(ReportCanvas &canvas, int size);

// The width of a part's texts: its fixed width, else the widest of its sample (plain) and
// its heading lines (bold), leaving out the line numbered unmeasuredLine (0-2).
double PartTextWidth(const TColumnPart &part, const TTextMeasure &measure, int unmeasuredLine = -1);

// The widths of a column's parts, the column gap (millimetres) included: a fixed width,
// else the widest of the headings and the sample. A second part is as wide as its own
// texts with the gap less the first part, so that the two together are.
std::array<double, 2> PartWidths(const TListColumn &column, const TTextMeasure &measure, double gap);
// The width of a whole column.
double ColumnWidth(const TListColumn &column, const TTextMeasure &measure, double gap);

// The chosen columns, at positions 1..n, laid out in blocks.
class TColumnBlocks {
public:
    explicit TColumnBlocks(int maxBlocks) : m_maxBlocks(maxBlocks) {}

    // The layout pass: widths[k - 1] is the width of the column at position k. Column 1
    // opens block 1; a column that would make its block wider than the available width
    // opens the next block, whose width starts with the first column's, since that column
    // is printed in front of it again. A first column wider than the page leaves block 1
    // without columns. Past the last block a block takes the rest.
    void Layout(const std::vector<double> &widths, double available);
    // The same for columns by position (element 0 unused), each as wide as ColumnWidth gives.
    void LayoutColumns(const std::vector<TListColumn> &byPosition, const TTextMeasure &measure, double gap,
                       double available);
    void Clear() { m_blocks.clear(); }

    // Blocks are numbered from 1; a block is in use when it has columns.
    bool InUse(int block) const;
    int First(int block) const;
    int Last(int block) const;
    // The blocks in use from block 1 on.
    int Count() const;
    // The positions a block prints: the first column again in front of a block after the
    // first, then its own columns.
    std::vector<int> Positions(int block) const;

private:
    int m_maxBlocks;
    std::vector<std::pair<int, int>> m_blocks; // first, last position; 0 = none
};

// The columns of one block as printed: a definition per part and the three heading lines,
// each part's headings after a tab.
struct TBlockColumns {
    std::vector<TColumnDef> Defs;
    std::array<QString, 3> Headings;
};
// The block's columns in print order (the repeated first column included); at most
// maxDefs parts are defined.
TBlockColumns DefineBlockColumns(const std::vector<const TListColumn *> &columns, const TTextMeasure &measure,
                                 double gap, int maxDefs);
// The same for the positions a block prints, of the columns by position (element 0 unused).
TBlockColumns DefineBlockColumns(const TColumnBlocks &blocks, int block, const std::vector<TListColumn> &byPosition,
                                 const TTextMeasure &measure, double gap, int maxDefs);

// The tab stops of a block's parts: the first at the left margin, each further one right
// after the one before; an inner margin of the gap (hundredths of an inch) for a
// right-justified part, three times that for a left-justified one, none for a
// left-justified first part; lines on all four sides when asked.
void SetColumnTabs(ReportCanvas &canvas, const std::vector<TColumnDef> &defs, int gap, bool boxes);

// Prints the heading lines (those asked for) each as a line of its own.
void PrintHeadingLines(ReportCanvas &canvas, const std::array<QString, 3> &lines, int count);

// A row built cell by cell: its text (each cell after a tab), a style byte per printed part
// (part 0 is the empty text before the first tab), the style bits it used and whether an
// animal's label in it carries a mark.
struct TRowCells {
    QString Text;
    std::vector<quint8> Styles{0};
    quint8 Used = 0;
    bool Marked = false;

    void Clear()
    {
        Text.clear();
        Styles.assign(1, 0);
        Used = 0;
        Marked = false;
    }
    // The styles of a column of `parts` parts: `style` on its first, `rest` on the others.
    void AddStyles(quint8 style, int parts, quint8 rest)
    {
        Used |= style | rest;
        Styles.push_back(style);
        for (int part = 1; part < parts; ++part)
            Styles.push_back(rest);
    }
};

// Rows stand in groups of four: without shading an empty line comes before a row when
// the counter is above 3. The counter is 0 at the start of a band and steps 1, 2, 3, 4, 1.
struct TRowGroups {
    int Counter = 0;
    void Step() { Counter = Counter % 4 + 1; }
    void Reset() { Counter = 0; }
};

// What a row of a band came to.
enum class TRowOutcome {
    Skipped, // not selected: nothing printed
    Printed,
    Refused, // the page is full: not printed, the band ends before it
};

// The steps of a band walk, by row (0-based) and block (from 1).
struct TBandSteps {
    std::function<TRowOutcome(int row, int block)> PrintRow;
    // Asked in block 1 after a row when rows remain: true ends the band there.
    std::function<bool(int block)> BandFull;
    // A block's pass of a band has ended, at the end of the rows or of the band.
    std::function<void(int block, bool rowsEnded)> PassEnd;
};

// Walks the rows in bands of a page: a band starts at a row with block 1, which prints
// rows until the page is full (or a row is refused) or the rows end; each further block
// prints the same rows from the band's first row on; the next band starts where block 1
// stopped. A row refused before any row of block 1's pass was printed, or in a later
// block, is offered again (the row's printer breaks the page then), so that every band
// makes way and every block prints the whole band.
void WalkBands(int rowCount, int blockCount, const TBandSteps &steps);

} // namespace Dravell
