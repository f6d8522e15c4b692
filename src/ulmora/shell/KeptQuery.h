#pragma once
// Statements prepared once and run many times over (the checks of a whole import, the
// reads and writes of a posting run).
#include "DataSet.h"
#include "Errors.h"

#include <QSqlDatabase>
#include <QVariantList>

#include <memory>
#include <vector>

class SqliteStatement;

namespace Ulmora {

// A statement of a run on SQLite's own interface, bound by position: the run asks the same
// few questions thousands of times. It lives no longer than the run, so that no statement
// outlives the connection it was prepared on.
class TRunStatement {
public:
    TRunStatement(const QSqlDatabase &db, const QString &sql);
    ~TRunStatement();
    TRunStatement(const TRunStatement &) = delete;
    TRunStatement &operator=(const TRunStatement &) = delete;

    // Binds the values; a statement that returns no rows is run at once, a query is
    // read with next() and ended with finish().
    TRunStatement &run(const QVariantList &values);
    // The next row of a query; false after the last.
    bool next();
    QVariant value(int column) const;
    // Back before the first row with nothing bound, holding no read position.
    void finish();
    SqliteStatement &statement() { return *m_statement; }

private:
    std::unique_ptr<SqliteStatement> m_statement;
};

// The INSERT of new rows a run writes without reading them back: prepared once with the
// types of its columns, values bound by position (in the order of the columns) and stored
// as the table's data set would store them.
class TRunInsert {
public:
    TRunInsert(const QSqlDatabase &db, const QString &table, const QStringList &columns);
    FieldType type(int position) const { return m_types[static_cast<size_t>(position)]; }
    void run(const QVariantList &values);

private:
    TRunStatement m_statement;
    std::vector<FieldType> m_types;
};

// A look-up being read: the statement a run keeps, or for a single look-up outside a run a
// statement of its own. Ends the read when it goes.
class TLookup {
public:
    explicit TLookup(TRunStatement &kept) : m_statement(&kept) {}
    explicit TLookup(std::unique_ptr<TRunStatement> own) : m_own(std::move(own)), m_statement(m_own.get()) {}
    TLookup(TLookup &&other) noexcept : m_own(std::move(other.m_own)), m_statement(other.m_statement)
    {
        other.m_statement = nullptr;
    }
    TLookup &operator=(TLookup &&) = delete;
    ~TLookup()
    {
        if (m_statement)
            m_statement->finish();
    }

    bool next() { return m_statement->next(); }
    QVariant value(int column) const { return m_statement->value(column); }
    void finish() { m_statement->finish(); }

private:
    std::unique_ptr<TRunStatement> m_own;
    TRunStatement *m_statement;
};

} // namespace Ulmora
