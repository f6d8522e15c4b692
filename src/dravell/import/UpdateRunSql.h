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
// and returns the rows it changed. A pass writes rows by the thousand: each text is written
// straight into one string, and the append's only when the row is not there.
template <typename Select, typename Exec>
void WriteRow(Select &&select, Exec &&exec, const QString &table, const QStringList &keyColumns,
              const QVariantList &keys, const Columns &columns)
{
    const auto appendCondition = [&keyColumns](QString &sql) {
        for (qsizetype i = 0; i < keyColumns.size(); ++i) {
            if (i > 0)
                sql += QLatin1String(" AND ");
            sql += keyColumns.at(i);
            sql += QLatin1String(" = ?");
        }
    };
    if (columns.empty()) {
        QString sql = QLatin1String("SELECT 1 FROM ") + table + QLatin1String(" WHERE ");
        appendCondition(sql);
        if (select(sql, keys))
            return;
    } else {
        QString sql;
        sql.reserve(qsizetype(32 + table.size() + 16 * (columns.size() + size_t(keyColumns.size()))));
        sql += QLatin1String("UPDATE ");
        sql += table;
        sql += QLatin1String(" SET ");
        QVariantList values;
        values.reserve(qsizetype(columns.size()) + keys.size());
        for (const auto &[name, value] : columns) {
            if (!values.isEmpty())
                sql += QLatin1String(", ");
            sql += name;
            sql += QLatin1String(" = ?");
            values << value;
        }
        sql += QLatin1String(" WHERE ");
        appendCondition(sql);
        values << keys;
        // One statement when the row is there (the usual case of a repeated import).
        if (exec(sql, values) > 0)
            return;
    }
    QString sql = QLatin1String("INSERT INTO ") + table + QLatin1String(" (") + keyColumns.join(u',');
    QVariantList inserted = keys;
    inserted.reserve(keys.size() + qsizetype(columns.size()));
    bool named = !keyColumns.isEmpty();
    for (const auto &[name, value] : columns) {
        if (named)
            sql += u',';
        sql += name;
        named = true;
        inserted << value;
    }
    sql += QLatin1String(") VALUES (");
    for (qsizetype i = 0; i < keyColumns.size() + qsizetype(columns.size()); ++i) {
        if (i > 0)
            sql += u',';
        sql += u'?';
    }
    sql += u')';
    exec(sql, inserted);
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
