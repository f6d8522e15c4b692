/*
 * Turns stored plan weeks into chart data, without needing a chart widget. ReadBelChartWeeks
 * fetches the week rows, BelChartFigures makes series, axis ends and labels from them, and
 * BelChartBarTitle words the numbers of one bar. The functions share no changing state, but the
 * six-entry tables here are indexed by category, so their order must match the column lists in the
 * header. An empty count stays distinct from zero until it is summed or subtracted, where it
 * counts as 0.
 */
#include "BelchartFigures.h"

#include "GlobalsSql.h"

#include <algorithm>
#include <cmath>

namespace Dravell {

using namespace GlobalsSql;

namespace {

constexpr int BelChartMaxWeeks = 79;

int countOf(const std::optional<int> &count) { return count.value_or(0); }
QString countText(const std::optional<int> &count) { return count ? QString::number(*count) : QString(); }

struct TChartLegend {
    const char *text;
    QColor color;
};

const TChartLegend TotalLegends[3] = {
    {"Använda platser", QColor(0, 0, 255)},
    {"Underbelagda platser", QColor(0, 255, 0)},
    {"Överbelagda platser", QColor(255, 0, 0)},
};
const TChartLegend OverUnderLegends[6] = {
    {"Mjölkande kor", QColor(0, 255, 0)},   {"Sinlagda kor", QColor(0, 0, 255)},
    {"Dräktiga kvigor", QColor(255, 0, 0)}, {"Kalvande djur", QColor(255, 0, 255)},
    {"Ins/bet kvigor", QColor(255, 255, 0)}, {"Ej ins/bet kvigor", QColor(0, 255, 255)},
};
// The bar's lines of the over/under chart: its used count, its places.
const char *const BarUsedTexts[6] = {"Mjölkande kor = ", "Sinlagda kor = ",   "Dräktiga kvigor = ",
                                     "Kalvande djur = ", "Ins/bet kvigor = ", "Ej ins/bet kvigor = "};
const char *const BarPlacesTexts[6] = {"\rKoplatser = ", "\rSinplatser = ", "\rPlatser = ",
                                       "\rPlatser = ",   "\rPlatser = ",    "\rPlatser = "};

// The axis ends: ten below the ten at or below the smallest value less one, ten above the
// ten at or below the largest value less one (C++ division cuts toward zero).
int lowerEnd(int min) { return 10 * ((min - 1) / 10 - 1); }
// A largest value of 57 gives 10 * (56 / 10 + 1) = 60, and 60 itself also gives 60, while 61 gives
// 70. With 0 the end is 10, so the axis never collapses. On the other side lowerEnd gives -10 for
// 0 and for -8, but -20 for -9.
int upperEnd(int max) { return 10 * ((max - 1) / 10 + 1); }

} // namespace

int TBelChartWeek::UsedTotal() const
{
    return countOf(Used[0]) + countOf(Used[1]) + countOf(Used[2]) + countOf(Used[4]) + countOf(Used[5]);
}

int TBelChartWeek::PlacesTotal() const
{
    int places = 0;
    for (const auto &planned : Planned)
        places += countOf(planned);
    return places;
}

// Week numbers compare as plain integers because year * 100 + week keeps rising across New Year:
// 202552 < 202601. The EXISTS condition is the same for every row, so a missing first week empties
// the whole result.
std::vector<TBelChartWeek> ReadBelChartWeeks(const QSqlDatabase &herd, int startWeek, int endWeek)
{
    std::vector<TBelChartWeek> weeks;
    QStringList columns;
    for (const char *c : BelChartUsedColumns)
        columns << QString::fromLatin1(c);
    for (const char *c : BelChartPlannedColumns)
        columns << QString::fromLatin1(c);
    // Weeks after the plan's end are left of an earlier, longer plan.
    auto rows = Select(herd,
                       QStringLiteral("SELECT VENR, %1 FROM dv_besprog WHERE VENR >= ? AND VENR <= ? "
                                      "AND EXISTS (SELECT 1 FROM dv_besprog WHERE VENR = ?) ORDER BY VENR LIMIT ?")
                           .arg(columns.join(QStringLiteral(", "))),
                       {startWeek, endWeek, startWeek, BelChartMaxWeeks});
    while (rows.next()) {
        TBelChartWeek week;
        week.Venr = int(std::lround(rows.value(0).toDouble()));
        // Column 0 is VENR, 1 to 6 are the used counts and 7 to 12 the planned ones, as the column
        // list was joined above. Changing the number or order of columns there shifts these
        // offsets.
        for (int c = 0; c < BelChartCategories; ++c) {
            if (!rows.isNull(1 + c))
                week.Used[c] = rows.value(1 + c).toInt();
            if (!rows.isNull(7 + c))
                week.Planned[c] = rows.value(7 + c).toInt();
        }
        weeks.push_back(week);
    }
    return weeks;
}

TBelChartFigures BelChartFigures(int chartType, const std::array<bool, 6> &shown, const std::vector<TBelChartWeek> &weeks)
{
    TBelChartFigures f;
    const size_t n = weeks.size();
    for (const TBelChartWeek &week : weeks)
        f.Labels << QString::number(week.Venr % 100);
    int min = 0;
    int max = 0;
    if (chartType != 0) {
        for (int c = 0; c < BelChartCategories; ++c) {
            TBelChartSeries series{QString::fromUtf8(OverUnderLegends[c].text), OverUnderLegends[c].color,
                                   std::vector<std::optional<int>>(n)};
            // A category that is not shown still gets its series, filled with gaps, so that a
            // series index remains the category index that BelChartBarTitle expects.
            if (shown[c])
                for (size_t i = 0; i < n; ++i) {
                    const int value = countOf(weeks[i].Planned[c]) - countOf(weeks[i].Used[c]);
                    series.Values[i] = value;
                    if (value > max)
                        max = value;
                    else if (value < min)
                        min = value;
                }
            f.Series.push_back(series);
        }
        f.Min = lowerEnd(min);
        f.Max = upperEnd(max);
        return f;
    }
    f.Stacked = true;
    for (const TChartLegend &legend : TotalLegends)
        f.Series.push_back({QString::fromUtf8(legend.text), legend.color, std::vector<std::optional<int>>(n)});
    for (size_t i = 0; i < n; ++i) {
        const int used = weeks[i].UsedTotal();
        const int places = weeks[i].PlacesTotal();
        // With 45 used of 50 places the stack is 45 + 5 free; with 53 used it is 50 + 3
        // over-filled. Its height is therefore the larger of the two sums, which is what max
        // follows. When both are equal the third series gets a 0, not a gap.
        if (used < places) {
            f.Series[0].Values[i] = used;
            f.Series[1].Values[i] = places - used;
            max = std::max(max, places);
        } else {
            f.Series[0].Values[i] = places;
            f.Series[2].Values[i] = used - places;
            max = std::max(max, used);
        }
    }
    f.Min = 0;
    f.Max = upperEnd(max);
    return f;
}

QString BelChartBarTitle(int chartType, const TBelChartWeek &week, int series)
{
    QString lines;
    if (chartType == 0) {
        lines = QStringLiteral("Antal djur = ") + QString::number(week.UsedTotal()) + QStringLiteral("\rAntal platser = ")
                + QString::number(week.PlacesTotal());
    } else if (series >= 0 && series < BelChartCategories) {
        // An empty count is worded as blank but calculated as 0: no used count against 10 planned
        // gives "Underbel = 10". Equal counts take the same branch and give "Underbel = 0".
        const int used = countOf(week.Used[series]);
        const int planned = countOf(week.Planned[series]);
        lines = QString::fromUtf8(BarUsedTexts[series]) + countText(week.Used[series])
                + QString::fromUtf8(BarPlacesTexts[series]) + countText(week.Planned[series])
                + (planned < used ? QStringLiteral("\rÖverbel = ") + QString::number(used - planned)
                                  : QStringLiteral("\rUnderbel = ") + QString::number(planned - used));
    }
    return QStringLiteral("Vecka ") + QString::number(week.Venr % 100) + QStringLiteral(", ")
           + QString::number(week.Venr / 100) + u'\r' + lines;
}

} // namespace Dravell
