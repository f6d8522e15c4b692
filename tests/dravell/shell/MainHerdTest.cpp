// The main window's herd commands: choosing another herd through the herd-choice dialog
// driven by the keyboard, and the choice that cannot be cancelled.
#include "DravellTestSupport.h"

#include "Bespick.h"
#include "HerdDialogControls.h"
#include "MainForm.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Dravell;

namespace {

// Runs the action on the herd-choice dialog once it is the modal window.
void WhenPickDialogShows(const std::function<void(TBesPickDlg &)> &action)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, poll] {
        if (auto *dialog = qobject_cast<TBesPickDlg *>(QApplication::activeModalWidget()))
            action(*dialog);
        else
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

} // namespace

class MainHerdTest : public DravellHerdFixture {};

TEST_F(MainHerdTest, ChoosingAnotherHerdOpensItAndShowsItInTheStatusBar)
{
    ASSERT_TRUE(AddBesSQLDatabase(*suite.db, Association, 555, true, true, false, true, false, false, QString(), true));
    TMainForm form(*globals);
    ASSERT_TRUE(form.OpenHerd(Association, Herd, false));
    EXPECT_EQ(globals->BesNr, Herd);

    bool cancelEnabled = false;
    WhenPickDialogShows([&](TBesPickDlg &dialog) {
        cancelEnabled = dialog.Buttons.CancelBtn->isEnabled();
        dialog.dbgBesReg->setFocus();
        QTest::keyClick(dialog.dbgBesReg, Qt::Key_Up); // herd 555 stands before 123456
        QTest::keyClick(dialog.dbgBesReg, Qt::Key_Return);
    });
    form.Item(QStringLiteral("FileBesValItem"))->trigger();
    EXPECT_TRUE(cancelEnabled);
    EXPECT_EQ(globals->BesNr, 555);
    EXPECT_TRUE(suite.db->HerdDbConnected());
    EXPECT_TRUE(form.StatusPanel(3)->text().startsWith(globals->GetHerdDisplayId()));
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(MainHerdTest, HerdChoiceWithoutCancelReopensTheChosenCurrentHerd)
{
    TMainForm form(*globals);
    bool cancelEnabled = true;
    WhenPickDialogShows([&](TBesPickDlg &dialog) {
        cancelEnabled = dialog.Buttons.CancelBtn->isEnabled();
        QTest::mouseClick(dialog.Buttons.OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(form.PickHerd(false));
    EXPECT_FALSE(cancelEnabled);
    EXPECT_EQ(globals->BesNr, Herd);
    EXPECT_TRUE(suite.db->HerdDbConnected());
}

TEST(MainFirstActivation, HerdStepInEachCase)
{
    struct Row { int herds; bool opened; int others; TFirstHerdStep step; };
    const Row rows[] = {
        {0, false, 0, TFirstHerdStep::NewHerd},  {0, false, 2, TFirstHerdStep::NewHerd},
        {1, false, 1, TFirstHerdStep::PickHerd}, {1, true, 0, TFirstHerdStep::None},
        {3, true, 0, TFirstHerdStep::PickHerd},  {3, true, 1, TFirstHerdStep::None},
        {3, false, 1, TFirstHerdStep::PickHerd},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FirstActivationHerdStep(r.herds, r.opened, r.others), r.step)
            << r.herds << ' ' << r.opened << ' ' << r.others;
}

TEST_F(MainHerdTest, OpeningAHerdMakesItsMissingFolder)
{
    const QString folder = HerdFolder(globals->GetDataPath(), Herd);
    QDir(folder).removeRecursively();
    ASSERT_FALSE(QFileInfo::exists(folder));
    TMainForm form(*globals);
    ASSERT_TRUE(form.OpenHerd(Association, Herd, false));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).fileName(), QStringLiteral("SE123456"));
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(globals->GetDataPath()).absoluteFilePath());
}
