#pragma once
// What the two journal windows ("Ändra journal", "Visa journal") work out without a
// widget: the filter text of their journal data set, the eight sort orders, the
// calculated fields of the journal and the animal rows, the row colours and the memo
// columns' shortened text.
#include <QColor>
#include <QString>

#include <optional>

class DataSet;

namespace Ferbo {

// The side choice: "+ sida", "- sida", "+ / -".
enum TJournalSide : int { jsPlus = 0, jsMinus = 1, jsBoth = 2 };

// The journal filter of the main window (when "Använda filter" is ticked), then
// "IDNRVISA <> 0" unless removed rows are shown, then the side, joined with AND. The
// data set reads the text with its field names and binds every value.
QString JournalViewFilter(const QString &journalFilter, bool useFilter, bool showDeleted, int side);

struct TJournalSort {
    const char *Text;
    const char *Index; // the view's index in the index catalogue
};
inline constexpr int JournalSortCount = 8;
const TJournalSort &JournalSort(int item);
// The item selected when a window opens: "Regdatum (omvänt)".
inline constexpr int DefaultJournalSort = 3;

// Calculated fields of the journal data set (BKON, VISFOR, VISBES, VISIDONR, VISBONR,
// LEVMOTID) and their rule, run for each row.
void AddJournalCalcFields(DataSet &journal);
void CalcJournalFields(DataSet &journal);
// Calculated fields of the animal data set (ONUMMER, IDMODER, IDFADER) and their rule.
void AddHarstCalcFields(DataSet &harst);
void CalcHarstFields(DataSet &harst);

// The font colour of a journal row: the category's colour (silver once the row has been
// changed) with the setting Fargareg, red for a removed row with Fargabort; none when no
// rule applies.
std::optional<QColor> JournalRowColour(const QString &kdKatj, bool changed, bool removed, bool fargareg,
                                       bool fargabort);
// The category's own colour; none for an unknown category.
std::optional<QColor> JournalCategoryColour(const QString &kdKatj);

// How many characters of a memo a column of that display width shows: 1.5 times the
// width, halves rounded to the even number.
int MemoDisplayChars(int width);
QString MemoDisplayText(const QString &memo, int width);

} // namespace Ferbo
