#pragma once
// Columns that a table of an older release lacks. An update script declares every table
// in full with CREATE TABLE IF NOT EXISTS, which leaves an existing table as it is; SQLite
// has no conditional ADD COLUMN to write next to it. So before the script runs, every
// column that such a declaration names and the existing table lacks is added with the
// declaration's own text. Runs inside the caller's transaction.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The column declarations of a CREATE TABLE statement, each as written (comments left
// out), without the table constraints (PRIMARY KEY (...), UNIQUE (...), CHECK, FOREIGN
// KEY, CONSTRAINT). tableName gets the table's name; both are empty when the statement is
// not a CREATE TABLE IF NOT EXISTS with a column list.
QStringList DeclaredColumns(const QString &statement, QString &tableName);

// Adds, to every table of the main database that a CREATE TABLE IF NOT EXISTS of the
// script declares, the declared columns that the table lacks (names compared without
// regard to case). A column that SQLite cannot add to an existing table (a key, or NOT
// NULL without a default) throws DbError, as does any other failing statement. Returns the
// columns added, as "table.column".
QStringList AddMissingColumns(const QSqlDatabase &db, const QString &script);
