#pragma once
// The herd animal calendar without its window: the month sheet of six weeks by seven
// days, the icons a day lights from the herd's registrations, and the seven read-only
// sources with the filters the calendar's grids show (the whole month, or one day after
// a click). The window (Djurkalender.h) paints what this computes.
//
// The sources are the calendar's own read-only tables, so its filters never reach the
// registration windows that share the data module's tables.
#include "DataSetTable.h"

#include <QColor>
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace Flinta {

// The eight icons of a day, in their places: top row, then bottom row.
enum TCalendarIcon : int {
    ciPurchase = 0,   // purchase or arrival
    ciDeparture,      // departure
    ciCalving,        // calving
    ciDisease,        // disease or treatment
    ciInsemination,   // insemination or mating
    ciPregnancy,      // pregnancy check
    ciDryingOff,      // drying off
    ciTestMilking,    // test milking
    ciCount
};

QStringList CalendarMonthNames();
// Monday first.
QStringList CalendarWeekdayNames();
// "= Inköp" ... in icon order.
QStringList CalendarLegendTexts();
// The icon a journal category lights; -1 for none.
int JournalCategoryIcon(const QString &category);
// The text colour of a journal row: a removed row (IDNRVISA 0) red, a changed row
// (DAANDR given) silver, else by category (black for the others).
QColor JournalRowColour(const QString &category, bool changed, bool removed);

// The month as the sheet lays it out: the first day's column (Monday 1 to Sunday 7) in
// row 1, then day after day.
struct TMonthLayout {
    int Year = 0, Month = 0;
    int Days = 0;
    int FirstColumn = 1;
    // The day in a cell (rows and columns from 1); 0 outside the month.
    int DayAt(int row, int column) const;
    // The rows that hold a day of the month.
    int RowsUsed() const;
};
TMonthLayout MonthLayout(int year, int month);
// One month back (-1) or forward (+1), over the turn of the year.
void StepMonth(int &year, int &month, int delta);

struct TMonthCell {
    int Day = 0;         // 0: no day in this cell
    unsigned Icons = 0;  // bit per TCalendarIcon
    bool Has(TCalendarIcon icon) const { return Icons & (1u << icon); }
};
struct TMonthSheet {
    TMonthLayout Layout;
    std::array<TMonthCell, 42> Cells; // row by row
    const TMonthCell &Cell(int row, int column) const { return Cells[size_t((row - 1) * 7 + column - 1)]; }
};

class TDjurkalenderData {
public:
    explicit TDjurkalenderData(const QSqlDatabase &herd);
    TDjurkalenderData(const TDjurkalenderData &) = delete;
    TDjurkalenderData &operator=(const TDjurkalenderData &) = delete;

    // yr_journal, yr_view_harst, yr_betinsdr, yr_sin, yr_sjuk, yr_lsb, yr_prhuvud.
    TableDataSet Journal, Animal, Services, DryingOff, Disease, HealthJournal, TestMilkings;
    // Fills the texts of a service row (the data module's rule); none: no texts.
    std::function<void(DataSet &)> ServiceTexts;

    // Opens the sources, or reads them again keeping their rows (every activation).
    void OpenOrRefresh();
    void Close();

    // Draws the month from the rows as they stand: the icons of every day, then every
    // grid's source filtered to the whole month.
    TMonthSheet DrawMonth(int year, int month, bool showRemoved);
    // The grids back to the whole month (the click on the month header).
    void FilterMonth(int year, int month, bool showRemoved);
    // The click on a day: the journal and the other grids to that day.
    void FilterDay(const QDate &day, bool showRemoved);

    // The day searches: the source filtered to the day; whether a row remains.
    bool SokSjuk(const QDate &day);
    bool SokLSB(const QDate &day);
    bool SokIns(const QDate &day);
    bool SokDr(const QDate &day);
    bool SokInsDr(const QDate &day);
    bool SokSin(const QDate &day);
    bool SokPrm(const QDate &day);

    // Puts the animal source on the animal of the current journal row, filtered to it;
    // false when the journal has no row or the animal is not found.
    bool FollowJournal();

private:
    struct TDateFilter {
        int Field = -1;
        QDate From, To; // To excluded
        int KindField = -1;
        int Kind = 0; // 0 every kind, 1 not pregnancy checks, 2 pregnancy checks only
        int RemovedField = -1;
        bool ShowRemoved = true;
    };
    static void applyFilter(TableDataSet &table, const TDateFilter &filter);
    TDateFilter dateFilter(TableDataSet &table, const char *field, const QDate &from, const QDate &to) const;
    void filterJournal(const QDate &from, const QDate &to, bool showRemoved);
    bool searchDay(TableDataSet &table, const char *field, const QDate &day, int kind = 0);
    std::vector<TableDataSet *> sources();
};

} // namespace Flinta
