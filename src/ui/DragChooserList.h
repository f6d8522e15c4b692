#pragma once
// A list of a two-list chooser (the columns chosen and those to choose from): an entry
// pressed with the left button is dragged once the mouse moves on; the dialog decides
// which drops a list takes and what a drop does; leaving the list for another control
// drops its selection.
#include <QListWidget>
#include <QPoint>

#include <functional>

class QFrame;
class QToolButton;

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

// The first selected row of a list, -1 when none is.
int FirstSelectedRow(const QListWidget *list);
// Moves the selected entries to the end of the target, unselected, from the last one up
// (so that entries chosen together arrive in reverse order).
void MoveSelectedEntries(QListWidget *list, QListWidget *target);
// Gives the list the focus and makes the row current (in a list of several choices, chosen
// as well): -1 stands for the first row, a row past the end for the last one.
void FocusRowNear(QListWidget *list, int row);
// The drops of a two-list chooser: the chosen list takes entries from either list (a drop
// on itself orders them), the list to choose from takes them back from the chosen list.
// A move button between the two lists (">", ">>", ...): like a speed button it never takes
// the focus, so the lists keep their selection.
QToolButton *NewChooserMoveButton(const QString &caption, QWidget *parent);
// A white panel (the ground of a column preview).
QFrame *NewWhitePanel(QWidget *parent);
bool ChooserTakesDrop(const QListWidget *target, const QListWidget *source, const QListWidget *chosen,
                      const QListWidget *choices);
