/*
 * Checks the naming helpers, the index catalogue and the database connections that TDbGlobals
 * offers to the rest of the program. The name and catalogue tests need no files, while the
 * connection tests work on SQLite files in temporary folders that are deleted afterwards. Opening
 * a herd also attaches the common database under the schema name Common, so one connection serves
 * both. The last two tests go through the global message handler and through a live table data
 * set, and the settings test puts back the process-wide state it changes.
 */
#include "DataSetTable.h"
#include "DbDef.h"

#include "Errors.h"
#include "SqliteDb.h"
#include "TavoMsgh.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// ---- names ---------------------------------------------------------------------------

TEST(DbDefNames, HerdKeyAndDatabaseNames)
{
    // The key is the first number times 1000000 plus the second: 7 * 1000000 + 1234 = 7001234. Six
    // digits are thus left for the herd, and 999999 is the largest that does not spill into the
    // association.
    EXPECT_EQ(HerdKey(7, 1234), 7001234);
    EXPECT_EQ(HerdKey(99, 999999), 99999999);
    EXPECT_EQ(HerdDbName(0), QStringLiteral("SE000000"));
    EXPECT_EQ(HerdDbName(1234), QStringLiteral("SE001234"));
    // Short numbers are padded with zeros and long ones cut, so 1234567 gets the same name as
    // 123456.
    EXPECT_EQ(HerdDbName(1234567), QStringLiteral("SE123456")); // first six digits
    EXPECT_EQ(HerdDbNameStr(QStringLiteral("42")), QStringLiteral("SE000042"));
    // -1 selects the common database, whereas 0 is still a herd number, as SE000000 above shows.
    EXPECT_EQ(DatabaseNameFor(-1), QStringLiteral("Common"));
    EXPECT_EQ(DatabaseNameFor(5), QStringLiteral("SE000005"));
    EXPECT_EQ(HerdFolder(QStringLiteral("D"), 1234), QStringLiteral("D/SE001234"));
}

TEST(DbDefNames, FormatHerdId)
{
    // The association is brought to two digits, by padding (7 becomes 07) or cutting (123 becomes
    // 12), and zero turns into SE. The herd is padded or cut to six digits in the same way. If
    // either part is empty the result is empty, not a half-filled id.
    const struct { const char *association, *herd, *expected; } cases[] = {
        {"7", "1234", "07-001234"}, {"0", "1234", "SE-001234"},  {"SE", "1234", "SE-001234"},
        {"00", "1", "SE-000001"},   {"123", "1", "12-000001"},    {"12", "1234567", "12-123456"},
        {"", "1234", ""},           {"7", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatHerdId(QString::fromUtf8(c.association), QString::fromUtf8(c.herd)), QString::fromUtf8(c.expected))
            << c.association << " " << c.herd;
    // Text that is neither a number nor exactly SE throws, and lower case se counts as such text.
    for (const char *bad : {"se", "X", "7a"})
        EXPECT_THROW(FormatHerdId(QString::fromUtf8(bad), QStringLiteral("1")), ConvertError) << bad;
}

TEST(DbDefNames, MakeTableName)
{
    EXPECT_EQ(MakeTableName(0, QStringLiteral("HARST")), QStringLiteral("yr_harst"));
    EXPECT_EQ(MakeTableName(1, QStringLiteral("PMIND")), QStringLiteral("um_pmind"));
    EXPECT_EQ(MakeTableName(2, QStringLiteral("INDAKT")), QStringLiteral("dv_indakt"));
    // A group number outside 0 to 2 gives an empty name and no exception, so a caller has to check
    // for it.
    EXPECT_EQ(MakeTableName(3, QStringLiteral("HARST")), QString());
    EXPECT_EQ(MakeTableName(255, QStringLiteral("HARST")), QString());
    // Only A to Z are lowered.
    EXPECT_EQ(MakeTableName(0, QStringLiteral("BÅT")), QStringLiteral("yr_bÅt"));
}

// ---- the object after creation -------------------------------------------------------

TEST(DbGlobals, CreateFillsListsAndTouchesNoDatabase)
{
    QTemporaryDir dir;
    TDbGlobals db(dir.path());
    EXPECT_TRUE(db.LastDbVersion.isEmpty());
    EXPECT_FALSE(db.CommonDbCreated);
    EXPECT_FALSE(db.CommonDbOutdated);
    EXPECT_FALSE(db.HerdDbOutdated);
    // Each entry is a view name, a bar, and then the key fields separated by semicolons.
    EXPECT_EQ(db.ViewKeys, (QStringList{QStringLiteral("yr_view_journal|idnrhand"),
                                        QStringLiteral("yr_view_harst|idfor;idbes;idonr;kdkoen;idfaar"),
                                        QStringLiteral("dv_view_indpm2|idfodid;idpnr1;idpnr2")}));
    EXPECT_EQ(db.GetIndexNames(QStringLiteral("yr_harst")).size(), 13); // catalogue filled

    // List 0 stays empty so that the lists can be addressed by their numbers 1 to 9; the sizes
    // array has a leading 0 for the same reason.
    EXPECT_TRUE(db.DbfFiles[0].isEmpty());
    const int sizes[10] = {0, 15, 45, 10, 6, 27, 21, 24, 9, 31};
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(db.DbfFiles[i].size(), sizes[i]) << "list " << i;
    EXPECT_EQ(db.DbfFiles[1].mid(0, 9),
              (QStringList{"BESREG.DBF", "BESREG.MDX", "KODLAK.DBF", "KODLAK.MDX", "KODDIAG.DBF",
                           "KODDIAG.MDX", "MEDREG.DBF", "MEDREG.MDX", "MEDREG.DBT"}));
    EXPECT_EQ(db.DbfFiles[6].mid(8, 3), (QStringList{"YNKVAR.DBF", "YNKVAR.DBT", "YNKVAR.MDX"}));
    // The extensions do not come in fixed sets: BESUPP has a DBT but no MDX, and BESVFDV has just
    // its DBF. Code that walks a list must therefore look at each extension and not step by two or
    // three.
    EXPECT_EQ(db.DbfFiles[8], (QStringList{"BESGCO.DBF", "BESGCO.MDX", "BESLAKTK.DBF", "BESLAKTK.MDX", "BESUPP.DBF",
                                           "BESUPP.DBT", "BESVFDV.DBF", "INDSJUKD.DBF", "INDSJUKD.MDX"}));
    EXPECT_EQ(db.DbfFiles[5].first(3), (QStringList{"AKTIND.DBF", "BESVAR.DBF", "IMPFKALV.DBF"}));
    EXPECT_EQ(db.DbfFiles[9].last(2), (QStringList{"RAPPINS.DBF", "RAPPINS.MDX"}));

    // The staging tables as the herd deletion derives them from list 7.
    QStringList staging;
    // Of the 24 entries the 12 with .DBF name a table, and the others are skipped so that no table
    // appears twice. Cutting four characters drops the extension: B86002.DBF becomes B86002 and
    // then dv_b86002.
    for (const QString &f : db.DbfFiles[7])
        if (f.contains(QLatin1String(".DBF"))) staging << MakeTableName(2, f.left(f.size() - 4));
    EXPECT_EQ(staging, (QStringList{"dv_b86002", "dv_b86003", "dv_b86006", "dv_b86007", "dv_b86009", "dv_b86010",
                                    "dv_b86012", "dv_b86050", "dv_b86060", "dv_b86295", "dv_b86296", "dv_b86503"}));

    EXPECT_FALSE(db.HerdDbConnected());
    // Before the first open the getter returns an invalid handle and does not open anything
    // itself.
    EXPECT_FALSE(db.CommonConnection().isValid());
    EXPECT_TRUE(db.CloseHerdDb()); // no herd opened yet
    EXPECT_TRUE(db.CloseCommonDb());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// ---- catalogue lookups ---------------------------------------------------------------

TEST(DbGlobals, IndexLookupsIgnoreCase)
{
    TDbGlobals db;
    // Case is ignored in the table and index names passed in, but the fields come back as the
    // catalogue spells them, with modifiers such as CIS and DESC included.
    EXPECT_EQ(db.GetIndexFields(QStringLiteral("yr_besreg"), QStringLiteral("besnamn")), QStringLiteral("BEBESNAMN CIS"));
    EXPECT_EQ(db.GetIndexFields(QStringLiteral("DV_INDAKT"), QStringLiteral("LAKT.NR")),
              QStringLiteral("ANLAKT;DAKALV DESC;IDBONR"));
    EXPECT_EQ(db.GetIndexFields(QStringLiteral("yr_view_harst"), QStringLiteral("idbonr")), QStringLiteral("IDBONR;KDKOEN"));
    // An unknown index and an unknown table both give an empty string, so the result does not tell
    // which of the two was missing.
    EXPECT_TRUE(db.GetIndexFields(QStringLiteral("yr_harst"), QStringLiteral("nosuch")).isEmpty());
    EXPECT_TRUE(db.GetIndexFields(QStringLiteral("nosuch"), QStringLiteral("IND")).isEmpty());

    // The names come in catalogue order, not alphabetically: DAFOED stands before AALDER.
    EXPECT_EQ(db.GetIndexNames(QStringLiteral("yr_harst")),
              (QStringList{"DAFOED", "AALDER", "DASENKALVN", "DAUTGANG", "DAUTGANGB", "FULLSTID", "IDBONR", "IDONR",
                           "IND", "IND3", "KDKOEN", "NAMN", "DJURTYP"}));
    // Equal names are kept as separate entries, so a name is not a unique key within a table.
    EXPECT_EQ(db.GetIndexNames(QStringLiteral("um_pmind")), (QStringList{"PRIMARY", "PRIMARY"}));
    EXPECT_TRUE(db.GetIndexNames(QStringLiteral("nosuch")).isEmpty());
    // BESNAMN counts as a single-field index although its field carries the CIS modifier.
    EXPECT_EQ(db.GetSingleFieldIndexNames(QStringLiteral("YR_BESREG")), (QStringList{"IDBESNR", "BESNAMN"}));

    // The answer has one entry per requested name, in the order asked. The unknown name leaves an
    // empty string in its place, so positions in the two lists still match.
    EXPECT_EQ(db.GetIndexFieldsList(QStringLiteral("yr_sin"), {"dahandb", "nosuch", "IDBONR"}),
              (QStringList{"DAHAND DESC", "", "IDBONR"}));
    EXPECT_TRUE(db.GetIndexFieldsList(QStringLiteral("yr_sin"), {}).isEmpty());
}

TEST(DbGlobals, IndexNameByFieldsReadsSortFieldsAsTheirFields)
{
    TDbGlobals db;
    // The suffix _SF is disregarded and case ignored before the whole list is compared. For
    // example, dafoed_sf desc;idbonr;kdkoen_sf is read as DAFOED DESC;IDBONR;KDKOEN, which is
    // AALDER. Order modifiers still count, and the search stays within the given table.
    const struct { const char *table, *fields, *name; } cases[] = {
        {"yr_journal", "idnrhand desc", "IDNRHANDB"},
        {"yr_journal", "IDNRHAND_SF DESC", "IDNRHANDB"},
        {"yr_sin", "DAHAND DESC", "DAHANDB"},
        {"yr_harst", "dafoed_sf desc;idbonr;kdkoen_sf", "AALDER"},
        {"yr_besreg", "bebesnamn cis", "BESNAMN"},
        {"yr_besreg", "BEBESNAMN", ""},   // the modifier is part of the list
        {"yr_sin", "IDNRHAND DESC", ""},  // the fields of another table
        {"nosuch", "IDBONR", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db.GetIndexNameByFields(QString::fromLatin1(c.table), QString::fromLatin1(c.fields)),
                  QString::fromLatin1(c.name))
            << c.table << " " << c.fields;
}

// ---- connections ---------------------------------------------------------------------

namespace {

// A common database with one herd registered and two herd databases, in a folder.
struct DatabaseFolder {
    QTemporaryDir dir;

    DatabaseFolder()
    {
        {
            // The handles live in an inner block so that they are destroyed before the connection
            // names are removed below.
            QSqlDatabase c = SqliteDb::open(QStringLiteral("fixture.common"), SqliteDb::filePath(dir.path(), "Common"), true);
            SqliteDb::exec(c, "CREATE TABLE yr_besreg (idfornr INTEGER, idbesnr INTEGER, bebesnamn TEXT)");
            SqliteDb::exec(c, "INSERT INTO yr_besreg VALUES (?, ?, ?)", {7, 1234, QStringLiteral("Gården")});
            QSqlDatabase h = SqliteDb::open(QStringLiteral("fixture.herd"), SqliteDb::filePath(dir.path(), "SE001234"), true);
            SqliteDb::exec(h, "CREATE TABLE yr_harst (idbonr INTEGER)");
            SqliteDb::exec(h, "INSERT INTO yr_harst VALUES (17)");
            // This herd's table stays empty while the first herd has one row, so a row count tells
            // which herd a connection is reading.
            QSqlDatabase h2 = SqliteDb::open(QStringLiteral("fixture.herd2"), SqliteDb::filePath(dir.path(), "SE000042"), true);
            SqliteDb::exec(h2, "CREATE TABLE yr_harst (idbonr INTEGER)");
            c.close();
            h.close();
            h2.close();
        }
        // The names are fixed, so they have to be free again before another test builds its own
        // folder.
        for (const char *name : {"fixture.common", "fixture.herd", "fixture.herd2"})
            QSqlDatabase::removeDatabase(QString::fromLatin1(name));
    }
    QString path() const { return dir.path(); }
};

} // namespace

TEST(DbGlobals, HerdConnectionReadsCommonTablesThroughCommon)
{
    // Declared before db so that it is destroyed after it, and the files are deleted once the
    // object using them is gone.
    DatabaseFolder folder;
    TDbGlobals db;
    db.SetDatabaseFolder(folder.path());
    EXPECT_EQ(db.DatabaseFolder(), folder.path());

    // The common database has not been opened separately here; opening the herd is enough to make
    // its tables readable.
    ASSERT_TRUE(db.OpenHerdConnection(HerdDbName(1234), false).isOpen());
    EXPECT_TRUE(db.HerdDbConnected());
    QSqlDatabase herd = db.HerdConnection();
    EXPECT_EQ(SqliteDb::databaseName(herd), QStringLiteral("SE001234"));
    EXPECT_EQ(SqliteDb::selectValue(herd, "SELECT COUNT(*) FROM yr_harst").toInt(), 1);
    // The prefix is the schema name of the attached file, and queries on common tables over this
    // connection rely on it.
    EXPECT_EQ(SqliteDb::selectValue(herd, "SELECT b.bebesnamn FROM Common.yr_besreg b WHERE b.idbesnr = ?", {1234}).toString(),
              QStringLiteral("Gården"));
    // A join across the two databases in one statement.
    EXPECT_EQ(SqliteDb::selectValue(herd, "SELECT h.idbonr FROM yr_harst h, Common.yr_besreg b WHERE b.idfornr = 7").toInt(), 17);
    // QSqlDatabase copies share one connection, so the test gives up its copy before the
    // connection is switched to another file.
    herd = QSqlDatabase();

    // Another herd on the same connection: the common database is attached again.
    ASSERT_TRUE(db.OpenHerdConnection(HerdDbName(42), false).isOpen());
    herd = db.HerdConnection();
    EXPECT_EQ(SqliteDb::databaseName(herd), QStringLiteral("SE000042"));
    EXPECT_EQ(SqliteDb::selectValue(herd, "SELECT COUNT(*) FROM Common.yr_besreg").toInt(), 1);
    // Zero rows, against one before, show that the unqualified table name now reaches the second
    // herd's file.
    EXPECT_EQ(SqliteDb::selectValue(herd, "SELECT COUNT(*) FROM yr_harst").toInt(), 0);
    herd = QSqlDatabase();

    EXPECT_TRUE(db.CloseHerdDb());
    EXPECT_FALSE(db.HerdDbConnected());
    EXPECT_TRUE(db.CloseHerdDb()); // closing twice is fine
}

TEST(DbGlobals, CommonConnectionOpensAndCloses)
{
    DatabaseFolder folder;
    TDbGlobals db(folder.path());
    QSqlDatabase common = db.OpenCommonConnection(false);
    EXPECT_TRUE(common.isOpen());
    EXPECT_EQ(SqliteDb::databaseName(common), QStringLiteral("Common"));
    EXPECT_EQ(SqliteDb::selectValue(common, "SELECT idbesnr FROM yr_besreg").toInt(), 1234);
    EXPECT_TRUE(db.CommonConnection().isOpen());
    common = QSqlDatabase();
    EXPECT_TRUE(db.CloseCommonDb());
    // The getter reports the closed state and does not reopen the database on its own.
    EXPECT_FALSE(db.CommonConnection().isOpen());
    // Open again after a close (the start-up opens it again after a restore).
    EXPECT_TRUE(db.OpenCommonConnection(false).isOpen());
}

TEST(DbGlobals, CommonConnectionCreatesOnlyWhenAsked)
{
    QTemporaryDir dir;
    TDbGlobals db(dir.path());
    // SQLite by default creates a missing file when it opens one, so the test checks both the
    // exception and that no file was left behind.
    EXPECT_THROW(db.OpenCommonConnection(false), DbError);
    EXPECT_FALSE(QFileInfo::exists(SqliteDb::filePath(dir.path(), "Common")));
    EXPECT_TRUE(db.OpenCommonConnection(true).isOpen());
    EXPECT_TRUE(QFileInfo::exists(SqliteDb::filePath(dir.path(), "Common")));

    // Without a folder there is no place for the file, so even permission to create it ends in
    // DbError.
    TDbGlobals noFolder;
    EXPECT_THROW(noFolder.OpenCommonConnection(true), DbError);
}

TEST(DbGlobals, HerdConnectionFailsOnMissingDatabases)
{
    // The messages and the version check of opening a herd are tested with the start-up.
    DatabaseFolder folder;
    TDbGlobals db(folder.path());

    EXPECT_THROW(db.OpenHerdConnection(HerdDbName(999999), false), DbError);
    EXPECT_FALSE(db.HerdDbConnected());
    EXPECT_FALSE(QFileInfo::exists(SqliteDb::filePath(folder.path(), "SE999999"))); // nothing created

    // A herd that was open is closed when the next one fails.
    ASSERT_TRUE(db.OpenHerdConnection(HerdDbName(1234), false).isOpen());
    // A failed switch does not fall back to the previous herd. After catching the error, a caller
    // has no herd open and must open one again.
    EXPECT_THROW(db.OpenHerdConnection(HerdDbName(999999), false), DbError);
    EXPECT_FALSE(db.HerdDbConnected());

    // Without the common database the herd cannot be opened, and no empty one appears.
    const QString common = SqliteDb::filePath(folder.path(), "Common");
    // Some platforms refuse to delete a file that is in use, so this step depends on the failed
    // open above having closed the herd connection and the common database attached to it.
    ASSERT_TRUE(QFile::remove(common));
    EXPECT_THROW(db.OpenHerdConnection(HerdDbName(1234), false), DbError);
    EXPECT_FALSE(QFileInfo::exists(common));
}

TEST(DbDefSettings, ForwardsTheMessageHandlersSettings)
{
    // HOME and the program folder are pointed at temporary folders before the handler is
    // constructed, which keeps the user's own settings out of the result.
    QTemporaryDir home, program, data;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    TZelTaVoMsgHandler::SetProgramFolderOverride(program.path());
    // The section name is written as single Latin-1 bytes, F6 for ö and E4 for ä, not as UTF-8, so
    // the reader has to decode the file accordingly.
    TestSupport::writeFile(program.filePath(QStringLiteral("tavoinst.ini")),
                           "[S\xF6kv\xE4gar]\r\nData=" + data.path().toLocal8Bit() + "\r\n[Special]\r\nParam2=1\r\n");
    {
        TZelTaVoMsgHandler handler;
        // The static getters find their settings through this global pointer, so it is set before
        // they are called.
        ZelTaVoMsgHandler = &handler;
        TDbGlobals db;
        EXPECT_EQ(TDbGlobals::GetDataFolder(), data.path());
        EXPECT_EQ(db.DatabaseFolder(), handler.GetDatabaseFolder());
        // The ini file holds Param2=1 and no Param1, so an absent switch reads as false. The 30
        // generations below are likewise what comes back with no entry for them in this file.
        EXPECT_TRUE(TDbGlobals::GetSpecialParam2());
        EXPECT_FALSE(TDbGlobals::GetSpecialParam1());
        EXPECT_EQ(TDbGlobals::GetAutoBackupMaxGenerations(), 30);
        EXPECT_EQ(TDbGlobals::GetCommonIniFileName(), data.path() + QStringLiteral("/tavo.ini"));
        // A folder set explicitly takes precedence over the one from the handler.
        db.SetDatabaseFolder(data.path());
        EXPECT_EQ(db.DatabaseFolder(), data.path());
        // Cleared before the handler goes out of scope, so the pointer does not outlive its
        // object; with no handler the getter then throws TavoError.
        ZelTaVoMsgHandler = nullptr;
    }
    EXPECT_THROW(TDbGlobals::GetDataFolder(), TavoError);
    // The override and HOME belong to the whole process and would otherwise reach tests that run
    // later.
    TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
    qputenv("HOME", oldHome);
}

// The sort orders every window chooses by name: found in any case, with a field's sort
// field where the table has one, and an unknown name told every time with the sort cleared.
TEST(DbDefSetIndex, SortsByTheCataloguesFieldsAndTellsAboutUnknownIndexes)
{
    QTemporaryDir dir;
    TDbGlobals globals(dir.path());
    // The common connection merely supplies an empty database here; SetIndex looks the table up by
    // name, so yr_harst need not be in a herd file.
    QSqlDatabase herd = globals.OpenCommonConnection(true);
    SqliteDb::exec(herd, QStringLiteral("CREATE TABLE yr_harst (IDBONR INTEGER, KDKOEN INTEGER, DAFOED DATE)"));
    // Two rows share IDBONR 1 and arrive with KDKOEN 2 before 1, so the expected order comes out
    // right only if the second sort field is applied too.
    for (const auto &[bonr, koen] : {std::pair{3, 1}, std::pair{1, 2}, std::pair{1, 1}, std::pair{2, 1}})
        SqliteDb::exec(herd, QStringLiteral("INSERT INTO yr_harst (IDBONR, KDKOEN) VALUES (?, ?)"), {bonr, koen});
    TableDataSet table(herd, QStringLiteral("yr_harst"));
    table.open();
    // Collects the message box texts so that they can be compared below.
    TestSupport::MessageBoxRecorder boxes;

    globals.SetIndex(table, QStringLiteral("idbonr"));
    // The table has no _SF columns, so the catalogue's plain field names are used unchanged.
    EXPECT_EQ(table.indexFieldNames(), QStringLiteral("IDBONR;KDKOEN"));
    QStringList order;
    for (table.first(); !table.eof(); table.next())
        order << table.value(QStringLiteral("IDBONR")).toString() + u'/' + table.value(QStringLiteral("KDKOEN")).toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("1/1"), QStringLiteral("1/2"), QStringLiteral("2/1"), QStringLiteral("3/1")}));
    EXPECT_TRUE(boxes.texts().isEmpty());

    for (int i = 0; i < 2; ++i) globals.SetIndex(table, QStringLiteral("Saknas"));
    // Two calls give two messages, the second one although the sort had already been cleared by
    // the first.
    EXPECT_EQ(boxes.texts(), QStringList(2, QStringLiteral("Index: Saknas not found for table yr_harst")));
    EXPECT_EQ(table.indexFieldNames(), QString());

    // Takes the field list itself, with no index name involved. KDKOEN 1 comes first and holds
    // IDBONR 3, 1 and 2; descending order puts 3 on the first row.
    globals.SetIndexFields(table, QStringLiteral("KDKOEN;IDBONR DESC"));
    EXPECT_EQ(table.indexFieldNames(), QStringLiteral("KDKOEN;IDBONR DESC"));
    table.first();
    EXPECT_EQ(table.value(QStringLiteral("IDBONR")).toInt(), 3);
    table.close();
}
