/*
 * Keeps column 0 in sight by laying a second view over the left part of the grid. Both views have
 * one model and one selection model, so a row chosen in either is marked in both, while signals
 * carry the scroll position, the row heights and the width of column 0 across. placeFixedColumn
 * sets the overlay's position and is run again when the size, the headers, the model or that width
 * changes.
 */
#include "FixedColumnGrid.h"

#include <QHeaderView>
#include <QScrollBar>

namespace Ferbo {

TFixedColumnGrid::TFixedColumnGrid(QWidget *parent) : QTableView(parent)
{
    m_fixed = new QTableView(this);
    m_fixed->setObjectName(QStringLiteral("FixedColumn"));
    m_fixed->setFocusPolicy(Qt::NoFocus);
    m_fixed->verticalHeader()->hide();
    m_fixed->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fixed->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fixed->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fixed->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // Both views scroll by pixels, so that a scroll bar value handed from one to the other means
    // the same offset.
    m_fixed->setVerticalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    // The overlay has to lie above the viewport, or the grid's own cells would cover it.
    viewport()->stackUnder(m_fixed);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (logical != 0) return;
        m_fixed->setColumnWidth(0, size);
        placeFixedColumn();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { m_fixed->setRowHeight(logical, size); });
    // The two connections do not chase each other: setValue emits valueChanged only when the value
    // differs, so the echo stops.
    connect(m_fixed->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fixed->verticalScrollBar(), &QAbstractSlider::setValue);
    // A click or double click on the fixed column acts on the grid's own cell below it.
    connect(m_fixed, &QTableView::doubleClicked, this, &QTableView::doubleClicked);
}

void TFixedColumnGrid::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    m_fixed->setModel(model);
    if (!model) return;
    // QTableView::setModel makes a new selection model, so the overlay must take over the grid's
    // again after each change of model.
    m_fixed->setSelectionModel(selectionModel());
    const auto hideOthers = [this] {
        if (!m_fixed->model()) return;
        for (int column = 1; column < m_fixed->model()->columnCount(); ++column) m_fixed->setColumnHidden(column, true);
        m_fixed->setColumnWidth(0, columnWidth(0));
        m_fixed->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    };
    hideOthers();
    // New columns arrive visible, so the overlay hides all but the first again.
    connect(model, &QAbstractItemModel::modelReset, this, hideOthers);
    connect(model, &QAbstractItemModel::columnsInserted, this, hideOthers);
    placeFixedColumn();
}

void TFixedColumnGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFixedColumn();
}

void TFixedColumnGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFixedColumn();
}

void TFixedColumnGrid::placeFixedColumn()
{
    m_fixed->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_fixed->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // Starts right of the row numbers and inside the frame. A viewport of 300 and a header of 24
    // pixels give a height of 324.
    m_fixed->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                         viewport()->height() + horizontalHeader()->height());
}

QModelIndex TFixedColumnGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Moving left onto columns hidden under the fixed one scrolls them into sight.
    if (cursorAction == MoveLeft && current.column() > 0
        && visualRect(current).topLeft().x() < m_fixed->columnWidth(0)) {
        // At scroll value 200, a cell at x 30 and a fixed column 50 wide give 200 + 30 - 50 = 180,
        // which brings the cell to x 50, right beside the fixed column.
        const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - m_fixed->columnWidth(0);
        horizontalScrollBar()->setValue(newValue);
    }
    return current;
}

void TFixedColumnGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.column() > 0) QTableView::scrollTo(index, hint);
}

} // namespace Ferbo
