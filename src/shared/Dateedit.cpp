#include "Dateedit.h"

#include "Calpop.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "HostServices.h"
#include "TextFit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {

bool AllDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The first two characters as a four-digit year by the century window, followed by the
// rest of the text; the text as it stands when the two characters are no year.
QString WidenLeadingYear(const QString &text)
{
    QString year = text.left(2);
    if (!ExpandYearText(year)) return text;
    return year + text.mid(2);
}

} // namespace

QPixmap CalPopupGlyph()
{
    // A leaf of a wall calendar in the 16 colours of the classic palette: a white page with
    // a maroon head, two black rings and a grid of grey days.
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    const QColor maroon(128, 0, 0);
    const QColor grey(128, 128, 128);
    p.fillRect(QRect(1, 2, 14, 13), Qt::white);
    p.fillRect(QRect(1, 2, 14, 3), maroon);
    p.setPen(Qt::black);
    p.drawRect(QRect(1, 2, 13, 12));
    p.drawLine(4, 1, 4, 3);
    p.drawLine(11, 1, 11, 3);
    p.setPen(grey);
    for (int y = 6; y <= 12; y += 3)
        for (int x = 3; x <= 12; x += 3) p.drawRect(QRect(x, y, 1, 1));
    return glyph;
}

// ---------------------------------------------------------------------------------------
// TDateButton

TDateButton::TDateButton(TDateEdit *edit) : QToolButton(edit), m_edit(edit)
{
    setIcon(QIcon(CalPopupGlyph()));
    setIconSize(QSize(16, 16));
    setFocusPolicy(Qt::NoFocus);
    // A child without a cursor of its own would show the edit's text cursor.
    setCursor(Qt::ArrowCursor);
    // Connected first, so that the calendar has closed before any other click handler of
    // the button runs.
    connect(this, &QAbstractButton::clicked, this, &TDateButton::Click);
}

void TDateButton::Click()
{
    m_edit->OpenCalendar();
}

// ---------------------------------------------------------------------------------------
// TDateEdit

TDateEdit::TDateEdit(QWidget *parent)
    : QLineEdit(parent), m_separator(QLatin1Char('-')),
      m_displayFormat(QStringLiteral("yyyy-MM-dd")), m_button(new TDateButton(this))
{
    m_button->show();
}

void TDateEdit::SetDate(const QDate &value)
{
    m_refusedText = false;
    // An emptied edit holds no date any more as far as a new value is concerned: setting
    // the old date again shows it again.
    if (text().isEmpty()) m_date = QDate();
    const QDate date = value.isValid() ? value : QDate();
    if (date == m_date) return;
    m_date = date;
    setText(date.isValid() ? date.toString(m_displayFormat) : QString());
    // setText clears the flag, so it is set after the text.
    setModified(true);
    emit OnDateChange(this);
}

QString TDateEdit::ExpandShortForm(const QString &text)
{
    const QChar dash = QLatin1Char('-');
    if (text.size() == 8 && AllDigits(text))
        return text.left(4) + dash + text.mid(4, 2) + dash + text.mid(6, 2);
    if (text.size() == 8 && text.at(2) == dash && text.at(5) == dash) return WidenLeadingYear(text);
    if (text.size() == 6 && AllDigits(text))
        return WidenLeadingYear(text.left(2) + dash + text.mid(2, 2) + dash + text.mid(4, 2));
    return text;
}

TDateEdit::TextCheck TDateEdit::ApplyText()
{
    if (text().isEmpty()) return TextAccepted;
    const QString expanded = ExpandShortForm(text());
    QDate date;
    try {
        date = TextToDate(expanded);
    } catch (const ConvertError &) {
        return TextNoDate;
    }
    if (date.year() < 1950 || date.year() > 2049) return TextOutOfRange;
    if (expanded != text()) {
        // Rewriting the text must not look like a change of the value by itself.
        const bool modified = isModified();
        setText(expanded);
        setModified(modified);
    }
    SetDate(date);
    return TextAccepted;
}

void TDateEdit::RefuseText(TextCheck check)
{
    if (!isVisible()) return;
    if (check == TextNoDate) {
        Host::ShowMessageBox(text() + QStringLiteral(" är inte ett giltigt datum!"), QString(),
                             Host::MbOk | Host::MbIconError);
    } else {
        // Shows the range message: the text converts, but to a date outside the range.
        CheckDateRange(TextToDate(ExpandShortForm(text())));
    }
    m_refusedText = true;
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TDateEdit::OpenCalendar()
{
    TfrmCalPop calendar(this);
    calendar.exec();
}

bool TDateEdit::IsAcceptedKey(const QKeyEvent *event) const
{
    // The clipboard and undo keys would bring in or restore any text.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Undo)
        || event->matches(QKeySequence::Redo) || event->matches(QKeySequence::SelectAll))
        return false;
    switch (event->key()) {
    // Keys that type no character: moving, deleting, and the keys the dialog acts on.
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.isEmpty()) return true;
    if (typed.size() != 1) return false;
    const QChar c = typed.at(0);
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == m_separator;
}

void TDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (IsAcceptedKey(event)) {
        if (m_refusedText) {
            const QString typed = event->text();
            if (typed.size() == 1 && typed.at(0).isPrint()) {
                clear();
                m_refusedText = false;
            } else if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
                m_refusedText = false;
            }
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Dropped quietly; accepted so that no parent acts on it either.
    event->accept();
}

void TDateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A click places the cursor where it lands; every other way in selects the text, as
    // does coming back to a text that was refused.
    if (event->reason() != Qt::MouseFocusReason || m_refusedText) selectAll();
}

void TDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window (a message box, the calendar, another program) taking over is no
    // leaving of the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    const TextCheck check = ApplyText();
    if (check == TextAccepted) {
        m_refusedText = false;
        return;
    }
    // The message and the return of the focus wait until the focus change has finished.
    QMetaObject::invokeMethod(this, [this, check] { RefuseText(check); }, Qt::QueuedConnection);
}

QSize TDateEdit::minimumSizeHint() const
{
    QSize size = QLineEdit::minimumSizeHint();
    const int side = QLineEdit::sizeHint().height(); // the button is a square of the edit's height
    // The widest date, the text margin the button takes once shown left out of the measure.
    const int width = FieldWidthFor(this, QStringLiteral("8888-88-88")) - textMargins().right();
    size.setWidth(std::max(size.width(), width + side));
    return size;
}

QSize TDateEdit::sizeHint() const
{
    QSize size = QLineEdit::sizeHint();
    size.setWidth(std::max(size.width(), minimumSizeHint().width()));
    return size;
}

void TDateEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int side = height();
    m_button->setGeometry(width() - side, 0, side, side);
    // The text ends where the button begins.
    setTextMargins(0, 0, side, 0);
}
