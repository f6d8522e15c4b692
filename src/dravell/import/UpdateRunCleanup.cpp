// Removal of old delivered animals with their test days, yields, events and records.
#include "UpdateRunCleanup.h"

#include "DataSetRoutines.h"
#include "GlobalsSql.h"
#include "SqliteDb.h"

#include <QStringList>

namespace Dravell {

void DeleteOldAnimals(const QSqlDatabase &herd)
{
    // The animals the removal takes: delivered by the service (KDMAN 0 or empty), still in
    // the herd and without a register category. The columns near the start of the wide row
    // are tested first: most animals fail on them before DAUTG, far in, is read.
    const QString chosen = QStringLiteral("SELECT IDFODID FROM dv_indakt "
                                          "WHERE COALESCE(KDMAN, 0) = 0 AND KDHKAT IS NULL AND DAUTG IS NULL");
    static const QStringList tables{QStringLiteral("dv_indhaend"),  QStringLiteral("dv_indinsbetdr"),
                                    QStringLiteral("dv_indkalv"),   QStringLiteral("dv_indpmaar"),
                                    QStringLiteral("dv_indpmfod"),  QStringLiteral("dv_indprog"),
                                    QStringLiteral("dv_indsjukd")};
    // Usually no animal qualifies: one look at the animals then spares the eight deletes,
    // each of which would walk the animal table for its list.
    auto any = GlobalsSql::Select(herd, QStringLiteral("SELECT EXISTS (%1)").arg(chosen));
    const bool anyChosen = any.next() && any.value(0).toInt() != 0;
    any.finish();
    if (!anyChosen)
        return;
    RunInSqlTransaction(herd, [&] {
        for (const QString &table : tables)
            GlobalsSql::Exec(herd, QStringLiteral("DELETE FROM %1 WHERE IDFODID IN (%2)").arg(table, chosen));
        GlobalsSql::Exec(herd, QStringLiteral("DELETE FROM dv_indakt WHERE IDFODID IN (%1)").arg(chosen));
    });
}

void EmptyStaging(const QSqlDatabase &common, const QString &table, qint64 forBesKey)
{
    // Another herd's key lies below or above this one (or is empty). The lowest and the
    // highest key are each one step into the table's index on the key, where a search for
    // "below or above" walked the index over all of this herd's rows.
    auto others = GlobalsSql::Select(common,
                                     QStringLiteral("SELECT (SELECT MIN(IDBFORBES) FROM %1) < ? "
                                                    "OR (SELECT MAX(IDBFORBES) FROM %1) > ? "
                                                    "OR EXISTS (SELECT 1 FROM %1 WHERE IDBFORBES IS NULL)")
                                         .arg(table),
                                     {forBesKey, forBesKey});
    const bool shared = others.next() && others.value(0).toInt() == 1;
    others.finish();
    if (shared)
        GlobalsSql::Exec(common, QStringLiteral("DELETE FROM %1 WHERE IDBFORBES = ?").arg(table), {forBesKey});
    else
        GlobalsSql::Exec(common, QStringLiteral("DELETE FROM %1").arg(table));
}

int CountStaging(const QSqlDatabase &common, const QString &table, qint64 forBesKey)
{
    // Lowest and highest key equal to the herd's, and no empty key: every row is the
    // herd's. Each of the three is one step into the table's index on the key.
    auto count = GlobalsSql::Select(common,
                                    QStringLiteral("SELECT CASE WHEN (SELECT MIN(IDBFORBES) FROM %1) = ? "
                                                   "AND (SELECT MAX(IDBFORBES) FROM %1) = ? "
                                                   "AND NOT EXISTS (SELECT 1 FROM %1 WHERE IDBFORBES IS NULL) "
                                                   "THEN (SELECT COUNT(*) FROM %1) "
                                                   "ELSE (SELECT COUNT(*) FROM %1 WHERE IDBFORBES = ?) END")
                                        .arg(table),
                                    {forBesKey, forBesKey, forBesKey});
    return count.next() ? count.value(0).toInt() : 0;
}

TStagingPurgeScope::TStagingPurgeScope(const QSqlDatabase &common) : m_common(common)
{
    m_previous = SqliteDb::selectValue(m_common, QStringLiteral("PRAGMA secure_delete"));
    // FAST: the setting that overwrites deleted rows only where that costs no extra write.
    SqliteDb::exec(m_common, QStringLiteral("PRAGMA secure_delete = FAST"));
}

TStagingPurgeScope::~TStagingPurgeScope()
{
    // The pragma reports FAST as 2 but reads a number given back as on or off.
    if (m_previous.isValid()) {
        const int previous = m_previous.toInt();
        try {
            SqliteDb::exec(m_common, previous == 2 ? QStringLiteral("PRAGMA secure_delete = FAST")
                                                   : QStringLiteral("PRAGMA secure_delete = %1").arg(previous));
        } catch (...) {
            // A destructor must not raise; the setting lasts only as long as the connection.
        }
    }
}

} // namespace Dravell
