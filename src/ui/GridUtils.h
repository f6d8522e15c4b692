#pragma once
// Helpers for the data grids (QTableView): the Selected entries that describe a grid's
// columns, what part of the grid lies under the mouse, and column moving and sizing.
#include <QString>
#include <QStringList>
#include <Qt>

class QTableView;

// The role under which a grid's model gives the field name of a column
// (headerData(column, Qt::Horizontal, GridFieldNameRole)).
constexpr int GridFieldNameRole = Qt::UserRole;

// One Selected entry: field name, TAB, width, TAB, title, TAB, "T" or "F" for read-only,
// TAB, group.
QString BuildGridSelectedEntry(const QString &fieldName, int width, const QString &title,
                               bool readOnly, const QString &group);

// The Selected entries of a grid, kept with the grid itself.
void SetGridSelected(QTableView *grid, const QStringList &selected);
QStringList GridSelected(const QTableView *grid);

// What lies under the point X, Y (in the grid widget's own coordinates, headers
// included). The grid's cell counts the title row as row 0 and the indicator (the
// vertical header) as column 0. Gives
//   0  the same grid cell (and title half) as the previous call, for any grid;
//   1  outside the data columns, or the lower half of an ungrouped column's title;
//   2  the lower half of the title of a column whose field belongs to a title group;
//   3  the upper half of a column title;
//   4  a data cell.
// column and row receive the data column and data row (-1 when outside).
int GridMouseCellKind(const QTableView *grid, int x, int y, int &column, int &row);

// Lets the user move and size the grid's columns, or not.
void SetGridColumnOptions(QTableView *grid, bool allowColMoving, bool allowColSizing);
