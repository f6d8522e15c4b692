// The backup and restore commands of the Arkiv menu, driven through the menu with the
// file dialogs and confirmations answered, and what they leave in the databases.
#include "DravellTestSupport.h"
#include "FileDialogAnswers.h"

#include "Bespick.h"
#include "HerdDialogControls.h"
#include "MainForm.h"
#include "SysHelpers.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Dravell;

namespace {

// The animal count tells the states of the herd apart: each test step adds one row, and a restore
// must bring the old count back.
int AnimalCount(const QSqlDatabase &db)
{
    return SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM dv_indakt")).toInt();
}

} // namespace

class MainBackupTest : public DravellHerdFixture {
protected:
    // A fresh folder for each test, removed with the fixture, so a file found in it was written by
    // that test.
    QTemporaryDir folder;
    QString file(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
};

TEST_F(MainBackupTest, HerdBackupOffersTheHerdsFilesAndRestoreBringsTheHerdBack)
{
    TMainForm form(*globals);
    ASSERT_TRUE(form.OpenHerd(Association, Herd, false));
    // SE-1 goes into the backup; SE-2 is added after it. Two animals thus mean the current herd
    // and one means the restored herd.
    exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID) VALUES ('SE-1')"));
    {
        // The block ends these dialog answers before another set is made for the restore.
        FileDialogAnswers dialogs(file("herd.bak"));
        form.Item(QStringLiteral("FileBackupHerdItem"))->trigger();
        // An ASSERT, since the next line takes the first request and the list must not be empty.
        ASSERT_EQ(dialogs.requests.size(), 1);
        ExpectBackupSaveRequest(dialogs.requests.first(), suite.backupFolder(),
                                QStringLiteral("Säkerhetskopiera aktuell besättning"),
                                QStringLiteral("Besättningens säkerhetskopior (SE123456*.bak)"), QStringLiteral("SE123456 "));
    }
    EXPECT_TRUE(QFile::exists(file("herd.bak")));
    EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Säkerhetskopiering klar!"))) << boxes.texts().join(u'|').toStdString();
    exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID) VALUES ('SE-2')"));

    // "No" leaves the herd as it is.
    FileDialogAnswers dialogs(file("herd.bak"));
    boxes.clear();
    // The answer has to be queued before the command is triggered, because trigger() runs the
    // command, with its question, before it returns.
    boxes.answer(Host::IdNo);
    form.Item(QStringLiteral("FileRestoreHerdItem"))->trigger();
    // The whole list is compared: after "No" there must be the question and no further message.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Är du säker att du vill återställa aktuell besättning?")});
    EXPECT_EQ(AnimalCount(herd()), 2);

    boxes.clear();
    boxes.answer(Host::IdYes);
    form.Item(QStringLiteral("FileRestoreHerdItem"))->trigger();
    // The dialog object has served the refused attempt as well, so the latest request is the one
    // to look at.
    EXPECT_EQ(dialogs.requests.last().title, QStringLiteral("Återställning av aktuell besättning"));
    EXPECT_FALSE(dialogs.requests.last().save);
    EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Återställning klar!"))) << boxes.texts().join(u'|').toStdString();
    // The restore has to leave the herd database connected again; the count below needs that
    // connection, so the test stops here without it.
    ASSERT_TRUE(suite.db->HerdDbConnected());
    EXPECT_EQ(AnimalCount(herd()), 1);
    EXPECT_EQ(globals->BesNr, Herd);
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(MainBackupTest, CommonAndAllDatabasesBackups)
{
    TMainForm form(*globals);
    {
        FileDialogAnswers dialogs(file("common.bak"));
        form.Item(QStringLiteral("FileBackupCommonItem"))->trigger();
        ASSERT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(dialogs.requests.first().title, QStringLiteral("Säkerhetskopiera gemensam data"));
        EXPECT_EQ(dialogs.requests.first().filters.first(), QStringLiteral("Gemensamma säkerhetskopior (Gemensam*.bak)"));
    }
    EXPECT_TRUE(QFile::exists(file("common.bak")));
    // The full list again: a backup of the common data asks nothing and reports just once.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Säkerhetskopiering klar!")});
    EXPECT_TRUE(form.isEnabled());

    {
        FolderBrowseAnswer browse(folder.path());
        form.Item(QStringLiteral("FileBackupAllItem"))->trigger();
        EXPECT_EQ(browse.title, QStringLiteral("Databaserna kommer att säkerhetskopieras till den valda mappen."));
        EXPECT_EQ(browse.startFolder, suite.backupFolder());
        EXPECT_FALSE(browse.newFolderButton);
    }
    // The space in the pattern matters. The folder already holds common.bak, which does not match,
    // so the one file found comes from this command.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("Gemensam *.bak")}).size(), 1);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("SE123456 *.bak")}).size(), 1);
}

TEST_F(MainBackupTest, RestoredCommonDataWithoutTheCurrentHerdAsksForAHerd)
{
    TMainForm form(*globals);
    FileDialogAnswers dialogs(file("common.bak"));
    // Made before herd 555 exists, so restoring this file gives a herd register without the herd
    // that is then open.
    form.Item(QStringLiteral("FileBackupCommonItem"))->trigger();
    // A herd added after the backup becomes the current one.
    ASSERT_TRUE(AddBesSQLDatabase(*suite.db, Association, 555, true, true, false, true, false, false, QString(), true));
    ASSERT_TRUE(form.OpenHerd(Association, 555, false));

    boxes.clear();
    boxes.answer(Host::IdYes);
    bool pickShown = false;
    // The command blocks in the modal herd dialog, so the dialog must be answered from a timer.
    // The function re-arms itself every 10 ms until the active modal widget is that dialog, and
    // stops after clicking OK.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&pickShown, poll] {
        if (auto *dialog = qobject_cast<TBesPickDlg *>(QApplication::activeModalWidget())) {
            // Records more than the dialog's appearance: Cancel must be disabled, since the
            // program has no valid current herd to go back to.
            pickShown = !dialog->Buttons.CancelBtn->isEnabled();
            QTest::mouseClick(dialog->Buttons.OKBtn, Qt::LeftButton);
        } else {
            QTimer::singleShot(10, *poll);
        }
    };
    // Started before the trigger, which does not return until the dialog has been answered.
    QTimer::singleShot(0, *poll);
    form.Item(QStringLiteral("FileRestoreCommonItem"))->trigger();
    EXPECT_EQ(dialogs.requests.last().title, QStringLiteral("Återställning av gemensam data"));
    const QStringList texts = boxes.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Är du verkligen säker att du vill återställa gemensam data?")));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Den aktuella besättningen saknas i besättningsregistret men databasen finns kvar.\n"
                       "Återställ gemensam data igen eller lägg till besättningen på nytt!")))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(pickShown);
    // OK was clicked without touching the selection, so the program ends up in the fixture's herd,
    // the one the restored register still has.
    EXPECT_EQ(globals->BesNr, Herd);
    EXPECT_TRUE(suite.db->HerdDbConnected());
    EXPECT_TRUE(form.isEnabled());
}
