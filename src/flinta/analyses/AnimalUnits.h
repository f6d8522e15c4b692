#pragma once
// The animal units of a herd over a period: every animal present at some time in the
// period and born before its end is counted per day in three age bands (limits and
// factors from the herd's yr_dje row), its stays taken from the barn journal's arrivals
// and departures; ewes count 0.15 units each.
#include <QDate>
#include <QSqlDatabase>

class QProgressBar;

namespace Flinta {

struct TAnimalUnits {
    double Total = 0;
    double PerHectare = 0;
    double UnitsA = 0, UnitsB = 0, UnitsC = 0;
    int AnimalsA = 0, AnimalsB = 0, AnimalsC = 0;
    double EweUnits = 0;
    int Ewes = 0;
};

// The band limits of one animal and the sums they feed.
struct TAnimalUnitBands {
    QDate PeriodStart, PeriodEnd;
    QDate LimitA, LimitB;
    qint64 DaysA = 0, DaysB = 0, DaysC = 0;
    int AnimalsA = 0, AnimalsB = 0, AnimalsC = 0;
};

// The day an age band ends: the day after the birth plus the months.
QDate AgeLimitDate(int months, const QDate &birth);

// Adds one stay (arrival to departure) to the band sums: the part inside the period,
// split at the animal's limits; each band with days counts the animal once more. A stay
// without an arrival runs from the period start.
void AnimalUnitPeriodDays(TAnimalUnitBands &bands, const QDate &departure, const QDate &arrival);

// The herd's animal units for the period. The progress bar (may be null) runs one step
// per animal. Database errors go on to the caller.
TAnimalUnits CalcAnimalUnits(const QSqlDatabase &herd, const QDate &start, const QDate &end, double area,
                             double ewes, QProgressBar *progress = nullptr);

} // namespace Flinta
