// The dialog of the update run under the offscreen platform: it runs once when shown,
// shows the outcome, and closes only with OKBtn.
#include "UpdateRunTestSupport.h"

#include "DravUppd.h"
#include "UpdateRun.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Dravell;

namespace {

using UpdateRunDialogTest = UpdateRunFixture;

TEST_F(UpdateRunDialogTest, RunsOnceWhenShownAndClosesWithOkOnly)
{
    stageTests();
    stageSummary(12);
    stageRegister(12);
    TDravUppdDlg dialog(*globals);
    EXPECT_EQ(dialog.windowTitle(), "Uppdatera från dravell");
    EXPECT_EQ(dialog.LabelGauge->text(), "Uppdaterar data...");
    EXPECT_FALSE(dialog.OKBtn->isVisibleTo(&dialog));

    dialog.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Finished(); }, 10000));
    EXPECT_EQ(dialog.LabelInfo->text(), "Uppdatering klar");
    EXPECT_FALSE(dialog.LabelGauge->isVisible());
    EXPECT_FALSE(dialog.ProgressBar->isVisible());
    EXPECT_TRUE(dialog.OKBtn->isVisible());
    EXPECT_EQ(dialog.ProgressBar->maximum(), 2); // the summary and the register row
    EXPECT_EQ(SqliteDb::selectValue(herd(), QStringLiteral("SELECT VIKGMJK FROM dv_indakt WHERE IDBONR = 12")).toInt(), 30);
    EXPECT_EQ(stagingRows(), 0);

    // Escape and the window's close do not end it; OKBtn does, with OK.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(UpdateRunDialogTest, TheCommandTellsWhetherTheUpdateWasDone)
{
    // Reads the outcome and presses OKBtn as soon as the dialog shows it.
    QString label;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&label] {
        if (auto *dialog = qobject_cast<TDravUppdDlg *>(QApplication::activeModalWidget()))
            if (dialog->OKBtn->isVisible()) {
                label = dialog->LabelInfo->text();
                QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
            }
    });
    presser.start(20);

    // No result of the herd: "Uppdatering avbruten".
    stageSummary(12);
    EXPECT_FALSE(ExecDravUppdDlg(nullptr, *globals));
    EXPECT_EQ(label, "Uppdatering avbruten");
    EXPECT_EQ(boxes.texts().size(), 1);

    stageTests();
    stageSummary(12);
    stageRegister(12);
    EXPECT_TRUE(ExecDravUppdDlg(nullptr, *globals));
    EXPECT_EQ(label, "Uppdatering klar");
}

} // namespace
