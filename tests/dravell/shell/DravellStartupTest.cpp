// Dravell's start on temporary folders: the shared objects, the command-line modes, the
// failing steps, and a second copy of the real program that activates the first.
#include "DravellStartup.h"

#include "DbDef.h"
#include "Globals.h"
#include "IniFile.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "TavoMsgShell.h"
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "DravellStartupTestSupport.h"
#include "FrontRecordingShell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Dravell;

namespace {

using DravellStartupTest = DravellStartupFixture;

TEST_F(DravellStartupTest, CreatesTheSharedObjectsOnAnEmptyDataFolder)
{
    {
        DravellStartup startup({});
        ASSERT_TRUE(startup.Run()) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(startup.CommandMode(), DravellStartup::Mode::Normal);
        ASSERT_NE(startup.Handler(), nullptr);
        EXPECT_EQ(startup.Handler()->AppId, apDravell);
        ASSERT_NE(startup.Settings(), nullptr);
        EXPECT_EQ(Globals, startup.Settings());
        EXPECT_EQ(DbGlobals, startup.Db());
        EXPECT_EQ(TavoGlobals, startup.Tavo());
        EXPECT_EQ(&Host::services(), static_cast<Host::Services *>(startup.Settings()));
        EXPECT_TRUE(startup.Db()->CommonDbExists());
        EXPECT_TRUE(startup.Db()->CommonConnection().isOpen());
        EXPECT_EQ(startup.Settings()->BesNr, 0);
        EXPECT_EQ(startup.Settings()->GetIniFileName(), dataFile(QStringLiteral("dravell.ini")));
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    }
    // Freed in order, with the version recorded by the suite settings.
    EXPECT_EQ(Globals, nullptr);
    EXPECT_EQ(DbGlobals, nullptr);
    EXPECT_EQ(TavoGlobals, nullptr);
    EXPECT_EQ(ZelTaVoMsgHandler, nullptr);
    EXPECT_FALSE(IniFile(dataFile(QStringLiteral("tavo.ini")))
                     .ReadString(QStringLiteral("Installed"), QStringLiteral("ProductVersion"), {})
                     .isEmpty());
}

// tavoinst.ini as the farmer left it: saved as UTF-8 by a Linux editor, naming a data
// folder that does not exist yet. The program starts there and makes the folder; a data
// folder that cannot be made is named, and nothing is written elsewhere.
TEST_F(DravellStartupTest, TheDataFolderOfTavoinstIsMadeAndAUtf8FileIsRead)
{
    const QString inst = m_program.filePath(QStringLiteral("tavoinst.ini"));
    const QString data = dataFile(QStringLiteral("Åsa/tavo"));
    TestSupport::writeFile(inst, QStringLiteral("[Sökvägar]\nData=%1\n").arg(data).toUtf8());
    {
        DravellStartup startup({});
        ASSERT_TRUE(startup.Run()) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(startup.Handler()->GetDataFolder(), data);
        EXPECT_TRUE(QFileInfo(data).isDir());
        EXPECT_TRUE(startup.Db()->CommonDbExists());
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    }
    // Below a file no folder can be made.
    TestSupport::writeFile(dataFile(QStringLiteral("fil")), "x");
    const QString impossible = dataFile(QStringLiteral("fil/tavo"));
    TestSupport::writeFile(inst, "[S\xF6kv\xE4gar]\r\nData=" + impossible.toLocal8Bit() + "\r\n");
    boxes.clear();
    DravellStartup startup({});
    EXPECT_FALSE(startup.Run());
    EXPECT_EQ(startup.ExitCode(), 1);
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Datamappen ") + impossible)) << boxes.texts().first().toStdString();
}

// A start that fails at its first step already speaks as Dravell: the box is titled with
// the program's name, not with the file's.
TEST_F(DravellStartupTest, TheFirstBoxOfAStartIsTitledDravell)
{
    TestSupport::writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")), "[S\xF6kv\xE4gar]\r\nData=tavo/data\r\n");
    QCoreApplication::setApplicationName(QStringLiteral("dravell"));
    QStringList titles;
    const Host::MessageBoxHandler recorder = Host::SetMessageBoxHandler([&](const Host::MessageBoxRequest &) {
        titles << Host::ApplicationTitle();
        return Host::IdOk;
    });
    DravellStartup startup({});
    EXPECT_FALSE(startup.Run());
    Host::SetMessageBoxHandler(recorder);
    EXPECT_EQ(titles, QStringList{QStringLiteral("Dravell")});
}

// The build puts the four programs in one folder with their schema scripts and help
// pages, as an installation does: Dravell started there finds the other three.
TEST_F(DravellStartupTest, TheFourProgramsLieTogetherAsInAnInstallation)
{
    const QString folder = QFileInfo(TestSupport::programFile(QStringLiteral("dravell"))).absolutePath();
    for (const char *name : {"dravell", "flinta", "ferbo", "ulmora"})
        EXPECT_TRUE(QFileInfo(TestSupport::programFile(QString::fromLatin1(name))).isExecutable()) << name;
    for (const char *file : {"CreateCommonDbDefaultItems.sql", "UpdateSeDbItems.sql", "help/dravell/index.htm"})
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(file)))) << file;
    TZelTaVoMsgHandler::SetProgramFolderOverride(folder);
    TZelTaVoMsgHandler handler;
    for (quint8 module : {quint8(apFerbo), quint8(apFlinta), quint8(apUlmorat)})
        EXPECT_TRUE(handler.IsAppInstalled(module)) << handler.ProgramFileOf(module).toStdString();
}

TEST_F(DravellStartupTest, CommandLineModes)
{
    struct Case {
        const char *name;
        QStringList arguments;
        bool goesOn;
        DravellStartup::Mode mode;
        int association;
        int herd;
        QStringList messages;
    };
    const Case cases[] = {
        {"herd set", {QStringLiteral("/BES:07-123456")}, true, DravellStartup::Mode::SetHerd, 7, 123456, {}},
        {"short herd set", {QStringLiteral("/BES:7-1234")}, true, DravellStartup::Mode::SetHerd, 7, 1234, {}},
        {"invalid herd", {QStringLiteral("/BES:07123456")}, true, DravellStartup::Mode::SetHerd, 0, 0,
         {QStringLiteral("Kan inte öppna aktuell besättning!")}},
        {"lower case prefix is no mode", {QStringLiteral("/bes:07-123456")}, true, DravellStartup::Mode::Normal, 0, 0, {}},
        {"only the first argument counts", {QStringLiteral("x"), QStringLiteral("/INL:07-123456")}, true,
         DravellStartup::Mode::Normal, 0, 0, {}},
        {"import of a herd", {QStringLiteral("/INL:07-123456")}, true, DravellStartup::Mode::Import, 7, 123456, {}},
        {"import with an invalid herd", {QStringLiteral("/INL:0712")}, true, DravellStartup::Mode::Import, 0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        DravellStartup startup(c.arguments);
        EXPECT_EQ(startup.Run(), c.goesOn);
        // An import whose herd cannot be read ends with a failure a script sees.
        const bool unreadableImport = c.mode == DravellStartup::Mode::Import && c.herd == 0;
        EXPECT_EQ(startup.ExitCode(), unreadableImport ? ExitImportHerdUnreadable : 0);
        EXPECT_EQ(startup.CommandMode(), c.mode);
        ASSERT_NE(startup.Settings(), nullptr);
        EXPECT_EQ(startup.Settings()->ForNr, c.association);
        EXPECT_EQ(startup.Settings()->BesNr, c.herd);
        EXPECT_FALSE(startup.Db()->HerdDbConnected()); // "/BES:" opens no database
        EXPECT_EQ(startup.Settings()->CheckHeader, c.mode != DravellStartup::Mode::Import);
        EXPECT_EQ(startup.ImportHerdParsed(), c.mode == DravellStartup::Mode::Import && c.herd > 0);
        EXPECT_EQ(boxes.texts(), c.messages);
    }
}

TEST_F(DravellStartupTest, AFailingStepShowsItsMessageAndEnds)
{
    // A herd text that is no number ends the start with the conversion's text.
    {
        DravellStartup startup({QStringLiteral("/BES:0X-123456")});
        EXPECT_FALSE(startup.Run());
        EXPECT_EQ(startup.ExitCode(), 1);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().flags & Host::MbIconError, Host::MbIconError);
    }
    EXPECT_EQ(Globals, nullptr);
    EXPECT_EQ(DbGlobals, nullptr);

    // The rebuild tool runs.
    boxes.clear();
    {
        const QString lockName = MutexLockFileName(RebuildToolMutexName());
        QDir().mkpath(QFileInfo(lockName).path());
        QLockFile rebuild(lockName);
        ASSERT_TRUE(rebuild.tryLock(0));
        DravellStartup startup({});
        EXPECT_FALSE(startup.Run());
        EXPECT_EQ(startup.Db(), nullptr); // no database work
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Modulen 'Dravell' kan ej startas då 'Rekonstruera databas' körs.\n\n"
                                                            "Avsluta 'Rekonstruera databas' och försök igen!\n")});
    }

    // The common database cannot be created: the database layer's message, then the end.
    boxes.clear();
    {
        DravellStartup probe({});
        ASSERT_TRUE(probe.Run());
    }
    const QString folder = TZelTaVoMsgHandler().GetDatabaseFolder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    TestSupport::writeFile(folder, "no folder");
    boxes.clear();
    {
        DravellStartup startup({});
        EXPECT_FALSE(startup.Run());
        EXPECT_EQ(startup.ExitCode(), 1);
        EXPECT_EQ(startup.Settings(), nullptr);
        // The folder that cannot be written is named; no database service is blamed.
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts().first().contains(QDir::toNativeSeparators(folder))) << boxes.texts().first().toStdString();
        EXPECT_FALSE(boxes.texts().first().contains(QStringLiteral("SQL"))) << boxes.texts().first().toStdString();
    }
}

// Herds without their common database: the start says so and offers the common backup;
// a cancel ends it, also for "/INL:", with a failure exit code.
TEST_F(DravellStartupTest, HerdsWithoutACommonDatabaseAreSaidAndACancelEndsTheStart)
{
    const QString folder = TZelTaVoMsgHandler().GetDatabaseFolder();
    QDir().mkpath(folder);
    {
        QSqlDatabase herd = SqliteDb::open(QStringLiteral("startup.herd"), SqliteDb::filePath(folder, QStringLiteral("SE000001")), true);
        SqliteDb::exec(herd, QStringLiteral("CREATE TABLE dv_indakt (IDFODID TEXT)"));
        herd.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("startup.herd"));
    for (const QStringList &arguments : {QStringList{}, QStringList{QStringLiteral("/INL:07-000001")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        boxes.clear();
        boxes.answer(Host::IdCancel);
        DravellStartup startup(arguments);
        EXPECT_FALSE(startup.Run());
        EXPECT_EQ(startup.ExitCode(), 1);
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Databasen för gemensam data (Common) saknas")))
            << boxes.texts().first().toStdString();
        EXPECT_FALSE(startup.Db() && startup.Db()->CommonDbExists());
    }
}

TEST_F(DravellStartupTest, ASecondCopyOfTheProgramActivatesTheFirstAndEnds)
{
    const QString program = TestSupport::programFile(QStringLiteral("dravell"));
    ASSERT_TRUE(QFileInfo::exists(program)) << "build the program dravell first";

    DravellStartup first({});
    ASSERT_TRUE(first.Run()) << boxes.texts().join(u'|').toStdString();
    TFrontRecordingShell shell;
    ASSERT_TRUE(first.Handler()->InstallMessageHook(&shell));

    // A plain second start ends quietly; an unattended import that cannot run says so on
    // standard error and ends with a code a script sees as failure.
    struct Case { QStringList arguments; int exitCode; const char *error; };
    const Case cases[] = {{{}, 0, ""}, {{QStringLiteral("/INL:07-123456")}, ExitImportNotRun, "/INL:07-123456"}};
    int fronts = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess second;
        second.setProcessEnvironment(programEnvironment());
        second.start(program, c.arguments);
        ASSERT_TRUE(second.waitForStarted(10000));
        QElapsedTimer clock;
        clock.start();
        while (second.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            second.waitForFinished(20);
        }
        ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second copy did not end";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        const QString error = QString::fromUtf8(second.readAllStandardError());
        EXPECT_EQ(second.exitCode(), c.exitCode) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        ++fronts;
        for (int i = 0; i < 50 && shell.fronts < fronts; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(shell.fronts, fronts);
    }
    first.Handler()->InstallMessageHook(nullptr);
}

// The real program started by a script with "/INL:" and a herd text that is no herd: it
// ends with a code a script sees as failure and says why on standard error.
TEST_F(DravellStartupTest, AnImportWhoseHerdCannotBeReadEndsWithAnErrorCode)
{
    const QString program = TestSupport::programFile(QStringLiteral("dravell"));
    ASSERT_TRUE(QFileInfo::exists(program)) << "build the program dravell first";
    for (const char *argument : {"/INL:", "/INL:xx", "/INL:07-"}) {
        SCOPED_TRACE(argument);
        QProcess run;
        run.setProcessEnvironment(programEnvironment());
        run.start(program, {QString::fromLatin1(argument)});
        ASSERT_TRUE(run.waitForFinished(60000)) << "the program did not end";
        const QString error = QString::fromUtf8(run.readAllStandardError());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), ExitImportHerdUnreadable) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(argument) + QStringLiteral(" kan inte tolkas"))) << error.toStdString();
    }
}

} // namespace
