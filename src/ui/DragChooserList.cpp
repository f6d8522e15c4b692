/*
 * Provides the lists and helpers of a two-list chooser. A left press on an entry arms a drag, and
 * moving far enough starts it; the list under the pointer then asks m_accepts whether it takes the
 * drop and hands the work to m_dropped. The lists move no entries themselves: the dialog's
 * callbacks do that, with the free functions below to help. The drag carries no entry data, so a
 * drop is judged by its source list.
 */
#include "DragChooserList.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

TDragChooserList::TDragChooserList(AcceptsDrop accepts, Dropped dropped, QWidget *parent, Pressed pressed)
    : QListWidget(parent), m_accepts(std::move(accepts)), m_dropped(std::move(dropped)), m_pressed(std::move(pressed))
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Turns off the view's built-in dragging, since the handlers below start and judge the drags
    // themselves.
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
    // This callback is optional and may be empty. The other two are called without a test, so they
    // must be given.
    if (m_pressed)
        m_pressed(this, index.row());
    m_pressPos = e->position().toPoint();
    m_armed = true;
}

void TDragChooserList::mouseMoveEvent(QMouseEvent *e)
{
    // The distance is the sum of both directions: 6 pixels right and 5 down count as 11. Shorter
    // moves go to the base class, so a slightly shaky click does not become a drag.
    if (m_armed && (e->buttons() & Qt::LeftButton)
        && (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed first, because exec() runs until the drag has ended and the button's release
        // may never arrive here.
        m_armed = false;
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        // The data is empty: the format merely gives the drag some content, and the drop handlers
        // look at the source list instead.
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
    // Null when the drag comes from another program or from something other than a QListWidget, so
    // m_accepts has to cope with a null source.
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

int FirstSelectedRow(const QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            return i;
    return -1;
}

void MoveSelectedEntries(QListWidget *list, QListWidget *target)
{
    // Goes from the end because takeItem() shifts the later rows up; the rows still to be visited
    // keep their numbers. takeItem() also hands over ownership, which addItem() passes on to the
    // target.
    for (int i = list->count() - 1; i >= 0; --i) {
        if (list->item(i)->isSelected()) {
            QListWidgetItem *entry = list->takeItem(i);
            entry->setSelected(false);
            target->addItem(entry);
        }
    }
}

void FocusRowNear(QListWidget *list, int row)
{
    list->setFocus();
    if (row == -1)
        row = 0;
    // In a list of three, row 5 becomes 2. In an empty list the row becomes -1, and the list gets
    // the focus without a current row.
    if (row > list->count() - 1)
        row = list->count() - 1;
    if (row >= 0) {
        if (list->selectionMode() == QAbstractItemView::SingleSelection)
            list->setCurrentRow(row);
        else
            list->setCurrentRow(row, QItemSelectionModel::Select);
    }
}

bool ChooserTakesDrop(const QListWidget *target, const QListWidget *source, const QListWidget *chosen,
                      const QListWidget *choices)
{
    if (target == chosen)
        return source == chosen || source == choices;
    // Entries dropped from the list of choices onto itself are refused, so its order cannot be
    // changed by dragging.
    return target == choices && source == chosen;
}

QToolButton *NewChooserMoveButton(const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(25, 25);
    return button;
}

QFrame *NewWhitePanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    return panel;
}
