/*
 * Runs scripts of several statements against a temporary SQLite database and checks that the first
 * failure ends the script with a DbError, leaving the transaction to the caller.
 */
#include "Errors.h"
#include "SqlScript.h"
#include "SqliteDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SqlScript, StopsAtTheFirstFailingStatementInsideTheCallersTransaction)
{
    QTemporaryDir dir;
    QSqlDatabase db = SqliteDb::open(QStringLiteral("script"), SqliteDb::filePath(dir.path(), QStringLiteral("SE000001")), true);
    // The semicolon inside the quoted default must not end the statement; the value x;y read back
    // shows that it did not.
    RunSqlScript(db, QStringLiteral("CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT DEFAULT 'x;y');\n"
                                    "INSERT INTO t (a) VALUES (1);"));
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT b FROM t")).toString(), QStringLiteral("x;y"));

    SqliteDb::beginImmediate(db);
    try {
        // Row 2 goes in, row 1 collides with the row from the first script, and row 3 must not be
        // tried.
        RunSqlScript(db, QStringLiteral("INSERT INTO t (a) VALUES (2);\nINSERT INTO t (a) VALUES (1);\nINSERT INTO t (a) VALUES (3);"));
        FAIL() << "a duplicate key must stop the script";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("UNIQUE"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("VALUES (1)"))) << e.what();
    }
    // The statement after the failing one never ran; the caller's rollback undoes the rest.
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT count(*) FROM t WHERE a = 3")).toInt(), 0);
    SqliteDb::rollback(db);
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    // The handle has to let go first, since Qt warns when a connection still in use is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("script"));
}
