// The value functions every connection has: a statement over many rows takes a value as
// the code takes it from a row it read (QVariant's conversions of QtSql's forms), rounds as
// the code rounds and forms an animal's identity as the code does.
#include "ExtUtils.h"
#include "SqliteDb.h"
#include "YnkBer.h"

#include <QTemporaryDir>
#include <QtSql/QSqlDatabase>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

class SqlValueFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = SqliteDb::open(QStringLiteral("value_functions"), dir.filePath(QStringLiteral("v.db")), true);
        handle = SqliteDb::handle(db);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("value_functions"));
    }

    // One value of the statement, its arguments bound by the given calls.
    QVariant select(const char *sql, const std::function<void(sqlite3_stmt *)> &bind)
    {
        sqlite3_stmt *stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
        bind(stmt);
        QVariant result;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_INTEGER: result = qlonglong(sqlite3_column_int64(stmt, 0)); break;
            case SQLITE_FLOAT: result = sqlite3_column_double(stmt, 0); break;
            case SQLITE_TEXT:
                result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
                break;
            default: break;
            }
        }
        sqlite3_finalize(stmt);
        return result;
    }

    QTemporaryDir dir;
    QSqlDatabase db;
    sqlite3 *handle = nullptr;
};

// A value of each storage class, with the form the code reads it in.
struct TStored {
    const char *name;
    std::function<void(sqlite3_stmt *, int)> bind;
    QVariant read;
};

std::vector<TStored> StoredValues()
{
    const auto integer = [](qlonglong i) {
        return TStored{"integer", [i](sqlite3_stmt *s, int at) { sqlite3_bind_int64(s, at, i); }, QVariant(i)};
    };
    const auto real = [](double d) {
        return TStored{"real", [d](sqlite3_stmt *s, int at) { sqlite3_bind_double(s, at, d); }, QVariant(d)};
    };
    const auto text = [](const char *t) {
        return TStored{t, [t](sqlite3_stmt *s, int at) { sqlite3_bind_text(s, at, t, -1, SQLITE_STATIC); },
                       QVariant(QString::fromUtf8(t))};
    };
    std::vector<TStored> values{
        integer(0), integer(12), integer(-7), integer(2147483648LL), integer(-4294967297LL),
        integer(std::numeric_limits<qlonglong>::min()), real(2.5), real(-2.5), real(3.49999), real(-0.4),
        real(123456.0), real(1e20), real(-1e20), real(std::numeric_limits<double>::infinity()),
        text("12"), text(" 12 "), text("12abc"), text("1,5"), text("2.5"), text("1e3"), text("nan"), text("inf"),
        text(""), text("0x10"),
        {"blob", [](sqlite3_stmt *s, int at) { sqlite3_bind_blob(s, at, "42", 2, SQLITE_STATIC); },
         QVariant(QByteArray("42"))},
        {"null", [](sqlite3_stmt *s, int at) { sqlite3_bind_null(s, at); }, QVariant(QMetaType::fromType<QString>())},
    };
    return values;
}

// Two reals as the same number; NULL stands for what SQLite keeps of a NaN.
void ExpectSameReal(const QVariant &sql, double code)
{
    if (std::isnan(code))
        EXPECT_TRUE(sql.isNull());
    else
        EXPECT_EQ(sql.toDouble(), code);
}

// The storage class and the value of a column, reals by their bits.
std::string FormOf(sqlite3_stmt *s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER: return "integer " + std::to_string(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(s, column);
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        return "real " + std::to_string(d) + " " + std::to_string(bits);
    }
    case SQLITE_NULL: return "null";
    default: return "other " + std::to_string(sqlite3_column_type(s, column));
    }
}

TEST_F(SqlValueFunctions, AValueIsTakenAsTheCodeTakesItFromARow)
{
    for (const TStored &v : StoredValues()) {
        SCOPED_TRACE(std::string(v.name) + " " + v.read.toString().toStdString());
        const auto bind = [&](sqlite3_stmt *s) { v.bind(s, 1); };
        EXPECT_EQ(select("SELECT VALUEINT(?)", bind), QVariant(qlonglong(v.read.toInt())));
        ExpectSameReal(select("SELECT VALUEREAL(?)", bind), v.read.toDouble());
        // The herd part of an identity is a real rounded to the nearest whole number.
        const auto asHerd = [&](sqlite3_stmt *s) {
            sqlite3_bind_int(s, 1, 7);
            v.bind(s, 2);
            sqlite3_bind_int(s, 3, 12);
            sqlite3_bind_int(s, 4, 20);
            sqlite3_bind_int(s, 5, 2);
        };
        EXPECT_EQ(select("SELECT VALUEFODID(?, ?, ?, ?, ?)", asHerd),
                  QVariant(FormatFodId(7, qRound(v.read.toDouble()), 12, 20, 2)));
        const auto asNumber = [&](sqlite3_stmt *s) {
            v.bind(s, 1);
            sqlite3_bind_double(s, 2, 123456.0);
            v.bind(s, 3);
            v.bind(s, 4);
            v.bind(s, 5);
        };
        EXPECT_EQ(select("SELECT VALUEFODID(?, ?, ?, ?, ?)", asNumber),
                  QVariant(FormatFodId(v.read.toInt(), 123456, v.read.toInt(), v.read.toInt(), v.read.toInt())));
    }
}

TEST_F(SqlValueFunctions, RoundingIsTheSuitesHalfToEven)
{
    const double values[] = {0.5, 1.5, 2.5, -2.5, 2.45, 2.55, 1234.5, 0.125, -0.375, 9000.4, 1e17 + 0.5, 0.0};
    for (const double x : values)
        for (const int decimals : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(x) + " to " + std::to_string(decimals));
            EXPECT_EQ(select("SELECT ROUNDHALFEVEN(?, ?)",
                             [&](sqlite3_stmt *s) {
                                 sqlite3_bind_double(s, 1, x);
                                 sqlite3_bind_int(s, 2, decimals);
                             })
                          .toDouble(),
                      RoundToDecimals(decimals, x));
        }
    EXPECT_TRUE(select("SELECT ROUNDHALFEVEN(NULL, 0)", [](sqlite3_stmt *) {}).isNull());
}

// ROUNDEDINT and VALUEROUND each stand for an expression of other functions in a statement
// over many rows: for every value of every storage class they give the same storage class
// and the same value, to the bit (-0.0 stays -0.0), as the expression.
TEST_F(SqlValueFunctions, OneCallGivesWhatTheExpressionItStandsForGives)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const auto integer = [](qlonglong i) { return [i](sqlite3_stmt *s) { sqlite3_bind_int64(s, 1, i); }; };
    const auto real = [](double d) { return [d](sqlite3_stmt *s) { sqlite3_bind_double(s, 1, d); }; };
    const auto text = [](std::string t) {
        return [t](sqlite3_stmt *s) { sqlite3_bind_text(s, 1, t.data(), int(t.size()), SQLITE_TRANSIENT); };
    };
    const auto blob = [](std::string b) {
        return [b](sqlite3_stmt *s) { sqlite3_bind_blob(s, 1, b.data(), int(b.size()), SQLITE_TRANSIENT); };
    };
    const std::vector<std::pair<std::string, std::function<void(sqlite3_stmt *)>>> values{
        {"null", [](sqlite3_stmt *s) { sqlite3_bind_null(s, 1); }},
        {"0", integer(0)}, {"-7", integer(-7)}, {"202503", integer(202503)},
        {"2^52", integer(4503599627370496LL)}, {"2^52+1", integer(4503599627370497LL)},
        {"-2^52-1", integer(-4503599627370497LL)}, {"2^53+1", integer(9007199254740993LL)},
        {"2^63-1", integer(std::numeric_limits<qlonglong>::max())},
        {"-2^63", integer(std::numeric_limits<qlonglong>::min())},
        {"0.0", real(0.0)}, {"-0.0", real(-0.0)}, {"0.5", real(0.5)}, {"1.5", real(1.5)}, {"2.5", real(2.5)},
        {"-0.5", real(-0.5)}, {"-2.5", real(-2.5)}, {"202502.5", real(202502.5)}, {"202502.4", real(202502.4)},
        {"0.49999999999999994", real(0.49999999999999994)}, {"2^52-0.5", real(4503599627370495.5)},
        {"-2^52+0.5", real(-4503599627370495.5)}, {"2^52", real(4503599627370496.0)}, {"1e20", real(1e20)},
        {"-1e20", real(-1e20)}, {"2^63", real(9223372036854775808.0)}, {"inf", real(inf)}, {"-inf", real(-inf)},
        {"'12'", text("12")}, {"' 12 '", text(" 12 ")}, {"'2.5'", text("2.5")}, {"'3.5'", text("3.5")},
        {"'-0.0'", text("-0.0")}, {"'-7.5'", text("-7.5")}, {"'12abc'", text("12abc")}, {"'1,5'", text("1,5")},
        {"'1e400'", text("1e400")}, {"'-1e400'", text("-1e400")}, {"'nan'", text("nan")}, {"'inf'", text("inf")},
        {"''", text("")}, {"'  '", text("  ")}, {"'abc'", text("abc")}, {"'0x10'", text("0x10")},
        {"'1<NUL>2'", text(std::string("1\0" "2", 3))}, {"x'3132'", blob("12")}, {"x'322e35'", blob("2.5")},
        {"x''", blob("")}};
    const std::pair<const char *, const char *> pairs[] = {
        {"ROUNDEDINT(?1)", "CAST(ROUND(COALESCE(?1, 0)) AS INTEGER)"},
        {"VALUEROUND(?1)", "ROUNDHALFEVEN(VALUEREAL(?1), 0)"}};
    for (const auto &[one, expression] : pairs)
        for (const auto &[name, bind] : values) {
            SCOPED_TRACE(std::string(one) + " of " + name);
            sqlite3_stmt *stmt = nullptr;
            const std::string sql = std::string("SELECT ") + one + ", " + expression;
            ASSERT_EQ(sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
            bind(stmt);
            ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
            EXPECT_EQ(FormOf(stmt, 0), FormOf(stmt, 1));
            sqlite3_finalize(stmt);
        }
    // The forms differ where they should: the checks above see storage class and sign.
    EXPECT_EQ(select("SELECT typeof(ROUNDEDINT(2.5)) || ROUNDEDINT(2.5) || ROUNDEDINT(-2.5) || ROUNDEDINT(NULL)",
                     [](sqlite3_stmt *) {}),
              QVariant(QStringLiteral("integer3-30")));
    EXPECT_EQ(select("SELECT VALUEROUND(2.5) || '/' || VALUEROUND(3.5) || '/' || VALUEROUND('x') || '/' || "
                     "typeof(VALUEROUND(4))",
                     [](sqlite3_stmt *) {}),
              QVariant(QStringLiteral("2.0/4.0/0.0/real")));
}

TEST_F(SqlValueFunctions, AnIdentityFollowsItsPartsFromRowToRow)
{
    // Rows of one animal, another animal, and the first again.
    sqlite3_exec(handle,
                 "CREATE TABLE t (n INTEGER, a, h, o, y, s);"
                 "INSERT INTO t VALUES (1, 7, 123456.0, 12, 20, 2), (2, 7, 123456.0, 12, 20, 2), "
                 "(3, 7, 123456.4, 13, 20, 1), (4, 7, 123456.0, 12, 20, 2), (5, 5, 1.0, 1, 99, 2);",
                 nullptr, nullptr, nullptr);
    EXPECT_EQ(select("SELECT group_concat(VALUEFODID(a, h, o, y, s), ',') FROM (SELECT * FROM t ORDER BY n)",
                     [](sqlite3_stmt *) {}),
              QVariant(QStringLiteral("071234560012202,071234560012202,071234560013201,071234560012202,"
                                      "050000010001992")));
}

TEST_F(SqlValueFunctions, TheRecordsListTheirTestsOnceAndTheRowsOfOneTestInTheOrderTheyCome)
{
    // Tests met again, after others and as other forms of the same number (2.5 and '3' are 3,
    // NULL, 0.4 and 'x' are 0), and the limits of the rounding and of the 64-bit range.
    ASSERT_EQ(sqlite3_exec(handle,
                           "CREATE TABLE t (x);"
                           "INSERT INTO t VALUES (202503), (202502.4), (202503), (3), (2.5), ('3'), (NULL), (0.4), "
                           "('x'), (202502), (-2.5), (1e20), (-1e20), (9007199254740993), (4503599627370495.5), "
                           "(x'33'), (202503.49), (202503.5), (202504);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // What the statements with ROUNDEDINT give: the tests by their first row, and the rows
    // of one test, in the order the rows come (rowid here).
    const char *oracle =
        "SELECT '[' || (SELECT json_group_array(n) FROM (SELECT ROUNDEDINT(x) AS n, min(rowid) AS m FROM t "
        "GROUP BY n ORDER BY m)) || ',' || (SELECT json_group_array(rowid) FROM (SELECT rowid FROM t "
        "WHERE ROUNDEDINT(x) = ?1 ORDER BY rowid)) || ']'";
    const auto bindTest = [](QVariant test) {
        return [test](sqlite3_stmt *stmt) {
            if (test.isNull())
                sqlite3_bind_null(stmt, 1);
            else
                sqlite3_bind_int64(stmt, 1, test.toLongLong());
        };
    };
    for (const QVariant &test : {QVariant(202503), QVariant(3), QVariant(0), QVariant(-3), QVariant(202505),
                                 QVariant(qlonglong(9007199254740993LL)), QVariant(qlonglong(4503599627370496LL)),
                                 QVariant(std::numeric_limits<qlonglong>::max()),
                                 QVariant(std::numeric_limits<qlonglong>::min()), QVariant()}) {
        SCOPED_TRACE(test.toString().toStdString());
        EXPECT_EQ(select("SELECT TESTRECORDS(x, rowid, ?1) FROM (SELECT x, rowid FROM t ORDER BY rowid)",
                         bindTest(test)),
                  select(oracle, bindTest(test)));
    }
    EXPECT_EQ(select("SELECT TESTRECORDS(x, rowid, 3) FROM t", [](sqlite3_stmt *) {}),
              QVariant(QStringLiteral("[[202503,202502,3,0,-3,9223372036854775807,-9223372036854775808,"
                                      "9007199254740992,4503599627370496,202504],[4,5,6,16]]")));
    // The order is the rows', not the tests': read backwards, the last test comes first.
    EXPECT_EQ(select("SELECT TESTRECORDS(x, rowid, 202503) FROM (SELECT x, rowid FROM t ORDER BY rowid DESC)",
                     [](sqlite3_stmt *) {}),
              QVariant(QStringLiteral("[[202504,202503,3,4503599627370496,9007199254740992,-9223372036854775808,"
                                      "9223372036854775807,-3,202502,0],[17,3,1]]")));
    // No rows: two empty lists.
    EXPECT_EQ(select("SELECT TESTRECORDS(x, rowid, 3) FROM t WHERE x = 'none'", [](sqlite3_stmt *) {}),
              QVariant(QStringLiteral("[[],[]]")));
}

} // namespace

// Helpers of the test-day table, in a namespace of their own: the tests of this folder
// are compiled in batches.
namespace TestDayForms {

// A bound value of any storage class, by the name a failure shows.
struct TBound {
    std::string name;
    std::function<void(sqlite3_stmt *, int)> bind;
};

TBound Integer(qlonglong i)
{
    return {std::to_string(i), [i](sqlite3_stmt *s, int at) { sqlite3_bind_int64(s, at, i); }};
}
TBound Real(double d)
{
    return {"real " + std::to_string(d), [d](sqlite3_stmt *s, int at) { sqlite3_bind_double(s, at, d); }};
}
TBound Text(std::string t)
{
    return {"'" + t + "'",
            [t](sqlite3_stmt *s, int at) { sqlite3_bind_text(s, at, t.data(), int(t.size()), SQLITE_TRANSIENT); }};
}
TBound Blob(std::string b)
{
    return {"x'" + b + "'",
            [b](sqlite3_stmt *s, int at) { sqlite3_bind_blob(s, at, b.data(), int(b.size()), SQLITE_TRANSIENT); }};
}
TBound Null() { return {"null", [](sqlite3_stmt *s, int at) { sqlite3_bind_null(s, at); }}; }

} // namespace TestDayForms

// Each test-day function stands for the expression a statement formed a record's value with
// before: for yield codes and values of every storage class (blanks, NULs, signs, limits,
// texts that read as numbers) it gives the same storage class and value, to the bit.
TEST_F(SqlValueFunctions, ATestDayValueIsWhatItsExpressionGives)
{
    using namespace TestDayForms;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::vector<TBound> codes{
        Null(), Integer(0), Integer(1), Integer(5), Integer(8), Integer(-5), Real(5.0), Real(8.0), Real(4.9),
        Real(8.5), Real(1e20), Real(9223372036854775808.0), Real(-inf), Text(""), Text(" \t"), Text("\v"), Text("a"),
        Text(" 8"), Text("8 "), Text("\v5"), Text(std::string("8\0", 2)), Text(std::string("\0", 1)), Text("1e400"),
        Blob(""), Blob(" "), Blob("5"), Blob(" 2 ")};
    const std::vector<TBound> values{
        Null(), Integer(0), Integer(1), Integer(-1), Integer(400), Integer(std::numeric_limits<qlonglong>::min()),
        Real(0.0), Real(-0.0), Real(0.5), Real(0.9999999999999999), Real(1.0), Real(1.0000000000000002),
        Real(25.3), Real(-1e-300), Real(2.5), Real(1e20), Real(inf), Real(-inf), Text(""), Text(" "), Text("\r\n\f"),
        Text("\v"), Text("a"),
        Text("0"), Text("5"), Text("9"), Text("10"), Text(" 5"), Text("5 "), Text("\v5"), Text("-3"), Text("+4"),
        Text("9a"), Text(":"), Text("/"), Text("\xc3\xa9"), Text("3.5"), Text(" 3.5 "), Text("1e400"), Text("-0.0"),
        Text("99999999999999999999"), Text(std::string("9\0", 2)), Text(std::string("5\0" "x", 3)), Blob(""),
        Blob(" "), Blob("10"), Blob(std::string("\0", 1))};
    const std::string code = "CASE WHEN ?1 <= 9223372036854775807 THEN CAST(?1 AS INTEGER) WHEN TRIM(CAST(?1 AS "
                             "TEXT), ' ' || char(9, 10, 11, 12, 13)) <> '' THEN CAST(?1 AS INTEGER) END";
    const std::string gate = "(CASE COALESCE(" + code + ", 5) WHEN 5 THEN NULL WHEN 8 THEN NULL ELSE 0 END)";
    const std::string number = "CAST(COALESCE(?2, 0) AS REAL)";
    const std::pair<std::string, std::string> pairs[] = {
        {"TESTDAYCODE(?1)", code},
        {"TESTDAYYIELD(?1, ?2)", "CASE WHEN " + number + " > " + gate + " THEN " + number + " END"},
        {"TESTDAYCOUNT(?1, ?2)", "CASE WHEN " + number + " >= " + gate + " + 1 THEN " + number + " END"},
        {"TESTDAYECM(?1, ?2, ?3, ?4)", "CASE WHEN " + number + " > " + gate + " THEN ECMKG(" + number +
                                           ", CAST(COALESCE(?3, 0) AS REAL), CAST(COALESCE(?4, 0) AS REAL)) END"},
        {"TESTDAYUDDER(?1, ?2)", "CAST(CASE WHEN ?2 BETWEEN '0' AND '9' THEN ?2 ELSE NULLIF(TRIM(CAST(?2 AS TEXT), "
                                 "' ' || char(9, 10, 11, 12, 13)), '') END AS INTEGER) + " + gate},
        {"TESTDAYUREA(?1, ?2, ?3)", "CASE WHEN CAST(?2 AS REAL) >= " + gate + " AND CAST(COALESCE(?3, 0) AS REAL) > " +
                                        gate + " THEN CAST(?2 AS REAL) END"},
        {"TESTDAYMARK(?2)", "CASE WHEN CAST(COALESCE(?2, 0) AS INTEGER) <> 0 THEN 1 END"},
        {"NOTONEDIGIT(?2)", "length(?2) <> 1 OR ?2 < '0' OR ?2 >= ':'"}};
    // The third and fourth values: fat and protein of the ECM, milk of the urea.
    const std::vector<std::pair<TBound, TBound>> others{
        {Real(4.25), Real(3.7)}, {Null(), Null()}, {Text("x"), Integer(3)}, {Real(-1.0), Real(1e20)}};
    for (const auto &[one, expression] : pairs) {
        sqlite3_stmt *stmt = nullptr;
        const std::string sql = "SELECT " + one + ", " + expression;
        ASSERT_EQ(sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
        for (const TBound &c : codes)
            for (const TBound &v : values)
                for (const auto &[third, fourth] : others) {
                    SCOPED_TRACE(one + " of " + c.name + ", " + v.name + ", " + third.name + ", " + fourth.name);
                    c.bind(stmt, 1);
                    v.bind(stmt, 2);
                    third.bind(stmt, 3);
                    fourth.bind(stmt, 4);
                    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
                    EXPECT_EQ(FormOf(stmt, 0), FormOf(stmt, 1));
                    sqlite3_reset(stmt);
                }
        sqlite3_finalize(stmt);
    }
    // The forms differ where they should: a code without a yield empties the values, a
    // blank class is none, and a count starts at 1.
    EXPECT_EQ(select("SELECT quote(TESTDAYYIELD(8, 25.5)) || '/' || TESTDAYYIELD(' 1', '25.5') || '/' || "
                     "quote(TESTDAYUDDER(1, ' ')) || '/' || TESTDAYUDDER(1, ' 3 ') || '/' || "
                     "quote(TESTDAYCOUNT(1, 0.99)) || '/' || typeof(TESTDAYCODE(4.9)) || TESTDAYCODE(4.9)",
                     [](sqlite3_stmt *) {}),
              QVariant(QStringLiteral("NULL/25.5/NULL/3/NULL/integer4")));
}

// The udder class of a record that a statement takes with TESTDAYUDDERCLASS ends the
// statement exactly where the udder check refuses it (a record with a yield, a class that
// is not blank and that the code's trimmed text of it does not read as an int), and is
// TESTDAYUDDER's value everywhere else.
TEST_F(SqlValueFunctions, TheCheckedUdderClassStopsAStatementWhereTheUdderCheckRefusesIt)
{
    using namespace TestDayForms;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::vector<TBound> codes{Null(), Integer(1), Integer(5), Integer(8), Real(4.9), Real(8.5),
                                    Text(" 8"),  Text(""),   Text("a"),  Blob("5"),  Blob(" ")};
    const std::vector<TBound> classes{
        Null(), Integer(3), Integer(-2), Integer(2147483647), Integer(2147483648LL), Integer(-2147483648LL),
        Integer(-2147483649LL), Real(3.0), Real(2.5), Real(-0.0), Real(1e20), Real(inf), Text(""), Text(" \t"),
        Text("0"), Text("9"), Text("10"), Text(" 5 "), Text("\v5\f"), Text("-3"), Text("+4"), Text("05"), Text("a"),
        Text("9a"), Text(":"), Text("8.5"), Text("1 2"), Text("0x10"), Text("2147483647"), Text("2147483648"),
        Text("-2147483649"), Text("99999999999999999999"), Text(std::string("9\0", 2)),
        Text(std::string("5\0" "x", 3)), Text(std::string("\0" "5", 2)), Text("\xc2\xa0" "5"),
        Text("5\xe2\x80\x83"), Text("\xc2\xa0"), Text("\xef\xbc\x95"), Text("\xc3"), Text("\xc3 "), Blob(""),
        Blob(" 12 "), Blob("x"), Blob(std::string("\0", 1))};
    sqlite3_stmt *check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle,
                                 "SELECT NOTONEDIGIT(?2) AND ?1 IS NOT NULL AND TESTDAYCODE(?1) NOT IN (5, 8), "
                                 "NULLIF(TRIM(CAST(?2 AS TEXT), ' ' || char(9, 10, 11, 12, 13)), '')",
                                 -1, &check, nullptr),
              SQLITE_OK);
    sqlite3_stmt *checked = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle, "SELECT TESTDAYUDDERCLASS(?1, ?2), TESTDAYUDDER(?1, ?2)", -1, &checked,
                                 nullptr),
              SQLITE_OK);
    int refused = 0;
    for (const TBound &c : codes)
        for (const TBound &u : classes) {
            SCOPED_TRACE(c.name + ", " + u.name);
            c.bind(check, 1);
            u.bind(check, 2);
            ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
            bool refuses = false;
            if (sqlite3_column_int(check, 0) == 1 && sqlite3_column_type(check, 1) != SQLITE_NULL) {
                bool reads = false;
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 1)),
                                  sqlite3_column_bytes(check, 1))
                    .trimmed()
                    .toInt(&reads);
                refuses = !reads;
            }
            sqlite3_reset(check);
            refused += refuses;
            c.bind(checked, 1);
            u.bind(checked, 2);
            if (refuses) {
                EXPECT_EQ(sqlite3_step(checked), SQLITE_ERROR);
            } else {
                ASSERT_EQ(sqlite3_step(checked), SQLITE_ROW) << sqlite3_errmsg(handle);
                EXPECT_EQ(FormOf(checked, 0), FormOf(checked, 1));
            }
            sqlite3_reset(checked);
        }
    sqlite3_finalize(check);
    sqlite3_finalize(checked);
    EXPECT_GT(refused, 50); // the table holds both kinds
}
