#pragma once
// The rows of the report column catalogue, kept as compiled-in data: one table per
// (report group, report index) list, in the order in which the rows are appended. The
// builders in PReport.cpp turn them into catalogue rows; nothing else reads them.
#include <climits>
#include <span>
#include <vector>

namespace PReport::Columns {

// A row that leaves SORTORDER unset.
inline constexpr int NoSortOrder = INT_MIN;

// One catalogue row as written in the tables. Texts are UTF-8; an empty header line,
// source table or source column is the empty text.
struct Row {
    short id;             // IDCOLUMN
    const char *namn;     // NAMN
    const char *forkort;  // FORKORT
    const char *header1;  // HEADER1
    const char *header2;  // HEADER2
    const char *just;     // COLJUST
    short width;          // COLWIDTH, millimetres at 10 points; -1 = rest of the line
    const char *tabell = "";  // TABELL
    const char *tabcol = "";  // TABCOL
    int sortOrder = NoSortOrder;  // SORTORDER
    bool showCond = false;        // SHOWCOND set to true (forecast columns only)
};

using RowList = std::span<const Row>;

// The fixed columns of a pair (empty for a pair without any).
RowList FixedColumns(int group, int index);

// The optional animal columns of a pair, as the lists appended one after another.
std::vector<RowList> AnimalColumns(int group, int index);

// The computed columns of the weighing reports (empty outside group 10).
RowList WeighingColumns(int group, int index);

} // namespace PReport::Columns
