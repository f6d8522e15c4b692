#pragma once
// The columns (for the occupancy plan: the rows) of the selected report and the user's
// choice of them: the selectable columns in catalogue order, the chosen column numbers in
// print order, and the choice kept per report in dv_rappdef of the herd database.
//
// An optional calendar column is numbered by its slot: first + slot - 1 of its report,
// wherever it is stored, listed or printed, so a choice keeps naming the same slot when
// other slots of the herd come and go.
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>

namespace Dravell {

class TValfriDv;

inline constexpr int MaxReportColumns = 101;
using TColumnArray = std::array<int, MaxReportColumns>;

class TReportColumns {
public:
    struct TColumn {
        QString Caption;
        int Number = 0;
    };
    struct TNumberEntry {
        QString Number;   // the column number as decimal text
        int Position = 0; // the position of its caption in ColumnNames
    };

    TReportColumns();

    // The selectable columns in catalogue order, each with its number.
    QList<TColumn> ColumnNames;
    // The same columns' numbers, each with the position of its caption in ColumnNames.
    QList<TNumberEntry> ColumnNumbers;
    // The chosen numbers in print order; -1 = none. Stored values after LoadColumns (the
    // occupancy plan's one below their row numbers), column numbers after a choice.
    TColumnArray ChosenColumns;
    // For an optional column its own number, 0 for every other number.
    TColumnArray FreeColumns;
    int ChosenCount = 0;

    // Lists the columns of the report: its fixed columns in number order, then the
    // optional columns of the slots in use. Clears the choice.
    void BuildColumnList(int group, int report, const TValfriDv *optional);
    // Adds a column unless its caption is that of a missing number.
    void AddColumn(const QString &caption, int number);
    // Adds the slots in use as columns first + slot - 1 where that lies within first..last.
    void AddOptionalColumns(int first, int last, const TValfriDv *optional);

    // Reads the report's choice from dv_rappdef. A stored number that is no column of the
    // report is reset to -1 in the table; an optional column whose slot is out of use is
    // left out and its row kept. False (no columns chosen) when reading fails.
    bool LoadColumns(const QSqlDatabase &herd, int group, int report);
    // Writes the choice: one row per listed column's place, the chosen numbers first and
    // -1 after them; places beyond the listed columns are left as they are. One
    // transaction; throws DbError and leaves the table as it was.
    void SaveColumns(const QSqlDatabase &herd, int group, int report) const;

    // For each chosen entry the position of its column in ColumnNames, -1 beyond
    // ChosenCount or for a column not listed.
    void GetChosenPositions(TColumnArray &positions, int group, int report) const;
    // The place of a number in ChosenColumns, -1 when it is not chosen.
    int ColumnPosition(int number) const;
    // The caption of a listed number, else "Saknas #" and the number.
    QString ColumnCaption(int number) const;
    void ColumnCaption(int number, QString &text) const { text = ColumnCaption(number); }
    // Whether a number is among the listed columns.
    bool IsListed(int number) const;
    // The number of the first listed column with this caption, -1 when none.
    int NumberOfCaption(const QString &caption) const;

private:
    void clearChoice();
};

} // namespace Dravell
