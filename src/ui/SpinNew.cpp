/*
 * Puts two auto-repeating tool buttons into one narrow control and turns mouse, timer and keyboard
 * input into the same pair of signals. The buttons are set not to take the focus; the parent
 * filters their events, so on a left press it first moves the focus mark and the focus, and the
 * button then starts its repeat timer. Releases, timer shots and keys all end in the button's
 * clicked signal, which the constructor wires to OnUpClick and OnDownClick. m_focusedButton and
 * the tbFocusRect bit must move together.
 */
#include "SpinNew.h"

#include "ControlGlyphs.h"
#include "Errors.h"
#include "HostServices.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>

namespace {

// Errors raised by a click handler are shown here: they must not travel on into the
// event loop.
void ShowClickError(const std::exception &error)
{
    const auto *tavo = dynamic_cast<const TavoError *>(&error);
    const QString text = tavo ? tavo->message() : QString::fromUtf8(error.what());
    Host::ShowMessageBox(text, QString(), Host::MbOk | Host::MbIconError);
}

void ClickShowingErrors(QAbstractButton *button)
{
    try {
        button->click();
    } catch (const std::exception &error) {
        ShowClickError(error);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// TTimerSpeedButton

TTimerSpeedButton::TTimerSpeedButton(QWidget *parent) : QToolButton(parent) {}

void TTimerSpeedButton::SetTimeBtnState(int state)
{
    if (m_state == state) return;
    m_state = state;
    update();
}

void TTimerSpeedButton::mousePressEvent(QMouseEvent *event)
{
    // The base handler comes first because it sets the button down, and TimerExpired clicks only
    // while isDown() holds.
    QToolButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && (m_state & tbAllowTimer)) {
        if (!m_repeatTimer) {
            m_repeatTimer = new QTimer(this);
            // A coarse timer may fire up to 5 per cent early; the pauses are meant as set.
            m_repeatTimer->setTimerType(Qt::PreciseTimer);
            connect(m_repeatTimer, &QTimer::timeout, this, &TTimerSpeedButton::TimerExpired);
        }
        // Every press has to set the long pause again, because TimerExpired leaves the timer at
        // the short one. Held for 650 ms, the button clicks at about 400, 500 and 600 ms, and the
        // release over it adds a fourth click.
        m_repeatTimer->setInterval(InitRepeatPause);
        m_repeatTimer->start();
    }
}

void TTimerSpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Stopped before the base class raises the release click, so that no repeat comes due while a
    // click handler runs an event loop of its own.
    if (m_repeatTimer) m_repeatTimer->stop();
    try {
        QToolButton::mouseReleaseEvent(event);
    } catch (const std::exception &error) {
        ShowClickError(error);
    }
}

void TTimerSpeedButton::TimerExpired()
{
    // Set before the check below, so a button whose pointer has slid off keeps ticking every 100
    // ms and takes up its clicks again when the pointer returns.
    m_repeatTimer->setInterval(RepeatPause);
    // Only while the mouse still holds the button down over it.
    if (!isDown()) return;
    try {
        // Emits the signal directly, as click() would leave the button up and so end the repeat.
        emit clicked(isChecked());
    } catch (const std::exception &error) {
        // The message box runs its own event loop, so the timer is stopped and the button raised
        // first; otherwise further shots could click again behind the box.
        m_repeatTimer->stop();
        setDown(false);
        ShowClickError(error);
    }
}

void TTimerSpeedButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (!(m_state & tbFocusRect)) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(3, 3, -3, -3);
    if (isDown()) option.rect.translate(1, 1);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

// ---------------------------------------------------------------------------------------
// TSpinButtonNew

TSpinButtonNew::Layout TSpinButtonNew::CalcLayout(int width, int height)
{
    Layout layout;
    layout.width = std::max(width, MinWidth);
    // Height 20 gives two halves of 10, the lower one starting at row 10. Height 19 gives upHeight
    // 10, downTop 9 and downHeight 19 - 10 + 1 = 10, so row 9 belongs to both.
    if (height % 2 == 0) {
        layout.upHeight = height / 2;
        layout.downTop = height / 2;
        layout.downHeight = height - height / 2;
    } else {
        // The middle row is shared, so both halves keep the same size.
        layout.upHeight = height / 2 + 1;
        layout.downTop = layout.upHeight - 1;
        layout.downHeight = height - layout.upHeight + 1;
    }
    return layout;
}

TSpinButtonNew::TSpinButtonNew(QWidget *parent) : QWidget(parent)
{
    m_upButton = CreateButton("UpButton");
    m_downButton = CreateButton("DownButton");
    // The pointer is never null from here on, which the focus and key handlers rely on.
    m_focusedButton = m_upButton;
    connect(m_upButton, &QAbstractButton::clicked, this, &TSpinButtonNew::OnUpClick);
    connect(m_downButton, &QAbstractButton::clicked, this, &TSpinButtonNew::OnDownClick);
    SetUpGlyph(QPixmap());
    SetDownGlyph(QPixmap());
    setFocusPolicy(Qt::NoFocus);
    resize(MinWidth, 19);
    // A widget that is not yet shown gets its resize event late, so the buttons are placed by hand
    // here.
    ApplyLayout();
}

TTimerSpeedButton *TSpinButtonNew::CreateButton(const char *name)
{
    auto *button = new TTimerSpeedButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->SetTimeBtnState(TTimerSpeedButton::tbAllowTimer);
    button->installEventFilter(this);
    return button;
}

void TSpinButtonNew::SetTabStop(bool value)
{
    m_tabStop = value;
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

void TSpinButtonNew::ApplyGlyph(TTimerSpeedButton *button, const QPixmap &glyph, int count)
{
    // Keeps the division below away from zero. A strip 39 pixels wide with a count of 3 gives
    // parts of 13; a remainder is dropped.
    count = std::clamp(count, 1, 4);
    const int partWidth = glyph.width() / count;
    QIcon icon;
    icon.addPixmap(glyph.copy(0, 0, partWidth, glyph.height()), QIcon::Normal);
    if (count >= 2) icon.addPixmap(glyph.copy(partWidth, 0, partWidth, glyph.height()), QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(partWidth, glyph.height()));
}

void TSpinButtonNew::SetUpGlyph(const QPixmap &glyph)
{
    if (glyph.isNull()) {
        m_upGlyph = ControlGlyph(QStringLiteral("SpinUpNew"));
        m_upNumGlyphs = 1;
    } else {
        m_upGlyph = glyph;
    }
    ApplyGlyph(m_upButton, m_upGlyph, m_upNumGlyphs);
}

void TSpinButtonNew::SetDownGlyph(const QPixmap &glyph)
{
    if (glyph.isNull()) {
        m_downGlyph = ControlGlyph(QStringLiteral("SpinDownNew"));
        m_downNumGlyphs = 1;
    } else {
        m_downGlyph = glyph;
    }
    ApplyGlyph(m_downButton, m_downGlyph, m_downNumGlyphs);
}

void TSpinButtonNew::SetUpNumGlyphs(int count)
{
    m_upNumGlyphs = std::clamp(count, 1, 4);
    ApplyGlyph(m_upButton, m_upGlyph, m_upNumGlyphs);
}

void TSpinButtonNew::SetDownNumGlyphs(int count)
{
    m_downNumGlyphs = std::clamp(count, 1, 4);
    ApplyGlyph(m_downButton, m_downGlyph, m_downNumGlyphs);
}

void TSpinButtonNew::ApplyLayout()
{
    // resize() below can deliver resizeEvent at once, which calls this method again; the flag
    // turns that inner call away, and the outer one then places both buttons.
    if (m_inLayout) return;
    m_inLayout = true;
    const Layout layout = CalcLayout(width(), height());
    if (layout.width != width()) resize(layout.width, height());
    m_upButton->setGeometry(0, 0, layout.width, layout.upHeight);
    m_downButton->setGeometry(0, layout.downTop, layout.width, layout.downHeight);
    m_inLayout = false;
}

void TSpinButtonNew::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ApplyLayout();
}

bool TSpinButtonNew::CanTakeFocus(const QWidget *widget) const
{
    return widget->isEnabled() && widget->isVisible();
}

void TSpinButtonNew::SetFocusBtn(TTimerSpeedButton *button)
{
    if (!m_tabStop || !CanTakeFocus(this) || button == m_focusedButton) return;
    // The old button loses its mark before the pointer moves on. The new one gets it here only
    // while the control has the focus; otherwise focusInEvent adds it later.
    m_focusedButton->SetTimeBtnState(m_focusedButton->TimeBtnState() & ~TTimerSpeedButton::tbFocusRect);
    m_focusedButton = button;
    if (hasFocus()) {
        m_focusedButton->SetTimeBtnState(m_focusedButton->TimeBtnState() | TTimerSpeedButton::tbFocusRect);
        update();
    }
}

void TSpinButtonNew::ButtonPressed(TTimerSpeedButton *button)
{
    // The mark moves first, so that a focus gained below is already drawn on the pressed button.
    SetFocusBtn(button);
    QWidget *control = m_focusControl;
    if (control && (control->focusPolicy() & Qt::TabFocus) && CanTakeFocus(control) && !control->hasFocus())
        control->setFocus(Qt::MouseFocusReason);
    else if (m_tabStop && CanTakeFocus(this) && !hasFocus())
        setFocus(Qt::MouseFocusReason);
}

bool TSpinButtonNew::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_upButton) ButtonPressed(m_upButton);
        if (watched == m_downButton) ButtonPressed(m_downButton);
    }
    // The filter runs before the button's own mousePressEvent, and the base result lets the press
    // through to it.
    return QWidget::eventFilter(watched, event);
}

void TSpinButtonNew::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        SetFocusBtn(m_upButton);
        ClickShowingErrors(m_upButton);
        break;
    case Qt::Key_Down:
        SetFocusBtn(m_downButton);
        ClickShowingErrors(m_downButton);
        break;
    case Qt::Key_Space:
        ClickShowingErrors(m_focusedButton);
        break;
    default:
        // Unused keys go to the base class, which ignores them so that the parent widget can have
        // them; hence no accept().
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TSpinButtonNew::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Sets just the one bit, so tbAllowTimer and with it the auto-repeat stay on.
    m_focusedButton->SetTimeBtnState(m_focusedButton->TimeBtnState() | TTimerSpeedButton::tbFocusRect);
}

void TSpinButtonNew::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_focusedButton->SetTimeBtnState(m_focusedButton->TimeBtnState() & ~TTimerSpeedButton::tbFocusRect);
}
