// The schema scripts of the common and the herd databases: they run on fresh databases
// the way the start-up runs them (statements split as SQLite reads them, one
// transaction), the update scripts are idempotent and reach the same schema, every
// table lies in the database that owns it, and the views work with Common attached.
#include "Errors.h"
#include "SqliteDb.h"
#include "VersionInfo.h"
#include "SourceTree.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The scripts are read from the sql directory of the source tree, so the tests run the script text
// as it stands in the sources.
QString scriptFile(const char *name)
{
    return SourceTreePath(QStringLiteral("sql/")) + QString::fromLatin1(name);
}

const char *const CreateCommon = "CreateCommonDbDefaultItems.sql";
const char *const UpdateCommon = "UpdateCommonDbItems.sql";
const char *const CreateHerd = "CreateSeDbDefaultItems.sql";
const char *const UpdateHerd = "UpdateSeDbItems.sql";
// Unlike the other four, this script makes TEMP views. They last only as long as the connection,
// so every new connection to a herd database has to run it again.
const char *const HerdTempViews = "CreateSeDbTempViews.sql";

// Runs a script file in one transaction; the first failing statement rolls it back.
void runScript(QSqlDatabase &db, const char *name)
{
    // The ASSERT and FAIL macros return from the enclosing function, which is why runScript
    // returns void. They end runScript only: the calling test body goes on with its next line
    // after a failure.
    QFile file(scriptFile(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QStringList statements = SqliteDb::splitStatements(QString::fromUtf8(file.readAll()));
    // An empty or comment-only script would otherwise run through the loop and pass without having
    // done anything.
    ASSERT_FALSE(statements.isEmpty()) << name;
    SqliteDb::beginImmediate(db);
    try {
        // The commit stands inside the try block, so a DbError from the commit leads to the
        // rollback just as one from a statement does. Without the rollback the transaction would
        // stay open on the connection.
        for (const QString &s : statements) SqliteDb::exec(db, s);
        SqliteDb::commit(db);
    } catch (const DbError &e) {
        SqliteDb::rollback(db);
        FAIL() << name << ": " << e.what();
    }
}

// Returns the first column of every result row as text, in the order the query gives. A NULL
// becomes an empty string, which is why the queries below put '-' in its place with COALESCE. A
// failing query is reported through EXPECT, since ASSERT cannot be used in a function that returns
// a value, and gives an empty list.
QStringList column(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

// Names keep the case they have in the schema, so the sets are compared case by case. SQLite's own
// objects, such as sqlite_sequence and the automatic indexes, are left out because no script names
// them. Pass "temp" as schema for the TEMP views, which are not listed in main.
std::set<QString> objects(const QSqlDatabase &db, const char *type, const QString &schema = QStringLiteral("main"))
{
    std::set<QString> out;
    for (const QString &n : column(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = '%2'")
                                           .arg(schema, QLatin1String(type))))
        if (!n.startsWith(QLatin1String("sqlite_"))) out.insert(n);
    return out;
}

// Every object with its definition, and every column with its declared type.
std::map<QString, QString> schemaOf(const QSqlDatabase &db)
{
    // Two kinds of key share the map: type and name, as in "table yr_ras", with the SQL text as
    // value, and "column yr_ras.idras" followed by the declared type, with an empty value. The SQL
    // text is compared as SQLite stores it, so even a difference in spacing inside a CREATE
    // statement makes two schemas unequal. The column entries make a missing or retyped column
    // easy to find in the failure output.
    std::map<QString, QString> out;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'")));
    while (q.next()) out[q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()] = q.value(2).toString();
    for (const QString &t : objects(db, "table"))
        for (const QString &c : column(db, QStringLiteral("SELECT name || ' ' || type FROM pragma_table_info('%1')").arg(t)))
            out[QStringLiteral("column %1.%2").arg(t, c)] = QString();
    return out;
}

QString version(const QSqlDatabase &db)
{
    return SqliteDb::selectValue(db, QStringLiteral("SELECT result FROM GetDBVersion")).toString();
}

qlonglong count(const QSqlDatabase &db, const QString &table)
{
    // A table name cannot be bound as a parameter, so it is put into the SQL text; pass only fixed
    // names.
    return SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

// The former file names of the suite's tables by owner and database: prefix, common?, names.
struct TableList { const char *prefix; bool common; QStringList names; };
// The list is built at the first call and shared afterwards. The same name may occur under several
// prefixes: RAPPDEF gives yr_rappdef, um_rappdef and dv_rappdef, so a name identifies a table only
// together with its prefix.
const std::vector<TableList> &dbfFiles()
{
    static const std::vector<TableList> lists = {
        {"yr_", true, {"BESREG", "KODLAK", "KODDIAG", "MEDREG", "RAS", "TJM", "VETBEH"}},
        {"yr_", false, {"BESJOURN", "BETINSDR", "BRFOBPL", "DJE", "FOSTMODE", "GRP", "GRPDATA", "GRPDJUR", "HARST",
                        "JOURNAL", "KALVNING", "LEVPPN", "MJBARHET", "MJKRED", "MJOLK", "PRHUVUD", "SANDCDB", "SIN",
                        "SJUK", "SLAKTDAT", "TJUR", "VAGNING"}},
        {"yr_", false, {"FRIFILT", "FRIRDEF", "LSB", "RAPPDEF", "RAPPINS"}},
        {"um_", true, {"MANSYS", "MANSYSIN", "SPECDDNR"}},
        {"um_", false, {"AKTIND", "BESVAR", "IMPFKALV", "IMPINK", "IMPINSBET", "IMPKALVN", "IMPMLK", "IMPSINSJ",
                        "IMPUTG", "PMBES", "PMIND", "PROFDEF", "RAPPDEF", "RAPPINS", "SENDSTAT", "TJMNR"}},
        {"dv_", true, {"DIAGNKOD", "RASINS", "SGCOHUV", "SGCODEF", "YNKVAR", "SRAPPDEF", "SRAPPDHUV", "SVFDVDEF",
                       "SVFDVHUV", "TGUREA"}},
        {"dv_", true, {"B86002", "B86003", "B86006", "B86007", "B86009", "B86010", "B86012", "B86050", "B86060",
                       "B86295", "B86296", "B86503"}},
        {"dv_", false, {"BESGCO", "BESLAKTK", "BESUPP", "BESVFDV", "INDSJUKD"}},
        {"dv_", false, {"BELDEF", "BESHUKURV", "BESPM", "BESPMAAR", "BESPROG", "BESVAR", "INDAKT", "INDINSBETDR",
                        "INDKALV", "INDHAEND", "INDPMAAR", "INDPMFOD", "INDPROG", "MJKPRVAR", "RAPPDEF", "RAPPINS"}},
    };
    return lists;
}

// Tables that other parts of the suite name, by database.
const QStringList extraCommonTables = {"yr_utgorsak", "yr_utgbiorsak", "yr_kalvanv", "yr_floss", "dv_b86021"};
// These are full table names in lower case, prefix included, because the test uses them unchanged
// while it builds and lowers the names from dbfFiles.
const QStringList extraHerdTables = {"yr_hull", "yr_sandfil", "um_imphull", "dv_inddiv", "dv_indresm",
                                     "dv_besresm", "dv_besman", "dv_besdiv", "dv_bessjukd"};

// Each test gets its own temporary directory, so databases of the same name in different tests do
// not meet. The QSqlDatabase handles are locals of the test body and are gone when TearDown
// removes the connections; Qt warns about a connection that is removed while a handle still uses
// it. The directory is deleted last, with the fixture.
class SchemaScripts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        for (const QString &name : names) QSqlDatabase::removeDatabase(name);
    }
    // The name decides both the connection and the file, so two databases that are open in one
    // test need different names. The connection is noted before it is opened, so TearDown removes
    // it even if opening throws.
    QSqlDatabase open(const QString &dbName)
    {
        const QString connection = QStringLiteral("schema_") + dbName;
        names << connection;
        return SqliteDb::open(connection, SqliteDb::filePath(dir.path(), dbName), true);
    }
    QTemporaryDir dir;
    QStringList names;
};

TEST_F(SchemaScripts, CreateThenUpdateKeepsTheSchemaAndAnswersTheVersion)
{
    struct Case { const char *dbName, *create, *update; };
    for (const Case c : {Case{"Common", CreateCommon, UpdateCommon}, Case{"SE123456", CreateHerd, UpdateHerd}}) {
        SCOPED_TRACE(c.dbName);
        QSqlDatabase db = open(QString::fromLatin1(c.dbName));
        runScript(db, c.create);
        EXPECT_EQ(version(db), QString::fromLatin1(VersionInfo::DatabaseVersion));
        // The line before ties the script to the program's constant, and this one pins the number
        // itself. A new schema version therefore needs the scripts, the constant and the literals
        // in this test changed together.
        EXPECT_EQ(version(db), QStringLiteral("6.32"));
        const auto created = schemaOf(db);
        // The first run shows that the update leaves a newly created database alone, the second
        // that it can follow itself.
        runScript(db, c.update);
        runScript(db, c.update);
        EXPECT_EQ(schemaOf(db), created);
        EXPECT_EQ(version(db), QStringLiteral("6.32"));
    }
}

TEST_F(SchemaScripts, UpdateOnAnEmptyDatabaseBuildsWhatCreateBuilds)
{
    // A database without the version view has the empty version, so the start-up runs the
    // update script on it; it must end with the same tables, columns, indexes and views.
    struct Case { const char *create, *update; };
    for (const Case c : {Case{CreateCommon, UpdateCommon}, Case{CreateHerd, UpdateHerd}}) {
        SCOPED_TRACE(c.create);
        // The first ten characters keep the two cases apart: the names become ACreateComm and
        // BCreateComm, then ACreateSeDb and BCreateSeDb, so four separate databases are made.
        QSqlDatabase created = open(QStringLiteral("A") + QString::fromLatin1(c.create).left(10));
        QSqlDatabase updated = open(QStringLiteral("B") + QString::fromLatin1(c.create).left(10));
        runScript(created, c.create);
        runScript(updated, c.update);
        EXPECT_EQ(schemaOf(updated), schemaOf(created));
    }
}

TEST_F(SchemaScripts, DeliveredRowsAreThereOnceAfterEveryRun)
{
    QSqlDatabase herd = open(QStringLiteral("SE000001"));
    runScript(herd, CreateHerd);
    // Both changes are made before the updates, so a script that deleted and reinserted the
    // delivered rows would be caught by the checks below even though the row counts stayed right.
    SqliteDb::exec(herd, QStringLiteral("UPDATE yr_besjourn SET kdmjolkpr = 1, idpnr = ?"), {QStringLiteral("123456-7890")});
    SqliteDb::exec(herd, QStringLiteral("UPDATE yr_rappdef SET idselected = 104 WHERE idgroup = 6 AND idreport = 2 AND idcolumn = 0"));
    runScript(herd, UpdateHerd);
    runScript(herd, UpdateHerd);
    // Free reports 0 to 9 have 30 empty column slots each; a chosen column stays chosen.
    EXPECT_EQ(SqliteDb::selectValue(herd, QStringLiteral("SELECT COUNT(*) || '/' || MAX(idreport) || '/' || MAX(idcolumn) "
                                                         "FROM yr_rappdef WHERE idgroup = 6")).toString(), QStringLiteral("300/9/29"));
    // An empty slot holds -1. With one of the 300 slots set to 104 the sum is 104 - 299 = -195.
    // Had the update reset the chosen slot, the sum would be -300.
    EXPECT_EQ(SqliteDb::selectValue(herd, QStringLiteral("SELECT SUM(idselected) FROM yr_rappdef WHERE idgroup = 6")).toInt(), 104 + 1 - 300);
    for (const char *t : {"yr_besjourn", "yr_dje", "um_besvar", "dv_besvar", "dv_besupp", "dv_mjkprvar"})
        EXPECT_EQ(count(herd, QString::fromLatin1(t)), 1) << t;
    // The update keeps the row's values, and the columns' defaults fill a new row.
    EXPECT_EQ(SqliteDb::selectValue(herd, QStringLiteral("SELECT idpnr FROM yr_besjourn")).toString(), QStringLiteral("123456-7890"));
    EXPECT_EQ(SqliteDb::selectValue(herd, QStringLiteral("SELECT uppdlop FROM yr_besjourn")).toInt(), 0);
    EXPECT_EQ(SqliteDb::selectValue(herd, QStringLiteral("SELECT hkontr FROM yr_besjourn")).toInt(), 0);
}

TEST_F(SchemaScripts, EveryTableLiesInTheDatabaseThatOwnsIt)
{
    QSqlDatabase common = open(QStringLiteral("Common"));
    QSqlDatabase herd = open(QStringLiteral("SE000002"));
    runScript(common, CreateCommon);
    runScript(herd, CreateHerd);
    const auto commonTables = objects(common, "table");
    const auto herdTables = objects(herd, "table");
    // These are copies, so appending the names from dbfFiles leaves the constants as they are. A
    // new table is checked only once its name stands in one of the lists.
    QStringList expectCommon = extraCommonTables, expectHerd = extraHerdTables;
    for (const TableList &list : dbfFiles())
        for (const QString &n : list.names)
            (list.common ? expectCommon : expectHerd) << (QString::fromLatin1(list.prefix) + n).toLower();
    for (const QString &t : expectCommon) {
        EXPECT_TRUE(commonTables.count(t)) << "common lacks " << t.toStdString();
        EXPECT_FALSE(herdTables.count(t)) << "herd holds " << t.toStdString();
    }
    for (const QString &t : expectHerd) {
        EXPECT_TRUE(herdTables.count(t)) << "herd lacks " << t.toStdString();
        EXPECT_FALSE(commonTables.count(t)) << "common holds " << t.toStdString();
    }
    // Views are compared as whole sets, unlike the tables, so a new permanent view fails here
    // until it is added.
    EXPECT_EQ(objects(common, "view"), (std::set<QString>{QStringLiteral("GetDBVersion")}));
    EXPECT_EQ(objects(herd, "view"), (std::set<QString>{QStringLiteral("GetDBVersion"), QStringLiteral("dv_view_indpm2")}));
}

TEST_F(SchemaScripts, KeysRefuseDuplicatesWhereRowsAreUnique)
{
    QSqlDatabase herd = open(QStringLiteral("SE000003"));
    runScript(herd, CreateHerd);
    struct Case { const char *insert; };
    const Case cases[] = {
        {"INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar) VALUES ('SE', 123456, 12, 2, 2020)"},
        {"INSERT INTO yr_journal (idnrhand) VALUES (1)"},
        {"INSERT INTO dv_indakt (idfodid) VALUES ('SE1234560012202')"},
        {"INSERT INTO dv_indpmfod (idfodid, idpnr) VALUES ('SE1234560012202', 202401)"},
        {"INSERT INTO yr_rappins (idgroup, idreport) VALUES (9, 1)"},
        {"INSERT INTO um_profdef (benamn, kdexport) VALUES ('Profil', 0)"},
    };
    // Every statement must succeed once and fail when repeated, so each case has to give all the
    // fields of the unique key. No transaction is open: the refused insert leaves the first row in
    // place, and the check on 'PROFIL' below needs the 'Profil' row.
    for (const Case &c : cases) {
        SqliteDb::exec(herd, QString::fromLatin1(c.insert));
        EXPECT_THROW(SqliteDb::exec(herd, QString::fromLatin1(c.insert)), DbError) << c.insert;
    }
    // Profile names are compared without regard to case within a direction.
    EXPECT_THROW(SqliteDb::exec(herd, QStringLiteral("INSERT INTO um_profdef (benamn, kdexport) VALUES ('PROFIL', 0)")), DbError);
    // The same name with another kdexport must be accepted; an exception here would fail the test.
    SqliteDb::exec(herd, QStringLiteral("INSERT INTO um_profdef (benamn, kdexport) VALUES ('PROFIL', 1)"));
    // Staging and import rows may repeat: twins share the dam and the calving date.
    QSqlDatabase common = open(QStringLiteral("Common"));
    runScript(common, CreateCommon);
    for (int i = 0; i < 2; ++i)
        SqliteDb::exec(common, QStringLiteral("INSERT INTO dv_b86003 (idbforbes, idbonr, dakalvn) VALUES (7001234, 5, '2024-03-01')"));
    EXPECT_EQ(count(common, QStringLiteral("dv_b86003")), 2);
    // New rows take the defaults the programs expect.
    SqliteDb::exec(herd, QStringLiteral("INSERT INTO dv_rappins (idgroup, idreport) VALUES (2, 0)"));
    // The four values are joined without a separator. In SQL a NULL makes the whole result NULL,
    // so a column without its default also fails the comparison.
    EXPECT_EQ(SqliteDb::selectValue(herd, QStringLiteral("SELECT lgranska || lpdf || kdtypsn || kdkolmarg FROM dv_rappins")).toString(),
              QStringLiteral("10102"));
}

TEST_F(SchemaScripts, HerdViewsWorkWithCommonAttached)
{
    QSqlDatabase common = open(QStringLiteral("Common"));
    runScript(common, CreateCommon);
    SqliteDb::exec(common, QStringLiteral("INSERT INTO yr_ras (idras, betextk) VALUES (1, 'SRB'), (2, 'SLB')"));
    QSqlDatabase herd = open(QStringLiteral("SE000004"));
    runScript(herd, CreateHerd);
    // A view stored in the herd database cannot refer to tables of another database file, but a
    // TEMP view can. The breed texts come from yr_ras in Common, so it is attached before the
    // views are made and read.
    SqliteDb::exec(herd, QStringLiteral("ATTACH DATABASE ? AS Common"), {SqliteDb::filePath(dir.path(), QStringLiteral("Common"))});
    runScript(herd, HerdTempViews);
    runScript(herd, HerdTempViews); // again on the same connection: replaces the views
    EXPECT_EQ(objects(herd, "view", QStringLiteral("temp")),
              (std::set<QString>{QStringLiteral("yr_view_harst"), QStringLiteral("yr_view_journal")}));

    // Animals: a cross, a pure breed (second part only) and one without breed.
    SqliteDb::exec(herd, QStringLiteral(
        "INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, kdrasd1, kdrasd2, kdrasd2m, kdrasd1f, kdrasd2f) VALUES "
        "('SE', 123456, 1, 2, 2020, 1, 2, 1, 0, 2), ('SE', 123456, 2, 2, 2021, NULL, 2, NULL, NULL, NULL), "
        "('SE', 123456, 3, 1, 2022, NULL, NULL, NULL, NULL, NULL)"));
    // Entry 1 carries the five key fields of animal 1 and takes its breed from there. Entry 2
    // names no animal and must still appear in the view, with no breed.
    SqliteDb::exec(herd, QStringLiteral(
        "INSERT INTO yr_journal (idnrhand, idfor, idbes, idonr, kdkoen, idfaar, kdkatj) VALUES "
        "(1, 'SE', 123456, 1, 2, 2020, 'IB'), (2, NULL, NULL, NULL, 2, NULL, 'FÖD')"));
    // Animal 1 has the codes 1 and 2, which give SRBxSLB. On the father's side its first code is
    // 0, which has no row in yr_ras, so only SLB remains, just as a NULL first code does for
    // animal 2. Animal 3 has no codes but keeps its row.
    EXPECT_EQ(column(herd, QStringLiteral("SELECT COALESCE(beras, '-') || '/' || COALESCE(berasm, '-') || '/' || "
                                          "COALESCE(berasf, '-') FROM yr_view_harst ORDER BY idonr")),
              (QStringList{QStringLiteral("SRBxSLB/SRB/SLB"), QStringLiteral("SLB/-/-"), QStringLiteral("-/-/-")}));
    EXPECT_EQ(column(herd, QStringLiteral("SELECT CAST(idnrhand AS INTEGER) || ':' || COALESCE(beras, '-') FROM yr_view_journal ORDER BY idnrhand")),
              (QStringList{QStringLiteral("1:SRBxSLB"), QStringLiteral("2:-")}));

    // Test-day list: the pair of the latest test and the one before, across a year's end.
    SqliteDb::exec(herd, QStringLiteral("INSERT INTO dv_indakt (idfodid, idbonr) VALUES ('A', 1), ('B', 2)"));
    // 202401 - 202312 is 89, so a previous test sought as the number minus one would not be found
    // across the year's end.
    SqliteDb::exec(herd, QStringLiteral("INSERT INTO dv_bespm (idpnr) VALUES (202312), (202401)"));
    SqliteDb::exec(herd, QStringLiteral("INSERT INTO dv_indpmfod (idfodid, idpnr, vikgmjk, urea) VALUES "
                                        "('A', 202312, 28.5, 4), ('A', 202401, 30.0, 5), ('B', 202401, 20.0, 3)"));
    // A has rows for both tests and gives 28.5 and 30.0. B has none for 202312 and must still be
    // listed, with '-' as the earlier value. The later values have no COALESCE, so a NULL among
    // them would empty the whole line and fail the comparison.
    EXPECT_EQ(column(herd, QStringLiteral("SELECT idfodid || ':' || COALESCE(vikgmjk1, '-') || ':' || vikgmjk2 || ':' || urea2 "
                                          "FROM dv_view_indpm2 WHERE idpnr1 = 202312 AND idpnr2 = 202401 ORDER BY idbonr")),
              (QStringList{QStringLiteral("A:28.5:30.0:5"), QStringLiteral("B:-:20.0:3")}));

    // The key fields that the views announce are columns of the views.
    const std::pair<const char *, QStringList> viewKeys[] = {
        {"yr_view_journal", {"idnrhand"}},
        {"yr_view_harst", {"idfor", "idbes", "idonr", "kdkoen", "idfaar"}},
        {"dv_view_indpm2", {"idfodid", "idpnr1", "idpnr2"}},
    };
    for (const auto &[view, keys] : viewKeys) {
        const QSqlRecord rec = herd.record(QString::fromLatin1(view));
        // QSqlRecord looks names up without regard to case and gives -1 for one it lacks. A view
        // that does not exist gives an empty record, so it fails on its first key.
        for (const QString &k : keys) EXPECT_GE(rec.indexOf(k.toUpper()), 0) << view << "." << k.toStdString();
    }
}

} // namespace
