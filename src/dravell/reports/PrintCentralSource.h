#pragma once
// What a Dravell report form reads of the print central that starts it: the group and
// report, the print settings, the selection rows, the sort order, the chosen columns, the
// herd's optional columns and its BESVAR row, and the value routines of the columns. The
// print central implements it; a test or a benchmark fills TPrintCentralParams instead
// and runs a report form without any dialog.
#include "ExtUtils.h"
#include "ReportColumns.h"
#include "ReportValues.h"

#include <QDate>
#include <QString>

#include <array>

class DataSet;

namespace Dravell {

class TValfriDv;

// One bound of a selection row: its kind (0 number, 1 date) and the number, a date as a
// day count.
struct TSelectionValue {
    quint8 Kind = 0;
    double Number = 0;
};

// One row of "Urval": kind, bounds, the criteria text (caption, from-text, " - ",
// to-text) and whether either edit holds anything.
struct TSelectionRange {
    quint8 Kind = 0;
    TSelectionValue Low;
    TSelectionValue High;
    QString Text;
    bool Active = false;
};

// A date as a selection bound holds it: days since 1899-12-30, the day count that dates
// are compared by in the reports' selections.
inline double SelectionDayNumber(const QDate &date) { return DateToDayNumber(date); }
inline QDate SelectionDate(double number) { return DayNumberToDate(number); }
// The upper bound of a blank date row: every date lies below it.
inline constexpr double OpenDateBound = 1.7e308;

inline constexpr int SelectionRows = 5;
// Rows 1 to 5; element 0 is not used.
using TSelections = std::array<TSelectionRange, SelectionRows + 1>;

class TPrintCentralSource {
public:
    virtual ~TPrintCentralSource() = default;

    virtual int GetReportGroup() const = 0;
    virtual int GetReportIndex() const = 0;
    // "Skapa &PDF-fil", "&Förhandsgranska", "Liggand&e utskrift", "Skugg&ning varannan rad".
    virtual bool GetCreatePdf() const = 0;
    virtual bool GetPreview() const = 0;
    virtual bool GetLandscape() const = 0;
    virtual bool GetShading() const = 0;
    // KDTYPSN and KDKOLMARG of the report's settings row.
    virtual int GetFontSizeChoice() const = 0;
    virtual int GetColumnGap() const = 0;
    // LANTRAD: a note row per animal.
    virtual bool GetMemoRow() const = 0;
    // KDORD: the position of the chosen sort entry, and the field list behind it.
    virtual int GetSortPosition() const = 0;
    virtual QString GetSortFields() const = 0;
    virtual const TSelections &Selections() const = 0;
    // The chosen columns (ChosenColumns, ChosenCount) and their captions.
    virtual const TReportColumns &Columns() const = 0;
    // The herd's optional calendar columns; may be null.
    virtual const TValfriDv *OptionalColumns() const = 0;
    // The herd's BESVAR row (category flags and report options); may be null.
    virtual DataSet *BesVar() const = 0;
    // "Skriv f&örsättsblad": the first page is a cover page. The print central has no such
    // box, so its reports never begin with one.
    virtual bool GetCoverPage() const { return false; }

    int ChosenCount() const { return Columns().ChosenCount; }
    int ChosenColumn(int place) const { return Columns().ChosenColumns[size_t(place)]; }
    int ColumnPosition(int number) const { return Columns().ColumnPosition(number); }
    QString ColumnCaption(int number) const { return Columns().ColumnCaption(number); }
    // The value routines of the columns.
    static int RowShade(int counter) { return Dravell::RowShade(counter); }
    static int OptionalColumnJustify(int kind) { return Dravell::OptionalColumnJustify(kind); }
    static void FormatAutoDecimals(double value, QString &text) { Dravell::FormatAutoDecimals(value, text); }
    static void AppendRatio(int decimals, QString &text, bool addTab, bool suppress, double a, double b)
    {
        Dravell::AppendRatio(decimals, text, addTab, suppress, a, b);
    }
    static void AppendFieldValue(const DataSetField &field, QString &text, int kind, bool addTab, int decimals,
                                 bool showZero)
    {
        Dravell::AppendFieldValue(field, text, kind, addTab, decimals, showZero);
    }
    static void AnimalLabel(DataSet &animals, QString &text, bool &marked) { Dravell::AnimalLabel(animals, text, marked); }
};

// The parameters of a report as plain values.
class TPrintCentralParams : public TPrintCentralSource {
public:
    int Group = 2;
    int Report = 0;
    bool CreatePdf = false;
    bool Preview = true;
    bool Landscape = false;
    bool Shading = false;
    int FontSizeChoice = 10;
    int ColumnGap = 2;
    bool MemoRow = false;
    int SortPosition = 0;
    QString SortFields;
    TSelections Ranges{};
    TReportColumns ReportColumns;
    const TValfriDv *Optional = nullptr;
    DataSet *BesVarRow = nullptr;
    bool CoverPage = false;

    int GetReportGroup() const override { return Group; }
    int GetReportIndex() const override { return Report; }
    bool GetCreatePdf() const override { return CreatePdf; }
    bool GetPreview() const override { return Preview; }
    bool GetLandscape() const override { return Landscape; }
    bool GetShading() const override { return Shading; }
    int GetFontSizeChoice() const override { return FontSizeChoice; }
    int GetColumnGap() const override { return ColumnGap; }
    bool GetMemoRow() const override { return MemoRow; }
    int GetSortPosition() const override { return SortPosition; }
    QString GetSortFields() const override { return SortFields; }
    const TSelections &Selections() const override { return Ranges; }
    const TReportColumns &Columns() const override { return ReportColumns; }
    const TValfriDv *OptionalColumns() const override { return Optional; }
    DataSet *BesVar() const override { return BesVarRow; }
    bool GetCoverPage() const override { return CoverPage; }
};

} // namespace Dravell
