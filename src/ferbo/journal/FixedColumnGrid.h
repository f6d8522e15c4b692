#pragma once
// A grid whose first column stays in place when the grid scrolls sideways: a second view
// over the same model and selection shows that column on top of the grid's own, and
// follows its rows, heights and width.
#include <QTableView>

namespace Ferbo {

class TFixedColumnGrid : public QTableView {
    Q_OBJECT
public:
    explicit TFixedColumnGrid(QWidget *parent = nullptr);
    void setModel(QAbstractItemModel *model) override;
    QTableView *FixedColumn() const { return m_fixed; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The headers and the viewport laid out anew (the row numbers at the left get wider or
    // narrower with the number of rows): the fixed column goes where the grid's is now.
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    void placeFixedColumn();
    QTableView *m_fixed = nullptr;
};

} // namespace Ferbo
