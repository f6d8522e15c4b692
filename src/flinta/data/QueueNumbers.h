#pragma once
// The numbers a new row of the queue for the central cattle database takes from the herd's
// journal header (yr_besjourn, its first row): the sending number, and the running number
// one past the header's, which the caller writes back when it adds the row.
#include <QSqlDatabase>
#include <QVariant>

namespace Flinta {

struct TQueueNumbers {
    qlonglong HeaderRow = 0; // rowid of the header row
    QVariant SendNo;         // IDSANDNR
    double RunningNo = 0;    // UPPDLOP + 1
};

// Raises DbError when the header cannot be read or the herd has none.
TQueueNumbers NextQueueNumbers(const QSqlDatabase &herd);

} // namespace Flinta
