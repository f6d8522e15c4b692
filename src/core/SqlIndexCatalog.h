#pragma once
// The index catalogue: the named sort orders of every table and view of the suite.
// Windows choose a sort order by the name of the index of the table's former dBase file;
// the catalogue turns that name into the field list that the data set sorts by.
//
// A field list names the fields in order, separated by ";" without blanks; a field may
// carry " DESC" (descending) or " CIS" (case-insensitive). Table names, index names and
// fields are upper case. Lookups upper-case the asked names (letters A to Z only), skip
// free entries and take the first entry that matches, walking the array from the start.
#include "SqlIndex.h"

#include <QStringList>

// Empties the array and fills entries 1 to 300 in catalogue order; the last entry stays
// free.
void InitSqlIndexes(TSqlIndexArray &indexes);

// Field list of the index of the table, empty when the catalogue has none. This is the
// lookup behind SetIndex.
QString SqlIndexFields(const TSqlIndexArray &indexes, const QString &tableName, const QString &indexName);

// One field list per index name, in the order of the names (empty for a name not found).
QStringList SqlIndexFieldsList(const TSqlIndexArray &indexes, const QString &tableName,
                               const QStringList &indexNames);

// The index names of every entry of the table, in catalogue order (a duplicated entry
// gives its name twice).
QStringList SqlIndexNames(const TSqlIndexArray &indexes, const QString &tableName);

// As SqlIndexNames, but only entries whose field list has a single field.
QStringList SqlSingleFieldIndexNames(const TSqlIndexArray &indexes, const QString &tableName);

// The index name of the table's first entry with this field list, empty when none has
// it. Sort fields ("<field>_SF", put in by UseSortFields) count as their base field, so
// the current field list of a data set finds its index again.
QString SqlIndexNameByFields(const TSqlIndexArray &indexes, const QString &tableName, const QString &fields);
