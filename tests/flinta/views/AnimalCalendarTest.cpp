// The herd animal calendar: the month sheet, the icons a day lights from each kind of
// registration, the removed journal rows, the day and month filters of the grids, and
// the window driven with the mouse.
#include "FlintaHerdProgramFixture.h"
#include "FlintaTestSupport.h"

#include "Djurkalender.h"
#include "DjurkalenderData.h"
#include "FlintaStartup.h"
#include "Main.h"
#include "SqliteDb.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

using namespace Flinta;

namespace {

// Checks the animal calendar in three layers: the pure month arithmetic and colour rules, the data
// object that gathers a month from several tables, and the window itself. A month becomes a sheet
// of numbered cells, and each registration sets an icon bit on the cell of its day. The same
// month, day and removed-row choices also filter the grids, so the tests compare icons and row
// counts together. The fixtures give each kind of registration its own day, which lets a wrong
// icon be traced to one table.
TEST(CalendarMonth, LayoutAndSteps)
{
    // 1 October 2023 is a Sunday: day 1 in the last column, 31 days need six rows.
    const TMonthLayout october = MonthLayout(2023, 10);
    // Weeks start on Monday as column 1, so a Sunday start is 7. The day in a cell is (row - 1) *
    // 7 + column - FirstColumn + 1: row 6, column 2 gives 35 + 2 - 7 + 1 = 31, and column 3 would
    // be 32, which becomes 0.
    EXPECT_EQ(october.FirstColumn, 7);
    EXPECT_EQ(october.DayAt(1, 6), 0);
    EXPECT_EQ(october.DayAt(1, 7), 1);
    EXPECT_EQ(october.DayAt(6, 2), 31);
    EXPECT_EQ(october.DayAt(6, 3), 0);
    EXPECT_EQ(october.RowsUsed(), 6);
    // February 2021 starts on a Monday and fills exactly four rows.
    const TMonthLayout february = MonthLayout(2021, 2);
    EXPECT_EQ(february.Days, 28);
    EXPECT_EQ(february.DayAt(1, 1), 1);
    EXPECT_EQ(february.DayAt(4, 7), 28);
    EXPECT_EQ(february.DayAt(5, 1), 0);
    EXPECT_EQ(february.RowsUsed(), 4);
    // The leap day is counted.
    EXPECT_EQ(MonthLayout(2024, 2).Days, 29);

    struct Step {
        int year, month, delta, wantYear, wantMonth;
    } steps[] = {{2024, 1, -1, 2023, 12}, {2023, 12, 1, 2024, 1}, {2024, 5, -1, 2024, 4}, {2024, 5, 1, 2024, 6}};
    for (const Step &s : steps) {
        // StepMonth changes its arguments in place, so it works on copies and the table keeps its
        // input for the comparison.
        int year = s.year, month = s.month;
        StepMonth(year, month, s.delta);
        EXPECT_EQ(year, s.wantYear);
        EXPECT_EQ(month, s.wantMonth);
    }
}

TEST(CalendarMonth, JournalCategoriesAndColours)
{
    struct Case {
        const char *category;
        // -1 means that the category lights no icon; its rows are drawn in black.
        int icon;
        QRgb colour;
    } cases[] = {{"INK", ciPurchase, 0x0000FF}, {"RET", ciPurchase, 0x808000}, {"IB", ciPurchase, 0x000080},
                 {"T-I", ciPurchase, 0xFF00FF}, {"UTG", ciDeparture, 0x800000}, {"T-U", ciDeparture, 0x800080},
                 {"RTI", ciDeparture, 0x008080}, {"FÖD", ciCalving, 0x008000}, {"ANN", -1, 0x000000}};
    for (const Case &c : cases) {
        // The categories are decoded as UTF-8 because FÖD holds a letter outside ASCII.
        EXPECT_EQ(JournalCategoryIcon(QString::fromUtf8(c.category)), c.icon) << c.category;
        // The mask drops the alpha byte, so that the table can give plain red, green and blue.
        EXPECT_EQ(JournalRowColour(QString::fromUtf8(c.category), false, false).rgb() & 0xFFFFFF, c.colour) << c.category;
    }
    // With the second argument set the category no longer decides the colour: INK turns grey, or
    // red if the third is set too.
    EXPECT_EQ(JournalRowColour(QStringLiteral("INK"), true, false), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(JournalRowColour(QStringLiteral("INK"), true, true), QColor(Qt::red));
}

// May 2024 with one kind of registration per day.
class CalendarHerd : public FlintaHerdFixture {
protected:
    void SetUp() override
    {
        // The base fixture must come first, as the inserts below go into the herd it prepares.
        FlintaHerdFixture::SetUp();
        // The single animal that the registrations below belong to.
        addAnimal(301, 31, 2, QStringLiteral("A"), QStringLiteral("2020-01-01"), QStringLiteral("Rosa"));
        journal(1, 1, "2024-05-03", "INK");
        journal(2, 0, "2024-05-05", "UTG"); // removed
        journal(3, 3, "2024-05-07", "FÖD");
        journal(4, 4, "2024-06-07", "FÖD"); // next month
        services("2024-05-10", 5);
        services("2024-05-11", 1);
        // Days 12 and 13 come from two different tables and are both expected to light the disease
        // icon.
        exec(QStringLiteral("INSERT INTO yr_lsb (IDNRHAND, IDKOD, DAHAE, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR)"
                            " VALUES (1, 'O', '2024-05-12', 'SE', ?, 301, 2, 20)"),
             {Herd});
        exec(QStringLiteral("INSERT INTO yr_sjuk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, SJUKDOM)"
                            " VALUES ('SE', ?, 301, 2, 20, '2024-05-13', 73)"),
             {Herd});
        exec(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND)"
                            " VALUES ('SE', ?, 301, 2, 20, '2024-05-14')"),
             {Herd});
        exec(QStringLiteral("INSERT INTO yr_prhuvud (IDBFOR, IDBBES, DAPROVN) VALUES ('SE', ?, '2024-05-15')"), {Herd});
    }
    // The shown number is stored in IDNRVISA, where 0 marks a removed row. Such a row stays in the
    // table and is left out unless removed rows are asked for.
    void journal(int number, int shown, const char *date, const char *category)
    {
        exec(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDNRVISA, DAHAND, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR,"
                            " KDKATJ, BEMOTTLEV) VALUES (?, ?, ?, 'SE', ?, 301, 2, 20, ?, 'Lars Ek, Byn')"),
             {number, shown, QString::fromLatin1(date), Herd, QString::fromUtf8(category)});
    }
    // The kind decides the icon: 5 lights pregnancy and 1 insemination, although both are stored
    // in one table.
    void services(const char *date, int kind)
    {
        exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, DAINSBET, KDINSBET)"
                            " VALUES ('SE', ?, 301, 20, ?, ?)"),
             {Herd, QString::fromLatin1(date), kind});
    }
    // Gives the icon bits of the cell for a day.
    static unsigned iconsOf(const TMonthSheet &sheet, int day)
    {
        for (const TMonthCell &cell : sheet.Cells)
            if (cell.Day == day)
                return cell.Icons;
        // All bits set is a value no case expects, so a day missing from the sheet fails even
        // where 0 is wanted.
        return ~0u;
    }
};

TEST_F(CalendarHerd, EachKindLightsItsIconOnItsDay)
{
    TDjurkalenderData calendar(herd());
    // The data must be opened before a month can be drawn from it.
    calendar.OpenOrRefresh();
    const TMonthSheet sheet = calendar.DrawMonth(2024, 5, false);
    struct Day {
        int day;
        // One bit per icon, compared as a whole, so an extra icon on a day fails as well as a
        // missing one.
        unsigned icons;
    } days[] = {{3, 1u << ciPurchase},     {5, 0},                      {7, 1u << ciCalving},
                {10, 1u << ciPregnancy},   {11, 1u << ciInsemination},  {12, 1u << ciDisease},
                {13, 1u << ciDisease},     {14, 1u << ciDryingOff},     {15, 1u << ciTestMilking},
                {16, 0}};
    for (const Day &d : days)
        EXPECT_EQ(iconsOf(sheet, d.day), d.icons) << "day " << d.day;
    // 1 May 2024 is a Wednesday; the cells before it and after the 31st stay empty.
    EXPECT_EQ(sheet.Cell(1, 2).Day, 0);
    // The 1st is in column 3, and the 31st follows as 4 * 7 + 5 - 3 + 1 = 31 in row 5, column 5.
    EXPECT_EQ(sheet.Cell(1, 3).Day, 1);
    EXPECT_EQ(sheet.Cell(5, 5).Day, 31);
    EXPECT_EQ(sheet.Cell(5, 6).Day, 0);

    // The grids hold the month: the removed journal row is hidden.
    EXPECT_EQ(calendar.Journal.recordCount(), 2);
    EXPECT_EQ(calendar.Services.recordCount(), 2);
    // Drawing again with removed rows also refilters the grids: the journal goes from two rows to
    // three, and the row of June stays out.
    const TMonthSheet withRemoved = calendar.DrawMonth(2024, 5, true);
    EXPECT_EQ(iconsOf(withRemoved, 5), 1u << ciDeparture);
    EXPECT_EQ(calendar.Journal.recordCount(), 3);

    // A day filters every grid to it; the month comes back whole.
    calendar.FilterDay(QDate(2024, 5, 10), false);
    // The 10th has one service and nothing in the two journals, so a grid that ignored the filter
    // would show here.
    EXPECT_EQ(calendar.Journal.recordCount(), 0);
    EXPECT_EQ(calendar.Services.recordCount(), 1);
    EXPECT_EQ(calendar.HealthJournal.recordCount(), 0);
    // The two searches tell the kinds apart: the 10th has a service of kind 5 and none of kind 1.
    EXPECT_TRUE(calendar.SokDr(QDate(2024, 5, 10)));
    EXPECT_FALSE(calendar.SokIns(QDate(2024, 5, 10)));
    calendar.FilterMonth(2024, 5, false);
    EXPECT_EQ(calendar.HealthJournal.recordCount(), 1);
    // Back to two rows, so the journal has a current row again for the step that follows.
    EXPECT_EQ(calendar.Journal.recordCount(), 2);

    // The animal of the current journal row.
    ASSERT_TRUE(calendar.FollowJournal());
    // Following the journal narrows the animal data to the one animal of its current row.
    EXPECT_EQ(calendar.Animal.recordCount(), 1);
    EXPECT_EQ(calendar.Animal.value(QStringLiteral("BEDJUR")).toString(), QStringLiteral("Rosa"));
}

// ---- The window -------------------------------------------------------------------------------

class AnimalCalendarWindow : public FlintaHerdProgramFixture {
protected:
    // The rows are inserted before the window is opened, so they are there when it first reads the
    // herd. The result is null if the menu leads to another window.
    TDjurkalenderDlg *open()
    {
        form = &startWithHerd();
        herd(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED, KVKALV,"
                            " BEDJUR) VALUES ('SE', 123456, 301, 2, 20, 31, 'A', '2020-01-01', 99, 'Rosa')"));
        // Two rows in one statement: number 1 is shown, and number 2 has IDNRVISA 0 and so counts
        // as removed.
        herd(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDNRVISA, DAHAND, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR,"
                            " KDKATJ, BEMOTTLEV, BETRANSP) VALUES (1, 1, '2024-01-03', 'SE', 123456, 301, 2, 20, 'INK',"
                            " 'Lars Ek, Byn', 'Bil 12'), (2, 0, '2024-01-05', 'SE', 123456, 301, 2, 20, 'UTG', '', '')"));
        herd(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, DAINSBET, KDINSBET)"
                            " VALUES ('SE', 123456, 301, 20, '2024-01-10', 5)"));
        return openFromMenu<TDjurkalenderDlg>(*form, "RegDjurKalenderItem");
    }
    void herd(const QString &sql) { SqliteDb::exec(startup->Db()->HerdConnection(), sql); }
    // Null until open() has run.
    TMainForm *form = nullptr;
};

// One long session in a single window. The removed rows switched on early stay on, so the later
// row counts include them.
TEST_F(AnimalCalendarWindow, DaysClicksRemovedRowsAndMonthSteps)
{
    TDjurkalenderDlg *calendar = open();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->Year(), QDate::currentDate().year());
    // The window opens on the current date, so a fixed month is set before any day is checked.
    calendar->ShowMonth(2024, 1);
    EXPECT_EQ(calendar->LabelManAar->text(), QStringLiteral("Januari 2024"));
    // 1 January 2024 is a Monday: the 3rd is row 1, column 3; the 5th column 5; the 10th row 2.
    EXPECT_EQ(calendar->DayLabel(1, 3)->text(), QStringLiteral("3"));
    // isHidden() tells whether the icon itself was hidden, whatever the state of the windows
    // around it.
    EXPECT_FALSE(calendar->Icon(1, 3, ciPurchase)->isHidden());
    EXPECT_TRUE(calendar->Icon(1, 5, ciDeparture)->isHidden());
    // Row 2, column 3 is 7 + 3 = 10 in a month that starts on a Monday.
    EXPECT_FALSE(calendar->Icon(2, 3, ciPregnancy)->isHidden());
    EXPECT_TRUE(calendar->Icon(2, 3, ciInsemination)->isHidden());
    QTableView *journal = calendar->dbgJournal;
    EXPECT_EQ(journal->model()->rowCount(), 1);
    EXPECT_FALSE(calendar->dbgAnimal->isHidden());
    EXPECT_EQ(calendar->dbgAnimal->model()->index(0, 5).data().toString(), QStringLiteral("Okänt"));

    // The removed row lights its icon and shows in red only while the box is ticked.
    QTest::mouseClick(calendar->CheckBox1, Qt::LeftButton);
    EXPECT_FALSE(calendar->Icon(1, 5, ciDeparture)->isHidden());
    // Asserted, because the colour checks below read the second row.
    ASSERT_EQ(journal->model()->rowCount(), 2);
    EXPECT_EQ(journal->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The ordinary row keeps the colour of its category INK, 0x0000FF.
    EXPECT_EQ(journal->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

    // A click on a day filters the grids to it; one outside the month filters nothing.
    QTest::mouseClick(calendar->Cell(2, 3), Qt::LeftButton);
    EXPECT_EQ(calendar->Marked(), calendar->Cell(2, 3));
    // Neither journal row falls on the 10th, while the one service does.
    EXPECT_EQ(journal->model()->rowCount(), 0);
    EXPECT_EQ(calendar->dbgServices->model()->rowCount(), 1);
    QTest::mouseClick(calendar->LabelManAar, Qt::LeftButton);
    // A click on the month title lifts the day filter, and both rows return.
    EXPECT_EQ(journal->model()->rowCount(), 2);
    QTest::mouseClick(calendar->Cell(6, 7), Qt::LeftButton);
    EXPECT_EQ(journal->model()->rowCount(), 2);
    // The mark has left the 10th, whose background is white again.
    EXPECT_EQ(calendar->Cell(2, 3)->palette().color(QPalette::Window), QColor(Qt::white));
    QTest::mouseClick(calendar->Icon(1, 3, ciPurchase), Qt::LeftButton);
    // An icon lies on top of its cell, and a click on it counts as a click on the day: the 3rd has
    // one journal row.
    EXPECT_EQ(journal->model()->rowCount(), 1);

    // The supplier note in the memo window, for reading.
    const QModelIndex supplier = journal->model()->index(0, 9);
    // Brings the column into view first, since the mouse events need a point inside the viewport.
    journal->scrollTo(supplier);
    const QPoint cell = journal->visualRect(supplier).center();
    // The single click makes the cell current before the double click opens its text.
    QTest::mouseClick(journal->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(journal->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(calendar->MemoWindow->windowTitle(), QStringLiteral("Leverantör/Mottagare"));
    EXPECT_EQ(calendar->MemoText->toPlainText(), QStringLiteral("Lars Ek, Byn"));
    EXPECT_TRUE(calendar->MemoText->isReadOnly());
    // Closed before the month buttons are clicked in the window behind it.
    calendar->MemoWindow->close();

    QTest::mouseClick(calendar->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(calendar->LabelManAar->text(), QStringLiteral("December 2023"));
    // December has no registrations, so the step back also refilled the grid.
    EXPECT_EQ(journal->model()->rowCount(), 0);
    QTest::mouseClick(calendar->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(calendar->LabelManAar->text(), QStringLiteral("Januari 2024"));
}

} // namespace
