#pragma once
// Ferbo's SQL routines: whether a table of ours has rows, a query refreshed on its row,
// an in-memory table sorted by a catalogue index, and the removal of an animal from its
// groups. Table and field names come only from our own code and are checked as such;
// every value is a bound parameter.
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class MemDataSet;
class QueryDataSet;
class TDbGlobals;

namespace Ferbo {

// True for a table name of ours: a module prefix (yr_, um_, dv_) and letters, digits or
// underscores. Anything else never reaches a statement.
bool IsOwnTableName(const QString &table);
// True for a plain field name (a letter or underscore, then letters, digits, underscores).
bool IsFieldName(const QString &field);

// True when the table has no row. A name that is not ours throws TavoError; a missing
// table throws DbError.
bool TableIsEmpty(const QSqlDatabase &connection, const QString &table);

// A condition of field names of ours, each compared for equality with its value.
using FieldCondition = QList<QPair<QString, QVariant>>;
// True when a row of the table meets every part of the condition. A name that is not
// ours throws TavoError; a failing statement throws DbError.
bool FindInTable(const QSqlDatabase &connection, const QString &table, const FieldCondition &condition);

// Re-reads an open query and puts it back on the row with the same key values (when key
// fields are given); its controls are quiet meanwhile. Nothing for a closed query.
void RefreshQueryKeepPosition(QueryDataSet &query, const QString &keyFields);

// Sorts the in-memory table by the catalogue's fields of the named index of the table
// (sort fields where the in-memory table has them); an unknown index clears the order.
void SetVirtualTableIndex(const TDbGlobals &db, MemDataSet &table, const QString &tableName,
                          const QString &indexName);

// Which group memberships RemoveFromGroups ends.
enum TGroupRemoval : int {
    grAllGroups = 0,      // every group (a registration is removed)
    grDepartureGroups = 1, // groups that drop an animal at its departure
    grTempOutGroups = 2,  // groups that drop an animal while it is temporarily out
};

// Ends the animal's memberships of the groups that the mode names, in one statement on
// the herd connection; in a transaction of its own unless the caller holds one. False
// (and, when the transaction was its own, rolled back) on a failure or an unknown mode.
bool RemoveFromGroups(const QSqlDatabase &herd, const QString &idFor, int idBes, int idOnr, int idFaar,
                      int kdKoen, int mode);

} // namespace Ferbo
