#pragma once
// A small up-and-down button pair with auto-repeat, as used next to number fields.
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QTimer;

// A speed button that clicks itself again and again while it is held down, and can draw
// a focus rectangle.
class TTimerSpeedButton : public QToolButton {
    Q_OBJECT
public:
    // The state flags.
    enum TTimeBtnState { tbFocusRect = 0x1, tbAllowTimer = 0x2 };
    // Time from pressing to the first repeated click, and between the following ones.
    static constexpr int InitRepeatPause = 400;
    static constexpr int RepeatPause = 100;

    explicit TTimerSpeedButton(QWidget *parent = nullptr);

    int TimeBtnState() const { return m_state; }
    void SetTimeBtnState(int state);

    // The repeat timer; nullptr until the button was first pressed with tbAllowTimer.
    QTimer *RepeatTimer() const { return m_repeatTimer; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void TimerExpired();

    int m_state = 0;
    QTimer *m_repeatTimer = nullptr;
};

// Two timer buttons on top of each other: up and down. A click on either raises
// OnUpClick or OnDownClick; the arrow keys and Space click them too.
class TSpinButtonNew : public QWidget {
    Q_OBJECT
public:
    static constexpr int MinWidth = 13;

    // Heights and tops of the two buttons for a given size.
    struct Layout {
        int width = 0;
        int upHeight = 0;
        int downTop = 0;
        int downHeight = 0;
    };
    // At least 13 wide; with an odd height the two buttons overlap by one row.
    static Layout CalcLayout(int width, int height);

    explicit TSpinButtonNew(QWidget *parent = nullptr);

    TTimerSpeedButton *UpButton() const { return m_upButton; }
    TTimerSpeedButton *DownButton() const { return m_downButton; }
    // The button that carries the focus rectangle while the control has the focus.
    TTimerSpeedButton *FocusedButton() const { return m_focusedButton; }

    // Glyph strips of 1 to 4 pictures side by side: normal, disabled, (pressed, down).
    // A null pixmap puts back the default glyph with a count of 1.
    QPixmap UpGlyph() const { return m_upGlyph; }
    void SetUpGlyph(const QPixmap &glyph);
    QPixmap DownGlyph() const { return m_downGlyph; }
    void SetDownGlyph(const QPixmap &glyph);
    int UpNumGlyphs() const { return m_upNumGlyphs; }
    void SetUpNumGlyphs(int count);
    int DownNumGlyphs() const { return m_downNumGlyphs; }
    void SetDownNumGlyphs(int count);

    // The control that gets the focus when a button is pressed; cleared when it is freed.
    QWidget *FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget *control) { m_focusControl = control; }

    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool value);

signals:
    void OnUpClick();
    void OnDownClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override { return QSize(MinWidth, 19); }

private:
    TTimerSpeedButton *CreateButton(const char *name);
    void ApplyLayout();
    void ApplyGlyph(TTimerSpeedButton *button, const QPixmap &glyph, int count);
    void ButtonPressed(TTimerSpeedButton *button);
    void SetFocusBtn(TTimerSpeedButton *button);
    bool CanTakeFocus(const QWidget *widget) const;

    TTimerSpeedButton *m_upButton;
    TTimerSpeedButton *m_downButton;
    TTimerSpeedButton *m_focusedButton;
    QPixmap m_upGlyph;
    QPixmap m_downGlyph;
    int m_upNumGlyphs = 1;
    int m_downNumGlyphs = 1;
    QPointer<QWidget> m_focusControl;
    bool m_tabStop = false;
    bool m_inLayout = false;
};
