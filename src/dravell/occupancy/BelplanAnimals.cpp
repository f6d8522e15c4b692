/*
 * Reads the plan animals from dv_indprog and turns the events of one animal into values per plan
 * week. The list reader and the position lookup share one sort order, so a position found by the
 * one can serve as the row offset of the other. The herd connection is passed in and nothing is
 * kept between calls.
 */
#include "BelplanAnimals.h"

#include "DataSetRoutines.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "GlobalsSql.h"

#include <cmath>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// The order of the list: ear number, the identity among equal numbers.
const QString PlanAnimalOrder = QStringLiteral("ORDER BY p.IDBONR, p.IDFODID");

} // namespace

int CountPlanAnimals(const QSqlDatabase &herd)
{
    auto row = Select(herd, QStringLiteral("SELECT COUNT(*) FROM dv_indprog"));
    return row.next() ? row.value(0).toInt() : 0;
}

std::vector<TBelPlanAnimal> ReadPlanAnimals(const QSqlDatabase &herd, int first, int count)
{
    std::vector<TBelPlanAnimal> animals;
    if (count <= 0)
        return animals;
    // With first 20 and count 10 this gives the 21st to 30th animal. The categories in EXISTS are
    // the same as in InDairyHerd and have to change together with them.
    auto rows = Select(herd,
                       QStringLiteral("SELECT p.IDFODID, p.IDBONR, p.KDAMKO, p.KDUTSLAG, "
                                      "EXISTS (SELECT 1 FROM dv_indakt a WHERE a.IDFODID = p.IDFODID AND a.KDHKAT IN (1, 3)) "
                                      "FROM dv_indprog p %1 LIMIT ? OFFSET ?")
                           .arg(PlanAnimalOrder),
                       {count, std::max(first, 0)});
    while (rows.next()) {
        TBelPlanAnimal a;
        a.FodId = rows.value(0).toString();
        // A missing number stays blank, where converting the null would show 0.
        a.Number = rows.isNull(1) ? QString() : QString::number(std::lround(rows.value(1).toDouble()));
        a.NurseCow = TGlobals::SettingFlag(rows.value(2)) ? QStringLiteral("A") : QStringLiteral(" ");
        a.Culled = TGlobals::SettingFlag(rows.value(3)) ? QStringLiteral("*") : QStringLiteral(" ");
        a.Planned = rows.value(4).toInt() ? QString() : QStringLiteral("+");
        animals.push_back(a);
    }
    return animals;
}

int PlanAnimalPosition(const QSqlDatabase &herd, const QString &fodId)
{
    auto rows = Select(herd, QStringLiteral("SELECT p.IDFODID FROM dv_indprog p %1").arg(PlanAnimalOrder));
    for (int position = 0; rows.next(); ++position)
        if (rows.value(0).toString() == fodId)
            return position;
    return -1;
}

bool InDairyHerd(const QSqlDatabase &herd, const QString &fodId)
{
    return Select(herd, QStringLiteral("SELECT 1 FROM dv_indakt WHERE IDFODID = ? AND KDHKAT IN (1, 3)"), {fodId}).next();
}

bool PlanAnimalExists(const QSqlDatabase &herd, const QString &fodId)
{
    return Select(herd, QStringLiteral("SELECT 1 FROM dv_indprog WHERE IDFODID = ?"), {fodId}).next();
}

void DeletePlanAnimal(const QSqlDatabase &herd, const QString &fodId)
{
    RunInSqlTransaction(herd, [&] { Exec(herd, QStringLiteral("DELETE FROM dv_indprog WHERE IDFODID = ?"), {fodId}); });
}

TBelAnimalWeeks BelAnimalWeeks(const TBelpBlipps &events, const QDate &planStart, int weekCount)
{
    TBelAnimalWeeks weeks;
    // Both lists stay empty without a start date, so a reader has to check their size.
    if (!planStart.isValid())
        return weeks;
    // Going back by seven days, not by lowering the week number, stays right across a turn of the
    // year. Three plan weeks give three marks and four states.
    weeks.Status.push_back(events.WeekStatus(DateToYearWeek(planStart.addDays(-7))));
    for (int c = 0; c < weekCount; ++c) {
        const int week = DateToYearWeek(planStart.addDays(7 * c));
        weeks.Marks.push_back(events.WeekMark(week));
        weeks.Status.push_back(events.WeekStatus(week));
    }
    return weeks;
}

} // namespace Dravell
