#pragma once
// What the two occupancy-plan reports print, apart from the drawing: the week table of the
// plan (per plan week its key and the 22 count rows), how a compact block of weeks sums a
// row up, how many week columns fit a page, which weeks a compact band covers, and the
// symbols and prefix of an animal row.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace Dravell {

class TBelpBlipps;

inline constexpr int BelRapMaxWeeks = 78;
inline constexpr int BelRapCountRows = 22;  // row codes 0..21
inline constexpr int BelRapAnimalRows = 22; // the row code of the animal rows
// The compact report's single-week columns, and the column index of its separator.
inline constexpr int BelRapSingleWeeks = 7;

// How a compact block sums up a count row.
enum class TBelRapBlockKind { Sum, Average, Running };

// The label and block kind of a count row.
const QString &BelRapRowLabel(int code);
TBelRapBlockKind BelRapBlockKind(int code);

struct TBelRapWeekTable {
    int StartWeek = 0, EndWeek = 0;  // ARVNSTART, ARVNSLUT
    int Weeks = 0;                   // W: the plan's rows in the period
    std::array<int, BelRapMaxWeeks> Venr{};  // 0 for a week without a row
    std::array<std::array<int, BelRapCountRows>, BelRapMaxWeeks> Values{};
};

// The plan period and its dv_besprog rows, in week order from ARVNSTART.
TBelRapWeekTable ReadBelRapWeekTable(const QSqlDatabase &herd);

// The two week digits of a week key (yyyyww), or "" for 0.
QString BelRapWeekDigits(int venr);
// The block value of a row over its weeks that have a row; halves of an average go to the
// even neighbour.
int BelRapBlockValue(TBelRapBlockKind kind, const std::vector<int> &values);
// A count as printed: only a value of 1 or more.
QString BelRapCell(int value);

// Full report: week columns per page, at most 26.
int BelRapWeekColumns(int fs, double pageWidth, double marginLeft, double marginRight);
// Compact report: columns per page, the narrow separator being column index 7.
int BelRapCompactColumns(int fs, double pageWidth, double marginLeft, double marginRight);
// Compact report: the weeks a band starting at firstWeek covers with `columns` columns.
int BelRapBandWeeks(int columns, int firstWeek);
// A column of a band: its first week and the weeks it covers (0 for the compact report's
// separator); a block column of the compact report sums its weeks up even when only one
// week is left for it.
struct TBelRapColumn {
    int First = 0;
    int Weeks = 0;
    bool Block = false;
    bool operator==(const TBelRapColumn &) const = default;
};
// The columns of a compact band starting at firstWeek, none covering a week after lastWeek.
std::vector<TBelRapColumn> BelRapBandColumns(int columns, int firstWeek, int lastWeek);

// The cell of an animal week: the event symbol of a mark 1..10, else the state's symbol.
// Compact blocks use the one-character forms.
QString BelRapWeekSymbol(const TBelpBlipps &events, int venr, bool block);
// The prefix of an animal row: "+" when not in the herd's animal table; else "A" for a
// nurse cow, "*" for culling; a lone "A" gets a space.
QString BelRapPrefix(bool inHerd, bool nurseCow, bool culled);

} // namespace Dravell
