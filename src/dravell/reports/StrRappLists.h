#pragma once
// The disturbance lists: per cow the values her latest and previous test milkings and her
// own dates give (cell count and cell contribution, services, udder-health class, calving
// interval, yield drop, urea, fat/protein ratio), the herd's thresholds of BESVAR, the rule
// of each of the eight lists, their titles, criterion lines and fixed worst-first sort, and
// their columns.
#include "KoUppRapSelection.h"
#include "ReportAnimal.h"
#include "ReportColumnBlocks.h"

#include <QDate>
#include <QString>

#include <optional>

namespace Dravell {

class TTgUrea;
struct TTgUreaPoint;

// The lists by report index; 0 prints every list the herd has asked for.
enum TStrList {
    slAll = 0,
    slCells = 1,
    slCellShare = 2,
    slServices = 3,
    slUdder = 4,
    slCalvingInterval = 5,
    slYieldDrop = 6,
    slUrea = 7,
    slFatProtein = 8
};
inline constexpr int StrListCount = 8;
// Columns 0-28 can be chosen; at most this many are laid out per list.
inline constexpr int MaxStrColumns = 40;

// The thresholds and flags of BESVAR the lists read; an empty number is 0 (and unset where
// the lists ask whether it is set).
struct TStrOptions {
    bool UTCELL = false, UTCELLPR = false, UTMANINS = false, UTJUVKL = false, UTKALVINT = false, UTSANK = false,
         UTUREA = false, UTFPKVOT = false;
    std::optional<double> ANCELLUTS, PRCELLUTS, ANINSUTS, JUVKLUTS, KINTUTS, PRSANKUTS, ANDASANKUT, FPKVOTGRUT,
        FPKVOTMSUT, FPKVOTLDUT;
};
TStrOptions ReadStrOptions(DataSet *besvar);

// A row of the work table vteTempBer.
struct TStrWorkRow {
    QString IDFODID;
    TNumber IDBONR, PTSNR;
    int CELLTAL = 0;
    double CELLBIDR = 0;
    QDate BERKALV;
    std::optional<int> ANLAKTDAG;
    bool KDSINBEH = false;
    QDate DAINSBET;
    TNumber KDDRSTAT, ANINS;
    bool KDUTSLAG = false;
    int JUVHKL = 0;
    std::optional<double> KALVINT, PCSANK, UREA, FPKVOT;
};

// A cow's work row from her record, her latest and previous test rows (null: none), her
// expected calving (null: none) and the herd's latest test-milking date.
TStrWorkRow MakeStrWorkRow(const TReportAnimal &cow, const TTestRow *latest, const TTestRow *previous,
                           const QDate &expectedCalving, const QDate &latestTestDate);

// The urea band of a lactation day: the first of the points from the last loaded down to
// point 1 whose day is above 0 (point 1 also with day 0) and below the day; null when none.
const TTgUreaPoint *UreaBandOf(const TTgUrea &bands, int lactationDay);

// What the rules of the lists compare against besides the cow.
struct TStrListContext {
    double CellTotal = 0; // T: the herd's cell contributions
    QDate Today;
    const TTgUrea *Bands = nullptr;
};

// Whether a cow is on list 1..8: the group rows 1 and 2, no exit date, then the list's rule.
bool IsAnimalListed(int list, const TReportAnimal &cow, const TStrWorkRow &row, const TSelections &selections,
                    const TStrOptions &options, const TStrListContext &context);

QString StrListTitle(int list);
bool IsStrListFlagged(int list, const TStrOptions &options);
// The work table's order of a list: its value worst first, then the running number.
QString StrSortFields(int list);
// The criterion line of a list's sub-heading.
QString StrCriterionLine(int list, const TStrOptions &options);

// What a cell of a disturbance list is built from.
struct TStrRowData {
    const TReportAnimal *Animal = nullptr;
    const TStrWorkRow *Row = nullptr;
    const TTestRow *Latest = nullptr;
    const TTestRow *Previous = nullptr;
    QDate Today;
    int List = 0;
    double CellTotal = 0;
};

// The columns by number (0-28); no part for a number without a column in the list.
TListColumn DefineStrColumn(int number, int list);
// Appends a tab and the cell text; marked becomes true for a marked label.
void AppendStrCellValue(int number, const TStrRowData &data, QString &row, bool &marked);
// The style bits of a column's cell.
quint8 StrCellStyle(int number, const TReportAnimal &cow);

} // namespace Dravell
