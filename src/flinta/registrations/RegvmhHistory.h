#pragma once
// The history half of the weighing window: one tab per kind, for every animal or only the
// current one, optionally only rows whose own queue row has not been sent yet, and the
// removal of a row together with its unsent queue row.
#include "DataSetFilter.h"
#include "RegvmhData.h"

#include <QSqlDatabase>
#include <QVariantMap>
#include <QVector>

class DataSet;
class TableDataSet;

namespace Flinta {

// Tabs in their order: "Vikt", "Bröstomfång", "Testikelomfång", "Korshöjd", "Hornstatus".
enum class TVmhTab { Weight = 0, Girth = 1, Testicle = 2, Cross = 3, Horn = 4 };

QStringList HistoryTabTitles();
// Queue kind ("V", "BO", "TM", "KH", "HO") and yr_vagning KDHAND (0 for the horn status).
QString HistoryQueueKind(TVmhTab tab);
int HistoryKdHand(TVmhTab tab);
// Queue kind of a yr_vagning KDHAND; empty for a kind the window does not handle.
QString QueueKindOfKdHand(int kdhand);

struct THistoryColumn {
    QString Field;
    int Width = 0;
    QString Title; // "~" breaks the title into two lines
};
QVector<THistoryColumn> HistoryColumns(TVmhTab tab);

// The history of the window is a table data set per table, the navigator's data set:
// yr_vagning for the weights and measures, yr_harst for the horn status. A tab's rows are
// its data set under HistoryCondition in HistoryOrder, with the calculated fields that
// HistoryCalcFields fills (MakeHistoryDataSet sets a data set up for its tab).
QString HistoryTable(TVmhTab tab);
// Newest first, then barn number and sex.
QString HistoryOrder(TVmhTab tab);
// The rows of a tab: its kind (KDHAND) or, for the horn status, a horn-status date;
// currentKey (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) limits them to one animal when given;
// onlyUnsent keeps a row only while the same animal has an unsent queue row of its kind
// on its day.
SqlCondition HistoryCondition(TVmhTab tab, const QVariantList &currentKey, bool onlyUnsent);
// Adds the calculated fields of the table (IDDJUR, and BEKOEN and BETILLF, or BEHORNST)
// to a closed data set on it, computed from the row.
void MakeHistoryDataSet(TableDataSet &dataSet, const QSqlDatabase &herd, TVmhTab tab);
// The current row of a history data set as field name → value.
QVariantMap HistoryRowOf(const DataSet &dataSet);

// The rows of a tab, newest first, with the calculated fields, as HistoryCondition
// selects them.
QVector<QVariantMap> HistoryRows(const QSqlDatabase &herd, TVmhTab tab, const QVariantList &currentKey,
                                 bool onlyUnsent);

// Removes a history row in one transaction: the yr_vagning row is deleted, or the horn
// status emptied; the unsent queue row of its kind and day is withdrawn unless another
// value of that kind remains for the animal and day. A queue row that was sent stays.
// False, with everything left as it was, when the writing fails.
bool RemoveHistoryRow(const QSqlDatabase &herd, TVmhTab tab, const QVariantMap &row);

// What a double click on a horn-status row puts into the entry fields: the animal's
// numbers and sex, "Enbart övriga uppgifter", the horn status's day and code.
TVmhEntry HornRowToEntry(const QVariantMap &row, const TVmhEntry &current);

} // namespace Flinta
