#pragma once
// A new barn number for an animal in every herd table that carries it.
#include <QSqlDatabase>
#include <QString>

namespace Flinta {

// Moves the animal's barn number from oldNo to newNo in yr_betinsdr, yr_brfobpl,
// yr_grpdjur, yr_harst, yr_journal, yr_lsb, yr_mjolk, yr_sin, yr_sjuk, yr_vagning, its
// calvings as the mother (yr_kalvning.IDBONRM) and the milking-ease rows of the old number
// (yr_mjbarhet). Outside a transaction it runs in one of its own; inside the caller's it
// runs in a savepoint, so a failure undoes its own updates and leaves the caller's
// transaction open. False on failure.
bool RenumberAnimal(const QSqlDatabase &herd, const QString &idfor, int idbes, int idonr, int idfaar, int kdkoen,
                    int oldNo, int newNo);

} // namespace Flinta
