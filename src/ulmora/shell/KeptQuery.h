#pragma once
// A statement prepared once and run many times over (the checks of a whole import, the
// reads of a posting run). It is prepared when its slot is empty; a statement kept from
// before the connection was reopened fails once and is prepared anew.
#include "Errors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <memory>

namespace Ulmora {

// Binds the values by position and runs the statement of the slot; a statement that
// cannot be prepared, or fails again after being prepared anew, throws DbError and
// leaves the slot empty.
inline QSqlQuery &RunKeptQuery(std::unique_ptr<QSqlQuery> &slot, const QSqlDatabase &db, const QString &sql,
                               const QVariantList &values)
{
    for (int attempt = 0;; ++attempt) {
        if (!slot) {
            slot = std::make_unique<QSqlQuery>(db);
            slot->setForwardOnly(true);
            if (!slot->prepare(sql)) {
                const QString error = slot->lastError().text();
                slot.reset();
                throw DbError(error);
            }
        }
        for (int i = 0; i < values.size(); ++i)
            slot->bindValue(i, values[i]);
        if (slot->exec())
            return *slot;
        const QString error = slot->lastError().text();
        slot.reset();
        if (attempt > 0)
            throw DbError(error);
    }
}

} // namespace Ulmora
