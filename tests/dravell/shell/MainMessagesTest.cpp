// Dravell answering the other programs of the suite: every request sent from a second
// real process, the bring-to-front message, the close request, and "Avsluta alla" closing
// another running module before Dravell itself makes the automatic backup.
#include "MainMessagesTestSupport.h"

#include "IniFile.h"
#include "VersionInfo.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTimer>

using namespace Dravell;

namespace {

// Gives bare file names, not paths. The mask is a wildcard such as "Gemensam *.bak", and
// QDir::Files leaves folders out. A folder that does not exist gives an empty list, so a count of
// 0 does not show that the folder is there.
QStringList BackupFiles(const QString &folder, const QString &mask)
{
    return QDir(folder).entryList({mask}, QDir::Files);
}

} // namespace

class MainMessagesTest : public MainMessagesFixture {};

// The requests go out as one batch and the answers are compared as one list, so a missing, extra
// or reordered answer fails the test. The four "new=" and "current=" entries set a herd number for
// the request after them and give no answer line: 18 entries go in and 14 answers come back.
TEST_F(MainMessagesTest, AnswersEveryRequestOfAnotherProgram)
{
    // Herd 555 has to exist before "current=555" is sent. Herd 777 is never made, which is why the
    // second request 11 is answered 5 instead of 1.
    ASSERT_TRUE(AddBesSQLDatabase(*suite.db, Association, 555, true, true, false, true, false, false, QString(), true));
    TMainForm form(*globals);
    ASSERT_TRUE(form.InstallAppMessageHook());
    form.show();
    const QStringList answers = ask({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("5"), QStringLiteral("new=999999"), QStringLiteral("8"),
                                     QStringLiteral("new=123456"), QStringLiteral("8"), QStringLiteral("9"),
                                     QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("13"),
                                     QStringLiteral("7"), QStringLiteral("current=555"), QStringLiteral("11"),
                                     QStringLiteral("current=777"), QStringLiteral("11"), QStringLiteral("14")});
    // Request 8 appears twice on purpose: 999999 is answered 4 and 123456, the fixture's own herd,
    // is answered 1.
    const QStringList expected{
        QStringLiteral("ANSWER 1 1"),  QStringLiteral("ANSWER 2 1"),  QStringLiteral("ANSWER 3 1"),
        QStringLiteral("ANSWER 5 1"),  QStringLiteral("ANSWER 8 4"),  QStringLiteral("ANSWER 8 1"),
        QStringLiteral("ANSWER 9 1"),  QStringLiteral("ANSWER 10 1"), QStringLiteral("ANSWER 12 1"),
        QStringLiteral("ANSWER 13 1"), QStringLiteral("ANSWER 7 1"),  QStringLiteral("ANSWER 11 1"),
        QStringLiteral("ANSWER 11 5"), QStringLiteral("ANSWER 14 0")};
    EXPECT_EQ(answers, expected);
    // The change request opened herd 555; the failed one for a missing herd left it there.
    EXPECT_EQ(globals->BesNr, 555);
    EXPECT_TRUE(suite.db->HerdDbConnected());
    EXPECT_TRUE(form.StatusPanel(3)->text().startsWith(globals->GetHerdDisplayId()));
    EXPECT_TRUE(form.isVisible());
}

// While a modal dialog is open, requests 3, 8 and 12 are answered 2 and nothing else is asked of
// the user. Request 1 still gets its usual 1, so the program is seen to answer and not merely to
// be blocked.
TEST_F(MainMessagesTest, OpenModalDialogRefusesPreparationsAndHerdChange)
{
    TMainForm form(*globals);
    ASSERT_TRUE(form.InstallAppMessageHook());
    form.show();
    QDialog dialog(&form);
    // The dialog is made modal before it is shown, as Qt applies a change of modality only at the
    // next show. show() returns at once, unlike exec(), so the test itself can go on and send the
    // requests.
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_EQ(ask({QStringLiteral("3"), QStringLiteral("new=999999"), QStringLiteral("8"), QStringLiteral("12"),
                   QStringLiteral("1")}),
              (QStringList{QStringLiteral("ANSWER 3 2"), QStringLiteral("ANSWER 8 2"), QStringLiteral("ANSWER 12 2"),
                           QStringLiteral("ANSWER 1 1")}));
}

// Follows the two connections through two rounds. Requests 5 and 6 close both, and request 7 alone
// opens both again. The second round closes them once more and ends with request 11 for herd
// 123456 in place of request 7.
TEST_F(MainMessagesTest, DisconnectLetsGoOfBothDatabasesAndTheHerdComesBack)
{
    TMainForm form(*globals);
    ASSERT_TRUE(form.InstallAppMessageHook());
    EXPECT_EQ(ask({QStringLiteral("5"), QStringLiteral("6")}),
              (QStringList{QStringLiteral("ANSWER 5 1"), QStringLiteral("ANSWER 6 1")}));
    // Checked between the batches, since a later request opens the connections again and would
    // hide a failed disconnect.
    EXPECT_FALSE(suite.db->HerdDbConnected());
    EXPECT_FALSE(suite.db->CommonConnection().isOpen());
    // After a restore of the common data the restoring program sends only the refresh:
    // both databases are back. A herd restore ends with the herd change.
    EXPECT_EQ(ask({QStringLiteral("7")}), QStringList{QStringLiteral("ANSWER 7 1")});
    EXPECT_TRUE(suite.db->CommonConnection().isOpen());
    EXPECT_TRUE(suite.db->HerdDbConnected());
    EXPECT_EQ(ask({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("current=123456"), QStringLiteral("11")}),
              (QStringList{QStringLiteral("ANSWER 5 1"), QStringLiteral("ANSWER 6 1"), QStringLiteral("ANSWER 11 1")}));
    EXPECT_TRUE(suite.db->HerdDbConnected());
    EXPECT_EQ(globals->BesNr, Herd);
}

// The answer to request 4 has to reach the asking process although the window is about to close,
// so the close comes afterwards, from the event loop. The test therefore reads the answer first
// and then runs events for up to five seconds until the window is hidden.
TEST_F(MainMessagesTest, CloseRequestIsAnsweredFirstThenTheWindowClosesWithBackupAndPlacement)
{
    TMainForm form(*globals);
    ASSERT_TRUE(form.InstallAppMessageHook());
    ASSERT_TRUE(form.OpenHerd(Association, Herd, false)); // marks the herd for the backup
    form.show();
    form.setGeometry(40, 50, 700, 500);
    EXPECT_EQ(ask({QStringLiteral("4")}), QStringList{QStringLiteral("ANSWER 4 1")});
    ASSERT_TRUE(RunEventsUntil([&] { return !form.isVisible(); }, 5000));
    const IniFile ini(globals->GetIniFileName());
    // Compared with the geometry the form really has, not with 40, 50, 700 and 500, because the
    // window system may adjust what was asked for.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Fönster"), QStringLiteral("Width"), 0), form.geometry().width());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Fönster"), QStringLiteral("Left"), 0), form.geometry().left());
    // The default is true, the opposite of what is expected, so a key that was never written fails
    // here too.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Fönster"), QStringLiteral("Maximized"), true));
    // No other module runs: Dravell, closing last, backs up the common data and the herd.
    EXPECT_EQ(BackupFiles(suite.backupFolder(), QStringLiteral("Gemensam *.bak")).size(), 1);
    EXPECT_EQ(BackupFiles(suite.backupFolder(), QStringLiteral("SE123456 *.bak")).size(), 1);
}

// The message works in two ways: posted inside the program and sent by another process. In both
// cases the window starts minimised, so a restored window can only come from the message.
TEST_F(MainMessagesTest, BringToFrontMessageRestoresTheMinimisedProgram)
{
    TMainForm form(*globals);
    ASSERT_TRUE(form.InstallAppMessageHook());
    // Posted to any window of the program.
    form.showMinimized();
    // The receiver is a status panel and not the form, so the message has to be caught for the
    // whole application. postEvent takes over the event allocated here, and it is delivered by the
    // processEvents call below.
    QApplication::postEvent(form.StatusPanel(0), new QEvent(QEvent::Type(BringToFrontMessage)));
    QApplication::processEvents();
    EXPECT_FALSE(form.isMinimized());
    EXPECT_TRUE(form.isVisible());
    // Sent by another process; any other number changes nothing.
    form.showMinimized();
    // Both numbers give a RAW line ending in 1, so the answer does not tell them apart; only the
    // window's state does. 5121 comes first, while the window is still minimised.
    EXPECT_EQ(ask({QStringLiteral("raw=5121")}), QStringList{QStringLiteral("RAW 5121 1")});
    EXPECT_TRUE(form.isMinimized());
    EXPECT_EQ(ask({QStringLiteral("raw=5120")}), QStringList{QStringLiteral("RAW 5120 1")});
    EXPECT_FALSE(form.isMinimized());
}

TEST_F(MainMessagesTest, ExitAllClosesTheOtherModuleFirstAndBacksUpLast)
{
    QProcess *ferbo = start(QStringLiteral("tavo_module_helper"), {QString::number(apFerbo)});
    // The helper must have reported READY before the command runs, or Dravell could find no other
    // module to close.
    ASSERT_TRUE(waitForLine(ferbo, QStringLiteral("READY")));
    TMainForm form(*globals);
    ASSERT_TRUE(form.InstallAppMessageHook());
    ASSERT_TRUE(form.OpenHerd(Association, Herd, false));
    form.show();

    form.Item(QStringLiteral("FileExitAllItem"))->trigger();
    EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Avsluta '") + QString::fromUtf8(VersionInfo::ProductName)
                                       + QStringLiteral("' ?")))
        << boxes.texts().join(u'|').toStdString();
    // The command only starts the closing and returns: the timer runs on, and the main window
    // stays visible and usable until the other module has gone.
    EXPECT_TRUE(form.CloseAllAppTimer()->isActive());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isEnabled());
    bool ferboGoneFirst = false;
    ASSERT_TRUE(RunEventsUntil(
        [&] {
            if (form.isVisible())
                return false;
            // The helper's state is taken at the moment the window is first seen hidden. Read
            // after the wait, it could also be NotRunning for a helper that ended later than
            // Dravell.
            ferboGoneFirst = ferbo->state() == QProcess::NotRunning;
            return true;
        },
        10000));
    EXPECT_TRUE(ferboGoneFirst);
    EXPECT_EQ(ferbo->exitCode(), 0);
    // Output already read while waiting for READY is held in m_output, and the rest is still in
    // the process. Both are joined so that the CLOSE line is found wherever it ended up.
    EXPECT_TRUE(QString::fromUtf8(m_output[ferbo] + ferbo->readAllStandardOutput()).contains(QLatin1String("CLOSE\n")));
    EXPECT_EQ(BackupFiles(suite.backupFolder(), QStringLiteral("Gemensam *.bak")).size(), 1);
    EXPECT_EQ(BackupFiles(suite.backupFolder(), QStringLiteral("SE123456 *.bak")).size(), 1);
}

// Two ways to stop the command, each with its own helper process: a module started with
// "keepwindows" refuses, and then the user answers cancel. After both, Dravell must be open and
// enabled and must have made no backup.
TEST_F(MainMessagesTest, ExitAllStopsWhenAModuleRefusesOrTheUserCancels)
{
    TMainForm form(*globals);
    ASSERT_TRUE(form.InstallAppMessageHook());
    form.show();
    {
        QProcess *ferbo = start(QStringLiteral("tavo_module_helper"), {QString::number(apFerbo), QStringLiteral("keepwindows")});
        ASSERT_TRUE(waitForLine(ferbo, QStringLiteral("READY")));
        form.FileExitAllItemClick();
        EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Ett eller flera öppna fönster måste stängas i Ferbo!")))
            << boxes.texts().join(u'|').toStdString();
        EXPECT_FALSE(form.CloseAllAppTimer()->isActive());
        // The refusing helper is ended and waited for, so that it cannot take part in the second
        // case.
        ferbo->kill();
        ferbo->waitForFinished(5000);
    }
    {
        // Drops the message of the refusal, so that the count of one box below covers the
        // cancelled question alone.
        boxes.clear();
        QProcess *ferbo = start(QStringLiteral("tavo_module_helper"), {QString::number(apFlinta)});
        ASSERT_TRUE(waitForLine(ferbo, QStringLiteral("READY")));
        // The answer is set before the command runs, because the question is asked and answered
        // inside the call.
        boxes.answer(Host::IdCancel);
        form.FileExitAllItemClick();
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_FALSE(form.CloseAllAppTimer()->isActive());
        QTest::qWait(400); // longer than a module's close timer
        EXPECT_EQ(ferbo->state(), QProcess::Running);
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(BackupFiles(suite.backupFolder(), QStringLiteral("*.bak")).isEmpty());
}
