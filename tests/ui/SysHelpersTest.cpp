// System helpers: starting programs and waiting with the event loop running, single
// instance across processes, version texts, folders and the single-byte text file.
#include "SysHelpers.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace {
QString exitHelper() { return TestSupport::helperProgram(QStringLiteral("exit_code_helper")); }
QString waitHelper() { return TestSupport::helperProgram(QStringLiteral("wait_then_exit_helper")); }
QString instanceHelper() { return TestSupport::helperProgram(QStringLiteral("single_instance_helper")); }
// The random part makes each name new, so a lock left by an earlier run or held by a parallel one
// cannot disturb a test.
QString uniqueName(const char *what)
{
    return QStringLiteral("Test %1 - %2").arg(QLatin1String(what), QUuid::createUuid().toString());
}
} // namespace

TEST(SysHelpersProcess, ReturnsTheExitCode)
{
    for (int code : {0, 3, 42}) {
        // The start value -99 is none of the codes asked for, so a call that never writes the exit
        // code is noticed.
        int exitCode = -99;
        ASSERT_TRUE(RunAndWaitExitCode(exitHelper(), {QString::number(code)}, SwShowNormal, nullptr, exitCode));
        EXPECT_EQ(exitCode, code);
    }
    int exitCode = -99;
    // This form takes one command line. The quotes keep the program path together, and the 5 after
    // them is its argument.
    EXPECT_TRUE(RunAndWaitExitCode(QLatin1Char('"') + exitHelper() + QStringLiteral("\" 5"), SwShowNormal,
                                   nullptr, exitCode));
    EXPECT_EQ(exitCode, 5);
    // RunAndWait gives true although the program ends with code 1: the result tells that it was
    // started and waited for, not that it succeeded.
    EXPECT_TRUE(RunAndWait(exitHelper(), {QStringLiteral("1")}, SwHide));
}

TEST(SysHelpersProcess, ProgramPathWithSpacesStaysOneProgram)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("mina program/exit helper"));
    // QFile::copy does not create folders, so the one with the space in its name is made first.
    // The copy keeps the file permissions and can therefore be run.
    QDir().mkpath(QFileInfo(copy).absolutePath());
    ASSERT_TRUE(QFile::copy(exitHelper(), copy));
    int exitCode = -99;
    ASSERT_TRUE(RunAndWaitExitCode(copy, {QStringLiteral("7")}, SwShowNormal, nullptr, exitCode));
    EXPECT_EQ(exitCode, 7);
    // Unquoted in one command line, the path is split and no program of that name runs.
    EXPECT_FALSE(RunAndWaitExitCode(copy + QStringLiteral(" 7"), SwShowNormal, nullptr, exitCode));
}

TEST(SysHelpersProcess, FailedStartGivesFalse)
{
    int exitCode = -99;
    EXPECT_FALSE(RunAndWaitExitCode(QStringLiteral("/nonexistent/program"), {}, SwShowNormal, nullptr, exitCode));
    EXPECT_FALSE(RunAndWaitExitCode(QString(), SwShowNormal, nullptr, exitCode));
    EXPECT_FALSE(RunAndWait(QStringLiteral("/nonexistent/program --x"), SwShowNormal));
    // Failed starts leave the caller's exit code as it was.
    EXPECT_EQ(exitCode, -99);
}

TEST(SysHelpersProcess, EventLoopRunsWhileWaiting)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // At 20 ms per tick, a helper running for 600 ms leaves room for about 30 ticks. Five are
    // enough here, so a slow machine passes, while a wait that blocks the event loop would give
    // none.
    timer.start(20);
    int exitCode = -99;
    ASSERT_TRUE(RunAndWaitExitCode(waitHelper(), {QStringLiteral("600"), QStringLiteral("4")}, SwShowNormal,
                                   nullptr, exitCode));
    EXPECT_EQ(exitCode, 4);
    EXPECT_GE(ticks, 5);
}

TEST(SysHelpersProcess, GoOnFlagStopsTheWaitAndTheProgramRunsOn)
{
    // A flag that is false from the start ends the wait early, but the call still returns true
    // because the program was started. The special exit code tells that it had not finished.
    bool goOn = false;
    int exitCode = -99;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(RunAndWaitExitCode(waitHelper(), {QStringLiteral("1500"), QStringLiteral("0")}, SwShowNormal,
                                   &goOn, exitCode));
    EXPECT_EQ(exitCode, StillActiveExitCode);
    // The limit lies well below the 1500 ms the helper runs, so waiting for its end would fail
    // here.
    EXPECT_LT(clock.elapsed(), 1000);

    // A handler that runs during the wait clears the flag.
    goOn = true;
    QTimer::singleShot(200, [&] { goOn = false; });
    clock.restart();
    // The marker is an extra argument that makes this one helper process recognisable among others
    // with the same program name.
    const QString marker = QStringLiteral("%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    ASSERT_TRUE(RunAndWaitExitCode(waitHelper(), {QStringLiteral("1500"), QStringLiteral("0"), marker},
                                   SwShowNormal, &goOn, exitCode));
    EXPECT_EQ(exitCode, StillActiveExitCode);
    EXPECT_LT(clock.elapsed(), 1200);
    // The program was not killed: it still runs under its own name.
    QProcess pgrep;
    // With -f, pgrep searches whole command lines, where the marker stands, and it never reports
    // itself. Exit code 0 means that a match was found.
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), marker});
    ASSERT_TRUE(pgrep.waitForFinished(5000));
    EXPECT_EQ(pgrep.exitCode(), 0) << "the started program was ended";
}

TEST(SysHelpersProcess, ShellExecuteAndWait)
{
    QTemporaryDir dir;
    int exitCode = -99;
    // Unlike RunAndWaitExitCode, this call gives true for exit code 0 and false for 6, and it
    // fills in the exit code in both cases.
    EXPECT_TRUE(ShellExecuteAndWait(exitHelper(), QStringLiteral("0"), dir.path(), exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(ShellExecuteAndWait(exitHelper(), QStringLiteral("6"), dir.path(), exitCode));
    EXPECT_EQ(exitCode, 6);
    bool goOn = false;
    // A wait stopped through the flag also gives false; the exit code separates it from a program
    // that failed.
    EXPECT_FALSE(ShellExecuteAndWait(waitHelper(), QStringLiteral("800 0"), dir.path(), exitCode, &goOn));
    EXPECT_EQ(exitCode, StillActiveExitCode);
}

TEST(SysHelpersInstance, SameProcessKeepsItsClaim)
{
    const QString name = uniqueName("own");
    EXPECT_FALSE(MutexExists(name));
    // The result answers whether another process holds the name, so false means that the claim
    // succeeded. Claiming again in the same process is harmless and gives false as well.
    EXPECT_FALSE(ClaimSingleInstance(name));
    EXPECT_FALSE(ClaimSingleInstance(name));
    EXPECT_TRUE(MutexExists(name));
    EXPECT_TRUE(QFileInfo::exists(MutexLockFileName(name)));

    // A second process finds the lock taken.
    QProcess second;
    second.start(instanceHelper(), {QStringLiteral("claim"), name});
    ASSERT_TRUE(second.waitForFinished(10000));
    // The helper reports through its exit code that the name was already taken.
    EXPECT_EQ(second.exitCode(), 1);
}

TEST(SysHelpersInstance, LockOfAnEndedProcessIsTakenOver)
{
    const QString name = uniqueName("other");
    QProcess first;
    first.start(instanceHelper(), {QStringLiteral("hold"), name});
    // The helper prints a line once it holds the lock. Waiting for it keeps the checks below from
    // running before the lock exists.
    ASSERT_TRUE(first.waitForReadyRead(10000));
    EXPECT_EQ(first.readAll().trimmed(), QByteArray("held"));

    EXPECT_TRUE(MutexExists(name));
    EXPECT_TRUE(ClaimSingleInstance(name));

    first.kill(); // ends without letting go, as a crashed program would
    ASSERT_TRUE(first.waitForFinished(10000));
    // The file outlives its process, so its presence alone does not mean that the name is in use.
    // MutexExists must see that the holder is gone, and the next claim takes the old lock over.
    EXPECT_TRUE(QFileInfo::exists(MutexLockFileName(name)));
    EXPECT_FALSE(MutexExists(name));
    EXPECT_FALSE(ClaimSingleInstance(name));
    EXPECT_TRUE(MutexExists(name));
}

TEST(SysHelpersInstance, LockFileNameIsSafe)
{
    // The folder found for a harmless name is the reference: path separators, parent steps or line
    // breaks in a name must not lead out of it.
    const QString runtime = QFileInfo(MutexLockFileName(QStringLiteral("x"))).absolutePath();
    for (const QString &name : {QStringLiteral("Rekonstruera databas - Dravellen på PC"),
                                QStringLiteral("../../etc/passwd"), QStringLiteral("a/b\\c\n"),
                                QString(300, QLatin1Char('z'))}) {
        const QFileInfo file(MutexLockFileName(name));
        EXPECT_EQ(file.absolutePath(), runtime) << name.toStdString();
        // The 300 character name has to be shortened; common file systems allow 255 bytes for a
        // file name.
        EXPECT_LE(file.fileName().size(), 220);
    }
    // Replacing unsuitable characters alone could turn both names into the same file, and two
    // unrelated programs would then block each other.
    EXPECT_NE(MutexLockFileName(QStringLiteral("a b")), MutexLockFileName(QStringLiteral("a_b")));
}

TEST(SysHelpersVersion, ValuesOfTheRunningProgram)
{
    EXPECT_EQ(GetFileVersionValue(QStringLiteral("DatabaseVersion")), QStringLiteral("6.32"));
    EXPECT_EQ(GetFileVersionValue(QCoreApplication::applicationFilePath(), QStringLiteral("DatabaseVersion")),
              QStringLiteral("6.32"));
    EXPECT_EQ(GetFileVersionValue(QStringLiteral("ProductName")), QStringLiteral("Dravellen på PC"));
    EXPECT_FALSE(GetFileVersionValue(QStringLiteral("ProductVersion")).isEmpty());
    // A missing value, another program's file and a path that does not exist all give an empty
    // text instead of an error.
    EXPECT_EQ(GetFileVersionValue(QStringLiteral("Comments")), QString());
    EXPECT_EQ(GetFileVersionValue(exitHelper(), QStringLiteral("DatabaseVersion")), QString());
    EXPECT_EQ(GetFileVersionValue(QStringLiteral("/nonexistent"), QStringLiteral("ProductName")), QString());

    SetFileDescription(QStringLiteral("Besättningsregister"));
    EXPECT_EQ(GetFileVersionValue(QStringLiteral("FileDescription")), QStringLiteral("Besättningsregister"));
    // The description is kept for the whole process, so it is cleared again for the tests that
    // follow.
    SetFileDescription(QString());
    // The two 16-bit halves change places: 0x04E4 moves down and 0x041D moves up.
    EXPECT_EQ(SwapWords(0x04E4041Du), 0x041D04E4u);
}

TEST(SysHelpersFolders, SpecialAndProgramFolders)
{
    EXPECT_EQ(GetCommonAppDataFolder(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    EXPECT_EQ(GetProgramFilesFolder(), QStringLiteral("/opt"));
    // An unknown folder number gives an empty text.
    EXPECT_EQ(GetSpecialFolder(9999), QString());

    // The program folder ends with a slash, so file names can be appended directly. The folder set
    // below gets one too, although it is passed without.
    EXPECT_EQ(GetProgramFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    QTemporaryDir dir;
    SetProgramFolderForTesting(dir.path());
    EXPECT_EQ(GetProgramFolder(), dir.path() + QLatin1Char('/'));
    SetProgramFolderForTesting(QString());
    EXPECT_EQ(GetProgramFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));

    EXPECT_FALSE(ReadAppPath(QStringLiteral("SH.EXE")).isEmpty());
    EXPECT_EQ(ReadAppPath(QStringLiteral("no-such-program-here.exe")), QString());
}

TEST(SysHelpersFolders, BrowseForFolderDialog)
{
    QTemporaryDir dir;
    // BrowseForFolder blocks in a modal dialog, so the answer is scheduled before the call. The
    // inner lambda copies its values because this function has returned by the time the timer
    // fires.
    auto answerDialog = [](bool accept, bool *readOnly) {
        QTimer::singleShot(100, [=] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            *readOnly = dialog->testOption(QFileDialog::ReadOnly);
            // QFileDialog makes accept protected; through the QDialog base it is public and still
            // reaches the override.
            QDialog *box = dialog;
            accept ? box->accept() : box->reject();
        });
    };
    bool readOnly = false;
    answerDialog(false, &readOnly);
    EXPECT_EQ(BrowseForFolder(nullptr, QStringLiteral("Välj mapp"), dir.path(), false), QString());
    EXPECT_TRUE(readOnly); // no new-folder button

    answerDialog(true, &readOnly);
    EXPECT_EQ(BrowseForFolder(nullptr, QStringLiteral("Välj mapp"), dir.path(), true), dir.path());
    EXPECT_FALSE(readOnly);

    // The handler takes the place of the dialog for the whole process, so the previous one is kept
    // and put back at the end.
    auto previous = SetBrowseForFolderHandler([](QWidget *, const QString &, const QString &start, bool) {
        return start + QStringLiteral("/vald");
    });
    EXPECT_EQ(BrowseForFolder(nullptr, QString(), QStringLiteral("/x"), false), QStringLiteral("/x/vald"));
    SetBrowseForFolderHandler(previous);
}

TEST(SysHelpersFiles, SaveWideTextFileWritesSingleByteTextWithCrLf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ritsa.err"));
    // The old content is longer than the new text, so a file that was not truncated would show a
    // leftover tail.
    TestSupport::writeFile(file, "old content that is longer");
    ASSERT_TRUE(SaveWideTextFile(QStringLiteral("Fel på kö €"), file));
    // In Windows-1252, å is E5, ö is F6 and the euro sign is 80, one byte each. The line end is
    // added by the function.
    EXPECT_EQ(TestSupport::readFile(file), QByteArray("Fel p\xE5 k\xF6 \x80\r\n"));
    ASSERT_TRUE(SaveWideTextFile(QStringLiteral("Łódź"), file));
    // Ł and ź do not exist in that code page and become question marks, while ó is F3. The literal
    // is split because the d would otherwise be read as part of the hex escape.
    EXPECT_EQ(TestSupport::readFile(file), QByteArray("?\xF3" "d?\r\n"));
    // A missing folder is not created; the call reports the failure through its result.
    EXPECT_FALSE(SaveWideTextFile(QStringLiteral("x"), dir.filePath(QStringLiteral("saknas/ritsa.ret"))));
}
