#pragma once
// The rules of Flinta's print central that need no window: the tabs and their report
// groups and report names, what each report shows and fills in ("&Urval" rows, single
// edits, animal categories, sort entries, buttons), the reading of a selection bound
// from its edit, the defaults read from the herd, and the creating and deleting of free
// reports.
#include "PrintCentralSource.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>

namespace Flinta {

// The report groups of the tabs, in tab order.
inline constexpr std::array<int, 7> PrintTabGroups{1, 2, 4, 5, 8, 10, 6};
inline constexpr int FreeReportGroup = 6;
inline constexpr int MaxFreeReports = 10;

QStringList PrintTabCaptions();
// The report names of a group's list (empty for the free reports, which come from the
// herd's yr_frirdef).
QStringList ReportNames(int group);

// What a selection edit is filled with when its report is clicked.
enum class TDefault : quint8 {
    Empty,
    Today,
    Zero,                 // "0"
    Max9999,              // "9999"
    EarliestBirth,        // the first birth date of yr_harst in date order ("" when none)
    EarliestBirthOrToday, // as EarliestBirth, today when yr_harst is empty
    EarliestCalving,      // the first calving date of yr_kalvning, today when it is empty
    EarliestJournal,      // the first date of the barn journal, read when the dialog opens
    EarliestDeparture,    // the first departure date of yr_harst
    EarliestDatedBirth,   // the first birth date of yr_harst among those that have one
};

// The key filter of an edit: digits and "." (numbers), digits and "-" (dates), digits.
enum class TEditKeys : quint8 { None, Float, Date, Integer };

struct TRowSetup {
    const char *Caption = nullptr; // nullptr: the row is hidden; "": shown but disabled
    quint8 Kind = skText;
    int Length = 0;
    TDefault Low = TDefault::Empty;
    TDefault High = TDefault::Empty;
};

struct TSingleEditSetup {
    const char *Caption = nullptr; // nullptr: hidden
    TEditKeys Keys = TEditKeys::None;
    int Length = 0;
    int Width = 0;                 // pixels; 0: as it is
    const char *Unit = nullptr;
};

// The check boxes of "&Urval" a report shows.
enum TCategoryBoxes : unsigned {
    cbKor = 1,
    cbKvigor = 2,
    cbTjurar = 4,
    cbStutar = 8,
    cbAvelstjurar = 16,
    cbSin = 32, // "Endast aktuella sinkor", shown checked
    cbUtg = 64, // "Även utgångna djur"
    cbFiveCategories = cbKor | cbKvigor | cbTjurar | cbStutar | cbAvelstjurar,
};

// What clicking a report sets in the dialog.
struct TReportSetup {
    std::array<TRowSetup, 3> Rows{};
    TSingleEditSetup Edit1, Edit11;
    unsigned Categories = 0;
    QStringList Sort;      // empty: "&Sortering" hidden
    int SortSelected = 0;
    bool ColumnsButton = false; // "&Kolumner..." (or "&Definiera...") enabled
    bool Groups = false;        // "Grupper" and "&Grupper..." enabled
    bool SelectionBox = true;   // "&Urval" shown
    bool JournalPanel = false;  // the code panel and "Typ av journal"; landscape shown forced
    bool FreeReport = false;
};

// The setup of a report of a group (a report outside the group's list gives the group's
// first report's).
const TReportSetup &ReportSetup(int group, int report);

// A bound read from its edit, as leaving the edit reads it: kind 0 a number, 1 a date
// (yymmdd, yyyymmdd or with dashes; rewritten in the short date form), 2 a text without
// leading blanks cut to 12 characters, 3 nothing. What does not read is 0, or for a
// to-bound "no upper bound" (1.7E308, or twelve characters of code 255 for an empty text).
struct TBoundReading {
    bool Ok = true;            // false: a text that is not blank and did not read
    TSelectionValue Value;
    QString Rewritten;         // the edit's new text, when it changes
};
TBoundReading ReadSelectionBound(quint8 kind, const QString &text, bool high);

// The herd's first dates that the defaults of the selection edits take.
struct TSelectionDefaults {
    QString EarliestBirth;
    bool HerdEmpty = true;
    QString EarliestDatedBirth;
    QString EarliestDeparture;
    QString EarliestCalving;   // empty when there is no calving
    QString EarliestJournal;
};
// Everything but the journal date, which the dialog reads once when it opens.
TSelectionDefaults ReadSelectionDefaults(const QSqlDatabase &herd);
QString EarliestJournalDate(const QSqlDatabase &herd);
QString DefaultText(TDefault value, const TSelectionDefaults &defaults, const QDate &today);

// Free reports.
struct TFreeReport {
    int Number = 0;
    QString Name;
};
QList<TFreeReport> ReadFreeReports(const QSqlDatabase &herd);
// A new report numbered after the last one (0 for the first), named "Ny rapport", in
// group 6, with its five condition rows; in one transaction. Returns its number.
int NewFreeReport(const QSqlDatabase &herd);
// Deletes a report with its condition rows and empties its column choices, in one
// transaction. False, and nothing changed, when there is no such report.
bool DeleteFreeReport(const QSqlDatabase &herd, int number);

} // namespace Flinta
