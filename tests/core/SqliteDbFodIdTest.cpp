// The FODID function of the suite's connections against the printf expression it stands for.
#include "SqliteDb.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every value lands once in every part of an identity, so each part meets empty values,
// halves (rounded away from zero), texts read by their leading number, widths overflowed,
// negatives, and values beyond 2^52 and beyond the 64-bit range.
TEST(SqliteDb, FodIdGivesWhatThePrintfOfTheRoundedPartsGives)
{
    QTemporaryDir dir;
    QSqlDatabase db = SqliteDb::open(QStringLiteral("fodid"), SqliteDb::filePath(dir.path(), QStringLiteral("Common")), true);
    const QStringList values{
        "NULL", "0", "7", "123456", "-1", "-5", "1234567", "1000000000", "-1000000000",
        "4503599627370496", "4503599627370497", "9007199254740993", "9223372036854775807", "-9223372036854775808",
        "0.5", "1.5", "2.5", "-0.5", "-1.5", "-2.5", "0.49999999999999994", "-0.49999999999999994", "123456.0",
        "4503599627370495.5", "-4503599627370495.5", "1e20", "-1e20", "9.2233720368547758e18", "-0.0",
        "'12'", "' 12 '", "'2.5abc'", "'abc'", "''", "'1e400'", "'-7.5'", "x'3132'", "x''"};
    SqliteDb::exec(db, QStringLiteral("CREATE TABLE parts (a, b, c, d, e)"));
    const qsizetype n = values.size();
    for (qsizetype i = 0; i < n; ++i)
        SqliteDb::exec(db, QStringLiteral("INSERT INTO parts VALUES (%1, %2, %3, %4, %5)")
                               .arg(values[i], values[(i + 1) % n], values[(i + 2) % n], values[(i + 3) % n],
                                    values[(i + 4) % n]));
    const QString part = QStringLiteral("CAST(ROUND(COALESCE(%1, 0)) AS INTEGER)");
    QStringList parts;
    for (const char *column : {"a", "b", "c", "d", "e"})
        parts << part.arg(QLatin1String(column));
    // Joined, not formed with arg: the printf format's "%02d" would be read as a marker.
    const QString printfForm = QStringLiteral("printf('%02d%06d%04d%02d%d', ") + parts.join(u',') + u')';
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM parts WHERE FODID(a, b, c, d, e) IS NOT ") +
                                            printfForm)
                  .toInt(),
              0);
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT typeof(FODID(a, b, c, d, e)) FROM parts")).toString(), "text");
    // The usual identity, and empty parts as zeros.
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT FODID(7, 123456.0, 12, 20, 1)")).toString(),
              "071234560012201");
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT FODID(NULL, NULL, 5, NULL, 2.4)")).toString(),
              "000000000005002");
}

// Records one after another that repeat an identity, or differ from the one before in a
// single part, each get their own.
TEST(SqliteDb, FodIdOfEachRecordInTurnIsItsOwn)
{
    QTemporaryDir dir;
    QSqlDatabase db =
        SqliteDb::open(QStringLiteral("fodidturn"), SqliteDb::filePath(dir.path(), QStringLiteral("Common")), true);
    const QStringList base{"7", "123456.0", "12", "20", "1"};
    const QStringList other{"8", "123457.0", "13", "21", "2"};
    QList<QStringList> rows{base, base};
    for (int part = 0; part < 5; ++part) {
        QStringList changed = base;
        changed[part] = other[part];
        rows << changed << changed << base;
    }
    rows << QStringList{"7", "123456.4", "12", "20", "1"} << QStringList{"NULL", "NULL", "NULL", "NULL", "NULL"}
         << QStringList{"0", "0", "0", "0", "0"} << QStringList{"0", "0", "0", "0", "-1"} << base;
    SqliteDb::exec(db, QStringLiteral("CREATE TABLE parts (n INTEGER PRIMARY KEY, a, b, c, d, e)"));
    for (const QStringList &row : rows)
        SqliteDb::exec(db, QStringLiteral("INSERT INTO parts (a, b, c, d, e) VALUES (%1)").arg(row.join(u',')));
    const QString part = QStringLiteral("CAST(ROUND(COALESCE(%1, 0)) AS INTEGER)");
    QStringList parts;
    for (const char *column : {"a", "b", "c", "d", "e"})
        parts << part.arg(QLatin1String(column));
    QSqlQuery read(db);
    ASSERT_TRUE(read.exec(QStringLiteral("SELECT FODID(a, b, c, d, e), printf('%02d%06d%04d%02d%d', ") +
                          parts.join(u',') + QStringLiteral(") FROM parts ORDER BY n")));
    int n = 0;
    while (read.next()) {
        EXPECT_EQ(read.value(0).toString().toStdString(), read.value(1).toString().toStdString()) << "record " << n;
        ++n;
    }
    EXPECT_EQ(n, rows.size());
}

// An identity handed on stays what it was while later rows form others: kept by an
// aggregate, passed out of a subquery, and past the number of identities a connection
// keeps formed (more animals than that, each met twice), every one is the printf form's.
TEST(SqliteDb, FodIdStaysItsOwnWhereAStatementKeepsIt)
{
    QTemporaryDir dir;
    QSqlDatabase db =
        SqliteDb::open(QStringLiteral("fodidkept"), SqliteDb::filePath(dir.path(), QStringLiteral("Common")), true);
    // 20,000 animals over the parts, each met at two places of the table.
    SqliteDb::exec(db, QStringLiteral("CREATE TABLE parts (n INTEGER PRIMARY KEY, a, b, c, d, e)"));
    SqliteDb::exec(db, QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 39999) "
                                      "INSERT INTO parts (a, b, c, d, e) SELECT (i % 20000) % 7, "
                                      "(i % 20000) / 7 + 0.5, (i % 20000) % 13, 20, (i % 20000) % 2 + 1 FROM k"));
    const QString part = QStringLiteral("CAST(ROUND(COALESCE(%1, 0)) AS INTEGER)");
    QStringList parts;
    for (const char *column : {"a", "b", "c", "d", "e"})
        parts << part.arg(QLatin1String(column));
    const QString printfForm = QStringLiteral("printf('%02d%06d%04d%02d%d', ") + parts.join(u',') + u')';
    // VALUEFODID keeps its identities the same way; for these parts (none below 0, the herd
    // rounded from a half up) it forms the same text as FODID.
    for (const QString &fodId : {QStringLiteral("FODID(a, b, c, d, e)"), QStringLiteral("VALUEFODID(a, b, c, d, e)")}) {
        SCOPED_TRACE(fodId.toStdString());
        const auto value = [&](const QString &sql) { return SqliteDb::selectValue(db, sql).toString().toStdString(); };
        const auto both = [&](const QString &sql) {
            const std::string ours = value(QString(sql).replace(QLatin1String("<id>"), fodId));
            EXPECT_EQ(ours, value(QString(sql).replace(QLatin1String("<id>"), printfForm))) << sql.toStdString();
            return ours;
        };
        EXPECT_EQ(both(QStringLiteral("SELECT COUNT(DISTINCT <id>) FROM parts")), "20000");
        both(QStringLiteral("SELECT MAX(<id>) || MIN(<id>) FROM parts"));
        both(QStringLiteral("SELECT MAX(<id>) || MIN(<id>) FROM (SELECT * FROM parts ORDER BY n DESC)"));
        both(QStringLiteral("SELECT group_concat(id, ',') FROM (SELECT <id> AS id, n FROM parts ORDER BY n LIMIT -1) "
                            "WHERE n % 997 = 0"));
        both(QStringLiteral("SELECT group_concat(x.id || y.id, ',') FROM (SELECT <id> AS id, n FROM parts LIMIT -1) x "
                            "JOIN (SELECT <id> AS id, n FROM parts LIMIT -1) y ON y.n = x.n + 1 WHERE x.n % 1999 = 0"));
        EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM parts WHERE %1 IS NOT %2")
                                                .arg(fodId, printfForm))
                      .toInt(),
                  0);
    }
}

} // namespace
