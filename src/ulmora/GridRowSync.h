#pragma once
// A read-only grid of Ulmora's windows over one of the data module's tables: the row the
// user picks in the grid becomes the table's current row, and a move of the table (the
// navigator, a look-up) selects its row in the grid.
class DataSet;
class DataSetModel;
class QTableView;

namespace Ulmora {

// guard is the window's flag that is set while either side follows the other (and
// while the window selects a row itself), so that neither move echoes back.
void FollowDataSetRow(QTableView *grid, DataSetModel *model, DataSet *dataSet, bool &guard);

} // namespace Ulmora
