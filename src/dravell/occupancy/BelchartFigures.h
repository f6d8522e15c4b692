#pragma once
// The figures of the occupancy chart without the chart: per plan week the used and the
// planned places of six animal categories (dv_besprog), turned into the series of the
// total chart (used places, and the places left free or over-filled on top of them) or of
// the over/under chart (planned less used places per category), the value axis's scale,
// the week labels and the lines a bar's numbers give in the title. A report draws the
// same figures.
#include <QColor>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace Dravell {

// The six categories of the chart, in the order of its over/under series: milking cows,
// dry cows, pregnant heifers, calving animals, inseminated heifers, heifers not
// inseminated.
inline constexpr int BelChartCategories = 6;
inline constexpr const char *BelChartUsedColumns[6] = {"ANMLK", "ANSIN", "ANDRKV", "ANKALV", "ANINSKV", "ANEINSKV"};
inline constexpr const char *BelChartPlannedColumns[6] = {"ANPLMLK", "ANPLSIN",   "ANPLDRKV",
                                                          "ANPLKALV", "ANPLINSKV", "ANPLEINSKV"};

// One plan week of dv_besprog; an empty count is nullopt.
struct TBelChartWeek {
    int Venr = 0; // year * 100 + ISO week
    std::array<std::optional<int>, 6> Used{};
    std::array<std::optional<int>, 6> Planned{};

    // The total chart's sums: every used place but the calving animals', every planned
    // place with the calving places.
    int UsedTotal() const;
    int PlacesTotal() const;
};

// The weeks from the plan's first week on, in week order, while the table holds that
// week, up to the plan's last week and at most 79 of them; none when the first week has
// no row.
std::vector<TBelChartWeek> ReadBelChartWeeks(const QSqlDatabase &herd, int startWeek, int endWeek);

struct TBelChartSeries {
    QString Legend;
    QColor Color;
    std::vector<std::optional<int>> Values; // per week; nullopt: no bar (a gap)
};

struct TBelChartFigures {
    bool Stacked = false; // the total chart stacks its series
    std::vector<TBelChartSeries> Series;
    int Min = 0;
    int Max = 10;
    int Step = 10;
    QStringList Labels; // the week numbers, without year and leading zero
};

// chartType 0: the total chart (three series); any other: the over/under chart, six
// series, of which only the shown categories have values.
TBelChartFigures BelChartFigures(int chartType, const std::array<bool, 6> &shown, const std::vector<TBelChartWeek> &weeks);

// The title after a right click on a bar of the week: "Vecka " week ", " year, then the
// bar's numbers, the lines joined by "\r". series: the over/under chart's category; in the
// total chart it is not asked. A series outside 0..5 adds no lines.
QString BelChartBarTitle(int chartType, const TBelChartWeek &week, int series);

} // namespace Dravell
