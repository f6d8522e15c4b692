// The lactation curves from the breed's standard curves, the basis dialog and the
// recalculation dialog's hand-over.
#include "LactationTestSupport.h"
#include "ModalAnswerer.h"

#include "BesLakt.h"
#include "BlkFskCalc.h"
#include "OmLakt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Checks the curves built from the breed's standard figures and the two dialogs around them. The
// fixture reduces the common breed table to two breeds and stores a herd basis; a calculation or
// dialog built afterwards starts from that basis. The curve tests read the result back from
// dv_beslaktk, the dialog tests click through the widgets and then look at the dialog's result and
// at dv_mjkprvar. The basis has to be in place before the object under test is constructed,
// because its figures can be read before anything is run.
class StandardCurvesTest : public LactationFixture {
protected:
    void SetUp() override
    {
        LactationFixture::SetUp();
        SqliteDb::exec(common(), QStringLiteral("DELETE FROM dv_rasins"));
        // Breed 5 has all eight curve figures but no BENFFRCRAS, breed 4 has both. This difference
        // is what the breed list of the basis dialog is tested on.
        SqliteDb::exec(common(),
                       QStringLiteral("INSERT INTO dv_rasins (KDRAS, BERASK, KDAKTIV, BENFFRCRAS, A1, B1, C1, D1, A2, B2, "
                                      "C2, D2) VALUES (4, 'SRB', 1, 'X', 10, 0.001, 0.05, 2, 12, 0.0012, 0.06, 2.5), "
                                      "(5, 'SLB', 1, NULL, 1, 1, 1, 1, 1, 1, 1, 1)"));
        exec(QStringLiteral("UPDATE dv_mjkprvar SET KDRAS = 4, VISTDAVK = 10000, PCSTDFETT = 4.0, PCSTDPROT = 3.4"));
    }
};

TEST_F(StandardCurvesTest, MonthsOneToTenFollowTheBreedsCurveAndTheRestAreZero)
{
    // The earlier all-cows curve of a calculation from test milkings, and a plan animal's
    // milk index.
    exec(QStringLiteral("INSERT INTO dv_beslaktk (KDDJUR, KDBER, KGMLKMAN1, DAPRSENBER) VALUES (0, 0, 31.5, '2024-10-15'), "
                        "(0, 1, 30.5, '2024-10-15')"));
    exec(QStringLiteral("INSERT INTO dv_indprog (IDFODID, PRINDEX) VALUES ('071234560001202', 104)"));
    // The run replaces groups 1 to 3 in both kinds of curve, leaves the group 0 rows inserted
    // above as they were, and empties PRINDEX.
    TBlkFskCalc(*globals).Run();

    // E = 0.25 * 10000 + 12.2 * 400 + 7.7 * 340 = 9998 kg ECM; month i at day 30.44 i - 15.22:
    // y = d ln(x) + a + b E - c x kg ECM, / (0.488 + 0.25 + 0.2618) kg milk.
    const std::string first = "24.7|25.4|24.9|24|23|21.9|20.7|19.4|18.2|16.9|0|0|0|0|0";
    // Groups 2 and 3 share the second set of figures. Month 1, x = 15.22: a first calver gets 2 *
    // 2.7226 + 10 + 9.998 - 0.761 = 24.68, / 0.9998 = 24.7 kg; a later calver gets 6.807 + 12 +
    // 11.998 - 0.913 = 29.89, giving 29.9 kg.
    const std::string later = "29.9|30.8|30.3|29.3|28.1|26.8|25.3|23.9|22.4|20.8|0|0|0|0|0";
    for (int kind : {0, 1}) {
        EXPECT_EQ(months(1, "KGMLKMAN", kind), first);
        EXPECT_EQ(months(2, "KGMLKMAN", kind), later);
        EXPECT_EQ(months(3, "KGMLKMAN", kind), later);
        EXPECT_EQ(months(2, "PCFETT", kind), "4|4|4|4|4|4|4|4|4|4|0|0|0|0|0");
        EXPECT_EQ(months(3, "PCPROT", kind), "3.4|3.4|3.4|3.4|3.4|3.4|3.4|3.4|3.4|3.4|0|0|0|0|0");
        // The leading and trailing bars are empty columns: a standard curve has no test date and
        // no PRVIMAN1, while the animal count is 0 and the three percentages are at 100, meaning
        // unchanged.
        EXPECT_EQ(curve(kind, 1, QStringLiteral("DAPRSENBER, PCSANKHEL, PCSANK150, PCSANKFETT, ANTDJUR1, PRVIMAN1")),
                  "|100|100|100|0|");
    }
    EXPECT_EQ(curve(0, 0, QStringLiteral("KGMLKMAN1, DAPRSENBER")), "31.5|2024-10-15");
    EXPECT_EQ(curve(1, 0, QStringLiteral("KGMLKMAN1")), "30.5");
    EXPECT_EQ(text(QStringLiteral("SELECT PRINDEX FROM dv_indprog")), "");
}

TEST_F(StandardCurvesTest, ABreedWithoutCurveGivesZerosAndUnreadableFiguresTheirDefaults)
{
    // No row of dv_rasins has code 9. The breed is kept as it is, only the empty figures are
    // replaced by defaults.
    exec(QStringLiteral("UPDATE dv_mjkprvar SET KDRAS = 9, VISTDAVK = NULL, PCSTDFETT = NULL, PCSTDPROT = NULL"));
    TBlkFskCalc calc(*globals);
    EXPECT_EQ(calc.Basis.Breed, 9);
    EXPECT_EQ(calc.Basis.Yield, 10000);
    EXPECT_DOUBLE_EQ(calc.Basis.Fat, 4.0);
    EXPECT_DOUBLE_EQ(calc.Basis.Protein, 3.4);
    calc.Run();
    EXPECT_EQ(months(1, "KGMLKMAN"), "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
}

TEST_F(StandardCurvesTest, AHerdWithoutAnimalsCanOnlyChooseStandardCurves)
{
    TBesLaktDlg dialog(*globals);
    // The wish for test milkings is set before the dialog is shown, and is overruled here because
    // the herd has no cow.
    dialog.PreferTestMilkings = 1;
    dialog.show();
    QApplication::processEvents();
    EXPECT_FALSE(dialog.rbnProvMjk->isEnabled());
    EXPECT_TRUE(dialog.rbnStdLakt->isChecked());
    EXPECT_TRUE(dialog.uteAvk->isVisible());
    // Only the breeds with standard curves are listed, code and name.
    ASSERT_EQ(dialog.cbxRas->count(), 1);
    EXPECT_EQ(dialog.cbxRas->currentText(), "4 SRB");
}

TEST_F(StandardCurvesTest, OkStoresTheFiguresAndBuildsTheCurves)
{
    // One cow is enough to make the test milkings selectable, so the same preference now holds.
    cow(1, 2);
    TBesLaktDlg dialog(*globals);
    dialog.PreferTestMilkings = 1;
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.rbnProvMjk->isChecked());
    EXPECT_FALSE(dialog.uteAvk->isVisible());
    QTest::mouseClick(dialog.rbnStdLakt, Qt::LeftButton);
    ASSERT_TRUE(dialog.uteAvk->isVisible());
    // Marks the stored yield so that the typed one replaces it instead of being added to it.
    QTest::keyClick(dialog.uteAvk, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.uteAvk, QStringLiteral("9000"));
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(text(QStringLiteral("SELECT KDRAS, VISTDAVK FROM dv_mjkprvar")), "4|9000");
    EXPECT_NE(months(1, "KGMLKMAN"), "");
}

TEST_F(StandardCurvesTest, TheLoweringAfter150DaysIsALoweringWhateverItsSign)
{
    // Both passes must end in the same factor: 5 and -5 are each read as a lowering of 5 per cent,
    // -0.05.
    for (const char *typed : {"5", "-5"}) {
        TOmBerLaktDlg dialog(*globals, false);
        dialog.show();
        QApplication::processEvents();
        QTest::mouseClick(dialog.RadioButtons[2], Qt::LeftButton);
        QTest::keyClick(dialog.uteHSANK150, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog.uteHSANK150, QString::fromLatin1(typed));
        // A click toggles the box, so it is clicked only when it is off; the setting stored by the
        // first pass may already have ticked it in the second.
        if (!dialog.GroupBoxes[0]->isChecked())
            QTest::mouseClick(dialog.GroupBoxes[0], Qt::LeftButton);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        EXPECT_EQ(dialog.Result.Choice, TLactRecalcChoice::After150);
        EXPECT_DOUBLE_EQ(dialog.Result.Factor, -0.05) << typed;
        EXPECT_TRUE(dialog.Result.Apply[0]);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT HSANK150, HSANKLAKT1 FROM dv_mjkprvar")), "-5|1");
}

// Restoring takes no choice of group, so the boxes are disabled with it and come back as soon as
// another choice is made.
TEST_F(StandardCurvesTest, RestoringDisablesTheGroupChoice)
{
    TOmBerLaktDlg dialog(*globals, false);
    dialog.show();
    QTest::mouseClick(dialog.RadioButtons[0], Qt::LeftButton);
    EXPECT_FALSE(dialog.GroupBoxes[1]->isEnabled());
    QTest::mouseClick(dialog.RadioButtons[1], Qt::LeftButton);
    EXPECT_TRUE(dialog.GroupBoxes[1]->isEnabled());
}

} // namespace
