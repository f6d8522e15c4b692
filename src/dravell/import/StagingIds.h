#pragma once
// The animal identity (IDFODID) of a staging row of a result file. The staging tables
// carry the identity in parts (association, herd, number, sex, birth year) and name the
// parts differently per table; the passes of the update run look animals up by the whole
// 15-digit identity.
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace Dravell {

namespace StagingIds {

// True for the staging tables whose rows carry an animal: dv_b86002, dv_b86003,
// dv_b86006, dv_b86007, dv_b86009, dv_b86010, dv_b86021 and dv_b86060 (table names in
// lower case, as the schema has them).
bool HasStagingFodId(const QString &table);

// The identity of the row of the table; an empty text for a table without one. A part
// that is empty counts as 0 (FormatFodId then fills it with zeros). dv_b86010 rows are
// always females (sex 2); dv_b86021 rows carry no association (0); dv_b86003 names its
// sex IDKOEN. Column names are looked up without regard to case.
QString StagingFodId(const QString &table, const QVariantMap &row);
QString StagingFodId(const QString &table, const QSqlRecord &row);
// The same from a row that gives a column's value by its upper-case name.
QString StagingFodId(const QString &table, const std::function<QVariant(QLatin1String)> &column);

// An SQL expression over the table's own columns that gives the same identity, for a
// SELECT or WHERE of ours (e.g. "... WHERE <expr> = ?") on a connection of the suite (it
// calls the FODID function each connection has from its opening); an empty text for a
// table without one. The text is built from our own constants only.
QString StagingFodIdSql(const QString &table);

} // namespace StagingIds

} // namespace Dravell
