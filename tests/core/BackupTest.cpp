// Backups in generations, a backup taken while another program writes, backup and restore
// giving back the same rows, the label check before a restore, the backup run of several
// databases with its marks and progress, the automatic backup and the hand-over to the
// backup service.
#include "Backup.h"
#include "BackupService.h"
#include "HerdDatabases.h"
#include "HerdDatabasesTestSupport.h"
#include "SqlUtils.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using HerdTest::value;

namespace {

// Names without their folder, sorted. The stamp in a backup's name runs from year to second, so
// among the copies of one database first() has the earliest stamp and last() the latest. A folder
// that does not exist gives an empty list.
QStringList filesIn(const QString &folder, const QString &pattern = QStringLiteral("*"))
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

// Herds go in with the same number 7 and the same switches, so the tests differ only in herd
// number and opening balance. The database gets the number padded to six digits: herd 1 becomes
// SE000001.
bool addHerd(HerdTest::Installation &suite, int herd, const QString &openingBalance = QString())
{
    return AddBesSQLDatabase(*suite.db, 7, herd, true, true, false, false, false, false, openingBalance, true);
}

// Runs PRAGMA integrity_check on a file without changing it.
QString integrityOf(const QString &file)
{
    const QString name = QStringLiteral("integrity-check");
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // A file that cannot be opened leaves the result empty, which the caller's comparison with
        // "ok" then reports.
        if (db.open()) result = value(db, QStringLiteral("PRAGMA integrity_check")).toString();
        db.close();
    }
    // The handle and its query are gone once the block above ends. Qt warns about a connection
    // still in use if a QSqlDatabase refers to it when it is removed, and the name is needed again
    // for the next file.
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Flattens the calls on a progress window into one list of texts, so that a test can compare both
// their content and their order in a single step. It holds only a reference: the list belongs to
// the test and has to outlive the window.
class ProgressLog : public BackupProgressWindow {
public:
    explicit ProgressLog(QStringList &log) : m_log(log) {}
    void SetMax(int max) override { m_log << QStringLiteral("max %1").arg(max); }
    void Show(const QString &caption, const QString &info) override { m_log << caption + QLatin1Char('/') + info; }
    void SetGaugeText(const QString &text) override { m_log << text; }
    void StepIt() override { m_log << QStringLiteral("step"); }
    void Close() override { m_log << QStringLiteral("close"); }

private:
    QStringList &m_log;
};

} // namespace

// Pins the texts that other steps depend on: file names and masks find the generations of a
// database, media name and description form the label that is checked before a restore. Common is
// the one database here whose files carry another name, Gemensam. The numbers -2 and -1 stand for
// master and Common, a positive number for a herd, so 1234 gives SE001234.
TEST(Backup, NamesMasksLabelsAndVersions)
{
    HerdTest::Installation suite;
    const QString stamp = QStringLiteral("20240517 143005");
    EXPECT_EQ(BackupFileName(QStringLiteral("SE001234"), stamp), QStringLiteral("SE001234 20240517 143005.bak"));
    EXPECT_EQ(BackupFileName(QStringLiteral("Common"), stamp), QStringLiteral("Gemensam 20240517 143005.bak"));
    EXPECT_EQ(BackupFileName(QStringLiteral("master"), stamp), QStringLiteral("master 20240517 143005.bak"));
    EXPECT_EQ(BackupFileMask(QStringLiteral("Common")), QStringLiteral("Gemensam*.bak"));
    EXPECT_EQ(BackupFileMask(QStringLiteral("SE001234")), QStringLiteral("SE001234*.bak"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8} \\d{6}$")).match(BackupTimeStamp()).hasMatch());
    EXPECT_TRUE(NewBackupFileNameFor(-2).startsWith(QLatin1String("master ")));
    EXPECT_TRUE(NewBackupFileNameFor(-1).startsWith(QLatin1String("Gemensam ")));
    EXPECT_TRUE(NewBackupFileNameFor(1234).startsWith(QLatin1String("SE001234 ")));

    ASSERT_EQ(suite.handler->DBHostName, QStringLiteral("(local)\\TAVO"));
    // Only the part of the host name after the backslash goes into the label: (local)\TAVO gives
    // TAVO.
    EXPECT_EQ(BackupMediaName(QStringLiteral("SE001234")), QStringLiteral("TAVO.SE001234"));
    EXPECT_EQ(BackupDescription(QStringLiteral("Common")),
              QStringLiteral("Full backup instance [TAVO] database [Common] version 6.32"));
    EXPECT_EQ(VersionFromDescription(BackupDescription(QStringLiteral("Common"))), QStringLiteral("6.32"));
    // A description without a version still yields a version text, 0.00, rather than an empty one.
    EXPECT_EQ(VersionFromDescription(QStringLiteral("Full backup")), QStringLiteral("0.00"));
    suite.handler->DBHostName = suite.databaseFolder(); // a folder: no instance
    EXPECT_EQ(BackupMediaName(QStringLiteral("SE001234")), QStringLiteral(".SE001234"));
}

TEST(Backup, TheBackupFolderKeepsTheConfiguredNumberOfGenerations)
{
    HerdTest::Installation suite;
    TestSupport::MessageBoxRecorder boxes;
    ASSERT_TRUE(addHerd(suite, 1));
    const QString backups = suite.backupFolder();
    // The number is padded to two digits, so the stamps run from 000000 to 000029 and sorting by
    // name is sorting by age. These files hold no database; only their names matter here.
    for (int i = 0; i < 30; ++i)
        TestSupport::writeFile(QDir(backups).filePath(QStringLiteral("SE000001 20240101 0000%1.bak").arg(i, 2, 10, QLatin1Char('0'))), "old");
    // One copy of another herd lies in the same folder, to show that generations are counted for
    // each database and not for the folder as a whole.
    TestSupport::writeFile(QDir(backups).filePath(QStringLiteral("SE000002 20240101 000000.bak")), "other herd");

    // The 31st generation removes the oldest.
    const QString newest = QDir(backups).filePath(NewBackupFileName(QStringLiteral("SE000001")));
    // With false as the last argument a success is announced in a box; the calls below pass true
    // and stay silent.
    ASSERT_TRUE(BackupDatabase(*suite.db, QStringLiteral("SE000001"), newest, {}, false));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Säkerhetskopiering klar!")});
    QStringList kept = filesIn(backups, QStringLiteral("SE000001*.bak"));
    EXPECT_EQ(kept.size(), 30);
    EXPECT_EQ(kept.first(), QStringLiteral("SE000001 20240101 000001.bak"));
    EXPECT_EQ(kept.last(), QFileInfo(newest).fileName());
    EXPECT_EQ(filesIn(backups, QStringLiteral("SE000002*.bak")).size(), 1);

    // A backup into another folder removes nothing, nor does one with pruning switched off.
    boxes.clear();
    const QString elsewhere = suite.dataFile(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    // Stamps in 2099 sort after the copy made above with the current time, so these names keep the
    // order in which the copies are written.
    ASSERT_TRUE(BackupDatabase(*suite.db, QStringLiteral("SE000001"), elsewhere + QStringLiteral("/SE000001 20990101 000000.bak"), {}, true));
    suite.handler->SkipAutoBackup = true;
    ASSERT_TRUE(BackupDatabase(*suite.db, QStringLiteral("SE000001"), backups + QStringLiteral("/SE000001 20990101 000001.bak"), {}, true));
    // The 30 kept generations and the copy just written make 31. SkipAutoBackup holds back the
    // removal of old generations, not a backup that is asked for directly.
    EXPECT_EQ(filesIn(backups, QStringLiteral("SE000001*.bak")).size(), 31);
    EXPECT_TRUE(boxes.texts().isEmpty());

    // A setting below 1 still keeps the copy just written.
    suite.handler->SkipAutoBackup = false;
    suite.handler->AutoBackupMaxGenerations = 0;
    // The folder holds 32 copies once this one is written. Taken literally, a limit of 0 would
    // remove the new one too; the limit works as 1, so 31 go and the newest stays.
    ASSERT_TRUE(BackupDatabase(*suite.db, QStringLiteral("SE000001"), backups + QStringLiteral("/SE000001 20990101 000002.bak"), {}, true));
    EXPECT_EQ(filesIn(backups, QStringLiteral("SE000001*.bak")), QStringList{QStringLiteral("SE000001 20990101 000002.bak")});

    // A failed backup says so and removes nothing.
    QStringList status;
    // SE000009 was never created, so the backup has no source. The error box comes although the
    // last argument asks for silence, and the closing empty status text clears the line even after
    // a failure.
    EXPECT_FALSE(BackupDatabase(*suite.db, QStringLiteral("SE000009"), backups + QStringLiteral("/SE000009 x.bak"),
                                [&](const QString &t) { status << t; }, true));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Fel vid säkerhetskopiering!"));
    EXPECT_EQ(status, (QStringList{QStringLiteral("Säkerhetskopierar databas..."), QString()}));
    EXPECT_EQ(filesIn(backups, QStringLiteral("SE000001*.bak")).size(), 1);
}

// A helper process writes to the herd database while three backups are taken. Once it has ended,
// each copy is restored over the database and its rows are compared with the number the helper
// reports as committed. The checks on the content wait until then because a restore needs the
// database to itself.
TEST(Backup, ABackupTakenWhileAnotherProgramWritesRestoresCommittedData)
{
    HerdTest::Installation suite;
    TestSupport::MessageBoxRecorder boxes;
    const QString folder = suite.databaseFolder();
    const QString herd = QStringLiteral("SE000001");
    ASSERT_TRUE(CreateSqlDatabase(folder, herd, QString(), QString(), true));
    {
        QSqlDatabase db = CreateSqlConnection(folder, herd, QString(), QString());
        SqliteDb::exec(db, QStringLiteral("CREATE TABLE writes (id INTEGER PRIMARY KEY, writer INTEGER NOT NULL,"
                                          " seq INTEGER NOT NULL, UNIQUE (writer, seq))"));
        FreeSqlConnection(db);
    }

    QProcess writer;
    writer.start(TestSupport::helperProgram(QStringLiteral("concurrent_writer")),
                 {QStringLiteral("write"), folder, herd, QStringLiteral("2"), QStringLiteral("2000")});
    ASSERT_TRUE(writer.waitForStarted(10000));
    // The helper prints "ready" when it has started its work; waiting for that line keeps the
    // first backup from running ahead of it. Reading the line also takes it out of the output, so
    // what is left at the end is the count alone.
    ASSERT_TRUE(writer.waitForReadyRead(10000));
    ASSERT_EQ(writer.readLine().trimmed(), QByteArray("ready"));

    QStringList backups;
    for (int i = 0; i < 3; ++i) {
        // The pause lets the writer get further between copies, so that they catch different
        // states of the database.
        QThread::msleep(300);
        const QString file = suite.dataFile(QStringLiteral("while-writing-%1.bak").arg(i));
        EXPECT_TRUE(BackupDatabase(*suite.db, herd, file, {}, true)) << boxes.texts().join('\n').toStdString();
        backups << file;
    }
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    // Output that is not a number becomes 0 here, which the next line turns into a failure.
    const int committed = writer.readAllStandardOutput().trimmed().toInt();
    ASSERT_GT(committed, 0);

    int previous = 0;
    for (const QString &file : backups) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(integrityOf(file), QStringLiteral("ok"));
        ASSERT_TRUE(RestoreDatabase(*suite.db, herd, file, {}));
        QSqlDatabase db = CreateSqlConnection(folder, herd, QString(), QString());
        const int rows = value(db, QStringLiteral("SELECT count(*) FROM writes")).toInt();
        // Whole transactions of the writer, in order, none that it had not committed.
        EXPECT_EQ(value(db, QStringLiteral("SELECT coalesce(max(seq), 0) FROM writes")).toInt(), rows);
        EXPECT_GT(rows, 0);
        // The copies are gone through in the order they were taken, so a later one may not hold
        // fewer rows.
        EXPECT_GE(rows, previous);
        EXPECT_LE(rows, committed);
        EXPECT_EQ(value(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        FreeSqlConnection(db);
        // The first copy was taken early in the writer's run.
        if (file == backups.first()) {
            // If the first copy already held all rows, the writer would have been finished before
            // it was taken and the test would say nothing about backups during writing.
            EXPECT_LT(rows, committed);
        }
        previous = rows;
    }
}

TEST(Backup, BackupThenRestoreGivesBackTheSameRowsAndARestoreWaitsForEveryProgramToLetGo)
{
    HerdTest::Installation suite;
    TestSupport::MessageBoxRecorder boxes;
    const QString ib = HerdTest::writeOpeningBalance(suite.dataFile(QStringLiteral("IB.dat")),
                                                     {HerdTest::openingBalanceRecord(),
                                                      HerdTest::openingBalanceRecord(QStringLiteral("0046"))});
    ASSERT_TRUE(addHerd(suite, 1, ib));
    QSqlDatabase herdDb = suite.db->HerdConnection();
    // A name with a letter outside ASCII shows that text comes back unharmed, and the change sets
    // this herd apart from one freshly created from the same opening balance.
    SqliteDb::exec(herdDb, QStringLiteral("UPDATE yr_harst SET bedjur = ? WHERE idonr = 46"), {QStringLiteral("Åsa")});
    const QStringList before = HerdTest::dump(herdDb);
    // Guards the comparison at the end: two nearly empty dumps would be equal without proving
    // much.
    ASSERT_GT(before.size(), 100);

    const QString file = QDir(suite.backupFolder()).filePath(NewBackupFileNameFor(1));
    ASSERT_TRUE(BackupDatabase(*suite.db, QStringLiteral("SE000001"), file, {}, true));
    EXPECT_TRUE(CheckBackupFile(*suite.db, QStringLiteral("SE000001"), file));
    // Both rows and tables are changed after the backup. The restore has to bring back what was
    // deleted and also lose the added table, so it must replace the database and not merge into
    // it.
    SqliteDb::exec(herdDb, QStringLiteral("DELETE FROM yr_harst"));
    SqliteDb::exec(herdDb, QStringLiteral("CREATE TABLE added_later (x)"));
    // A QSqlDatabase is a shared handle, so the local copy is let go before the connection is
    // closed. The test must not hold the database itself when it tries the restore.
    herdDb = QSqlDatabase();
    suite.db->CloseHerdDb();

    // Another program still has the database open: nothing is replaced.
    QProcess other;
    // In this mode the helper keeps the database open until the test sends it a line, which
    // happens after the refused restore.
    other.start(TestSupport::helperProgram(QStringLiteral("concurrent_writer")),
                {QStringLiteral("hold"), suite.databaseFolder(), QStringLiteral("SE000001")});
    ASSERT_TRUE(other.waitForStarted(10000));
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("ready"));
    boxes.clear();
    QStringList status;
    EXPECT_FALSE(RestoreDatabase(*suite.db, QStringLiteral("SE000001"), file, [&](const QString &t) { status << t; }));
    other.write("\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Fel vid återställning!"));
    EXPECT_EQ(status, (QStringList{QStringLiteral("Återställer databas..."), QString()}));
    herdDb = suite.db->OpenHerdConnection(QStringLiteral("SE000001"), false);
    // Still no rows: the refused restore left the database as it was after the delete, not half
    // replaced.
    EXPECT_EQ(value(herdDb, QStringLiteral("SELECT count(*) FROM yr_harst")).toInt(), 0);
    herdDb = QSqlDatabase();
    suite.db->CloseHerdDb();

    boxes.clear();
    ASSERT_TRUE(RestoreDatabase(*suite.db, QStringLiteral("SE000001"), file, {}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Återställning klar!")});
    herdDb = suite.db->OpenHerdConnection(QStringLiteral("SE000001"), false);
    EXPECT_EQ(HerdTest::dump(herdDb), before);
    // SQLite stores the WAL mode in the database file itself. The restored database has to come
    // back in it, because it is what lets programs read while another one writes.
    EXPECT_EQ(value(herdDb, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

TEST(Backup, CheckBackupFileAcceptsAndRefusesByLabelAndVersion)
{
    HerdTest::Installation suite;
    const QString folder = suite.databaseFolder();
    const QString herd = QStringLiteral("SE001234");
    ASSERT_TRUE(CreateSqlDatabase(folder, herd, QString(), QString(), true));

    const QString refusedVersion = QStringLiteral("Felaktigt databasversion '6.40', säkerhetskopian kan inte återställas!");
    const QString refusedName = QStringLiteral("Felaktigt medianamn 'OTHER.SE001234', säkerhetskopian kan inte återställas!");
    // One label to write into a backup, and what the check should make of it. An empty shown means
    // that no box may appear.
    struct Case {
        const char *mediaName;
        const char *version;
        bool skipLabelCheck;
        bool accepted;
        QString shown;
    };
    // The installation is at version 6.32. With its own label TAVO.SE001234 an equal or older
    // version passes and 6.40 is refused as newer. A label that starts with the plain database
    // name passes at any of these versions, and one from another instance is refused by its name,
    // before its version matters. SkipLabelCheck lets all of them through.
    const Case cases[] = {
        {"TAVO.SE001234", "6.32", false, true, {}},
        {"TAVO.SE001234", "6.31", false, true, {}},
        {"TAVO.SE001234", "6.40", false, false, refusedVersion},
        {"OTHER.SE001234", "6.32", false, false, refusedName},
        {"SE001234", "6.32", false, true, {}},
        {"SE001234", "6.40", false, true, {}},       // the database's own name: no version check
        {"SE001234.old", "6.40", false, true, {}},
        {"OTHER.SE001234", "6.32", true, true, {}},
        {"OTHER.SE001234", "6.40", true, true, {}}, // label check off: any readable label
        {"TAVO.SE001234", "6.40", true, true, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mediaName) + " " + c.version + (c.skipLabelCheck ? " skip" : ""));
        const QString file = suite.dataFile(QStringLiteral("check-%1.bak").arg(++n));
        // The label is written one level below BackupDatabase, which takes no label from its
        // caller, so that each case can set its own media name and version.
        ASSERT_TRUE(BackupSqlDatabase(folder, herd, QString(), QString(), file, QString::fromLatin1(c.mediaName),
                                      QStringLiteral("Full backup instance [TAVO] database [SE001234] version ")
                                          + QString::fromLatin1(c.version),
                                      true));
        suite.handler->SkipLabelCheck = c.skipLabelCheck;
        // A new recorder for each case starts with an empty list, so a box from one case cannot
        // count in the next.
        TestSupport::MessageBoxRecorder boxes;
        EXPECT_EQ(CheckBackupFile(*suite.db, herd, file), c.accepted);
        EXPECT_EQ(boxes.texts(), c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
    }

    // A database file without a label is refused; with the label check off, quietly.
    const QString unlabelled = SqliteDb::filePath(folder, herd);
    for (bool skip : {false, true}) {
        suite.handler->SkipLabelCheck = skip;
        TestSupport::MessageBoxRecorder boxes;
        EXPECT_FALSE(CheckBackupFile(*suite.db, herd, unlabelled));
        EXPECT_EQ(boxes.texts(), skip ? QStringList() : QStringList{QStringLiteral("Fel, säkerhetskopian kan inte återställas!")});
    }
    // A file that is no database at all: the error goes to the caller.
    const QString garbage = TestSupport::writeFile(suite.dataFile(QStringLiteral("garbage.bak")), QByteArray(4096, 'x'));
    // Unlike a refused label, a file that SQLite cannot read gives no false result but a DbError,
    // so callers have to be ready for both.
    EXPECT_THROW(CheckBackupFile(*suite.db, herd, garbage), DbError);
}

TEST(Backup, ARunOfSeveralDatabasesGoesOnAfterAFailureAndKeepsTheMarksOfWhatFailed)
{
    HerdTest::Installation suite;
    TestSupport::MessageBoxRecorder boxes;
    for (int herd : {1, 2, 3}) ASSERT_TRUE(addHerd(suite, herd));
    // The connection is closed first, because the file of herd 3 is overwritten below.
    suite.db->CloseHerdDb();
    MarkHerdForBackup(*suite.db, 1);
    MarkHerdForBackup(*suite.db, 3);
    // Herd 3's database is damaged beyond reading.
    const QString damaged = SqliteDb::filePath(suite.databaseFolder(), QStringLiteral("SE000003"));
    // The write-ahead log goes too: SQLite could otherwise still find valid pages in it and read a
    // database whose main file is damaged.
    for (const char *suffix : {"-wal", "-shm"}) QFile::remove(damaged + QLatin1String(suffix));
    TestSupport::writeFile(damaged, QByteArray(8192, 'x'));

    suite.handler->SetBackupServiceEnabled(true);
    const QString serviceFolder = suite.handler->GetBackupServiceFolder();
    const QString localFolder = suite.handler->GetBackupServiceLocalFolder();
    // The configuration is only written where the service folder already exists, so the test makes
    // it. The local folder comes into being with the stale file below.
    QDir().mkpath(serviceFolder);
    TestSupport::writeFile(QDir(localFolder).filePath(QStringLiteral("from an earlier run.bak")), "old");
    QStringList progress;
    SetBackupProgressFactory([&] { return std::make_unique<ProgressLog>(progress); });
    QStringList status;
    const auto statusFn = [&](const QString &t) { status << t; };

    QStringList failed;
    const QString backups = suite.backupFolder();
    // The fifth argument limits the run to marked herds: Common, herd 1 and herd 3 are tried and
    // the unmarked herd 2 is left out. One failure makes the whole result false, while failed
    // names the databases concerned.
    EXPECT_FALSE(BackupDatabases(*suite.db, backups, statusFn, false, true, true, &failed));
    EXPECT_EQ(failed, QStringList{QStringLiteral("SE000003")});
    EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Fel vid säkerhetskopiering av SE000003")));
    EXPECT_FALSE(boxes.texts().contains(QStringLiteral("Säkerhetskopiering klar!")));
    const QStringList written = filesIn(backups);
    ASSERT_EQ(written.size(), 2) << written.join(", ").toStdString();
    EXPECT_TRUE(written[0].startsWith(QLatin1String("Gemensam ")));
    EXPECT_TRUE(written[1].startsWith(QLatin1String("SE000001 ")));
    // The maximum of 3 is Common and the two marked herds. The failed SE000003 gets its step like
    // the others, so the gauge reaches its end and the window is closed.
    EXPECT_EQ(progress, (QStringList{QStringLiteral("max 3"), QStringLiteral("Säkerhetskopiering/Vänta..."),
                                     QStringLiteral("Säkerhetskopierar Common"), QStringLiteral("step"),
                                     QStringLiteral("Säkerhetskopierar SE000001"), QStringLiteral("step"),
                                     QStringLiteral("Säkerhetskopierar SE000003"), QStringLiteral("step"),
                                     QStringLiteral("close")}));
    EXPECT_EQ(status.first(), QStringLiteral("Säkerhetskopierar databas..."));

    // Only the herd that was backed up loses its mark.
    const QSqlDatabase common = suite.db->CommonConnection();
    // The marked herds are joined with commas, so a lone 3 converts to 3. Had herd 1 kept its
    // mark, the text "1,3" would not be a number and would convert to 0.
    EXPECT_EQ(value(common, QStringLiteral("SELECT group_concat(CAST(idbesnr AS INTEGER)) FROM yr_besreg WHERE kdappl3 = 1")).toInt(), 3);

    // The service gets the copies of this run only, listed in tavo.config.
    EXPECT_EQ(filesIn(localFolder), written);
    QStringList lines = TBackupServiceHandler::ConfigurationLines(
        {QDir(localFolder).filePath(written[0]), QDir(localFolder).filePath(written[1])});
    EXPECT_EQ(TestSupport::readFile(QDir(serviceFolder).filePath(QStringLiteral("tavo.config"))),
              lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");

    // All databases, after the damaged one is gone: a run that succeeds says so.
    ASSERT_TRUE(QFile::remove(damaged));
    QDir().mkpath(suite.dataFile(QStringLiteral("all")));
    boxes.clear();
    progress.clear();
    // Herd 3 still has its row in yr_besreg, but with its file gone it is neither copied nor
    // reported as failed. The list passed in still holds SE000003 from the first run; that it is
    // empty afterwards shows that a run starts by clearing it.
    EXPECT_TRUE(BackupDatabases(*suite.db, suite.dataFile(QStringLiteral("all")), statusFn, false, false, true, &failed));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Säkerhetskopiering klar!")});
    EXPECT_EQ(filesIn(suite.dataFile(QStringLiteral("all"))).size(), 3);
    EXPECT_EQ(filesIn(localFolder).size(), 3);
    // The factory captures the local progress list by reference; an empty one keeps later tests
    // from logging into a list that no longer exists.
    SetBackupProgressFactory({});
}

TEST(Backup, TheAutomaticBackupTakesTheMarkedHerdsQuietlyUnlessSwitchedOff)
{
    HerdTest::Installation suite;
    TestSupport::MessageBoxRecorder boxes;
    for (int herd : {1, 2}) ASSERT_TRUE(addHerd(suite, herd));
    MarkHerdForBackup(*suite.db, 2);

    suite.handler->SkipAutoBackup = true;
    // Herd 2 is marked at this point, so the empty folder is due to the switch and not to a lack
    // of work.
    AutoBackup(*suite.db, {});
    EXPECT_TRUE(filesIn(suite.backupFolder()).isEmpty());

    suite.handler->SkipAutoBackup = false;
    AutoBackup(*suite.db, {});
    const QStringList written = filesIn(suite.backupFolder());
    // Common is taken along without a mark of its own; herd 1 exists but is unmarked and gets no
    // copy.
    ASSERT_EQ(written.size(), 2);
    EXPECT_TRUE(written[0].startsWith(QLatin1String("Gemensam ")));
    EXPECT_TRUE(written[1].startsWith(QLatin1String("SE000002 ")));
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(value(suite.db->CommonConnection(), QStringLiteral("SELECT count(*) FROM yr_besreg WHERE kdappl3 = 1")).toInt(), 0);
    // The service is switched off in this installation: nothing handed over.
    EXPECT_FALSE(QFileInfo::exists(QDir(suite.handler->GetBackupServiceFolder()).filePath(QStringLiteral("tavo.config"))));
}

TEST(BackupService, WritesTheConfigurationOfTheCopiesItMade)
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("local"));
    const QString service = dir.filePath(QStringLiteral("service"));
    // Writing the stale file also creates the local folder. The service folder is left out on
    // purpose, so the first call finds a local folder to empty but nowhere to write the
    // configuration.
    TestSupport::writeFile(QDir(local).filePath(QStringLiteral("stale.bak")), "old");

    TBackupServiceHandler handler;
    handler.TargetFolder = local;
    handler.ConfigFileName = QDir(service).filePath(QStringLiteral("tavo.config"));
    // No service folder: nothing is written, but the local folder has been emptied.
    EXPECT_FALSE(handler.WriteConfiguration());
    EXPECT_TRUE(filesIn(local).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(handler.ConfigFileName));

    QDir().mkpath(service);
    // Without any files the configuration is still a complete document, with an empty FileSet.
    EXPECT_TRUE(handler.WriteConfiguration());
    EXPECT_EQ(TestSupport::readFile(handler.ConfigFileName),
              QByteArray("<Configuration>\r\n  <BackupServiceSet>\r\n    <FileSet>\r\n    </FileSet>\r\n"
                         "  </BackupServiceSet>\r\n</Configuration>\r\n"));

    const QString source = TestSupport::writeFile(dir.filePath(QStringLiteral("src/Gemensam 20240517 143005.bak")), "copy me");
    // A date well in the past tells a copy that keeps the time of its source from one stamped when
    // it was made.
    const QDateTime date(QDate(2024, 5, 17), QTime(14, 30, 5));
    {
        QFile f(source);
        // Setting the time needs an open file. ReadWrite leaves the content alone, whereas
        // WriteOnly by itself would empty it. The block closes the file before it is copied.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
    }
    // The second file does not exist. It is passed over: the call still succeeds, and the
    // configuration below lists only the first.
    handler.Files = {source, dir.filePath(QStringLiteral("src/missing.bak"))};
    // Two levels of this folder are missing, so the handler has to create the whole path.
    handler.TargetFolder = QDir(local).filePath(QStringLiteral("new/deeper"));
    EXPECT_TRUE(handler.WriteConfiguration());
    const QString copy = QDir(handler.TargetFolder).filePath(QStringLiteral("Gemensam 20240517 143005.bak"));
    EXPECT_EQ(TestSupport::readFile(copy), QByteArray("copy me"));
    EXPECT_EQ(QFileInfo(copy).lastModified(), date);
    // The configuration names the copy in the target folder and not the source it was made from.
    EXPECT_EQ(TestSupport::readFile(handler.ConfigFileName),
              "<Configuration>\r\n  <BackupServiceSet>\r\n    <FileSet>\r\n      <PathFileName>" + copy.toUtf8()
                  + "</PathFileName>\r\n    </FileSet>\r\n  </BackupServiceSet>\r\n</Configuration>\r\n");
}
