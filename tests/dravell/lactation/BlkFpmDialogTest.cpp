// "Beräknar laktationskurvor" under the offscreen platform: it runs by itself once shown
// and closes; the update command shows it after an update run that ended with OK.
#include "LactationTestSupport.h"
#include "ModalAnswerer.h"
#include "UpdateRunTestSupport.h"

#include "BlkFpm.h"
#include "DravUppd.h"
#include "MainForm.h"
#include "UppdDV.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace Dravell;

namespace {

using BlkFpmDialogTest = LactationFixture;

TEST_F(BlkFpmDialogTest, RunsByItselfAndClosesWithOk)
{
    testDays(202501, 202503);
    const QString c = cow(1, 1);
    lactation(c, 202501, {30, 29, 28});
    TBlkFpmDlg dialog(*globals, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Beräknar laktationskurvor");
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.LabelInfo->text(), "Skriver individuella uppgifter...");
    EXPECT_EQ(months(1, "KGMLKMAN"), "30|29|28|0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(BlkFpmDialogTest, AFailedRunIsShownLoggedAndChangesNothing)
{
    testDays(202501, 202503);
    const QString c = cow(1, 1, {{"MJKPRINDEX", 104}});
    lactation(c, 202501, {30, 29, 28});
    exec(QStringLiteral("CREATE TRIGGER curves_fail BEFORE INSERT ON dv_beslaktk "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    Host::Services *previous = Host::SetServices(globals.get());
    EXPECT_FALSE(ExecBlkFpmDlg(nullptr, *globals));
    Host::SetServices(previous);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(
        "Laktationskurvorna kunde inte beräknas. Kurvorna och mjölkindex är oförändrade."));
    EXPECT_TRUE(boxes.texts().first().contains("disk full"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM dv_indprog")), "0");
    EXPECT_EQ(text(QStringLiteral("SELECT MJKPRINDEX FROM dv_indakt")), "104");
    const QString log = QString::fromUtf8(TestSupport::readFile(QDir(globals->GetDataPath()).filePath("fel.log")));
    EXPECT_TRUE(log.contains("\tSE-123456\tBeräknar laktationskurvor: ")) << log.toStdString();
}

// The update command of the main window, answered as the farmer answers it.
class LactationUpdateCommandTest : public UpdateRunFixture {
protected:
    // Clicks the update button; OK in the options and, once it has run, in the update
    // dialog. The windows that asked are listed.
    QStringList runUpdateCommand()
    {
        TMainForm form(*globals);
        form.show();
        form.UpdateMenuItems();
        QAction *button = form.Item(QStringLiteral("DravUppdBtn"));
        EXPECT_TRUE(button && button->isEnabled());
        QStringList asked;
        ModalAnswerer answer([&](QWidget *w) {
            if (auto *options = qobject_cast<TUppdDVDlg *>(w)) {
                asked << options->windowTitle();
                QTest::mouseClick(options->OKBtn, Qt::LeftButton);
                return true;
            }
            if (auto *run = qobject_cast<TDravUppdDlg *>(w)) {
                if (!run->OKBtn->isVisible())
                    return false;
                asked << run->LabelInfo->text();
                QTest::mouseClick(run->OKBtn, Qt::LeftButton);
                return true;
            }
            return false;
        });
        QTest::mouseClick(form.ToolBar()->widgetForAction(button), Qt::LeftButton);
        return asked;
    }
};

TEST_F(LactationUpdateCommandTest, AnUpdateThatEndsWithOkIsFollowedByTheCurves)
{
    stageTests();
    stageSummary(12);
    stageRegister(12);
    EXPECT_EQ(runUpdateCommand(), (QStringList{"Uppdatera från dravell", "Uppdatering klar"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), MIN(DAPRSENBER), MAX(DAPRSENBER) FROM dv_beslaktk")),
              QStringList{QStringLiteral("8|2025-11-12|2025-11-12")});
}

TEST_F(LactationUpdateCommandTest, AnUpdateThatDoesNotEndWithOkComputesNoCurves)
{
    stageSummary(12); // no test of the herd in the file: the run stops
    EXPECT_EQ(runUpdateCommand(), (QStringList{"Uppdatera från dravell", "Uppdatering avbruten"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM dv_beslaktk")), QStringList{QStringLiteral("0")});
}

} // namespace
