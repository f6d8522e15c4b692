/*
 * Lays out and drives a table view whose last visible column absorbs spare width. Model changes,
 * widget resizes and header drags all lead to SetColumnAttributes, and m_laying keeps its own
 * resize from starting it again. For dragging, a press arms m_dragPending, a move beyond the
 * threshold turns it into one drag, and a release disarms it. Key and mouse handlers call the base
 * class before OnClick, so the callback meets the row already changed.
 */
#include "GridNew.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace Dravell {

TDBGridNew::TDBGridNew(QWidget *parent) : QTableView(parent)
{
    SetScrollBars(ssNone);
    // The signal carries a logical index, so the last visual position is translated before
    // comparing; this still holds when columns have been moved.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int) {
        // A column other than the last changed: the last one takes up the rest again.
        if (!m_laying && model() && logical != horizontalHeader()->logicalIndex(model()->columnCount() - 1))
            SetColumnAttributes();
    });
}

void TDBGridNew::SetScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    const bool vertical = style == ssVertical || style == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TDBGridNew::setModel(QAbstractItemModel *newModel)
{
    // Must come before the base call, after which model() returns the new model; a replaced model
    // would otherwise go on triggering the layout.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(newModel);
    if (newModel) {
        // Queued, so the layout runs after the header has taken in the change and its section
        // count and sizes are current.
        connect(newModel, &QAbstractItemModel::modelReset, this, &TDBGridNew::SetColumnAttributes, Qt::QueuedConnection);
        connect(newModel, &QAbstractItemModel::layoutChanged, this, &TDBGridNew::SetColumnAttributes,
                Qt::QueuedConnection);
        connect(newModel, &QAbstractItemModel::columnsInserted, this, &TDBGridNew::SetColumnAttributes,
                Qt::QueuedConnection);
        connect(newModel, &QAbstractItemModel::columnsRemoved, this, &TDBGridNew::SetColumnAttributes,
                Qt::QueuedConnection);
    }
    SetColumnAttributes();
}

void TDBGridNew::SetColumnAttributes()
{
    if (!model() || m_laying)
        return;
    QHeaderView *header = horizontalHeader();
    // The last shown column in the visual order and the widths of all before it.
    int last = -1;
    int shown = 0;
    // Walks from the right-hand end and stops at the first section that is not hidden.
    for (int position = header->count() - 1; position >= 0 && last < 0; --position)
        if (!header->isSectionHidden(header->logicalIndex(position)))
            last = header->logicalIndex(position);
    if (last < 0)
        return;
    int others = 0;
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        ++shown;
        if (logical != last)
            others += header->sectionSize(logical);
    }
    const int client = viewport()->width();
    // With a viewport of 400 and the others at 250 the last column gets 150; with the others at
    // 420 it keeps its width.
    if (shown == 1 || others < client) {
        m_laying = true;
        header->resizeSection(last, client - others);
        m_laying = false;
    }
}

void TDBGridNew::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    SetColumnAttributes();
}

void TDBGridNew::fireClick()
{
    if (OnClick)
        OnClick(*this);
}

void TDBGridNew::keyPressEvent(QKeyEvent *event)
{
    QTableView::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        fireClick();
        break;
    default:
        break;
    }
}

void TDBGridNew::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    m_dragPending = DragEnabled && (event->buttons() & Qt::LeftButton);
    m_pressPosition = event->position().toPoint();
}

void TDBGridNew::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragPending && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first because exec in beginRowDrag blocks until the drop, and one press must
        // start one drag only.
        m_dragPending = false;
        beginRowDrag();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void TDBGridNew::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragPending = false;
    QTableView::mouseReleaseEvent(event);
    fireClick();
}

void TDBGridNew::beginRowDrag()
{
    auto *mime = new QMimeData;
    // The base press handler has already made the pressed row current; without a current index the
    // text is "-1".
    mime->setData(RowMimeType, QByteArray::number(currentIndex().row()));
    // QDrag takes ownership of the mime data, and Qt deletes the drag object when it is finished.
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

} // namespace Dravell
