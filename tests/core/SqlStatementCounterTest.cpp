// The statement counter on a connection: runs, and compilations as the first run of each
// statement.
#include "SqlStatementCounter.h"
#include "SqliteDb.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SqlStatementCounterTest, CountsRunsAndTheFirstRunOfEachCompiledStatement)
{
    QTemporaryDir folder;
    QSqlDatabase db = SqliteDb::open(QStringLiteral("counter"), folder.filePath(QStringLiteral("c.db")), true);
    {
        SqliteDb::exec(db, QStringLiteral("CREATE TABLE t (a INTEGER)"));
        SqliteDb::exec(db, QStringLiteral("CREATE TRIGGER tt AFTER INSERT ON t BEGIN SELECT 1; END"));
        SqlStatementCounter counter(db);
        QSqlQuery insert(db);
        ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO t (a) VALUES (?)")));
        for (int i = 0; i < 5; ++i) {
            insert.addBindValue(i);
            ASSERT_TRUE(insert.exec());
        }
        // Five runs of one statement (its trigger runs inside it), then one other statement.
        SqliteDb::exec(db, QStringLiteral("DELETE FROM t"));
        EXPECT_EQ(counter.runs(), 6);
        EXPECT_EQ(counter.compilations(), 2);
        counter.reset();
        EXPECT_EQ(counter.runs(), 0);
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("counter"));
}

} // namespace
