/*
 * Lets the user pick a date for a date edit from a hand-drawn month page. The shown date and the
 * cells built from it are the shared state: key, arrow-button and mouse moves end in MoveDays,
 * which changes the date, brings the cells into step and asks for a repaint. Painting only reads
 * that state. The date reaches the edit through SetOwnerDate alone, after a range check, and the
 * window then closes. Cells are numbered from 1, while the array behind them starts at 0.
 */
#include "Calpop.h"

#include "Dateedit.h"
#include "Errors.h"
#include "ExtUtils.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace {

const QColor Grey(128, 128, 128);

// The week starts on Sunday.
const char *const WeekdayHeadings[7] = {"Sö", "Må", "Ti", "On", "To", "Fr", "Lö"};

int DaysInMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

// The date the calendar opens on: the edit's text when it is a date, else the date the
// edit holds, else today.
QDate StartDate(const TDateEdit *edit)
{
    if (!edit->text().isEmpty()) {
        try {
            return TextToDate(edit->text());
        } catch (const ConvertError &) {
            if (edit->GetDate().isValid()) return edit->GetDate();
        }
    }
    // An empty edit comes straight here, whatever date it holds; unreadable text comes here only
    // when the held date is invalid.
    return QDate::currentDate();
}

} // namespace

TfrmCalPop::TfrmCalPop(TDateEdit *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_owner(owner)
{
    setModal(true);
    // Moves arrive without a pressed button too, so FormMouseMove must look at m_selecting.
    setMouseTracking(true);
    m_font = QFont(QStringLiteral("MS Sans Serif"));
    m_font.setPointSize(6);
    m_boldFont = m_font;
    m_boldFont.setBold(true);
    const QFontMetrics metrics(m_font);
    m_u = qRound(1.6 * metrics.averageCharWidth());
    m_h = qRound(4.0 / 3.0 * metrics.height());
    // Seven columns of 3U with 4 pixels on either side; eight rows of H for title, headings and
    // six weeks. The size must be set before Placement reads it.
    setFixedSize(21 * m_u + 8, 8 * m_h + 2);

    const QRect editRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    if (const QScreen *screen = owner->screen())
        move(Placement(editRect, size(), screen->geometry()));

    m_date = StartDate(owner);
    BuildCells();
    m_prevCell = m_shownCell;
}

void TfrmCalPop::SetShownDate(const QDate &date)
{
    if (!date.isValid()) return;
    MoveDays(int(m_date.daysTo(date)), false);
}

QString TfrmCalPop::CellText(int cell) const
{
    if (cell < 1 || cell > CellCount) return QString();
    return m_cells[cell - 1];
}

QString TfrmCalPop::TitleText() const
{
    return QLocale(QLocale::Swedish, QLocale::Sweden).toString(m_date, QStringLiteral("d MMMM yyyy"));
}

QRect TfrmCalPop::CellRect(int cell) const
{
    // Cell 20 gives row 19 / 7 + 1 = 3 and column 20 - 14 = 6. The rectangle uses row + 1 to leave
    // room for title and headings.
    const int row = (cell - 1) / 7 + 1;
    const int column = cell - 7 * (row - 1);
    return QRect(4 + 3 * m_u * (column - 1), (row + 1) * m_h + 2, 3 * m_u, m_h);
}

int TfrmCalPop::FirstWeekdayOfMonth(const QDate &date)
{
    // Qt counts Monday as 1 and Sunday as 7.
    return QDate(date.year(), date.month(), 1).dayOfWeek() % 7 + 1;
}

int TfrmCalPop::CellAt(const QPoint &pos, int u, int h)
{
    if (u <= 0 || h <= 0) return 0;
    // Reverses CellRect. With u = 8 and h = 16 the point (30, 50) gives 48 / 16 - 1 = 2, so row 2;
    // 30 lies between 28 and 52, so column 2 and cell 9.
    const double rowValue = double(pos.y() - 2) / h - 1;
    if (rowValue < 1) return 0;
    const int row = int(std::trunc(rowValue));
    if (row > 6) return 0;
    // Points left of the grid count as column 1 and points right of it as column 7; only the rows
    // have an outside.
    int column = 1;
    while (column < 7 && pos.x() >= 4 + 3 * u * column) ++column;
    return 7 * (row - 1) + column;
}

QPoint TfrmCalPop::Placement(const QRect &editRect, const QSize &formSize, const QRect &screen)
{
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    int left = editRect.x() + 1;
    if (left + formSize.width() + 1 > screenRight) left = screenRight - formSize.width() - 1;
    int top = editRect.y() + editRect.height() + 1;
    if (top + formSize.height() + 1 > screenBottom) top = editRect.y() - formSize.height();
    return QPoint(left, top);
}

void TfrmCalPop::BuildCells()
{
    m_firstCell = FirstWeekdayOfMonth(m_date);
    // March 2024 begins on a Friday, so its first cell is 6, its last 6 + 31 - 1 = 36, and the
    // 15th is cell 20. Even a 31-day month starting on a Saturday ends at cell 37, so 42 cells
    // suffice.
    const int last = m_firstCell + m_date.daysInMonth() - 1;
    for (int i = 1; i <= CellCount; ++i)
        m_cells[i - 1] = (i >= m_firstCell && i <= last) ? QString::number(i - m_firstCell + 1)
                                                         : QStringLiteral("  ");
    m_shownCell = m_firstCell + m_date.day() - 1;
}

// Changes of the shown date after opening come through here, which keeps m_date, m_firstCell and
// m_shownCell in agreement. arrowKey allows the small repaint and is also true for moves with the
// mouse.
void TfrmCalPop::MoveDays(int days, bool arrowKey)
{
    const QDate before = m_date;
    // Kept before the date changes: the old cell must be repainted to lose its bold number and
    // edge.
    m_prevCell = m_shownCell;
    m_date = m_date.addDays(days);
    const bool sameMonth = m_date.year() == before.year() && m_date.month() == before.month();
    if (sameMonth) {
        m_shownCell = m_firstCell + m_date.day() - 1;
    } else {
        BuildCells();
    }
    if (arrowKey && sameMonth) {
        // Only the title and the two cells change.
        update(TitleRect());
        update(CellRect(m_prevCell));
        update(CellRect(m_shownCell));
    } else {
        update();
    }
}

void TfrmCalPop::MoveToCell(int cell)
{
    // Neighbouring cells are one day apart, so the difference in cells is the number of days. The
    // callers pass only cells that hold a day number.
    MoveDays(cell - m_shownCell, true);
}

void TfrmCalPop::SetOwnerDate()
{
    // Dates outside the range the suite stores stay in the calendar with a message.
    if (!CheckDateRange(m_date)) return;
    m_owner->SetDate(m_date);
    done(ResultSet);
}

// reject() also leads here, so closing by the dialog's own route gives ResultCancel instead of
// QDialog's 0.
void TfrmCalPop::FormCancel()
{
    m_selecting = false;
    done(ResultCancel);
}

void TfrmCalPop::FormKeyDown(int key)
{
    const int year = m_date.year();
    const int month = m_date.month();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SetOwnerDate();
        break;
    case Qt::Key_Escape:
        FormCancel();
        break;
    case Qt::Key_PageUp:
        // Going back takes the previous month's length: from 15 March 2024, 29 days lead to 15
        // February. January is handled apart because there is no month 0; December has 31 days.
        MoveDays(month == 1 ? -31 : -DaysInMonth(year, month - 1), false);
        break;
    case Qt::Key_PageDown:
        MoveDays(DaysInMonth(year, month), false);
        break;
    case Qt::Key_Home: {
        // A year on, keeping the day of the month across 29 February.
        int days = (QDate::isLeapYear(year) && month <= 2) ? 1 : 0;
        days += 365;
        const QDate moved = m_date.addDays(days);
        if (QDate::isLeapYear(moved.year()) && moved.month() > 3) ++days;
        MoveDays(days, false);
        break;
    }
    case Qt::Key_End: {
        int days = (QDate::isLeapYear(year) && month > 3) ? -1 : 0;
        days -= 365;
        const QDate moved = m_date.addDays(days);
        // From 15 February 2025, 365 days back is 16 February 2024, as 29 February lies between;
        // one more day gives the 15th.
        if (QDate::isLeapYear(moved.year()) && moved.month() <= 2) --days;
        MoveDays(days, false);
        break;
    }
    case Qt::Key_Left:
        MoveDays(-1, true);
        break;
    case Qt::Key_Right:
        MoveDays(1, true);
        break;
    case Qt::Key_Up:
        MoveDays(-7, true);
        break;
    case Qt::Key_Down:
        MoveDays(7, true);
        break;
    default:
        break;
    }
}

void TfrmCalPop::FormMouseDown(const QPoint &pos)
{
    if (LeftArrowRect().contains(pos)) {
        FormKeyDown(Qt::Key_PageUp);
        return;
    }
    if (RightArrowRect().contains(pos)) {
        FormKeyDown(Qt::Key_PageDown);
        return;
    }
    const int cell = CellAt(pos, m_u, m_h);
    if (cell == 0) return;
    if (CellText(cell).trimmed().isEmpty()) {
        m_selecting = false;
        return;
    }
    MoveToCell(cell);
    // Only the release hands the date over, so the day can still be changed by dragging.
    m_selecting = true;
}

void TfrmCalPop::FormMouseMove(const QPoint &pos)
{
    if (!m_selecting) return;
    const int cell = CellAt(pos, m_u, m_h);
    // Dragging over blanks or outside the week rows keeps the last day shown, and the release
    // takes that one.
    if (cell == 0 || cell == m_shownCell || CellText(cell).trimmed().isEmpty()) return;
    MoveToCell(cell);
}

void TfrmCalPop::FormMouseUp()
{
    if (!m_selecting) return;
    // Cleared first: if the range check refuses the date, the calendar stays open and must not
    // follow the mouse with no button held.
    m_selecting = false;
    SetOwnerDate();
}

void TfrmCalPop::keyPressEvent(QKeyEvent *event)
{
    // Every key belongs to the calendar; none goes on to the dialog's own handling.
    FormKeyDown(event->key());
    event->accept();
}

void TfrmCalPop::mousePressEvent(QMouseEvent *event)
{
    FormMouseDown(event->position().toPoint());
}

void TfrmCalPop::mouseMoveEvent(QMouseEvent *event)
{
    FormMouseMove(event->position().toPoint());
}

void TfrmCalPop::mouseReleaseEvent(QMouseEvent *)
{
    FormMouseUp();
}

void TfrmCalPop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    FormPaint(p);
}

void TfrmCalPop::FormPaint(QPainter &p)
{
    p.fillRect(rect(), palette().color(QPalette::Button));
    PaintFrame(p);
    PaintTitle(p);
    PaintHeadings(p);
    PaintDays(p);
    PaintArrow(p, LeftArrowRect(), true);
    PaintArrow(p, RightArrowRect(), false);
    // Comes last because it covers the plain number that PaintDays put in the same cell.
    PaintShownDay(p);
}

void TfrmCalPop::PaintFrame(QPainter &p)
{
    const int right = width() - 1;
    const int bottom = height() - 1;
    p.setPen(Qt::black);
    p.drawRect(0, 0, right, bottom);
    p.setPen(Qt::white);
    p.drawLine(1, 1, right - 1, 1);
    p.drawLine(1, 1, 1, bottom - 1);
    p.setPen(Grey);
    p.drawLine(1, bottom - 1, right - 1, bottom - 1);
    p.drawLine(right - 1, 1, right - 1, bottom - 1);
}

void TfrmCalPop::PaintTitle(QPainter &p)
{
    const QRect title = TitleRect();
    p.fillRect(title, palette().color(QPalette::Button));
    p.setFont(m_boldFont);
    p.setPen(Qt::black);
    p.drawText(title, Qt::AlignCenter, TitleText());
}

void TfrmCalPop::PaintHeadings(QPainter &p)
{
    p.setFont(m_font);
    p.setPen(Qt::black);
    for (int c = 0; c < 7; ++c)
        p.drawText(QRect(4 + 3 * m_u * c, m_h + 2, 3 * m_u, m_h), Qt::AlignCenter,
                   QString::fromUtf8(WeekdayHeadings[c]));
    const int y = 2 * m_h;
    p.setPen(Grey);
    p.drawLine(4, y, 21 * m_u + 4, y);
    p.setPen(Qt::white);
    p.drawLine(4, y + 1, 21 * m_u + 4, y + 1);
}

void TfrmCalPop::PaintDays(QPainter &p)
{
    p.setFont(m_font);
    p.setPen(Qt::black);
    for (int i = 1; i <= CellCount; ++i) p.drawText(CellRect(i), Qt::AlignCenter, m_cells[i - 1]);
}

void TfrmCalPop::PaintArrow(QPainter &p, const QRect &rect, bool pointsLeft)
{
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(l, t, rect.width() - 1, rect.height() - 1);
    p.setPen(Qt::white);
    p.drawLine(l + 1, t + 1, r - 1, t + 1);
    p.drawLine(l + 1, t + 1, l + 1, b - 1);
    p.setPen(Grey);
    p.drawLine(l + 1, b - 1, r - 1, b - 1);
    p.drawLine(r - 1, t + 1, r - 1, b - 1);
    const int cy = t + rect.height() / 2;
    const QPoint tip = pointsLeft ? QPoint(l + 5, cy) : QPoint(r - 5, cy);
    const int baseX = pointsLeft ? r - 5 : l + 5;
    const QPoint triangle[3] = {tip, QPoint(baseX, cy - 4), QPoint(baseX, cy + 4)};
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawPolygon(triangle, 3);
    p.setBrush(Qt::NoBrush);
}

void TfrmCalPop::PaintShownDay(QPainter &p)
{
    const QRect cell = CellRect(m_shownCell);
    p.fillRect(cell, palette().color(QPalette::Button));
    p.setFont(m_boldFont);
    p.setPen(Qt::black);
    p.drawText(cell, Qt::AlignCenter, m_cells[m_shownCell - 1]);
    const int l = cell.left(), t = cell.top(), r = cell.right(), b = cell.bottom();
    // Grey above and white below, the reverse of the window's frame, makes the day look pressed
    // in.
    p.setPen(Grey);
    p.drawLine(l, t, r, t);
    p.drawLine(l, t, l, b);
    p.setPen(Qt::white);
    p.drawLine(l, b, r, b);
    p.drawLine(r, t, r, b);
}
