// The option dialogs of "Villkor...", opened from the print central: what they show of
// the herd's BESVAR row, what OK writes and that Avbryt writes nothing.
#include "ReportsTestSupport.h"

#include "PCntrDlg.h"

#include "IduLiDlg.h"
#include "ObsLiDlg.h"
#include "PmrLiDlg.h"
#include "StrLiDlg.h"
#include "UdLiDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test reaches an option dialog as a user does: inOptions builds a fresh print central, picks
// the tab and report, and runs the given step inside the modal dialog that VillkDefBtn opens. The
// step must close the dialog itself, by OK, Cancel or Escape, since the click on the button goes
// on once the dialog has ended. Afterwards the tests read dv_besvar to see what was stored.
class OptionDialogsTest : public ReportsFixture {
protected:
    QStringList besvar()
    {
        return TestSupport::queryRows(herd(), QStringLiteral("SELECT * FROM dv_besvar"));
    }
    // Opens the print central on a report and runs `step` in the option dialog of type T
    // that "Villkor..." opens.
    template <typename T>
    void inOptions(int tab, int report, const std::function<void(T *)> &step)
    {
        TPrintCentralDlg dlg;
        dlg.show();
        dlg.activateWindow();
        // A failed ASSERT leaves just this helper; the calling test goes on without its step
        // having run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        if (tab != 0)
            QTest::mouseClick(dlg.TabSetGroup, Qt::LeftButton, {}, dlg.TabSetGroup->tabRect(tab).center());
        QListWidget *list = dlg.ListBoxReport;
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list widget around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(report)).center());
        bool shown = false;
        // Armed before the click below, because the modal dialog runs inside that click.
        whenModalShows<T>([&](T *options) {
            shown = true;
            step(options);
        });
        QTest::mouseClick(dlg.VillkDefBtn, Qt::LeftButton);
        // If the button is disabled or another type of dialog comes up, the step never runs and
        // its checks would be skipped unnoticed; the flag makes that a failure.
        EXPECT_TRUE(shown);
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        // With the old text selected the keys replace it: 60 becomes 90 and not 6090.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

} // namespace

TEST_F(OptionDialogsTest, CancelLeavesTheRowAsItWasInAllFive)
{
    // The stored values differ from what the steps enter, 60 against 90 or 200 against 300, so a
    // write would show. UTBPMPMUPP = 1 matters too: with it at 0 the period buttons are disabled
    // and the click on PeriodButtons[4] would test nothing.
    exec(QStringLiteral("UPDATE dv_besvar SET UTSEMINKO = 1, ANDAKINSKO = 60, ANCELLUTS = 200, FPKVOTMSUT = 1, "
                        "UTBPMPMUPP = 1, ANBPMMAN = 2, ANDAHENDUD = 30"));
    const QStringList before = besvar();
    inOptions<TObsListDlg>(1, 0, [](TObsListDlg *d) {
        // The point lies on the box's indicator; the centre of a wide check box can fall beside
        // its text, where a click does not toggle it.
        QTest::mouseClick(d->FlagBox(QStringLiteral("UTKALV")), Qt::LeftButton, {}, QPoint(6, 8));
        type(d->NumberEdit(QStringLiteral("ANDAKINSKO")), QStringLiteral("90"));
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    inOptions<TStrListDlg>(2, 0, [](TStrListDlg *d) {
        EXPECT_LE(d->frameGeometry().width(), 1366);
        type(d->NumberEdit(QStringLiteral("ANCELLUTS")), QStringLiteral("300"));
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    inOptions<TPmResListDlg>(0, 5, [](TPmResListDlg *d) {
        QTest::mouseClick(d->PeriodButtons[4], Qt::LeftButton);
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    inOptions<TIndDjUppListDlg>(0, 4, [](TIndDjUppListDlg *d) {
        QTest::mouseClick(d->FlagBox(QStringLiteral("UTIDUAVK")), Qt::LeftButton, {}, QPoint(6, 8));
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    inOptions<TUdListDlg>(4, 2, [](TUdListDlg *d) {
        type(d->NumberEdit(QStringLiteral("ANDAHENDUD")), QStringLiteral("45"));
        // QDialog turns Escape into reject, so this covers leaving without the button.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(besvar(), before);
}

TEST_F(OptionDialogsTest, TheDisturbanceDialogGivesAnEmptyComparisonLargerAtOpening)
{
    exec(QStringLiteral("UPDATE dv_besvar SET FPKVOTMSUT = NULL"));
    QString comparison;
    inOptions<TStrListDlg>(2, 8, [&](TStrListDlg *d) {
        comparison = d->ComboBoxFpKvot->currentText();
        // Only the ratio's row is active, without include boxes.
        EXPECT_TRUE(d->ComboBoxFpKvot->isEnabled());
        EXPECT_FALSE(d->NumberEdit(QStringLiteral("ANCELLUTS"))->isVisible());
        EXPECT_FALSE(d->FlagBox(QStringLiteral("UTFPKVOT"))->isVisible());
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(comparison, QStringLiteral("större"));
    // NULL has become 0, the stored form of "större", although the dialog was cancelled: the
    // default is written at opening and Cancel does not take it back.
    EXPECT_EQ(rows(QStringLiteral("SELECT FPKVOTMSUT FROM dv_besvar")), QStringList({"0"}));
}

TEST_F(OptionDialogsTest, OkWritesWhatWasChangedAndLimitsAreRefusedAsTyped)
{
    exec(QStringLiteral("UPDATE dv_besvar SET ANDAHEND = 20, UTDRUND = 0"));
    inOptions<TObsListDlg>(1, 0, [](TObsListDlg *d) {
        EXPECT_LE(d->frameGeometry().width(), 1366);
        EXPECT_LE(d->frameGeometry().height(), 728);
        // Report 0: every row with its include box.
        for (const TListOptionsDlg::TRow &row : d->Rows) {
            EXPECT_TRUE(row.Include->isVisible());
            EXPECT_FALSE(row.Label->isVisible());
        }
        EXPECT_EQ(d->NumberEdit(QStringLiteral("ANDAHEND"))->text(), QStringLiteral("20"));
        QLineEdit *pregnancy = d->NumberEdit(QStringLiteral("ANDADRUNKV"));
        pregnancy->setFocus();
        // The field starts empty. 1 and 12 are accepted, 120 is above the limit, so the last key
        // is dropped and 12 stays.
        QTest::keyClicks(pregnancy, QStringLiteral("120"));
        // Above 99 the last digit is refused.
        EXPECT_EQ(pregnancy->text(), QStringLiteral("12"));
        QTest::mouseClick(d->FlagBox(QStringLiteral("UTDRUND")), Qt::LeftButton, {}, QPoint(6, 8));
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    // UTDRUND went from 0 to 1 by the click and ANDAHEND kept its 20. UTKALV was not touched and
    // is still NULL, so OK does not turn that unset flag into 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT UTDRUND, ANDADRUNKV, ANDAHEND, UTKALV FROM dv_besvar")),
              QStringList({"1|12|20|NULL"}));
    // One list: only its row is active.
    inOptions<TObsListDlg>(1, 3, [](TObsListDlg *d) {
        // Report 3 has its row at index 2, so report number and row index must not be mixed up.
        for (int i = 0; i < d->Rows.size(); ++i) {
            EXPECT_FALSE(d->Rows[i].Include->isVisible());
            EXPECT_EQ(d->Rows[i].Label->isEnabled(), i == 2) << i;
        }
        EXPECT_TRUE(d->NumberEdit(QStringLiteral("ANDADRUNKO"))->isVisible());
        EXPECT_FALSE(d->NumberEdit(QStringLiteral("ANDASINKO"))->isVisible());
        EXPECT_TRUE(d->NumberEdit(QStringLiteral("ANDAHEND"))->isVisible());
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    inOptions<TStrListDlg>(2, 5, [](TStrListDlg *d) {
        QLineEdit *interval = d->NumberEdit(QStringLiteral("KINTUTS"));
        interval->setFocus();
        QTest::keyClicks(interval, QStringLiteral("13,5"));
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT KINTUTS FROM dv_besvar")), QStringList({"13.5"}));
}

TEST_F(OptionDialogsTest, TheTestMilkingPeriodFollowsItsBlock)
{
    // One block starts ticked and the other cleared, so the two dialogs cover both directions:
    // locking a stored period and opening one for change.
    exec(QStringLiteral("UPDATE dv_besvar SET UTBPMPMUPP = 1, ANBPMMAN = 4, UTIDUPMUPP = 0, ANIDUMAN = 1"));
    inOptions<TPmResListDlg>(0, 5, [](TPmResListDlg *d) {
        EXPECT_TRUE(d->PeriodButtons[4]->isChecked());
        EXPECT_EQ(d->PeriodButtons[4]->text(), QStringLiteral("&Samtliga månader"));
        EXPECT_TRUE(d->PeriodButtons[0]->isEnabled());
        // Unchecked, the period cannot be changed and stays stored.
        QTest::mouseClick(d->CheckBoxPmUppg, Qt::LeftButton, {}, QPoint(6, 8));
        for (QRadioButton *button : d->PeriodButtons)
            EXPECT_FALSE(button->isEnabled());
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT UTBPMPMUPP, ANBPMMAN, UTBPMAVK FROM dv_besvar")), QStringList({"0|4|0"}));
    inOptions<TIndDjUppListDlg>(0, 4, [](TIndDjUppListDlg *d) {
        EXPECT_TRUE(d->PeriodButtons[1]->isChecked());
        EXPECT_FALSE(d->PeriodButtons[1]->isEnabled());
        QTest::mouseClick(d->CheckBoxPmUppg, Qt::LeftButton, {}, QPoint(6, 8));
        // Works because the click before it ticked the block and enabled the buttons; in the other
        // order period 1 would stay.
        QTest::mouseClick(d->PeriodButtons[2], Qt::LeftButton);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT UTIDUPMUPP, ANIDUMAN FROM dv_besvar")), QStringList({"1|2"}));
}

TEST_F(OptionDialogsTest, ThePrintCentralSeesWhatTheDialogWrote)
{
    TPrintCentralDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTest::mouseClick(dlg.TabSetGroup, Qt::LeftButton, {}, dlg.TabSetGroup->tabRect(4).center());
    QListWidget *list = dlg.ListBoxReport;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    whenModalShows<TUdListDlg>([](TUdListDlg *d) {
        QLineEdit *from = d->NumberEdit(QStringLiteral("FMANINSKV"));
        from->setFocus();
        QTest::keyClicks(from, QStringLiteral("14"));
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.VillkDefBtn, Qt::LeftButton);
    // The same print central has been open since before the option dialog, so a row it had read
    // earlier and kept would still lack the 14.
    EXPECT_EQ(dlg.BesVar()->value(QStringLiteral("FMANINSKV")).toInt(), 14);
}
