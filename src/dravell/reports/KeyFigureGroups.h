#pragma once
// Named key-figure groups: a report's column choice kept under a name in the common
// database (head dv_srappdhuv, rows dv_srappdef), so that it can be fetched for the same
// report in any herd.
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dravell {

// Writes a group under its number: the rows (each column number at its place) and the
// head with the name, after removing any rows already stored under that number. One
// transaction on the common connection: a failure leaves neither head nor rows and is
// raised (DbError).
void SaveKeyFigureGroup(const QSqlDatabase &common, int number, int group, int report, const QString &name,
                        const QList<int> &columns);

// The column numbers of the named group in stored order; found tells whether the group's
// head exists. Raises DbError when the tables cannot be read.
QList<int> FetchKeyFigureGroup(const QSqlDatabase &common, int group, int report, const QString &name,
                               bool *found = nullptr);

} // namespace Dravell
