#pragma once
// Statement helpers shared by the passes of the update run. Table and column names come
// only from the passes' own constants; every value is bound.
#include "Errors.h"
#include "GlobalsSql.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Dravell {

namespace UpdateRunSql {

using Columns = std::vector<std::pair<QString, QVariant>>;

// Statements of one pass run many times (a pass runs the same few statements for
// thousands of rows): inside the update run's statement scope each is prepared once.
class TStatementCache {
public:
    explicit TStatementCache(QSqlDatabase db) : m_db(std::move(db)) {}

    // True when the select returns a row.
    bool Exists(const QString &sql, const QVariantList &values)
    {
        return GlobalsSql::Select(m_db, sql, values).next();
    }
    // Runs a statement that returns no rows; the number of rows it changed.
    int Exec(const QString &sql, const QVariantList &values) { return GlobalsSql::Exec(m_db, sql, values); }

private:
    QSqlDatabase m_db;
};

namespace Detail {

// "Find or append, set, post": select says whether a row is there, exec runs a statement
// and returns the rows it changed.
template <typename Select, typename Exec>
void WriteRow(Select &&select, Exec &&exec, const QString &table, const QStringList &keyColumns,
              const QVariantList &keys, const Columns &columns)
{
    QStringList where;
    for (const QString &k : keyColumns)
        where << k + QStringLiteral(" = ?");
    const QString condition = where.join(QStringLiteral(" AND "));
    QStringList names = keyColumns;
    QVariantList inserted = keys;
    if (columns.empty()) {
        if (select(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, condition), keys))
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
        if (exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), condition),
                 values) > 0)
            return;
    }
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), inserted);
}

} // namespace Detail

// Writes the columns to the row of the key, appending the row when there is none ("find or
// append, set, post" of the passes). keyColumns and keys run in step.
inline void WriteRow(const QSqlDatabase &db, const QString &table, const QStringList &keyColumns,
                     const QVariantList &keys, const Columns &columns)
{
    Detail::WriteRow([&db](const QString &sql, const QVariantList &values) { return GlobalsSql::Select(db, sql, values).next(); },
                     [&db](const QString &sql, const QVariantList &values) { return GlobalsSql::Exec(db, sql, values); },
                     table, keyColumns, keys, columns);
}

// The same through statements prepared once.
inline void WriteRow(TStatementCache &statements, const QString &table, const QStringList &keyColumns,
                     const QVariantList &keys, const Columns &columns)
{
    Detail::WriteRow([&statements](const QString &sql, const QVariantList &values) { return statements.Exists(sql, values); },
                     [&statements](const QString &sql, const QVariantList &values) { return statements.Exec(sql, values); },
                     table, keyColumns, keys, columns);
}

inline void WriteRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key,
                     const Columns &columns)
{
    WriteRow(db, table, QStringList{keyColumn}, QVariantList{key}, columns);
}

} // namespace UpdateRunSql

} // namespace Dravell
