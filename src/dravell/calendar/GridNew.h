#pragma once
// Dravell's own grid: no scroll bars until asked for, the last column takes the width the
// others leave free, OnClick after keyboard paging and after every mouse release, and a
// row drag with the left button once the mouse has moved the platform's drag distance.
#include <QPoint>
#include <QTableView>

#include <functional>

namespace Dravell {

class TDBGridNew : public QTableView {
    Q_OBJECT
public:
    enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    using NotifyEvent = std::function<void(TDBGridNew &)>;

    explicit TDBGridNew(QWidget *parent = nullptr);

    bool DragEnabled = false;
    NotifyEvent OnClick;

    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle style);

    void setModel(QAbstractItemModel *model) override;

    // Widens (or narrows) the last shown column to the width the others leave free
    // in the viewport; columns that already fill it are left as they are.
    virtual void SetColumnAttributes();

    // Mime type of a dragged row; the data is the row number as text.
    static inline const QString RowMimeType = QStringLiteral("application/x-dravell-gridrow");

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Runs the drag of the current row; the receiver knows the grid as the drag's source.
    virtual void beginRowDrag();

private:
    void fireClick();

    TScrollStyle m_scrollBars = ssNone;
    bool m_dragPending = false;
    bool m_laying = false;
    QPoint m_pressPosition;
};

} // namespace Dravell
