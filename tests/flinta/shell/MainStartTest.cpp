// Flinta's start: a second copy, the rebuild tool, and the herd the first activation
// chooses (new herd, the choice, or the herd another running program has open).
#include "FlintaProgramTestSupport.h"

#include "Besupp.h"
#include "Bespick.h"
#include "Data.h"
#include "DbDef.h"
#include "FlintaStartup.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "Main.h"
#include "Nybes.h"
#include "ProgramStartup.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "FrontRecordingShell.h"

#include <QLabel>
#include <QLockFile>
#include <QPushButton>

using namespace Flinta;

namespace {

// Follows the program from Run() through the first activation of the main window. Each test
// prepares what the start depends on, such as a held lock, registered herds, the current herd in
// the common ini file or another running process, and then checks which dialogs appear and which
// herd ends up open. Unlike tests that only need a ready window, these leave FirstActivation set
// and call FormActivate() themselves, with a TestUser already in place to answer.
class FlintaStartTest : public FlintaProgramFixture {
protected:
    // ASSERT leaves only this helper when it fails; the calling test goes on with the herds added
    // so far.
    void addHerds(TFlintaStartup &startup, const QList<int> &herds)
    {
        for (const int herd : herds)
            ASSERT_TRUE(AddBesSQLDatabase(*startup.Db(), 7, herd, true, false, false, false, false, false, QString(), true))
                << boxes.texts().join(u'|').toStdString();
    }
};

TEST_F(FlintaStartTest, AHeldRebuildToolLockStopsTheStartWithItsMessage)
{
    const QString lockName = MutexLockFileName(RebuildToolMutexName());
    // The lock file's folder may not exist yet in the new runtime folder, and the lock cannot be
    // taken without it.
    QDir().mkpath(QFileInfo(lockName).path());
    QLockFile rebuild(lockName);
    ASSERT_TRUE(rebuild.tryLock(0));
    TFlintaStartup startup({});
    EXPECT_FALSE(startup.Run());
    // The start is stopped before a database object is made, so callers must not use Db() after a
    // failed Run().
    EXPECT_EQ(startup.Db(), nullptr);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Modulen 'Flinta' kan ej startas då 'Rekonstruera databas' körs.\n\n"
                                                        "Avsluta 'Rekonstruera databas' och försök igen!\n")});
}

TEST_F(FlintaStartTest, AFirstStartWithoutHerdsAsksForANewHerdWithoutCancel)
{
    TFlintaStartup startup({});
    ASSERT_TRUE(startup.Run()) << boxes.texts().join(u'|').toStdString();
    // Replaced by a function that does nothing, so that no text list gets in the way of the
    // dialogs being counted.
    startup.Tavo()->ShowTextList = [](const QString &, const QStringList &) {};
    TMainForm &form = startup.CreateMainWindow();
    startup.CreateDataModule();
    EXPECT_EQ(form.OtherModulesRunning, 0);
    form.show();

    int asked = 0;
    bool cancelEnabled = true;
    // The timer needs a running event loop, and gets one from the dialog that FormActivate()
    // opens. Without this user the call would wait for an answer that never comes.
    TestUser user([&](QWidget *window) {
        if (auto *dialog = qobject_cast<TNyBesDlg *>(window)) {
            ++asked;
            cancelEnabled = dialog->Buttons.CancelBtn->isEnabled();
            dialog->done(QDialog::Rejected); // also where "Avbryt" is disabled
        }
    });
    form.FormActivate();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_EQ(user.splashes, 1); // alone: the splash shows
    EXPECT_FALSE(form.FirstActivation);
    // The window must be usable again after the dialog, even though no herd was made.
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(startup.Settings()->Herd, QString());
    // Without a herd there is nothing for this item to work on, but making a new herd must still
    // be possible.
    EXPECT_FALSE(form.Item(QStringLiteral("FileBesUppItem"))->isEnabled());
    EXPECT_TRUE(form.Item(QStringLiteral("FileNyBesItem"))->isEnabled());
}

TEST_F(FlintaStartTest, AloneWithTwoHerdsTheChoiceOpensEvenWhenTheCurrentHerdIsNamed)
{
    TFlintaStartup startup({});
    ASSERT_TRUE(startup.Run()) << boxes.texts().join(u'|').toStdString();
    startup.Tavo()->ShowTextList = [](const QString &, const QStringList &) {};
    addHerds(startup, {111111, 222222});
    // Written before the window is made, so that the first activation finds 111111 named as the
    // current herd.
    startup.Handler()->WriteCommonIni(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), QStringLiteral("111111"));
    TMainForm &form = startup.CreateMainWindow();
    startup.CreateDataModule();
    form.show();

    int picks = 0;
    bool cancelEnabled = true;
    TestUser user([&](QWidget *window) {
        if (auto *dialog = qobject_cast<TBesPickDlg *>(window)) {
            ++picks;
            cancelEnabled = dialog->Buttons.CancelBtn->isEnabled();
            dialog->done(QDialog::Rejected); // also where "Avbryt" is disabled
        }
    });
    form.FormActivate();
    EXPECT_EQ(picks, 1);
    EXPECT_FALSE(cancelEnabled);
    // The named herd was opened before the choice, and stays when the choice is left.
    EXPECT_EQ(startup.Settings()->Herd, QStringLiteral("111111"));
    EXPECT_TRUE(startup.Db()->HerdDbConnected());
    EXPECT_EQ(form.StatusPanel(1)->text().left(9), QStringLiteral("SE-111111"));
    EXPECT_TRUE(form.Item(QStringLiteral("FileBesUppItem"))->isEnabled());
}

TEST_F(FlintaStartTest, WithAnotherProgramRunningItsHerdOpensSilently)
{
    {
        // The herds and the ini value stay in the temporary folders when this startup object ends
        // with the block. The startup under test then finds them as an earlier run would have left
        // them.
        TFlintaStartup setup({});
        ASSERT_TRUE(setup.Run());
        addHerds(setup, {111111, 222222});
        setup.Handler()->WriteCommonIni(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), QStringLiteral("222222"));
    }
    // The barn journal runs: a real second process of the suite.
    QProcess other;
    other.setProcessEnvironment(processEnvironment());
    other.start(HelperProgram("tavo_module_helper"), {programFolder(), QString::number(apFerbo), QStringLiteral("lifetime=30000")});
    ASSERT_TRUE(other.waitForStarted(10000));
    // The helper prints READY when it is up. Waiting for that keeps the startup below from looking
    // for other programs too early.
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(QString::fromUtf8(other.readLine()).trimmed(), QStringLiteral("READY"));

    TFlintaStartup startup({});
    ASSERT_TRUE(startup.Run()) << boxes.texts().join(u'|').toStdString();
    startup.Tavo()->ShowTextList = [](const QString &, const QStringList &) {};
    TMainForm &form = startup.CreateMainWindow();
    startup.CreateDataModule();
    EXPECT_EQ(form.OtherModulesRunning, 1);
    form.show();
    QStringList dialogs;
    TestUser user([&](QWidget *window) {
        // Accepts any dialog, so that an unexpected one is closed and named in the failure instead
        // of stopping the test.
        if (auto *dialog = qobject_cast<QDialog *>(window)) {
            dialogs << QString::fromLatin1(dialog->metaObject()->className());
            dialog->done(QDialog::Rejected); // also where "Avbryt" is disabled
        }
    });
    form.FormActivate();
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(u',').toStdString();
    // With another program running the splash is left out, in contrast to the start alone.
    EXPECT_EQ(user.splashes, 0);
    EXPECT_EQ(startup.Settings()->Herd, QStringLiteral("222222"));
    EXPECT_TRUE(startup.Db()->HerdDbConnected());
    // The helper was given a lifetime of 30000, so it is ended here instead of being waited for.
    other.kill();
    other.waitForFinished(5000);
}

TEST_F(FlintaStartTest, ASecondCopyActivatesTheFirstAndEnds)
{
    const QString program = TestSupport::programFile(QStringLiteral("flinta"));
    ASSERT_TRUE(QFileInfo::exists(program)) << "build the program flinta first";

    TFlintaStartup first({});
    ASSERT_TRUE(first.Run()) << boxes.texts().join(u'|').toStdString();
    TFrontRecordingShell shell;
    // The recording shell counts how often this copy is asked to come to the front, which is the
    // only trace the second copy leaves here.
    ASSERT_TRUE(first.Handler()->InstallMessageHook(&shell));

    QProcess second;
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    // The event loop must turn meanwhile, since the second copy turns to this process before it
    // ends.
    runToEnd(second, 20000);
    // runToEnd() also returns when its time is up, so the state has to be checked before the exit
    // code means anything.
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second copy did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // The request may still be waiting in the event queue when the second copy has ended. The loop
    // stops at the first one or after 50 rounds.
    for (int i = 0; i < 50 && shell.fronts == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(shell.fronts, 1);
    // The shell is declared after the startup object and so is destroyed before it; the hook must
    // not keep pointing to it.
    first.Handler()->InstallMessageHook(nullptr);
}

} // namespace
