/*
 * Checks the Swedish text order at two levels: directly through the comparison function, and
 * through the SV_CI collation that an opened SQLite connection offers to ORDER BY. The second test
 * also runs a small script through the statement splitter, so its sorted rows depend on both.
 */
#include "SqliteDb.h"
#include "SwedishCollation.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SwedishCollation, LettersAfterZInSwedishOrder)
{
    struct Case { const char16_t *a, *b; bool ci; int sign; };
    // With case counting, abc comes before ABC, the reverse of code point order. Digits compare as
    // characters, so 10 comes before 9.
    const Case cases[] = {
        {u"zebra", u"åsna", true, -1}, {u"åsna", u"älg", true, -1}, {u"älg", u"örn", true, -1},
        {u"Örn", u"zebra", true, 1},   {u"abc", u"ABC", true, 0},  {u"abc", u"ABC", false, -1},
        {u"ab", u"abc", true, -1},     {u"é", u"f", true, -1},     {u"10", u"9", true, -1},
    };
    for (const Case &c : cases) {
        const int r = Swedish::compare(QStringView(c.a), QStringView(c.b), c.ci);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << QString::fromUtf16(c.a).toStdString() << " vs "
                                             << QString::fromUtf16(c.b).toStdString();
    }
}

TEST(SqliteDb, ConnectionSortsWithSwedishCollationAndSplitsScripts)
{
    QTemporaryDir dir;
    QSqlDatabase db = SqliteDb::open(QStringLiteral("collation"), SqliteDb::filePath(dir.path(), QStringLiteral("Common")), true);
    EXPECT_EQ(SqliteDb::databaseName(db), QStringLiteral("Common"));
    const QStringList statements = SqliteDb::splitStatements(QStringLiteral(
        "CREATE TABLE t (name TEXT); -- a comment; with a semicolon\n"
        "INSERT INTO t VALUES ('Ö;st'); INSERT INTO t VALUES ('zeta');\n"
        "INSERT INTO t VALUES ('Åke')"));
    // CREATE and three INSERTs: the semicolons in the comment and in 'Ö;st' split nothing, and the
    // last statement needs none.
    ASSERT_EQ(statements.size(), 4);
    for (const QString &s : statements) SqliteDb::exec(db, s);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT name FROM t ORDER BY name COLLATE SV_CI")));
    QStringList names;
    while (q.next()) names << q.value(0).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("zeta"), QStringLiteral("Åke"), QStringLiteral("Ö;st")}));
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_FALSE(SqliteDb::inTransaction(db));
    SqliteDb::beginImmediate(db);
    EXPECT_TRUE(SqliteDb::inTransaction(db));
    SqliteDb::rollback(db);
    // Qt wants no query or connection object left when removeDatabase runs, so both are emptied
    // first.
    q = QSqlQuery();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("collation"));
}
