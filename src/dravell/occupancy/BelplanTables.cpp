/*
 * Reads and writes two one-row tables of the herd, taking the row with the lowest rowid as the row
 * that counts. The readers start from a default value and fill in what the row holds, so an empty
 * table gives defaults. The writers go through WriteFirstRow, which opens no transaction itself;
 * its callers here wrap it in one, so several tables can change together.
 */
#include "BelplanTables.h"

#include "DataSetRoutines.h"
#include "Globals.h"
#include "GlobalsSql.h"

#include <QStringList>

#include <cmath>

namespace Dravell {

using namespace GlobalsSql;

void WriteFirstRow(const QSqlDatabase &herd, const QString &table,
                   const std::vector<std::pair<const char *, QVariant>> &columns)
{
    QStringList sets, names;
    QVariantList values;
    for (const auto &[column, value] : columns) {
        sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
        names << QString::fromLatin1(column);
        values << value;
    }
    // On an empty table MIN(rowid) is NULL, which matches no row, so the count is 0 and the insert
    // follows. The values are bound in the order of the columns, so one list serves both
    // statements.
    const int changed = Exec(herd,
                             QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT MIN(rowid) FROM %1)")
                                 .arg(table, sets.join(QStringLiteral(", "))),
                             values);
    if (changed == 0)
        Exec(herd,
             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, names.join(QStringLiteral(", ")),
                      QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(QStringLiteral(", "))),
             values);
}

namespace {

int storedWeek(const QVariant &value)
{
    return value.isNull() ? 0 : int(std::lround(value.toDouble()));
}

} // namespace

TBelPlanVariables ReadPlanVariables(const QSqlDatabase &herd)
{
    TBelPlanVariables v;
    auto row = Select(herd, QStringLiteral("SELECT ARVNSTART, ARVNSLUT, DASENPROV, DABELPLBER, LCHBEVUTGD, PROJCOLOR, "
                                           "BCHTYP, BCHMJK, BCHSIN, BCHDR, BCHKALV, BCHINSKV, BCHEINSKV "
                                           "FROM dv_mjkprvar ORDER BY rowid LIMIT 1"));
    if (!row.next())
        return v;
    v.StartWeek = storedWeek(row.value(0));
    v.EndWeek = storedWeek(row.value(1));
    // Looks at the raw value and not at the date, since the date value 0 also means a plan was
    // created.
    v.Created = !row.value(2).isNull() && !row.value(2).toString().trimmed().isEmpty();
    v.LatestTest = DateOf(row.value(2));
    v.Calculated = DateOf(row.value(3));
    v.KeepExits = TGlobals::SettingFlag(row.value(4));
    v.ProjColor = TGlobals::SettingFlag(row.value(5));
    v.ChartType = row.value(6).isNull() ? 0 : row.value(6).toInt();
    // Fields 7 to 12 are the six chart flags; the SELECT must keep them last and in the order of
    // ChartShow.
    for (int i = 0; i < 6; ++i)
        v.ChartShow[i] = TGlobals::SettingFlag(row.value(7 + i));
    return v;
}

void WritePlanVariables(const QSqlDatabase &herd, const std::vector<std::pair<const char *, QVariant>> &columns)
{
    RunInSqlTransaction(herd, [&] { WriteFirstRow(herd, QStringLiteral("dv_mjkprvar"), columns); });
}

TBelPlanParameters ReadPlanParameters(const QSqlDatabase &herd)
{
    QStringList names;
    for (const char *column : BelPlanParameterColumns)
        names << QString::fromLatin1(column);
    TBelPlanParameters p;
    auto row = Select(herd, QStringLiteral("SELECT %1 FROM dv_besvar ORDER BY rowid LIMIT 1").arg(names.join(u',')));
    if (row.next())
        for (int i = 0; i < 8; ++i)
            if (!row.value(i).isNull() && !row.value(i).toString().trimmed().isEmpty())
                p[i] = int(std::lround(row.value(i).toDouble()));
    return p;
}

void WritePlanSettings(const QSqlDatabase &herd, const TBelPlanParameters &parameters, bool projColor)
{
    std::vector<std::pair<const char *, QVariant>> columns;
    // An empty parameter is written as NULL, which clears the stored value, and is read back as
    // nullopt and not as 0.
    for (int i = 0; i < 8; ++i)
        columns.emplace_back(BelPlanParameterColumns[i], parameters[i] ? QVariant(*parameters[i]) : QVariant());
    RunInSqlTransaction(herd, [&] {
        WriteFirstRow(herd, QStringLiteral("dv_besvar"), columns);
        WriteFirstRow(herd, QStringLiteral("dv_mjkprvar"), {{"PROJCOLOR", Flag(projColor)}});
    });
}

} // namespace Dravell
