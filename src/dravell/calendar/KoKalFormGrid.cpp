#include "KoKalFormGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <vector>

namespace Dravell {

namespace {

// Column titles measured once: the grid lays itself out many times while it opens (the
// model set, the columns sized, moved and hidden, the window shown), and measuring the
// two title lines of every column each time costs more than the rest of those layouts.
// A title, the model or the font changing measures again.
class TTitleHeader : public QHeaderView {
public:
    explicit TTitleHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As a table view's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    void setModel(QAbstractItemModel *model) override
    {
        for (const QMetaObject::Connection &connection : m_watch) disconnect(connection);
        m_watch.clear();
        m_sizes.clear();
        QHeaderView::setModel(model);
        if (!model) return;
        const auto forget = [this] { m_sizes.clear(); };
        m_watch << connect(model, &QAbstractItemModel::headerDataChanged, this, forget)
                << connect(model, &QAbstractItemModel::modelReset, this, forget)
                << connect(model, &QAbstractItemModel::layoutChanged, this, forget)
                << connect(model, &QAbstractItemModel::columnsInserted, this, forget)
                << connect(model, &QAbstractItemModel::columnsRemoved, this, forget)
                << connect(model, &QAbstractItemModel::columnsMoved, this, forget);
    }

protected:
    QSize sectionSizeFromContents(int logical) const override
    {
        if (logical < 0) return QHeaderView::sectionSizeFromContents(logical);
        if (size_t(logical) >= m_sizes.size()) m_sizes.resize(size_t(logical) + 1);
        QSize &size = m_sizes[size_t(logical)];
        if (!size.isValid()) size = QHeaderView::sectionSizeFromContents(logical);
        return size;
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) m_sizes.clear();
        QHeaderView::changeEvent(event);
    }

private:
    mutable std::vector<QSize> m_sizes; // invalid: not measured since the last change
    QList<QMetaObject::Connection> m_watch;
};

} // namespace

TKoKalGrid::TKoKalGrid(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new TTitleHeader(this));
    setAlternatingRowColors(true);
    QPalette colours = palette();
    colours.setColor(QPalette::AlternateBase, colours.color(QPalette::Midlight));
    setPalette(colours);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::DoubleClicked);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrap(false);

    QHeaderView *titles = horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setFirstSectionMovable(false);
    titles->setSectionResizeMode(QHeaderView::Fixed);
    titles->setHighlightSections(false);
    // Two title lines.
    titles->setMinimumHeight(2 * titles->fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(titles, &QHeaderView::sectionMoved, this, [this](int logical, int oldVisual, int newVisual) {
        // The fixed column stays first, whatever was dropped before it.
        if (logical != 0 && newVisual == 0) {
            horizontalHeader()->moveSection(0, 1);
            return;
        }
        emit columnMoved(logical, oldVisual, newVisual);
    });

    m_frozen = new QTableView(this);
    m_frozen->setHorizontalHeader(new TTitleHeader(m_frozen));
    m_frozen->setObjectName(QStringLiteral("FrozenColumn"));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->horizontalHeader()->setSectionsMovable(false);
    m_frozen->horizontalHeader()->setHighlightSections(false);
    m_frozen->horizontalHeader()->setMinimumHeight(titles->minimumHeight());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setAlternatingRowColors(true);
    m_frozen->setPalette(colours);
    m_frozen->setWordWrap(false);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_frozen->setSelectionMode(QAbstractItemView::SingleSelection);
    m_frozen->hide();
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // A change of the top row repaints the grid (colours depend on the rows shown).
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // Sideways the grid stops only where a column starts at the fixed column's edge: no
    // column is ever half hidden under it ("Löpiggn-" after End, Home or Ctrl+End).
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int value) {
        const int snapped = ColumnStop(value);
        if (snapped != value) horizontalScrollBar()->setValue(snapped);
    });

    viewport()->setMouseTracking(true);
    viewport()->installEventFilter(this);
    titles->setMouseTracking(true);
    titles->viewport()->setMouseTracking(true);
    titles->viewport()->installEventFilter(this);
    titles->installEventFilter(this);
}

void TKoKalGrid::setModel(QAbstractItemModel *newModel)
{
    QTableView::setModel(newModel);
    m_frozen->setModel(newModel);
    if (newModel) {
        m_frozen->setSelectionModel(selectionModel());
        connect(newModel, &QAbstractItemModel::modelReset, this, &TKoKalGrid::showOnlyFirstColumn);
        connect(newModel, &QAbstractItemModel::columnsInserted, this, &TKoKalGrid::showOnlyFirstColumn);
        connect(newModel, &QAbstractItemModel::layoutChanged, this, &TKoKalGrid::showOnlyFirstColumn);
    }
    showOnlyFirstColumn();
    m_frozen->setVisible(newModel != nullptr);
    layoutFrozen();
}

void TKoKalGrid::showOnlyFirstColumn()
{
    if (!model())
        return;
    for (int column = 0; column < model()->columnCount(); ++column)
        m_frozen->setColumnHidden(column, column != 0);
    if (model()->columnCount() > 0)
        m_frozen->setColumnWidth(0, columnWidth(0));
    layoutFrozen();
}

int TKoKalGrid::CharsToPixels(int chars) const
{
    return chars * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 8;
}

int TKoKalGrid::ColumnPixels(int column, int chars) const
{
    int pixels = CharsToPixels(chars);
    if (!model())
        return pixels;
    const QHeaderView *titles = horizontalHeader();
    const int margins = 2 * titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles) + 4;
    const QString title = model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    for (const QString &line : title.split(QLatin1Char('\n')))
        pixels = std::max(pixels, titles->fontMetrics().horizontalAdvance(line) + margins);
    return pixels;
}

void TKoKalGrid::SetColumnPixels(int column, int pixels)
{
    setColumnWidth(column, pixels);
    if (column == 0) {
        m_frozen->setColumnWidth(0, pixels);
        layoutFrozen();
    }
}

void TKoKalGrid::layoutFrozen()
{
    if (!m_frozen) // the base class lays out before the overlay exists
        return;
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                          viewport()->height() + horizontalHeader()->height());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TKoKalGrid::updateGeometries()
{
    // Each step of a column work would measure every title again.
    if (m_columnWork > 0) {
        m_geometriesPending = true;
        return;
    }
    QTableView::updateGeometries();
    // The farthest stop lies at or beyond the end Qt allows, so the last columns can be
    // reached without one of them half under the fixed column.
    QScrollBar *bar = horizontalScrollBar();
    if (bar->maximum() > 0) {
        bar->setMaximum(ColumnStop(bar->maximum()));
        // A value held back by the narrower end Qt gave moves on to its stop now.
        bar->setValue(ColumnStop(bar->value()));
    }
    layoutFrozen();
}

int TKoKalGrid::ColumnStop(int offset) const
{
    if (offset <= 0 || !model()) return std::max(offset, 0);
    const QHeaderView *titles = horizontalHeader();
    const int fixed = columnWidth(0);
    int last = 0;
    for (int visual = 1; visual < titles->count(); ++visual) {
        const int logical = titles->logicalIndex(visual);
        if (titles->isSectionHidden(logical)) continue;
        last = titles->sectionPosition(logical) - fixed;
        if (last >= offset) return last;
    }
    // Beyond the last column's start: that start is the farthest stop.
    return std::max(last, 0);
}

TColumnWork::TColumnWork(TKoKalGrid &grid) : m_grid(grid) { m_grid.BeginColumnWork(); }
TColumnWork::~TColumnWork() { m_grid.EndColumnWork(); }

void TKoKalGrid::EndColumnWork()
{
    if (m_columnWork > 0 && --m_columnWork == 0 && m_geometriesPending) {
        m_geometriesPending = false;
        updateGeometries();
    }
}

void TKoKalGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    layoutFrozen();
}

QModelIndex TKoKalGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // A cell that scrolled under the fixed column is brought out from under it.
    if (cursorAction == MoveLeft && current.column() > 0
        && visualRect(current).topLeft().x() < m_frozen->columnWidth(0)) {
        const int shift = visualRect(current).topLeft().x() - m_frozen->columnWidth(0);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift);
    }
    return current;
}

void TKoKalGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.column() > 0) {
        QTableView::scrollTo(index, hint);
        const QRect cell = visualRect(index);
        if (cell.left() < m_frozen->columnWidth(0))
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + cell.left() - m_frozen->columnWidth(0));
    } else if (index.isValid()) {
        // The fixed column is always in sight; only the row has to be.
        QTableView::scrollTo(model()->index(index.row(), horizontalHeader()->logicalIndexAt(m_frozen->columnWidth(0) + 1)),
                             hint);
    }
}

bool TKoKalGrid::isPlainEnter(const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier;
}

void TKoKalGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter alone moves on when it is released; the press itself does nothing else.
    if (isPlainEnter(event) && state() != EditingState) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TKoKalGrid::keyReleaseEvent(QKeyEvent *event)
{
    // Releasing Enter (also the one that ended an edit) goes on to the next column.
    if (isPlainEnter(event) && !event->isAutoRepeat() && state() != EditingState) {
        const QModelIndex next = moveCursor(MoveRight, Qt::NoModifier);
        if (next.isValid())
            setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyReleaseEvent(event);
}

void TKoKalGrid::FinishEditing()
{
    if (state() != EditingState)
        return;
    // The open editor is a child of the viewport; commitData passes over any other child.
    const QList<QWidget *> children = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : children) {
        if (!editor->isVisible())
            continue;
        commitData(editor);
        if (state() == EditingState)
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool TKoKalGrid::eventFilter(QObject *watched, QEvent *event)
{
    const bool titles = watched == horizontalHeader()->viewport() || watched == horizontalHeader();
    if (watched == viewport() || titles) {
        if (event->type() == QEvent::MouseMove) {
            pointerAt(watched, static_cast<QMouseEvent *>(event)->position().toPoint());
        } else if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            pointerAt(watched, help->pos());
            if (m_hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), m_hint, static_cast<QWidget *>(watched));
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void TKoKalGrid::pointerAt(QObject *source, const QPoint &pos)
{
    int row = -1;
    int column = -1;
    if (source == viewport()) {
        const QModelIndex index = indexAt(pos);
        row = index.row();
        column = index.column();
    } else {
        column = horizontalHeader()->logicalIndexAt(pos);
    }
    // Nothing changes while the pointer stays in the same cell.
    if (row == m_hintRow && column == m_hintColumn)
        return;
    m_hintRow = row;
    m_hintColumn = column;
    QString hint;
    if (column >= 0) {
        if (row < 0 && source != viewport() && TitleHint)
            hint = TitleHint(column);
        else if (row >= 0 && CellHint)
            hint = CellHint(row, column);
    }
    m_hint = hint;
    QToolTip::hideText();
}

} // namespace Dravell
