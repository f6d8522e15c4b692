#pragma once
// Routines on one connection: delete rows, run a batch of our own statements, read one
// integer, the primary keys of a table or view, and the database version.
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

class TableDataSet;

// Deletes the rows of a table that match the condition (all rows when it is empty). The
// condition is a filter expression of field names and literals ("IDGRPNR = 5 AND
// KDAKTIV <> 'A'"); its literals are bound values. A table that does not exist: nothing
// happens, true. Any error: false, nothing shown.
bool DeleteTableRows(const QSqlDatabase &connection, const QString &tableName, const QString &condition);
// DeleteTableRows on the data set's table; when it succeeds, the data set is refreshed
// keeping its position.
bool DeleteTableRecords(TableDataSet &table, const QString &condition);
bool EmptyTable(TableDataSet &table);
// Runs the lines as one batch of statements of our own, all or nothing. False on any
// error, nothing shown.
bool ExecSqlLines(const QSqlDatabase &connection, const QStringList &lines);
// Runs the select: with a row, result = its first column is not Null and value := that
// column as an integer (0 for Null); without a row false and value unchanged. Errors go
// on to the caller (DbError).
bool SelectInteger(const QSqlDatabase &connection, const QString &selectText, int &value,
                   const QVariantList &values = {});
// Registers the configured keys of the views ("view|FIELD1;FIELD2") for the connection;
// GetPrimaryKeyFields answers views from them. An entry without "|" is an error: with
// raiseOnError a DbError, otherwise false.
bool CreateGetPrimaryKeysProc(const QSqlDatabase &connection, const QStringList &viewKeys, bool raiseOnError);
// The view's configured key, or the table's primary-key columns in key order, joined by
// ";" and cut to 128 characters; empty on any error.
QString GetPrimaryKeyFields(const TableDataSet &table);
QString GetPrimaryKeyFields(const QSqlDatabase &connection, const QString &tableName);
// The database version from the view GetDBVersion (column result) of the connection's
// own database, never of an attached one; empty on any error.
QString GetDbVersion(const QSqlDatabase &connection);
