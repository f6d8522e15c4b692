/*
 * Describes grid columns and tells which part of a grid the mouse is over. The column descriptions
 * are tab-separated texts stored as a property on the grid widget, and the mouse test reads them
 * back to learn whether a title belongs to a group. That test first turns the point into a grid
 * cell, then compares it with one remembered cell shared by the whole program, and classifies it
 * only when it differs. Positions are counted in the order shown, not in the model's order.
 */
#include "GridUtils.h"

#include <QHeaderView>
#include <QTableView>
#include <QVariant>
#include <climits>

namespace {

const char *const SelectedProperty = "Selected";

// The title half of the previous call; "none" outside the title row.
constexpr int HalfNone = -1;

// What GridMouseCellKind saw last, shared by every grid of the program. The start values
// match no real cell.
struct LastCell {
    // Not -1, which stands for outside: a first call outside the grid would then match the start
    // values and give 0 instead of 1.
    int column = INT_MIN;
    int row = INT_MIN;
    int half = HalfNone;
};
LastCell g_lastCell;

bool HasTitles(const QTableView *grid) { return !grid->horizontalHeader()->isHidden(); }
bool HasIndicator(const QTableView *grid) { return !grid->verticalHeader()->isHidden(); }

// The grid column under x: 0 for the indicator, then the data columns in the order shown.
int GridColumnAt(const QTableView *grid, int x)
{
    const QRect viewport = grid->viewport()->geometry();
    const int indicator = HasIndicator(grid) ? 1 : 0;
    if (x < viewport.left()) {
        const QRect header = grid->verticalHeader()->geometry();
        return (indicator && x >= header.left() && x <= header.right()) ? 0 : -1;
    }
    if (x > viewport.right()) return -1;
    // columnAt counts from the viewport's left edge. With the viewport starting at 30, x = 35 is
    // looked up as 5; if that is the first column shown, the result is 1 with an indicator and 0
    // without.
    const int logical = grid->columnAt(x - viewport.left());
    if (logical < 0) return -1;
    return grid->horizontalHeader()->visualIndex(logical) + indicator;
}

// The grid row under y: 0 for the title row, then the data rows.
int GridRowAt(const QTableView *grid, int y)
{
    const QRect viewport = grid->viewport()->geometry();
    const int titles = HasTitles(grid) ? 1 : 0;
    if (y < viewport.top()) {
        const QRect header = grid->horizontalHeader()->geometry();
        return (titles && y >= header.top() && y <= header.bottom()) ? 0 : -1;
    }
    if (y > viewport.bottom()) return -1;
    const int logical = grid->rowAt(y - viewport.top());
    if (logical < 0) return -1;
    return grid->verticalHeader()->visualIndex(logical) + titles;
}

QString FieldNameOf(const QTableView *grid, int visualColumn)
{
    // The model knows columns by logical index, which differs from the place shown once the user
    // has moved a column. The model must be set; GridMouseCellKind checks the column count first.
    const int logical = grid->horizontalHeader()->logicalIndex(visualColumn);
    return grid->model()->headerData(logical, Qt::Horizontal, GridFieldNameRole).toString();
}

// The field's Selected entry names a title group in its fifth part.
bool InTitleGroup(const QTableView *grid, const QString &fieldName)
{
    for (const QString &entry : GridSelected(grid)) {
        const QStringList parts = entry.split(QLatin1Char('\t'));
        // The first entry for the field decides. An entry with fewer than five parts gives an
        // empty fifth part and so no group.
        if (parts.value(0).compare(fieldName, Qt::CaseInsensitive) == 0) return !parts.value(4).isEmpty();
    }
    return false;
}

} // namespace

QString BuildGridSelectedEntry(const QString &fieldName, int width, const QString &title,
                               bool readOnly, const QString &group)
{
    const QChar tab(QLatin1Char('\t'));
    // No part may contain a tab itself: one in the title would push the T or F into the fifth
    // place, and the field would then count as grouped.
    return fieldName + tab + QString::number(width) + tab + title + tab +
           (readOnly ? QLatin1Char('T') : QLatin1Char('F')) + tab + group;
}

void SetGridSelected(QTableView *grid, const QStringList &selected)
{
    // Only stores the texts; the grid's columns do not change. A grid without the property reads
    // back as an empty list.
    grid->setProperty(SelectedProperty, selected);
}

QStringList GridSelected(const QTableView *grid)
{
    return grid->property(SelectedProperty).toStringList();
}

int GridMouseCellKind(const QTableView *grid, int x, int y, int &column, int &row)
{
    column = -1;
    row = -1;
    const int gridColumn = GridColumnAt(grid, x);
    const int gridRow = GridRowAt(grid, y);
    const int titles = HasTitles(grid) ? 1 : 0;
    const bool titleRow = titles && gridRow == 0;
    // Half the title height is half the top of the first data row.
    const bool upperHalf = y < grid->viewport()->geometry().top() / 2;

    const int half = (gridColumn >= 0 && titleRow) ? (upperHalf ? 1 : 0) : HalfNone;
    // column and row are still -1 here, so a caller must keep the cell it got earlier.
    if (gridColumn == g_lastCell.column && gridRow == g_lastCell.row && half == g_lastCell.half) return 0;

    int result = 1;
    if (gridColumn >= 0 && gridRow >= 0) {
        column = gridColumn - (HasIndicator(grid) ? 1 : 0);
        // With titles shown, the title row gives data row -1 and the first data row gives 0.
        row = gridRow - titles;
        const int dataColumns = grid->model() ? grid->model()->columnCount() : 0;
        if (column >= 0 && column < dataColumns) {
            if (titleRow) {
                if (upperHalf) {
                    result = 3;
                    g_lastCell.half = 1;
                } else {
                    if (InTitleGroup(grid, FieldNameOf(grid, column))) result = 2;
                    g_lastCell.half = 0;
                }
            } else {
                result = 4;
                g_lastCell.half = HalfNone;
            }
        }
        // A point outside the grid's cells is not remembered: it gives 1 at every call, and coming
        // back to the cell left before gives 0.
        g_lastCell.column = gridColumn;
        g_lastCell.row = gridRow;
    }
    return result;
}

void SetGridColumnOptions(QTableView *grid, bool allowColMoving, bool allowColSizing)
{
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionsMovable(allowColMoving);
    // Sets the mode of all columns at once. Fixed stops the user's dragging only; code can still
    // set widths.
    header->setSectionResizeMode(allowColSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
}
