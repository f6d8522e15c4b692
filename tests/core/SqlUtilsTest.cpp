/*
 * Checks the routines that create, drop, back up, restore and open SQLite databases stored as
 * files in one folder, and the check that this folder can be used. The fixture gives each of its
 * tests a fresh temporary folder with one herd database of three rows, and the tests compare the
 * names in index order to see whether the content survived. Many of the routines take a flag that
 * chooses between raising a DbError and showing a message box and returning false, so the tests
 * record boxes as well as catch exceptions. Whether a connection is idle, in a transaction or held
 * by another process decides if a database file may be replaced or removed.
 */
#include "Errors.h"
#include "SqlUtils.h"
#include "SqliteDb.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

namespace {

const QString Herd = QStringLiteral("SE123456");
const QString MediaName = QStringLiteral("TAVO.SE123456");
const QString MediaDescription = QStringLiteral("Full backup instance [TAVO] database [SE123456] version 6.32");

// Comparisons go through std::string so that a failed check prints readable text.
std::string s(const QString &text) { return text.toStdString(); }

// A database folder with one herd database holding a few rows under a Swedish index.
class SqlUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        // The two empty texts passed here and in the later calls stand where a user name and
        // password would; the calls work without them.
        ASSERT_TRUE(CreateSqlDatabase(folder, Herd, QString(), QString(), true));
        QSqlDatabase db = CreateSqlConnection(folder, Herd, QString(), QString());
        // SV is not one of SQLite's built-in collations, so a connection must have it registered
        // before it can sort or search this column. That is why the tests read the names through
        // connections made by the suite's own routines.
        SqliteDb::exec(db, QStringLiteral("CREATE TABLE djur (nr INTEGER PRIMARY KEY, namn TEXT COLLATE SV)"));
        SqliteDb::exec(db, QStringLiteral("CREATE INDEX djur_namn ON djur (namn)"));
        // The rows go in out of order on purpose: by number they read Örna, Zelda, Åsa, but in
        // Swedish order Å and Ö come after Z, giving Zelda, Åsa, Örna. A lost collation or index
        // therefore shows up as a different list.
        for (const auto &[nr, name] : {std::pair{1, u"Örna"}, std::pair{2, u"Zelda"}, std::pair{3, u"Åsa"}})
            SqliteDb::exec(db, QStringLiteral("INSERT INTO djur VALUES (?, ?)"), {nr, QString::fromUtf16(name)});
        // Each test starts with no open connection to the herd database, so a drop or restore
        // meets only the connections the test itself opens.
        FreeSqlConnection(db);
    }

    QString file(const QString &name) const { return QDir(folder).filePath(name); }

    // The names in the database's Swedish index order.
    static QStringList names(const QSqlDatabase &db)
    {
        QStringList result;
        QSqlQuery q(db);
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // list, so a failed query is reported here and gives an empty list.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT namn FROM djur ORDER BY namn")));
        while (q.next()) result << q.value(0).toString();
        return result;
    }

    // Reads the names over a connection of its own and frees it before returning, so the look
    // leaves nothing open that could disturb a later drop or restore. The query inside names() is
    // already gone when the connection is freed.
    QStringList namesIn(const QString &database) const
    {
        QSqlDatabase db = CreateSqlConnection(folder, database, QString(), QString());
        const QStringList result = names(db);
        FreeSqlConnection(db);
        return result;
    }

    // The folder and everything in it are deleted when the fixture is destroyed, after each test.
    QTemporaryDir dir;
    QString folder;
    const QStringList original{QStringLiteral("Zelda"), QStringLiteral("Åsa"), QStringLiteral("Örna")};
};

} // namespace

TEST_F(SqlUtilsTest, CreateExistsAndDrop)
{
    EXPECT_TRUE(SqlDatabaseExists(folder, Herd, QString(), QString()));
    // Case counts in a database name: se123456 does not find SE123456.
    EXPECT_FALSE(SqlDatabaseExists(folder, QStringLiteral("se123456"), QString(), QString()));
    EXPECT_FALSE(SqlDatabaseExists(folder, QStringLiteral("Common"), QString(), QString()));

    // A new database is an SQLite file whose header already says WAL.
    ASSERT_TRUE(CreateSqlDatabase(folder, QStringLiteral("Common"), QString(), QString(), true));
    EXPECT_TRUE(SqlDatabaseExists(folder, QStringLiteral("Common"), QString(), QString()));
    // In an SQLite header bytes 18 and 19 hold the write and read format versions, and the value 2
    // in both means WAL. Taking the first 20 bytes puts just these two at the end.
    const QByteArray header = TestSupport::readFile(SqliteDb::filePath(folder, QStringLiteral("Common"))).left(20);
    EXPECT_TRUE(header.startsWith("SQLite format 3"));
    EXPECT_EQ(header.right(2), QByteArray("\x02\x02"));

    ASSERT_TRUE(DropSqlDatabase(folder, QStringLiteral("Common"), QString(), QString(), true));
    EXPECT_FALSE(SqlDatabaseExists(folder, QStringLiteral("Common"), QString(), QString()));
    // Only the herd file may remain, so this also shows that the drop left no -wal or -shm file of
    // Common.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{Herd + QStringLiteral(".db")});
    // Dropping what is not there is no error.
    TestSupport::MessageBoxRecorder boxes;
    // With the flag false an error would appear as a box instead of an exception, so both the
    // result and the empty list of boxes are needed to show that there was none.
    EXPECT_TRUE(DropSqlDatabase(folder, QStringLiteral("Common"), QString(), QString(), false));
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A name is a file name in the folder and nothing else.
    EXPECT_THROW(SqlDatabaseExists(folder, QStringLiteral("../SE123456"), QString(), QString()), DbError);
}

TEST_F(SqlUtilsTest, DropClosesIdleConnectionsOfThisProgramAndRefusesOneInATransaction)
{
    QSqlDatabase herd = CreateSqlConnection(folder, Herd, QString(), QString());
    ASSERT_TRUE(CreateSqlDatabase(folder, QStringLiteral("Common"), QString(), QString(), true));
    QSqlDatabase common = CreateSqlConnection(folder, QStringLiteral("Common"), QString(), QString());
    // From here on the herd file is held by two connections: its own, and this one, whose main
    // database is Common. A drop that looked only at main databases would miss the second.
    SqliteDb::exec(common, QStringLiteral("ATTACH DATABASE ? AS Herd"), {SqliteDb::filePath(folder, Herd)});

    // An open transaction may hold work that is not yet committed, so the drop has to refuse
    // instead of closing the connection and losing it.
    SqliteDb::beginImmediate(herd);
    try {
        DropSqlDatabase(folder, Herd, QString(), QString(), true);
        ADD_FAILURE() << "dropped under an open transaction";
    } catch (const DbError &e) {
        EXPECT_EQ(s(e.message()), s(QStringLiteral("Databasen SE123456 har en pågående transaktion och kan inte tas bort.")));
    }
    // The refusal must come before anything is closed: the idle connection with the attached
    // database is still open too, and the transaction can go on.
    EXPECT_TRUE(herd.isOpen());
    EXPECT_TRUE(common.isOpen());
    EXPECT_TRUE(SqliteDb::inTransaction(herd));
    EXPECT_TRUE(QFileInfo::exists(SqliteDb::filePath(folder, Herd)));
    SqliteDb::rollback(herd);

    // Idle, both the connection to it and the one that has it attached let go of it.
    ASSERT_TRUE(DropSqlDatabase(folder, Herd, QString(), QString(), true));
    EXPECT_FALSE(herd.isOpen());
    // The whole connection is closed, although the dropped database was only attached to it.
    // Callers with such a connection have to open it again before the next use.
    EXPECT_FALSE(common.isOpen());
    EXPECT_FALSE(QFileInfo::exists(SqliteDb::filePath(folder, Herd)));
    EXPECT_FALSE(QFileInfo::exists(SqliteDb::filePath(folder, Herd) + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(SqliteDb::filePath(folder, Herd) + QStringLiteral("-shm")));

    // The closed connection object is still the caller's and opens again.
    EXPECT_TRUE(OpenSqlConnection(common, folder, QStringLiteral("Common"), QString(), QString(), true, true));
    // The drop closed this connection but left its object registered, so it still has to be freed.
    FreeSqlConnection(herd);
    FreeSqlConnection(common);
}

TEST_F(SqlUtilsTest, DropAndRestoreRefuseWhileAnotherProgramHoldsTheDatabase)
{
    // The backup is made before the other program starts, so the restore below has a valid source
    // and is refused only because the database is held.
    ASSERT_TRUE(BackupSqlDatabase(folder, Herd, QString(), QString(), file(QStringLiteral("herd.bak")), MediaName,
                                  MediaDescription, true));
    // The suite can close idle connections of its own process but not those of another, so the
    // holder has to be a separate program.
    QProcess other;
    other.start(TestSupport::helperProgram(QStringLiteral("concurrent_writer")), {QStringLiteral("hold"), folder, Herd});
    ASSERT_TRUE(other.waitForStarted(10000));
    ASSERT_TRUE(other.waitForReadyRead(10000));
    // The helper prints this line when it is set up. Without waiting for it, the drop could run
    // before the database is held and succeed.
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("ready")) << other.readAllStandardError().toStdString();

    TestSupport::MessageBoxRecorder boxes;
    EXPECT_FALSE(DropSqlDatabase(folder, Herd, QString(), QString(), false));
    EXPECT_FALSE(RestoreSqlDatabase(folder, Herd, QString(), QString(), file(QStringLiteral("herd.bak")), false));
    EXPECT_EQ(boxes.texts(),
              (QStringList{QStringLiteral("Databasen SE123456 används av ett annat program och kan inte tas bort."),
                           QStringLiteral("Databasen SE123456 används av ett annat program och kan inte återställas.")}));
    // A refused drop or restore must not disturb the file: a new connection reads all three names
    // while the helper is still running.
    EXPECT_EQ(namesIn(Herd), original);

    other.write("\n");
    other.closeWriteChannel();
    // The helper must have ended before the drop is tried again, since its hold on the database
    // lasts as long as it runs.
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_TRUE(DropSqlDatabase(folder, Herd, QString(), QString(), true));
    EXPECT_FALSE(SqlDatabaseExists(folder, Herd, QString(), QString()));
}

TEST_F(SqlUtilsTest, BackupModifyRestoreGivesTheBackedUpContentAndTheLabelReadsBack)
{
    const QString bak = file(QStringLiteral("SE123456 20240517 143005.bak"));
    // A connection of this program stays open and idle throughout, as a herd connection would.
    QSqlDatabase herd = CreateSqlConnection(folder, Herd, QString(), QString());
    ASSERT_TRUE(BackupSqlDatabase(folder, Herd, QString(), QString(), bak, MediaName, MediaDescription, true));

    QString name, description;
    ASSERT_TRUE(ReadSqlBackupLabel(folder, QString(), QString(), bak, name, description));
    EXPECT_EQ(name, MediaName);
    EXPECT_EQ(description, MediaDescription);
    // The backup is one file with nothing beside it.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.bak*")}, QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(bak).fileName()});

    // One row is removed and another added, so the restore has to bring Zelda back and also take
    // Ärla away. Copying the missing rows in would not be enough.
    SqliteDb::exec(herd, QStringLiteral("DELETE FROM djur WHERE nr = 2"));
    SqliteDb::exec(herd, QStringLiteral("INSERT INTO djur VALUES (4, ?)"), {QStringLiteral("Ärla")});
    // Makes sure the content really changed; otherwise the comparison after the restore would
    // prove nothing.
    ASSERT_NE(names(herd), original);

    ASSERT_TRUE(RestoreSqlDatabase(folder, Herd, QString(), QString(), bak, true));
    // The restore closes the program's idle connections to the database. The caller keeps the
    // object and must open it again before reading, as the next line does.
    EXPECT_FALSE(herd.isOpen());
    ASSERT_TRUE(OpenSqlConnection(herd, folder, Herd, QString(), QString(), true, true));
    EXPECT_EQ(names(herd), original);
    // The label belongs to the backup file only; no table or other object named after it may
    // follow into the restored database.
    EXPECT_EQ(SqliteDb::selectValue(herd, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE '%label%'")).toInt(), 0);
    // The restored database must be in WAL mode like a newly created one, whatever mode the backup
    // file has.
    EXPECT_EQ(SqliteDb::selectValue(herd, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(SqliteDb::selectValue(herd, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    FreeSqlConnection(herd);

    // A restore into a database that does not exist yet creates it.
    ASSERT_TRUE(RestoreSqlDatabase(folder, QStringLiteral("SE999999"), QString(), QString(), bak, true));
    EXPECT_EQ(namesIn(QStringLiteral("SE999999")), original);

    // A new backup into the same file replaces it, label and all.
    ASSERT_TRUE(BackupSqlDatabase(folder, QStringLiteral("SE999999"), QString(), QString(), bak,
                                  QStringLiteral("TAVO.SE999999"), QStringLiteral("andra"), true));
    ASSERT_TRUE(ReadSqlBackupLabel(folder, QString(), QString(), bak, name, description));
    EXPECT_EQ(name, QStringLiteral("TAVO.SE999999"));
    EXPECT_EQ(description, QStringLiteral("andra"));

    // A backup that fails leaves the older file as it was.
    EXPECT_THROW(BackupSqlDatabase(folder, QStringLiteral("SE000000"), QString(), QString(), bak, MediaName,
                                   MediaDescription, true), DbError);
    ASSERT_TRUE(ReadSqlBackupLabel(folder, QString(), QString(), bak, name, description));
    EXPECT_EQ(name, QStringLiteral("TAVO.SE999999"));
}

TEST_F(SqlUtilsTest, LabelOfFilesThatAreNoBackup)
{
    // Both texts start filled, so the checks below show that the routine empties them and does not
    // just leave them alone when there is no label.
    QString name = QStringLiteral("x"), description = QStringLiteral("y");
    // A database without a label: read, but no label.
    EXPECT_FALSE(ReadSqlBackupLabel(folder, QString(), QString(), SqliteDb::filePath(folder, Herd), name, description));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(description.isEmpty());
    // Missing and unreadable files raise.
    EXPECT_THROW(ReadSqlBackupLabel(folder, QString(), QString(), file(QStringLiteral("saknas.bak")), name, description), DbError);
    // The file is 17 bytes times 100, or 1700 bytes, well beyond SQLite's 100-byte header, so it
    // is its content and not its length that makes it unreadable.
    TestSupport::writeFile(file(QStringLiteral("text.bak")), QByteArray("inte en databas\r\n").repeated(100));
    EXPECT_THROW(ReadSqlBackupLabel(folder, QString(), QString(), file(QStringLiteral("text.bak")), name, description), DbError);
}

TEST_F(SqlUtilsTest, FailedRestoreLeavesTheDatabaseAsItWas)
{
    const QString bak = file(QStringLiteral("herd.bak"));
    ASSERT_TRUE(BackupSqlDatabase(folder, Herd, QString(), QString(), bak, MediaName, MediaDescription, true));
    QSqlDatabase herd = CreateSqlConnection(folder, Herd, QString(), QString());
    // After this the database holds Zelda and Åsa while the backup holds three names, so a restore
    // that got through even partly would be seen.
    SqliteDb::exec(herd, QStringLiteral("DELETE FROM djur WHERE nr = 1"));
    const QStringList changed = names(herd);

    // Not a database at all.
    TestSupport::writeFile(file(QStringLiteral("text.bak")), QByteArray("inte en databas\r\n").repeated(300));
    EXPECT_THROW(RestoreSqlDatabase(folder, Herd, QString(), QString(), file(QStringLiteral("text.bak")), true), DbError);
    // A damaged backup: its pages no longer match its indexes.
    {
        QSqlDatabase broken = SqliteDb::open(QStringLiteral("broken"), bak, false);
        // SQLite refuses changes to sqlite_master unless this is switched on.
        SqliteDb::exec(broken, QStringLiteral("PRAGMA writable_schema=ON"));
        // The definition now says that the index is on nr, while its stored entries still hold
        // names. The file opens as a normal database, and only a check of indexes against tables
        // finds the damage.
        SqliteDb::exec(broken, QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, '(namn)', '(nr)') WHERE name = 'djur_namn'"));
        // Leaving WAL mode puts the change into the backup file itself, so that it is not left
        // waiting in a -wal file beside it.
        SqliteDb::selectValue(broken, QStringLiteral("PRAGMA journal_mode=DELETE"));
        broken.close();
        // The handle has to be emptied before the connection is removed, or Qt reports that it is
        // still in use.
        broken = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("broken"));
    }
    try {
        RestoreSqlDatabase(folder, Herd, QString(), QString(), bak, true);
        ADD_FAILURE() << "restored a damaged backup";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Säkerhetskopian "))) << s(e.message());
    }
    // Both failed restores must leave the open connection as it was, without the caller having to
    // open it again.
    EXPECT_TRUE(herd.isOpen());
    EXPECT_EQ(names(herd), changed);
    FreeSqlConnection(herd);
}

// Each case fails in the guarded part of its routine: raised as it is with the flag set,
// otherwise shown once with its own text in an error box, and false.
TEST_F(SqlUtilsTest, ErrorFlagRaisesOrShowsTheErrorsOwnText)
{
    const QString bak = file(QStringLiteral("herd.bak"));
    ASSERT_TRUE(BackupSqlDatabase(folder, Herd, QString(), QString(), bak, MediaName, MediaDescription, true));
    QSqlDatabase busy = CreateSqlConnection(folder, Herd, QString(), QString());
    // This transaction stays open through the whole table of cases and is what makes the drop and
    // the restore fail.
    SqliteDb::beginImmediate(busy);
    QSqlDatabase reused = CreateSqlConnection(folder, Herd, QString(), QString());
    // The name is kept so that it can be compared after the failed attempts to move this
    // connection to another database.
    const QString reusedName = reused.connectionName();

    // The call takes the raise flag as its argument, so one entry describes both ways of failing
    // and the expected text is written once.
    struct Case {
        const char *what;
        std::function<bool(bool)> call;
        QString text;
    };
    const QString noFolder = file(QStringLiteral("saknas/x.bak"));
    // The calls capture the local variables by reference, so the list may be used only while these
    // exist. Each call runs twice and must fail the same way both times, which also means that a
    // failure may not change anything the next run depends on.
    const QList<Case> cases{
        {"create existing", [&](bool raise) { return CreateSqlDatabase(folder, Herd, {}, {}, raise); },
         QStringLiteral("Databasen SE123456 finns redan.")},
        {"drop in transaction", [&](bool raise) { return DropSqlDatabase(folder, Herd, {}, {}, raise); },
         QStringLiteral("Databasen SE123456 har en pågående transaktion och kan inte tas bort.")},
        {"restore in transaction", [&](bool raise) { return RestoreSqlDatabase(folder, Herd, {}, {}, bak, raise); },
         QStringLiteral("Databasen SE123456 har en pågående transaktion och kan inte återställas.")},
        {"restore missing file",
         [&](bool raise) { return RestoreSqlDatabase(folder, Herd, {}, {}, file(QStringLiteral("nej.bak")), raise); },
         QStringLiteral("Kan inte öppna filen ") + file(QStringLiteral("nej.bak"))},
        {"backup missing database",
         [&](bool raise) { return BackupSqlDatabase(folder, QStringLiteral("SE000000"), {}, {}, bak, MediaName, MediaDescription, raise); },
         QStringLiteral("Databasen SE000000 finns inte.")},
        {"backup into missing folder",
         [&](bool raise) { return BackupSqlDatabase(folder, Herd, {}, {}, noFolder, MediaName, MediaDescription, raise); },
         QStringLiteral("Kan inte skapa filen ") + noFolder},
        {"open missing database on a connection",
         [&](bool raise) { return OpenSqlConnection(reused, folder, QStringLiteral("SE000000"), {}, {}, raise, true); },
         QStringLiteral("Databasen SE000000 finns inte.")},
        {"open missing database without a connection",
         [&](bool raise) {
             // An empty handle is made anew for each call, so this case tests the path where there
             // is no connection to move and one has to be created.
             QSqlDatabase none;
             return OpenSqlConnection(none, folder, QStringLiteral("SE000000"), {}, {}, raise, true);
         },
         QStringLiteral("Databasen SE000000 finns inte.")},
    };
    for (const Case &c : cases) {
        // A new recorder for each case starts with an empty list, so the counts below belong to
        // this case alone.
        TestSupport::MessageBoxRecorder boxes;
        try {
            // The raising call goes first: the list of boxes must still be empty after it, and the
            // call with false must then add exactly one.
            c.call(true);
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const DbError &e) {
            EXPECT_EQ(s(e.message()), s(c.text)) << c.what;
        }
        EXPECT_TRUE(boxes.shown().isEmpty()) << c.what;
        EXPECT_FALSE(c.call(false)) << c.what;
        ASSERT_EQ(boxes.shown().size(), 1) << c.what;
        EXPECT_EQ(s(boxes.shown().at(0).text), s(c.text)) << c.what;
        EXPECT_EQ(boxes.shown().at(0).flags, Host::MbOk | Host::MbIconError) << c.what;
    }
    // The failed reopen kept the caller's connection object; nothing of the database moved.
    EXPECT_TRUE(reused.isValid());
    // A failed move may not swap the connection for a new one, because callers and their queries
    // refer to it by this name.
    EXPECT_EQ(reused.connectionName(), reusedName);
    EXPECT_TRUE(SqliteDb::inTransaction(busy));
    SqliteDb::rollback(busy);
    EXPECT_EQ(names(busy), original);

    // Shown only when asked to.
    TestSupport::MessageBoxRecorder boxes;
    // The last two flags are separate: the first chooses raising, the second showing. With both
    // false the return value is the only sign of failure.
    EXPECT_FALSE(OpenSqlConnection(reused, folder, QStringLiteral("SE000000"), {}, {}, false, false));
    EXPECT_TRUE(boxes.shown().isEmpty());
    // A missing database folder is the failed connection to the server: it raises whatever the flag.
    const QString gone = file(QStringLiteral("borta"));
    // These calls raise even with the flag false, so callers that pass false must still be ready
    // for a DbError when the folder itself is missing.
    EXPECT_THROW(CreateSqlDatabase(gone, Herd, {}, {}, false), DbError);
    EXPECT_THROW(DropSqlDatabase(gone, Herd, {}, {}, false), DbError);
    EXPECT_THROW(BackupSqlDatabase(gone, Herd, {}, {}, bak, MediaName, MediaDescription, false), DbError);
    EXPECT_THROW(RestoreSqlDatabase(gone, Herd, {}, {}, bak, false), DbError);
    EXPECT_THROW(GetSqlBackupDirectory(gone, {}, {}, false), DbError);
    EXPECT_TRUE(boxes.shown().isEmpty());
    FreeSqlConnection(busy);
    FreeSqlConnection(reused);
}

TEST_F(SqlUtilsTest, OpenSqlConnectionMovesTheSameConnectionToAnotherDatabase)
{
    ASSERT_TRUE(CreateSqlDatabase(folder, QStringLiteral("Common"), QString(), QString(), true));
    // An empty handle makes the first call create a connection; the second call then finds a valid
    // one and reuses it.
    QSqlDatabase db;
    ASSERT_TRUE(OpenSqlConnection(db, folder, QStringLiteral("Common"), QString(), QString(), true, true));
    const QString name = db.connectionName();
    // A connection that is already valid stays in its own folder and only changes database, so the
    // folder given here has no effect. The herd database is found although /ignored does not hold
    // it.
    ASSERT_TRUE(OpenSqlConnection(db, QStringLiteral("/ignored"), Herd, QString(), QString(), true, true));
    EXPECT_EQ(db.connectionName(), name);
    EXPECT_EQ(SqliteDb::databaseName(db), Herd);
    EXPECT_EQ(names(db), original);
    FreeSqlConnection(db);
    // Freeing does more than close: it empties the caller's handle and takes the name out of Qt's
    // list of connections.
    EXPECT_FALSE(db.isValid());
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

TEST_F(SqlUtilsTest, ServerVersionAndBackupDirectory)
{
    QSqlDatabase db = CreateSqlConnection(folder, Herd, QString(), QString());
    // The texts start filled so that a routine that sets nothing cannot pass.
    QString product = QStringLiteral("x"), full = QStringLiteral("y");
    ASSERT_TRUE(GetSqlServerVersion(db, product, full));
    // The version reported is that of the SQLite library linked into the program, since no server
    // stands behind the connection.
    EXPECT_EQ(s(product), sqlite3_libversion());
    EXPECT_TRUE(full.startsWith(QStringLiteral("SQLite ") + product + QLatin1Char(' '))) << s(full);
    EXPECT_TRUE(full.contains(QString::fromLatin1(sqlite3_sourceid()))) << s(full);

    const QString absolute = QDir(folder).absolutePath();
    // The backup directory is the database folder itself as an absolute path, and asking through
    // an open connection gives the same answer.
    EXPECT_EQ(GetSqlBackupDirectory(folder, QString(), QString(), true), absolute);
    EXPECT_EQ(ReadSqlBackupDirectory(db, true), absolute);
    FreeSqlConnection(db);

    TestSupport::MessageBoxRecorder boxes;
    // The handle was freed above, so there is no database to ask. With the flag false the result
    // is an empty text and one box.
    EXPECT_EQ(ReadSqlBackupDirectory(db, false), QString());
    EXPECT_EQ(boxes.shown().size(), 1);
    // This routine has no flag and raises on the unusable handle. It clears the product text
    // first, so an old version number is not left behind for the caller.
    EXPECT_THROW(GetSqlServerVersion(db, product, full), DbError);
    EXPECT_TRUE(product.isEmpty());
}

TEST(SqlServerService, TheDatabaseFolderMustBeUsable)
{
    QTemporaryDir dir;
    // No folder can be made below an ordinary file, so this gives a sure failure that does not
    // depend on the user's rights.
    const QString blocker = TestSupport::writeFile(QDir(dir.path()).filePath(QStringLiteral("fil")), "x");
    struct Case {
        const char *what;
        QString folder;
        bool ok;
    };
    const Case cases[] = {
        {"existing folder", dir.path(), true},
        {"missing folder is made", QDir(dir.path()).filePath(QStringLiteral("Databaser/SQL")), true},
        {"folder that cannot be made", QDir(blocker).filePath(QStringLiteral("Databaser")), false},
        {"no folder given", QString(), false},
    };
    for (const Case &c : cases) {
        TestSupport::MessageBoxRecorder boxes;
        // Only the folder differs between the cases; the other arguments stay the same, so the
        // folder alone decides the result.
        EXPECT_EQ(StartSqlServerService(c.folder, QStringLiteral("sa"), QString(), QStringLiteral("/opt/harpa"),
                                        QStringLiteral("harpa.exe"), QStringLiteral("start+continue"),
                                        QStringLiteral("Tavo")),
                  c.ok)
            << c.what;
        if (c.ok) {
            EXPECT_TRUE(boxes.shown().isEmpty()) << c.what;
            // For the second case neither Databaser nor SQL exists beforehand, so the missing
            // parent has to be made as well.
            EXPECT_TRUE(QFileInfo(c.folder).isDir()) << c.what;
            // A hidden file left behind would appear only in the first list. The lists are
            // compared with each other because the first folder already holds the file fil and is
            // not empty.
            EXPECT_EQ(QDir(c.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QDir(c.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                << c.what << ": the write test leaves nothing behind";
            continue;
        }
        ASSERT_EQ(boxes.shown().size(), 1) << c.what;
        EXPECT_EQ(boxes.shown().at(0).flags, Host::MbOk | Host::MbIconInformation);
        // A given folder gets a message that names it; an empty one falls through to the message
        // about the service below.
        if (!c.folder.isEmpty()) {
            // A folder that cannot be made or written is named; no service is blamed.
            EXPECT_TRUE(boxes.shown().at(0).text.startsWith(QStringLiteral("Det går inte att skriva i databasmappen ")
                                                            + QDir::toNativeSeparators(c.folder) + u'.'))
                << s(boxes.shown().at(0).text);
            EXPECT_FALSE(boxes.shown().at(0).text.contains(QStringLiteral("Tjänsten"))) << c.what;
            continue;
        }
        // Only the case without a folder comes this far, so %1 is replaced by nothing and the
        // first line reads SQLite (). The lines are separated by carriage returns alone, and the
        // comparison needs them exactly so.
        const QString expected =
            QStringLiteral("Tjänsten SQLite (%1) är inte startad.\r\r"
                           "Detta kan bero på att tjänsten är stoppad, pausad, avinstallerad\r"
                           "eller att installationen inte har slutförts korrekt.\r\r"
                           "1. Kontrollera att Tavo är installerad\r"
                           "2. Installera om programmet\r"
                           "3. Kontakta Kundsupport")
                .arg(c.folder);
        EXPECT_EQ(s(boxes.shown().at(0).text), s(expected)) << c.what;
    }
}

// SQLite takes its library settings only before its first use: a connection opened by the
// suite has no lock of its own, whichever test binary or program opened it first.
TEST_F(SqlUtilsTest, ConnectionsRunWithoutPerConnectionLocks)
{
    QSqlDatabase db = CreateSqlConnection(folder, Herd, QString(), QString());
    sqlite3 *h = SqliteDb::handle(db);
    ASSERT_NE(h, nullptr);
    // SQLite gives a connection a mutex only in its serialized mode, so null shows that the
    // setting took effect. Without that lock, one connection must not be used by two threads at
    // the same time.
    EXPECT_EQ(sqlite3_db_mutex(h), nullptr);
    FreeSqlConnection(db);
}
