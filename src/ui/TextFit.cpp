/*
 * Works out pixel widths from font metrics and the widget style, and applies them to fields and
 * table columns. For line edits and combo boxes the text width plus inner margins goes to the
 * style's sizeFromContents, which adds the frame and arrow. FitField and FitColumn only ever
 * widen, so they can be called again for several candidate texts and the widest one stays.
 */
#include "TextFit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableView>

#include <algorithm>

namespace {

// What a line edit adds around its text: the cursor's margin on each side and its own
// text margins (a button inside the edit keeps one).
int lineEditTextExtra(const QLineEdit *edit)
{
    const QMargins margins = edit->textMargins();
    // Without text margins this comes to 6 pixels; a right margin of 20 for a button makes it 26.
    return 2 * 2 + margins.left() + margins.right() + 2;
}

} // namespace

int FieldWidthFor(const QWidget *field, const QString &longest)
{
    return FieldWidthForTextWidth(field, field->fontMetrics().horizontalAdvance(longest));
}

int FieldWidthForTextWidth(const QWidget *field, int text)
{
    const QFontMetrics metrics = field->fontMetrics();
    if (const auto *combo = qobject_cast<const QComboBox *>(field)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        // Only an editable combo box has a line edit; a plain list gets a fixed 4 pixels.
        const int extra = combo->lineEdit() ? lineEditTextExtra(combo->lineEdit()) : 4;
        return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text + extra, metrics.height()), combo).width();
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(field)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        return edit->style()
            ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text + lineEditTextExtra(edit), metrics.height()), edit)
            .width();
    }
    // Other widget types get the bare text width, with nothing added for a frame.
    return text;
}

void FitField(QWidget *field, const QString &longest)
{
    field->setMinimumWidth(std::max(field->minimumWidth(), FieldWidthFor(field, longest)));
}

void FitColumn(QTableView *grid, int column, const QString &longest)
{
    const QHeaderView *header = grid->horizontalHeader();
    const QString title = grid->model() ? grid->model()->headerData(column, Qt::Horizontal).toString() : QString();
    const int margin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    // A heading of several lines needs its widest line.
    int width = 0;
    // Without a model the title is empty, and split still gives one empty line, so the heading
    // asks for just its margin.
    for (const QString &line : title.split(u'\n')) width = std::max(width, header->fontMetrics().horizontalAdvance(line) + margin);
    width = std::max(width, grid->fontMetrics().horizontalAdvance(longest) + 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 8);
    grid->setColumnWidth(column, std::max(grid->columnWidth(column), width));
}

int GridWidthForColumns(const QTableView *grid)
{
    // The scroll bar is counted by its size hint, so the width holds whether or not it is showing
    // at the moment.
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    if (!grid->verticalHeader()->isHidden()) width += grid->verticalHeader()->sizeHint().width();
    if (!grid->model()) return width;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        if (!grid->isColumnHidden(column)) width += grid->columnWidth(column);
    return width;
}
