// "Ureahalt besättning": the range entries, the urea classes, the days after calving by the
// previous calving, the tabs of the test days, the grouping popup and the stored ranges,
// with the dialog driven by keys and clicks.
#include "DravellTestSupport.h"

#include "Besurea.h"
#include "BesureaGrp.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

namespace {

// Runs typed range texts through ParseUreaRange and checks the parsed bounds and the refusal
// texts. A bound left out comes back as -1, so "-50" gives -1 and 50, "111-" gives 111 and -1, and
// a lone "-" is accepted with both sides open. The largest number depends on the grouping: 999
// passes for grouping 0, while 100 is refused for grouping 1.
TEST(BesUreaGrp, RangeEntries)
{
    const struct {
        const char *text;
        int grouping;
        bool ok;
        int from, to;
    } cases[] = {
        {"5", 0, true, 5, 5},     {"-50", 0, true, -1, 50},  {"111-", 4, true, 111, -1}, {"-", 1, true, -1, -1},
        {" 3 - 7 ", 2, true, 3, 7}, {"999", 0, true, 999, 999}, {"1000", 0, false, 0, 0}, {"100", 1, false, 0, 0},
        {"20-10", 3, false, 0, 0},
    };
    for (const auto &c : cases) {
        // Declared inside the loop so that bounds parsed for one row can't make the next one pass.
        int from = 0, to = 0;
        QString message;
        EXPECT_EQ(ParseUreaRange(QString::fromLatin1(c.text), c.grouping, from, to, message), c.ok) << c.text;
        // For a refused entry only the return value counts; the zeros in those rows are fillers
        // and are not compared.
        if (c.ok) {
            EXPECT_EQ(std::make_pair(from, to), std::make_pair(c.from, c.to)) << c.text;
        }
    }
    int from = 0, to = 0;
    QString message;
    // The result is ignored here because the table has already checked the refusal; these calls
    // are only after the message. The upper limit in it follows the grouping, so grouping 0 must
    // name 999.
    ParseUreaRange(QStringLiteral("1000"), 0, from, to, message);
    EXPECT_EQ(message, "1000 är inte ett giltigt värde. Giltigt område är 0 till 999");
    ParseUreaRange(QStringLiteral("20-10"), 0, from, to, message);
    EXPECT_EQ(message, "Felaktigt intervall. Det första värdet\rfår ej vara större än det andra");
}

// Class 0 means "not counted" and covers both a missing and a negative value. 0.0 and 1.0 share
// class 1, whole values such as 2 and 9 give their own number, and 14.0 falls into the open top
// class 10.
TEST(BesUreaGrp, UreaClasses)
{
    EXPECT_EQ(UreaClass(0.0), 1);
    EXPECT_EQ(UreaClass(1.0), 1);
    EXPECT_EQ(UreaClass(2.0), 2);
    EXPECT_EQ(UreaClass(9.0), 9);
    EXPECT_EQ(UreaClass(14.0), 10);
    EXPECT_EQ(UreaClass(-1.0), 0);
    EXPECT_EQ(UreaClass(std::nullopt), 0);
}

class BesUreaDialogTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        // Five test days, the last on 2024-08-14 (August, period 12).
        exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202408, '2024-04-15'), "
                            "(202409, '2024-05-15'), (202410, '2024-06-14'), (202411, '2024-07-16'), "
                            "(202412, '2024-08-14')"));
        // Has to follow the insert above, so that 202412 is among the test days when the latest
        // one is loaded.
        globals->LoadLatestTestDay();
        // Place numbers are ten times the cow's number, so a range such as 10-30 picks cows 1 to
        // 3. The calvings lie 74, 105, 135 and 166 days before the test of 2024-08-14.
        cow(1, 10, 1, "2024-06-01", 0.0);
        cow(2, 20, 2, "2024-05-01", 1.0);
        cow(3, 30, 3, "2024-04-01", 14.0);
        cow(4, 40, 1, "2024-03-01", 5.0);
        // Calved after the test: placed by her calving of 2023-09-01, 348 days before it.
        cow(5, 50, 2, "2024-08-20", 6.0);
        // Cow 5 needs both events: the calving of 2024-08-20 matches her current record but lies
        // after the test, and only the older one gives a day count of zero or more.
        exec(QStringLiteral("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND) VALUES (?, 2, '2024-08-20'), "
                            "(?, 2, '2023-09-01')"),
             {id(5), id(5)});
    }
    // QString::arg reads up to two digits after the percent sign, so the place marker here is %12
    // and "02" stays as the ending: id(5) is "07123456000502".
    static QString id(int n) { return QStringLiteral("07123456%1202").arg(n, 4, 10, QLatin1Char('0')); }
    void cow(int n, int place, int lactation, const char *calving, double urea)
    {
        exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR, PTSNR, ANLAKT, DAKALV, KDHKAT) VALUES (?, ?, ?, ?, ?, 1)"),
             {id(n), n, place, lactation, QString::fromLatin1(calving)});
        // The results belong to test day 202412 alone, which is why the other tabs have nothing to
        // count.
        exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, ANLAKT, VIKGMJK, VIKGECM, UREA) VALUES (?, 202412, ?, "
                            "30, 31, ?)"),
             {id(n), lactation, urea});
    }
    // Types a range into a group's cell and leaves it with Enter.
    static void typeRange(TBesUreaDlg &dialog, int group, const QString &text)
    {
        QTableWidget *grid = dialog.DrawGrid1;
        // Groups count from 1 and grid columns from 0, hence the minus one here and in column().
        const QRect cell = grid->visualItemRect(grid->item(TBesUreaDlg::RangeRow, group - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // The first character goes to the grid, which opens the cell's editor; only then is the
        // focus widget the editor that takes the rest. The text must therefore not be empty.
        QTest::keyClick(grid, text.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Reads a group's column from top to bottom: heading, range, ten urea classes with the highest
    // first, and the total. Class c stands in row 12 - c, so class 10 is row 2 and class 1 is row
    // 11.
    static QStringList column(const TBesUreaDlg &dialog, int group)
    {
        QStringList texts;
        for (int r = 0; r < 13; ++r)
            texts << dialog.DrawGrid1->item(r, group - 1)->text();
        return texts;
    }
    // Opens the grouping menu with "Urval" and clicks the grouping's item in it.
    void choose(TBesUreaDlg &dialog, int grouping)
    {
        QTest::mouseClick(dialog.RangeBtn, Qt::LeftButton);
        QApplication::processEvents();
        QMenu *menu = dialog.PopupMenu;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(menu->isVisible());
        // The grouping number is also the item's position in the menu, counted from 0.
        const QRect item = menu->actionGeometry(menu->actions()[grouping]);
        QTest::mouseMove(menu, item.center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, item.center());
        QApplication::processEvents();
    }
};

TEST_F(BesUreaDialogTest, TabsOfTheTestDaysAndTheClassesOfAGroup)
{
    // Comes before the dialog is built, so that it opens on the grouping by place number checked
    // below.
    exec(QStringLiteral("UPDATE dv_besvar SET KDBUURVAL = 0"));
    TBesUreaDlg dialog(*globals);
    dialog.show();
    // typeRange finds the editor through QApplication::focusWidget(), which needs an active
    // window.
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
    ASSERT_EQ(dialog.TabSet->count(), 5);
    EXPECT_EQ(dialog.TabSet->tabText(0), " Apr ");
    EXPECT_EQ(dialog.TabSet->tabText(4), " Aug ");
    EXPECT_EQ(dialog.TabSet->currentIndex(), 4);
    EXPECT_EQ(dialog.RangeLabel->text(), "Platsnummer");

    typeRange(dialog, 1, QStringLiteral("10-30"));
    // Urea 0 and 1 in "-1", 14 in "10+ mmol/l".
    EXPECT_EQ(column(dialog, 1),
              QStringList({"1", "10 - 30", "1", "", "", "", "", "", "", "", "", "2", "3"}));
    EXPECT_EQ(dialog.SumKorEdit->text(), "3");
    // A letter never reaches the cell; 1000 is no place number.
    typeRange(dialog, 2, QStringLiteral("4x0-"));
    // The x is dropped, so "4x0-" becomes "40-" and takes in the cows on places 40 and 50.
    EXPECT_EQ(dialog.Groups().Group(2).From, 40);
    // Cow 4 has urea 5, so she is counted in row 12 - 5 = 7.
    EXPECT_EQ(column(dialog, 2).at(7), "1");
    // Three cows of group 1 plus the two of group 2.
    EXPECT_EQ(dialog.SumKorEdit->text(), "5");
    typeRange(dialog, 3, QStringLiteral("1000"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().first(), "1000 är inte ett giltigt värde. Giltigt område är 0 till 999");
    EXPECT_FALSE(dialog.Groups().Group(3).Defined);
    // After the refusal the cell shows an empty range again instead of the typed text.
    EXPECT_EQ(dialog.DrawGrid1->item(1, 2)->text(), "-");
    typeRange(dialog, 3, QStringLiteral("20-10"));
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts().last(), "Felaktigt intervall. Det första värdet\rfår ej vara större än det andra");

    // Another test day: nobody was tested then.
    QTest::mouseClick(dialog.TabSet, Qt::LeftButton, {}, dialog.TabSet->tabRect(3).center());
    // Tab 3 is 202411, for which no results exist. The totals are then blank, not "0".
    EXPECT_EQ(column(dialog, 1).at(12), "");
    EXPECT_EQ(dialog.SumKorEdit->text(), "");
}

TEST_F(BesUreaDialogTest, CalvingNumbersAndDaysAfterCalving)
{
    TBesUreaDlg dialog(*globals);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
    choose(dialog, 1);
    EXPECT_EQ(dialog.RangeLabel->text(), "Kalvningsnummer");
    typeRange(dialog, 1, QStringLiteral("100"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().first(), "100 är inte ett giltigt värde. Giltigt område är 0 till 99");
    typeRange(dialog, 1, QStringLiteral("2"));
    // A single number is stored as a range with equal ends and is shown that way.
    EXPECT_EQ(dialog.DrawGrid1->item(1, 0)->text(), "2 - 2");
    // Cows 2 and 5 are the two with lactation 2.
    EXPECT_EQ(dialog.DrawGrid1->item(12, 0)->text(), "2");

    // Another grouping clears every range.
    choose(dialog, 4);
    EXPECT_EQ(dialog.RangeLabel->text(), "Dagar efter kalvning");
    EXPECT_EQ(dialog.DrawGrid1->item(1, 0)->text(), "-");
    EXPECT_FALSE(dialog.Groups().Group(1).Defined);
    // The new grouping is already stored while the dialog is still open.
    EXPECT_EQ(globals->LoadUreaGrouping(), 4);
    typeRange(dialog, 1, QStringLiteral("300-400"));
    // Only the cow placed by her previous calving (348 days); the others calved 74..166
    // days before the test.
    EXPECT_EQ(column(dialog, 1).mid(2), QStringList({"", "", "", "", "1", "", "", "", "", "", "1"}));
}

TEST_F(BesUreaDialogTest, RangesSurviveClosingAndReopening)
{
    {
        // The inner scope destroys the first dialog before the table is read and the second one is
        // built.
        TBesUreaDlg dialog(*globals);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
        typeRange(dialog, 1, QStringLiteral("10-30"));
        typeRange(dialog, 4, QStringLiteral("-50"));
    }
    // An open bound is stored as NULL, not as the -1 used in memory; group 2 was never filled in
    // and is NULL as well.
    EXPECT_EQ(rows(QStringLiteral("SELECT BUFOM1, BUTOM1, BUFOM4, BUTOM4, BUFOM2 FROM dv_besvar")).join(u','), "10|30|NULL|50|NULL");
    TBesUreaDlg dialog(*globals);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.DrawGrid1->item(1, 0)->text(), "10 - 30");
    EXPECT_EQ(dialog.DrawGrid1->item(1, 3)->text(), "- 50");
    // Counted as soon as the dialog shows.
    EXPECT_EQ(dialog.DrawGrid1->item(12, 0)->text(), "3");
}

} // namespace
