#pragma once
// Runs a schema script: its statements one after another on a connection, stopping at
// the first that fails. The script runs inside whatever transaction the caller holds;
// the caller decides whether to commit or roll back.
#include <QSqlDatabase>
#include <QString>

// Reads a script file (UTF-8). Throws TavoError when the file cannot be read.
QString ReadSqlScriptFile(const QString &fileName);

// Runs every statement of the script (split the way SQLite reads statements). The first
// failing statement stops the run: throws DbError with the database's text, followed by
// a line with the start of the statement, so the user can tell which one failed.
void RunSqlScript(const QSqlDatabase &db, const QString &script);
