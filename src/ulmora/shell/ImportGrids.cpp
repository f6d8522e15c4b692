/*
 * Builds the tabbed grid windows and keeps a grid and its data set on the same row. A window lays
 * out the frame, adds its grids to the returned stack and gives each its model before
 * FollowDataSetRow, which connects to the selection model that setModel replaces. Both directions
 * share the window's guard by reference, so the flag must outlive the grid.
 */
#include "ImportGrids.h"

#include "DataSetModel.h"
#include "FdmUlmor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace Ulmora {

TTabbedGridFrame BuildTabbedGridFrame(QWidget *window)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TTabbedGridFrame frame;
    frame.tabs = new QTabBar(window);
    frame.tabs->setObjectName(QStringLiteral("tctHand"));
    frame.tabs->setExpanding(false);
    layout->addWidget(frame.tabs);
    frame.editPanel = new QWidget(window);
    frame.editPanel->setObjectName(QStringLiteral("pnlEdit"));
    layout->addWidget(frame.editPanel);
    frame.grids = new QStackedWidget(window);
    frame.grids->setObjectName(QStringLiteral("gridArea"));
    layout->addWidget(frame.grids, 1);
    return frame;
}

QTableView *NewReadOnlyGrid(QStackedWidget *grids, const QString &name)
{
    auto *grid = new QTableView(grids);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    return grid;
}

void FitGridColumns(QTableView *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    // The first rows tell the widths well enough; measuring every row of a large table
    // would make each tab change slow.
    header->setResizeContentsPrecision(200);
    grid->resizeColumnsToContents();
    // Measured first, then capped at about 60 average characters.
    const int limit = grid->fontMetrics().averageCharWidth() * 60;
    int total = 0;
    int last = -1;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        if (header->sectionSize(column) > limit)
            header->resizeSection(column, limit);
        total += header->sectionSize(column);
        last = column;
    }
    const int room = grid->viewport()->width();
    // Visible columns of 100 and 200 in a viewport of 500 make the last one 400. Columns that
    // already fill the width are left alone.
    if (last >= 0 && total < room)
        header->resizeSection(last, header->sectionSize(last) + room - total);
}

void FollowDataSetRow(QTableView *grid, DataSetModel *model, DataSet *dataSet, bool &guard)
{
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [dataSet, &guard](const QModelIndex &current) {
                         if (guard || !current.isValid() || !dataSet->isActive())
                             return;
                         // Grid rows count from 0 and records from 1. An equal position needs no
                         // move.
                         if (dataSet->recNo() != current.row() + 1) {
                             try {
                                 // A SilentAbort ends here, so it does not pass out through Qt's
                                 // signal handling.
                                 dataSet->setRecNo(current.row() + 1);
                             } catch (const SilentAbort &) {
                             }
                         }
                     });
    QObject::connect(model, &DataSetModel::currentRowChanged, grid, [grid, model, &guard](int row) {
        if (row < 0 || row >= model->rowCount())
            return;
        // The old value is put back instead of false, so a guard already set by the window stays
        // set.
        const bool was = guard;
        guard = true;
        // Keeps the current column; without one, -1 becomes 0.
        grid->setCurrentIndex(model->index(row, std::max(grid->currentIndex().column(), 0)));
        guard = was;
    });
}

} // namespace Ulmora
