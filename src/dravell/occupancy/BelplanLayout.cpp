/*
 * Turns the plan start, pixel sizes and row counts into header texts, column widths, grid heights
 * and scroll figures. The functions keep no state and touch no widget, and an invalid plan start
 * gives empty headers. BelAnimalScroll and BelFirstShown must be given the same shown count, or
 * the scroll range and the first row disagree.
 */
#include "BelplanLayout.h"

#include "ExtUtils.h"

#include <algorithm>

namespace Dravell {

using namespace BelPlanSizes;

QStringList BelWeekLabels(const QDate &planStart, int weekCount)
{
    QStringList labels;
    if (!planStart.isValid())
        return labels;
    for (int c = 0; c < weekCount; ++c)
        labels << QString::number(DateToYearWeek(planStart.addDays(7 * c))).mid(4, 2);
    return labels;
}

std::vector<TBelMonthColumn> BelMonthColumns(const QDate &planStart, int weekColumnWidth,
                                             const std::array<QString, 12> &monthNames)
{
    std::vector<TBelMonthColumn> columns;
    if (!planStart.isValid())
        return columns;
    const int startMonth = DateToYearMonth(planStart);
    for (int i = 0; i < MonthColumns; ++i) {
        TBelMonthColumn column;
        column.YearMonth = IncYearMonth(startMonth, i);
        const int days = DaysInYearMonth(column.YearMonth);
        const int skipped = i == 0 ? int(YearMonthToDate(startMonth).daysTo(planStart)) : 0;
        // With 30-pixel weeks a full 31-day month gets 31 * 31 / 7 = 137, a 30-day month 132 - 1 =
        // 131.
        column.Width = (days - skipped) * (weekColumnWidth + 1) / 7 - (days == 31 ? 0 : 1);
        column.Text = monthNames[size_t(column.YearMonth % 100 - 1)] + QStringLiteral(" - ")
                      + QString::number(column.YearMonth / 100);
        columns.push_back(column);
    }
    return columns;
}

int BelPlaceGridHeight(bool shown, int rows) { return shown ? (CountRow + 1) * (rows + 1) + 1 : 20; }

int BelSumGridHeight(bool shown, int rows) { return shown ? (CountRow + 1) * rows : 0; }

int BelAnimalRowsShown(int clientHeight, int monthHeight, int placeHeight, int sumHeight, int animals)
{
    // Sections taller than the window make this negative; the clamp turns that into 0 rows.
    const int rows = (clientHeight - monthHeight - placeHeight - sumHeight) / (AnimalRow + 1);
    return std::clamp(std::min(rows, animals), 0, MaxAnimalRows);
}

TBelAnimalScroll BelAnimalScroll(int animals, int shown)
{
    return {std::max(0, animals - shown), std::max(1, shown - 1)};
}

int BelFirstShown(int position, int animals, int shown)
{
    // With 10 animals and 5 shown, position 8 is pulled back to 5. With 3 animals the difference
    // is -2, so 0 is returned.
    return std::max(0, animals - position < shown ? animals - shown : position);
}

QDate BelWeekDate(const QDate &planStart, int column) { return planStart.addDays(7 * column + 3); }

} // namespace Dravell
