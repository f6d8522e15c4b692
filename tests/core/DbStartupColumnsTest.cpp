// The columns that an update script's table declarations give to the tables of an older
// release.
#include "Errors.h"
#include "SchemaColumns.h"
#include "SqlScript.h"
#include "SqliteDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// DeclaredColumns returns the column declarations of one statement and puts the table's name in
// its second argument. Each declaration keeps its own text, quotes and default included, while
// comments and table constraints are dropped.
TEST(SchemaColumns, DeclaredColumnsAreSplitOutsideStringsCommentsAndParentheses)
{
    struct Case { const char *statement, *table; QStringList columns; };
    // In the first case the comma and parenthesis inside 'a,b)' must not end column B, and PRIMARY
    // KEY and UNIQUE are not columns. The second expects the name without main. and its quotes.
    // The last three give no name and no columns: only CREATE TABLE IF NOT EXISTS with a column
    // list counts.
    const Case cases[] = {
        {"-- a comment, with a comma\nCREATE TABLE IF NOT EXISTS yr_x (\n"
         "    A SMALLINT NOT NULL,  -- key, first part\n"
         "    B VARCHAR(10) DEFAULT 'a,b)' COLLATE NOCASE,\n"
         "    C FLOAT DEFAULT (1.5),\n"
         "    PRIMARY KEY (A, B),\n"
         "    UNIQUE (C)\n)",
         "yr_x",
         {"A SMALLINT NOT NULL", "B VARCHAR(10) DEFAULT 'a,b)' COLLATE NOCASE", "C FLOAT DEFAULT (1.5)"}},
        {"create table if not exists main.\"dv y\" (\"D E\" TEXT, /* note, here */ F DATE, CONSTRAINT k CHECK (F > ''))",
         "dv y", {"\"D E\" TEXT", "F DATE"}},
        {"CREATE TABLE yr_plain (A INTEGER)", "", {}},
        {"CREATE INDEX IF NOT EXISTS i ON yr_x (A)", "", {}},
        {"CREATE TABLE IF NOT EXISTS yr_copy AS SELECT 1 AS A", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        QString table;
        EXPECT_EQ(DeclaredColumns(QString::fromUtf8(c.statement), table), c.columns);
        EXPECT_EQ(table, QString::fromUtf8(c.table));
    }
}

TEST(SchemaColumns, AddsWhatAnOlderTableLacksAndNothingElse)
{
    QTemporaryDir dir;
    QSqlDatabase db = SqliteDb::open(QStringLiteral("columns"), SqliteDb::filePath(dir.path(), QStringLiteral("SE000001")), true);
    SqliteDb::exec(db, QStringLiteral("CREATE TABLE yr_x (A SMALLINT NOT NULL, PRIMARY KEY (A))"));
    // With a row present, the added columns must supply values for existing data, and SQLite
    // refuses the NOT NULL column E further down.
    SqliteDb::exec(db, QStringLiteral("INSERT INTO yr_x (A) VALUES (1)"));
    // Lower-case a must match the existing A, and yr_new, which does not exist yet, must not be
    // reported.
    const QString script = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS yr_x (\n    a SMALLINT NOT NULL,\n    B BOOLEAN DEFAULT 1,  -- new\n"
        "    C VARCHAR(5) NOT NULL DEFAULT '',\n    PRIMARY KEY (A)\n);\n"
        "CREATE TABLE IF NOT EXISTS yr_new (D INTEGER);\n"
        "CREATE INDEX IF NOT EXISTS yr_x_B ON yr_x (B);\n");
    EXPECT_EQ(AddMissingColumns(db, script), (QStringList{QStringLiteral("yr_x.B"), QStringLiteral("yr_x.C")}));
    // Runs after the columns are added, because the index on yr_x needs B to exist.
    RunSqlScript(db, script);
    // A NULL in any column would make the whole concatenation NULL; 1/1/. shows B as 1 and C as an
    // empty string.
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT A || '/' || B || '/' || C || '.' FROM yr_x")).toString(),
              QStringLiteral("1/1/."));
    EXPECT_TRUE(AddMissingColumns(db, script).isEmpty()); // a second run adds nothing

    // A column that SQLite cannot add to a table with rows stops the update, naming it.
    try {
        AddMissingColumns(db, QStringLiteral("CREATE TABLE IF NOT EXISTS yr_x (A SMALLINT, E INTEGER NOT NULL);"));
        FAIL() << "NOT NULL without a default cannot be added";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("yr_x.E"))) << e.what();
    }
    // Qt wants no QSqlDatabase object left on a connection when it is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("columns"));
}
