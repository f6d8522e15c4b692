#pragma once
// One grid of the plan window: fixed columns and rows drawn by the window (texts with
// their alignment, the background of a cell, or a picture of its own), a current cell the
// mouse and the arrow keys move, editing of the cells the window allows, and the double
// click and right button that the window gives meanings. The grid shows all its cells:
// the window sizes and scrolls it.
#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>

#include <functional>

namespace Dravell {

class TBelGrid;

class TBelGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TBelGridModel(TBelGrid &grid);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void Reshape(int rows, int columns);
    void Changed();

private:
    TBelGrid &m_grid;
    int m_rows = 0;
    int m_columns = 0;
};

class TBelGrid : public QTableView {
    Q_OBJECT
public:
    TBelGrid(const QString &name, QWidget *parent);

    // ---- What the window gives --------------------------------------------------------
    std::function<QString(int row, int column)> CellText;
    std::function<Qt::Alignment(int row, int column)> CellAlignment;
    std::function<QColor(int row, int column)> CellColor;
    // Draws a cell itself over its background (no text then).
    std::function<void(QPainter &painter, const QRect &cell, int row, int column)> PaintCell;
    std::function<bool(int row, int column)> CellEditable;
    // The text an edit of the cell starts from, and what the farmer typed when it ends.
    std::function<QString(int row, int column)> EditText;
    std::function<void(int row, int column, const QString &text)> TextEdited;

    // ---- Shape ------------------------------------------------------------------------
    void SetShape(int rows, int columns);
    int Rows() const;
    int Columns() const;
    // Widths and heights without the grid line, which takes one more pixel.
    void SetColumnWidth(int column, int width);
    void SetAllColumnWidths(int width);
    void SetRowHeight(int height);
    // The size that shows every cell.
    QSize ContentSize() const;
    // Draws every cell again.
    void Repaint();
    void SetCurrent(int row, int column);
    int CurrentRow() const { return currentIndex().row(); }
    int CurrentColumn() const { return currentIndex().column(); }
    // The middle of a cell, for a click.
    QPoint CellCentre(int row, int column) const;

signals:
    void CellSelected(int row, int column);
    void CellDoubleClicked();
    void RightReleased();
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // A column's width without its grid line: the last width given stands for the
    // columns after it.
    int widthOf(int column) const;

    TBelGridModel m_model;
    QList<int> m_widths{30};
    int m_rowHeight = 18;
};

} // namespace Dravell
