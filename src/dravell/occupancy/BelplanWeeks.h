#pragma once
// The plan window's working copy of dv_besprog: per plan week the ten calculated counts
// and the six planned counts the farmer edits, read when the window initialises and
// stored when it is left; the rows a farmer chose to see of each (dv_beldef); and the
// edit of one planned count, which carries forward to every later week.
#include "BelplberTypes.h"

#include <QSqlDatabase>
#include <QStringList>

#include <array>
#include <vector>

namespace Dravell {

// The planned counts in the order of the window's place rows.
inline constexpr int BelPlannedCount = 6;
inline constexpr const char *BelPlannedColumns[BelPlannedCount] = {"ANPLMLK",  "ANPLSIN",   "ANPLKALV",
                                                                   "ANPLDRKV", "ANPLINSKV", "ANPLEINSKV"};
using TBelPlannedCounts = std::array<TBelpWeekCounts, BelPlannedCount>;

// The captions of the sum rows by category (0..9) and of the place rows by planned count
// (0..5).
const QStringList &BelSumCaptions();
const QStringList &BelPlaceCaptions();

// dv_beldef's groups.
inline constexpr int BelPlaceGroup = 0;
inline constexpr int BelSumGroup = 1;

struct TBelPlanWeeks {
    int Count = 0;                          // weeks read, at most BelpMaxWeeks
    std::array<int, BelpMaxWeeks> Venr{};   // each week's key
    TBelpCounters Totals{};                 // [category][week]
    TBelPlannedCounts Planned{};            // [planned count][week]
};

// The weeks of the plan window, in week order; empty counts read as 0.
TBelPlanWeeks ReadPlanWeeks(const QSqlDatabase &herd, int startWeek, int endWeek);
// Stores the planned counts, or the calculated ones, into the weeks read, in one
// transaction.
void SavePlannedCounts(const QSqlDatabase &herd, const TBelPlanWeeks &weeks);
void SaveWeeklyTotals(const QSqlDatabase &herd, const TBelPlanWeeks &weeks);

// The chosen rows of a group as the window shows them: the stored numbers in position
// order up to the first -1 (a number with no caption is skipped).
std::vector<int> ReadChosenRows(const QSqlDatabase &herd, int group, int captionCount);
// The chosen rows as the row chooser starts from: every stored number of 0 or more; one
// above the number of captions is reset to -1 in the table.
std::vector<int> LoadSelColumns(const QSqlDatabase &herd, int group, int captionCount);
// Stores the choice: positions 0..positions-1, the chosen number or -1 beyond the choice.
void SaveSelColumns(const QSqlDatabase &herd, int group, const std::vector<int> &chosen, int positions);

// What typing a planned count did.
enum class TPlannedEdit { Ignored, Refused, Stored };
// A planned count typed into a week: an empty text or one that is no whole number changes
// nothing; 10000 or more is refused; any other value, when it differs, is stored for the
// week and every later week of the row.
TPlannedEdit EditPlannedCount(TBelpWeekCounts &row, int weekCount, int week, const QString &text);
inline const QString BelPlannedLimitMessage = QStringLiteral("Man får inte ange mer än 9999 koplatser ");

} // namespace Dravell
