#pragma once
// Widths that let a field or a grid column show its longest value whole, measured in the
// control's own font and style, so that a number, a date or a code text is never cut.
#include <QString>

class QTableView;
class QWidget;

// The width a line edit or a combo box needs to show the text whole (its frame, margins
// and arrow included).
int FieldWidthFor(const QWidget *field, const QString &longest);
// The same for a text of that width in the field's font.
int FieldWidthForTextWidth(const QWidget *field, int textWidth);

// The field never gets narrower than that width.
void FitField(QWidget *field, const QString &longest);

// The column is as wide as its heading (its widest line) or the longest value, whichever is
// wider; never narrower than it was.
void FitColumn(QTableView *grid, int column, const QString &longest);

// The width the grid needs to show every column that is not hidden, frame and vertical
// scroll bar included.
int GridWidthForColumns(const QTableView *grid);
