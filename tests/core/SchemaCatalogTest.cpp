// The schema that the creation scripts build against the database object's lists of
// tables and the index catalogue: every table lies in the database that owns it, and
// every field of every named sort order is a column of its table or view.
#include "DbDef.h"
#include "Errors.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "SourceTree.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

QString scriptPath(const char *name)
{
    return SourceTreePath(QStringLiteral("sql/")) + QString::fromLatin1(name);
}

void runScriptFile(QSqlDatabase &db, const char *name)
{
    SqliteDb::beginImmediate(db);
    RunSqlScript(db, ReadSqlScriptFile(scriptPath(name)));
    SqliteDb::commit(db);
}

// Names of the tables and views of one schema of the connection ("main", "temp").
std::set<QString> objectNames(const QSqlDatabase &db, const QString &schema, const QString &type)
{
    std::set<QString> names;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = '%2'").arg(schema, type)));
    while (q.next()) names.insert(q.value(0).toString().toLower());
    return names;
}

std::set<QString> columnsOf(const QSqlDatabase &db, const QString &schema, const QString &object)
{
    std::set<QString> columns;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1', '%2')").arg(object, schema)));
    while (q.next()) columns.insert(q.value(0).toString().toUpper());
    return columns;
}

// A catalogue field without its sort direction, case flag and sort-field suffix.
QString bareField(QString field)
{
    for (const char *suffix : {" DESC", " CIS"})
        if (field.endsWith(QLatin1String(suffix))) field.chop(int(qstrlen(suffix)));
    if (field.endsWith(QLatin1String("_SF"))) field.chop(3);
    return field.trimmed();
}

// The tables of one list of former file names: every entry with ".DBF", less the extension.
QStringList dbfFilesOf(const TDbGlobals &dbGlobals, int list)
{
    QStringList names;
    for (const QString &file : dbGlobals.DbfFiles[list])
        if (file.endsWith(QLatin1String(".DBF"))) names << file.chopped(4);
    return names;
}

// Tables of the common database that no list of the database object names but other
// parts of the suite read.
const QStringList ExtraCommonTables = {QStringLiteral("yr_besreghamt")};

class SchemaCatalog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        common = SqliteDb::open(QStringLiteral("catalog.common"), SqliteDb::filePath(dir.path(), QStringLiteral("Common")), true);
        herd = SqliteDb::open(QStringLiteral("catalog.herd"), SqliteDb::filePath(dir.path(), QStringLiteral("SE000001")), true);
        runScriptFile(common, "CreateCommonDbDefaultItems.sql");
        runScriptFile(herd, "CreateSeDbDefaultItems.sql");
        SqliteDb::exec(herd, QStringLiteral("ATTACH DATABASE ? AS Common"),
                       {SqliteDb::filePath(dir.path(), QStringLiteral("Common"))});
        RunSqlScript(herd, ReadSqlScriptFile(scriptPath("CreateSeDbTempViews.sql")));
    }
    void TearDown() override
    {
        common = QSqlDatabase();
        herd = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("catalog.common"));
        QSqlDatabase::removeDatabase(QStringLiteral("catalog.herd"));
    }

    QTemporaryDir dir;
    QSqlDatabase common, herd;
};

TEST_F(SchemaCatalog, EveryListedTableLiesInItsOwnDatabase)
{
    const TDbGlobals dbGlobals;
    const auto commonTables = objectNames(common, QStringLiteral("main"), QStringLiteral("table"));
    const auto herdTables = objectNames(herd, QStringLiteral("main"), QStringLiteral("table"));
    const std::map<int, uint8_t> moduleOfList = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 2}};
    const std::set<int> commonLists = {1, 4, 6, 7};
    int checked = 0;
    for (const auto &[list, module] : moduleOfList) {
        for (const QString &file : dbfFilesOf(dbGlobals, list)) {
            const QString table = MakeTableName(module, file);
            const bool inCommon = commonLists.count(list) > 0;
            EXPECT_EQ(commonTables.count(table), inCommon ? 1u : 0u) << "list " << list << ": " << table.toStdString();
            EXPECT_EQ(herdTables.count(table), inCommon ? 0u : 1u) << "list " << list << ": " << table.toStdString();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 7 + 22 + 5 + 3 + 16 + 10 + 12 + 5 + 16);
    for (const QString &table : ExtraCommonTables) EXPECT_EQ(commonTables.count(table), 1u) << table.toStdString();
    // The views of the view keys lie in every herd database (two of them as TEMP views,
    // because they read the common database).
    const auto herdViews = objectNames(herd, QStringLiteral("main"), QStringLiteral("view"));
    const auto tempViews = objectNames(herd, QStringLiteral("temp"), QStringLiteral("view"));
    for (const QString &entry : dbGlobals.ViewKeys) {
        const QString view = entry.section(QLatin1Char('|'), 0, 0);
        EXPECT_TRUE(herdViews.count(view) + tempViews.count(view) == 1) << view.toStdString();
    }
}

TEST_F(SchemaCatalog, EveryCatalogueFieldIsAColumnOfItsTable)
{
    const TDbGlobals dbGlobals;
    // Where each object lies: schema of the common connection or of the herd connection.
    struct Place { const QSqlDatabase *db; QString schema; };
    std::map<QString, Place> places;
    for (const char *type : {"table", "view"}) {
        for (const QString &n : objectNames(common, QStringLiteral("main"), QString::fromLatin1(type)))
            places[n] = {&common, QStringLiteral("main")};
        for (const QString &n : objectNames(herd, QStringLiteral("main"), QString::fromLatin1(type)))
            places[n] = {&herd, QStringLiteral("main")};
        for (const QString &n : objectNames(herd, QStringLiteral("temp"), QString::fromLatin1(type)))
            places[n] = {&herd, QStringLiteral("temp")};
    }
    std::set<QString> missingTables;
    int fields = 0;
    for (const TSqlIndex &index : dbGlobals.SqlIndexes) {
        if (index.TableName.isEmpty()) continue;
        const QString table = index.TableName.toLower();
        const auto place = places.find(table);
        if (place == places.end()) {
            missingTables.insert(table);
            continue;
        }
        const auto columns = columnsOf(*place->second.db, place->second.schema, table);
        for (const QString &field : index.Fields.split(QLatin1Char(';'))) {
            EXPECT_EQ(columns.count(bareField(field)), 1u)
                << table.toStdString() << " index " << index.IndexName.toStdString() << ": " << field.toStdString();
            ++fields;
        }
    }
    EXPECT_GT(fields, 500);
    // Every table and view that the catalogue names lies in one of the databases.
    QStringList missing(missingTables.begin(), missingTables.end());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
}

} // namespace
