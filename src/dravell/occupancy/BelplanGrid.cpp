/*
 * A table view that holds no cell data: its model and delegate ask the window's callbacks for
 * text, colour, alignment and editability when a cell is needed. Typed text goes back through
 * TextEdited, and choices and clicks leave as signals. Column widths and row height are kept in
 * the grid itself, so they survive a change of shape. After a change in the window's data, Repaint
 * has to be called, since the grid cannot notice it.
 */
#include "BelplanGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace Dravell {

namespace {

// Draws the cells as the window says: background, then its picture or its text (left
// text 1 pixel in and 2 down, right text ending 3 pixels in, other text centred); the
// current cell gets a focus frame while the grid has the focus. No selection colour.
class TBelGridDelegate : public QStyledItemDelegate {
public:
    explicit TBelGridDelegate(TBelGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int r = index.row(), c = index.column();
        const QRect cell = option.rect;
        painter->save();
        const QColor background = m_grid.CellColor ? m_grid.CellColor(r, c) : QColor();
        // An invalid colour, or no CellColor at all, means the ordinary base colour.
        painter->fillRect(cell, background.isValid() ? background : m_grid.palette().color(QPalette::Base));
        try {
            if (m_grid.PaintCell) {
                m_grid.PaintCell(*painter, cell, r, c);
            } else if (m_grid.CellText) {
                const QString text = m_grid.CellText(r, c);
                const Qt::Alignment align = m_grid.CellAlignment ? m_grid.CellAlignment(r, c) : Qt::AlignLeft;
                painter->setPen(Qt::black);
                painter->setFont(m_grid.font());
                if (align & Qt::AlignRight)
                    painter->drawText(cell.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
                else if (align & Qt::AlignHCenter)
                    painter->drawText(cell, Qt::AlignCenter | Qt::TextWordWrap, text);
                else
                    painter->drawText(cell.adjusted(1, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
            }
        } catch (const std::exception &) {
            // A cell that cannot be drawn stays empty; the others are drawn.
        }
        if ((option.state & QStyle::State_HasFocus) && m_grid.hasFocus()) {
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            // A one-pixel outline covers one pixel more than the rectangle's width and height, so
            // it is drawn one smaller to stay in the cell.
            painter->drawRect(cell.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setAlignment(Qt::AlignCenter);
        editor->setFont(m_grid.font());
        return editor;
    }

private:
    TBelGrid &m_grid;
};

} // namespace

// ---- Model -------------------------------------------------------------------------------

TBelGridModel::TBelGridModel(TBelGrid &grid) : QAbstractTableModel(&grid), m_grid(grid) {}

// A cell has no children, so a valid parent gives 0, as Qt expects of a flat table.
int TBelGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }
int TBelGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant TBelGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // EditText lets the editor open with other text than the cell shows; without it the editor
    // gets CellText.
    if (role == Qt::EditRole && m_grid.EditText)
        return m_grid.EditText(index.row(), index.column());
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && m_grid.CellText)
        return m_grid.CellText(index.row(), index.column());
    return {};
}

bool TBelGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_grid.TextEdited)
        return false;
    // The result is true whatever the receiver does with the text, and no change signal is sent
    // from here, so the receiver has to repaint.
    m_grid.TextEdited(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags TBelGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && m_grid.CellEditable && m_grid.CellEditable(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

void TBelGridModel::Reshape(int rows, int columns)
{
    // A reset drops the current cell, so an unchanged shape must not cause one.
    if (rows == m_rows && columns == m_columns)
        return;
    beginResetModel();
    m_rows = rows;
    m_columns = columns;
    endResetModel();
}

void TBelGridModel::Changed()
{
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

// ---- Grid ----------------------------------------------------------------------------------

TBelGrid::TBelGrid(const QString &name, QWidget *parent) : QTableView(parent), m_model(*this)
{
    setObjectName(name);
    // The model is a member and also a QObject child of the grid. The member is destroyed first
    // and leaves the child list, so it is not deleted twice.
    setModel(&m_model);
    setItemDelegate(new TBelGridDelegate(*this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Without this the style's minimum section size would widen narrow columns and heighten low
    // rows.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAutoScroll(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false);
    setGridStyle(Qt::SolidLine);
    SetRowHeight(m_rowHeight);
}

void TBelGrid::SetShape(int rows, int columns)
{
    // The current cell is noted before a reset clears it, and set again below if it still exists
    // in the new shape. That reports CellSelected once more.
    const int row = currentIndex().row();
    const int column = currentIndex().column();
    m_model.Reshape(std::max(rows, 0), std::max(columns, 0));
    // One pixel is added to each width and height for the grid line; the stored values are without
    // it.
    for (int c = 0; c < Columns(); ++c)
        setColumnWidth(c, widthOf(c) + 1);
    for (int r = 0; r < Rows(); ++r)
        setRowHeight(r, m_rowHeight + 1);
    if (row >= 0 && row < Rows() && column >= 0 && column < Columns() && currentIndex() != m_model.index(row, column))
        SetCurrent(row, column);
}

int TBelGrid::Rows() const { return m_model.rowCount(); }
int TBelGrid::Columns() const { return m_model.columnCount(); }

int TBelGrid::widthOf(int column) const
{
    // Columns past the list take the last width: with {40, 25}, column 5 gets 25. An empty list
    // looks up index -1 and gives the default 30.
    return column < m_widths.size() ? m_widths[column] : m_widths.value(m_widths.size() - 1, 30);
}

void TBelGrid::SetColumnWidth(int column, int width)
{
    // Gaps are filled first so that the index exists. From {40}, setting column 3 to 20 gives {40,
    // 40, 40, 20}, and later columns then take 20.
    while (m_widths.size() <= column)
        m_widths << widthOf(m_widths.size());
    m_widths[column] = width;
    if (column < Columns())
        setColumnWidth(column, width + 1);
}

void TBelGrid::SetAllColumnWidths(int width)
{
    m_widths = {width};
    for (int c = 0; c < Columns(); ++c)
        setColumnWidth(c, width + 1);
}

void TBelGrid::SetRowHeight(int height)
{
    m_rowHeight = height;
    verticalHeader()->setDefaultSectionSize(height + 1);
    for (int r = 0; r < Rows(); ++r)
        setRowHeight(r, height + 1);
}

QSize TBelGrid::ContentSize() const
{
    int width = 0;
    for (int c = 0; c < Columns(); ++c)
        width += columnWidth(c);
    return {width, Rows() * (m_rowHeight + 1)};
}

void TBelGrid::Repaint()
{
    m_model.Changed();
    viewport()->update();
}

void TBelGrid::SetCurrent(int row, int column)
{
    if (row >= 0 && row < Rows() && column >= 0 && column < Columns())
        setCurrentIndex(m_model.index(row, column));
}

QPoint TBelGrid::CellCentre(int row, int column) const { return visualRect(m_model.index(row, column)).center(); }

void TBelGrid::mousePressEvent(QMouseEvent *event)
{
    // The right button belongs to the window (the zoom); it moves no cell.
    if (event->button() == Qt::RightButton)
        return;
    QTableView::mousePressEvent(event);
}

void TBelGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit RightReleased();
        return;
    }
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Clicked();
}

void TBelGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class is bypassed, so a left double-click ends in this signal alone.
    if (event->button() == Qt::LeftButton) {
        emit CellDoubleClicked();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void TBelGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Reported for mouse, keys and SetCurrent alike, so code that moves the cell needs its own
    // guard, as syncAnimalGrids has. An invalid index, as after a reset, is not reported.
    if (current.isValid())
        emit CellSelected(current.row(), current.column());
}

} // namespace Dravell
