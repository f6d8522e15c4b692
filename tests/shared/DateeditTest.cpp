// The date edit driven by the keyboard: what typing lets through, how the short forms and
// two-digit years turn into dates on leaving, and what happens to a text that is no date.
#include "Dateedit.h"

#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh window with the date edit and a plain line edit behind it. The second
// edit gives Tab somewhere to go, so the focus tells whether the date edit accepted its text
// (focus on next) or refused it (focus still on edit).
class DateEditForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new TDateEdit(&window);
        next = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        // Key clicks and focus changes need an active window. A failure here is fatal, so the test
        // body does not run against a window without focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Types the keys into the emptied edit and leaves it with Tab.
    void typeAndLeave(const QString &keys)
    {
        edit->setFocus();
        // Empties only the text; the date set before is still held. Typing therefore starts from
        // nothing, and a refused or empty text can be checked against the old date.
        edit->clear();
        QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, Qt::Key_Tab);
        // Lets whatever the leaving has posted run before the caller looks at text and focus.
        QCoreApplication::processEvents();
    }

    // Parent of both edits, which are freed with it; the two pointers below own nothing.
    QWidget window;
    TDateEdit *edit = nullptr;
    QLineEdit *next = nullptr;
    TestSupport::MessageBoxRecorder messages;
};

TEST_F(DateEditForm, ShortFormsAndTwoDigitYearsBecomeFullDates)
{
    // Years 00 to 49 belong to 2000 and 50 to 99 to 1900: 491231 becomes 2049-12-31, while 500101
    // becomes 1950-01-01. Month and day may have one digit when the separators are there, so
    // 24-3-1 is 2024-03-01.
    const struct {
        const char *typed;
        QDate date;
    } cases[] = {
        {"240315", QDate(2024, 3, 15)},   {"20240315", QDate(2024, 3, 15)},
        {"24-03-15", QDate(2024, 3, 15)}, {"2024-3-1", QDate(2024, 3, 1)},
        {"980315", QDate(1998, 3, 15)},   {"98-03-15", QDate(1998, 3, 15)},
        {"19980315", QDate(1998, 3, 15)}, {"491231", QDate(2049, 12, 31)},
        {"500101", QDate(1950, 1, 1)},    {"24-3-1", QDate(2024, 3, 1)},
        {"2049-12-31", QDate(2049, 12, 31)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // A date that no case expects. Without it a case that changed nothing could pass on the
        // result of the one before, as the first three all give 2024-03-15.
        edit->SetDate(QDate(2000, 1, 1));
        typeAndLeave(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->GetDate(), c.date);
        EXPECT_EQ(edit->text(), c.date.toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    // The recorder is not cleared in the loop, so this one check covers all the forms.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(DateEditForm, ShortFormOfTheHeldDateIsWrittenOutWithoutAChange)
{
    edit->SetDate(QDate(2024, 3, 15));
    // Created after SetDate, so the signal from setting the date is not counted.
    QSignalSpy changes(edit, &TDateEdit::OnDateChange);
    typeAndLeave(QStringLiteral("240315"));
    // Leaving rewrites 240315 to the full form, but the value is the one already held, so the
    // signal stays away.
    EXPECT_EQ(edit->text(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(DateEditForm, TextThatIsNoDateIsRefusedAndKeepsTheFocus)
{
    // Two kinds of refusal. A text that gives no date is quoted in the message: month 13, five
    // digits, an empty month. A real date outside the range gets the range message instead;
    // 1949-12-31 and 20500101 lie one day outside either end.
    const struct {
        const char *typed;
        const char *message;
    } cases[] = {
        {"2024-13-40", "2024-13-40 är inte ett giltigt datum!"},
        {"991340", "991340 är inte ett giltigt datum!"},
        {"12345", "12345 är inte ett giltigt datum!"},
        {"2024--3", "2024--3 är inte ett giltigt datum!"},
        {"1949-12-31", "Felaktigt datum. Ange ett datum mellan 1950-01-01 och 2049-12-31."},
        {"20500101", "Felaktigt datum. Ange ett datum mellan 1950-01-01 och 2049-12-31."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        edit->SetDate(QDate(2020, 5, 5));
        // The recorder lives as long as the test, so the message of the previous case must go
        // before this one is counted.
        messages.clear();
        // A new spy for each case, made after SetDate, so its count starts at zero.
        QSignalSpy changes(edit, &TDateEdit::OnDateChange);
        typeAndLeave(QString::fromLatin1(c.typed));
        // Fatal, because the next lines read the first message and an empty list has none.
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().text, QString::fromUtf8(c.message));
        EXPECT_TRUE(messages.shown().first().flags & Host::MbIconError);
        // Neither today nor any other date: the old value stays, the text as typed.
        EXPECT_EQ(edit->GetDate(), QDate(2020, 5, 5));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        // With the whole refused text selected, the next key typed replaces it.
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
}

TEST_F(DateEditForm, OnlyDigitsAndTheSeparatorAreTyped)
{
    edit->setFocus();
    // Letters, space, slash, comma and full stop are dropped one by one and the rest is kept in
    // order: 2, 0, 2, 4, -, 0, 3, -. An incomplete date is allowed while typing; it is judged on
    // leaving.
    QTest::keyClicks(edit, QStringLiteral("2a0/2,4 -x0.3b-"));
    EXPECT_EQ(edit->text(), QStringLiteral("2024-03-"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("2024-03"));
    // Left puts the cursor before the 3, so Delete takes that digit and shows that the editing
    // keys get through the filter.
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("2024-0"));

    // The clipboard keys are dropped too: pasting would bring in any text.
    QGuiApplication::clipboard()->setText(QStringLiteral("ab12"));
    // Makes sure there is something to paste; with an empty clipboard the checks below would pass
    // without proving anything.
    ASSERT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab12"));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("2024-0"));
    // Gives Ctrl+X a selection to cut, otherwise the unchanged text would say nothing about the
    // key.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("2024-0"));
}

TEST_F(DateEditForm, EnteringSelectsTheWholeText)
{
    edit->SetDate(QDate(2024, 3, 15));
    // The focus starts on the other edit, so that Shift+Tab enters the date edit by keyboard.
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("2024-03-15"));
}

TEST_F(DateEditForm, LeavingAnEmptiedEditKeepsTheHeldDate)
{
    edit->SetDate(QDate(2024, 3, 15));
    // No keys at all: the text is cleared and the edit left with Tab. Afterwards the text is empty
    // while GetDate still gives the old date, so the two may differ.
    typeAndLeave(QString());
    EXPECT_EQ(edit->GetDate(), QDate(2024, 3, 15));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());

    // The same date again counts as new once the text was emptied.
    QSignalSpy changes(edit, &TDateEdit::OnDateChange);
    edit->SetDate(QDate(2024, 3, 15));
    EXPECT_EQ(edit->text(), QStringLiteral("2024-03-15"));
    ASSERT_EQ(changes.count(), 1);
    // The signal carries the edit that sent it.
    EXPECT_EQ(changes.first().first().value<TDateEdit *>(), edit);
}

TEST(DateEdit, SetDateHoldsShowsAndNotifiesOnlyOnAChange)
{
    // A new edit holds an invalid date until SetDate is called.
    TDateEdit edit;
    EXPECT_FALSE(edit.GetDate().isValid());
    QSignalSpy changes(&edit, &TDateEdit::OnDateChange);

    edit.SetDate(QDate(2024, 2, 29));
    EXPECT_EQ(edit.GetDate(), QDate(2024, 2, 29));
    EXPECT_EQ(edit.text(), QStringLiteral("2024-02-29"));
    EXPECT_TRUE(edit.isModified());
    EXPECT_EQ(changes.count(), 1);

    // Reset by hand so that the second SetDate, with the same date, can be seen to leave the flag
    // alone.
    edit.setModified(false);
    edit.SetDate(QDate(2024, 2, 29));
    EXPECT_FALSE(edit.isModified());
    EXPECT_EQ(changes.count(), 1);

    // An invalid date is a value too: going from a held date to none empties the text and sends
    // the signal once.
    edit.SetDate(QDate());
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_FALSE(edit.GetDate().isValid());
    EXPECT_EQ(changes.count(), 2);
}

TEST(DateEdit, SwedishSeparatorAndFormat)
{
    TDateEdit edit;
    EXPECT_EQ(edit.DateSeparator(), QLatin1Char('-'));
    EXPECT_EQ(edit.DisplayFormat(), QStringLiteral("yyyy-MM-dd"));
}

TEST(DateEdit, ButtonIsASquareAtTheRightEnd)
{
    TDateEdit edit;
    edit.resize(120, 22);
    edit.show();
    QCoreApplication::processEvents();
    // The button is as wide as the edit is high: 120 - 22 = 98 for its left edge, 22 for both
    // sides.
    EXPECT_EQ(edit.Button()->geometry(), QRect(98, 0, 22, 22));
    EXPECT_TRUE(edit.Button()->isVisible());
    EXPECT_EQ(edit.Button()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(edit.Button()->iconSize(), QSize(16, 16));
}

} // namespace
