#pragma once
// Statement helpers shared by the passes of the update run. Table and column names come
// only from the passes' own constants; every value is bound.
#include "GlobalsSql.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace UpdateRunSql {

using Columns = std::vector<std::pair<QString, QVariant>>;

// Finds the row of the key or inserts it, then writes the columns ("find or append, set,
// post" of the passes). keyColumns and keys run in step.
inline void WriteRow(const QSqlDatabase &db, const QString &table, const QStringList &keyColumns,
                     const QVariantList &keys, const Columns &columns)
{
    QStringList where, marks;
    for (const QString &k : keyColumns) {
        where << k + QStringLiteral(" = ?");
        marks << QStringLiteral("?");
    }
    const QString condition = where.join(QStringLiteral(" AND "));
    if (!GlobalsSql::Select(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, condition), keys).next())
        GlobalsSql::Exec(db,
                         QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, keyColumns.join(u','), marks.join(u',')),
                         keys);
    if (columns.empty())
        return;
    QStringList sets;
    QVariantList values;
    for (const auto &[name, value] : columns) {
        sets << name + QStringLiteral(" = ?");
        values << value;
    }
    values << keys;
    GlobalsSql::Exec(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), condition),
                     values);
}

inline void WriteRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key,
                     const Columns &columns)
{
    WriteRow(db, table, QStringList{keyColumn}, QVariantList{key}, columns);
}

} // namespace UpdateRunSql
