/*
 * Gives one animal a new barn number across the herd tables, as a series of updates in a single
 * transaction. Most tables are matched on the animal's identity, whatever number they hold now;
 * only yr_mjbarhet is matched on the old number.
 */
#include "Renumber.h"

#include "DataSetRoutines.h"
#include "SqliteDb.h"

namespace Flinta {

bool RenumberAnimal(const QSqlDatabase &herd, const QString &idfor, int idbes, int idonr, int idfaar, int kdkoen,
                    int oldNo, int newNo)
{
    // These tables also have the sex in their key. yr_betinsdr is updated on its own because its
    // condition has no kdkoen.
    static const char *const withSex[] = {"yr_brfobpl", "yr_grpdjur", "yr_harst", "yr_journal", "yr_lsb",
                                          "yr_mjolk",   "yr_sin",     "yr_sjuk",  "yr_vagning"};
    try {
        RunInSqlTransaction(herd, [&] {
            SqliteDb::exec(herd,
                           QStringLiteral("UPDATE yr_betinsdr SET idbonr = ? WHERE idfor = ? AND idbes = ?"
                                          " AND idonr = ? AND idfaar = ?"),
                           {newNo, idfor, idbes, idonr, idfaar});
            for (const char *table : withSex) {
                // A table name cannot be a bound parameter, so it is put into the text from the
                // fixed list; the values stay bound.
                SqliteDb::exec(herd,
                               QStringLiteral("UPDATE %1 SET idbonr = ? WHERE idfor = ? AND idbes = ? AND idonr = ?"
                                              " AND idfaar = ? AND kdkoen = ?")
                                   .arg(QLatin1String(table)),
                               {newNo, idfor, idbes, idonr, idfaar, kdkoen});
            }
            // The mother's herd and ear number are kept as text in the calvings.
            SqliteDb::exec(herd,
                           QStringLiteral("UPDATE yr_kalvning SET idbonrm = ? WHERE idform = ?"
                                          " AND CAST(idbesm AS INTEGER) = ? AND CAST(idonrm AS INTEGER) = ?"
                                          " AND idfaarm = ?"),
                           {newNo, idfor, idbes, idonr, idfaar});
            // Only the barn number selects these rows, so oldNo must be the number they carry
            // before the change.
            SqliteDb::exec(herd, QStringLiteral("UPDATE yr_mjbarhet SET idbonr = ? WHERE idbonr = ?"), {newNo, oldNo});
        });
        return true;
    } catch (const std::exception &) {
        // Caught outside the transaction call, so the exception passes through it first and the
        // updates are undone. An update that matches no row is no error and still gives true.
        return false;
    }
}

} // namespace Flinta
