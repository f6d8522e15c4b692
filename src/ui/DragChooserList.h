#pragma once
// A list of a two-list chooser (the columns chosen and those to choose from): an entry
// pressed with the left button is dragged once the mouse moves on; the dialog decides
// which drops a list takes and what a drop does; leaving the list for another control
// drops its selection.
#include <QListWidget>
#include <QPoint>

#include <functional>

class TDragChooserList : public QListWidget {
public:
    using AcceptsDrop = std::function<bool(QListWidget *target, QListWidget *source)>;
    using Dropped = std::function<void(QListWidget *target, QListWidget *source, const QPoint &point)>;
    using Pressed = std::function<void(QListWidget *list, int row)>;

    // point of a drop is in the list's viewport.
    TDragChooserList(AcceptsDrop accepts, Dropped dropped, QWidget *parent, Pressed pressed = {});

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void judge(QDragMoveEvent *e);

    AcceptsDrop m_accepts;
    Dropped m_dropped;
    Pressed m_pressed;
    QPoint m_pressPos;
    bool m_armed = false;
};
