/*
 * Drives a spin button with an up and a down half through simulated mouse and key input, and reads
 * the outcome from its signals, focus and geometry. Clicks on a half and keys on the control end
 * in the same two signals, and the space key acts on the half focused last, so the order of the
 * inputs matters. The focus tests first activate their window through a shared helper. The repeat
 * tests hold a half down and let the event loop run in real time, so their limits allow for timer
 * tolerance and busy machines.
 */
#include "Errors.h"
#include "SpinNew.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Keyboard focus takes effect in an active window, so showing the window is not enough and the
// activation is waited for.
void ShowSpinActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on
    // without an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

QPoint Middle(QWidget *w) { return w->rect().center(); }

} // namespace

TEST(TSpinButtonNew, LayoutSplitsTheHeight)
{
    // Each half gets the height divided by two, rounded up, and the lower one is aligned to the
    // bottom. Height 19 gives 10 and 10 with the lower at 9, so they share one row; height 20
    // gives 10 and 10 without overlap. Widths below 13 are raised to 13.
    struct C { int w, h, width, upHeight, downTop, downHeight; };
    for (const C &c : {C{13, 19, 13, 10, 9, 10}, C{13, 20, 13, 10, 10, 10}, C{8, 19, 13, 10, 9, 10},
                       C{20, 7, 20, 4, 3, 4}, C{20, 2, 20, 1, 1, 1}}) {
        const auto l = TSpinButtonNew::CalcLayout(c.w, c.h);
        EXPECT_EQ(l.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(l.upHeight, c.upHeight) << c.w << "x" << c.h;
        EXPECT_EQ(l.downTop, c.downTop) << c.w << "x" << c.h;
        EXPECT_EQ(l.downHeight, c.downHeight) << c.w << "x" << c.h;
    }

    QWidget window;
    auto *spin = new TSpinButtonNew(&window);
    EXPECT_EQ(spin->size(), QSize(13, 19));
    // Qt postpones the resize event of a hidden widget until it is shown, so the window is shown
    // before the resizing is checked.
    window.show();
    spin->resize(8, 19);
    EXPECT_EQ(spin->width(), 13);
    EXPECT_EQ(spin->UpButton()->geometry(), QRect(0, 0, 13, 10));
    EXPECT_EQ(spin->DownButton()->geometry(), QRect(0, 9, 13, 10));
    spin->resize(13, 20);
    EXPECT_EQ(spin->DownButton()->geometry(), QRect(0, 10, 13, 10));
}

TEST(TSpinButtonNew, MouseAndKeysClick)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *spin = new TSpinButtonNew;
    spin->setFixedSize(13, 19);
    spin->SetTabStop(true);
    layout->addWidget(spin);
    ShowSpinActive(window);
    QSignalSpy up(spin, &TSpinButtonNew::OnUpClick);
    QSignalSpy down(spin, &TSpinButtonNew::OnDownClick);

    QTest::mouseClick(spin->DownButton(), Qt::LeftButton, {}, Middle(spin->DownButton()));
    EXPECT_EQ(down.size(), 1);
    EXPECT_EQ(up.size(), 0);
    // Pressing made the down button the focused one and gave the control the focus.
    EXPECT_TRUE(spin->hasFocus());
    EXPECT_EQ(spin->FocusedButton(), spin->DownButton());
    EXPECT_TRUE(spin->DownButton()->TimeBtnState() & TTimerSpeedButton::tbFocusRect);
    EXPECT_FALSE(spin->UpButton()->TimeBtnState() & TTimerSpeedButton::tbFocusRect);

    // An arrow key both clicks its half and makes it the focused one; the space key then repeats
    // that half.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(up.size(), 1);
    EXPECT_EQ(spin->FocusedButton(), spin->UpButton());
    QTest::keyClick(spin, Qt::Key_Space);
    EXPECT_EQ(up.size(), 2);
    QTest::keyClick(spin, Qt::Key_Down);
    QTest::keyClick(spin, Qt::Key_Space);
    // Three down clicks in all: the mouse, the down key and the space after it.
    EXPECT_EQ(down.size(), 3);

    spin->clearFocus();
    EXPECT_FALSE(spin->DownButton()->TimeBtnState() & TTimerSpeedButton::tbFocusRect);
}

TEST(TSpinButtonNew, PressingGivesTheFocusControlTheFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit;
    auto *edit = new QLineEdit;
    auto *spin = new TSpinButtonNew;
    layout->addWidget(other);
    layout->addWidget(edit);
    layout->addWidget(spin);
    spin->SetTabStop(true);
    spin->SetFocusControl(edit);
    ShowSpinActive(window);
    // Focus starts in a third widget, so finding it in the edit field shows that the press moved
    // it there.
    other->setFocus();
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton, {}, Middle(spin->UpButton()));
    EXPECT_TRUE(edit->hasFocus());
    // The control must notice that its focus target is gone. The stored pointer becomes null and
    // the next press gives the focus to the spin button itself.
    delete edit;
    EXPECT_EQ(spin->FocusControl(), nullptr);
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton, {}, Middle(spin->UpButton()));
    EXPECT_TRUE(spin->hasFocus());
}

TEST(TSpinButtonNew, NullGlyphBringsBackTheDefault)
{
    TSpinButtonNew spin;
    QPixmap strip(20, 5);
    strip.fill(Qt::red);
    // The strip is 20 pixels wide and holds two glyphs side by side, so the icon is 10 by 5.
    spin.SetUpNumGlyphs(2);
    spin.SetUpGlyph(strip);
    EXPECT_EQ(spin.UpButton()->iconSize(), QSize(10, 5));
    // A null pixmap restores the built-in glyph and also resets the count to 1; a count of 2 left
    // behind would cut the default image in half.
    spin.SetUpGlyph(QPixmap());
    EXPECT_EQ(spin.UpNumGlyphs(), 1);
    EXPECT_FALSE(spin.UpGlyph().isNull());
    EXPECT_NE(spin.UpGlyph().toImage(), strip.toImage());
}

TEST(TTimerSpeedButton, RepeatsAfter400ThenEvery100UntilRelease)
{
    QWidget window;
    auto *spin = new TSpinButtonNew(&window);
    window.show();
    TTimerSpeedButton *button = spin->UpButton();
    QList<qint64> at;
    QElapsedTimer clock;
    QObject::connect(spin, &TSpinButtonNew::OnUpClick, [&] { at << clock.elapsed(); });

    clock.start();
    QTest::mousePress(button, Qt::LeftButton, {}, Middle(button));
    ASSERT_NE(button->RepeatTimer(), nullptr);
    EXPECT_EQ(button->RepeatTimer()->interval(), TTimerSpeedButton::InitRepeatPause);
    EXPECT_TRUE(button->RepeatTimer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(at.size() >= 4, 5000);
    // The press itself does not click at once: the first click comes after the initial pause of
    // 400 ms, less 2 ms of tolerance.
    EXPECT_GE(at[0], 398);
    EXPECT_EQ(button->RepeatTimer()->interval(), TTimerSpeedButton::RepeatPause);
    // A repeat is never early against its schedule; a busy machine can only make one late, and
    // the next one then comes sooner, so measure each against the first, with the coarse
    // timer's 5 per cent.
    for (int i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[0], 95 * i);

    QTest::mouseRelease(button, Qt::LeftButton, {}, Middle(button));
    EXPECT_FALSE(button->RepeatTimer()->isActive());
    // The count is taken after the release, so a click caused by the release itself would not pass
    // for a repeat. The wait of 250 ms covers two repeat intervals.
    const qsizetype afterRelease = at.size();
    QTest::qWait(250);
    EXPECT_EQ(at.size(), afterRelease);
}

TEST(TTimerSpeedButton, ErrorInARepeatedClickStopsTheRepeat)
{
    TestSupport::MessageBoxRecorder boxes;
    QWidget window;
    auto *spin = new TSpinButtonNew(&window);
    window.show();
    int clicks = 0;
    // The slot runs from the repeat timer, and Qt does not support exceptions passing through its
    // event loop. The error must therefore be caught on the way, shown as a message and end the
    // repeat while the mouse button is still down.
    QObject::connect(spin, &TSpinButtonNew::OnUpClick, [&] {
        ++clicks;
        throw TavoError(QStringLiteral("Värdet är för stort."));
    });
    TTimerSpeedButton *button = spin->UpButton();
    QTest::mousePress(button, Qt::LeftButton, {}, Middle(button));
    QTRY_COMPARE_WITH_TIMEOUT(clicks, 1, 5000);
    EXPECT_FALSE(button->RepeatTimer()->isActive());
    EXPECT_EQ(boxes.texts(), QStringList({"Värdet är för stort."}));
    QTest::qWait(250);
    EXPECT_EQ(clicks, 1);
    QTest::mouseRelease(button, Qt::LeftButton, {}, Middle(button));
}
