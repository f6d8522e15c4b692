// The test-day list under the offscreen platform: opened with Ctrl+P on a fixture herd,
// its pair of tests, which animals it lists, its order and its milk titles, and the data
// sheet following its current animal.
#include "CalendarTestSupport.h"

#include "DataSetTable.h"
#include "KoKalFormGrid.h"
#include "PmList.h"
#include "PmListData.h"
#include "PmListModel.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QTableView>
#include <QTest>

using namespace Dravell;

namespace {

// Drives the list through the real main window and compares what it shows with rows the test
// wrote. A test first adds animals, test days and results and sets the show flags and sort order,
// then calls open(), which loads the latest test day and presses Ctrl+P. From then on form->Data()
// gives the rows and the current animal, while form->Model() gives the texts as displayed.
class PmListFormTest : public CalendarFixture {
protected:
    void addTest(int number, const char *date)
    {
        exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (?, ?)"), {number, QString::fromLatin1(date)});
    }
    // Fat is fixed at 4.25, so a filled fat cell reads 4,3 in all tests.
    void addResult(const QString &id, int number, double milk)
    {
        exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, VIKGMJK, PCFETT) VALUES (?, ?, ?, 4.25)"),
             {id, number, milk});
    }
    void open()
    {
        // Must run after the test days are inserted and before the list is opened.
        globals->LoadLatestTestDay();
        openMain();
        QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
        QApplication::processEvents();
        form = TPmListForm::Find(*main);
        // If no list opened, the texts of the message boxes are printed as the likely reason.
        ASSERT_NE(form, nullptr) << boxes.texts().join(u'|').toStdString();
    }
    QList<int> listed()
    {
        QList<int> numbers;
        TableDataSet &table = form->Data().Table();
        const int f = table.fieldIndex(QStringLiteral("IDBONR"));
        for (int r = 0; r < table.recordCount(); ++r)
            numbers << table.valueAt(r, f).toInt();
        return numbers;
    }
    // Asks for the default display role, so the result is the formatted text with decimal comma,
    // not the stored number.
    QString cell(int row, const char *field)
    {
        return form->Model()->data(form->Model()->index(row, form->Model()->ColumnOf(QString::fromLatin1(field)))).toString();
    }
    QString title(const char *field)
    {
        return form->Model()->headerData(form->Model()->ColumnOf(QString::fromLatin1(field)), Qt::Horizontal).toString();
    }
    // Found by open() and null until then; the fixture does not own it.
    TPmListForm *form = nullptr;
};

TEST(PmListRules, PreviousTestAndRowRule)
{
    // A test number is the year times 100 plus the period, so plain subtraction would give 202400
    // for the first one. It steps back to period 12 of 2023 instead, while 202407 simply becomes
    // 202406.
    EXPECT_EQ(PmListPreviousTestNo(202401), 202312);
    EXPECT_EQ(PmListPreviousTestNo(202407), 202406);
    // The tilde marks the line break of a column head. Without a valid date its first line is
    // empty and the comma is left out.
    EXPECT_EQ(PmListMilkTitle(QDate()), QStringLiteral("~Mjölk kg"));
    EXPECT_EQ(PmListMilkTitle(QDate(2024, 1, 9)), QStringLiteral("24-01-09~Mjölk, kg"));
    // An exit outweighs everything, even the always mark (fifth case). That mark in turn outweighs
    // lactation 0 and suckler (fourth case). Otherwise lactation 0 needs the heifers flag and a
    // suckler cow the sucklers flag, while an ordinary cow with a lactation needs neither.
    struct Case {
        bool exited, always;
        int lactation;
        bool suckler, heifers, sucklers, shown;
    } cases[] = {
        {false, false, 2, false, false, false, true},  {false, false, 0, false, false, false, false},
        {false, false, 0, false, true, false, true},   {false, true, 0, true, false, false, true},
        {true, true, 3, false, true, true, false},     {false, false, 3, true, false, false, false},
        {false, false, 3, true, false, true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PmListShowsAnimal(c.exited, c.always, c.lactation, c.suckler, c.heifers, c.sucklers), c.shown)
            << c.exited << c.always << c.lactation << c.suckler << c.heifers << c.sucklers;
}

TEST_F(PmListFormTest, PairsPeriodOneWithTwelveOfTheYearBeforeAndListsByTheRules)
{
    // 1 a cow with both tests, 2 a cow with only the latest, 3 a heifer shown by her mark,
    // 4 a plain heifer, 5 a cow that has left, 6 a suckler cow, 7 young stock.
    addAnimal("071234560001232", 1, "ANLAKT, PTSNR", "2, 12");
    addAnimal("071234560002231", 2, "ANLAKT", "1");
    addAnimal("071234560003152", 3, "KDSHOVERI", "1");
    addAnimal("071234560004231", 4);
    addAnimal("071234560005231", 5, "ANLAKT, KDPAUTG, KDSHOVERI", "3, 1, 1");
    addAnimal("071234560006231", 6, "ANLAKT, KDAMKO, PTSNR", "2, 1, 3");
    addAnimal("071234560007231", 7, "KDUD", "1");
    // The oldest of three tests is there to be passed over: the list pairs 202401 with 202312, so
    // the 30.0 kg of 202311 must not appear.
    addTest(202311, "2023-11-10");
    addTest(202312, "2023-12-12");
    addTest(202401, "2024-01-09");
    addResult("071234560001232", 202311, 30.0);
    addResult("071234560001232", 202312, 31.5);
    addResult("071234560001232", 202401, 29.25);
    addResult("071234560002231", 202401, 40.0);
    // With all flags off, heifer 4 and suckler cow 6 stay out, while heifer 3 still comes in
    // through KDSHOVERI.
    globals->ShowFlags = {};
    // Entry 3 sets the order of this list. Only animal 1 has a place among those shown, so 2 and 3
    // follow by number.
    globals->SortIndexes[3] = QStringLiteral("PLATS");
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Provmjölkningslista"));
    EXPECT_TRUE(main->PmListOpen);
    EXPECT_EQ(form->Data().PreviousTestNo(), 202312);
    EXPECT_EQ(form->Data().LatestTestNo(), 202401);
    // Placed animals first in place order, the unplaced after them by number.
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3}));
    // One decimal, with halves rounded away from zero: 29.25 becomes 29,3, and 4.25 below becomes
    // 4,3.
    EXPECT_EQ(cell(0, "VIKGMJK2"), QStringLiteral("29,3"));
    EXPECT_EQ(cell(0, "VIKGMJK1"), QStringLiteral("31,5"));
    EXPECT_EQ(cell(0, "PCFETT1"), QStringLiteral("4,3"));
    EXPECT_EQ(cell(1, "VIKGMJK2"), QStringLiteral("40,0"));
    // Cow 2 has no result in the earlier test: the cell is empty, not 0,0.
    EXPECT_EQ(cell(1, "VIKGMJK1"), QString());
    EXPECT_EQ(title("VIKGMJK2"), QStringLiteral("24-01-09\nMjölk, kg"));
    EXPECT_EQ(title("VIKGMJK1"), QStringLiteral("23-12-12\nMjölk, kg"));
    EXPECT_EQ(title("PCFETT2"), QStringLiteral("Fett\n%"));
    // The value may combine several alignment flags, so only the right-hand bit is compared.
    EXPECT_EQ(form->Model()->headerData(form->Model()->ColumnOf(QStringLiteral("VIKGMJK2")), Qt::Horizontal,
                                        Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(main->BoundDataSet(), &form->Data().Table());

    // Ctrl+P again brings the same list forward.
    QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);
}

TEST_F(PmListFormTest, ShowFlagsBringHeifersAndSucklersAndTheSortTwinsPutGapsLast)
{
    // Group 0 counts as a gap just like no group at all. The order is therefore 6 (group 3), 2
    // (group 5), then 1 (group 0) and 4 (none) by number.
    addAnimal("071234560001232", 1, "ANLAKT, IDDJGRP", "2, 0");
    addAnimal("071234560002231", 2, "ANLAKT, IDDJGRP", "1, 5");
    addAnimal("071234560004231", 4);
    addAnimal("071234560006231", 6, "ANLAKT, KDAMKO, IDDJGRP", "2, 1, 3");
    addTest(202406, "2024-06-11");
    globals->ShowFlags = {};
    globals->ShowFlags[1] = true; // heifers
    globals->ShowFlags[4] = true; // suckler cows
    globals->SortIndexes[3] = QStringLiteral("DJGRP");
    open();
    EXPECT_EQ(listed(), (QList<int>{6, 2, 1, 4}));
    // A single test: both milk titles carry its date.
    EXPECT_EQ(title("VIKGMJK1"), QStringLiteral("24-06-11\nMjölk, kg"));
    EXPECT_EQ(title("VIKGMJK2"), QStringLiteral("24-06-11\nMjölk, kg"));
}

TEST_F(PmListFormTest, TitlesStayPlainWithoutTests)
{
    addAnimal("071234560001232", 1, "ANLAKT", "2");
    open();
    // The empty first line remains, so the head is still two lines high.
    EXPECT_EQ(title("VIKGMJK1"), QStringLiteral("\nMjölk kg"));
    EXPECT_EQ(title("VIKGMJK2"), QStringLiteral("\nMjölk kg"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(PmListFormTest, EachActivationReadsTheRowsAgainOnTheSameAnimal)
{
    addAnimal("071234560001232", 1, "ANLAKT", "2");
    addAnimal("071234560002231", 2, "ANLAKT", "1");
    addTest(202406, "2024-06-11");
    open();
    form->Grid()->setFocus();
    // Moves to animal 2 in the second row, so that returning to the first row would be noticed.
    QTest::keyClick(form->Grid(), Qt::Key_Down);
    QApplication::processEvents();
    // Written after the list has read its rows; 33,0 can only appear if they are read again.
    addResult("071234560002231", 202406, 33.0);
    // Away to the cow calendar and back by the menu command.
    QTest::keyClick(main.get(), Qt::Key_K, Qt::ControlModifier);
    QApplication::processEvents();
    // The calendar must have taken over the binding, otherwise the next Ctrl+P would be no new
    // activation and the test would prove nothing.
    ASSERT_NE(main->BoundDataSet(), &form->Data().Table());
    QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(main->BoundDataSet(), &form->Data().Table());
    // Reading again would normally start at the first record; both the data set and the grid must
    // be back on animal 2.
    EXPECT_EQ(form->Data().Table().value(QStringLiteral("IDBONR")).toInt(), 2);
    EXPECT_EQ(cell(1, "VIKGMJK2"), QStringLiteral("33,0"));
    EXPECT_EQ(form->Grid()->currentIndex().row(), 1);
}

TEST_F(PmListFormTest, ScrollingWithTheDataSheetOpenAsksForASync)
{
    addAnimal("071234560001232", 1, "ANLAKT", "2");
    addAnimal("071234560002231", 2, "ANLAKT", "1");
    addTest(202406, "2024-06-11");
    open();
    // Only the flags are set, no sheet is opened. The sync flag is cleared after open(), so that
    // nothing but the key press can raise it.
    main->DataSheetOpen = true;
    main->DataSheetNeedsSync = false;
    form->Grid()->setFocus();
    QTest::keyClick(form->Grid(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(form->Data().Table().value(QStringLiteral("IDBONR")).toInt(), 2);
    EXPECT_TRUE(main->DataSheetNeedsSync);
    // Without the sheet nothing is asked.
    main->DataSheetOpen = false;
    main->DataSheetNeedsSync = false;
    // The current animal still changes here, which shows that the flag stays down because of the
    // closed sheet and not because the key was lost.
    QTest::keyClick(form->Grid(), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(form->Data().Table().value(QStringLiteral("IDBONR")).toInt(), 1);
    EXPECT_FALSE(main->DataSheetNeedsSync);
}

} // namespace
