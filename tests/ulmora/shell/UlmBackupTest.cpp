// The backup and restore commands of Ulmora's Arkiv menu, driven through the menu with the
// file dialogs and confirmations answered: what they offer, what they write, what a restore
// brings back, and what the other programs of the suite are told while it runs.
#include "FileDialogAnswers.h"
#include "SuiteMessagesFixture.h"
#include "UlmoraTestSupport.h"

#include "Backup.h"
#include "Bespick.h"
#include "Besupp.h"
#include "HerdDialogControls.h"
#include "MainChildForm.h"
#include "Nybes.h"
#include "SysHelpers.h"
#include "UlmMainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Ulmora;

namespace {

// Presses a button of the first modal dialog of the type once it shows; whether Cancel
// was enabled there.
template <class Dialog>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(Dialog &)> press) : m_press(std::move(press))
    {
        // A menu command does not return while its modal dialog is open, so the object has to
        // exist before the command is triggered. Its timer then ticks inside the dialog's event
        // loop and finds the dialog there.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget()); dialog && !shown) {
                // Set before m_press runs, so a tick that comes while the dialog is still closing
                // does not press a second time.
                shown = true;
                // Read before the press, which may end the dialog.
                cancelEnabled = dialog->Buttons.CancelBtn->isEnabled();
                m_press(*dialog);
            }
        });
        m_timer.start(10);
    }
    bool shown = false;
    // Starts as true, so a check for false fails if the dialog never came up.
    bool cancelEnabled = true;

private:
    std::function<void(Dialog &)> m_press;
    // Declared after m_press and therefore destroyed before it: no tick can reach a press function
    // that is already gone.
    QTimer m_timer;
};

// A window of the work area that holds the herd's data.
class BackupHerdWindow : public TMainChildForm {
public:
    // Carries no data and no tools; the tests only look at whether a restore closes it.
    explicit BackupHerdWindow(TMainFrame &frame) : TMainChildForm(frame, QStringLiteral("Besättningsfönster")) {}
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
};

// Searched for with QStringList::contains, which compares whole texts, so the line break and every
// character must match the box.
const QString kMissingHerd =
    QStringLiteral("Den aktuella besättningen saknas i besättningsregistret men databasen finns kvar.\n"
                   "Återställ gemensam data igen eller lägg till besättningen på nytt!");

} // namespace

// The folder of a test's backup files and the herd's journal rows, for both fixtures below.
template <class Fixture>
class WithBackupFolder : public Fixture {
protected:
    // Kept apart from the suite's own backup folder, so a test can tell a file written where the
    // dialog said from one written beside the other backups. It is deleted with the fixture.
    QTemporaryDir folder;
    QString file(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    // The base class depends on the template parameter, so value() is only found through this->.
    // The query needs an open herd database; tests assert the connection first where a restore
    // might have lost it.
    int journalRows() { return this->value(QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt(); }
};

class UlmBackup : public WithBackupFolder<UlmoraHerdFixture> {
protected:
    // The action runs to its end inside trigger(), with its dialogs and boxes, so answers must be
    // ready beforehand and results can be checked right after. A disabled action does nothing at
    // all.
    void trigger(TMainForm &form, const char *item) { form.Item(QString::fromLatin1(item))->trigger(); }
};

TEST_F(UlmBackup, HerdBackupOffersTheHerdsFilesAndWritesARestorableCopy)
{
    TMainForm form(*globals);
    journal(1, 45, "A", "K", "2024-01-10");
    {
        FileDialogAnswers dialogs(file("herd.bak"));
        trigger(form, "mimFileBackupCurrent");
        // ASSERT, because the next line refers to the first request and the list must not be
        // empty.
        ASSERT_EQ(dialogs.requests.size(), 1);
        const Host::FileDialogRequest &r = dialogs.requests.first();
        ExpectBackupSaveRequest(r, suite.backupFolder(), QStringLiteral("Säkerhetskopiera aktuell besättning"),
                                QStringLiteral("Besättningens säkerhetskopior (SE123456*.bak)"),
                                QStringLiteral("SE123456 "));
        EXPECT_TRUE(r.fileName.endsWith(QStringLiteral(".bak")));
    }
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Säkerhetskopiering klar!")});
    // The copy carries the herd database's label, so a restore of this herd takes it.
    EXPECT_TRUE(CheckBackupFile(*suite.db, QStringLiteral("SE123456"), file("herd.bak")));
    // The window must take input again once the command is over; the other tests check the same
    // after refusals and cancelled dialogs.
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(UlmBackup, CommonBackupWritesOnlyTheCommonFileAndAllGoesToTheChosenFolder)
{
    TMainForm form(*globals);
    {
        FileDialogAnswers dialogs(file("common.bak"));
        trigger(form, "mimFileBackupCommon");
        ASSERT_EQ(dialogs.requests.size(), 1);
        ExpectBackupSaveRequest(dialogs.requests.first(), suite.backupFolder(),
                                QStringLiteral("Säkerhetskopiera gemensam data"),
                                QStringLiteral("Gemensamma säkerhetskopior (Gemensam*.bak)"), QStringLiteral("Gemensam "));
    }
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Säkerhetskopiering klar!")});
    // The exact list, so a second file written beside the chosen one would fail here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("common.bak")});
    // No system-database copy beside it in the backup folder either.
    EXPECT_TRUE(QDir(suite.backupFolder()).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
    EXPECT_TRUE(CheckBackupFile(*suite.db, TDbGlobals::CommonDbName, file("common.bak")));
    EXPECT_TRUE(form.isEnabled());

    QTemporaryDir all;
    {
        FolderBrowseAnswer browse(all.path());
        trigger(form, "mimFileBackupAll");
        EXPECT_EQ(browse.title, QStringLiteral("Databaserna kommer att säkerhetskopieras till den valda mappen."));
        EXPECT_EQ(browse.startFolder, suite.backupFolder());
        EXPECT_FALSE(browse.newFolderButton);
    }
    // Only a folder was chosen, so the program makes up the file names. The pattern fixes their
    // beginning and ending, and the count shows one file for each database.
    EXPECT_EQ(QDir(all.path()).entryList({QStringLiteral("Gemensam *.bak")}).size(), 1);
    EXPECT_EQ(QDir(all.path()).entryList({QStringLiteral("SE123456 *.bak")}).size(), 1);

    // A blank folder answer backs up nothing.
    boxes.clear();
    {
        FolderBrowseAnswer cancel{QString()};
        trigger(form, "mimFileBackupAll");
    }
    // Not even the closing report appears, so the command stopped at the folder dialog.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(UlmBackup, HerdRestoreAsksFirstAndBringsTheHerdBack)
{
    TMainForm form(*globals);
    // One row goes in before the backup and a second after it. From then on the count tells which
    // database is in place: 2 for the live one, 1 for the restored one.
    journal(1, 45, "A", "K", "2024-01-10");
    // The same path answers the save dialog now and the open dialogs later, so the restore reads
    // the file this backup wrote.
    FileDialogAnswers dialogs(file("herd.bak"));
    trigger(form, "mimFileBackupCurrent");
    journal(2, 46, "A", "K", "2024-01-11");
    form.AddChildWindow(new BackupHerdWindow(form));

    // Drops the backup's own report, so the texts checked next belong to the restore alone.
    boxes.clear();
    boxes.answer(Host::IdNo);
    trigger(form, "mimFileRestoreCurrent");
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Är du säker att du vill återställa aktuell besättning?")});
    // The file is chosen before the question is asked, so the open request is there although the
    // answer was No. The reference is only good until the next command, since another request may
    // move the list's items.
    const Host::FileDialogRequest &r = dialogs.requests.last();
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.title, QStringLiteral("Återställning av aktuell besättning"));
    EXPECT_EQ(r.filters.first(), QStringLiteral("Besättningens säkerhetskopior (SE123456*.bak)"));
    EXPECT_EQ(r.fileName, QDir(suite.backupFolder()).filePath(QStringLiteral("SE123456*.bak")));
    EXPECT_EQ(journalRows(), 2);

    boxes.clear();
    boxes.answer(Host::IdYes);
    trigger(form, "mimFileRestoreCurrent");
    EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Återställning klar!"))) << boxes.texts().join(u'|').toStdString();
    // Lets pending events from the closing windows run before the work area is checked.
    QApplication::processEvents();
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    // ASSERT, because the row count below is a query on this connection.
    ASSERT_TRUE(suite.db->HerdDbConnected());
    EXPECT_EQ(journalRows(), 1);
    EXPECT_EQ(globals->Herd, Herd);
    EXPECT_TRUE(form.isEnabled());
    // A command that needs a herd is available again, so the menu has followed the reopened
    // database.
    EXPECT_TRUE(form.Item(QStringLiteral("mimFileBesUpp"))->isEnabled());
}

TEST_F(UlmBackup, ABackupOfAnotherDatabaseIsRefusedBeforeAnythingCloses)
{
    TMainForm form(*globals);
    FileDialogAnswers dialogs(file("common.bak"));
    trigger(form, "mimFileBackupCommon");
    // The common backup offered as the herd's: refused, the herd stays open.
    boxes.clear();
    // Yes is given so that the restore really goes ahead to the file itself; a No would end it
    // before the wrong backup could be noticed.
    boxes.answer(Host::IdYes);
    trigger(form, "mimFileRestoreCurrent");
    // At least the question and one more message, the refusal. Its wording is left open here.
    ASSERT_GE(boxes.texts().size(), 2);
    EXPECT_FALSE(boxes.texts().contains(QStringLiteral("Återställning klar!")));
    EXPECT_TRUE(suite.db->HerdDbConnected());
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(UlmBackup, RestoredCommonDataWithoutTheCurrentHerdShowsTheMessageThenTheHerdChoice)
{
    TMainForm form(*globals);
    FileDialogAnswers dialogs(file("common.bak"));
    trigger(form, "mimFileBackupCommon");
    // A herd added after the backup becomes the current one.
    ASSERT_TRUE(AddBesSQLDatabase(*suite.db, Association, 555555, true, true, false, false, false, false, QString(), true));
    // Makes the herd current that the backup does not know. The restore then takes the register
    // back to a state without it.
    ASSERT_TRUE(form.SelectHerd(555555, false));

    boxes.clear();
    boxes.answer(Host::IdYes);
    // Made before the command, which cannot return until somebody presses OK in the herd choice.
    ModalAnswer<TBesPickDlg> pick([](TBesPickDlg &dialog) { QTest::mouseClick(dialog.Buttons.OKBtn, Qt::LeftButton); });
    trigger(form, "mimFileRestoreCommon");
    const Host::FileDialogRequest &r = dialogs.requests.last();
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.title, QStringLiteral("Återställning av gemensam data"));
    EXPECT_EQ(r.fileName, QDir(suite.backupFolder()).filePath(QStringLiteral("Gemensam*.bak")));
    const QStringList texts = boxes.texts();
    // value(0) gives an empty text for an empty list, so a missing question fails the check
    // without a crash.
    EXPECT_EQ(texts.value(0), QStringLiteral("Är du verkligen säker att du vill återställa gemensam data?"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Återställning klar!"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(kMissingHerd)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(pick.shown);
    // The current herd is no longer registered, so the user must choose and cannot back out.
    EXPECT_FALSE(pick.cancelEnabled);
    // The herd database of the missing herd stays; the one left in the register is open.
    EXPECT_TRUE(suite.databaseExists(QStringLiteral("SE555555")));
    // Only the fixture's herd is left in the register, so OK without picking a row leads to it.
    EXPECT_EQ(globals->Herd, Herd);
    EXPECT_TRUE(suite.db->HerdDbConnected());
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(UlmBackup, RestoredCommonDataWithNoHerdCountedAsksForANewHerd)
{
    TMainForm form(*globals);
    // The backup holds no herd at all.
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET KDAPPL1 = 0, KDAPPL4 = 0"));
    FileDialogAnswers dialogs(file("common.bak"));
    trigger(form, "mimFileBackupCommon");
    // Set back after the backup, so the running program has a herd while the file has none. The
    // restore is what takes it away.
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET KDAPPL1 = 1, KDAPPL4 = 1"));

    boxes.clear();
    // Yes to the question, the two reports, no opening balance for the new herd.
    for (int answer : {Host::IdYes, Host::IdOk, Host::IdOk, Host::IdNo})
        boxes.answer(answer);
    // Without Cancel the new herd must be given.
    ModalAnswer<TNyBesDlg> newHerd([](TNyBesDlg &dialog) {
        QTest::keyClicks(dialog.edtIdFor, QStringLiteral("07"));
        QTest::keyClicks(dialog.edtIdBes, QStringLiteral("333333"));
        dialog.chkKdMjolkPr->setChecked(true);
        dialog.chkKontroll->setChecked(true);
        QTest::mouseClick(dialog.Buttons.OKBtn, Qt::LeftButton);
    });
    // Waits beside newHerd, and each of the two acts only on its own dialog type, so the details
    // are answered when they follow the new herd.
    ModalAnswer<TBesUppDlg> details([](TBesUppDlg &dialog) { dialog.reject(); });
    trigger(form, "mimFileRestoreCommon");
    EXPECT_TRUE(boxes.texts().contains(kMissingHerd)) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(newHerd.shown);
    EXPECT_FALSE(newHerd.cancelEnabled);
    EXPECT_TRUE(details.shown);
    // The new herd is current although its details were rejected.
    EXPECT_EQ(globals->Herd, 333333);
    EXPECT_TRUE(suite.db->HerdDbConnected());
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(UlmBackup, CancelledFileDialogsChangeNothing)
{
    TMainForm form(*globals);
    // One object answers all four dialogs, and each command must ask exactly once for the count to
    // be 4.
    FileDialogAnswers dialogs{QString()};
    for (const char *item : {"mimFileBackupCurrent", "mimFileBackupCommon", "mimFileRestoreCurrent", "mimFileRestoreCommon"})
        trigger(form, item);
    EXPECT_EQ(dialogs.requests.size(), 4);
    // Neither question nor report: the confirmation of a restore only comes after a file has been
    // chosen.
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(QDir(suite.backupFolder()).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
    EXPECT_TRUE(suite.db->HerdDbConnected());
    EXPECT_TRUE(form.isEnabled());
}

// ---- Beside another program of the suite, a second real process ------------------------------

class UlmBackupProcess : public WithBackupFolder<TSuiteMessagesFixture<UlmoraHerdFixture, apUlmorat>> {
protected:

    QProcess *otherModule(const QStringList &options = {})
    {
        // The options follow the module number on the helper's command line. With keepwindows it
        // holds on to its windows when asked to close them.
        QProcess *p = start(QStringLiteral("tavo_module_helper"), QStringList{QString::number(apFerbo)} + options);
        EXPECT_TRUE(waitForLine(p, QStringLiteral("READY")));
        return p;
    }
    // What the other program said after READY.
    QStringList said(QProcess *p)
    {
        // Output that has been read is gone from the process, so it is collected in m_output and
        // the whole text is split anew each time. A later call therefore also returns the lines of
        // earlier ones.
        QByteArray &seen = m_output[p];
        // Takes what has arrived and does not wait. Callers wait first, for a known line or for a
        // fixed time.
        seen += p->readAllStandardOutput();
        QStringList lines = QString::fromUtf8(seen).split(u'\n', Qt::SkipEmptyParts);
        lines.removeAll(QStringLiteral("READY"));
        return lines;
    }
};

TEST_F(UlmBackupProcess, HerdRestoreHasTheOtherProgramLetGoAndFollowTheHerd)
{
    TMainForm form(*globals);
    journal(1, 45, "A", "K", "2024-01-10");
    FileDialogAnswers dialogs(file("herd.bak"));
    form.Item(QStringLiteral("mimFileBackupCurrent"))->trigger();
    journal(2, 46, "A", "K", "2024-01-11");
    // Started after the backup, so what it reports can only come from the restore commands.
    QProcess *ferbo = otherModule();

    // No to the question: not a word to the other program.
    boxes.clear();
    boxes.answer(Host::IdNo);
    form.Item(QStringLiteral("mimFileRestoreCurrent"))->trigger();
    // There is no line to wait for when nothing should be said, so a fixed time gives an unwanted
    // message the chance to arrive.
    QTest::qWait(200);
    EXPECT_TRUE(said(ferbo).isEmpty()) << said(ferbo).join(u'|').toStdString();

    boxes.clear();
    boxes.answer(Host::IdYes);
    form.Item(QStringLiteral("mimFileRestoreCurrent"))->trigger();
    // Waits for the last line expected, so that the list is complete when it is compared. The
    // comparison also fixes the order: windows closed, databases released, and only after the
    // restore the herd opened again.
    EXPECT_TRUE(waitForLine(ferbo, QStringLiteral("OPEN 123456")));
    EXPECT_EQ(said(ferbo), (QStringList{QStringLiteral("CLOSECHILD"), QStringLiteral("DISCONNECT"),
                                        QStringLiteral("OPEN 123456")}));
    EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Återställning klar!"))) << boxes.texts().join(u'|').toStdString();
    ASSERT_TRUE(suite.db->HerdDbConnected());
    EXPECT_EQ(journalRows(), 1);
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(UlmBackupProcess, AProgramThatKeepsItsWindowsStopsTheRestore)
{
    TMainForm form(*globals);
    journal(1, 45, "A", "K", "2024-01-10");
    FileDialogAnswers dialogs(file("herd.bak"));
    form.Item(QStringLiteral("mimFileBackupCurrent"))->trigger();
    journal(2, 46, "A", "K", "2024-01-11");
    QProcess *ferbo = otherModule({QStringLiteral("keepwindows")});

    boxes.clear();
    boxes.answer(Host::IdYes);
    form.Item(QStringLiteral("mimFileRestoreCurrent"))->trigger();
    QTest::qWait(200);
    // No DISCONNECT after CLOSECHILD: the refusal ends the restore at its first step.
    EXPECT_EQ(said(ferbo), QStringList{QStringLiteral("CLOSECHILD")});
    EXPECT_FALSE(boxes.texts().contains(QStringLiteral("Återställning klar!")));
    EXPECT_TRUE(suite.db->HerdDbConnected());
    // Both rows are still there, so the database was not replaced by the backup with its single
    // row.
    EXPECT_EQ(journalRows(), 2);
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(UlmBackupProcess, CommonRestoreTellsTheOtherProgramToRefresh)
{
    TMainForm form(*globals);
    FileDialogAnswers dialogs(file("common.bak"));
    form.Item(QStringLiteral("mimFileBackupCommon"))->trigger();
    QProcess *ferbo = otherModule();

    boxes.clear();
    boxes.answer(Host::IdYes);
    form.Item(QStringLiteral("mimFileRestoreCommon"))->trigger();
    // After common data the other program is told to refresh, where a herd restore sends OPEN with
    // the herd's number. The two steps before it are the same.
    EXPECT_TRUE(waitForLine(ferbo, QStringLiteral("REFRESH")));
    EXPECT_EQ(said(ferbo), (QStringList{QStringLiteral("CLOSECHILD"), QStringLiteral("DISCONNECT"),
                                        QStringLiteral("REFRESH")}));
    EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Återställning klar!"))) << boxes.texts().join(u'|').toStdString();
    // The backup was made with this herd registered, so it stays current and no herd choice is
    // needed.
    EXPECT_EQ(globals->Herd, Herd);
    EXPECT_TRUE(suite.db->HerdDbConnected());
    EXPECT_TRUE(form.isEnabled());
}
