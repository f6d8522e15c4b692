// The weighing window driven as a user does: a group walked with weights typed in, the
// history below it, and a horn status loaded back from the history.
#include "FlintaHerdProgramFixture.h"
#include "FlintaTestSupport.h"

#include "Dateedit.h"
#include "FlintaStartup.h"
#include "Jfind.h"
#include "HerdDatabases.h"
#include "Main.h"
#include "Regvmh.h"
#include "SqliteDb.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

using namespace Flinta;

namespace {

// Drives the weighing dialog with simulated keys and clicks and checks both its widgets and the
// database rows behind them. Each test begins with open(), which starts the program, inserts the
// animals and the group, and then opens the dialog from its menu item, so the dialog comes up with
// the data in place. open() also stores the main form, through which a test reaches the navigator
// actions. weigh() registers one weight for the animal the dialog shows, so the group, date and
// check box have to be set before it is called.
class RegvmhDialogTest : public FlintaHerdProgramFixture {
protected:
    TRegVMHDlg *open()
    {
        TMainForm &form = startWithHerd();
        main = &form;
        // mid(1).chopped(1) strips the parentheses: "(301, 2, 31)" becomes "301, 2, 31" and fills
        // the three columns IDONR, KDKOEN and IDBONR at %1.
        for (const char *animal : {"(301, 2, 31)", "(303, 1, 33)", "(304, 2, 34)", "(305, 2, 35)"})
            exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDBONR, IDFAAR, KDAKTIV, DAFOED)"
                                " VALUES ('SE', 123456, %1, 20, 'A', '2020-01-01')")
                     .arg(QString::fromLatin1(animal).mid(1).chopped(1)));
        exec(QStringLiteral("INSERT INTO yr_grp (IDGRPNR, BEGRP) VALUES (4, 'Vägas')"));
        // The group rows copy their key columns from yr_harst, so they match the animals exactly.
        // Animal 305 stays outside, which gives a group of three that ends at 304.
        for (int ear : {301, 303, 304})
            exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR)"
                                " SELECT 4, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR FROM yr_harst WHERE IDONR = ?"),
                 {ear});
        return openFromMenu<TRegVMHDlg>(form, "RegRegVmhItem");
    }
    QStringList rows(const QString &sql) { return firstColumn(sql); }
    // Null until open() has run; a test may dereference it only after that call.
    TMainForm *main = nullptr;
    // keyClicks adds to what the field already holds, so a call relies on the field being empty.
    // The group test checks that a registration leaves it so.
    void weigh(TRegVMHDlg &dialog, const QString &kg)
    {
        dialog.edtViVagn->setFocus();
        QTest::keyClicks(dialog.edtViVagn, kg);
        QTest::mouseClick(dialog.bbnRegister, Qt::LeftButton);
    }
};

TEST_F(RegvmhDialogTest, GroupWalkMovesOnAndStopsAtTheLast)
{
    TRegVMHDlg *dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->bbnExport->isEnabled());
    // The weighings of this test share this date, which is what makes the fourth one a duplicate.
    dialog->daeDaHand->SetDate(QDate::currentDate());
    // The group chosen in its open list.
    ChooseInOpenList(dialog->dbcIdGrpNr, 1);
    ASSERT_EQ(dialog->dbcIdGrpNr->currentIndex(), 1);
    EXPECT_EQ(dialog->lblGroup->text(), QStringLiteral("Vägas (3 djur)"));
    EXPECT_TRUE(dialog->chbRemFrGrp->isVisible());
    EXPECT_EQ(dialog->cboIdBOnr->currentText(), QStringLiteral("31"));

    // The first animal leaves the group; the walk goes on with the one that followed it.
    dialog->chbRemFrGrp->setChecked(true);
    weigh(*dialog, QStringLiteral("410"));
    EXPECT_EQ(dialog->cboIdBOnr->currentText(), QStringLiteral("33"));
    // Barn number 33 is animal 303, the one group member inserted with KDKOEN 1, so the sex button
    // has to follow the walk.
    EXPECT_TRUE(dialog->rbnHandjur->isChecked());
    EXPECT_TRUE(dialog->edtViVagn->text().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR FROM yr_grpdjur ORDER BY IDONR")),
              (QStringList{QStringLiteral("303"), QStringLiteral("304")}));

    // From here on the members stay in the group, so the walk has to step past 303 instead of
    // closing a gap.
    dialog->chbRemFrGrp->setChecked(false);
    weigh(*dialog, QStringLiteral("420"));
    EXPECT_EQ(dialog->cboIdBOnr->currentText(), QStringLiteral("34"));
    // 304 is the last member, so its weight is stored but the dialog has nowhere to go and keeps
    // showing 34.
    weigh(*dialog, QStringLiteral("430"));
    EXPECT_EQ(dialog->cboIdBOnr->currentText(), QStringLiteral("34"));
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR || ':' || VIVAGN FROM yr_vagning ORDER BY IDONR")),
              (QStringList{QStringLiteral("301:410"), QStringLiteral("303:420"), QStringLiteral("304:430")}));

    // The same weighing again is a duplicate: nothing written, the animal stays.
    weigh(*dialog, QStringLiteral("440"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_vagning")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(dialog->cboIdBOnr->currentText(), QStringLiteral("34"));
    EXPECT_EQ(dialog->dbgHand->rowCount(), 3);
}

TEST_F(RegvmhDialogTest, AHornStatusRowLoadsIntoTheEntryFields)
{
    TRegVMHDlg *dialog = open();
    ASSERT_NE(dialog, nullptr);
    exec(QStringLiteral("UPDATE yr_harst SET DAHORNST = '2024-04-02', KDHORNST = 'S' WHERE IDONR = 303"));
    // Tab 4 holds the horn statuses. The UPDATE above was made behind the open dialog, and
    // switching to the tab is what brings the row in.
    QTest::mouseClick(dialog->tbcHand, Qt::LeftButton, {}, dialog->tbcHand->tabRect(4).center());
    ASSERT_EQ(dialog->dbgHand->rowCount(), 1);
    QTableWidget *history = dialog->dbgHand;
    // visualItemRect answers in viewport coordinates, so the mouse events must go to the viewport
    // and not to the table itself.
    const QPoint row = history->visualItemRect(history->item(0, 0)).center();
    QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(history->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(dialog->cboIdOnr->currentText(), QStringLiteral("303"));
    EXPECT_EQ(dialog->cboIdBOnr->currentText(), QStringLiteral("33"));
    EXPECT_EQ(dialog->edtIdFAar->text(), QStringLiteral("20"));
    EXPECT_TRUE(dialog->rbnHandjur->isChecked());
    EXPECT_TRUE(dialog->rbnOvr->isChecked());
    // A horn status is registered under the "other" kind, which has no occasions to choose from.
    EXPECT_FALSE(dialog->cboKdTillf->isEnabled());
    EXPECT_EQ(dialog->daeDaHand->GetDate(), QDate(2024, 4, 2));
    EXPECT_EQ(dialog->cboKdHornSt->currentText(), QStringLiteral("S Scured"));

    // Removing it empties the horn status and the row leaves the tab.
    QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(dialog->dbgHand->rowCount(), 0);
    EXPECT_FALSE(dialog->bbnDelete->isEnabled());
    // COALESCE turns NULL into a visible word, so an emptied column can be told from one holding
    // an empty string.
    EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(KDHORNST, 'NULL') FROM yr_harst WHERE IDONR = 303")),
              QStringList{QStringLiteral("NULL")});
}

TEST_F(RegvmhDialogTest, TheNavigatorAndTheSearchMoveThroughTheHistory)
{
    TRegVMHDlg *dialog = open();
    ASSERT_NE(dialog, nullptr);
    TMainForm &form = *main;
    // The dates deliberately run in another order than the ear numbers: newest first gives barn
    // numbers 33, 34, 31, which neither insertion order nor number order would give.
    for (const char *weighing : {"(301, 2, 31, '2024-05-01', 410)", "(303, 1, 33, '2024-05-03', 420)",
                                 "(304, 2, 34, '2024-05-02', 430)"})
        exec(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDBONR, DAHAND, VIVAGN, IDFAAR, KDHAND,"
                            " KDTILLF) VALUES ('SE', 123456, %1, 20, 15, '0')")
                 .arg(QString::fromLatin1(weighing).mid(1).chopped(1)));
    // Another tab and back: the history is read again.
    for (const int tab : {1, 0})
        QTest::mouseClick(dialog->tbcHand, Qt::LeftButton, {}, dialog->tbcHand->tabRect(tab).center());
    ASSERT_EQ(dialog->dbgHand->rowCount(), 3);
    EXPECT_EQ(form.NavigatorSource, dialog->NavDataSet());
    EXPECT_TRUE(form.Item(QStringLiteral("EditNextItem"))->isEnabled());
    EXPECT_TRUE(form.Item(QStringLiteral("EditFindItem"))->isEnabled());
    // Column 1 of the current row. With no current row, item() returns null and the lambda gives
    // an empty string instead of crashing.
    const auto barnNoShown = [dialog] {
        const QTableWidgetItem *cell = dialog->dbgHand->item(dialog->dbgHand->currentRow(), 1);
        return cell ? cell->text() : QString();
    };
    EXPECT_EQ(barnNoShown(), QStringLiteral("33")); // newest first

    form.Item(QStringLiteral("EditLastItem"))->trigger();
    // The order is 33, 34, 31, so the last row is 31 and one step back is 34. That also leaves the
    // search below a row to move away from.
    EXPECT_EQ(barnNoShown(), QStringLiteral("31"));
    form.Item(QStringLiteral("EditPriorItem"))->trigger();
    EXPECT_EQ(barnNoShown(), QStringLiteral("34"));

    // "Sök..." by barn number.
    QTimer::singleShot(0, [] {
        // The search window is modal, so the trigger below does not return until it closes. The
        // timer is therefore queued beforehand and fires inside the window's own event loop, where
        // it finds the window as the active modal widget.
        auto *search = qobject_cast<TFindDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        // The preselected key matters: "33" is a barn number here, while the same animal's ear
        // number is 303.
        EXPECT_EQ(search->lbxSort->currentItem()->text(), QStringLiteral("Löpnummer"));
        QTest::keyClicks(search->edtFind, QStringLiteral("33"));
        QTest::mouseClick(search->OKBtn, Qt::LeftButton);
    });
    form.Item(QStringLiteral("EditFindItem"))->trigger();
    EXPECT_EQ(barnNoShown(), QStringLiteral("33"));

    // The horn-status tab hands its own rows to the navigator.
    QTest::mouseClick(dialog->tbcHand, Qt::LeftButton, {}, dialog->tbcHand->tabRect(4).center());
    // Compared anew because the dialog may hand out another data set for each tab; the object name
    // below proves that it is the one for horn statuses.
    EXPECT_EQ(form.NavigatorSource, dialog->NavDataSet());
    EXPECT_EQ(form.NavigatorSource->objectName(), QStringLiteral("uteHarst"));
}

} // namespace
