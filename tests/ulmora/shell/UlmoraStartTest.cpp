// Ulmora's start on temporary folders: the shared objects, the rebuild tool's lock and a
// second copy of the real program.
#include "UlmGlobals.h"
#include "UlmProgram.h"

#include "DbDef.h"
#include "SourceTree.h"
#include "SysHelpers.h"
#include "TavoMsgh.h"
#include "TavoMsgShell.h"
#include "TestSupport.h"
#include "FrontRecordingShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Ulmora;

namespace {

// Each test gets a new fixture object, so the four folders start empty every time. The environment
// variables and the program folder override are process-wide, which is why SetUp saves or replaces
// them and TearDown puts them back.
class UlmoraStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldHome = qgetenv("HOME");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        // The escapes are the single Latin-1 bytes for ö and ä, not UTF-8. Each escape ends where
        // it should because the next letter, k or g, is not a hex digit.
        TestSupport::writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                               "[S\xF6kv\xE4gar]\r\nData=" + m_data.path().toLocal8Bit() + "\r\n");
        // The program folder now points to an empty temporary folder, so the scripts from the
        // source tree have to be copied there.
        for (const QFileInfo &script : QDir(SourceTreePath(QStringLiteral("sql"))).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), m_program.filePath(script.fileName()));
    }
    void TearDown() override
    {
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
        // qgetenv gives a null array for a variable that was not set. Writing that back would
        // leave the variable set but empty, so it is removed instead.
        if (m_oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    TestSupport::MessageBoxRecorder boxes;
    QTemporaryDir m_home, m_runtime, m_program, m_data;
    QByteArray m_oldHome, m_oldRuntime;
};

TEST_F(UlmoraStart, MakesTheSharedObjectsOnAnEmptyDataFolder)
{
    {
        // The inner block destroys startup before the last check, which expects Globals to be
        // cleared by then.
        TUlmoraStartup startup({});
        ASSERT_TRUE(startup.Run()) << boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(startup.Db()->CommonDbExists());
        ASSERT_NE(startup.Settings(), nullptr);
        EXPECT_EQ(Globals, startup.Settings());
        EXPECT_EQ(startup.Handler()->AppId, apUlmorat);
        EXPECT_EQ(startup.Settings()->IniFileName(), m_data.filePath(QStringLiteral("ulmora.ini")));
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
    EXPECT_EQ(Globals, nullptr);
}

TEST_F(UlmoraStart, TheRebuildToolsLockRefusesTheStart)
{
    const QString lockName = MutexLockFileName(RebuildToolMutexName());
    QDir().mkpath(QFileInfo(lockName).path());
    QLockFile rebuild(lockName);
    // The test process holds the lock itself in place of the tool. Zero means no waiting, and the
    // lock is kept until after startup is destroyed, since rebuild is declared first.
    ASSERT_TRUE(rebuild.tryLock(0));
    TUlmoraStartup startup({});
    EXPECT_FALSE(startup.Run());
    EXPECT_EQ(startup.Db(), nullptr); // no database work
    // Comparing the whole list also proves that exactly one box was shown.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Modulen 'Ulmoran' kan ej startas då 'Rekonstruera databas' körs.\n\n"
                                                        "Avsluta 'Rekonstruera databas' och försök igen!\n")});
}

TEST_F(UlmoraStart, ASecondCopyActivatesTheFirstAndEnds)
{
    const QString program = TestSupport::programFile(QStringLiteral("ulmora"));
    ASSERT_TRUE(QFileInfo::exists(program)) << "build the program ulmora first";

    TUlmoraStartup first({});
    ASSERT_TRUE(first.Run()) << boxes.texts().join(u'|').toStdString();
    TFrontRecordingShell shell;
    ASSERT_TRUE(first.Handler()->InstallMessageHook(&shell));

    QProcess second;
    // The second copy gets the same home and runtime folders as the first, and the offscreen
    // platform lets it run without a display.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    // The first copy lives in this process, so its events must be handled while the second runs;
    // one long waitForFinished would block them. The loop gives up after 20 seconds.
    while (second.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(20);
    }
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second copy did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // The activation may be handled only after the second process has ended. This allows at most
    // 50 rounds of up to 20 ms, about one second, and stops at the first activation.
    for (int i = 0; i < 50 && shell.fronts == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(shell.fronts, 1);
    // shell is declared after first and so is destroyed before it; the hook is taken away while
    // the pointer is still valid.
    first.Handler()->InstallMessageHook(nullptr);
}

} // namespace
