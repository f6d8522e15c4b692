#pragma once
// Statement helpers shared by the passes of the update run. Table and column names come
// only from the passes' own constants; every value is bound.
#include "GlobalsSql.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace UpdateRunSql {

using Columns = std::vector<std::pair<QString, QVariant>>;

// Writes the columns to the row of the key, appending the row when there is none ("find or
// append, set, post" of the passes). keyColumns and keys run in step.
inline void WriteRow(const QSqlDatabase &db, const QString &table, const QStringList &keyColumns,
                     const QVariantList &keys, const Columns &columns)
{
    QStringList where;
    for (const QString &k : keyColumns)
        where << k + QStringLiteral(" = ?");
    const QString condition = where.join(QStringLiteral(" AND "));
    QStringList names = keyColumns;
    QVariantList inserted = keys;
    if (columns.empty()) {
        if (GlobalsSql::Select(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, condition), keys).next())
            return;
    } else {
        QStringList sets;
        QVariantList values;
        for (const auto &[name, value] : columns) {
            sets << name + QStringLiteral(" = ?");
            values << value;
            names << name;
            inserted << value;
        }
        values << keys;
        // One statement when the row is there (the usual case of a repeated import).
        if (GlobalsSql::Exec(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                     .arg(table, sets.join(QStringLiteral(", ")), condition),
                             values) > 0)
            return;
    }
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    GlobalsSql::Exec(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
                     inserted);
}

inline void WriteRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key,
                     const Columns &columns)
{
    WriteRow(db, table, QStringList{keyColumn}, QVariantList{key}, columns);
}

} // namespace UpdateRunSql
