#pragma once
// The herd's plan variables (the one row of dv_mjkprvar) and the plan parameters of
// dv_besvar as the plan's dialogs and windows read and write them. Every value is bound;
// the column names are our own constants.
#include <QDate>
#include <QSqlDatabase>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace Dravell {

// Writes the columns into the first row of a one-row table of the herd (dv_mjkprvar,
// dv_besvar), making the row when there is none.
void WriteFirstRow(const QSqlDatabase &herd, const QString &table,
                   const std::vector<std::pair<const char *, QVariant>> &columns);

// The row of dv_mjkprvar, as far as the plan, its window and its chart use it.
struct TBelPlanVariables {
    int StartWeek = 0;   // ARVNSTART, year * 100 + ISO week; 0 when empty
    int EndWeek = 0;     // ARVNSLUT
    QDate LatestTest;    // DASENPROV; null: no plan was created
    bool Created = false;   // DASENPROV holds a value (also the date value 0)
    QDate Calculated;    // DABELPLBER; null: never calculated
    bool KeepExits = false; // LCHBEVUTGD
    bool ProjColor = false; // PROJCOLOR: the animal states in colour
    int ChartType = 0;      // BCHTYP: 0 total, else over/under occupancy
    // BCHMJK, BCHSIN, BCHDR, BCHKALV, BCHINSKV, BCHEINSKV
    std::array<bool, 6> ChartShow{};
};

// The chart flags' columns in the order of TBelPlanVariables::ChartShow.
inline constexpr const char *BelChartFlagColumns[6] = {"BCHMJK", "BCHSIN", "BCHDR", "BCHKALV", "BCHINSKV", "BCHEINSKV"};

// The date a herd without any test milking stores as its plan's latest test: the date
// value 0, which still marks the plan as created.
inline const QDate BelPlanZeroDate(1899, 12, 30);

TBelPlanVariables ReadPlanVariables(const QSqlDatabase &herd);
// Writes the columns (names of ours) into the row, in one transaction; the row is made
// when the table has none.
void WritePlanVariables(const QSqlDatabase &herd, const std::vector<std::pair<const char *, QVariant>> &columns);

// The eight plan parameters of dv_besvar, in the order of BelPlanParameterColumns; an
// empty one is nullopt.
inline constexpr const char *BelPlanParameterColumns[8] = {"ANDAKSIKO", "ANDAKSIFK",  "ANDASINKO",  "ANDASINFK",
                                                           "ANMANFKUKO", "ANMANFKUKV", "ANALDERMKV", "ANALDERDKV"};
using TBelPlanParameters = std::array<std::optional<int>, 8>;
TBelPlanParameters ReadPlanParameters(const QSqlDatabase &herd);

// The plan settings: the eight parameters into dv_besvar and the colour mode into
// dv_mjkprvar, both or neither.
void WritePlanSettings(const QSqlDatabase &herd, const TBelPlanParameters &parameters, bool projColor);

} // namespace Dravell
