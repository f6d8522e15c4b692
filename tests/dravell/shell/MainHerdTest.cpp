// The main window's herd commands: choosing another herd through the herd-choice dialog
// driven by the keyboard, the choice that cannot be cancelled, and a damaged herd at the
// first activation.
#include "DravellTestSupport.h"

#include "About.h"
#include "Backup.h"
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

// A damaged herd database at the first activation is named before any other window: the
// farmer who takes the backup goes on in the herd, one who declines gets the herd list
// only after the message.
TEST_F(MainHerdTest, ADamagedHerdIsNamedBeforeTheHerdListAtTheFirstActivation)
{
    Host::Services *services = Host::SetServices(globals.get());
    for (const int answer : {Host::IdYes, Host::IdNo}) {
        SCOPED_TRACE(answer == Host::IdYes ? "restored" : "declined");
        TMainForm form(*globals);
        ASSERT_TRUE(form.OpenHerd(Association, Herd, false));
        suite.handler->ChangeClient(0, 0, Herd); // the herd the next start opens
        const QString database = DatabaseNameFor(Herd);
        ASSERT_TRUE(BackupDatabase(*suite.db, database, QDir(suite.backupFolder()).filePath(NewBackupFileName(database)), {}, true));
        suite.db->CloseHerdDb();
        {
            QFile file(SqliteDb::filePath(suite.databaseFolder(), database));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write(QByteArray(100, 'x')); // a garbage header
        }
        boxes.clear();
        boxes.answer(answer);

        qsizetype boxesBeforeList = -1;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!window->isVisible())
                    continue;
                if (auto *splash = qobject_cast<TSplashDlg *>(window)) {
                    splash->close();
                } else if (auto *list = qobject_cast<TBesPickDlg *>(window); list && boxesBeforeList < 0) {
                    // The list cannot be cancelled at the start: the farmer takes the herd.
                    boxesBeforeList = boxes.texts().size();
                    QTest::mouseClick(list->Buttons.OKBtn, Qt::LeftButton);
                }
            }
        });
        user.start(20);
        form.show();
        form.FormActivate();
        user.stop();

        ASSERT_FALSE(boxes.texts().isEmpty());
        const QString first = boxes.texts().first();
        EXPECT_TRUE(first.startsWith(QStringLiteral("Databasen för besättning SE-123456 är skadad"))) << first.toStdString();
        // SQLite's own words stand on a line of their own, and no folder is named.
        EXPECT_TRUE(first.section(u'\r', 1, 1).startsWith(QStringLiteral("Detaljer: "))) << first.toStdString();
        EXPECT_FALSE(first.contains(suite.backupFolder())) << first.toStdString();
        if (answer == Host::IdYes) {
            EXPECT_EQ(boxesBeforeList, -1); // no list: the restored herd is open
            EXPECT_TRUE(suite.db->HerdDbConnected());
            EXPECT_EQ(globals->BesNr, Herd);
        } else {
            EXPECT_EQ(boxesBeforeList, 1);
        }
    }
    Host::SetServices(services);
}
