#pragma once
// Counts the statements a connection runs while the counter lives: every run, and the runs
// that were a statement's first since it was compiled. Benchmarks report the figures, and
// tests hold bulk work to a few compilations, so that a statement prepared per row shows.
#include <QSqlDatabase>

struct sqlite3;

class SqlStatementCounter {
public:
    explicit SqlStatementCounter(const QSqlDatabase &db);
    ~SqlStatementCounter();
    SqlStatementCounter(const SqlStatementCounter &) = delete;
    SqlStatementCounter &operator=(const SqlStatementCounter &) = delete;

    // Statements started (a trigger's body is part of its statement).
    qint64 runs() const { return m_runs; }
    // Statements compiled: the first run of each.
    qint64 compilations() const { return m_compilations; }
    void reset() { m_runs = m_compilations = 0; }

private:
    static int onTrace(unsigned type, void *context, void *statement, void *text);

    sqlite3 *m_db = nullptr;
    qint64 m_runs = 0;
    qint64 m_compilations = 0;
};
