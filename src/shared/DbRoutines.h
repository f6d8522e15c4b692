#pragma once
// Database routines of the herd register and the barn journal: a schema script run that
// reports by its result, a query refresh that keeps the current row, and the index order
// of an in-memory table taken from the index catalogue.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class MemDataSet;
class QueryDataSet;
class TDbGlobals;

// Receives the text of a failing script statement.
using ScriptErrorHandler = std::function<void(const QString &message)>;

// Runs the script lines on the connection, split into statements the way SQLite reads
// them. Outside a transaction the run gets one of its own, committed at the end; inside
// the caller's transaction it runs in a savepoint, so a failure undoes the script's own
// statements and leaves the caller's earlier work alone. True on success; a failure is
// handed to the error handler (when given) and gives false.
bool RunSqlScript(const QSqlDatabase &connection, const QStringList &lines, const ScriptErrorHandler &onError);

// Re-reads an open query with its screen controls held off; with key fields ("A;B") the
// current row is found again by its values afterwards, also when the refresh failed (its
// error then goes on). A closed query is left alone.
void RefreshQueryKeepPosition(QueryDataSet &query, const QString &keyFields);

// Gives the in-memory table the index order of the catalogue's index of that table
// name; a field X becomes X_SF where the table has such a field. Nothing changes when
// the order is already that one.
void SetVirtualTableIndex(const TDbGlobals &db, MemDataSet &table, const QString &tableName,
                          const QString &indexName);
