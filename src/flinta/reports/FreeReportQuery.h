#pragma once
// How a free report selects and orders its rows. The stored condition rows keep the form
// they were typed in; here each becomes a condition whose column must be one of the row
// source's, whose operator must be one of "=", "<>", "<", "<=", ">", ">=", and whose value
// is bound (read as the column's type where it reads as one, one surrounding pair of
// single quotes removed), so that no typed text reaches SQL. A row that fails stops the
// print with a message that names it.
#include "FreeReportDef.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace Flinta {

struct TFreeCondition {
    QString Column; // as the row source spells it
    QString Op;
    QVariant Value;
    QString Text() const;
};

// The row source's columns and their declared types.
struct TFreeRowSource {
    QString Sql;            // a select of ours
    QStringList Columns;
    QStringList Types;      // per column
};
// The rows a type lists: its table, or for type 3 the weighing rows. Throws DbError.
TFreeRowSource FreeReportRowSource(const QSqlDatabase &herd, int type);

// The conditions of the five rows in row order, up to two per row. Throws TavoError for
// a row whose column the source lacks or whose operator is not one of the six.
QList<TFreeCondition> FreeReportConditions(const TFreeFilterRows &rows, const TFreeRowSource &source);

// The order of a sort text of a type, as index fields ("DAINSBET DESC;IDBONR"); empty
// for a text the type does not know. Texts the editor offers for a type whose printing
// names them otherwise are mapped to the order they mean.
QString FreeReportOrder(int type, const QString &sortText);

// The full select: the source, the conditions as bound values, the order. The values go
// to `values` in placeholder order.
QString FreeReportSelect(const TFreeRowSource &source, const QList<TFreeCondition> &conditions, const QString &order,
                         QVariantList &values);

} // namespace Flinta
