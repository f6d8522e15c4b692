/*
 * Keeps a grid and a table on the same row through two signal connections that share the window's
 * guard flag.
 */
#include "GridRowSync.h"

#include "DataSetModel.h"
#include "FdmUlmor.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

namespace Ulmora {

void FollowDataSetRow(QTableView *grid, DataSetModel *model, DataSet *dataSet, bool &guard)
{
    // The grid needs its model first, as setModel installs a new selection model.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [dataSet, &guard](const QModelIndex &current) {
                         if (guard || !current.isValid() || !dataSet->isActive())
                             return;
                         // Grid rows count from 0 and records from 1: row 4 is record 5.
                         if (dataSet->recNo() != current.row() + 1) {
                             try {
                                 dataSet->setRecNo(current.row() + 1);
                             } catch (const SilentAbort &) {
                             }
                         }
                     });
    QObject::connect(model, &DataSetModel::currentRowChanged, grid, [grid, model, &guard](int row) {
        if (row < 0 || row >= model->rowCount())
            return;
        // Restored afterwards, so a guard the window had already set stays set.
        const bool was = guard;
        guard = true;
        grid->setCurrentIndex(model->index(row, std::max(grid->currentIndex().column(), 0)));
        guard = was;
    });
}

} // namespace Ulmora
