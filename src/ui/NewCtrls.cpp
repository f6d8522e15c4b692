/*
 * Implements an edit that paints its own aligned text while unfocused, and a row of ten buttons
 * that drives a data set through the INavigable interface. In the navigator, a mouse click or the
 * space key passes through ButtonClicked to BtnClick, which runs the data-set operation between
 * two signals. In the other direction, whoever watches the data set calls the data link, whose
 * three updates enable or disable the buttons and report the enabled set. These updates share
 * m_lastReported and m_skipReposition, so their order matters: ActiveChanged starts from zero,
 * then runs DataChanged before EditingChanged.
 */
#include "NewCtrls.h"

#include "ControlGlyphs.h"
#include "Errors.h"
#include "HostServices.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// Shows an error that a control's action raised; an event handler must not let it
// travel on into the event loop.
void ShowActionError(const std::exception &error)
{
    // A TavoError carries its text as a QString; for other exceptions what() is read as UTF-8.
    const auto *tavo = dynamic_cast<const TavoError *>(&error);
    const QString text = tavo ? tavo->message() : QString::fromUtf8(error.what());
    Host::ShowMessageBox(text, QString(), Host::MbOk | Host::MbIconError);
}

// Makes the edit's own (focused) painting use the chosen password character.
class PasswordCharStyle : public QProxyStyle {
public:
    explicit PasswordCharStyle(QChar passwordChar) : m_passwordChar(passwordChar) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // QLineEdit asks its style for this hint when the echo mode is Password. The other hints
        // pass through, so the rest of the look stays that of the base style.
        if (hint == SH_LineEdit_PasswordCharacter) return m_passwordChar.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_passwordChar;
};

// Indexed by TNavigateBtn, so the order must match that enum. The names serve as object names and
// as the ends of glyph names: nbFirst loads "dbnw_FIRST".
const char *const NavButtonNames[NavButtonCount] = {
    "FIRST", "PRIOR", "NEXT", "LAST", "INSERT", "DELETE", "EDIT", "POST", "CANCEL", "REFRESH"};

} // namespace

// ---------------------------------------------------------------------------------------
// TMaskEditNew

TMaskEditNew::TMaskEditNew(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(false);
    // The margin starts at 0 and is otherwise recomputed only on a font change, so it needs a
    // first value here.
    UpdateTextMargin();
}

TMaskEditNew::~TMaskEditNew()
{
    // The proxy style goes with this object; the widget must not keep pointing at it.
    if (m_passwordStyle) setStyle(nullptr);
}

void TMaskEditNew::SetAlignment(TAlignment value)
{
    if (m_alignment == value) return;
    m_alignment = value;
    update();
}

// setStyle does not take ownership, so the order of steps matters. When clearing, the widget lets
// go of the style before reset() deletes it; when replacing, the new style is installed before the
// move assignment deletes the old one. In neither case does the widget point at a deleted style.
void TMaskEditNew::SetPasswordChar(QChar value)
{
    if (m_passwordChar == value) return;
    m_passwordChar = value;
    if (value.isNull()) {
        setEchoMode(QLineEdit::Normal);
        setStyle(nullptr);
        m_passwordStyle.reset();
    } else {
        auto style = std::make_unique<PasswordCharStyle>(value);
        setStyle(style.get());
        m_passwordStyle = std::move(style);
        setEchoMode(QLineEdit::Password);
    }
    update();
}

QString TMaskEditNew::DisplayText() const
{
    if (m_passwordChar.isNull()) return text();
    return QString(text().size(), m_passwordChar);
}

// With left 0, right 100, a text width of 40 and margin 3, the result is 57 for right, 30 for
// centre and 3 for left. Centring ignores the margin. A text wider than the field gives a negative
// x when right-aligned (width 120: -23), which keeps the end of the text in view.
int TMaskEditNew::AlignedTextX(TAlignment alignment, int left, int right, int textWidth, int margin)
{
    switch (alignment) {
    case taRightJustify: return right - textWidth - margin;
    case taCenter: return (left + right - textWidth) / 2;
    case taLeftJustify: break;
    }
    return left + margin;
}

int TMaskEditNew::UnfocusedTextX() const
{
    // The margin counts from the border, and without a frame the text starts right at the edge.
    const int margin = hasFrame() ? m_textMargin - 1 : 0;
    const int textWidth = fontMetrics().horizontalAdvance(DisplayText());
    return AlignedTextX(m_alignment, 0, width(), textWidth, margin);
}

void TMaskEditNew::UpdateTextMargin()
{
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    const int ownHeight = QFontMetrics(font()).height();
    // Integer division: heights of 16 and 20 give 16 / 4 = 4, so a larger font in the control
    // alone does not widen the margin.
    m_textMargin = std::min(systemHeight, ownHeight) / 4;
}

void TMaskEditNew::focusInEvent(QFocusEvent *event)
{
    // Set before the base handler runs, so that a repaint it causes already takes the focused
    // branch of paintEvent.
    m_focused = true;
    QLineEdit::focusInEvent(event);
    if (m_alignment != taLeftJustify) update();
}

void TMaskEditNew::focusOutEvent(QFocusEvent *event)
{
    // Leaving never checks an incomplete mask: result fields are left half filled.
    m_focused = false;
    QLineEdit::focusOutEvent(event);
    setCursorPosition(0);
    if (m_alignment != taLeftJustify) update();
}

void TMaskEditNew::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) UpdateTextMargin();
    QLineEdit::changeEvent(event);
}

void TMaskEditNew::paintEvent(QPaintEvent *event)
{
    // The choice follows m_focused, not hasFocus(), so it changes exactly with the two focus
    // handlers. The painting below draws border, background and text, but no cursor or selection.
    if (m_focused) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QRect client = rect();
    if (hasFrame()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines at x + width and y + height, hence the
        // -1: a 100 by 20 widget gets its border on columns 0 to 99. The client area then shrinks
        // by one pixel so that the fill spares the border.
        painter.drawRect(client.adjusted(0, 0, -1, -1));
        client.adjust(1, 1, -1, -1);
    }
    painter.fillRect(client, palette().color(QPalette::Base));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.setClipRect(client);
    // The point is the baseline, so the ascent is added to put the top of the text one pixel down.
    // The clip set above cuts off text whose x is negative or that runs past the right side.
    painter.drawText(QPoint(UnfocusedTextX(), 1 + fontMetrics().ascent()), DisplayText());
}

// ---------------------------------------------------------------------------------------
// TNavDataLinkNew

void TNavDataLinkNew::ActiveChanged()
{
    if (m_navigator) m_navigator->ActiveChanged();
}

void TNavDataLinkNew::DataSetChanged()
{
    if (m_navigator) m_navigator->DataChanged();
}

void TNavDataLinkNew::EditingChanged()
{
    if (m_navigator) m_navigator->EditingChanged();
}

// ---------------------------------------------------------------------------------------
// TNavButton

TNavButton::TNavButton(TDBNavigatorNew *navigator, TNavigateBtn index)
    : QToolButton(navigator), m_navigator(navigator), m_index(index)
{
    setObjectName(QString::fromLatin1(NavButtonNames[index]));
    // The keyboard focus belongs to the navigator as a whole; a button that took it would stop the
    // arrow keys from reaching keyPressEvent.
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    setIcon(QIcon(ControlGlyph(QString::asprintf("dbnw_%s", NavButtonNames[index]))));
}

void TNavButton::mousePressEvent(QMouseEvent *event)
{
    // Told first, so the navigator has the focus and the mark is on this button before the press
    // is handled.
    if (event->button() == Qt::LeftButton) m_navigator->ButtonPressed(this);
    QToolButton::mousePressEvent(event);
}

void TNavButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    // Drawn over the finished button. Both the navigator's focus and its marked index decide, so a
    // change of either must repaint the button concerned.
    if (m_navigator->hasFocus() && m_navigator->FocusedButton() == m_index) {
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(3, 3, -3, -3);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

// ---------------------------------------------------------------------------------------
// TDBNavigatorNew

TDBNavigatorNew::Layout TDBNavigatorNew::CalcLayout(int width, int height, TButtonSet visible, bool alignNone)
{
    constexpr int MinButtonWidth = 20;
    constexpr int MinButtonHeight = 18;
    int count = 0;
    for (int i = 0; i < NavButtonCount; ++i)
        if (visible & NavBit(i)) ++count;
    // With no visible button the count would be 0 and the division below would fail.
    count = std::max(count, 1);

    Layout layout;
    layout.width = std::max(width, count * MinButtonWidth);
    layout.height = std::max(height, MinButtonHeight);
    // Rounded down: 241 pixels for ten buttons give 24 each. With alNone the navigator then
    // becomes 240 wide and no pixels are left over.
    const int buttonWidth = layout.width / count;
    if (alignNone) layout.width = count * buttonWidth;

    // The left-over pixels go one each to buttons spread evenly along the row.
    const int extra = layout.width - count * buttonWidth;
    // An error counter that starts at half the count. For 243 pixels and ten buttons, 3 are left
    // over: the counter falls 5, 2, -1, so button 1 gets a pixel and the counter returns to 9;
    // buttons 5 and 8 get the others. The row is 7 * 24 + 3 * 25 = 243. Since the remainder is
    // below the count, one pixel per button is enough.
    int spread = count / 2;
    int x = 0;
    for (int i = 0; i < NavButtonCount; ++i) {
        if (visible & NavBit(i)) {
            int space = 0;
            if (extra > 0) {
                spread -= extra;
                if (spread < 0) {
                    spread += count;
                    space = 1;
                }
            }
            layout.buttons[i] = QRect(x, 0, buttonWidth + space, layout.height);
            x += buttonWidth + space;
        } else {
            layout.buttons[i] = QRect(layout.width + 1, 0, buttonWidth, layout.height);
        }
    }
    return layout;
}

QStringList TDBNavigatorNew::DefaultHints()
{
    // The Prior button shares the Last button's text.
    return {QStringLiteral("Första"),      QStringLiteral("Sista"),       QStringLiteral("Nästa"),
            QStringLiteral("Sista"),       QStringLiteral("Infoga post"), QStringLiteral("Radera post"),
            QStringLiteral("Ändra post"),  QStringLiteral("Spara"),       QStringLiteral("Avbryt ändring"),
            QStringLiteral("Uppdatera data")};
}

TDBNavigatorNew::TDBNavigatorNew(QWidget *parent) : QWidget(parent), m_dataLink(this)
{
    for (int i = 0; i < NavButtonCount; ++i) {
        auto *button = new TNavButton(this, TNavigateBtn(i));
        connect(button, &QToolButton::clicked, this, [this, button] { ButtonClicked(button); });
        m_buttons[i] = button;
    }
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ApplyHints();
    resize(241, 25);
    // Qt delays the resize event of a widget that is not yet shown, so the buttons are placed here
    // directly.
    ApplyLayout();
    ActiveChanged();
}

TDBNavigatorNew::~TDBNavigatorNew()
{
    // The base destructor deletes child objects after this class's members are gone. If the data
    // set were among them, the lambda would still write to m_dataLink.
    disconnect(m_dataSetDestroyed);
}

void TDBNavigatorNew::SetDataSource(INavigable *dataSet)
{
    // The old connection goes first; otherwise the end of the earlier data set would clear the new
    // one.
    disconnect(m_dataSetDestroyed);
    m_dataLink.m_dataSet = dataSet;
    // A cross-cast that gives null when the implementing object is no QObject. Such a data set
    // sends no notice of its end, so the caller must set another source or nullptr before deleting
    // it.
    if (auto *object = dynamic_cast<QObject *>(dataSet)) {
        m_dataSetDestroyed = connect(object, &QObject::destroyed, this, [this] {
            // When destroyed() is emitted the derived part of the object is already gone. The
            // pointer must be null before ActiveChanged, which would otherwise call Active() on
            // it.
            m_dataLink.m_dataSet = nullptr;
            ActiveChanged();
        });
    }
    ActiveChanged();
}

void TDBNavigatorNew::SetVisibleButtons(TButtonSet value)
{
    // Bits beyond the ten buttons are dropped. The current width is shared anew among the visible
    // ones: 240 pixels for five buttons give 48 each.
    m_visibleButtons = value & AllNavButtons;
    ApplyLayout();
    updateGeometry();
}

void TDBNavigatorNew::SetFlat(bool value)
{
    m_flat = value;
    for (TNavButton *button : m_buttons) button->setAutoRaise(value);
}

void TDBNavigatorNew::SetHints(const QStringList &value)
{
    const auto asText = [](const QStringList &list) {
        QString text;
        for (const QString &line : list) text += line + QStringLiteral("\r\n");
        return text;
    };
    // Hints equal to the defaults are stored as an empty list, so Hints() then returns nothing.
    if (asText(value) == asText(DefaultHints()))
        m_hints.clear();
    else
        m_hints = value;
    ApplyHints();
}

void TDBNavigatorNew::SetAlign(TAlign value)
{
    m_align = value;
    setSizePolicy(value == alNone ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    ApplyLayout();
}

void TDBNavigatorNew::SetTabStop(bool value)
{
    m_tabStop = value;
    // Only Tab gives focus through the policy; focus by mouse is handled in ButtonPressed.
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

void TDBNavigatorNew::ApplyHints()
{
    const QStringList defaults = DefaultHints();
    for (int i = 0; i < NavButtonCount; ++i) {
        // The list may be shorter than ten; the buttons past its end keep their defaults.
        const bool custom = i < m_hints.size() && !m_hints[i].isEmpty();
        m_buttons[i]->setToolTip(custom ? m_hints[i] : defaults[i]);
    }
}

void TDBNavigatorNew::ApplyLayout()
{
    // The resize below can call resizeEvent at once, which comes back here. The inner call is
    // dropped because the outer one goes on to place the buttons for the size it has computed.
    if (m_inLayout) return;
    m_inLayout = true;
    const Layout layout = CalcLayout(width(), height(), m_visibleButtons, m_align == alNone);
    if (layout.width != width() || layout.height != height()) resize(layout.width, layout.height);
    for (int i = 0; i < NavButtonCount; ++i) {
        m_buttons[i]->setGeometry(layout.buttons[i]);
        m_buttons[i]->setVisible(m_visibleButtons & NavBit(i));
    }
    m_inLayout = false;
}

QSize TDBNavigatorNew::sizeHint() const
{
    const Layout layout = CalcLayout(width(), height(), m_visibleButtons, m_align == alNone);
    return QSize(layout.width, layout.height);
}

void TDBNavigatorNew::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ApplyLayout();
}

bool TDBNavigatorNew::OwnEnabled() const
{
    // This attribute marks a widget that was disabled itself, so a disabled parent alone does not
    // count here.
    return !testAttribute(Qt::WA_ForceDisabled);
}

bool TDBNavigatorNew::HasButtonChangedHandler() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TDBNavigatorNew::OnButtonChanged));
}

void TDBNavigatorNew::Report(TButtonSet set)
{
    // Stored before the signal, so a handler that reads ReportedButtons() sees the new set, and a
    // nested report of the same set ends here.
    if (set == m_lastReported) return;
    m_lastReported = set;
    emit OnButtonChanged(set);
}

void TDBNavigatorNew::DataChanged()
{
    // A true value implies that the data set is not null; the conditions below depend on it being
    // tested first.
    const bool live = OwnEnabled() && m_dataLink.Active();
    INavigable *dataSet = DataSource();
    const bool upEnable = live && !dataSet->Bof();
    const bool downEnable = live && !dataSet->Eof();
    // Bof and Eof together mean an empty data set, which has nothing to delete.
    const bool deleteEnable = live && dataSet->CanModify() && !(dataSet->Bof() && dataSet->Eof());
    m_buttons[nbFirst]->setEnabled(upEnable);
    m_buttons[nbPrior]->setEnabled(upEnable);
    m_buttons[nbNext]->setEnabled(downEnable);
    m_buttons[nbLast]->setEnabled(downEnable);
    m_buttons[nbDelete]->setEnabled(deleteEnable);

    // Replaces only the five bits this update decides and keeps those of EditingChanged. On the
    // first of several records of a modifiable set, Next, Last and Delete add 4 + 8 + 32 = 44.
    TButtonSet set = m_lastReported & ~(NavBit(nbFirst) | NavBit(nbPrior) | NavBit(nbNext) |
                                        NavBit(nbLast) | NavBit(nbDelete));
    if (upEnable) set |= NavBit(nbFirst) | NavBit(nbPrior);
    if (downEnable) set |= NavBit(nbNext) | NavBit(nbLast);
    if (deleteEnable) set |= NavBit(nbDelete);
    Report(set);

    // The flag holds back one signal: after EditingChanged on a modifiable data set, the next data
    // change does not count as a move.
    if (!m_skipReposition) emit OnReposition();
    m_skipReposition = false;
}

void TDBNavigatorNew::EditingChanged()
{
    const bool canModify = OwnEnabled() && m_dataLink.Active() && DataSource()->CanModify();
    const bool editing = canModify && DataSource()->Editing();
    m_skipReposition = canModify;
    m_buttons[nbInsert]->setEnabled(canModify);
    m_buttons[nbRefresh]->setEnabled(canModify);
    m_buttons[nbEdit]->setEnabled(canModify && !editing);
    m_buttons[nbPost]->setEnabled(canModify && editing);
    m_buttons[nbCancel]->setEnabled(canModify && editing);

    // Without a listener the set is not updated, so ReportedButtons() then keeps its earlier
    // editing bits.
    if (!HasButtonChangedHandler()) return;
    TButtonSet set = m_lastReported & ~(NavBit(nbInsert) | NavBit(nbRefresh) | NavBit(nbEdit) |
                                        NavBit(nbPost) | NavBit(nbCancel));
    if (canModify) set |= NavBit(nbInsert) | NavBit(nbRefresh);
    if (canModify && !editing) set |= NavBit(nbEdit);
    if (canModify && editing) set |= NavBit(nbPost) | NavBit(nbCancel);
    Report(set);
}

void TDBNavigatorNew::ActiveChanged()
{
    // Starting from zero makes Report signal the first non-empty set again, even if it equals the
    // one before.
    m_lastReported = 0;
    if (OwnEnabled() && m_dataLink.Active()) {
        m_skipReposition = false;
        DataChanged();
        EditingChanged();
        // EditingChanged has just set the flag; left on, it would swallow OnReposition for the
        // first real move.
        m_skipReposition = false;
    } else {
        for (TNavButton *button : m_buttons) button->setEnabled(false);
        // Emitted directly because Report would see no change from the zero just stored. Each call
        // without an active data set therefore signals an empty set.
        emit OnButtonChanged(0);
    }
}

void TDBNavigatorNew::BtnClick(int index)
{
    ActionAllowed = true;
    INavigable *dataSet = DataSource();
    if (dataSet && dataSet->Active()) {
        emit BeforeAction(index);
        // Read again because a BeforeAction handler may have changed the source or destroyed the
        // data set.
        dataSet = DataSource();
        if (ActionAllowed && dataSet) {
            switch (index) {
            case nbFirst: dataSet->First(); break;
            case nbPrior: dataSet->Prior(); break;
            case nbNext: dataSet->Next(); break;
            case nbLast: dataSet->Last(); break;
            case nbInsert: dataSet->Insert(); break;
            case nbDelete:
                // Without ConfirmDelete the box is not shown; with it, any answer but Cancel
                // deletes.
                if (!m_confirmDelete ||
                    Host::ShowMessageBox(QStringLiteral("Ta bort post?"), QString(),
                                         Host::MbOkCancel | Host::MbIconQuestion) != Host::IdCancel)
                    dataSet->Delete();
                break;
            case nbEdit: dataSet->Edit(); break;
            case nbPost: dataSet->Post(); break;
            case nbCancel: dataSet->Cancel(); break;
            case nbRefresh: dataSet->Refresh(); break;
            default: break;
            }
        }
    }
    // Also raised when no data set is active, when BeforeAction cancelled the action or when the
    // deletion was declined.
    emit OnClick(index);
}

void TDBNavigatorNew::ButtonClicked(TNavButton *button)
{
    // Mouse clicks and the space key both come through here, so their errors end in a message box.
    // Code that calls BtnClick directly must catch them itself.
    try {
        BtnClick(button->Index());
    } catch (const std::exception &error) {
        ShowActionError(error);
    }
}

void TDBNavigatorNew::ButtonPressed(TNavButton *button)
{
    // The focus is taken first, since the mark moves only while the navigator has it.
    if (m_tabStop && !hasFocus() && isEnabled() && isVisible()) setFocus(Qt::MouseFocusReason);
    if (hasFocus()) SetFocusedButton(button->Index());
}

void TDBNavigatorNew::SetFocusedButton(int index)
{
    if (index == m_focusedButton) return;
    const int old = m_focusedButton;
    m_focusedButton = index;
    // Both buttons need a repaint: one to lose the mark, the other to gain it.
    m_buttons[old]->update();
    m_buttons[index]->update();
}

void TDBNavigatorNew::keyPressEvent(QKeyEvent *event)
{
    const auto visible = [this](int i) { return (m_visibleButtons & NavBit(i)) != 0; };
    switch (event->key()) {
    // The arrows pass over hidden buttons but stop on disabled ones. With 0, 1 and 4 visible,
    // Right goes from 1 to 4; at the end of the row the mark stays put.
    case Qt::Key_Left:
        for (int i = m_focusedButton - 1; i >= 0; --i)
            if (visible(i)) {
                SetFocusedButton(i);
                break;
            }
        break;
    case Qt::Key_Right:
        for (int i = m_focusedButton + 1; i < NavButtonCount; ++i)
            if (visible(i)) {
                SetFocusedButton(i);
                break;
            }
        break;
    case Qt::Key_Space:
        // A click on a disabled button does not arrive, but the key does, so the state is checked
        // here.
        if (m_buttons[m_focusedButton]->isEnabled()) ButtonClicked(m_buttons[m_focusedButton]);
        break;
    default:
        // Returns before accept(), so the base class decides whether the key goes on to the
        // parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TDBNavigatorNew::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The mark is painted by the button, a separate widget that has to be told when the
    // navigator's focus changes.
    m_buttons[m_focusedButton]->update();
}

void TDBNavigatorNew::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_buttons[m_focusedButton]->update();
}

void TDBNavigatorNew::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // OwnEnabled may have changed, so the button states are worked out anew; with an active data
    // set this also raises OnReposition.
    if (event->type() == QEvent::EnabledChange) ActiveChanged();
}
