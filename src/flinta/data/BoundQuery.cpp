/*
 * Runs prepared statements on a QSqlQuery and turns each false result from Qt into a DbError;
 * SelectBound goes through ExecBound, which chains the two halves.
 */
#include "BoundQuery.h"

#include "Errors.h"

#include <QSqlError>

namespace Flinta {

void PrepareBound(QSqlQuery &query, const QString &sql)
{
    if (!query.prepare(sql))
        throw DbError(query.lastError().text());
}

void RunPrepared(QSqlQuery &query, const QVariantList &values)
{
    // Positions count from 0, so the list must follow the order of the placeholders.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw DbError(query.lastError().text());
}

void ExecBound(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    PrepareBound(query, sql);
    RunPrepared(query, values);
}

QSqlQuery SelectBound(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    // Qt takes this setting only before the statement runs.
    query.setForwardOnly(true);
    ExecBound(query, sql, values);
    return query;
}

void RollbackIfActive(TSqlTransaction &transaction)
{
    if (!SqlTransactionActive(transaction))
        return;
    try {
        RollbackSqlTransaction(transaction);
    } catch (const std::exception &) {
    }
}

} // namespace Flinta
