#pragma once
// The projection of one dairy animal of dv_indakt into its plan row: the dates of its
// coming entry, inseminations, drying off, calvings and exit from its registered data
// and the herd's plan parameters. Pure arithmetic: the caller reads and writes the rows.
#include "BelplberTypes.h"

namespace Dravell {

// The herd's plan parameters (BESVAR, BESUPP) and the plan window (MJKPRVAR).
struct TBelpParameters {
    int CowPlaces = 0;    // BESUPP.KOPLATSER
    int ANDAKSIFK = 112;  // days from calving to insemination, first calvers
    int ANDAKSIKO = 112;  // the same, older cows
    int ANDASINFK = 56;   // dry days before calving, first calvers
    int ANDASINKO = 56;   // the same, older cows
    int ANMANFKUKO = 0;   // months from calving to exit, culling-marked cows
    int ANMANFKUKV = 0;   // the same, culling-marked heifers
    int ANALDERMKV = 0;   // age (months and days) from which a heifer enters the plan
    int ANALDERDKV = 0;
    bool KeepExits = false; // LCHBEVUTGD: planned exits of earlier calculations are kept
    TBelpPlanWindow Window;
};

// One dv_indakt row as the projection reads it; empty numbers read as 0.
struct TBelpAnimal {
    QString IDFODID;
    QVariant IDBONR;
    QDate DAINK, DAUTG, DAKALV, DAINSBET, DASIN, DAFOED;
    int ANLAKT = 0;
    int ANINSBET = 0;
    int KDDRSTAT = 0;
    int KDRAS1 = 0, KDRAS2 = 0;
    int KDANV = 0;
    bool KDUTSLAG = false;
    bool KDAMKO = false;
};

enum class TBelpProjection {
    Untouched, // the animal's plan row, if any, stays as it is
    Removed,   // the animal's plan row, if any, is deleted
    Projected, // the row is written as `row` holds it
};

// Projects the animal. `row` holds the animal's present plan row on entry (a default row
// when it has none) and, for Projected, the row to write. The lactation numbers a case
// leaves as they were are taken from it.
TBelpProjection ProjectAnimal(const TBelpAnimal &animal, const TBelpParameters &parameters, TBelpProgRow &row);

// True when x may stand as a kept planned exit: within 0 < x <= plan end and after every
// registered date among the working dates (insemination 1 .. calving 2, the exit). Index
// by TBelpEvent; the entry is not among them.
bool BelpKeptExitValid(const QDate &x, const TBelpPlanWindow &window,
                       const std::array<QDate, BelpEventCount + 1> &dates,
                       const std::array<bool, BelpEventCount + 1> &real);

} // namespace Dravell
