#pragma once
// Removal of the herd's animals that the service delivered, that have no exit date and
// no register category, with all their rows.
#include <QSqlDatabase>

namespace Dravell {

// Runs in a savepoint of the open transaction (or a transaction of its own); a failure
// undoes the whole removal and raises DbError.
void DeleteOldAnimals(const QSqlDatabase &herd);

} // namespace Dravell
