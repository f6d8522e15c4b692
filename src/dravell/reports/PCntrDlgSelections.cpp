// The print central's "Urval": the five selection rows, the check of an edit that is left
// and the bounds the report forms read.
#include "PCntrDlg.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "PrintCentralControls.h"
#include "SwedishFormat.h"

#include <QLabel>
#include <QLineEdit>

namespace Dravell {

namespace {

// The largest number an edit of this length holds: as many nines, 999999999 without a length.
double nines(int length)
{
    if (length < 1)
        return 999999999.0;
    double value = 0;
    // Length 4 gives 9, 99, 999 and then 9999. Counting in a double keeps lengths above nine
    // digits from overflowing as an int would.
    for (int i = 0; i < length; ++i)
        value = value * 10 + 9;
    return value;
}

bool blank(const QString &text) { return text.trimmed().isEmpty(); }

// Strips spaces at the front only; other white space and trailing blanks stay, unlike in blank(),
// which trims both ends.
QString withoutLeadingBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

} // namespace

// Rows count from 1 and slot 0 of the arrays is unused; other rows are ignored. Kind 1 makes the
// row a date range, any other kind a number range. An empty caption disables both edits of the
// row.
void TPrintCentralDlg::SetSelection(int row, const QString &caption, int maxLength, quint8 kind)
{
    if (row < 1 || row > SelectionRows)
        return;
    TSelectionRange &range = m_selections[size_t(row)];
    range.Kind = kind;
    range.Low.Kind = kind;
    range.High.Kind = kind;
    LabelSel[size_t(row)]->setText(caption);
    m_maxLength[size_t(row)] = maxLength;
    const bool used = !caption.isEmpty();
    for (QLineEdit *edit : {EditLow[size_t(row)], EditHigh[size_t(row)]}) {
        // A length of 0 sets no limit.
        edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
        edit->setEnabled(used);
    }
}

// Returns 0 for an edit that is not part of the selection rows, which checkSelectionEdit lets
// pass.
int TPrintCentralDlg::selectionRowOf(const QLineEdit *edit) const
{
    for (int row = 1; row <= SelectionRows; ++row)
        if (EditLow[size_t(row)] == edit || EditHigh[size_t(row)] == edit)
            return row;
    return 0;
}

// Stores the bound of an edit that reads and puts the focus back on one that does not. A blank
// edit passes with its bound untouched, since ReadSelections fills that in.
bool TPrintCentralDlg::checkSelectionEdit(QLineEdit *edit, bool high)
{
    const int row = selectionRowOf(edit);
    if (row < 1)
        return true;
    const QString text = edit->text();
    if (blank(text))
        return true;
    TSelectionRange &range = m_selections[size_t(row)];
    TSelectionValue &bound = high ? range.High : range.Low;
    bool ok = false;
    if (range.Kind == 1) {
        // An exception from TextToDate counts the same as an invalid date. A date that reads is
        // written back in the program's format.
        try {
            const QDate date = TextToDate(text.trimmed());
            ok = date.isValid();
            if (ok) {
                bound.Number = SelectionDayNumber(date);
                edit->setText(SwedishFormat::Date(date));
            }
        } catch (const std::exception &) {
            ok = false;
        }
        if (!ok)
            bound.Number = high ? OpenDateBound : 0;
    } else {
        double value = 0;
        ok = SwedishFormat::ParseNumber(text, value);
        // An unreadable number leaves the bound open: with length 4 the high bound becomes 9999, a
        // low bound 0.
        bound.Number = ok ? value : high ? nines(m_maxLength[size_t(row)]) : 0;
    }
    if (!ok)
        PrintCentralParts::RefocusLater(edit);
    return ok;
}

// Stops at the first edit that fails, so a single edit asks for the focus. Disabled edits are
// skipped.
bool TPrintCentralDlg::checkAllSelectionEdits()
{
    for (int row = 1; row <= SelectionRows; ++row)
        for (QLineEdit *edit : {EditLow[size_t(row)], EditHigh[size_t(row)]})
            if (edit->isEnabled() && !checkSelectionEdit(edit, edit == EditHigh[size_t(row)]))
                return false;
    return true;
}

// Fills in the blank bounds only; the others must already have been stored by checkSelectionEdit.
// With low "10", high blank and length 4, Low stays 10, High becomes 9999, and the text is the
// caption followed by "10 - ".
void TPrintCentralDlg::ReadSelections()
{
    for (int row = 1; row <= SelectionRows; ++row) {
        TSelectionRange &range = m_selections[size_t(row)];
        const QString low = EditLow[size_t(row)]->text();
        const QString high = EditHigh[size_t(row)]->text();
        if (blank(low))
            range.Low.Number = 0;
        if (blank(high))
            range.High.Number = range.Kind == 1 ? OpenDateBound : nines(m_maxLength[size_t(row)]);
        range.Active = !blank(low) || !blank(high);
        range.Text = range.Active ? LabelSel[size_t(row)]->text() + u' ' + withoutLeadingBlanks(low)
                                        + QStringLiteral(" - ") + withoutLeadingBlanks(high)
                                  : QString();
    }
}

} // namespace Dravell
