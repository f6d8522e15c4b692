/*
 * Tests two custom controls: an edit that paints its text aligned while it lacks the focus, and a
 * navigator bar that drives a data set. The edit tests compare computed text positions with the
 * pixels actually painted. The navigator tests use a fake data set that records calls. The fake
 * does not announce its own changes, so a test sets its fields and then calls DataSetChanged or
 * EditingChanged on the navigator's data link before it looks at buttons and signals. Clicks run
 * the other way: BeforeAction, the call on the data set, then OnClick.
 */
#include "Errors.h"
#include "NewCtrls.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Bounding box of the pixels inside the frame that differ from the edit's background.
QRect InkBox(QWidget &widget)
{
    // The widget is rendered into an image, so nothing is read from the screen and windows lying
    // above do not matter.
    const QImage image = widget.grab().toImage();
    const QRgb base = widget.palette().color(QPalette::Base).rgb();
    // Starts as a null rectangle, which a union ignores, so the first differing pixel defines the
    // box. If nothing is painted the null rectangle is returned. A visible text cursor counts as
    // ink as well.
    QRect box;
    // Two pixels are left out on each side so that the frame is not taken for text.
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (image.pixel(x, y) != base) box |= QRect(x, y, 1, 1);
    return box;
}

// Shows a window and makes it the active one, so focus moves as it would for a user.
void ShowActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus events reach a widget only in the active window, hence the wait. A failed ASSERT
    // returns from this helper but does not stop the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace

// Right: 100 - 40 - 2 = 58. Left: 0 + 2 = 2. Centre: (100 - 40) / 2 = 30, where the margin plays
// no part; with width 41 the half pixel is dropped and 59 / 2 gives 29.
TEST(TMaskEditNew, AlignedTextPosition)
{
    struct C { TAlignment a; int left, right, width, margin, x; };
    for (const C &c : {C{taRightJustify, 0, 100, 40, 2, 58}, C{taCenter, 0, 100, 40, 2, 30},
                       C{taLeftJustify, 0, 100, 40, 2, 2}, C{taCenter, 0, 100, 41, 0, 29}})
        EXPECT_EQ(TMaskEditNew::AlignedTextX(c.a, c.left, c.right, c.width, c.margin), c.x) << c.a;
}

// The alignment is a matter of painting only. The test measures the ink without focus, with focus
// and after leaving again.
TEST(TMaskEditNew, PaintsRightAlignedOnlyWhileUnfocused)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TMaskEditNew;
    auto *other = new QLineEdit;
    // A fixed width lets the expected positions below be computed from 100.
    edit->setFixedWidth(100);
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->SetAlignment(taRightJustify);
    edit->setText(QStringLiteral("1234"));
    EXPECT_FALSE(edit->isReadOnly());
    ShowActive(window);
    // The other edit takes the focus, since the aligned painting shows only while this one lacks
    // it.
    other->setFocus();

    const int textWidth = edit->fontMetrics().horizontalAdvance(QStringLiteral("1234"));
    const int margin = std::min(QFontMetrics(QApplication::font()).height(), edit->fontMetrics().height()) / 4;
    EXPECT_EQ(edit->TextMargin(), margin);
    // The right edge keeps one pixel less than the margin. With a margin of 4 and a text 28 wide,
    // the text starts at 100 - 28 - 3 = 69.
    EXPECT_EQ(edit->UnfocusedTextX(), 100 - textWidth - (margin - 1));
    QRect ink = InkBox(*edit);
    // One pixel of tolerance, because a glyph may start slightly beside its nominal position.
    EXPECT_GE(ink.left(), edit->UnfocusedTextX() - 1);
    EXPECT_LE(ink.right(), 100 - (margin - 1));

    // With the focus it is the ordinary left-aligned edit.
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->Focused());
    ink = InkBox(*edit);
    // At least ten pixels to the left of the aligned position, so a small shift in rendering
    // cannot pass for left alignment.
    EXPECT_LT(ink.left(), 100 - textWidth - (margin - 1) - 10);

    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(edit->Focused());
    // Leaving the field puts the cursor back at the start.
    EXPECT_EQ(edit->cursorPosition(), 0);
}

// Two edits of equal size and alignment are compared: one masks "abc", the other really contains
// three asterisks. Equal images prove that neither the characters nor their widths show through.
TEST(TMaskEditNew, PasswordCharacterIsShownNeverTheText)
{
    TMaskEditNew secret;
    TMaskEditNew stars;
    for (TMaskEditNew *e : {&secret, &stars}) {
        e->resize(100, 24);
        e->SetAlignment(taCenter);
    }
    secret.setText(QStringLiteral("abc"));
    secret.SetPasswordChar(QLatin1Char('*'));
    stars.setText(QStringLiteral("***"));
    EXPECT_EQ(secret.DisplayText(), QStringLiteral("***"));
    EXPECT_EQ(secret.displayText(), QStringLiteral("***"));  // the focused painting too
    EXPECT_EQ(secret.grab().toImage(), stars.grab().toImage());

    // A null character turns the masking off and the plain text is displayed again.
    secret.SetPasswordChar(QChar());
    EXPECT_EQ(secret.DisplayText(), QStringLiteral("abc"));
}

// The mask wants four digits and gets one. The focus must still move on, with no message and with
// the partial input kept.
TEST(TMaskEditNew, LeavingAnIncompleteMaskRaisesNothing)
{
    TestSupport::MessageBoxRecorder boxes;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TMaskEditNew;
    auto *other = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->setInputMask(QStringLiteral("99-99"));
    ShowActive(window);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("1"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(edit->Focused());
    // The unfilled positions are left out of text() while the separator stays, hence "1-".
    EXPECT_EQ(edit->text(), QStringLiteral("1-"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The margin is a quarter of the smaller of two font heights, the application's and the edit's.
// The edit's counts at 8 pixels; at 60 the application's font is the limit. The value must follow
// setFont at once.
TEST(TMaskEditNew, TextMarginFollowsTheFont)
{
    TMaskEditNew edit;
    QFont small = edit.font();
    small.setPixelSize(8);
    edit.setFont(small);
    EXPECT_EQ(edit.TextMargin(), std::min(QFontMetrics(QApplication::font()).height(), QFontMetrics(small).height()) / 4);
    QFont big = small;
    big.setPixelSize(60);
    edit.setFont(big);
    EXPECT_EQ(edit.TextMargin(), QFontMetrics(QApplication::font()).height() / 4);
}

// ---------------------------------------------------------------------------------------

namespace {

// A data set of n rows with a current row, that records what the navigator asks of it.
class FakeDataSet : public QObject, public INavigable {
public:
    // With canModify false the data set is read-only. The row count is fixed: Insert and Delete
    // are recorded but change nothing.
    explicit FakeDataSet(int rows, bool canModify = true) : m_rows(rows), m_canModify(canModify) {}

    // Public so that tests can set any state directly. A change here reaches the navigator only
    // when the test notifies the data link.
    bool active = true;
    bool editing = false;
    int current = 0;
    QStringList calls;
    bool failPost = false;

    bool Active() const override { return active; }
    // An empty data set is at its beginning and its end at once, which is what disables all four
    // moving buttons.
    bool Bof() const override { return m_rows == 0 || current == 0; }
    bool Eof() const override { return m_rows == 0 || current == m_rows - 1; }
    bool CanModify() const override { return m_canModify; }
    bool Editing() const override { return editing; }
    void First() override { calls << "First"; current = 0; }
    void Prior() override { calls << "Prior"; current = std::max(0, current - 1); }
    void Next() override { calls << "Next"; current = std::min(m_rows - 1, current + 1); }
    void Last() override { calls << "Last"; current = m_rows - 1; }
    void Insert() override { calls << "Insert"; }
    void Delete() override { calls << "Delete"; }
    void Edit() override { calls << "Edit"; }
    // The call is recorded before the exception, so a failed attempt shows in calls as well.
    void Post() override
    {
        calls << "Post";
        if (failPost) throw DbError(QStringLiteral("Posten kunde inte sparas."));
    }
    void Cancel() override { calls << "Cancel"; }
    void Refresh() override { calls << "Refresh"; }

private:
    int m_rows;
    bool m_canModify;
};

// Builds a set from button numbers, one bit each; naming a button twice makes no difference.
constexpr TButtonSet Bits(std::initializer_list<int> buttons)
{
    TButtonSet set = 0;
    for (int b : buttons) set |= NavBit(b);
    return set;
}

// Lists the widths of the visible buttons in button order and leaves hidden ones out, so an empty
// set gives an empty list.
QList<int> Widths(const TDBNavigatorNew::Layout &layout, TButtonSet visible)
{
    QList<int> widths;
    for (int i = 0; i < NavButtonCount; ++i)
        if (visible & NavBit(i)) widths << layout.buttons[i].width();
    return widths;
}

} // namespace

// Unaligned, the bar shrinks to a multiple of the button width: 103 for four buttons becomes 100.
// Aligned, it keeps its width and spreads the rest: 103 leaves 3 pixels, so three buttons get 26;
// 247 for ten leaves 7, so seven get 25. A button is at least 20 wide and 18 high, which turns 50
// by 10 into 80 by 18.
TEST(TDBNavigatorNew, LayoutSpreadsLeftOverPixels)
{
    const TButtonSet four = Bits({nbFirst, nbPrior, nbNext, nbLast});
    struct C { const char *name; int w, h; TButtonSet visible; bool alignNone; int width, height; QList<int> widths; };
    const C cases[] = {
        {"four, not aligned", 103, 25, four, true, 100, 25, {25, 25, 25, 25}},
        {"four, aligned", 103, 25, four, false, 103, 25, {26, 25, 26, 26}},
        {"ten at the start size", 241, 25, AllNavButtons, true, 240, 25, QList<int>(10, 24)},
        {"ten aligned at 247", 247, 25, AllNavButtons, false, 247, 25, {25, 24, 25, 25, 24, 25, 25, 25, 24, 25}},
        {"too small", 50, 10, four, true, 80, 18, {20, 20, 20, 20}},
        {"none visible counts as one", 10, 25, 0, true, 20, 25, {}},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = TDBNavigatorNew::CalcLayout(c.w, c.h, c.visible, c.alignNone);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(Widths(layout, c.visible), c.widths);
        // Adds up the widths so far: each visible button must start exactly where the one before
        // it ended, without gap or overlap.
        int x = 0;
        for (int i = 0; i < NavButtonCount; ++i) {
            if (c.visible & NavBit(i)) {
                EXPECT_EQ(layout.buttons[i].left(), x);
                x += layout.buttons[i].width();
            } else {
                // Hidden buttons keep a place just beyond the right edge, where they cannot cover
                // a visible one.
                EXPECT_EQ(layout.buttons[i].left(), c.width + 1);
            }
        }
    }
}

TEST(TDBNavigatorNew, WidgetTakesItsLayout)
{
    QWidget window;
    auto *nav = new TDBNavigatorNew(&window);
    EXPECT_EQ(nav->size(), QSize(240, 25));
    nav->SetVisibleButtons(Bits({nbFirst, nbPrior, nbNext, nbLast}));
    window.show();
    // Not aligned at this point, so the widget corrects the requested 103 to 100 by itself.
    nav->resize(103, 25);
    EXPECT_EQ(nav->width(), 100);
    EXPECT_EQ(nav->Button(nbLast)->geometry(), QRect(75, 0, 25, 25));
    EXPECT_FALSE(nav->Button(nbInsert)->isVisible());

    // An aligned bar must fill the width it is given; the same resize now keeps 103 and the first
    // button takes an extra pixel.
    nav->SetAlign(TDBNavigatorNew::alTop);
    nav->resize(103, 25);
    EXPECT_EQ(nav->width(), 103);
    EXPECT_EQ(nav->Button(nbFirst)->width(), 26);
    EXPECT_EQ(nav->Button(nbPrior)->geometry(), QRect(26, 0, 25, 25));
}

TEST(TDBNavigatorNew, HintsDefaultAndCustom)
{
    TDBNavigatorNew nav;
    EXPECT_EQ(nav.Button(nbFirst)->toolTip(), QStringLiteral("Första"));
    EXPECT_EQ(nav.Button(nbPrior)->toolTip(), QStringLiteral("Sista"));
    EXPECT_EQ(nav.Button(nbCancel)->toolTip(), QStringLiteral("Avbryt ändring"));
    // An empty entry keeps the default for its button, and so do the buttons beyond the end of a
    // short list.
    nav.SetHints({QString(), QStringLiteral("Föregående")});
    EXPECT_EQ(nav.Button(nbFirst)->toolTip(), QStringLiteral("Första"));
    EXPECT_EQ(nav.Button(nbPrior)->toolTip(), QStringLiteral("Föregående"));
    EXPECT_EQ(nav.Hints().size(), 2);
    // Setting exactly the defaults counts as having no hints of one's own, so Hints() is empty
    // afterwards and not a copy of the default list.
    nav.SetHints(TDBNavigatorNew::DefaultHints());
    EXPECT_TRUE(nav.Hints().isEmpty());
    EXPECT_EQ(nav.Button(nbPrior)->toolTip(), QStringLiteral("Sista"));
}

// Walks one navigator through an empty, a filled, an edited and a read-only data set, then through
// disabling and deletion. OnButtonChanged carries the new set and must come only when that set
// differs from the last one reported.
TEST(TDBNavigatorNew, ButtonStatesFollowTheDataSet)
{
    TDBNavigatorNew nav;
    QSignalSpy changed(&nav, &TDBNavigatorNew::OnButtonChanged);
    FakeDataSet empty(0);
    nav.SetDataSource(&empty);
    for (int b : {nbFirst, nbPrior, nbNext, nbLast, nbDelete, nbPost, nbCancel})
        EXPECT_FALSE(nav.Button(TNavigateBtn(b))->isEnabled()) << b;
    // Without rows there is nothing to move to or delete, but inserting, editing and refreshing
    // remain possible in a data set that can be modified.
    for (int b : {nbInsert, nbEdit, nbRefresh}) EXPECT_TRUE(nav.Button(TNavigateBtn(b))->isEnabled()) << b;
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).value<TButtonSet>(), Bits({nbInsert, nbEdit, nbRefresh}));

    // On the heap because it is deleted further down while the navigator is still connected to it.
    auto *rows = new FakeDataSet(5);
    // A middle row, so that moving is possible in both directions.
    rows->current = 2;
    nav.SetDataSource(rows);
    EXPECT_EQ(nav.ReportedButtons(), Bits({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbRefresh}));

    rows->editing = true;
    // Setting the flag alone is not noticed. After this call Post and Cancel replace Edit in the
    // set.
    nav.DataLink()->EditingChanged();
    EXPECT_EQ(nav.ReportedButtons(),
              Bits({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbPost, nbCancel, nbRefresh}));
    EXPECT_FALSE(nav.Button(nbEdit)->isEnabled());
    EXPECT_TRUE(nav.Button(nbPost)->isEnabled());

    rows->current = 4;
    changed.clear();
    nav.DataLink()->DataSetChanged();
    EXPECT_FALSE(nav.Button(nbNext)->isEnabled());
    ASSERT_EQ(changed.size(), 1);
    changed.clear();
    nav.DataLink()->DataSetChanged();
    EXPECT_TRUE(changed.isEmpty());  // nothing changed, nothing reported

    // A read-only data set allows moving only.
    FakeDataSet readOnly(3, false);
    nav.SetDataSource(&readOnly);
    // The data set stands on its first row, so First and Prior are off too.
    EXPECT_EQ(nav.ReportedButtons(), Bits({nbNext, nbLast}));

    // Disabling the navigator or freeing the data set disables every button.
    nav.SetDataSource(rows);
    nav.setEnabled(false);
    EXPECT_EQ(nav.ReportedButtons(), 0u);
    nav.setEnabled(true);
    EXPECT_NE(nav.ReportedButtons(), 0u);
    changed.clear();
    // The navigator must notice the deletion by itself: its source becomes null and the empty set
    // is reported once.
    delete rows;
    EXPECT_EQ(nav.DataSource(), nullptr);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last().at(0).value<TButtonSet>(), 0u);
    for (int b = 0; b < NavButtonCount; ++b) EXPECT_FALSE(nav.Button(TNavigateBtn(b))->isEnabled());
}

// After EditingChanged the next DataSetChanged passes without OnReposition, and the one after that
// reports again: the count goes 1, 1, 2. The skip is used up by one update.
TEST(TDBNavigatorNew, RepositionIsSkippedOnceAfterAnEditableEditingUpdate)
{
    TDBNavigatorNew nav;
    FakeDataSet rows(3);
    nav.SetDataSource(&rows);
    QSignalSpy moved(&nav, &TDBNavigatorNew::OnReposition);
    nav.DataLink()->DataSetChanged();
    EXPECT_EQ(moved.size(), 1);
    nav.DataLink()->EditingChanged();
    nav.DataLink()->DataSetChanged();
    EXPECT_EQ(moved.size(), 1);
    nav.DataLink()->DataSetChanged();
    EXPECT_EQ(moved.size(), 2);
}

TEST(TDBNavigatorNew, ClicksRunTheActions)
{
    TestSupport::MessageBoxRecorder boxes;
    QWidget window;
    auto *nav = new TDBNavigatorNew(&window);
    FakeDataSet rows(5);
    nav->SetDataSource(&rows);
    window.show();
    QList<int> before, clicked;
    // Separate lists for the two signals, because some cases below must give OnClick without
    // BeforeAction or without the action.
    QObject::connect(nav, &TDBNavigatorNew::BeforeAction, [&](int b) { before << b; });
    QObject::connect(nav, &TDBNavigatorNew::OnClick, [&](int b) { clicked << b; });

    QTest::mouseClick(nav->Button(nbNext), Qt::LeftButton);
    QTest::mouseClick(nav->Button(nbLast), Qt::LeftButton);
    EXPECT_EQ(rows.calls, QStringList({"Next", "Last"}));
    EXPECT_EQ(before, QList<int>({nbNext, nbLast}));
    EXPECT_EQ(clicked, QList<int>({nbNext, nbLast}));

    // Delete asks first; Cancel keeps the record but OnClick still comes.
    boxes.answer(Host::IdCancel);
    QTest::mouseClick(nav->Button(nbDelete), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Ta bort post?"));
    // The low four bits hold the choice of buttons; masking leaves the icon out of the comparison.
    EXPECT_EQ(boxes.shown()[0].flags & 0xF, int(Host::MbOkCancel));
    EXPECT_FALSE(rows.calls.contains("Delete"));
    EXPECT_EQ(clicked.last(), int(nbDelete));
    boxes.answer(Host::IdOk);
    QTest::mouseClick(nav->Button(nbDelete), Qt::LeftButton);
    EXPECT_EQ(rows.calls.last(), QStringLiteral("Delete"));
    nav->SetConfirmDelete(false);
    boxes.clear();
    // BtnClick runs the same action as the mouse. Together with the confirmed deletion above this
    // makes two calls, now without a question.
    nav->BtnClick(nbDelete);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(rows.calls.count("Delete"), 2);

    // A BeforeAction handler can cancel the action.
    auto veto = QObject::connect(nav, &TDBNavigatorNew::BeforeAction, [&] { nav->ActionAllowed = false; });
    clicked.clear();
    rows.calls.clear();
    nav->BtnClick(nbFirst);
    EXPECT_TRUE(rows.calls.isEmpty());
    EXPECT_EQ(clicked, QList<int>({nbFirst}));
    // Removed so that the veto cannot be the reason why nothing happens in the next case.
    QObject::disconnect(veto);

    // Without an active data set only OnClick comes.
    rows.active = false;
    before.clear();
    clicked.clear();
    nav->BtnClick(nbRefresh);
    EXPECT_TRUE(before.isEmpty());
    EXPECT_EQ(clicked, QList<int>({nbRefresh}));
}

TEST(TDBNavigatorNew, DataSetErrorsSkipOnClick)
{
    TestSupport::MessageBoxRecorder boxes;
    QWidget window;
    auto *nav = new TDBNavigatorNew(&window);
    FakeDataSet rows(5);
    // Post is enabled only while editing; without this the mouse click below would hit a disabled
    // button.
    rows.editing = true;
    rows.failPost = true;
    nav->SetDataSource(&rows);
    window.show();
    QSignalSpy clicked(nav, &TDBNavigatorNew::OnClick);
    // Called directly, the exception reaches the caller and OnClick is skipped. From an event
    // handler it must be caught, since Qt does not support exceptions passing through its event
    // loop.
    EXPECT_THROW(nav->BtnClick(nbPost), DbError);
    EXPECT_TRUE(clicked.isEmpty());
    // From a mouse click the error is shown.
    QTest::mouseClick(nav->Button(nbPost), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({"Posten kunde inte sparas."}));
    EXPECT_TRUE(clicked.isEmpty());
}

TEST(TDBNavigatorNew, KeyboardMovesTheFocusMarkAndClicks)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *nav = new TDBNavigatorNew;
    layout->addWidget(nav);
    nav->SetTabStop(true);
    // Prior is hidden to show that the arrow keys step over a button that cannot be seen.
    nav->SetVisibleButtons(AllNavButtons & ~NavBit(nbPrior));
    FakeDataSet rows(5);
    rows.current = 2;
    nav->SetDataSource(&rows);
    ShowActive(window);

    // Pressing a button gives the navigator the focus and the mark.
    QTest::mouseClick(nav->Button(nbLast), Qt::LeftButton);
    EXPECT_TRUE(nav->hasFocus());
    EXPECT_EQ(nav->FocusedButton(), int(nbLast));

    QTest::keyClick(nav, Qt::Key_Left);
    EXPECT_EQ(nav->FocusedButton(), int(nbNext));
    QTest::keyClick(nav, Qt::Key_Left);  // Prior is hidden
    EXPECT_EQ(nav->FocusedButton(), int(nbFirst));
    QTest::keyClick(nav, Qt::Key_Left);  // already the first visible button
    EXPECT_EQ(nav->FocusedButton(), int(nbFirst));
    QTest::keyClick(nav, Qt::Key_Right);
    EXPECT_EQ(nav->FocusedButton(), int(nbNext));

    rows.calls.clear();
    QTest::keyClick(nav, Qt::Key_Space);
    // Space runs the marked button, not the one last clicked. The earlier click on Last has moved
    // the data set to its final row, but the call is recorded all the same.
    EXPECT_EQ(rows.calls, QStringList({"Next"}));

    // More steps than there are buttons: the mark stops at the last visible one and does not wrap
    // round to the first.
    for (int i = 0; i < 12; ++i) QTest::keyClick(nav, Qt::Key_Right);
    EXPECT_EQ(nav->FocusedButton(), int(nbRefresh));
}
