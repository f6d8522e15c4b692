/*
 * Builds and runs small statements whose table names vary, and re-sorts or refreshes data sets
 * without losing their row. Names cannot be bound as SQL parameters, so the table and condition
 * routines check them against a pattern before putting them into the text, while values go in as
 * placeholders. The group removal instead picks its variable part from fixed texts and joins a
 * transaction that the caller already holds.
 */
#include "SqlRoutines.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "SqliteDb.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace Ferbo {

bool IsOwnTableName(const QString &table)
{
    // The prefix and the anchors make the whole name count: "YR_GRP" passes, "sqlite_master" and
    // "yr_grp x" do not.
    static const QRegularExpression pattern(QStringLiteral("^(yr|um|dv)_[a-z0-9_]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(table).hasMatch();
}

bool IsFieldName(const QString &field)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(field).hasMatch();
}

namespace {
void checkTable(const QString &table)
{
    if (!IsOwnTableName(table)) throw TavoError(QStringLiteral("Okänd tabell: '%1'").arg(table));
}
} // namespace

bool TableIsEmpty(const QSqlDatabase &connection, const QString &table)
{
    checkTable(table);
    // EXISTS stops at the first row found, so a large table costs no full count, and the CASE
    // yields a value for an empty table too.
    const QVariant found = SqliteDb::selectValue(
        connection, QStringLiteral("SELECT CASE WHEN EXISTS(SELECT NULL FROM %1) THEN 0 ELSE 1 END").arg(table));
    return found.toInt() == 1;
}

bool FindInTable(const QSqlDatabase &connection, const QString &table, const FieldCondition &condition)
{
    checkTable(table);
    QStringList parts;
    QVariantList values;
    // Both lists grow together, so the n-th placeholder gets the n-th value: fields IDBES and
    // IDONR give "IDBES = ? AND IDONR = ?". A null value matches no row, since SQL's "= NULL" is
    // never true.
    for (const auto &[field, value] : condition) {
        if (!IsFieldName(field)) throw TavoError(QStringLiteral("Okänt fält: '%1'").arg(field));
        parts << field + QStringLiteral(" = ?");
        values << value;
    }
    QString sql = QStringLiteral("SELECT 1 FROM %1").arg(table);
    // With an empty condition the statement asks only whether the table has a row at all.
    if (!parts.isEmpty()) sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return SqliteDb::selectValue(connection, sql + QStringLiteral(" LIMIT 1"), values).isValid();
}

void RefreshQueryKeepPosition(QueryDataSet &query, const QString &keyFields)
{
    if (!query.isActive()) return;
    query.disableControls();
    // The destructor switches the controls back on even when the refresh or the search throws.
    struct Enable {
        QueryDataSet &query;
        ~Enable() { query.enableControls(); }
    } enable{query};
    QVariantList key;
    // The key has to be read before the refresh, while the old row is still current. An empty
    // query leaves it empty, and the search below is skipped.
    if (!keyFields.isEmpty() && !query.isEmpty()) GetKeyValuesQuery(query, keyFields, key);
    query.refresh();
    if (!key.isEmpty()) LocateQuery(query, keyFields, key);
}

void SetVirtualTableIndex(const TDbGlobals &db, MemDataSet &table, const QString &tableName,
                          const QString &indexName)
{
    QString fields = db.GetIndexFields(tableName, indexName);
    if (!fields.isEmpty()) UseSortFieldsVirtual(table, fields);
    // An unchanged order is not set again.
    if (table.indexFieldNames() != fields) table.setIndexFieldNames(fields);
}

bool RemoveFromGroups(const QSqlDatabase &herd, const QString &idFor, int idBes, int idOnr, int idFaar,
                      int kdKoen, int mode)
{
    QString groups;
    switch (mode) {
    case grAllGroups: groups = QStringLiteral("SELECT idgrpnr FROM yr_grp"); break;
    case grDepartureGroups: groups = QStringLiteral("SELECT idgrpnr FROM yr_grp WHERE kdremfrgrputg = 1"); break;
    case grTempOutGroups: groups = QStringLiteral("SELECT idgrpnr FROM yr_grp WHERE kdremfrgrptfu = 1"); break;
    default: return false;
    }
    // A QSqlDatabase copy refers to the same connection, so the transaction state seen here is the
    // caller's.
    QSqlDatabase db = herd;
    const bool own = !SqliteDb::inTransaction(db);
    try {
        if (own) SqliteDb::beginImmediate(db);
        SqliteDb::exec(db,
                       QStringLiteral("DELETE FROM yr_grpdjur WHERE idgrpnr IN (") + groups
                           + QStringLiteral(") AND idfor = ? AND idbes = ? AND idonr = ? AND idfaar = ? AND kdkoen = ?"),
                       {idFor, idBes, idOnr, idFaar, kdKoen});
        if (own) SqliteDb::commit(db);
        // True means that the statement ran, even when the animal was in none of the groups.
        return true;
    } catch (const TavoError &) {
        // BEGIN itself may have failed, leaving nothing to roll back. A transaction of the
        // caller's stays open, and the caller must decide on it from the false result.
        if (own && SqliteDb::inTransaction(db)) {
            try {
                SqliteDb::rollback(db);
            } catch (const TavoError &) {
            }
        }
        return false;
    }
}

} // namespace Ferbo
