// The database steps of a program's start in a temporary data folder: the common database
// created when missing, updated when outdated, opened with its flag when it stays
// outdated, and the rebuild tool run only for a suite whose old data waits for conversion.
#include "core/DbStartupFixture.h"

#include "Errors.h"
#include "HostServices.h"
#include "InfoDlg.h"

#include <QApplication>
#include <QLabel>

#include <QFileInfo>

namespace {

// The version a newly created or successfully updated common database must report, and the lowest
// one that counts as a finished rebuild.
const QString ProgramVersion = QStringLiteral("6.32");
const QString WrongCommonVersion =
    QStringLiteral("Fel version av databas: Common\r\rVälj Arkiv - Återställning - Gemensam data...");
const QString CommonUpdateFailed = QStringLiteral("Fel vid uppdatering av databas: Common\r\rKontakta Kundsupport!");
const QString NotPossible = QStringLiteral("Rekonstruktion av databas är inte möjlig!");
const QString NotFinished = QStringLiteral("Rekonstruktion av databas har inte slutförts!");
const QString CreateFailed = QStringLiteral("Error creating or connecting to database: Common");

using DbStartup = DbStartupFixture;

// Two starts run on the same folder. The first finds no common database and must create it; the
// second must find that file and leave it alone, which shows in the flags and in the empty window
// list.
TEST_F(DbStartup, MissingCommonDatabaseIsCreatedFromItsScriptAndOpenedAtTheNextStart)
{
    ASSERT_TRUE(StartDatabases(*dbGlobals, dataFolder() + QStringLiteral("/ferbo")));
    // The box texts are streamed into the failure output, so a failing run tells which message the
    // start showed.
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dbGlobals->CommonDbCreated);
    EXPECT_FALSE(dbGlobals->CommonDbOutdated);
    EXPECT_TRUE(QFileInfo::exists(databaseFile(QStringLiteral("Common"))));
    QSqlDatabase common = dbGlobals->CommonConnection();
    ASSERT_TRUE(common.isOpen());
    EXPECT_EQ(version(common), ProgramVersion);
    // A transaction left open after the script would keep later changes uncommitted and could lock
    // out other connections.
    EXPECT_FALSE(SqliteDb::inTransaction(common));
    // SQLite makes an empty database just by opening a new file, so the file's existence proves
    // little; the table count shows that the script ran.
    EXPECT_GT(SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt(), 30);
    // The creation showed its window; the update found the version current and ran nothing.
    EXPECT_EQ(info, (QStringList{QStringLiteral("tavotest|Skapar databas..."), QStringLiteral("hide")}));
    EXPECT_EQ(dbGlobals->LastDbVersion, ProgramVersion);
    // A QSqlDatabase copy keeps its connection in use, so this one is let go before the TDbGlobals
    // it came from is replaced.
    common = QSqlDatabase();

    // The next start opens it without a script and without a window.
    info.clear();
    // A new object stands for a new program start: CommonDbCreated was set by the first one and
    // would otherwise still be true.
    dbGlobals = std::make_unique<TDbGlobals>();
    ASSERT_TRUE(StartDatabases(*dbGlobals, dataFolder() + QStringLiteral("/ferbo")));
    EXPECT_FALSE(dbGlobals->CommonDbCreated);
    EXPECT_FALSE(dbGlobals->CommonDbOutdated);
    EXPECT_TRUE(info.isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The database is built from the 6.31 script and must come out as 6.32 with its row kept.
// LastDbVersion holds what was found at the start, so it differs from the version read over the
// connection afterwards.
TEST_F(DbStartup, OutdatedCommonDatabaseIsUpdated)
{
    makeDatabase(QStringLiteral("Common"), fixtureScript("CreateCommonDb631.sql"));
    ASSERT_TRUE(StartDatabases(*dbGlobals, dataFolder() + QStringLiteral("/ferbo")));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(dbGlobals->CommonDbCreated);
    EXPECT_FALSE(dbGlobals->CommonDbOutdated);
    EXPECT_EQ(dbGlobals->LastDbVersion, QStringLiteral("6.31")); // the version before the update
    EXPECT_EQ(info, (QStringList{QStringLiteral("tavotest|Uppdaterar databasstruktur..."), QStringLiteral("hide")}));
    QSqlDatabase common = dbGlobals->CommonConnection();
    EXPECT_EQ(version(common), ProgramVersion);
    // The rows of the older database are kept.
    EXPECT_EQ(SqliteDb::selectValue(common, QStringLiteral("SELECT IDTJM FROM yr_tjm")).toInt(), 7);
}

TEST_F(DbStartup, CommonDatabaseThatStaysOutdatedIsOpenedWithItsFlag)
{
    // An update script that runs but leaves another version, and a missing update script,
    // both leave the database outdated; it stays open all the same.
    struct Case { const char *name; bool removeScript; };
    for (const Case c : {Case{"script leaves 6.31", false}, Case{"script missing", true}}) {
        SCOPED_TRACE(c.name);
        dbGlobals = std::make_unique<TDbGlobals>();
        // The file is deleted after the old TDbGlobals has been replaced, so that the earlier
        // round's database is not carried into this one.
        QFile::remove(databaseFile(QStringLiteral("Common")));
        makeDatabase(QStringLiteral("Common"), fixtureScript("CreateCommonDb631.sql"));
        QFile::remove(programFile(QStringLiteral("UpdateCommonDbItems.sql")));
        // The replacement script runs without error but does not touch the stored version, so the
        // database stays at 6.31. In the other round no script is written after the removal above.
        if (!c.removeScript)
            TestSupport::writeFile(programFile(QStringLiteral("UpdateCommonDbItems.sql")),
                                   "CREATE TABLE IF NOT EXISTS yr_vetbeh (ZTEXTVETB VARCHAR(30));\n");
        boxes.clear();
        info.clear();

        ASSERT_TRUE(StartDatabases(*dbGlobals, dataFolder() + QStringLiteral("/ferbo")));
        EXPECT_TRUE(boxes.shown().isEmpty()); // the main window tells the user later
        EXPECT_TRUE(dbGlobals->CommonDbOutdated);
        EXPECT_TRUE(dbGlobals->CommonConnection().isOpen());
        EXPECT_EQ(dbGlobals->LastDbVersion, QStringLiteral("6.31"));
        // The window belongs to the running of a script: with a script the list has entries, and
        // with the script removed it stays empty.
        EXPECT_EQ(info.isEmpty(), c.removeScript);

        // Opened with the version message, as after a restore of the common data.
        ASSERT_TRUE(dbGlobals->OpenCommonDb(true));
        // The start itself showed no box, so the single text here comes from this call, where the
        // argument true asks for the version message.
        EXPECT_EQ(boxes.texts(), QStringList{WrongCommonVersion});
        EXPECT_EQ(boxes.shown().value(0).flags, Host::MbOk | Host::MbIconError);
    }
}

TEST_F(DbStartup, BrokenUpdateScriptEndsTheStartAndLeavesTheDatabaseAsItWas)
{
    makeDatabase(QStringLiteral("Common"), fixtureScript("CreateCommonDb631.sql"));
    // The first two statements succeed and the third fails on an unknown table. Both successes
    // must be undone: yr_tjm goes back from 2 rows to 1 and yr_new is gone. The DROP VIEW after
    // the failure must not take effect either, since the version is still read afterwards.
    TestSupport::writeFile(programFile(QStringLiteral("UpdateCommonDbItems.sql")),
                           "CREATE TABLE yr_new (A INTEGER);\n"
                           "INSERT INTO yr_tjm (IDTJM) VALUES (8);\n"
                           "INSERT INTO yr_nosuchtable VALUES (1);\n"
                           "DROP VIEW GetDBVersion;\n");
    EXPECT_FALSE(StartDatabases(*dbGlobals, dataFolder() + QStringLiteral("/ferbo")));
    EXPECT_EQ(boxes.texts(), QStringList{CommonUpdateFailed});
    EXPECT_FALSE(dbGlobals->CommonConnection().isOpen());
    // The failed start leaves its own connection closed, so the database is examined through a
    // separate one.
    QSqlDatabase common = look(QStringLiteral("Common"));
    EXPECT_EQ(version(common), QStringLiteral("6.31"));
    EXPECT_EQ(SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM yr_tjm")).toInt(), 1);
    EXPECT_EQ(SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'yr_new'")).toInt(), 0);
}

// Covers two ways to fail: a script that breaks while running and a script that is not there. In
// both cases the start returns false and no database file may remain, because the next start would
// take a half-made file for an existing database.
TEST_F(DbStartup, CommonDatabaseThatCannotBeCreatedEndsTheStart)
{
    // A creation script that fails half-way: nothing is left behind.
    TestSupport::writeFile(programFile(QStringLiteral("CreateCommonDbDefaultItems.sql")),
                           "CREATE TABLE yr_ras (IDRAS SMALLINT);\nCREATE TABLE yr_ras (IDRAS SMALLINT);\n");
    EXPECT_FALSE(StartDatabases(*dbGlobals, dataFolder() + QStringLiteral("/ferbo")));
    EXPECT_EQ(boxes.texts(), QStringList{CreateFailed});
    EXPECT_FALSE(QFileInfo::exists(databaseFile(QStringLiteral("Common"))));
    EXPECT_FALSE(dbGlobals->CommonDbCreated);
    // The connection must be invalid and not merely closed, so no handle to the removed database
    // stays behind.
    EXPECT_FALSE(dbGlobals->CommonConnection().isValid());
    // The window must be hidden on the failing path as well, or it would stay on the screen after
    // the start has ended.
    EXPECT_EQ(info, (QStringList{QStringLiteral("tavotest|Skapar databas..."), QStringLiteral("hide")}));

    // A missing creation script: told by name, and no database is made.
    boxes.clear();
    const QString script = programFile(QStringLiteral("CreateCommonDbDefaultItems.sql"));
    ASSERT_TRUE(QFile::remove(script));
    EXPECT_FALSE(StartDatabases(*dbGlobals, dataFolder() + QStringLiteral("/ferbo")));
    // Order matters in this comparison: the cause, with the full path of the script, comes first
    // and the general creation error second.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Skriptfil saknas: ") + script, CreateFailed}));
    EXPECT_FALSE(QFileInfo::exists(databaseFile(QStringLiteral("Common"))));
}

TEST_F(DbStartup, ADataFolderThatCannotBeWrittenIsNamed)
{
    // The data folder lies under a file: it can be neither made nor written.
    const QString blocker = TestSupport::writeFile(dataFolder() + QStringLiteral("/fil"), "x");
    // The section name is written with single-byte codes for its two Swedish letters. Each hex
    // escape ends where it should because the next characters, k and g, are not hex digits.
    // KommData and Backup keep usable paths, so Data is the one folder that fails.
    TestSupport::writeFile(programFile(QStringLiteral("tavoinst.ini")),
                           "[S\xF6kv\xE4gar]\r\nData=" + blocker.toLocal8Bit() + "/data\r\nKommData=" + dataFolder().toLocal8Bit()
                               + "\r\nBackup=" + dataFolder().toLocal8Bit() + "/backup\r\n");
    EXPECT_FALSE(StartDatabases(*dbGlobals, dataFolder() + QStringLiteral("/ferbo")));
    ASSERT_EQ(boxes.texts().size(), 1);
    // Just the beginning is compared, up to the full stop after the folder name; what follows in
    // the message is left free.
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Det går inte att skriva i datamappen ")
                                                 + QDir::toNativeSeparators(blocker + QStringLiteral("/data")) + u'.'))
        << boxes.texts().first().toStdString();
    EXPECT_FALSE(boxes.texts().first().contains(QStringLiteral("SQL")));
}

// CreateCommonDb is called directly, because StartDatabases would find the existing file and go on
// to update it instead of creating one.
TEST_F(DbStartup, CreateCommonDbNeverDropsADatabaseItDidNotCreate)
{
    // Another program made "Common" meanwhile: the creation script fails on it, and the
    // database stays.
    makeDatabase(QStringLiteral("Common"), fixtureScript("CreateCommonDb631.sql"));
    QSqlDatabase connection;
    EXPECT_FALSE(dbGlobals->CreateCommonDb(connection));
    // The connection is passed by reference and must still be invalid after the failure, so a
    // caller cannot go on to use it.
    EXPECT_FALSE(connection.isValid());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Databasen Common finns redan.")});
    QSqlDatabase common = look(QStringLiteral("Common"));
    EXPECT_EQ(version(common), QStringLiteral("6.31"));
    EXPECT_EQ(SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM yr_tjm")).toInt(), 1);
}

TEST_F(DbStartup, ShowWrongDbVersionNamesTheRestoreToChoose)
{
    struct Case { const char *database; const char *restore; };
    // The two fixed names get their own restore choice, and a herd database such as SE001234 gets
    // the one for the current herd.
    const Case cases[] = {{"master", "Systemdata..."}, {"Common", "Gemensam data..."}, {"SE001234", "Aktuell besättning..."}};
    for (const Case &c : cases) {
        boxes.clear();
        TDbGlobals::ShowWrongDbVersion(QString::fromLatin1(c.database), true);
        // The restore text needs fromUtf8 because one of them holds an ä; the database names are
        // plain ASCII, so fromLatin1 is enough for them.
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Fel version av databas: ") + QString::fromLatin1(c.database)
                                             + QStringLiteral("\r\rVälj Arkiv - Återställning - ")
                                             + QString::fromUtf8(c.restore)});
        boxes.clear();
        // With false the function shows nothing, whatever the database; callers can pass their own
        // condition straight in.
        TDbGlobals::ShowWrongDbVersion(QString::fromLatin1(c.database), false);
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
}

// The rebuild tool, played by a shell script that records its arguments and, as asked,
// places a converted common database, records its version in tavo.ini and ends with an
// exit code.
class RebuildTool : public DbStartupFixture {
protected:
    // The base class runs first, since the folders and scripts used below come from it. The
    // converted database is made once for each test and then copied by the tool script, so the
    // cases do not have to run the creation script for it again.
    void SetUp() override
    {
        DbStartupFixture::SetUp();
        ASSERT_TRUE(m_work.isValid());
        // The database the tool "converts" to: made by the creation script.
        QSqlDatabase db = SqliteDb::open(QStringLiteral("rebuild.converted"), converted(), true);
        SqliteDb::beginImmediate(db);
        RunSqlScript(db, ReadSqlScriptFile(programFile(QStringLiteral("CreateCommonDbDefaultItems.sql"))));
        SqliteDb::commit(db);
        db.close();
        // The handle must be emptied before removeDatabase, otherwise Qt reports the connection as
        // still in use. Closing also matters for the tool, which copies the file with cp.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("rebuild.converted"));
        ferbo = dataFolder() + QStringLiteral("/ferbo");
        // The folder has to exist because the cases place old register files in it.
        QDir().mkpath(ferbo);
    }

    QString converted() const { return m_work.filePath(QStringLiteral("converted.db")); }
    QString toolLog() const { return m_work.filePath(QStringLiteral("tool.log")); }
    // The spaces in the name check that the tool is started as one file name and not split into a
    // command with arguments.
    QString toolFile() const { return m_work.filePath(QStringLiteral("verktyg med mellanslag.sh")); }

    // Builds the shell script piece by piece and enters it in the installation file. A null
    // recordedVersion leaves out the writing of tavo.ini altogether, while an empty one would
    // write an empty version; the exit code comes last, so a failing tool has still done its other
    // work.
    void writeTool(bool placesCommon, const QByteArray &recordedVersion, int exitCode)
    {
        // Each argument goes on a line of its own, and the log is appended to, so a second run
        // would show up as extra lines.
        QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + toolLog().toLocal8Bit() + "'\n";
        if (placesCommon)
            script += "mkdir -p '" + databaseFolder().toLocal8Bit() + "' && cp '" + converted().toLocal8Bit() + "' '"
                      + databaseFile(QStringLiteral("Common")).toLocal8Bit() + "'\n";
        if (!recordedVersion.isNull())
            script += "printf '[Rekonstruktion]\\r\\nVersion=" + recordedVersion + "\\r\\n' > '"
                      + dataFolder().toLocal8Bit() + "/tavo.ini'\n";
        script += "exit " + QByteArray::number(exitCode) + "\n";
        TestSupport::writeFile(toolFile(), script);
        // The script must be executable, or the start could not run it and every case would look
        // like a missing tool.
        QFile::setPermissions(toolFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeInstIni("Rekonstruera databas=" + toolFile().toLocal8Bit() + "\r\n");
    }

    QString ferbo;

private:
    // Kept apart from the data folder, so the tool, its log and the converted database do not mix
    // with the files the start looks at.
    QTemporaryDir m_work;
};

TEST_F(RebuildTool, RunsOnlyWhenCommonIsMissingAndTheOldHerdRegisterIsThere)
{
    struct Case {
        const char *name;
        const char *oldRegister; // file placed in the former data folder, or null
        bool commonBefore;
        bool toolPresent, placesCommon;
        // The version the tool writes to tavo.ini, or null when it writes none.
        const char *recorded;
        int exitCode;
        // Expected results: whether the tool leaves a log, and whether StartDatabases succeeds
        // with an open connection.
        bool toolRuns, started;
        QString message;
        // True when the start creates the common database itself, as it does when there is no old
        // register to convert.
        bool createdEmpty;
    };
    // Each failing case breaks one condition. In "tool fails" the database is placed and 6.32
    // recorded, yet exit code 3 alone stops the start. In "older version recorded" the exit code
    // is 0 and the database is there, but 6.31 is below 6.32, so the rebuild counts as not
    // finished.
    const Case cases[] = {
        {"converted", "besreg.dbf", false, true, true, "6.32", 0, true, true, QString(), false},
        {"old register in capitals", "BESREG.DBF", false, true, true, "6.32", 0, true, true, QString(), false},
        {"no old register", nullptr, false, true, true, "6.32", 0, false, true, QString(), true},
        {"common exists", "besreg.dbf", true, true, true, "6.32", 0, false, true, QString(), false},
        {"tool missing", "besreg.dbf", false, false, false, nullptr, 0, false, false, NotPossible, false},
        {"tool fails", "besreg.dbf", false, true, true, "6.32", 3, true, false, NotPossible, false},
        {"common still missing", "besreg.dbf", false, true, false, "6.32", 0, true, false, NotFinished, false},
        {"older version recorded", "besreg.dbf", false, true, true, "6.31", 0, true, false, NotFinished, false},
        {"no version recorded", "besreg.dbf", false, true, true, nullptr, 0, true, false, NotFinished, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dbGlobals = std::make_unique<TDbGlobals>();
        // Clears what the previous case left. Both spellings of the register are removed, since
        // they are two different files where the file system tells capitals apart.
        for (const QString &f : {databaseFile(QStringLiteral("Common")), toolLog(), toolFile(),
                                 dataFolder() + QStringLiteral("/tavo.ini"), ferbo + QStringLiteral("/besreg.dbf"),
                                 ferbo + QStringLiteral("/BESREG.DBF")})
            QFile::remove(f);
        if (c.oldRegister) TestSupport::writeFile(ferbo + QLatin1Char('/') + QLatin1String(c.oldRegister), "dBase");
        if (c.commonBefore) makeDatabase(QStringLiteral("Common"), programFile(QStringLiteral("CreateCommonDbDefaultItems.sql")));
        writeTool(c.placesCommon, c.recorded ? QByteArray(c.recorded) : QByteArray(), c.exitCode);
        // Removed after writeTool, so the installation file still names a tool that is not there.
        if (!c.toolPresent) QFile::remove(toolFile());
        boxes.clear();

        EXPECT_EQ(StartDatabases(*dbGlobals, ferbo), c.started);
        EXPECT_EQ(QFileInfo::exists(toolLog()), c.toolRuns);
        if (c.toolRuns) {
            // One line means one run with one argument.
            EXPECT_EQ(TestSupport::readFile(toolLog()), QByteArray("/ALLOWSTART\n"));
        }
        EXPECT_EQ(boxes.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(dbGlobals->CommonDbCreated, c.createdEmpty);
        // isValid is asked first, because a start that failed early may have no connection at all.
        EXPECT_EQ(dbGlobals->CommonConnection().isValid() && dbGlobals->CommonConnection().isOpen(), c.started);
    }
}

TEST_F(RebuildTool, ReconstructionDoneComparesTheVersionsAsText)
{
    struct Case { const char *recorded; bool done; };
    // The comparison goes character by character. "6.4" counts as later than "6.32" because 4 is
    // greater than 3 at the third position, although 4 is less than 32 as a number. "6.320" is
    // later because it goes on after an equal beginning, and an empty text comes before
    // everything.
    const Case cases[] = {{"6.32", true}, {"6.31", false}, {"", false}, {"6.4", true}, {"6.320", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recorded);
        TestSupport::writeFile(dataFolder() + QStringLiteral("/tavo.ini"),
                               QByteArray("[Rekonstruktion]\r\nVersion=") + c.recorded + "\r\n");
        EXPECT_EQ(TDbGlobals::ReconstructionDone(), c.done);
    }
    QFile::remove(dataFolder() + QStringLiteral("/tavo.ini"));
    // Without tavo.ini there is no recorded version, which gives the same answer as an empty one.
    EXPECT_FALSE(TDbGlobals::ReconstructionDone());
}

// An entry in the installation file is returned as it stands. With no such entry, or with no
// installation file, the name falls back to vereva.exe in the program's folder.
TEST_F(RebuildTool, ToolFileNameComesFromTheInstallationFile)
{
    writeInstIni("Rekonstruera databas=/opt/verktyg/vereva\r\n");
    EXPECT_EQ(TDbGlobals::GetRebuildToolFileName(), QStringLiteral("/opt/verktyg/vereva"));
    writeInstIni();
    EXPECT_EQ(TDbGlobals::GetRebuildToolFileName(), programFile(QStringLiteral("vereva.exe")));
    QFile::remove(programFile(QStringLiteral("tavoinst.ini")));
    EXPECT_EQ(TDbGlobals::GetRebuildToolFileName(), programFile(QStringLiteral("vereva.exe")));
}

} // namespace

// Unless the program binds another, the suite's information dialog shows while a script
// runs and closes after it.
TEST(DbInfoWindowDefault, TheInformationDialogShowsForAsLongAsTheMessageLives)
{
    // Finds the dialog by its type among the top-level windows, so the test needs no pointer to
    // it; hidden dialogs are passed over.
    auto visibleDialogs = [] {
        QStringList texts;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TInfoMsgDlg *>(w); d && d->isVisible()) texts << d->LabelInfo->text();
        return texts;
    };
    {
        // The inner block sets the lifetime: the dialog must be visible while the message exists
        // and gone after its destructor.
        DbInfoMessage message(QStringLiteral("Uppdaterar databasstruktur..."));
        EXPECT_EQ(visibleDialogs(), QStringList{QStringLiteral("Uppdaterar databasstruktur...")});
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(visibleDialogs().isEmpty());
}
