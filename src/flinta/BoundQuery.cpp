/*
 * Runs SQL with bound values and turns database failures into DbError, with a helper that rolls
 * back a transaction still open.
 */
#include "BoundQuery.h"

#include "Errors.h"

#include <QSqlError>

namespace Flinta {

void ExecBound(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql))
        throw DbError(query.lastError().text());
    // Values bind in list order, one for each placeholder.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError(query.lastError().text());
}

QSqlQuery SelectBound(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    ExecBound(query, sql, values);
    return query;
}

void RollbackIfActive(TSqlTransaction &transaction)
{
    if (!SqlTransactionActive(transaction))
        return;
    // A failing rollback is swallowed, so a caller already handling an error does not have it
    // replaced.
    try {
        RollbackSqlTransaction(transaction);
    } catch (const std::exception &) {
    }
}

} // namespace Flinta
