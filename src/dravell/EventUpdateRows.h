#pragma once
// Row helpers of the calving, service and disease update: staging rows read whole, a
// row's write that can be undone on its own, and the find-or-append of a herd row by
// values that may be empty. Table and column names come only from the callers' constants;
// every value is bound.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <utility>
#include <vector>

namespace Dravell {

namespace EventUpdateRows {

using Columns = std::vector<std::pair<QString, QVariant>>;

// The service's staging tables of calvings and of events.
inline const QString Calvings = QStringLiteral("dv_b86003");
inline const QString Events = QStringLiteral("dv_b86050");

// One staging row by upper-case column name.
struct TRow {
    QVariantMap values;
    QVariant value(const char *column) const { return values.value(QLatin1String(column)); }
    int intValue(const char *column) const { return value(column).toInt(); }
    bool isNull(const char *column) const { return value(column).isNull(); }
    QDate date(const char *column) const;
};

// The herd's rows of a staging table in the given order (column list of our own).
std::vector<TRow> StagingRows(const QSqlDatabase &common, const QString &table, int forBesKey, const QString &orderBy);

// Runs one row's write in a savepoint of the caller's transaction. A database or
// conversion error undoes the row's write and gives false; the pass goes on.
bool TryRow(const QSqlDatabase &herd, const std::function<void()> &work);
// The same, with the error's text for a message.
bool TryRow(const QSqlDatabase &herd, const std::function<void()> &work, QString &error);

// The rowid of the first row whose key columns hold the values (an empty value matches
// an empty column), or of a new row holding just the keys; then the columns are written.
qint64 WriteRow(const QSqlDatabase &herd, const QString &table, const Columns &keys, const Columns &columns);

// The sire's national identity of a calf or a service from the sire's herd number (the
// association in front of it when it has eight digits) and number. Nothing to write
// (an invalid QVariant) when the herd number is empty, 0 or below, or one of the
// service's codes 800000-800025; an empty value (NULL) when the number does not convert.
QVariant SireId(const QVariant &herdNumber, const QVariant &number);

} // namespace EventUpdateRows

} // namespace Dravell
