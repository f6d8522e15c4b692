#pragma once
// The calendar grid: a table view whose first column stays in place while the others
// scroll (an overlay view shows it), alternating row colours, two-line titles, columns
// the user may move but not size, Enter going on to the next column, and the grid's
// pointer hint that follows the cell under the pointer.
#include <QPersistentModelIndex>
#include <QString>
#include <QTableView>

#include <functional>

namespace Dravell {

class TKoKalGrid;

// A column work of the grid for the life of the object.
class TColumnWork {
public:
    explicit TColumnWork(TKoKalGrid &grid);
    ~TColumnWork();
    TColumnWork(const TColumnWork &) = delete;
    TColumnWork &operator=(const TColumnWork &) = delete;

private:
    TKoKalGrid &m_grid;
};

class TKoKalGrid : public QTableView {
    Q_OBJECT
public:
    explicit TKoKalGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // Cells in the scrolling part are brought out from under the fixed column.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // The overlay that shows the fixed first column.
    QTableView *FrozenView() const { return m_frozen; }
    // The first sideways scroll offset at or after offset at which a column starts right at
    // the fixed column's edge (0 stays 0).
    int ColumnStop(int offset) const;
    // The width in pixels of a column of the given number of characters.
    int CharsToPixels(int chars) const;
    // The width in pixels of a column of the given number of characters, widened where
    // its title needs more: columns cannot be sized by the user, so a title must fit.
    int ColumnPixels(int column, int chars) const;
    // Sets the width of a column, in the overlay too when it is the fixed one.
    void SetColumnPixels(int column, int pixels);

    // Writes the text of an open cell editor through the model and closes the editor.
    void FinishEditing();

    // Column work of many steps (moves, hides, widths) lays the grid out once, when the
    // outermost of these ends, rather than after every step.
    void BeginColumnWork() { ++m_columnWork; }
    void EndColumnWork();

    // The grid's hint as the pointer last set it.
    QString Hint() const { return m_hint; }
    // Gives the hint over a title (column) or a data cell (row, column); set by the window.
    std::function<QString(int column)> TitleHint;
    std::function<QString(int row, int column)> CellHint;

signals:
    // The user dropped a column at a new place (visual positions).
    void columnMoved(int logical, int oldVisual, int newVisual);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutFrozen();
    void showOnlyFirstColumn();
    void pointerAt(QObject *source, const QPoint &pos);
    static bool isPlainEnter(const QKeyEvent *event);

    QTableView *m_frozen = nullptr;
    QString m_hint;
    int m_hintRow = -2;
    int m_hintColumn = -2;
    int m_columnWork = 0;
    bool m_geometriesPending = false;
};

} // namespace Dravell
