#pragma once
// The code lists of the common database that a new installation needs before its first
// registration (departure causes and sub-causes, breeds, calf uses, calving courses and
// the farmer's own diagnosis codes). Their rows ship as a script of their own in the
// program folder, so that an adviser's list can take its place; the script puts rows into
// a table only while that table is empty.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The script's file name in the program folder.
extern const QString CommonCodeListsScript;

// The tables the script fills.
const QStringList &CommonCodeListTables();

// True when one of those tables has no row (or is missing). Throws DbError.
bool CommonCodeListMissing(const QSqlDatabase &common);

// Runs the script in one transaction (a savepoint inside the caller's) when a table is empty
// and the script file exists; true when it ran. A failing statement rolls the whole run
// back and throws.
bool FillEmptyCommonCodeLists(QSqlDatabase &common, const QString &scriptFile);
