// The animal identity of a staging row, built from the parts each table carries.
#include "StagingIds.h"

#include "YnkBer.h"

#include <QtMath>

#include <optional>

namespace Dravell {

namespace {

// Columns of the parts per table; an empty column name stands for the fixed value.
struct TIdColumns {
    const char *association;  // nullptr: association 0
    const char *sex;          // nullptr: sex 2
};

std::optional<TIdColumns> idColumns(const QString &table)
{
    const QString t = table.toLower();
    if (t == u"dv_b86002" || t == u"dv_b86006" || t == u"dv_b86007" || t == u"dv_b86009" || t == u"dv_b86060")
        return TIdColumns{"IDFOR", "KDKOEN"};
    if (t == u"dv_b86003")
        return TIdColumns{"IDFOR", "IDKOEN"};
    if (t == u"dv_b86010")
        return TIdColumns{"IDFOR", nullptr};
    if (t == u"dv_b86021")
        return TIdColumns{nullptr, "KDKOEN"};
    return std::nullopt;
}

// A part of the identity: an empty value counts as 0; the herd is stored as a float in
// some tables and is rounded.
template <typename Row>
int part(const Row &row, const char *column)
{
    return qRound(row(QLatin1String(column)).toDouble());
}

template <typename Row>
QString fodId(const QString &table, const Row &row)
{
    const std::optional<TIdColumns> columns = idColumns(table);
    if (!columns)
        return QString();
    const int association = columns->association ? part(row, columns->association) : 0;
    const int sex = columns->sex ? part(row, columns->sex) : 2;
    return FormatFodId(association, part(row, "IDBES"), part(row, "IDONR"), part(row, "IDFAAR"), sex);
}

} // namespace

namespace StagingIds {

bool HasStagingFodId(const QString &table) { return idColumns(table).has_value(); }

QString StagingFodId(const QString &table, const QVariantMap &row)
{
    return fodId(table, [&row](const QString &column) {
        const auto it = row.constFind(column);
        if (it != row.cend())
            return it.value();
        for (auto other = row.cbegin(); other != row.cend(); ++other)
            if (other.key().compare(column, Qt::CaseInsensitive) == 0)
                return other.value();
        return QVariant();
    });
}

QString StagingFodId(const QString &table, const QSqlRecord &row)
{
    return fodId(table, [&row](const QString &column) { return row.value(column); });
}

QString StagingFodId(const QString &table, const std::function<QVariant(QLatin1String)> &column)
{
    return fodId(table, column);
}

QString StagingFodIdSql(const QString &table)
{
    const std::optional<TIdColumns> columns = idColumns(table);
    if (!columns)
        return QString();
    // FODID takes each part as CAST(ROUND(COALESCE(part, 0)) AS INTEGER) and formats them
    // as printf('%02d%06d%04d%02d%d', ...) does, in one call per row.
    return QStringLiteral("FODID(%1, IDBES, IDONR, IDFAAR, %2)")
        .arg(columns->association ? QLatin1String(columns->association) : QLatin1String("0"),
             columns->sex ? QLatin1String(columns->sex) : QLatin1String("2"));
}

} // namespace StagingIds

} // namespace Dravell
