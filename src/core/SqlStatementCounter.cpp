#include "SqlStatementCounter.h"

#include "SqliteDb.h"

#include <sqlite3.h>

SqlStatementCounter::SqlStatementCounter(const QSqlDatabase &db) : m_db(SqliteDb::handle(db))
{
    if (m_db)
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &SqlStatementCounter::onTrace, this);
}

SqlStatementCounter::~SqlStatementCounter()
{
    if (m_db)
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

int SqlStatementCounter::onTrace(unsigned type, void *context, void *statement, void *text)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    // A trigger's body reports itself as a comment: it runs inside its statement.
    const char *sql = static_cast<const char *>(text);
    if (sql && sql[0] == '-' && sql[1] == '-')
        return 0;
    auto *self = static_cast<SqlStatementCounter *>(context);
    ++self->m_runs;
    // The run counter moves after this report: 0 means the statement's first run.
    if (sqlite3_stmt_status(static_cast<sqlite3_stmt *>(statement), SQLITE_STMTSTATUS_RUN, 0) == 0)
        ++self->m_compilations;
    return 0;
}
