/*
 * Helper routines around data sets: nested transactions, suspended events, key values and SQL
 * literals, bookmarks, locating, ranges, filters and refresh. Some of them work through
 * program-wide state that is not tied to a data set. A pending key is built with SetKey and
 * AddKeyValue and normally used up by the next GotoKey call. A range is built with SetRangeStart,
 * AddRangeStart, SetRangeEnd and AddRangeEnd, then applied, and it stays until it is started again
 * or reset. A key or range should therefore be finished before another one is begun.
 */
#include "DataSetRoutines.h"

#include "Errors.h"
#include "SqlConnectionRoutines.h"
#include "SqliteDb.h"

#include <functional>
#include <optional>

namespace {

// Program-wide state of the routines.
QStringList g_openSavepoints;
// Field names joined with ';', matched by position with the values in g_pendingKeyValues.
QString g_pendingKeyFields;
QVariantList g_pendingKeyValues; // empty: no value added (the "empty marker")
using RangeList = QList<QPair<QString, QVariant>>;
// An empty list means started but without values, which rangeCondition reports with a different
// message than never started.
std::optional<RangeList> g_rangeStart; // nullopt: never started since program start
std::optional<RangeList> g_rangeEnd;

DbError notArray() { return DbError(QStringLiteral("Variant is not an array")); }

QString literalFor(FieldType type, const QVariant &value);
QVariant convertFor(FieldType type, const QVariant &value);

// The field name of an index or key item: "DAFOED DESC" -> "DAFOED".
QString itemName(const QString &item) { return item.simplified().section(QLatin1Char(' '), 0, 0); }

// Finds a free name and reserves it at once, so the caller has to give it back if the savepoint
// cannot be set. With numbers 1 and 3 in use the next name ends in 2.
QString newSavepointName(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen()) throw DbError(QStringLiteral("No database connection."));
    const QString base = SqliteDb::databaseName(db) + QLatin1String("_Savepoint");
    // The lowest number not in use for this database, so a name is never taken twice
    // even when savepoints end in another order than they began.
    int n = 1;
    while (g_openSavepoints.contains(base + QString::number(n))) ++n;
    const QString name = base + QString::number(n);
    g_openSavepoints << name;
    return name;
}

void removeSavepointName(const QString &name) { g_openSavepoints.removeOne(name); }

// The end of the outermost transaction ends every savepoint inside it: their names are
// free again, also those of records that were never committed or rolled back.
void forgetSavepointsOf(const QSqlDatabase &db)
{
    const QString prefix = SqliteDb::databaseName(db) + QLatin1String("_Savepoint");
    // The prefix holds the database name, so savepoints listed for a database of another name are
    // kept.
    g_openSavepoints.removeIf([&](const QString &name) { return name.startsWith(prefix); });
}

} // namespace

// ---------------------------------------------------------------- transactions

void BeginSqlTransaction(const QSqlDatabase &connection, TSqlTransaction &transaction)
{
    transaction.Connection = connection;
    // An empty name marks the record that opened the outermost transaction; commit and rollback
    // choose their path by it.
    transaction.SavepointName.clear();
    // SQLite does not nest BEGIN, so only the first call opens a real transaction and a call
    // inside it takes a savepoint instead.
    if (!SqliteDb::inTransaction(connection)) {
        // Copies of a QSqlDatabase refer to the same connection, so beginning on the copy begins
        // on the caller's connection.
        QSqlDatabase db = connection;
        SqliteDb::beginImmediate(db);
        return;
    }
    transaction.SavepointName = newSavepointName(connection);
    try {
        SqliteDb::exec(connection, QStringLiteral("SAVEPOINT %1").arg(QuoteSqlIdentifier(transaction.SavepointName)));
    } catch (...) {
        // The savepoint was not set, so its number is given back before the error goes on to the
        // caller.
        removeSavepointName(transaction.SavepointName);
        transaction.SavepointName.clear();
        throw;
    }
}

void CommitSqlTransaction(TSqlTransaction &transaction)
{
    if (!transaction.Connection.isValid()) throw DbError(QStringLiteral("Transaction not started."));
    if (!SqliteDb::inTransaction(transaction.Connection)) return;
    if (transaction.SavepointName.isEmpty()) {
        // Commits before the names are forgotten: if the commit throws, the record and the list
        // are unchanged and the caller can still roll back.
        SqliteDb::commit(transaction.Connection);
        forgetSavepointsOf(transaction.Connection);
    } else {
        // The savepoint stays on SQLite's stack: releasing it would also release any
        // savepoint taken after it that is still open.
        removeSavepointName(transaction.SavepointName);
    }
    // With the connection cleared the record counts as unassigned, and a second commit or rollback
    // on it raises an error.
    transaction.SavepointName.clear();
    transaction.Connection = QSqlDatabase();
}

void RollbackSqlTransaction(TSqlTransaction &transaction)
{
    if (!transaction.Connection.isValid()) throw DbError(QStringLiteral("Transaction not started."));
    if (!SqliteDb::inTransaction(transaction.Connection)) return;
    QSqlDatabase db = transaction.Connection;
    // Name and connection are taken out and the record is cleared before any SQL runs, so it ends
    // up unassigned even if the rollback throws.
    const QString savepoint = transaction.SavepointName;
    transaction.SavepointName.clear();
    transaction.Connection = QSqlDatabase();
    if (savepoint.isEmpty()) {
        forgetSavepointsOf(db);
        SqliteDb::rollback(db);
        return;
    }
    try {
        // ROLLBACK TO undoes the work done since the savepoint but leaves both the savepoint and
        // the outer transaction open.
        SqliteDb::exec(db, QStringLiteral("ROLLBACK TO %1").arg(QuoteSqlIdentifier(savepoint)));
    } catch (const DbError &) {
    }
    // The number can now be used again while the old savepoint is still on SQLite's stack. That
    // works because SQLite picks the most recent savepoint when several have the same name.
    removeSavepointName(savepoint);
}

bool SqlTransactionAssigned(const TSqlTransaction &transaction) { return transaction.Connection.isValid(); }

// An assigned record is not enough: the transaction may have been ended through another record, so
// the connection itself is asked.
bool SqlTransactionActive(const TSqlTransaction &transaction)
{
    return transaction.Connection.isValid() && SqliteDb::inTransaction(transaction.Connection);
}

QStringList OpenSavepoints() { return g_openSavepoints; }

// ---------------------------------------------------------------- event suspension

void SaveScrollEvents(DataSet &dataSet, TScrollEvents &saved)
{
    // Saving twice into the same record without a restore between would replace the kept handlers
    // with the empty ones set below.
    saved.BeforeScroll = dataSet.BeforeScroll;
    saved.AfterScroll = dataSet.AfterScroll;
    saved.AutoCalcFields = dataSet.AutoCalcFields;
    dataSet.BeforeScroll = nullptr;
    dataSet.AfterScroll = nullptr;
    dataSet.AutoCalcFields = false;
}

void RestoreScrollEvents(DataSet &dataSet, const TScrollEvents &saved, int flags)
{
    // Each flag brings back one setting, so a caller can restore in stages, as RefreshTable does.
    if (flags & RestoreBeforeScroll) dataSet.BeforeScroll = saved.BeforeScroll;
    if (flags & RestoreAfterScroll) dataSet.AfterScroll = saved.AfterScroll;
    if (flags & RestoreAutoCalcFields) dataSet.AutoCalcFields = saved.AutoCalcFields;
}

void SaveAfterRefresh(DataSet &dataSet, DataSet::NotifyEvent &saved)
{
    saved = dataSet.AfterRefresh;
    dataSet.AfterRefresh = nullptr;
}

void RestoreAfterRefresh(DataSet &dataSet, const DataSet::NotifyEvent &saved) { dataSet.AfterRefresh = saved; }

void CallAfterRefresh(DataSet &dataSet)
{
    if (dataSet.AfterRefresh) dataSet.AfterRefresh(dataSet);
}

// ---------------------------------------------------------------- key values and literals

void GetKeyValues(DataSet &dataSet, const QString &fieldList, QVariantList &values)
{
    // Values are appended without clearing the list, so callers that want only these values empty
    // it first. "ID;DAFOED DESC" gives the values of ID and DAFOED in that order.
    for (const QString &item : fieldList.split(QLatin1Char(';'))) {
        if (item == QLatin1String("DESC")) continue;
        values << dataSet.fieldByName(itemName(item)).value();
    }
}

void GetKeyValuesQuery(QueryDataSet &dataSet, const QString &fieldList, QVariantList &values)
{
    GetKeyValues(dataSet, fieldList, values);
}

void GetKeyValuesVirtual(MemDataSet &dataSet, const QString &fieldList, QVariantList &values)
{
    GetKeyValues(dataSet, fieldList, values);
}

void ConvertToFieldType(const DataSetField &field, const QVariant &value, QVariant &result)
{
    result = convertFor(field.type(), value);
}

void ConvertKeyValues(DataSet &dataSet, QVariantList &values, const QString &fieldList)
{
    // An empty list is an error here and not a case of nothing to do; GotoKeyExVirtual relies on
    // that.
    if (values.isEmpty()) throw notArray();
    const QStringList names = fieldList.split(QLatin1Char(';'));
    for (int i = 0; i < values.size(); ++i) {
        // More values than names is an error, while fewer is allowed: with "A;B" and one value
        // only A is converted.
        if (i >= names.size()) throw DbError(QStringLiteral("Field '' not found."));
        QVariant converted;
        ConvertToFieldType(dataSet.fieldByName(itemName(names[i])), values[i], converted);
        // Converts in place, so an error at a later item leaves the earlier ones already
        // converted. The GotoKey routines pass a copy for this reason.
        values[i] = converted;
    }
}

void ConvertKeyValuesQuery(QueryDataSet &dataSet, QVariantList &values, const QString &fieldList)
{
    ConvertKeyValues(dataSet, values, fieldList);
}

void ConvertKeyValuesVirtual(MemDataSet &dataSet, QVariantList &values, const QString &fieldList)
{
    ConvertKeyValues(dataSet, values, fieldList);
}

namespace {

// Writes a value as literal text: number and Boolean fields without quotes, all other types in
// quotes. Null becomes empty text for the first group and '' for the second.
QString literalFor(FieldType type, const QVariant &value)
{
    QString text;
    const bool isNull = !value.isValid() || value.isNull();
    switch (type) {
    // The form follows the type of the value and not that of the field: a bool gives True or
    // False, a double at most 15 significant digits with a decimal point.
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Float:
        if (isNull) text.clear();
        else if (value.typeId() == QMetaType::Bool) text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (value.typeId() == QMetaType::Double) text = QString::number(value.toDouble(), 'g', 15);
        else text = value.toString();
        break;
    default: {
        QString s;
        if (!isNull) s = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString();
        // Doubling the quotes keeps the text inside one literal: it's becomes 'it''s'.
        s.replace(QLatin1Char('\''), QLatin1String("''"));
        text = QLatin1Char('\'') + s + QLatin1Char('\'');
        break;
    }
    }
    return text;
}

// The counterpart of literalFor: this gives the typed value to bind or compare, literalFor the
// text form. A date is converted as a date here but quoted like text there.
QVariant convertFor(FieldType type, const QVariant &value)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Float:
    case FieldType::Date:
        return DataSet::convertValue(type, value);
    default: {
        // Every other type keeps the value's text; an empty text is Null.
        if (!value.isValid() || value.isNull()) return QVariant();
        const QVariant text = DataSet::convertValue(FieldType::Text, value);
        return text.toString().isEmpty() ? QVariant() : text;
    }
    }
}

} // namespace

void SqlLiteralForField(const DataSetField &field, const QVariant &value, QString &text)
{
    text = literalFor(field.type(), value);
}

// Swaps each field for its "_SF" companion where the data set has one. If only NAME_SF exists,
// "NAME DESC;ID" becomes "NAME_SF DESC;ID".
void UseSortFields(DataSet &dataSet, QString &fieldList)
{
    QStringList items = fieldList.split(QLatin1Char(';'));
    for (QString &item : items) {
        const QString name = itemName(item);
        if (name.isEmpty()) continue;
        // A name that already contains "_SF" is its own candidate and is left alone, so a second
        // call changes nothing.
        const QString candidate = name.contains(QLatin1String("_SF")) ? name : name + QLatin1String("_SF");
        if (candidate != name && dataSet.hasField(candidate)) {
            const int at = int(item.indexOf(name));
            // Replaces just the name within the item, which keeps a following DESC.
            item.replace(at, name.size(), candidate);
        }
    }
    fieldList = items.join(QLatin1Char(';'));
}

void UseSortFieldsVirtual(MemDataSet &dataSet, QString &fieldList) { UseSortFields(dataSet, fieldList); }
void UseSortFieldsQuery(QueryDataSet &dataSet, QString &fieldList) { UseSortFields(dataSet, fieldList); }

// Handles the whole list at once: "A_SF;B_SF DESC" becomes "A;B DESC".
void RemoveSortFieldSuffix(QString &fieldList) { fieldList.remove(QStringLiteral("_SF")); }

QString SqlBoolStr(bool flag, const QString &trueText, const QString &falseText)
{
    QString s = flag ? trueText : falseText;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString SqlDateStr(const QDate &date)
{
    // An invalid date formats as empty text, so the result is then ''.
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// ---------------------------------------------------------------- bookmarks

void GetBookmark(TableDataSet &table, TUniBookmark &bookmark)
{
    if (!table.isActive()) {
        ClearBookmark(bookmark);
        return;
    }
    // The bookmark holds key values and not a row number, so it still finds the row after the
    // order has changed. Without a primary key the field list stays empty and the bookmark is not
    // valid.
    bookmark.KeyFields = GetPrimaryKeyFields(table);
    bookmark.KeyValues.clear();
    if (!bookmark.KeyFields.isEmpty()) GetKeyValues(table, bookmark.KeyFields, bookmark.KeyValues);
}

void GetBookmarkVirtual(MemDataSet &table, const QString &indexFieldNames, TUniBookmark &bookmark)
{
    if (!table.isActive()) {
        ClearBookmark(bookmark);
        return;
    }
    QStringList names;
    // Directions and empty items are dropped, since locate is given plain field names later:
    // "DAFOED DESC;;ID" is kept as "DAFOED;ID".
    for (const QString &item : indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) names << itemName(item);
    bookmark.KeyFields = names.join(QLatin1Char(';'));
    bookmark.KeyValues.clear();
    GetKeyValues(table, bookmark.KeyFields, bookmark.KeyValues);
}

void GetBookmarkQuery(QueryDataSet &query, const QString &fieldList, TUniBookmark &bookmark)
{
    if (!query.isActive()) {
        ClearBookmark(bookmark);
        return;
    }
    bookmark.KeyFields = fieldList;
    bookmark.KeyValues.clear();
    GetKeyValues(query, fieldList, bookmark.KeyValues);
}

void GotoBookmark(DataSet &dataSet, const TUniBookmark &bookmark)
{
    // A closed data set or an empty bookmark is passed over silently, and the result of the locate
    // is not reported either.
    if (!dataSet.isActive() || !BookmarkValid(bookmark)) return;
    dataSet.locate(bookmark.KeyFields, bookmark.KeyValues);
}

void GotoBookmarkVirtual(MemDataSet &dataSet, const TUniBookmark &bookmark) { GotoBookmark(dataSet, bookmark); }
void GotoBookmarkQuery(QueryDataSet &dataSet, const TUniBookmark &bookmark) { GotoBookmark(dataSet, bookmark); }

void ClearBookmark(TUniBookmark &bookmark)
{
    bookmark.KeyFields.clear();
    bookmark.KeyValues.clear();
}

// Tells only that a key was stored, not that its row still exists.
bool BookmarkValid(const TUniBookmark &bookmark) { return !bookmark.KeyFields.isEmpty(); }

// ---------------------------------------------------------------- locate

bool LocateRecordEx(DataSet &dataSet, const QString &fields, const QVariantList &values, LocateOptions options)
{
    // A closed data set counts as not found and raises no error.
    if (!dataSet.isActive()) return false;
    return dataSet.locate(fields, values, options);
}

bool LocateQueryEx(QueryDataSet &dataSet, const QString &fields, const QVariantList &values, LocateOptions options)
{
    return LocateRecordEx(dataSet, fields, values, options);
}

bool LocateRecord(DataSet &dataSet, const QString &fields, const QVariantList &values)
{
    return LocateRecordEx(dataSet, fields, values, {});
}

bool LocateQuery(QueryDataSet &dataSet, const QString &fields, const QVariantList &values)
{
    return LocateRecordEx(dataSet, fields, values, {});
}

bool LocateNearest(DataSet &dataSet, const QString &fields, const QVariantList &values)
{
    return LocateRecordEx(dataSet, fields, values, LocateOption::Nearest);
}

// ---------------------------------------------------------------- pending key

void SetKey()
{
    g_pendingKeyFields.clear();
    g_pendingKeyValues.clear();
}

void AddKeyValue(const QString &fieldName, const QVariant &value)
{
    // The name list and the value list grow together, one entry per call, which is what keeps them
    // matched by position.
    g_pendingKeyFields = g_pendingKeyFields.isEmpty() ? fieldName : g_pendingKeyFields + QLatin1Char(';') + fieldName;
    g_pendingKeyValues << value;
}

bool GotoKeyEx(DataSet &dataSet, LocateOptions options)
{
    bool found = false;
    try {
        if (dataSet.isActive() && !g_pendingKeyValues.isEmpty()) {
            // The conversion works in place, so it is given a copy of the pending values.
            QVariantList values = g_pendingKeyValues;
            ConvertKeyValues(dataSet, values, g_pendingKeyFields);
            found = dataSet.locate(g_pendingKeyFields, values, options);
        }
    } catch (...) {
        // The key is dropped on failure too, otherwise its values would be mixed into the next
        // search.
        SetKey();
        throw;
    }
    SetKey();
    return found;
}

bool GotoKeyExQuery(QueryDataSet &dataSet, LocateOptions options) { return GotoKeyEx(dataSet, options); }

bool GotoKeyExVirtual(MemDataSet &dataSet, LocateOptions options)
{
    if (!dataSet.isActive()) {
        SetKey();
        return false;
    }
    // No test that a value was added: the conversion raises then and the key stays.
    QVariantList values = g_pendingKeyValues;
    // Stands outside the try, so any conversion error keeps the pending key, whereas GotoKeyEx
    // drops it. From the locate on, both drop it.
    ConvertKeyValues(dataSet, values, g_pendingKeyFields);
    bool found = false;
    try {
        found = dataSet.locate(g_pendingKeyFields, values, options);
    } catch (...) {
        SetKey();
        throw;
    }
    SetKey();
    return found;
}

bool GotoKey(DataSet &dataSet) { return GotoKeyEx(dataSet, {}); }
bool GotoKeyVirtual(MemDataSet &dataSet) { return GotoKeyExVirtual(dataSet, {}); }
bool GotoKeyQuery(QueryDataSet &dataSet) { return GotoKeyExQuery(dataSet, {}); }
bool GotoNearest(DataSet &dataSet) { return GotoKeyEx(dataSet, LocateOption::Nearest); }
bool GotoNearestVirtual(MemDataSet &dataSet) { return GotoKeyExVirtual(dataSet, LocateOption::Nearest); }
bool GotoNearestQuery(QueryDataSet &dataSet) { return GotoKeyExQuery(dataSet, LocateOption::Nearest); }

// ---------------------------------------------------------------- ranges

void SetRangeStart()
{
    g_rangeStart = RangeList();
    // Empties the end list as well, so end values of an earlier range cannot join the new one. The
    // start list has to be set first, because SetRangeEnd raises without it.
    SetRangeEnd();
}

void SetRangeEnd()
{
    if (!g_rangeStart) throw DbError(QStringLiteral("SetRangeStart must be called before SetRangeEnd."));
    g_rangeEnd = RangeList();
}

namespace {

void addRange(std::optional<RangeList> &list, const QString &fieldName, const QVariant &value)
{
    QVariant v = value;
    // Empty text counts as Null. In rangeCondition a Null becomes the empty text for quoted types
    // and an error for number and Boolean fields.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) v = QVariant();
    if (!list) list = RangeList();
    list->append({fieldName, v});
}

} // namespace

void AddRangeStart(const QString &fieldName, const QVariant &value) { addRange(g_rangeStart, fieldName, value); }
void AddRangeEnd(const QString &fieldName, const QVariant &value) { addRange(g_rangeEnd, fieldName, value); }

namespace {

using FieldResolver = std::function<FieldDef(const QString &)>;

// Builds the range in two forms at once: SQL with a '?' for each bound value, and a text with the
// literals written in. Start 5 and end 9 on ID give ID >= ? AND ID <= ? with the values 5 and 9,
// and the text ID >= 5 AND ID <= 9. The lists are only read, so the same range can be applied
// again.
SqlCondition rangeCondition(const FieldResolver &fieldOf)
{
    if (!g_rangeStart || !g_rangeEnd)
        throw DbError(QStringLiteral("SetRangeStart and SetRangeEnd must be called before ApplyRange."));
    if (g_rangeStart->isEmpty() || g_rangeEnd->isEmpty())
        throw DbError(QStringLiteral("Values need to be set before ApplyRange."));
    if (g_rangeStart->size() != g_rangeEnd->size())
        throw DbError(QStringLiteral("Different number of start and end values."));
    SqlCondition c;
    auto add = [&](const RangeList &pairs, const char *op) {
        for (const auto &pair : pairs) {
            const FieldDef field = fieldOf(pair.first);
            const QString literal = literalFor(field.type, pair.second);
            QVariant value = convertFor(field.type, pair.second);
            if (value.isNull()) {
                // A quoted type compares with the empty text; a number has no empty form.
                const FieldType t = field.type;
                if (t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Boolean || t == FieldType::Float)
                    throw DbError(QStringLiteral("Range value of %1 is empty.").arg(pair.first));
                value = QString();
            }
            if (!c.sql.isEmpty()) {
                c.sql += QLatin1String(" AND ");
                c.text += QLatin1String(" AND ");
            }
            const QString opText = QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ');
            c.sql += QuoteSqlIdentifier(field.name) + opText + QLatin1Char('?');
            // In SQLite an explicit collation on either operand decides the comparison, so text
            // bounds follow SV whatever collation the column has.
            if (field.type == FieldType::Text) c.sql += QLatin1String(" COLLATE SV");
            c.values << value;
            c.text += pair.first + opText + literal;
        }
    };
    // The start values go first, and each value is added together with its '?', so the order of
    // the values matches the placeholders.
    add(*g_rangeStart, ">=");
    add(*g_rangeEnd, "<=");
    return c;
}

FieldResolver fieldsOf(DataSet &dataSet)
{
    // The resolver keeps a reference to the data set, so it must not outlive it; here it is used
    // up within one call of rangeCondition.
    return [&dataSet](const QString &name) {
        const DataSetField f = dataSet.fieldByName(name);
        return FieldDef{f.name(), f.type(), f.isCalculated()};
    };
}

} // namespace

SqlCondition RangeCondition(DataSet &dataSet)
{
    if (!dataSet.isActive()) {
        if (auto *sql = qobject_cast<SqlDataSet *>(&dataSet)) {
            // A closed table or query: the field types come from its columns.
            const std::vector<FieldDef> defs = sql->columnDefs();
            // Capturing the definitions by reference is enough, because the lambda is called only
            // inside rangeCondition while they are alive.
            return rangeCondition([&defs](const QString &name) {
                for (const FieldDef &d : defs)
                    if (d.name.compare(name, Qt::CaseInsensitive) == 0) return d;
                throw DbError(QStringLiteral("Field '%1' not found.").arg(name));
            });
        }
    }
    return rangeCondition(fieldsOf(dataSet));
}

namespace {

// Disables the screen controls for as long as it lives.
struct ControlsDisabled {
    // The destructor enables the controls again, so they come back also when the guarded calls
    // throw. The data set must outlive the guard.
    explicit ControlsDisabled(DataSet &ds) : dataSet(ds) { dataSet.disableControls(); }
    ~ControlsDisabled() { dataSet.enableControls(); }
    DataSet &dataSet;
};

} // namespace

void ApplyRange(SqlDataSet &dataSet)
{
    // The condition is built before anything is touched, so an incomplete range raises an error
    // with the data set unchanged.
    const SqlCondition c = RangeCondition(dataSet);
    ControlsDisabled guard(dataSet);
    dataSet.setServerCondition(c);
}

void ApplyRangeFilter(DataSet &dataSet)
{
    const SqlCondition c = RangeCondition(dataSet);
    ControlsDisabled guard(dataSet);
    // Uses the text form with literals, so it also fits a data set without SQL behind it, such as
    // a MemDataSet.
    dataSet.setFilterText(c.text);
    dataSet.setFiltered(true);
    if (dataSet.isActive()) dataSet.first();
}

void CancelRange(SqlDataSet &dataSet)
{
    ControlsDisabled guard(dataSet);
    // An empty condition lifts the range. The start and end lists are kept, so ApplyRange can set
    // the same range again.
    dataSet.setServerCondition(SqlCondition());
}

// ---------------------------------------------------------------- filters and refresh

void SetFilterText(DataSet &dataSet, const QString &text)
{
    dataSet.setFilterText(text);
    // While the filter is off the new text hides no rows, so the current row is left where it is.
    if (dataSet.isActive() && dataSet.filtered()) dataSet.first();
}

void SetFilterActive(DataSet &dataSet, bool on)
{
    // Without this return, asking for the state already in force would still move to the first
    // row.
    if (dataSet.filtered() == on) return;
    dataSet.setFiltered(on);
    if (dataSet.isActive()) dataSet.first();
}

void RefreshTable(TableDataSet &table, bool keepPosition)
{
    if (!table.isActive()) return;
    table.disableControls();
    TScrollEvents events;
    TUniBookmark bookmark;
    DataSet::NotifyEvent afterRefresh;
    if (keepPosition) {
        // The scroll events are taken off before the refresh, so neither it nor the return to the
        // old row fires them.
        SaveScrollEvents(table, events);
        GetBookmark(table, bookmark);
    }
    // The handler is held back during the refresh and called at the end of restore, when the
    // position and the events are in place again.
    SaveAfterRefresh(table, afterRefresh);
    auto restore = [&] {
        if (keepPosition) {
            // Calculated fields come back before the move and the scroll events only after it, so
            // the row is found with calculation on but without scroll handlers running.
            RestoreScrollEvents(table, events, RestoreAutoCalcFields);
            // An error while returning to the row stops here; otherwise the steps below would be
            // skipped and the controls would stay disabled.
            try {
                GotoBookmark(table, bookmark);
            } catch (...) {
            }
            ClearBookmark(bookmark);
            RestoreScrollEvents(table, events, RestoreBeforeScroll | RestoreAfterScroll);
        }
        RestoreAfterRefresh(table, afterRefresh);
        table.enableControls();
        // Comes last, with the controls enabled. It also runs after a failed refresh, before that
        // error is passed on.
        CallAfterRefresh(table);
    };
    try {
        table.refresh();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void RefreshVirtualTable(MemDataSet &table, const QString &indexFieldNames)
{
    if (!table.isActive()) return;
    table.disableControls();
    TUniBookmark bookmark;
    auto finish = [&] {
        // An empty index list means no bookmark was taken, so the position is not kept.
        if (!indexFieldNames.isEmpty()) {
            GotoBookmarkVirtual(table, bookmark);
        }
        if (table.OnFilterRecord && table.filtered()) {
            // Run the record filter over the rows again, then return to the row.
            table.setFiltered(false);
            table.setFiltered(true);
            // Switching the filter off and on can move the current row, so the bookmark is used a
            // second time and cleared only after this.
            if (!indexFieldNames.isEmpty()) GotoBookmarkVirtual(table, bookmark);
        }
        ClearBookmark(bookmark);
        table.enableControls();
    };
    if (!indexFieldNames.isEmpty()) GetBookmarkVirtual(table, indexFieldNames, bookmark);
    try {
        table.refresh();
    } catch (...) {
        // The same closing steps run on failure, so the controls are enabled again before the
        // error goes on.
        finish();
        throw;
    }
    finish();
}

void ResetDataSetRoutineState()
{
    // Resets the pending key and the range but not the list of savepoints, which may belong to
    // transactions still open. Afterwards SetRangeEnd and ApplyRange raise an error until a range
    // is started again.
    SetKey();
    g_rangeStart.reset();
    g_rangeEnd.reset();
}
