#pragma once
// The routines every window and routine uses on data sets: nested transactions through
// savepoints, suspension of scroll events, positions kept by key values, exact and
// nearest locates, the set-key / go-to-key sequence, key ranges, filter switches and
// refreshes that keep the current record. The pending key and the range lists are
// program-wide: a sequence SetKey, AddKeyValue..., GotoKey (or SetRangeStart ...
// ApplyRange) runs to its end before another starts.
#include "DataSetMem.h"
#include "DataSetQuery.h"
#include "DataSetTable.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

// --- transactions ---

// Connection invalid: no transaction was begun through this record. SavepointName is
// empty for an outermost transaction.
struct TSqlTransaction {
    QSqlDatabase Connection;
    QString SavepointName;
};

// Outside a transaction: BEGIN IMMEDIATE. Inside one: a savepoint named after the
// database, "<db>_Savepoint<n>", with the lowest number not in use for that database.
void BeginSqlTransaction(const QSqlDatabase &connection, TSqlTransaction &transaction);
// Outermost: COMMIT. A savepoint: its name is given up, its work stays part of the
// enclosing transaction. Raises "Transaction not started." for a record never begun.
void CommitSqlTransaction(TSqlTransaction &transaction);
// Outermost: ROLLBACK (an error goes on, the record is cleared all the same). A
// savepoint: ROLLBACK TO it, errors ignored.
void RollbackSqlTransaction(TSqlTransaction &transaction);
bool SqlTransactionAssigned(const TSqlTransaction &transaction);
bool SqlTransactionActive(const TSqlTransaction &transaction);

// Runs the work in one transaction on the connection (a savepoint inside a transaction
// the caller holds): committed when the work returns, rolled back when it raises, and the
// work's error goes on (an error of the rollback itself would hide it, so it is dropped).
template <typename Work>
void RunInSqlTransaction(const QSqlDatabase &db, Work &&work)
{
    TSqlTransaction transaction;
    BeginSqlTransaction(db, transaction);
    try {
        work();
        CommitSqlTransaction(transaction);
    } catch (...) {
        try {
            RollbackSqlTransaction(transaction);
        } catch (const std::exception &) {
        }
        throw;
    }
}
// Savepoint names in use, oldest first.
QStringList OpenSavepoints();

// --- event suspension ---

struct TScrollEvents {
    DataSet::NotifyEvent BeforeScroll;
    DataSet::NotifyEvent AfterScroll;
    bool AutoCalcFields = true;
};
enum ScrollEventFlags { RestoreBeforeScroll = 1, RestoreAfterScroll = 2, RestoreAutoCalcFields = 4 };

void SaveScrollEvents(DataSet &dataSet, TScrollEvents &saved);
void RestoreScrollEvents(DataSet &dataSet, const TScrollEvents &saved, int flags);
void SaveAfterRefresh(DataSet &dataSet, DataSet::NotifyEvent &saved);
void RestoreAfterRefresh(DataSet &dataSet, const DataSet::NotifyEvent &saved);
void CallAfterRefresh(DataSet &dataSet);

// --- key values and literals ---

// Appends the current value of every field of the ";" list (a " DESC"/" CIS" suffix is
// ignored, an item that is just "DESC" skipped). Unknown field: DbError.
void GetKeyValues(DataSet &dataSet, const QString &fieldList, QVariantList &values);
void GetKeyValuesQuery(QueryDataSet &dataSet, const QString &fieldList, QVariantList &values);
void GetKeyValuesVirtual(MemDataSet &dataSet, const QString &fieldList, QVariantList &values);
// Null and an empty text give Null; otherwise the value as the field's type (small
// integer, integer, Boolean, float, date); other types keep the text. ConvertError when
// the text does not convert.
void ConvertToFieldType(const DataSetField &field, const QVariant &value, QVariant &result);
// Converts each value to the type of the field of the same position in the ";" list.
// Raises "Variant is not an array" for an empty list of values.
void ConvertKeyValues(DataSet &dataSet, QVariantList &values, const QString &fieldList);
void ConvertKeyValuesQuery(QueryDataSet &dataSet, QVariantList &values, const QString &fieldList);
void ConvertKeyValuesVirtual(MemDataSet &dataSet, QVariantList &values, const QString &fieldList);
// The text that stands for the value in a condition: numbers and Booleans as they stand
// (a '.' as decimal separator), other types in single quotes with inner quotes doubled;
// Null gives an empty text, or '' for the quoted types. For display and for client-side
// filter texts: server conditions bind their values instead.
void SqlLiteralForField(const DataSetField &field, const QVariant &value, QString &text);
// Replaces each item of the list by its sort field ("BESNAMN" by "BESNAMN_SF") when the
// data set has one; suffixes such as " DESC" stay behind the name.
void UseSortFields(DataSet &dataSet, QString &fieldList);
void UseSortFieldsVirtual(MemDataSet &dataSet, QString &fieldList);
void UseSortFieldsQuery(QueryDataSet &dataSet, QString &fieldList);
void RemoveSortFieldSuffix(QString &fieldList);
QString SqlBoolStr(bool flag, const QString &trueText, const QString &falseText);
QString SqlDateStr(const QDate &date);

// --- bookmarks by key values ---

struct TUniBookmark {
    QString KeyFields; // ";"-separated; empty: no bookmark
    QVariantList KeyValues;
};

// Key: the primary key of the table (or the configured key of a view).
void GetBookmark(TableDataSet &table, TUniBookmark &bookmark);
// Key: the index field names without " DESC" (and " CIS").
void GetBookmarkVirtual(MemDataSet &table, const QString &indexFieldNames, TUniBookmark &bookmark);
void GetBookmarkQuery(QueryDataSet &query, const QString &fieldList, TUniBookmark &bookmark);
// Exact locate of the key values; the position stays when the row is gone.
void GotoBookmark(DataSet &dataSet, const TUniBookmark &bookmark);
void GotoBookmarkVirtual(MemDataSet &dataSet, const TUniBookmark &bookmark);
void GotoBookmarkQuery(QueryDataSet &dataSet, const TUniBookmark &bookmark);
void ClearBookmark(TUniBookmark &bookmark);
bool BookmarkValid(const TUniBookmark &bookmark);

// --- locate (false on a closed data set) ---

bool LocateRecordEx(DataSet &dataSet, const QString &fields, const QVariantList &values, LocateOptions options);
bool LocateQueryEx(QueryDataSet &dataSet, const QString &fields, const QVariantList &values, LocateOptions options);
bool LocateRecord(DataSet &dataSet, const QString &fields, const QVariantList &values);
bool LocateQuery(QueryDataSet &dataSet, const QString &fields, const QVariantList &values);
// Exact match, else the first row at or after the values in the current order.
bool LocateNearest(DataSet &dataSet, const QString &fields, const QVariantList &values);

// --- the pending key ---

void SetKey();
void AddKeyValue(const QString &fieldName, const QVariant &value);
bool GotoKeyEx(DataSet &dataSet, LocateOptions options);
bool GotoKeyExQuery(QueryDataSet &dataSet, LocateOptions options);
// Raises "Variant is not an array" when no value was added (the key is then kept).
bool GotoKeyExVirtual(MemDataSet &dataSet, LocateOptions options);
bool GotoKey(DataSet &dataSet);
bool GotoKeyVirtual(MemDataSet &dataSet);
bool GotoKeyQuery(QueryDataSet &dataSet);
bool GotoNearest(DataSet &dataSet);
bool GotoNearestVirtual(MemDataSet &dataSet);
bool GotoNearestQuery(QueryDataSet &dataSet);

// --- ranges ---

void SetRangeStart();
void SetRangeEnd();
void AddRangeStart(const QString &fieldName, const QVariant &value);
void AddRangeEnd(const QString &fieldName, const QVariant &value);
// The range as a server condition with bound values (text: "IDGROUP >= 3 AND ...").
// Raises the range messages when the lists are not complete.
SqlCondition RangeCondition(DataSet &dataSet);
// Sets the range as the server-side condition and goes to the first row.
void ApplyRange(SqlDataSet &dataSet);
// Sets the range as the client-side filter text, filtering on, first row.
void ApplyRangeFilter(DataSet &dataSet);
// Removes the server-side condition and goes to the first row.
void CancelRange(SqlDataSet &dataSet);

// --- filters and refresh ---

void SetFilterText(DataSet &dataSet, const QString &text);
void SetFilterActive(DataSet &dataSet, bool on);
// Fetches the rows again; with keepPosition the row of the same primary key becomes
// current again when it still exists. No scroll handler runs meanwhile, AfterRefresh
// runs exactly once at the end, also when the refresh fails.
void RefreshTable(TableDataSet &table, bool keepPosition);
void RefreshVirtualTable(MemDataSet &table, const QString &indexFieldNames);

// Puts the pending key and the range lists back to their state at program start.
void ResetDataSetRoutineState();
