// Values bound by a kept statement are stored as QtSql's own binding stores them.
#include "Errors.h"
#include "GlobalsSql.h"
#include "NamedRow.h"
#include "SqliteDb.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <limits>

using namespace Dravell;

namespace {

// Each test's own database in memory, on a connection of its own.
class StatementBindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(database.open());
        db = database;
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    const QString m_name = QUuid::createUuid().toString();
    QSqlDatabase db;
};

// Each value stored into a new table t (way, n, value) of the column type given, once by
// QtSql's own binding and once through a kept statement that binds the values in turn
// into the same parameter; read back as "typeof|<form>" in the values' order, first
// QtSql's rows, then the kept statement's.
std::pair<QStringList, QStringList> StoredBothWays(const QSqlDatabase &db, const QString &columnType,
                                                   const QVariantList &values, const QString &form)
{
    GlobalsSql::Exec(db, QStringLiteral("CREATE TABLE t (way INTEGER, n INTEGER, value %1)").arg(columnType));
    for (int way : {0, 1}) {
        std::unique_ptr<GlobalsSql::TStatementScope> scope;
        if (way == 1)
            scope = std::make_unique<GlobalsSql::TStatementScope>(db);
        for (int n = 0; n < values.size(); ++n)
            GlobalsSql::Exec(db, QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), {way, n, values.at(n)});
    }
    QStringList stored[2];
    QSqlQuery read(db);
    if (read.exec(QStringLiteral("SELECT way, typeof(value), %1 FROM t ORDER BY way, n").arg(form)))
        while (read.next())
            stored[read.value(0).toInt()] << read.value(1).toString() + u'|' + read.value(2).toString();
    return {stored[0], stored[1]};
}

TEST_F(StatementBindTest, DatesAndTimeStampsAreStoredAsQtSqlStoresThem)
{
    const QDate day(2025, 8, 1);
    const QVariantList values{
        day, QDate(1, 1, 1), QDate(999, 12, 31), QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-5, 3, 1),
        QDate(),
        QDateTime(day, QTime(7, 5, 3, 9)), QDateTime(day, QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(day, QTime(12, 0), Qt::OffsetFromUTC, 3600),
        QDateTime(day, QTime(12, 0), QTimeZone("Europe/Stockholm")), QDateTime(QDate(12000, 1, 1), QTime(1, 2)),
        QDateTime(day, QTime()), QDateTime()};
    const auto [qtSql, kept] = StoredBothWays(db, QStringLiteral("DATE"), values, QStringLiteral("value"));
    ASSERT_EQ(qtSql.size(), values.size());
    EXPECT_EQ(kept, qtSql);
    EXPECT_EQ(qtSql.first(), QStringLiteral("text|2025-08-01"));
}

TEST_F(StatementBindTest, TextsNumbersAndOtherValuesAreStoredAsQtSqlStoresThem)
{
    const auto text = [](QStringView units) { return units.toString(); };
    const QString longText = text(u"ab\u00e5\u20ac").repeated(700);
    // Texts of every UTF-8 length, byte order marks, surrogates paired and alone, and NUL.
    const QVariantList values{
        text(u""), text(u"abc"), text(u"\u00e5\u00e4\u00f6 \u00c5\u00c4\u00d6"),
        text(u"\u007f\u0080\u07ff\u0800\u20ac\ufffd\uffff"), text(u"a\ufeff"), text(u"\ufeffabc"),
        text(u"\ufffeabc"), text(u"x\U0001F600y"), QString(QChar(0xD800)) + QLatin1Char('a'),
        QLatin1Char('a') + QString(QChar(0xDC00)), QLatin1Char('b') + QString(QChar(0xD83D)),
        QString::fromUtf16(u"a\0b", 3), longText, QString(), QVariant(), 0, -1, std::numeric_limits<int>::min(), true,
        false, 3.5, -0.0, 1e300, std::numeric_limits<uint>::max(), std::numeric_limits<qlonglong>::min(),
        QByteArray(""), QByteArray("a\0b", 3), QByteArray(), QChar(u'\u00e5'), std::numeric_limits<qulonglong>::max(),
        QTime(7, 5, 3, 9), QTime(), QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<QString>())};
    const auto [qtSql, kept] = StoredBothWays(db, QString(), values, QStringLiteral("hex(value)"));
    ASSERT_EQ(qtSql.size(), values.size());
    ASSERT_EQ(kept.size(), values.size());
    for (int n = 0; n < values.size(); ++n)
        EXPECT_EQ(kept.at(n).toStdString(), qtSql.at(n).toStdString()) << n;
    EXPECT_EQ(qtSql.at(2), QStringLiteral("text|C3A5C3A4C3B620C385C384C396"));

    // A text bound once stays the statement's for every row it steps through.
    GlobalsSql::TStatementScope scope(db);
    for (const QString &text : {QStringLiteral("\u00e5r"), longText}) {
        auto rows = GlobalsSql::Select(db, QStringLiteral("SELECT ? || n FROM t WHERE way = 1 ORDER BY n"), {text});
        int n = 0;
        while (rows.next())
            EXPECT_EQ(rows.value(0).toString(), text + QString::number(n++));
        EXPECT_EQ(n, values.size());
    }
}

TEST_F(StatementBindTest, AWholeRowGivesEachValueAsItsColumnReadAloneDoes)
{
    // Texts that repeat, change by a byte or in length, empty texts beside NULL, and a blob
    // and a number of the same bytes as a text before them.
    const QVariantList texts{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"),
                             QStringLiteral(""), QStringLiteral(""), QVariant(), QStringLiteral(""),
                             QStringLiteral("ab"), QStringLiteral("a"), QByteArray("a"), QStringLiteral("1"),
                             1, QStringLiteral("1"), QStringLiteral("\u00e5r"), QStringLiteral("\u00e5r"),
                             QStringLiteral("a"), QVariant(), QStringLiteral("a")};
    GlobalsSql::Exec(db, QStringLiteral("CREATE TABLE t (n INTEGER, v, w TEXT)"));
    for (int n = 0; n < texts.size(); ++n)
        GlobalsSql::Exec(db, QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"),
                         {n, texts.at(n), texts.at(texts.size() - 1 - n)});
    const auto described = [](const QVariant &v) {
        return QString::fromLatin1(v.typeName()) + (v.isNull() ? QStringLiteral(" null ") : QStringLiteral(" ")) +
               v.toString();
    };
    GlobalsSql::TStatementScope scope(db);
    // Twice: the second read runs the kept statement again.
    for (int read = 0; read < 2; ++read) {
        auto rows = GlobalsSql::Select(db, QStringLiteral("SELECT v, w FROM t ORDER BY n"));
        const std::shared_ptr<TColumnIndex> index = rows.columnIndex();
        QStringList whole, alone;
        while (rows.next()) {
            const TNamedRow row = rows.namedRow(index);
            for (int c = 0; c < 2; ++c) {
                whole << described(row.value(index->name(c)));
                alone << described(rows.value(c));
            }
        }
        ASSERT_EQ(whole.size(), 2 * texts.size());
        EXPECT_EQ(whole, alone) << read;
    }
}

TEST_F(StatementBindTest, AKeptStatementReadsEachValueAsQtSqlReadsIt)
{
    // Each column's values in turn: texts that repeat, change by a byte or in length, or
    // come back after another kind of value with the same bytes; numbers of each kind.
    const char *const rows[][2] = {
        {"'a'", "1"},           {"'a'", "1.0"},          {"'b'", "-0.0"},       {"''", "NULL"},
        {"NULL", "''"},         {"''", "'1'"},           {"x'61'", "'1'"},      {"'a'", "1"},
        {"x''", "2.5"},         {"'\u00e5r'", "'\u00e5r'"}, {"'\u00e5s'", "'\u00e5r'"}, {"'ab'", "9223372036854775807"},
        {"'a'", "-9223372036854775808"}, {"'a'", "1e300"}, {"'2025-08-01'", "'2025-08-01'"},
        {"'2025-08-02'", "'2025-08-01'"}};
    QSqlQuery write(db);
    ASSERT_TRUE(write.exec(QStringLiteral("CREATE TABLE t (n INTEGER, v, w TEXT)")));
    int n = 0;
    for (const auto &row : rows)
        ASSERT_TRUE(write.exec(QStringLiteral("INSERT INTO t VALUES (%1, %2, %3)")
                                   .arg(n++)
                                   .arg(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]))));
    const auto described = [](const QVariant &v) {
        return QString::fromLatin1(v.typeName()) + (v.isNull() ? QStringLiteral(" null ") : QStringLiteral(" ")) +
               v.toString();
    };
    const QString select = QStringLiteral("SELECT v, w FROM t ORDER BY n");
    QStringList expected;
    QSqlQuery read(db);
    ASSERT_TRUE(read.exec(select));
    while (read.next())
        expected << described(read.value(0)) << described(read.value(1));
    ASSERT_EQ(expected.size(), 2 * int(std::size(rows)));

    GlobalsSql::TStatementScope scope(db);
    // Twice each way: the second read runs the kept statement again over the texts
    // it remembers.
    for (int pass = 0; pass < 4; ++pass) {
        auto kept = GlobalsSql::Select(db, select);
        const std::shared_ptr<TColumnIndex> index = kept.columnIndex();
        QStringList got;
        while (kept.next()) {
            if (pass % 2 == 0) {
                got << described(kept.value(0)) << described(kept.value(1));
            } else {
                const TNamedRow row = kept.namedRow(index);
                got << described(row.value(index->name(0))) << described(row.value(index->name(1)));
            }
        }
        ASSERT_EQ(got.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(got.at(i).toStdString(), expected.at(i).toStdString()) << "pass " << pass << ", value " << i;
    }
}

TEST_F(StatementBindTest, KeptTextsThatDifferInOneCharacterRunTheirOwnStatements)
{
    GlobalsSql::TStatementScope scope(db);
    // Texts of one length that differ in a single character anywhere, run twice in
    // turn: each must find its own kept statement.
    const QString filler(300, u'a');
    QStringList texts;
    for (int at = 0; at < filler.size(); ++at)
        texts << QStringLiteral("SELECT '%1'").arg(QString(filler).replace(at, 1, u'b'));
    for (int round = 0; round < 2; ++round) {
        for (const QString &text : texts) {
            auto rows = GlobalsSql::Select(db, text);
            ASSERT_TRUE(rows.next());
            ASSERT_EQ(QStringLiteral("SELECT '%1'").arg(rows.value(0).toString()), text);
        }
    }
}

TEST_F(StatementBindTest, WholeRowsKeptPastTheirReadGiveEachValueAsQtSqlReadsIt)
{
    // Odd values in every column kind: NULL beside empty texts and blobs, blobs with zero
    // bytes, a text holding a NUL, the 64-bit limits and a whole number no double holds,
    // reals down to the subnormal, texts that look like dates or numbers, and a text long
    // enough to spill over its page. The NaN and infinities come bound, as the code writes
    // them (SQLite stores a NaN as NULL).
    const char *const literals[] = {"NULL", "''", "x''", "x'00ff00'", "'a' || char(0) || 'b'",
                                    "9223372036854775807", "-9223372036854775808", "9007199254740993", "0",
                                    "-0.0", "0.1", "1e-320", "1e300", "'2024-02-29'", "'2025-02-29'",
                                    "'2025-08-01 12:00'", "' 12 '", "'12abc'", "'3e2'", "'\u00e5r'",
                                    "hex(zeroblob(3000))"};
    const QVariantList bound{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), QString(), QStringLiteral("")};
    QSqlQuery write(db);
    ASSERT_TRUE(write.exec(QStringLiteral("CREATE TABLE t (n INTEGER, a, b TEXT, c REAL, d INTEGER)")));
    int n = 0;
    for (const char *literal : literals) {
        const QString v = QString::fromUtf8(literal);
        ASSERT_TRUE(write.exec(QStringLiteral("INSERT INTO t VALUES (%1, %2, %2, %2, %2)").arg(n++).arg(v)));
    }
    for (const QVariant &v : bound) {
        ASSERT_TRUE(write.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)")));
        write.addBindValue(n++);
        for (int c = 0; c < 4; ++c)
            write.addBindValue(v);
        ASSERT_TRUE(write.exec());
    }
    const auto described = [](const QVariant &v) {
        const double real = v.toDouble();
        return QString::fromLatin1(v.typeName()) + (v.isNull() ? QStringLiteral(" null ") : QStringLiteral(" ")) +
               v.toString() + u'|' + QString::number(v.toInt()) + u'|' + QString::number(v.toLongLong()) +
               u'|' + (std::isnan(real) ? QStringLiteral("nan") : QString::number(real, 'g', 17)) + u'|' +
               QString::fromLatin1(v.toByteArray().toHex());
    };
    const QString select = QStringLiteral("SELECT a, b, c, d FROM t ORDER BY n");
    QStringList expected;
    QSqlQuery read(db);
    ASSERT_TRUE(read.exec(select));
    while (read.next())
        for (int c = 0; c < 4; ++c)
            expected << described(read.value(c));
    read.finish();

    GlobalsSql::TStatementScope scope(db);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<TNamedRow> rows;
        std::shared_ptr<TColumnIndex> index;
        {
            auto kept = GlobalsSql::Select(db, select);
            index = kept.columnIndex();
            while (kept.next())
                rows.push_back(kept.namedRow(index));
        }
        // The rows outlive their statement, which the next pass runs again; a copy
        // that sets one column gives the others as read.
        QStringList got, copied;
        for (const TNamedRow &row : rows) {
            TNamedRow copy = row;
            copy.insert(index->name(0), QStringLiteral("set"));
            for (int c = 0; c < 4; ++c) {
                got << described(row.at(c));
                copied << described(c == 0 ? row.value(index->name(0)) : copy.value(index->name(c)));
            }
        }
        ASSERT_EQ(got.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(got.at(i).left(300).toStdString(), expected.at(i).left(300).toStdString())
                << "pass " << pass << ", value " << i;
            EXPECT_EQ(copied.at(i), expected.at(i)) << "pass " << pass << ", value " << i;
        }
    }
}

TEST_F(StatementBindTest, AColumnAskedByNameIsFoundAsQtSqlFindsItAlsoAfterTheTableChanges)
{
    QSqlQuery write(db);
    ASSERT_TRUE(write.exec(QStringLiteral("CREATE TABLE t (n INTEGER, a, B TEXT)")));
    ASSERT_TRUE(write.exec(QStringLiteral("INSERT INTO t VALUES (1, 'x', 'y'), (2, NULL, '')")));
    // Names that differ in case only, one given twice, and names the select lacks.
    const QStringList asked{QStringLiteral("a"),  QStringLiteral("A"),  QStringLiteral("b"),
                            QStringLiteral("B"),  QStringLiteral("a2"), QStringLiteral("A2"),
                            QStringLiteral("n"),  QStringLiteral("x"),  QString(),
                            QStringLiteral("d"),  QStringLiteral("b")};
    const auto described = [](const QVariant &v) {
        return QString::fromLatin1(v.typeName()) + (v.isNull() ? QStringLiteral(" null ") : QStringLiteral(" ")) +
               v.toString();
    };
    const auto readByName = [&](const QString &select, bool kept) {
        QStringList got;
        if (kept) {
            auto rows = GlobalsSql::Select(db, select);
            while (rows.next())
                for (const QString &column : asked)
                    got << described(rows.value(column));
        } else {
            QSqlQuery rows(db);
            EXPECT_TRUE(rows.exec(select));
            while (rows.next())
                for (const QString &column : asked)
                    got << described(rows.value(column));
        }
        return got;
    };
    const QString named = QStringLiteral("SELECT n, a, B, B AS A2, a AS b FROM t ORDER BY n");
    const QString all = QStringLiteral("SELECT * FROM t ORDER BY n");
    const QStringList namedExpected = readByName(named, false);
    const QStringList allExpected = readByName(all, false);
    GlobalsSql::TStatementScope scope(db);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(readByName(named, true), namedExpected) << pass;
        EXPECT_EQ(readByName(all, true), allExpected) << pass;
    }
    // The table gains a column: the kept select of all columns is prepared anew and
    // finds it.
    ASSERT_TRUE(write.exec(QStringLiteral("ALTER TABLE t ADD COLUMN d INTEGER DEFAULT 7")));
    const QStringList widened = readByName(all, false);
    ASSERT_NE(widened, allExpected);
    EXPECT_EQ(readByName(all, true), widened);
    EXPECT_EQ(readByName(all, true), widened);
}

TEST_F(StatementBindTest, ValuesAppendedAfterOthersHoldTheStateQtSqlReadsAndKeepTheOthers)
{
    const QString select = QStringLiteral(
        "SELECT 7, -9223372036854775808, 2.5, -0.0, NULL, '', 'a', '\u00e5r', x'6162', x'', '2025-08-01'");
    QSqlQuery read(db);
    ASSERT_TRUE(read.exec(select));
    ASSERT_TRUE(read.next());
    const int count = read.record().count();
    const auto sameState = [](const QVariant &got, const QVariant &expected) {
        return got.metaType() == expected.metaType() && got.isNull() == expected.isNull() &&
               got.data_ptr().is_null == expected.data_ptr().is_null && got == expected &&
               got.toString() == expected.toString();
    };
    GlobalsSql::TStatement kept(SqliteDb::handle(db), select);
    ASSERT_TRUE(kept.step());
    // Two columns more than the select has read as empty values.
    std::vector<QVariant> list{QStringLiteral("before"), 1};
    kept.appendValues(list, count + 2);
    TRowValues row(std::vector<QVariant>{QStringLiteral("before")});
    kept.appendValues(row, count + 2);
    ASSERT_EQ(list.size(), size_t(count + 4));
    ASSERT_EQ(row.size(), size_t(count + 3));
    EXPECT_EQ(list[0], QVariant(QStringLiteral("before")));
    EXPECT_EQ(list[1], QVariant(1));
    EXPECT_EQ(row[0], QVariant(QStringLiteral("before")));
    for (int c = 0; c < count; ++c) {
        EXPECT_TRUE(sameState(list[size_t(c + 2)], read.value(c))) << c;
        EXPECT_TRUE(sameState(row[size_t(c + 1)], read.value(c))) << c;
        EXPECT_TRUE(sameState(kept.value(c), read.value(c))) << c;
    }
    for (int c = count; c < count + 2; ++c) {
        EXPECT_FALSE(list[size_t(c + 2)].isValid()) << c;
        EXPECT_FALSE(row[size_t(c + 1)].isValid()) << c;
    }
}

TEST_F(StatementBindTest, TextsWithAnyCharacterAtAnyPlaceAreStoredAsQtSqlStoresThem)
{
    // ASCII texts of each length up to nine, and the same with a wider character (or the
    // last and first code points of a UTF-8 length) at each place.
    QVariantList values;
    const QString ascii = QStringLiteral("a\x7f" "1B-c9 z");
    for (int size = 0; size <= 9; ++size) {
        values << ascii.left(size);
        for (const char16_t wide : {u'\u0080', u'\u00e5', u'\u07ff', u'\u0800', u'\u20ac'})
            for (int at = 0; at < size; ++at) {
                QString text = ascii.left(size);
                text[at] = QChar(wide);
                values << text;
            }
    }
    const auto [qtSql, kept] = StoredBothWays(db, QString(), values, QStringLiteral("hex(value)"));
    ASSERT_EQ(qtSql.size(), values.size());
    EXPECT_EQ(kept, qtSql);
    EXPECT_EQ(qtSql.at(1), QStringLiteral("text|61"));
}

TEST_F(StatementBindTest, AValueBoundAfterOneAlikeOrNearlyAlikeIsStoredAsQtSqlStoresIt)
{
    // Each value follows one that binds the same or nearly the same: a kept statement
    // leaves a parameter that holds its value already, and must tell all of these apart.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString abc = QStringLiteral("abc");
    const QVariantList values{
        1, 1, true, 1LL, 1u, 1.0, 1.0, QStringLiteral("1"), QString::number(1), 1, 0, false, QVariant(),
        0.0, -0.0, -0.0, 0.0, nan, nan, 0.1, std::nextafter(0.1, 1.0), 0.1, 1e300, 1e300,
        QString(), QStringLiteral(""), QString::fromUtf16(u"", 0), QVariant(), QVariant(QMetaType::fromType<int>()), QString(),
        QStringLiteral(" "), abc, abc, QString(abc).replace(2, 1, u'd'), abc, QStringLiteral("abc"),
        QStringLiteral("\u00e5r"), QStringLiteral("\u00e5r"), QString(QChar(0xD800)) + u'a', QString(QChar(0xD800)) + u'a',
        QDate(2025, 8, 1), QDate(2025, 8, 1), QDate(2025, 8, 2), QStringLiteral("2025-08-02"), QDate(2025, 8, 2),
        QDate(), QDate(), QDate(10000, 1, 1), QDate(10000, 1, 1), QDate(2025, 8, 2),
        QByteArray("a"), QByteArray("a"), QByteArray(), QStringLiteral("a"),
        QDateTime(QDate(2025, 8, 1), QTime(7, 5)), QDateTime(QDate(2025, 8, 1), QTime(7, 5)).toUTC(),
        QDateTime(QDate(2025, 8, 1), QTime(7, 5)).toUTC(), QTime(7, 5), QTime(7, 5)};
    const auto [qtSql, kept] = StoredBothWays(db, QString(), values, QStringLiteral("quote(value)"));
    ASSERT_EQ(qtSql.size(), values.size());
    ASSERT_EQ(kept.size(), values.size());
    for (int n = 0; n < values.size(); ++n)
        EXPECT_EQ(kept.at(n).toStdString(), qtSql.at(n).toStdString()) << n;
}

TEST_F(StatementBindTest, AParameterIsBoundAnewAfterItsTextChangedInPlaceOrItsBindFailed)
{
    GlobalsSql::Exec(db, QStringLiteral("CREATE TABLE t (n INTEGER, value)"));
    GlobalsSql::TStatementScope scope(db);
    const QString insert = QStringLiteral("INSERT INTO t VALUES (?, ?)");
    // A list the caller keeps and changes between runs, and a text over characters the
    // caller owns and writes again.
    QVariantList list{0, QStringLiteral("first")};
    GlobalsSql::Exec(db, insert, list);
    list[0] = 1;
    list[1] = QStringLiteral("second");
    GlobalsSql::Exec(db, insert, list);
    char16_t units[] = u"abc";
    GlobalsSql::Exec(db, insert, {2, QString::fromRawData(reinterpret_cast<const QChar *>(units), 3)});
    units[2] = u'd';
    GlobalsSql::Exec(db, insert, {3, QString::fromRawData(reinterpret_cast<const QChar *>(units), 3)});
    // A text the database refuses leaves the parameter to be bound anew, also with the
    // value it held before.
    sqlite3_limit(SqliteDb::handle(db), SQLITE_LIMIT_LENGTH, 100);
    EXPECT_THROW(GlobalsSql::Exec(db, insert, {4, QString(200, u'x')}), DbError);
    GlobalsSql::Exec(db, insert, {4, QString::fromRawData(reinterpret_cast<const QChar *>(units), 3)});
    GlobalsSql::Exec(db, insert, {5, 5});
    EXPECT_THROW(GlobalsSql::Exec(db, insert, {6, QByteArray(200, 'x')}), DbError);
    GlobalsSql::Exec(db, insert, {6, 5});

    QStringList stored;
    auto rows = GlobalsSql::Select(db, QStringLiteral("SELECT n, typeof(value), value FROM t ORDER BY n"));
    while (rows.next())
        stored << rows.value(0).toString() + u'|' + rows.value(1).toString() + u'|' + rows.value(2).toString();
    EXPECT_EQ(stored, (QStringList{"0|text|first", "1|text|second", "2|text|abc", "3|text|abd", "4|text|abd",
                                   "5|integer|5", "6|integer|5"}));
}

TEST_F(StatementBindTest, ATextKeptByItsCallerAndChangedInPlaceRunsItsNewStatement)
{
    GlobalsSql::TStatementScope scope(db);
    // A caller's own text, run again as it is, then changed in place (same length, each
    // character in turn) and run again, among other texts that fill the pool's recent ones.
    QString text = QStringLiteral("SELECT 'aaaaaaaa'");
    const auto ran = [this](const QString &sql) {
        auto rows = GlobalsSql::Select(db, sql);
        return rows.next() ? rows.value(0).toString() : QString();
    };
    for (int at = 8; at < 16; ++at) {
        ASSERT_EQ(ran(text), text.mid(8, 8));
        ASSERT_EQ(ran(text), text.mid(8, 8));
        text[at] = u'b';
        EXPECT_EQ(ran(text), text.mid(8, 8)) << at;
        for (int other = 0; other < at; ++other)
            EXPECT_EQ(ran(QStringLiteral("SELECT %1").arg(other)), QString::number(other));
    }
}

TEST_F(StatementBindTest, WholeRowTextsThatDifferInOneByteAreEachTheirOwn)
{
    // Texts of 1 to 40 bytes, each followed by the same text with one byte changed at each
    // place in turn, and by itself again: a whole row shares a column's last text only when
    // every byte is the same.
    GlobalsSql::Exec(db, QStringLiteral("CREATE TABLE t (n INTEGER, v)"));
    QStringList texts;
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD");
    for (int size = 1; size <= letters.size(); ++size)
        for (int at = 0; at < size; ++at) {
            texts << letters.left(size);
            texts << QString(letters.left(size)).replace(at, 1, u'\u00e5');
            texts << QString(letters.left(size)).replace(at, 1, u'z');
        }
    for (int n = 0; n < texts.size(); ++n)
        GlobalsSql::Exec(db, QStringLiteral("INSERT INTO t VALUES (?, ?)"), {n, texts.at(n)});
    GlobalsSql::TStatementScope scope(db);
    auto rows = GlobalsSql::Select(db, QStringLiteral("SELECT v FROM t ORDER BY n"));
    const std::shared_ptr<TColumnIndex> index = rows.columnIndex();
    QStringList read;
    while (rows.next())
        read << rows.namedRow(index).value(index->name(0)).toString();
    EXPECT_EQ(read, texts);
}

TEST_F(StatementBindTest, LongerTextsWithAWiderCharacterAnywhereAreStoredAsQtSqlStoresThem)
{
    // ASCII texts of 10 to 40 units, and the same with a character of each UTF-8 length
    // (or a lone surrogate, which SQLite reads its own way) at each place.
    QVariantList values;
    const QString ascii = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz-_.,");
    for (int size = 10; size <= ascii.size(); ++size) {
        values << ascii.left(size);
        for (const char16_t wide : {u'\u0080', u'\u00e5', u'\u07ff', u'\u0800', u'\u20ac', u'\xd800'})
            for (int at = 0; at < size; at += (wide == u'\xd800' ? 7 : 1)) {
                QString text = ascii.left(size);
                text[at] = QChar(wide);
                values << text;
            }
    }
    const auto [qtSql, kept] = StoredBothWays(db, QString(), values, QStringLiteral("hex(value)"));
    ASSERT_EQ(qtSql.size(), values.size());
    EXPECT_EQ(kept, qtSql);
}

} // namespace
