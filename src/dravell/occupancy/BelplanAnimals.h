#pragma once
// The animals of the occupancy plan as its window lists them: the rows of dv_indprog in
// ear-number order, read only for the rows the window shows, each with its marks (a nurse
// cow, a culling-marked animal, a planned new animal the herd does not have yet), and the
// events of each shown animal per plan week, read once per row and not once per cell.
#include "BelplberBlipps.h"

#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace Dravell {

// One row of the window's animal list.
struct TBelPlanAnimal {
    QString FodId;
    QString Number;   // the ear number as shown
    QString NurseCow; // "A" or a blank
    QString Culled;   // "*" or a blank
    QString Planned;  // "+" for an animal not among the herd's dairy animals, else empty
};

// The window's animal count, shown rows and place of one animal in ear-number order.
int CountPlanAnimals(const QSqlDatabase &herd);
std::vector<TBelPlanAnimal> ReadPlanAnimals(const QSqlDatabase &herd, int first, int count);
// -1 when the animal has no plan row.
int PlanAnimalPosition(const QSqlDatabase &herd, const QString &fodId);
// The animal is one of the herd's dairy animals (dv_indakt, categories 1 and 3): it is
// in the cow calendar, and only the calculation removes it from the plan.
bool InDairyHerd(const QSqlDatabase &herd, const QString &fodId);
bool PlanAnimalExists(const QSqlDatabase &herd, const QString &fodId);
void DeletePlanAnimal(const QSqlDatabase &herd, const QString &fodId);

// An animal's picture and state in each plan week: Marks[c] and Status[c + 1] for week
// column c (Status[0] is the week before the plan's first, the left half of its line).
struct TBelAnimalWeeks {
    std::vector<int> Marks;
    std::vector<TBelpStatus> Status;
};
TBelAnimalWeeks BelAnimalWeeks(const TBelpBlipps &events, const QDate &planStart, int weekCount);

} // namespace Dravell
