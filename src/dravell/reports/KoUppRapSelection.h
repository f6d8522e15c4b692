#pragma once
// Which animals the cow and young-stock lists print, and the criteria line that says so:
// the table filter (animals that have left the herd, the culling list), the selection rows
// of the print central, the animal categories and the age windows of the young stock.
#include "PrintCentralSource.h"
#include "ReportAnimal.h"

#include <QDate>
#include <QString>

#include <optional>

namespace Dravell {

// Low <= value <= High of a selection row.
bool InSelection(const TSelectionRange &range, double value);

// The table filter: the culling list takes the animals marked for culling, those with an
// exit date too when the exit-date column is chosen (but never one that has left the
// herd); every other list takes the animals that have not left the herd.
bool PassesListFilter(int group, int report, bool exitDateChosen, const TReportAnimal &animal);

// The animal categories of a cow list: a heifer only when heifers are chosen and she has
// a calving or a service; a nurse cow only when nurse cows are chosen; any other cow as a
// milking or a dry cow.
struct TCowCategories {
    bool Heifers = false, Milking = false, Dry = false, NurseCows = false;
};
bool PassesCowCategories(const TReportAnimal &animal, const TCowCategories &categories, const QDate &latestTestDate);
// A cow with milk at the latest test is dry when dried off on or after that test; one
// without milk is milking when she calved on or after it.
bool IsDryCow(const TReportAnimal &animal, const QDate &latestTestDate);

// Group 2: the ranges of rows 1-4 (group, feeding group, number, place) and the categories.
bool IsCowSelected(const TReportAnimal &animal, const TSelections &selections, const TListOptions &options,
                   const QDate &latestTestDate);
// Group 7: the report's gate and categories or age window, then the ranges of rows 1-3
// (group, number, place), the age in months of row 4 and the birth date of row 5.
bool IsYoungStockSelected(int report, const TReportAnimal &animal, const TSelections &selections,
                          const TListOptions &options, const QDate &today);

// "Djurkategorier:" and " Sem kvigor,", " Mjölkande kor,", " Sinkor,", " Amkor," for the
// categories chosen; empty when all four are.
QString CowCategoryText(const TCowCategories &categories);

// The criteria text of a report ("Djurkategorier: ..." or the age windows); empty when
// there is none.
QString ListCriteriaText(int group, int report, const TListOptions &options);
// The same as the heading prints it: without a final ",".
QString ListCriteriaLine(int group, int report, const TListOptions &options);
// Appends ", " when the text is not blank, then "name: from - to unit" with the bounds
// that are set.
void AppendCriteriaRange(QString &text, const QString &name, const QString &unit, const std::optional<int> &from,
                         const std::optional<int> &to);

} // namespace Dravell
