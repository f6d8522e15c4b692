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

// The band limits in months and the band factors of the herd's yr_dje row. A value the
// row lacks is the standard one that "Djurenhetsberäkning" shows beside its bands: up to
// 6 months 0.0, over 6 up to 24 months 0.6, over 24 months 1.0; the unit figure of a
// permit application is worked out with these.
struct TAnimalUnitFactors {
    int AgeA = 6, AgeB = 24;
    double FactorA = 0.0, FactorB = 0.6, FactorC = 1.0;
};
TAnimalUnitFactors ReadAnimalUnitFactors(const QSqlDatabase &herd);

// The day an age band ends: the day after the birth plus the months.
QDate AgeLimitDate(int months, const QDate &birth);

// Adds one stay (arrival to departure) to the band sums: the part inside the period,
// split at the animal's limits; each band with days counts the animal once more. A stay
// without an arrival runs from the period start.
void AnimalUnitPeriodDays(TAnimalUnitBands &bands, const QDate &departure, const QDate &arrival);

// The units of the band days summed over a period of periodDays days: each band's
// animal-days per period day times its factor, the ewes at 0.15 each, the total and the
// total per hectare (0 without an area).
TAnimalUnits AnimalUnitTotals(const TAnimalUnitBands &bands, const TAnimalUnitFactors &factors, qint64 periodDays,
                              double ewes, double area);

// The herd's animal units for the period. The progress bar (may be null) runs one step
// per animal. Database errors go on to the caller.
TAnimalUnits CalcAnimalUnits(const QSqlDatabase &herd, const QDate &start, const QDate &end, double area,
                             double ewes, QProgressBar *progress = nullptr);

} // namespace Flinta
