#pragma once
// The plan window's layout as plain figures: the week and month headers over the week
// columns, the heights of its sections, how many animal rows fit and how the animal
// scroll bar runs. Pixel sizes are those of the window's grids; a column or row takes one
// more pixel for its grid line.
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace Dravell {

namespace BelPlanSizes {
inline constexpr int WeekColumn = 30;     // a week column, 16 in zoom mode
inline constexpr int ZoomWeekColumn = 16;
inline constexpr int CountRow = 18;       // the rows of the month, place and sum grids
inline constexpr int AnimalRow = 20;      // the rows of the animal grids
inline constexpr int MonthColumns = 21;
inline constexpr int MaxAnimalRows = 100; // the window's row buffer
} // namespace BelPlanSizes

// The week-number row: characters 5 and 6 of each week column's year-week ("09", "10").
QStringList BelWeekLabels(const QDate &planStart, int weekCount);

// A column of the month header: the month (yyyymm), its width in pixels and its text,
// shown only where it fits.
struct TBelMonthColumn {
    int YearMonth = 0;
    int Width = 0;
    QString Text; // month name, " - ", year
};
// The month columns from the plan start's month on: each as wide as its days cover of the
// week columns (the first month from the plan start only), one pixel less unless the
// month has 31 days.
std::vector<TBelMonthColumn> BelMonthColumns(const QDate &planStart, int weekColumnWidth,
                                             const std::array<QString, 12> &monthNames);

// The place section always shows its week-number row; folded, only that row.
int BelPlaceGridHeight(bool shown, int rows);
int BelSumGridHeight(bool shown, int rows);
// The animal rows that fit below the sections, at most the animals and the row buffer.
int BelAnimalRowsShown(int clientHeight, int monthHeight, int placeHeight, int sumHeight, int animals);

// The animal scroll bar: 0 .. the animals that do not fit; a page is one row less than
// shown, at least 1.
struct TBelAnimalScroll {
    int Maximum = 0;
    int PageStep = 1;
};
TBelAnimalScroll BelAnimalScroll(int animals, int shown);
// The first animal shown at a scroll position: never so far down that fewer animals than
// fit follow it.
int BelFirstShown(int position, int animals, int shown);

// "Akt datum:" of a week column: its Thursday.
QDate BelWeekDate(const QDate &planStart, int column);

} // namespace Dravell
