#pragma once
// The stored form of a free report: its row in yr_frirdef (name, type, sort text), its
// five condition rows in yr_frifilt and its column slots, the group-6 rows of yr_rappdef.
// The editor writes it; the printing reads it. Also what both need to know of the report
// types: the source tabs, the sort choices and the table whose columns the conditions
// name.
#include "PrintCentralRules.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>

namespace Flinta {

inline constexpr int FreeFilterRows = 5;

// The report types (RAPTYP).
enum TFreeReportType : int { frtAnimals = 0, frtJournal = 1, frtServices = 2, frtWeights = 3 };

// One condition row as typed: a column, and up to two comparisons with it.
struct TFreeFilterRow {
    QString FilterStr, LTerm, LVal, HTerm, HVal;
};
using TFreeFilterRows = std::array<TFreeFilterRow, FreeFilterRows>;

struct TFreeReportDef {
    int RapNr = -1;
    bool Found = false;  // the report has a yr_frirdef row
    QString Name;
    int Type = frtAnimals;
    QString Sort;
    TFreeFilterRows Filters;
};

// The report's row and condition rows; a number without a row gives an empty definition
// of type 0. Throws DbError.
TFreeReportDef ReadFreeReportDef(const QSqlDatabase &herd, int rapNr);

// The chosen catalogue columns of a report, in slot order (slots 0 to 9999 with
// IDSELECTED 0 or more). Throws DbError.
QList<int> ReadFreeReportColumns(const QSqlDatabase &herd, int rapNr);

// Saves the chosen columns: the slots are renumbered 0, 1, ... and filled in order, -1
// after the last chosen one; slots are added when more columns are chosen than the
// report has. Runs in a savepoint inside the caller's transaction. Throws DbError.
void WriteFreeReportColumns(const QSqlDatabase &herd, int rapNr, const QList<int> &chosenIds);

// Saves the whole definition in one transaction: the yr_frirdef row (made when missing),
// the columns and the five condition rows as typed. Throws DbError and leaves the
// tables as they were.
void WriteFreeReportDef(const QSqlDatabase &herd, const TFreeReportDef &def, const QList<int> &chosenIds);

// A report's slot rows as they are, and writing them back (the editor's undo copy).
struct TFreeReportSlot {
    int IdGroup = FreeReportGroup;
    int IdReport = 0;
    int IdColumn = 0;
    int IdSelected = -1;
};
QList<TFreeReportSlot> ReadFreeReportSlots(const QSqlDatabase &herd, int rapNr);
// Puts every copied slot back over the slot with its key, and removes the slots the
// editor added since the copy was taken. One transaction. Throws DbError.
void RestoreFreeReportSlots(const QSqlDatabase &herd, int rapNr, const QList<TFreeReportSlot> &copy);

// The seven source tabs and which of them a type offers (indexes into the names).
const QStringList &FreeSourceTabNames();
QList<int> FreeSourceTabsOf(int type);
// The source tab of a catalogue column (IDCOLUMN by hundreds), -1 for none.
int FreeSourceTabOfColumn(int idColumn);
// The tab shown first: "Journal" for the journal report, else "Identitet".
int FreeFirstSourceTab(int type);

// The sort choices of a type, in list order.
QStringList FreeSortChoices(int type);
// The table whose columns the condition rows of a type name.
QString FreeRowSourceTable(int type);
// The columns of a table in table order, as the database reports them. Throws DbError.
QStringList TableColumnNames(const QSqlDatabase &db, const QString &table);

} // namespace Flinta
