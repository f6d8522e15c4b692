// Row helpers of the calving, service and disease update.
#include "EventUpdateRows.h"

#include "Errors.h"
#include "GlobalsSql.h"
#include "SqliteDb.h"
#include "YnkBer.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <cmath>

namespace Dravell {

using namespace GlobalsSql;

namespace EventUpdateRows {

namespace {

// The savepoint of one row. A row's work takes no savepoint of its own, so the name is
// never open twice.
const QString RowSavepoint = QStringLiteral("event_row");

} // namespace

QDate TRow::date(const char *column) const { return DateOf(value(column)); }

std::vector<TRow> StagingRows(const QSqlDatabase &common, const QString &table, int forBesKey, const QString &orderBy)
{
    std::vector<TRow> rows;
    auto query = Select(common, QStringLiteral("SELECT * FROM %1 WHERE IDBFORBES = ? ORDER BY %2").arg(table, orderBy),
                             {forBesKey});
    const TColumnOrder columns(query.upperColumnNames());
    while (query.next()) {
        TRow row;
        row.values = query.rowByName(columns);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool TryRow(const QSqlDatabase &herd, const std::function<void()> &work, QString &error)
{
    Exec(herd, QStringLiteral("SAVEPOINT ") + RowSavepoint);
    try {
        work();
    } catch (const TavoError &e) {
        error = e.message();
        // Undo the row and give the savepoint up; the caller's transaction goes on.
        Exec(herd, QStringLiteral("ROLLBACK TO ") + RowSavepoint);
        Exec(herd, QStringLiteral("RELEASE ") + RowSavepoint);
        return false;
    } catch (...) {
        try {
            Exec(herd, QStringLiteral("ROLLBACK TO ") + RowSavepoint);
            Exec(herd, QStringLiteral("RELEASE ") + RowSavepoint);
        } catch (const TavoError &) {
        }
        throw;
    }
    // Released rather than kept: thousands of open savepoints would slow every later write.
    Exec(herd, QStringLiteral("RELEASE ") + RowSavepoint);
    return true;
}

bool TryRow(const QSqlDatabase &herd, const std::function<void()> &work)
{
    QString error;
    return TryRow(herd, work, error);
}

qint64 WriteRow(const QSqlDatabase &herd, const QString &table, const Columns &keys, const Columns &columns)
{
    QStringList where, names, marks;
    QVariantList keyValues;
    for (const auto &[name, value] : keys) {
        where << name + QStringLiteral(" IS ?");
        names << name;
        marks << QStringLiteral("?");
        keyValues << value;
    }
    auto found = Select(herd,
                             QStringLiteral("SELECT rowid FROM %1 WHERE %2 LIMIT 1").arg(table, where.join(QStringLiteral(" AND "))),
                             keyValues);
    qint64 rowId = 0;
    if (found.next()) {
        rowId = found.value(0).toLongLong();
    } else {
        Exec(herd, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
             keyValues);
        // The connection's own record of the insert: no statement needed to ask for it.
        sqlite3 *handle = SqliteDb::handle(herd);
        rowId = handle ? sqlite3_last_insert_rowid(handle) : 0;
    }
    if (columns.empty())
        return rowId;
    QStringList sets;
    QVariantList values;
    for (const auto &[name, value] : columns) {
        sets << name + QStringLiteral(" = ?");
        values << value;
    }
    values << rowId;
    Exec(herd, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QStringLiteral(", "))), values);
    return rowId;
}

QVariant SireId(const QVariant &herdNumber, const QVariant &number)
{
    if (herdNumber.isNull())
        return {};
    const double value = herdNumber.toDouble();
    // 800000 to 800025 are codes of the service, not herds.
    if (value <= 0 || (value > 799999 && value < 800026))
        return {};
    const QString text = QString::number(value, 'g', 15).trimmed();
    bool associationOk = true, herdOk = true;
    int association = 0, herd = 0;
    if (text.size() == 8 || text.size() == 7) {
        // Association and herd as one number; the association's leading zero is lost
        // when the number has seven digits.
        const int associationDigits = text.size() - 6;
        association = text.left(associationDigits).toInt(&associationOk);
        herd = text.mid(associationDigits, 6).toInt(&herdOk);
        if (association == 52)
            association = 0;
    } else {
        herd = text.left(6).toInt(&herdOk);
    }
    if (!associationOk || !herdOk)
        return QVariant(QMetaType::fromType<QString>());
    return FormatSeId(association, herd, number.toInt(), false);
}

} // namespace EventUpdateRows

} // namespace Dravell
