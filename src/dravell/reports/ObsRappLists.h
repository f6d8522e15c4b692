#pragma once
// The observation lists: per animal the event dates projected from its own dates and the
// herd's day limits (first insemination, next heat, pregnancy check, step-down, drying off,
// habituation feeding, calving), the rule of each list against its horizon, the lists'
// titles and sort orders, and their forty columns.
#include "KoUppRapSelection.h"
#include "ReportAnimal.h"
#include "ReportColumnBlocks.h"

#include <QDate>
#include <QString>

#include <optional>

namespace Dravell {

// The lists by report index; 0 prints every list the herd has asked for.
enum TObsList {
    olAll = 0,
    olFirstService = 1,
    olReService = 2,
    olPregnancyCheck = 3,
    olStepDown = 4,
    olDryOff = 5,
    olHabituation = 6,
    olCalving = 7
};
inline constexpr int ObsListCount = 7;
// At most this many columns are laid out per list, in as many blocks.
inline constexpr int MaxObsColumns = 40;

// A row of the work table: the projected dates of one animal and the number of the heat
// cycle in progress.
struct TEventDates {
    std::optional<int> ANTCYK;
    QDate FINS, TROBRU, DRUND, NEDTR, SINL, TILLV, KALVN, SENKALVN;
};

// The day limits of an animal's class: heifer (no calving), first-calver, cow.
enum class TAnimalClass { Heifer, FirstCalver, Cow };
TAnimalClass AnimalClassOf(const TReportAnimal &animal);

// The projected dates of an animal from its expected calving (a null date for none).
TEventDates ProjectEventDates(const TReportAnimal &animal, const TListOptions &options, const QDate &expectedCalving,
                              const QDate &today);

// Whether an animal is on a list: the group rows 1 and 2, no exit date and (but on the
// calving list) no culling mark, the animal categories, then the list's own rule against
// the horizon today + ANDAHEND.
bool IsAnimalListed(int list, const TReportAnimal &animal, const TEventDates &dates, const TSelections &selections,
                    const TListOptions &options, const QDate &latestTestDate, const QDate &today);

// The title of a list; the short one at a body font of 17 points or more.
QString ObsListTitle(int list, bool shortTitle);
// Whether the herd asks for a list on "Alla begärda händelser".
bool IsObsListFlagged(int list, const TListOptions &options);
// The work table's sort order of a list by its stored sort position.
QString ObsSortFields(int list, int sortPosition);
// "Djurkategorier:" and the categories chosen, without the last character; empty when all
// four are chosen.
QString ObsCategoryLine(const TListOptions &options);

// What a cell of an observation list is built from.
struct TObsRowData {
    const TReportAnimal *Animal = nullptr;
    const TEventDates *Dates = nullptr;
    const TTestRow *Latest = nullptr;
    const TTestRow *Previous = nullptr;
    QDate Today;
    int List = 0;
};

// The columns of the observation lists by number (0-39); no part for a number without
// a column in the list.
TListColumn DefineObsColumn(int number, int list);
int ObsColumnPartCount(int number);
// Appends, per part, a tab and the cell text; marked becomes true for a marked label.
void AppendObsCellValue(int number, const TObsRowData &data, QString &row, bool &marked);
// The style bits of a column's (first) cell.
quint8 ObsCellStyle(int number, const TReportAnimal &animal);

} // namespace Dravell
