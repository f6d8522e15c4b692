/*
 * Reads the first yr_besjourn row and returns its numbers for a new queue row, without changing
 * the header.
 */
#include "QueueNumbers.h"

#include "BoundQuery.h"
#include "Errors.h"

namespace Flinta {

TQueueNumbers NextQueueNumbers(const QSqlDatabase &herd)
{
    QSqlQuery header = SelectBound(herd, QStringLiteral("SELECT rowid, IDSANDNR, UPPDLOP FROM yr_besjourn"
                                                        " ORDER BY rowid LIMIT 1"));
    if (!header.next())
        throw DbError(QStringLiteral("Besättningens journalhuvud (yr_besjourn) saknas"));
    // An UPPDLOP of 41 gives 42; a null one reads as 0 and gives 1.
    return {header.value(0).toLongLong(), header.value(1), header.value(2).toDouble() + 1};
}

} // namespace Flinta
