#pragma once
// The embedded database: one SQLite file per database ("Common", "SE" + herd number) in
// the database folder. Every connection of the suite is opened here, so every one gets
// the same settings: WAL, full sync, foreign keys, a busy timeout that lets the four
// programs share the files, and the Swedish collations.
#include <QSqlDatabase>
#include <QVariant>

struct sqlite3;

namespace SqliteDb {

// File extension of a database file.
inline constexpr const char *FileSuffix = ".db";

// Milliseconds a statement waits for another program's lock before it fails.
inline constexpr int BusyTimeoutMs = 30000;

// Full path of the file of a database by its name in a folder.
QString filePath(const QString &folder, const QString &databaseName);

// Opens the database file under the given connection name (replacing a connection of
// that name). With create false a missing file is an error instead of a new database.
// Throws DbError when the file cannot be opened.
QSqlDatabase open(const QString &connectionName, const QString &file, bool create);

// Applies the suite's settings to an open connection (open() already does this).
void configure(QSqlDatabase &db);

// The database's name: the file's base name, for example "Common" or "SE123456".
QString databaseName(const QSqlDatabase &db);

// The SQLite handle behind a QtSql connection (null when not open).
sqlite3 *handle(const QSqlDatabase &db);

// True while the connection is inside a transaction.
bool inTransaction(const QSqlDatabase &db);

// Starts a write transaction that takes the write lock at once, so that it never fails
// half-way with a busy error when another program writes. Throws DbError.
void beginImmediate(QSqlDatabase &db);
void commit(QSqlDatabase &db);
void rollback(QSqlDatabase &db);

// Runs one statement with bound values; throws DbError with the driver's text.
void exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Runs a select with bound values and returns the first column of the first row
// (an invalid QVariant when there is no row). Throws DbError.
QVariant selectValue(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Splits a script into complete statements the way SQLite itself reads them, so that a
// ';' inside a string or a trigger body does not cut a statement.
QStringList splitStatements(const QString &script);

} // namespace SqliteDb
