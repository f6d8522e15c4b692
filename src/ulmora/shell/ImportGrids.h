#pragma once
// The tabbed grid windows of Ulmora over the data module's tables (the correction window,
// the fetched-data window): their frame of a tab bar, a detail panel and a stack of
// grids, a read-only grid, and the grid row that follows its table: the row the user
// picks in the grid becomes the table's current row, and a move of the table (the
// navigator, a look-up) selects its row in the grid.
class DataSet;
class DataSetModel;
class QStackedWidget;
class QString;
class QTabBar;
class QTableView;
class QWidget;

namespace Ulmora {

struct TTabbedGridFrame {
    QTabBar *tabs = nullptr;        // tctHand
    QWidget *editPanel = nullptr;   // pnlEdit
    QStackedWidget *grids = nullptr; // one grid per tab, the grids take the rest of the height
};
// Lays the frame out top to bottom in the window.
TTabbedGridFrame BuildTabbedGridFrame(QWidget *window);

// A grid in the stack that shows whole rows, one chosen at a time, and edits nothing.
QTableView *NewReadOnlyGrid(QStackedWidget *grids, const QString &name);

// Each column as wide as its title and the texts of its first rows (a long text up to a
// limit); the last column takes what room is left, so an error text at the end is seen.
void FitGridColumns(QTableView *grid);

// guard is the window's flag that is set while either side follows the other (and
// while the window selects a row itself), so that neither move echoes back.
void FollowDataSetRow(QTableView *grid, DataSetModel *model, DataSet *dataSet, bool &guard);

} // namespace Ulmora
