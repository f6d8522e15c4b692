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

} // namespace Dravell
