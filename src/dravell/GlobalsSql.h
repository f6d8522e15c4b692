#pragma once
// Small statement helpers of Dravell's settings object: every value is bound, every
// failure raises DbError with the database's text.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

namespace Dravell {

namespace GlobalsSql {

// The six display flags of BESVAR, in the order of TGlobals::ShowFlags.
inline constexpr const char *ShowFlagColumns[6] = {"KDSKVIFST", "KDSKVIPML", "KDSKVISJK",
                                                   "KDSAMIFST", "KDSAMIPML", "KDSAMISJK"};

// Runs the select and returns the query positioned before its first row.
QSqlQuery Select(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Runs a statement that returns no rows; the number of rows it changed.
int Exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// A date column's value; a null date for NULL, an empty text or anything that is no date.
QDate DateOf(const QVariant &value);
// A date as the value bound to SQL: NULL for a null date.
QVariant Bound(const QDate &date);
// Bound value of a Boolean column.
inline QVariant Flag(bool on) { return on ? 1 : 0; }
// a later than b, a null date counting as the earliest of all.
inline bool Later(const QDate &a, const QDate &b)
{
    return a.isValid() && (!b.isValid() || a > b);
}

} // namespace GlobalsSql

} // namespace Dravell
