// Removal of old delivered animals with their test days, yields, events and records.
#include "UpdateRunCleanup.h"

#include "DataSetRoutines.h"
#include "GlobalsSql.h"

#include <QStringList>

namespace Dravell {

void DeleteOldAnimals(const QSqlDatabase &herd)
{
    // The animals the removal takes: delivered by the service (KDMAN 0 or empty), still in
    // the herd and without a register category.
    const QString chosen = QStringLiteral("SELECT IDFODID FROM dv_indakt "
                                          "WHERE COALESCE(KDMAN, 0) = 0 AND DAUTG IS NULL AND KDHKAT IS NULL");
    static const QStringList tables{QStringLiteral("dv_indhaend"),  QStringLiteral("dv_indinsbetdr"),
                                    QStringLiteral("dv_indkalv"),   QStringLiteral("dv_indpmaar"),
                                    QStringLiteral("dv_indpmfod"),  QStringLiteral("dv_indprog"),
                                    QStringLiteral("dv_indsjukd")};
    RunInSqlTransaction(herd, [&] {
        for (const QString &table : tables)
            GlobalsSql::Exec(herd, QStringLiteral("DELETE FROM %1 WHERE IDFODID IN (%2)").arg(table, chosen));
        GlobalsSql::Exec(herd, QStringLiteral("DELETE FROM dv_indakt WHERE IDFODID IN (%1)").arg(chosen));
    });
}

void EmptyStaging(const QSqlDatabase &common, const QString &table, qint64 forBesKey)
{
    // Either side of the key (and an empty key) by the table's index on the key.
    auto others = GlobalsSql::Select(
        common,
        QStringLiteral("SELECT 1 FROM %1 WHERE IDBFORBES < ? OR IDBFORBES > ? OR IDBFORBES IS NULL LIMIT 1").arg(table),
        {forBesKey, forBesKey});
    const bool shared = others.next();
    others.finish();
    if (shared)
        GlobalsSql::Exec(common, QStringLiteral("DELETE FROM %1 WHERE IDBFORBES = ?").arg(table), {forBesKey});
    else
        GlobalsSql::Exec(common, QStringLiteral("DELETE FROM %1").arg(table));
}

} // namespace Dravell
