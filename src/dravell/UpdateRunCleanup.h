#pragma once
// Removal of the herd's animals that the service delivered, that have no exit date and
// no register category, with all their rows.
#include <QSqlDatabase>

namespace Dravell {

// Runs in a savepoint of the open transaction (or a transaction of its own); a failure
// undoes the whole removal and raises DbError.
void DeleteOldAnimals(const QSqlDatabase &herd);

// Removes the herd's rows of a staging table (a table of our own constants). When the
// table holds no other herd's rows it is emptied whole, which SQLite does by freeing its
// pages instead of removing row after row.
void EmptyStaging(const QSqlDatabase &common, const QString &table, qint64 forBesKey);

} // namespace Dravell
