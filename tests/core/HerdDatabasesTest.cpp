// Adding and removing herds: the herd's database with its default items and opening
// balance, the register rows and flags, the transactions that keep a failed creation from
// leaving anything behind, and the listing and marking of databases for the backup.
#include "HerdDatabases.h"
#include "HerdDatabasesTestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

using HerdTest::value;

namespace {

QSqlDatabase common(const HerdTest::Installation &suite)
{
    return suite.db->CommonConnection();
}

// The register and member rows of a herd as "idfornr kdappl1 kdappl4 | kontroll semin kottkon".
QString registerRows(const HerdTest::Installation &suite, int herd)
{
    QSqlQuery q(common(suite));
    // The inner count shows as x1 or x2, so a herd entered twice is noticed even though only the
    // first row is read. Both question marks stand for the herd, hence the number is bound twice.
    q.prepare(QStringLiteral("SELECT idfornr, kdappl1, kdappl4, (SELECT count(*) FROM yr_besreg WHERE idbesnr = ?)"
                             " FROM yr_besreg WHERE idbesnr = ?"));
    q.addBindValue(herd);
    q.addBindValue(herd);
    q.exec();
    QString out = q.next() ? QStringLiteral("%1 %2 %3 x%4").arg(q.value(0).toInt()).arg(q.value(1).toInt())
                                 .arg(q.value(2).toInt()).arg(q.value(3).toInt())
                           : QStringLiteral("none");
    QSqlQuery m(common(suite));
    m.prepare(QStringLiteral("SELECT kontroll, semin, kottkon, (SELECT count(*) FROM yr_medreg WHERE idbesnr = ?)"
                             " FROM yr_medreg WHERE idbesnr = ?"));
    m.addBindValue(herd);
    m.addBindValue(herd);
    m.exec();
    out += m.next() ? QStringLiteral(" | %1 %2 %3 x%4").arg(m.value(0).toInt()).arg(m.value(1).toInt())
                          .arg(m.value(2).toInt()).arg(m.value(3).toInt())
                    : QStringLiteral(" | none");
    return out;
}

// The flags in the order milk production, meat production, H-recording, then the number of rows.
// No herd is asked for, because each herd has a database of its own; x1 confirms that the table
// holds a single row.
QString besjournFlags(const QSqlDatabase &herdDb)
{
    QSqlQuery q(herdDb);
    q.exec(QStringLiteral("SELECT kdmjolkpr, kdkottpr, hkontr, (SELECT count(*) FROM yr_besjourn) FROM yr_besjourn"));
    return q.next() ? QStringLiteral("%1 %2 %3 x%4").arg(q.value(0).toInt()).arg(q.value(1).toInt())
                          .arg(q.value(2).toInt()).arg(q.value(3).toInt())
                    : QStringLiteral("none");
}

bool addHerd(HerdTest::Installation &suite, int association, int herd, std::array<bool, 6> states,
             const QString &openingBalance = QString())
{
    // The six states are passed on in the order AddBesSQLDatabase takes them; the last argument is
    // true in all these tests.
    return AddBesSQLDatabase(*suite.db, association, herd, states[0], states[1], states[2], states[3], states[4],
                             states[5], openingBalance, true);
}

} // namespace

TEST(HerdDatabases, AddingAHerdCreatesItsDatabaseRowsAndFlagsAndRemovingTakesThemAway)
{
    HerdTest::Installation suite;
    TestSupport::MessageBoxRecorder boxes;
    // The second record gets another number because two equal records make the creation fail, as a
    // later test shows.
    const QString ib = HerdTest::writeOpeningBalance(suite.dataFile(QStringLiteral("IB_001234.dat")),
                                                     {HerdTest::openingBalanceRecord(),
                                                      HerdTest::openingBalanceRecord(QStringLiteral("0046"))});
    // milk production, milk recording, H-recording, insemination, meat production, meat scheme
    ASSERT_TRUE(addHerd(suite, 7, 1234, {true, true, true, false, false, true}, ib)) << boxes.texts().join('\n').toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty());

    // After a successful creation the herd connection stays open on the new database, so the
    // tables can be read straight away.
    ASSERT_TRUE(suite.db->HerdDbConnected());
    const QSqlDatabase herdDb = suite.db->HerdConnection();
    // The name is SE and the herd number filled up to six digits.
    EXPECT_EQ(SqliteDb::databaseName(herdDb), QStringLiteral("SE001234"));
    EXPECT_EQ(besjournFlags(herdDb), QStringLiteral("1 0 1 x1"));
    // Each opening balance record leaves one row in yr_harst and one in yr_journal.
    EXPECT_EQ(value(herdDb, QStringLiteral("SELECT count(*) FROM yr_harst")).toInt(), 2);
    EXPECT_EQ(value(herdDb, QStringLiteral("SELECT count(*) FROM yr_journal")).toInt(), 2);
    EXPECT_EQ(value(herdDb, QStringLiteral("SELECT result FROM GetDBVersion")).toString(), QStringLiteral("6.32"));
    // Without meat production the meat scheme is off whatever was chosen.
    EXPECT_EQ(registerRows(suite, 1234), QStringLiteral("7 1 1 x1 | 1 0 0 x1"));
    EXPECT_TRUE(HerdRegistered(*suite.db, 1234));

    // Staging rows of this herd (key 7001234) in every staging table, and rows that stay:
    // another herd's and a table that is not one of the twelve.
    const QStringList staging = StagingTableNames(*suite.db);
    ASSERT_EQ(staging.size(), 12);
    EXPECT_EQ(staging.first(), QStringLiteral("dv_b86002"));
    EXPECT_EQ(staging.last(), QStringLiteral("dv_b86503"));
    for (const QString &t : staging) {
        SqliteDb::exec(common(suite), QStringLiteral("INSERT INTO %1 (idbforbes) VALUES (7001234)").arg(t));
        // The key is the association number times 1000000 plus the herd number: 7 and 1234 give
        // 7001234. The neighbour 7001235 shows that the removal compares the whole key.
        SqliteDb::exec(common(suite), QStringLiteral("INSERT INTO %1 (idbforbes) VALUES (7001235)").arg(t));
    }
    // The same herd's key in a table outside the list: DeleteHerd must leave this row alone.
    SqliteDb::exec(common(suite), QStringLiteral("INSERT INTO dv_b86021 (idbforbes) VALUES (7001234)"));

    // The herd's database is still the open one here, so the removal also has to cope with its own
    // connection.
    ASSERT_TRUE(DeleteHerd(*suite.db, 7, 1234)) << boxes.texts().join('\n').toStdString();
    EXPECT_FALSE(suite.databaseExists(QStringLiteral("SE001234")));
    EXPECT_FALSE(HerdRegistered(*suite.db, 1234));
    // The member register row stays.
    EXPECT_EQ(registerRows(suite, 1234), QStringLiteral("none | 1 0 0 x1"));
    for (const QString &t : staging) {
        EXPECT_EQ(value(common(suite), QStringLiteral("SELECT count(*) FROM %1 WHERE idbforbes = 7001234").arg(t)).toInt(), 0) << t.toStdString();
        // Exactly one row must remain for the other herd, so emptying the staging tables would not
        // pass.
        EXPECT_EQ(value(common(suite), QStringLiteral("SELECT count(*) FROM %1 WHERE idbforbes = 7001235").arg(t)).toInt(), 1) << t.toStdString();
    }
    EXPECT_EQ(value(common(suite), QStringLiteral("SELECT count(*) FROM dv_b86021")).toInt(), 1);
}

TEST(HerdDatabases, AnExistingDatabaseAndRegisterRowAreUpdatedNotCreatedAgain)
{
    HerdTest::Installation suite;
    TestSupport::MessageBoxRecorder boxes;
    // A register row of another program, with its own association number and no flags.
    SqliteDb::exec(common(suite), QStringLiteral("INSERT INTO yr_besreg (idfornr, idbesnr, kdappl1, kdappl4) VALUES (3, 5, 0, 0)"));
    ASSERT_TRUE(addHerd(suite, 7, 5, {true, true, true, true, true, true}));
    // The row keeps its association number 3 and does not take the 7 from the call; only the flags
    // change. x1 shows that no second row was added.
    EXPECT_EQ(registerRows(suite, 5), QStringLiteral("3 1 1 x1 | 1 1 1 x1"));

    // Something of the default items removed: a second creation script would bring it back.
    SqliteDb::exec(suite.db->HerdConnection(), QStringLiteral("DELETE FROM yr_rappdef"));
    // A balance file is handed over although the database already exists. It must not be read in,
    // so yr_harst stays empty below.
    const QString ib = HerdTest::writeOpeningBalance(suite.dataFile(QStringLiteral("IB_000005.dat")),
                                                     {HerdTest::openingBalanceRecord()});
    // Without milk production recording, insemination and H-recording are off.
    ASSERT_TRUE(addHerd(suite, 9, 5, {false, true, true, true, true, false}, ib));
    const QSqlDatabase herdDb = suite.db->HerdConnection();
    EXPECT_EQ(value(herdDb, QStringLiteral("SELECT count(*) FROM yr_rappdef")).toInt(), 0);
    EXPECT_EQ(value(herdDb, QStringLiteral("SELECT count(*) FROM yr_harst")).toInt(), 0);
    // The flags in the herd's own database follow the new choices: milk production off, meat
    // production on, H-recording off although it was chosen.
    EXPECT_EQ(besjournFlags(herdDb), QStringLiteral("0 1 0 x1"));
    // The herd register row keeps both its flags, and the member row is set to zeros rather than
    // removed.
    EXPECT_EQ(registerRows(suite, 5), QStringLiteral("3 1 1 x1 | 0 0 0 x1"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST(HerdDatabases, ACreationThatFailsHalfWayLeavesNoDatabaseAndNoRegisterRow)
{
    struct Case {
        const char *name;
        bool duplicateRecord;   // the opening balance fails on its second record
        bool dropMemberRegister; // the register statements fail after the herd register row
        const char *shownText;
    };
    // The two failures strike in different databases: the repeated record in the new herd's own,
    // the dropped table in the common one after the register row has been written. Both must be
    // undone completely.
    for (const Case c : {Case{"opening balance", true, false, "rad 2"}, Case{"member register", false, true, "yr_medreg"}}) {
        SCOPED_TRACE(c.name);
        // A new installation for each case, since the second one drops a table that the first
        // needs.
        HerdTest::Installation suite;
        TestSupport::MessageBoxRecorder boxes;
        // Herd 1 is there so that a database is open before the failure; the checks at the end
        // want it open again.
        ASSERT_TRUE(addHerd(suite, 7, 1, {true, true, false, false, false, false}));
        ASSERT_EQ(SqliteDb::databaseName(suite.db->HerdConnection()), QStringLiteral("SE000001"));

        // Only now, after herd 1 has been entered: without this table its creation would have
        // failed as well.
        if (c.dropMemberRegister) SqliteDb::exec(common(suite), QStringLiteral("DROP TABLE yr_medreg"));
        const QString record = HerdTest::openingBalanceRecord();
        const QString ib = HerdTest::writeOpeningBalance(
            suite.dataFile(QStringLiteral("IB_000002.dat")),
            c.duplicateRecord ? QStringList{record, record} : QStringList{record});
        EXPECT_FALSE(addHerd(suite, 7, 2, {true, true, false, false, false, false}, ib));

        // One box for one failure, and ASSERT because the text of the first box is read next.
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts().first().contains(QLatin1String(c.shownText))) << boxes.texts().first().toStdString();
        EXPECT_FALSE(suite.databaseExists(QStringLiteral("SE000002")));
        EXPECT_EQ(value(common(suite), QStringLiteral("SELECT count(*) FROM yr_besreg WHERE idbesnr = 2")).toInt(), 0);
        // The herd connection is back on the herd that was open before.
        EXPECT_TRUE(suite.db->HerdDbConnected());
        EXPECT_EQ(SqliteDb::databaseName(suite.db->HerdConnection()), QStringLiteral("SE000001"));
        // A transaction left open would take in later changes on this shared connection, and they
        // would be lost if it were never committed.
        EXPECT_FALSE(SqliteDb::inTransaction(common(suite)));
    }
}

TEST(HerdDatabases, AMissingScriptOrARejectedOpeningBalanceCreatesNothing)
{
    HerdTest::Installation suite;
    TestSupport::MessageBoxRecorder boxes;

    // The second record is cut to 99 characters, too short to be accepted. Its message has "Rad 2"
    // with a capital, unlike the "rad 2" of the repeated record in the test before.
    const QString shortLine = HerdTest::openingBalanceRecord().left(99);
    const QString ib = HerdTest::writeOpeningBalance(suite.dataFile(QStringLiteral("IB_000003.dat")),
                                                     {HerdTest::openingBalanceRecord(), shortLine});
    EXPECT_FALSE(addHerd(suite, 7, 3, {true, true, false, false, false, false}, ib));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("Rad 2"))) << boxes.texts().first().toStdString();
    EXPECT_FALSE(suite.databaseExists(QStringLiteral("SE000003")));

    // Emptied so that the comparison below sees only the boxes of the second attempt.
    boxes.clear();
    const QString script = suite.programFile(QStringLiteral("CreateSeDbDefaultItems.sql"));
    // Done last, because no new herd can be created once the script is gone.
    ASSERT_TRUE(QFile::remove(script));
    EXPECT_FALSE(addHerd(suite, 7, 3, {true, true, false, false, false, false}));
    // The message gives the full path, so the user can see which file is missing and where.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Skriptfil saknas: ") + script});
    EXPECT_FALSE(suite.databaseExists(QStringLiteral("SE000003")));
    EXPECT_FALSE(HerdRegistered(*suite.db, 3));
}

TEST(HerdDatabases, ListingForTheBackupTakesCommonAndTheMarkedHerds)
{
    HerdTest::Installation suite;
    TestSupport::MessageBoxRecorder boxes;
    // Herd 2 is added before herd 1, so the sorted lists below cannot simply follow the order of
    // creation.
    ASSERT_TRUE(addHerd(suite, 7, 2, {true, true, false, false, false, false}));
    ASSERT_TRUE(addHerd(suite, 7, 1, {true, true, false, false, false, false}));
    // Files that are not databases of the suite are no part of a backup.
    TestSupport::writeFile(QDir(suite.databaseFolder()).filePath(QStringLiteral("notes.txt")), "x");
    MarkHerdForBackup(*suite.db, 1);
    MarkHerdForBackup(*suite.db, 99); // no register row: nothing happens, nothing is shown

    // The old name must be gone after the call: ListDatabases replaces the list.
    QStringList names{QStringLiteral("stale")};
    // With true only marked herds are listed, with false all of them. Common comes first in both
    // cases, and herd 2 is missing here because it was not marked.
    EXPECT_TRUE(ListDatabases(*suite.db, names, true));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Common"), QStringLiteral("SE000001")}));
    EXPECT_TRUE(ListDatabases(*suite.db, names, false));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Common"), QStringLiteral("SE000001"), QStringLiteral("SE000002")}));
    // Still two rows: marking the unknown herd 99 must not have added one.
    EXPECT_EQ(value(common(suite), QStringLiteral("SELECT count(*) FROM yr_besreg")).toInt(), 2);

    EXPECT_TRUE(HerdRegistered(*suite.db, 2));
    EXPECT_FALSE(HerdRegistered(*suite.db, 99));
    EXPECT_TRUE(boxes.texts().isEmpty());

    // Without a common database the look-ups fail loudly instead of answering "no".
    suite.db->CloseCommonDb();
    // Both connections are closed before the file is deleted, since an open database file cannot
    // be removed on every platform.
    suite.db->CloseHerdDb();
    ASSERT_TRUE(QFile::remove(SqliteDb::filePath(suite.databaseFolder(), QStringLiteral("Common"))));
    // An exception keeps the two answers apart: false means the herd is not registered, DbError
    // that nobody could look.
    EXPECT_THROW(HerdRegistered(*suite.db, 2), DbError);
    EXPECT_THROW(ListDatabases(*suite.db, names, true), DbError);
}

TEST(HerdDatabases, ARemovalWhoseDatabaseCannotGoLeavesTheRowsAsTheyWere)
{
    HerdTest::Installation suite;
    TestSupport::MessageBoxRecorder boxes;
    ASSERT_TRUE(addHerd(suite, 7, 1234, {true, true, false, false, false, false}));
    SqliteDb::exec(common(suite), QStringLiteral("INSERT INTO dv_b86002 (idbforbes) VALUES (7001234)"));
    // The test lets go of the database itself, so that the other program is the only one holding
    // it.
    suite.db->CloseHerdDb();

    // The holder is a separate process, so closing connections in this program cannot free the
    // database.
    QProcess other;
    other.start(TestSupport::helperProgram(QStringLiteral("concurrent_writer")),
                {QStringLiteral("hold"), suite.databaseFolder(), QStringLiteral("SE001234")});
    ASSERT_TRUE(other.waitForStarted(10000));
    // The helper reports "ready" on its output. Without waiting for that line the removal could
    // run before the database is held, and succeed.
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("ready"));

    // EXPECT and not ASSERT, so that the lines that release the helper run even when this check
    // fails.
    EXPECT_FALSE(DeleteHerd(*suite.db, 7, 1234));
    // The line break lets the helper go on and end. Waiting for its end means that the checks
    // below no longer depend on the lock.
    other.write("\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));

    EXPECT_EQ(boxes.texts().size(), 1); // why the database could not be removed
    EXPECT_TRUE(suite.databaseExists(QStringLiteral("SE001234")));
    EXPECT_TRUE(HerdRegistered(*suite.db, 1234));
    // The staging row must still be there together with the register row: a herd whose database
    // remains must not lose part of its data in the common database.
    EXPECT_EQ(value(common(suite), QStringLiteral("SELECT count(*) FROM dv_b86002 WHERE idbforbes = 7001234")).toInt(), 1);
    EXPECT_FALSE(SqliteDb::inTransaction(common(suite)));
}
