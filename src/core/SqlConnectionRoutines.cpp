/*
 * Deletes rows, runs batches of statements and answers small questions about one connection: an
 * integer, a key, a version. tableColumns supplies the names, types and key positions that both
 * the delete and the key lookup work from. Configured view keys sit in one shared map, filled by
 * CreateGetPrimaryKeysProc and read by GetPrimaryKeyFields, so views have to be registered before
 * they are asked for. DeleteTableRows, ExecSqlLines and the key and version lookups turn a
 * TavoError into false or an empty text, while SelectInteger lets it through.
 */
#include "SqlConnectionRoutines.h"

#include "DataSetFilter.h"
#include "DataSetRoutines.h"
#include "DataSetSql.h"
#include "DataSetTable.h"
#include "Errors.h"
#include "SqliteDb.h"

#include <QHash>
#include <QMap>

namespace {

// Configured view keys per connection name: lower-case view name -> field list.
QHash<QString, QMap<QString, QString>> &viewKeysByConnection()
{
    // Built on first use and kept until the program ends. The key is the connection's name, so
    // every QSqlDatabase handle of that name sees the same view keys.
    static QHash<QString, QMap<QString, QString>> keys;
    return keys;
}

struct Column {
    QString name;
    FieldType type;
    int pk;
};

// The columns of a table ("Common.x" in the attached database; a TEMP view in temp).
std::vector<Column> tableColumns(const QSqlDatabase &db, const QString &tableName)
{
    const int dot = int(tableName.indexOf(QLatin1Char('.')));
    const QString schema = dot > 0 ? tableName.left(dot) : QStringLiteral("main");
    const QString table = dot > 0 ? tableName.mid(dot + 1) : tableName;
    std::vector<Column> cols;
    // An unqualified name is looked up in main first and in temp only when main has no such table;
    // a qualified name is looked up in its own schema alone.
    for (const QString &s : dot > 0 ? QStringList{schema} : QStringList{schema, QStringLiteral("temp")}) {
        SqliteStatement st(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?, ?)"));
        st.bind(1, table);
        st.bind(2, s);
        while (st.step())
            cols.push_back(Column{st.value(0, FieldType::Text).toString(),
                                  FieldTypeFromDeclared(st.value(1, FieldType::Text).toString()), int(st.int64(2))});
        if (!cols.empty()) break;
    }
    return cols;
}

} // namespace

bool DeleteTableRows(const QSqlDatabase &connection, const QString &tableName, const QString &condition)
{
    try {
        const std::vector<Column> cols = tableColumns(connection, tableName);
        if (cols.empty()) return true;
        SqlCondition where;
        if (!condition.trimmed().isEmpty()) {
            const auto filter = DataSetFilter::parse(condition, [&cols](const QString &name) {
                DataSetFilter::FieldRef ref;
                for (int i = 0; i < int(cols.size()); ++i) {
                    if (cols[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) {
                        ref.index = i;
                        ref.type = cols[size_t(i)].type;
                        ref.name = cols[size_t(i)].name;
                        break;
                    }
                }
                return ref;
            });
            where = filter->toSql();
        }
        QString sql = QStringLiteral("DELETE FROM %1").arg(QuoteSqlIdentifier(tableName));
        if (!where.isEmpty()) sql += QLatin1String(" WHERE ") + where.sql;
        SqliteStatement st(connection, sql);
        st.bindAll(where.values);
        st.execute();
        return true;
    } catch (const TavoError &) {
        return false;
    }
}

bool DeleteTableRecords(TableDataSet &table, const QString &condition)
{
    if (!DeleteTableRows(table.connection(), table.tableName(), condition)) return false;
    RefreshTable(table, true);
    return true;
}

bool EmptyTable(TableDataSet &table) { return DeleteTableRecords(table, QString()); }

bool ExecSqlLines(const QSqlDatabase &connection, const QStringList &lines)
{
    TSqlTransaction transaction;
    try {
        // Splitting comes before the transaction begins, so an error here leaves nothing to undo.
        // Joining with a newline keeps a statement that spans several lines whole and ends a "--"
        // comment at its own line.
        const QStringList statements = SqliteDb::splitStatements(lines.join(QLatin1Char('\n')));
        BeginSqlTransaction(connection, transaction);
        for (const QString &statement : statements) SqliteDb::exec(connection, statement);
        CommitSqlTransaction(transaction);
        return true;
    } catch (const TavoError &) {
        try {
            // A failing rollback is swallowed, so that the caller still gets false and no
            // exception.
            if (SqlTransactionAssigned(transaction)) RollbackSqlTransaction(transaction);
        } catch (const TavoError &) {
        }
        return false;
    }
}

bool SelectInteger(const QSqlDatabase &connection, const QString &selectText, int &value, const QVariantList &values)
{
    SqliteStatement st(connection, selectText);
    st.bindAll(values);
    if (!st.step()) return false;
    const QVariant v = st.value(0, FieldType::Integer);
    value = v.isNull() ? 0 : v.toInt();
    return !v.isNull();
}

bool CreateGetPrimaryKeysProc(const QSqlDatabase &connection, const QStringList &viewKeys, bool raiseOnError)
{
    // Gathered here and stored only once every entry has passed, so a bad entry leaves the
    // connection's earlier registration as it was.
    QMap<QString, QString> keys;
    for (const QString &entry : viewKeys) {
        const int bar = int(entry.indexOf(QLatin1Char('|')));
        // A bar at position 0 is refused too, because the view name would be empty.
        if (bar <= 0) {
            if (raiseOnError) throw DbError(QStringLiteral("Invalid view key: %1").arg(entry));
            return false;
        }
        const QString view = entry.left(bar).trimmed().toLower();
        if (!keys.contains(view)) keys.insert(view, entry.mid(bar + 1).trimmed()); // the first entry of a view wins
    }
    // Replaces the connection's whole set; views from an earlier call are not merged in.
    viewKeysByConnection().insert(connection.connectionName(), keys);
    return true;
}

QString GetPrimaryKeyFields(const QSqlDatabase &connection, const QString &tableName)
{
    QString result;
    try {
        const auto keys = viewKeysByConnection().value(connection.connectionName());
        // "Common.YR_GRP" becomes "yr_grp", the form in which the view names were stored.
        const QString bare = tableName.section(QLatin1Char('.'), -1).toLower();
        if (keys.contains(bare)) {
            result = keys.value(bare);
        } else {
            std::vector<Column> cols = tableColumns(connection, tableName);
            std::vector<Column> pk;
            for (const Column &c : cols)
                if (c.pk > 0) pk.push_back(c);
            // The key may name the columns in another order than the table does: PRIMARY KEY (B,
            // A) gives B position 1 and A position 2, hence "B;A".
            std::sort(pk.begin(), pk.end(), [](const Column &a, const Column &b) { return a.pk < b.pk; });
            QStringList names;
            for (const Column &c : pk) names << c.name;
            result = names.join(QLatin1Char(';'));
        }
    } catch (const TavoError &) {
        return QString();
    }
    return result.left(128);
}

QString GetPrimaryKeyFields(const TableDataSet &table)
{
    return GetPrimaryKeyFields(table.connection(), table.tableName());
}

QString GetDbVersion(const QSqlDatabase &connection)
{
    try {
        SqliteStatement st(connection, QStringLiteral("SELECT result FROM main.GetDBVersion"));
        if (!st.step()) return QString();
        return st.value(0, FieldType::Text).toString();
    } catch (const TavoError &) {
        return QString();
    }
}
