/*
 * Gives each test its own SQLite file on its own named connection, filled with rows that tell sort
 * orders, filters and null handling apart. SetUp opens the database, creates the table and inserts
 * the rows, which tests then reach through db and the exec and select helpers; TearDown releases
 * the connection. The template at the end walks a data set and returns one column as text, so that
 * an expected order can be compared as a list.
 */
#pragma once
// A herd-like database file in a temporary folder with a small animal table, for the
// data-set suites.
#include "SqliteDb.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

class DataSetDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Qt keeps connections in a registry by name, so the running number keeps one test from
        // replacing another's connection.
        m_connection = QStringLiteral("dataset_%1").arg(++counter());
        db = SqliteDb::open(m_connection, SqliteDb::filePath(m_dir.path(), QStringLiteral("SE123456")), true);
        exec("CREATE TABLE yr_harst (IDFOR INTEGER NOT NULL, IDBES INTEGER NOT NULL, IDONR INTEGER NOT NULL,"
             " NAMN VARCHAR(30), DAFOED DATE, KDAKTIV CHAR(1) DEFAULT 'A', KDPAUTG BIT, VIKT FLOAT,"
             " PRIMARY KEY (IDBES, IDONR, IDFOR))");
        // IDONR, NAMN, DAFOED, KDAKTIV, KDPAUTG, VIKT
        insert(1, "Örn", "2020-03-01", "A", 0, 512.5);
        insert(2, "apa", "2019-01-15", "A", 1, 480.0);
        // An invalid QVariant is bound as SQL NULL, here in KDPAUTG.
        insert(3, "Zeta", "2021-06-30", "T", QVariant(), 300.25);
        insert(4, "åsa", "2020-03-01", "A", 0, QVariant());
        insert(5, "Äng", QVariant(), "U", 0, 610.0);
        insert(6, "Bertil", "2018-11-11", "A", QVariant(), 505.0);
        // Differs from row 6 in the case of the name and ties with it on VIKT 505.0, so both case
        // rules and tie-breaking show.
        insert(7, "bertil", "2018-11-12", "T", 1, 505.0);
    }

    void TearDown() override
    {
        // The member handle must go first: removeDatabase warns and leaves queries unusable while
        // a copy of the connection still exists.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }

    void exec(const char *sql, const QVariantList &values = {}) { SqliteDb::exec(db, QString::fromUtf8(sql), values); }
    QVariant select(const char *sql, const QVariantList &values = {})
    {
        return SqliteDb::selectValue(db, QString::fromUtf8(sql), values);
    }
    void insert(int onr, const char *name, const QVariant &born, const char *aktiv, const QVariant &pautg, const QVariant &vikt)
    {
        // IDFOR and IDBES are fixed at 1 and 123456, so onr alone must be unique to satisfy the
        // primary key.
        exec("INSERT INTO yr_harst VALUES (1, 123456, ?, ?, ?, ?, ?, ?)",
             {onr, QString::fromUtf8(name), born, QString::fromUtf8(aktiv), pautg, vikt});
    }

    static int &counter()
    {
        static int n = 0;
        return n;
    }

    QTemporaryDir m_dir;
    QString m_connection;
    QSqlDatabase db;
};

// The values of one field over the visible rows, in order.
template <class DS>
QStringList columnTexts(DS &ds, const char *field)
{
    // Moves the caller's cursor and leaves it at the end; with no visible rows the list is empty.
    QStringList out;
    ds.first();
    while (!ds.eof()) {
        out << ds.fieldByName(QString::fromUtf8(field)).asString();
        ds.next();
    }
    return out;
}
