// The drop-down calendar driven by keys and mouse: how the keys move the shown date, the
// day cells of a month, what a click on a day gives the edit, and where the calendar opens.
#include "Calpop.h"
#include "Dateedit.h"

#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A calendar for an edit holding the given date, shown (not modally) so that keys and
// mouse reach it.
struct CalendarFixture {
    explicit CalendarFixture(const QDate &date)
    {
        edit.SetDate(date);
        calendar = std::make_unique<TfrmCalPop>(&edit);
        calendar->show();
        calendar->activateWindow();
        if (!QTest::qWaitForWindowExposed(calendar.get())) ADD_FAILURE() << "calendar not shown";
    }
    TDateEdit edit;
    std::unique_ptr<TfrmCalPop> calendar;
};

TEST(CalendarKeys, MoveTheShownDate)
{
    const struct {
        QDate from;
        Qt::Key key;
        QDate to;
    } cases[] = {
        {QDate(2024, 1, 31), Qt::Key_Right, QDate(2024, 2, 1)},
        {QDate(2024, 3, 1), Qt::Key_Left, QDate(2024, 2, 29)},
        {QDate(2024, 3, 15), Qt::Key_Up, QDate(2024, 3, 8)},
        {QDate(2024, 3, 28), Qt::Key_Down, QDate(2024, 4, 4)},
        // Page Up goes back by the days of the previous month, Page Down on by those of
        // the shown month.
        {QDate(2023, 3, 31), Qt::Key_PageUp, QDate(2023, 3, 3)},
        {QDate(2024, 1, 15), Qt::Key_PageUp, QDate(2023, 12, 15)},
        {QDate(2023, 1, 31), Qt::Key_PageDown, QDate(2023, 3, 3)},
        {QDate(2024, 2, 10), Qt::Key_PageDown, QDate(2024, 3, 10)},
        // Home and End: a year on and back, with the leap-day corrections.
        {QDate(2023, 3, 10), Qt::Key_Home, QDate(2024, 3, 9)},
        {QDate(2023, 4, 10), Qt::Key_Home, QDate(2024, 4, 10)},
        {QDate(2024, 1, 15), Qt::Key_Home, QDate(2025, 1, 15)},
        {QDate(2024, 2, 29), Qt::Key_End, QDate(2023, 3, 1)},
        {QDate(2024, 4, 10), Qt::Key_End, QDate(2023, 4, 10)},
        {QDate(2025, 2, 10), Qt::Key_End, QDate(2024, 2, 10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " key " + std::to_string(c.key));
        CalendarFixture f(c.from);
        ASSERT_EQ(f.calendar->ShownDate(), c.from);
        QTest::keyClick(f.calendar.get(), c.key);
        EXPECT_EQ(f.calendar->ShownDate(), c.to);
        EXPECT_EQ(f.calendar->CellText(f.calendar->ShownCell()), QString::number(c.to.day()));
        // Moving alone changes nothing in the edit and keeps the calendar open.
        EXPECT_EQ(f.edit.GetDate(), c.from);
        EXPECT_TRUE(f.calendar->isVisible());
    }
}

TEST(CalendarKeys, EnterSetsTheEditsDateAndEscapeCloses)
{
    {
        CalendarFixture f(QDate(2024, 3, 15));
        QTest::keyClick(f.calendar.get(), Qt::Key_Right);
        QTest::keyClick(f.calendar.get(), Qt::Key_Return);
        EXPECT_EQ(f.calendar->result(), TfrmCalPop::ResultSet);
        EXPECT_FALSE(f.calendar->isVisible());
        EXPECT_EQ(f.edit.GetDate(), QDate(2024, 3, 16));
        EXPECT_EQ(f.edit.text(), QStringLiteral("2024-03-16"));
    }
    {
        CalendarFixture f(QDate(2024, 3, 15));
        QTest::keyClick(f.calendar.get(), Qt::Key_Down);
        QTest::keyClick(f.calendar.get(), Qt::Key_Escape);
        EXPECT_EQ(f.calendar->result(), TfrmCalPop::ResultCancel);
        EXPECT_FALSE(f.calendar->isVisible());
        EXPECT_EQ(f.edit.GetDate(), QDate(2024, 3, 15));
    }
}

TEST(CalendarKeys, DateOutsideTheRangeIsNotGivenToTheEdit)
{
    TestSupport::MessageBoxRecorder messages;
    CalendarFixture f(QDate(1950, 1, 1));
    QTest::keyClick(f.calendar.get(), Qt::Key_Left);
    QTest::keyClick(f.calendar.get(), Qt::Key_Return);
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Felaktigt datum. Ange ett datum mellan 1950-01-01 och 2049-12-31.")});
    EXPECT_TRUE(f.calendar->isVisible());
    EXPECT_EQ(f.edit.GetDate(), QDate(1950, 1, 1));
}

TEST(CalendarCells, SixWeeksFromSunday)
{
    // July 2023 begins on a Saturday and has 31 days: all six week rows are used.
    CalendarFixture f(QDate(2023, 7, 20));
    EXPECT_EQ(TfrmCalPop::FirstWeekdayOfMonth(QDate(2023, 7, 20)), 7);
    EXPECT_EQ(f.calendar->CellText(6), QStringLiteral("  "));
    EXPECT_EQ(f.calendar->CellText(7), QStringLiteral("1"));
    EXPECT_EQ(f.calendar->CellText(37), QStringLiteral("31"));
    EXPECT_EQ(f.calendar->CellText(38), QStringLiteral("  "));
    EXPECT_EQ(f.calendar->ShownCell(), 26);
    EXPECT_EQ(f.calendar->TitleText(), QStringLiteral("20 juli 2023"));

    // A month beginning on Sunday starts in the first cell.
    f.calendar->SetShownDate(QDate(2024, 9, 3));
    EXPECT_EQ(f.calendar->CellText(1), QStringLiteral("1"));
    EXPECT_EQ(f.calendar->CellText(30), QStringLiteral("30"));
    EXPECT_EQ(f.calendar->CellText(31), QStringLiteral("  "));
    EXPECT_EQ(f.calendar->ShownCell(), 3);
}

TEST(CalendarCells, SizeAndCellGeometryFollowTheUnits)
{
    CalendarFixture f(QDate(2024, 3, 15));
    const int u = f.calendar->UnitU();
    const int h = f.calendar->RowH();
    ASSERT_GT(u, 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(f.calendar->size(), QSize(21 * u + 8, 8 * h + 2));
    EXPECT_EQ(f.calendar->CellRect(1), QRect(4, 2 * h + 2, 3 * u, h));
    EXPECT_EQ(f.calendar->CellRect(42), QRect(4 + 18 * u, 7 * h + 2, 3 * u, h));
    for (int cell : {1, 7, 8, 23, 42})
        EXPECT_EQ(TfrmCalPop::CellAt(f.calendar->CellRect(cell).center(), u, h), cell);
    // The heading row is no day.
    EXPECT_EQ(TfrmCalPop::CellAt(QPoint(10, h + 5), u, h), 0);

    // A full paint draws the frame: black outside, white inside on the top left.
    const QImage image = f.calendar->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(5, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5, f.calendar->height() - 2), QColor(128, 128, 128));
}

TEST(CalendarMouse, ClickOnADaySetsTheDate)
{
    CalendarFixture f(QDate(2024, 3, 15));
    // March 2024 begins on a Friday (cell 6): the 20th is cell 25.
    ASSERT_EQ(f.calendar->CellText(25), QStringLiteral("20"));
    QTest::mouseClick(f.calendar.get(), Qt::LeftButton, {}, f.calendar->CellRect(25).center());
    EXPECT_EQ(f.calendar->result(), TfrmCalPop::ResultSet);
    EXPECT_FALSE(f.calendar->isVisible());
    EXPECT_EQ(f.edit.GetDate(), QDate(2024, 3, 20));
}

TEST(CalendarMouse, DragFollowsThePointerUntilRelease)
{
    CalendarFixture f(QDate(2024, 3, 15));
    TfrmCalPop *c = f.calendar.get();
    QTest::mousePress(c, Qt::LeftButton, {}, c->CellRect(10).center());
    EXPECT_TRUE(c->Selecting());
    EXPECT_EQ(c->ShownDate(), QDate(2024, 3, 5));
    QTest::mouseMove(c, c->CellRect(12).center());
    EXPECT_EQ(c->ShownDate(), QDate(2024, 3, 7));
    EXPECT_EQ(c->TitleText(), QStringLiteral("7 mars 2024"));
    // Passing over an empty cell keeps the last day.
    QTest::mouseMove(c, c->CellRect(2).center());
    EXPECT_EQ(c->ShownDate(), QDate(2024, 3, 7));
    EXPECT_EQ(f.edit.GetDate(), QDate(2024, 3, 15));
    QTest::mouseRelease(c, Qt::LeftButton, {}, c->CellRect(2).center());
    EXPECT_FALSE(c->Selecting());
    EXPECT_EQ(c->result(), TfrmCalPop::ResultSet);
    EXPECT_EQ(f.edit.GetDate(), QDate(2024, 3, 7));
}

TEST(CalendarMouse, ArrowsPageAndEmptyCellsDoNothing)
{
    CalendarFixture f(QDate(2024, 3, 15));
    TfrmCalPop *c = f.calendar.get();
    QTest::mouseClick(c, Qt::LeftButton, {}, c->LeftArrowRect().center());
    EXPECT_EQ(c->ShownDate(), QDate(2024, 2, 15));
    QTest::mouseClick(c, Qt::LeftButton, {}, c->RightArrowRect().center());
    EXPECT_EQ(c->ShownDate(), QDate(2024, 3, 15));
    QTest::mouseClick(c, Qt::LeftButton, {}, c->RightArrowRect().center());
    EXPECT_EQ(c->ShownDate(), QDate(2024, 4, 15));
    // Cell 1 lies before the 1st of April.
    QTest::mouseClick(c, Qt::LeftButton, {}, c->CellRect(1).center());
    EXPECT_FALSE(c->Selecting());
    EXPECT_EQ(c->ShownDate(), QDate(2024, 4, 15));
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(f.edit.GetDate(), QDate(2024, 3, 15));
}

TEST(CalendarOpening, StartDate)
{
    TDateEdit edit;
    EXPECT_EQ(TfrmCalPop(&edit).ShownDate(), QDate::currentDate());
    edit.setText(QStringLiteral("980315"));
    EXPECT_EQ(TfrmCalPop(&edit).ShownDate(), QDate(1998, 3, 15));
    // A text that is no date: the held date, or today without one.
    edit.setText(QStringLiteral("2024-13"));
    EXPECT_EQ(TfrmCalPop(&edit).ShownDate(), QDate::currentDate());
    edit.SetDate(QDate(2021, 6, 1));
    edit.setText(QStringLiteral("2024-13"));
    EXPECT_EQ(TfrmCalPop(&edit).ShownDate(), QDate(2021, 6, 1));
}

TEST(CalendarOpening, StaysOnTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    const QSize size(155, 98);
    EXPECT_EQ(TfrmCalPop::Placement(QRect(100, 100, 80, 20), size, screen), QPoint(101, 121));
    // Near the right edge it moves left.
    EXPECT_EQ(TfrmCalPop::Placement(QRect(700, 100, 80, 20), size, screen), QPoint(800 - 155 - 1, 121));
    // Near the bottom it opens above the edit.
    EXPECT_EQ(TfrmCalPop::Placement(QRect(100, 560, 80, 20), size, screen), QPoint(101, 560 - 98));
}

TEST(CalendarOpening, ButtonOpensTheCalendarModally)
{
    TDateEdit edit;
    edit.resize(120, 22);
    edit.show();
    edit.SetDate(QDate(2024, 3, 15));
    bool sawCalendar = false;
    QTimer::singleShot(0, [&] {
        auto *calendar = qobject_cast<TfrmCalPop *>(QApplication::activeModalWidget());
        if (!calendar) calendar = edit.findChild<TfrmCalPop *>();
        if (!calendar) return;
        sawCalendar = calendar->Owner() == &edit && calendar->isModal();
        QTest::keyClick(calendar, Qt::Key_PageDown);
        QTest::keyClick(calendar, Qt::Key_Enter);
    });
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    EXPECT_TRUE(sawCalendar);
    EXPECT_EQ(edit.GetDate(), QDate(2024, 4, 15));
    EXPECT_EQ(edit.findChildren<TfrmCalPop *>().size(), 0);
}

} // namespace
