#include "DragChooserList.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QMouseEvent>

TDragChooserList::TDragChooserList(AcceptsDrop accepts, Dropped dropped, QWidget *parent, Pressed pressed)
    : QListWidget(parent), m_accepts(std::move(accepts)), m_dropped(std::move(dropped)), m_pressed(std::move(pressed))
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

void TDragChooserList::mousePressEvent(QMouseEvent *e)
{
    QListWidget::mousePressEvent(e);
    m_armed = false;
    if (e->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(e->position().toPoint());
    if (!index.isValid())
        return;
    if (m_pressed)
        m_pressed(this, index.row());
    m_pressPos = e->position().toPoint();
    m_armed = true;
}

void TDragChooserList::mouseMoveEvent(QMouseEvent *e)
{
    if (m_armed && (e->buttons() & Qt::LeftButton)
        && (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_armed = false;
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("application/x-tavo-report-column"), QByteArray());
        drag->setMimeData(mime);
        drag->exec(Qt::MoveAction);
        return;
    }
    QListWidget::mouseMoveEvent(e);
}

void TDragChooserList::mouseReleaseEvent(QMouseEvent *e)
{
    m_armed = false;
    QListWidget::mouseReleaseEvent(e);
}

void TDragChooserList::dragEnterEvent(QDragEnterEvent *e) { judge(e); }

void TDragChooserList::dragMoveEvent(QDragMoveEvent *e) { judge(e); }

void TDragChooserList::dropEvent(QDropEvent *e)
{
    auto *source = qobject_cast<QListWidget *>(e->source());
    if (!m_accepts(this, source)) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::MoveAction);
    e->accept();
    m_dropped(this, source, e->position().toPoint());
}

void TDragChooserList::focusOutEvent(QFocusEvent *e)
{
    QListWidget::focusOutEvent(e);
    // Leaving the list for another control; not when the window as a whole loses focus.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        clearSelection();
}

void TDragChooserList::judge(QDragMoveEvent *e)
{
    if (m_accepts(this, qobject_cast<QListWidget *>(e->source()))) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else {
        e->ignore();
    }
}
