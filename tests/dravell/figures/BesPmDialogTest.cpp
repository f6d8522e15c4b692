// "Provmjölkningsresultat besättning": the year figures only when they belong to the latest
// test, zeros as empty boxes, the calving months after the latest test, the urea of the
// latest test and the grid's computed cells.
#include "DravellTestSupport.h"

#include "Bespm.h"
#include "BespmData.h"

#include <QLineEdit>
#include <QTableWidget>

namespace {

// Gives each test a herd with two test milkings, of which 202412 is the latest. The tests add year
// figures for one of them through yearResults and then construct the dialog, which has its boxes
// and grid filled once constructed, so the rows must be inserted first.
class BesPmDialogTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        // The second row carries zeros where the first has real amounts, so that divisions by zero
        // and empty boxes can be checked against the same columns.
        DravellHerdFixture::SetUp();
        // July and August 2024 (periods 11 and 12 of the control year 2024).
        exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK, ANPRDJUR, ANKORMJ, VIKGMJKDY, MEVIKGMJD, UREA, "
                            "VIKGCELLMJ, VIKGMJKMCE, UREAFK, ANUREAFK, UREAKO3, ANUREAKO3, UREAKO1, ANUREAKO1) VALUES "
                            "(202411, '2024-07-16', 50, 45, 1350, 30, 4.5, 100000, 1000, NULL, NULL, NULL, NULL, NULL, "
                            "NULL), "
                            "(202412, '2024-08-14', 52, 0, 0, 29.5, 4.2, 150000, 0, 3.86, 12, 4.1, 20, 0, 0)"));
        // Must follow the insert: the latest test is what decides whether the year figures are
        // shown.
        globals->LoadLatestTestDay();
    }
    // Writes one row for each of three KDRESTYP values, all on the same test number, so a single
    // call makes every year figure belong to either the latest or an older test.
    void yearResults(int pnr)
    {
        exec(QStringLiteral("INSERT INTO dv_bespmaar (KDRESTYP, IDPNR, VIBSKGM, PCFETT, PCPROT, VIBSKGECM, ANCELLPK) "
                            "VALUES (2, ?, 10450, 4.15, 3.42, 10800, 0)"),
             {pnr});
        exec(QStringLiteral("INSERT INTO dv_bespmaar (KDRESTYP, IDPNR, VIBSKGM, VIBSKGF, VIBSKGP, ANDAG, ANMEKO) "
                            "VALUES (3, ?, 2000, 82, 68, 61, 48.25)"),
             {pnr});
        exec(QStringLiteral("INSERT INTO dv_bespmaar (KDRESTYP, IDPNR, ANKALVS1, ANKALVK12, TIMANMEJJF, AVREAVF3) "
                            "VALUES (1, ?, 4, 2, 202407, -0.125)"),
             {pnr});
    }
    static QString text(const TBesPmDlg &dialog, const char *box)
    {
        // A missing box is reported with EXPECT because ASSERT cannot be used in a function that
        // returns a value. The null check then lets the test go on without a crash.
        QLineEdit *edit = dialog.Box(QString::fromLatin1(box));
        EXPECT_TRUE(edit) << box;
        return edit ? edit->text() : QString();
    }
};

TEST_F(BesPmDialogTest, YearFiguresOfTheLatestTestWithZerosEmpty)
{
    yearResults(202412);
    TBesPmDlg dialog(*globals);
    EXPECT_EQ(dialog.windowTitle(), "Provmjölkningsresultat besättning");
    EXPECT_EQ(text(dialog, "Sen12.Mjk"), "10450");
    EXPECT_EQ(text(dialog, "Sen12.Fett"), "4,2");
    EXPECT_EQ(text(dialog, "Sen12.Celler"), "");
    EXPECT_EQ(text(dialog, "Foreg12.Mjk"), "");
    // The control year's fat and protein from their kilograms.
    EXPECT_EQ(text(dialog, "Hittills.Fett"), "4,1");
    EXPECT_EQ(text(dialog, "Hittills.Prot"), "3,4");
    // 48.25 is exact in binary, so this shows that halves round away from zero; -0.125 becoming
    // -0,13 below shows the same for negatives.
    EXPECT_EQ(text(dialog, "Hittills.Medelko"), "48,3");
    EXPECT_EQ(text(dialog, "Kalv.Sen1"), "4");
    EXPECT_EQ(text(dialog, "Kalv.Kom12"), "2");
    // The month part of the stored 202407, without a leading zero.
    EXPECT_EQ(text(dialog, "Lev.Man3"), "7");
    EXPECT_EQ(text(dialog, "Lev.AvvFett3"), "-0,13");
    QStringList heads;
    for (int m = 1; m <= 12; ++m)
        heads << text(dialog, QStringLiteral("Kalv.Man%1").arg(m).toLatin1().constData());
    // The latest test is in August, so the twelve initials run from September round to August.
    EXPECT_EQ(heads.join(QString()), "SONDJFMAMJJA");
}

TEST_F(BesPmDialogTest, YearFiguresOfAnOlderTestStayEmptyWhileGridAndUreaFill)
{
    yearResults(202411);
    TBesPmDlg dialog(*globals);
    EXPECT_EQ(text(dialog, "Sen12.Mjk"), "");
    EXPECT_EQ(text(dialog, "Hittills.Medelko"), "");
    EXPECT_EQ(text(dialog, "Kalv.Sen1"), "");
    EXPECT_EQ(text(dialog, "Urea.FkAll.mmol"), "3,9");
    EXPECT_EQ(text(dialog, "Urea.FkAll.antal"), "12");
    EXPECT_EQ(text(dialog, "Urea.Ko3.mmol"), "4,1");
    EXPECT_EQ(text(dialog, "Urea.Ko1.antal"), "");
    // Newest first; milk per milking cow and the cell count only where they can be formed.
    QTableWidget *grid = dialog.wwDBGrid1;
    // Stops the test here, since item() returns null for a row that does not exist and the checks
    // below dereference it.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), "202412");
    EXPECT_EQ(grid->item(0, 1)->text(), "24-08-14");
    // No milking cows in 202412, so the quotient cannot be formed and the stored MEVIKGMJD of 29.5
    // is not shown in its place.
    EXPECT_EQ(grid->item(0, 4)->text(), "");
    EXPECT_EQ(grid->item(0, 12)->text(), "");
    // 1350 kg over 45 milking cows, not over the 50 in ANPRDJUR, which would give 27,0.
    EXPECT_EQ(grid->item(1, 4)->text(), "30,0");
    // 100000 divided by the 1000 in VIKGMJKMCE; the newer test has 0 there and its cell stays
    // empty.
    EXPECT_EQ(grid->item(1, 12)->text(), "100");
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Provn\nnr");
}

} // namespace
