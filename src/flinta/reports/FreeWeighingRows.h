#pragma once
// The animal rows of the weights-and-growth reports: one row per animal of the herd
// register with its identity, barn number, calf flag, animal type, birth date and the
// date, weight and growth of its latest weighing. The free reports of type 3 read it.
#include <QString>
#include <QStringList>

namespace Flinta {

// The select, without parameters; a condition and an order are put around it.
QString FreeWeighingRowsSql();
// Its columns and their declared types (as pragma table_info gives a table's), in order.
const QStringList &FreeWeighingRowsColumns();
QString FreeWeighingRowsColumnType(const QString &column);

} // namespace Flinta
