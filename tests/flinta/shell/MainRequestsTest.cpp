// Flinta's answers to a real second process of the suite, "Avsluta alla", and the backup
// and restore commands of the Arkiv menu.
#include "FlintaProgramTestSupport.h"

#include "Backup.h"
#include "Bespick.h"
#include "Data.h"
#include "DbDef.h"
#include "FlintaStartup.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "Main.h"
#include "MainChildForm.h"
#include "Nybes.h"
#include "SqliteDb.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>

using namespace Flinta;

namespace {

// Runs the main window against requests sent by a helper process, and runs the exit, backup and
// restore commands from the menu. SetUp brings the program up with one herd open and its message
// hook installed; ask() then starts the helper and keeps this program's event loop turning until
// the helper has ended and its answers can be compared. File dialogs are replaced by handlers,
// message boxes are recorded, and other dialogs are closed by a TestUser.
constexpr int Herd = 123456;

// A window of the work area that will not close.
class StubbornChild : public TMainChildForm {
public:
    explicit StubbornChild(TMainFrame &frame) : TMainChildForm(frame, QStringLiteral("Envis")) {}
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    // While false, each attempt to close the window is refused; a test sets it to true before it
    // ends so that the window can go.
    bool letGo = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // An ignored close event leaves the window open, which is how the refusal reaches whoever
        // asked for the close.
        if (letGo)
            TMainChildForm::closeEvent(event);
        else
            event->ignore();
    }
};

class FlintaRequestsTest : public FlintaProgramFixture {
protected:
    // The base class must go first, since it sets the folders that the startup reads. The herd is
    // registered before the window is made and selected after the data module exists.
    void SetUp() override
    {
        FlintaProgramFixture::SetUp();
        startup = std::make_unique<TFlintaStartup>(QStringList());
        ASSERT_TRUE(startup->Run()) << boxes.texts().join(u'|').toStdString();
        ASSERT_TRUE(AddBesSQLDatabase(*startup->Db(), 7, Herd, true, false, false, false, false, false, QString(), true));
        form = &startup->CreateMainWindow();
        startup->CreateDataModule();
        // Needed before ask() is used: the helper's requests come in through this hook.
        ASSERT_TRUE(form->InstallAppMessageHook());
        ASSERT_TRUE(form->SelectHerd(QString::number(Herd), false));
        form->FirstActivation = false;
        form->show();
        // Drops whatever the start showed, so that tests can require an empty or exact list of
        // messages.
        boxes.clear();
    }
    void TearDown() override
    {
        // The program is taken down while the temporary folders and the environment still apply;
        // the base class restores the environment afterwards.
        startup.reset();
        FlintaProgramFixture::TearDown();
    }

    // Sends the commands from a second process playing the barn journal; its answers.
    QStringList ask(const QStringList &commands)
    {
        QProcess other;
        other.start(HelperProgram("tavo_request_helper"),
                    QStringList{programFolder(), QString::number(apFerbo), QStringLiteral("target=2")} + commands);
        if (!other.waitForStarted(10000))
            return {QStringLiteral("not started")};
        // A plain blocking wait would not do: this same thread has to answer the helper while it
        // runs.
        return runToEnd(other);
    }

    std::unique_ptr<TFlintaStartup> startup;
    TMainForm *form = nullptr;
};

TEST_F(FlintaRequestsTest, AnswersTheRequestsOfAnotherProgram)
{
    // Fourteen commands give eleven answers, because the new= and current= entries only set the
    // herd for the command after them. Command 8 therefore answers 1 for the registered herd and 4
    // for 999, which is not registered.
    EXPECT_EQ(ask({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                   QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("13"),
                   QStringLiteral("new=%1").arg(Herd), QStringLiteral("8"), QStringLiteral("new=999"),
                   QStringLiteral("8"), QStringLiteral("current=%1").arg(Herd), QStringLiteral("11")}),
              (QStringList{QStringLiteral("ANSWER 1 1"), QStringLiteral("ANSWER 2 1"), QStringLiteral("ANSWER 3 1"),
                           QStringLiteral("ANSWER 5 1"), QStringLiteral("ANSWER 9 1"), QStringLiteral("ANSWER 10 1"),
                           QStringLiteral("ANSWER 12 1"), QStringLiteral("ANSWER 13 1"), QStringLiteral("ANSWER 8 1"),
                           QStringLiteral("ANSWER 8 4"), QStringLiteral("ANSWER 11 1")}));
    // None of the requests, including the one naming 999, may change the herd that is open here.
    EXPECT_EQ(startup->Settings()->Herd, QString::number(Herd));

    // A disconnect lets go of both databases; the refresh that follows brings them back.
    EXPECT_EQ(ask({QStringLiteral("6")}), QStringList{QStringLiteral("ANSWER 6 1")});
    EXPECT_FALSE(startup->Db()->HerdDbConnected());
    EXPECT_FALSE(DataModule1->uteHarst.isActive());
    // This is a new helper process, so the disconnected state must last after the first helper has
    // ended.
    EXPECT_EQ(ask({QStringLiteral("7")}), QStringList{QStringLiteral("ANSWER 7 1")});
    EXPECT_TRUE(startup->Db()->HerdDbConnected());
    EXPECT_TRUE(DataModule1->uteHarst.isActive());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(FlintaRequestsTest, AnOpenModalDialogOrAStubbornWindowRefusesToClose)
{
    {
        // Shown with show() and not exec(), so that the test goes on while the dialog is open.
        // Request 3 is then answered with 2 but request 10 still with 1. The block ends the dialog
        // before the next case.
        QDialog dialog(form);
        dialog.setModal(true);
        dialog.show();
        EXPECT_EQ(ask({QStringLiteral("3"), QStringLiteral("10")}),
                  (QStringList{QStringLiteral("ANSWER 3 2"), QStringLiteral("ANSWER 10 1")}));
    }
    // With no dialog in the way, request 3 now gets as far as the child window, whose refusal
    // gives answer 3 instead of 2.
    auto *child = new StubbornChild(*form);
    form->AddChildWindow(child)->show();
    EXPECT_EQ(ask({QStringLiteral("3")}), QStringList{QStringLiteral("ANSWER 3 3")});
    EXPECT_EQ(form->MdiArea()->subWindowList().size(), 1);
    // Once the child gives in, the same window closes, which also leaves nothing to hinder the
    // teardown.
    child->letGo = true;
    EXPECT_TRUE(form->CloseAllChildren());
}

TEST_F(FlintaRequestsTest, ExitAllWithNoOtherProgramClosesAtOnce)
{
    // No helper has been started, so there is nobody to ask and the window must be gone when the
    // trigger returns.
    form->Item(QStringLiteral("FileExitAllItem"))->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(FlintaRequestsTest, ABackupOfTheCurrentHerdIsNamedForTheHerd)
{
    QList<Host::FileDialogRequest> asked;
    // The handler accepts the proposed name unchanged, so the checks below see the folder and name
    // that the program itself chose.
    const Host::FileDialogHandler previous = Host::SetFileDialogHandler([&](const Host::FileDialogRequest &request) {
        asked << request;
        return Host::FileDialogAnswer{request.fileName, 0};
    });
    form->Item(QStringLiteral("FileBackupCurrentItem"))->trigger();
    // Put back before the first ASSERT, which may leave the test early: the handler refers to a
    // local list.
    Host::SetFileDialogHandler(previous);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().save);
    EXPECT_EQ(asked.first().title, QStringLiteral("Säkerhetskopiera aktuell besättning"));
    EXPECT_EQ(asked.first().filters.first(), QStringLiteral("Besättningens säkerhetskopior (SE123456*.bak)"));
    const QFileInfo file(asked.first().fileName);
    EXPECT_EQ(file.absolutePath(), QDir(TDbGlobals::GetBackupFolder()).absolutePath());
    // The name is the herd's database name, eight digits and six digits, separated by spaces. It
    // therefore also fits the dialog's filter SE123456*.bak.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^SE123456 \\d{8} \\d{6}\\.bak$")).match(file.fileName()).hasMatch())
        << file.fileName().toStdString();
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Säkerhetskopiering klar!")});
}

TEST_F(FlintaRequestsTest, RestoringCommonDataWithoutTheCurrentHerdSaysSoAndAsksForAHerd)
{
    // A backup of the common data from before any herd was registered.
    SqliteDb::exec(startup->Db()->CommonConnection(), QStringLiteral("DELETE FROM yr_besreg"));
    const QString backup = QDir(TDbGlobals::GetBackupFolder()).filePath(NewBackupFileName(TDbGlobals::CommonDbName));
    ASSERT_TRUE(BackupDatabase(*startup->Db(), TDbGlobals::CommonDbName, backup, {}, true));
    SqliteDb::exec(startup->Db()->CommonConnection(),
                   QStringLiteral("INSERT INTO yr_besreg (IDFORNR, IDBESNR, KDAPPL1, KDAPPL4) VALUES (7, ?, 1, 1)"), {Herd});
    // Clears the list so that the first text below is the restore's own question.
    boxes.clear();

    const Host::FileDialogHandler previous = Host::SetFileDialogHandler([&](const Host::FileDialogRequest &request) {
        EXPECT_EQ(request.title, QStringLiteral("Återställning av gemensam data"));
        return Host::FileDialogAnswer{backup, 0};
    });
    // Queued in advance for the question whether to restore.
    boxes.answer(Host::IdYes);
    int newHerdAsked = 0;
    // Starts as true, so that the check for false can only pass if the dialog was really seen.
    bool cancelEnabled = true;
    TestUser user([&](QWidget *window) {
        if (auto *dialog = qobject_cast<TNyBesDlg *>(window)) {
            ++newHerdAsked;
            cancelEnabled = dialog->Buttons.CancelBtn->isEnabled();
            dialog->done(QDialog::Rejected); // also where "Avbryt" is disabled
        }
    });
    form->Item(QStringLiteral("FileRestoreCommonItem"))->trigger();
    Host::SetFileDialogHandler(previous);
    const QStringList texts = boxes.texts();
    // At least the question and the message about the missing herd; the second is looked up by its
    // text, so other messages may come between.
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.first(), QStringLiteral("Är du verkligen säker att du vill återställa gemensam data?"));
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Den aktuella besättningen saknas i besättningsregistret men databasen finns kvar.\n"
        "Återställ gemensam data igen eller lägg till besättningen på nytt!")))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(newHerdAsked, 1);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_TRUE(form->isEnabled());
}

} // namespace
