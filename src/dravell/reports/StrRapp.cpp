/*
 * Prints the disturbance lists of cows from data gathered once per run. PrepareReport reads the
 * options, today's date and the test numbers; PrintStrReport then fills m_cows and the in-memory
 * work table and prints the chosen list or the flagged ones. The work table serves to sort:
 * sortedCows turns its order into positions in m_cows, and printRow selects and formats from
 * there. The cell total in m_context is summed during the fill, so no row may be judged before the
 * fill is done.
 */
#include "StrRapp.h"

#include "Clock.h"
#include "DataSetFilter.h"
#include "DataSetSql.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "Errors.h"
#include "FStat.h"
#include "Globals.h"
#include "IndData.h"
#include "KoUppRapColumns.h"
#include "ReportCanvas.h"
#include "ReportDrawing.h"

#include <algorithm>

namespace Dravell {

namespace {

// Without DbGlobals both helpers return a default QSqlDatabase, which is not a valid connection.
QSqlDatabase disturbanceHerd() { return DbGlobals ? DbGlobals->HerdConnection() : QSqlDatabase(); }
QSqlDatabase disturbanceCommon() { return DbGlobals ? DbGlobals->CommonConnection() : QSqlDatabase(); }

// The fields of the work table, in its order.
enum TWorkField {
    // This order is shared by the field list in defineWorkTable and the values array in
    // buildWorkTable, which are matched by position alone. A new field must go to the same place
    // in all three; one left out of an array still compiles, as wfCount sizes it and the rest is
    // filled with empty entries.
    wfIDFODID, wfIDBONR, wfPTSNR, wfCELLTAL, wfCELLBIDR, wfBERKALV, wfANLAKTDAG, wfKDSINBEH, wfDAINSBET, wfKDDRSTAT,
    wfANINS, wfKDUTSLAG, wfJUVHKL, wfKALVINT, wfPCSANK, wfUREA, wfFPKVOT, wfCount
};

void defineWorkTable(MemDataSet &table)
{
    // The table is a member and is defined anew for each run; without the clearing a second run
    // would add the fields again.
    table.close();
    table.clearFields();
    const std::pair<const char *, FieldType> fields[wfCount] = {
        {"IDFODID", FieldType::Text},   {"IDBONR", FieldType::SmallInt},  {"PTSNR", FieldType::SmallInt},
        {"CELLTAL", FieldType::SmallInt}, {"CELLBIDR", FieldType::Float}, {"BERKALV", FieldType::Date},
        {"ANLAKTDAG", FieldType::SmallInt}, {"KDSINBEH", FieldType::Boolean}, {"DAINSBET", FieldType::Date},
        {"KDDRSTAT", FieldType::SmallInt}, {"ANINS", FieldType::SmallInt}, {"KDUTSLAG", FieldType::Boolean},
        {"JUVHKL", FieldType::SmallInt},  {"KALVINT", FieldType::Float},  {"PCSANK", FieldType::Float},
        {"UREA", FieldType::Float},       {"FPKVOT", FieldType::Float}};
    for (const auto &[name, type] : fields)
        table.addField(QString::fromLatin1(name), type);
    table.open();
}

// An absent number becomes an empty QVariant and not 0, so the work table can tell "no value" from
// zero. The two helpers below do the same for optionals and invalid dates.
QVariant workNumber(const TNumber &n) { return n ? QVariant(*n) : QVariant(); }
template <typename T>
QVariant workOptional(const std::optional<T> &v)
{
    return v ? QVariant(*v) : QVariant();
}
QVariant workDate(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

TStrRappForm::TStrRappForm(TPrintCentralSource &source, QWidget *owner)
    : TColumnListForm(QStringLiteral("StrRappForm"), source, owner, rgDisturbances, MaxStrColumns),
      m_bands(std::make_unique<TTgUrea>(this, disturbanceCommon()))
{
    vteTempBer.setObjectName(QStringLiteral("vteTempBer"));
}

TStrRappForm::~TStrRappForm() = default;

void TStrRappForm::PrepareReport(ReportCanvas &canvas)
{
    ResetLists(canvas);
    m_index = Source().GetReportIndex();
    m_options = ReadStrOptions(Source().BesVar());
    // A fresh context also drops the cell total of an earlier run, which buildWorkTable would
    // otherwise add to.
    m_context = TStrListContext();
    m_context.Today = Clock::Today();
    m_context.Bands = m_bands.get();
    // Without Globals the test numbers and the latest date keep what the members already held. The
    // previous test's date is read through the herd connection in either case.
    if (Globals) {
        m_latestTestNo = Globals->LatestTestNo;
        m_latestTestDate = Globals->LatestTestDate;
        m_previousTestNo = Globals->GetPreviousTestNo();
    }
    m_previousTestDate = GetPreviousTestDate(disturbanceHerd());
}

// ---- Headings ------------------------------------------------------------------------------------

void TStrRappForm::PrintListTitle(ReportCanvas &canvas)
{
    // The title without a space below it; the sub-headings follow on the next lines.
    const double middle = canvas.pageWidth() / 2;
    SetReportFont(canvas, LargeFont);
    canvas.printCenter(m_title, middle);
    SetReportFont(canvas, ItalicFont);
    canvas.newLine();
    canvas.printCenter(StrCriterionLine(m_list, m_options), middle);
    canvas.newLine();
    canvas.printCenter(TestDatesLine(m_latestTestDate, m_previousTestDate), middle);
    canvas.newLine();
    // Criteria holds " Urval:" even when no selection row is active, so the flag decides and not
    // the text.
    if (AnySelection) {
        canvas.printCenter(Criteria, middle);
        canvas.newLine();
    }
}

void TStrRappForm::PrintCountLine(ReportCanvas &canvas, bool titleAlone)
{
    // The font is set back to NormalFont after the title so that the count does not print in the
    // large one. Otherwise the count line takes the font the caller left.
    if (titleAlone) {
        // An empty work table: the title alone, after two empty lines.
        canvas.newLine();
        canvas.newLine();
        SetReportFont(canvas, LargeFont);
        canvas.printCenter(m_title, canvas.pageWidth() / 2);
        SetReportFont(canvas, NormalFont);
    }
    canvas.newLine();
    canvas.printLeft(QStringLiteral("Antal :      ") + QString::number(m_count), canvas.marginLeft());
    canvas.newLine();
}

// ---- The run ----------------------------------------------------------------------------------------

void TStrRappForm::buildWorkTable()
{
    defineWorkTable(vteTempBer);
    m_cows.clear();
    m_cowIndex.clear();
    const QSqlDatabase herd = disturbanceHerd();
    m_latest = ReadTestRows(herd, m_latestTestNo);
    m_previous = ReadTestRows(herd, m_previousTestNo);

    TableDataSet table(herd, MakeTableName(2, QStringLiteral("INDAKT")));
    table.setReadOnly(true);
    table.setIndexFieldNames(QStringLiteral("IDBONR"));
    // Cows only; animals on their way out are taken too.
    table.setServerCondition(SqlCondition{QStringLiteral("ANLAKT > ?"), {0}, QStringLiteral("ANLAKT>0")});
    table.open();
    const TReportAnimalReader reader(table);
    const QDate today = m_context.Today;
    m_cows.reserve(size_t(table.recordCount()));

    vteTempBer.setAppendOnly(true);
    for (int row = 0; row < table.recordCount(); ++row) {
        TCow cow;
        cow.Animal = reader.Read(table, row);
        const QDate expected = SetExpectedCalvingFields(cow.Animal, IndDataDM, today);
        cow.Latest = FindRow(m_latest, cow.Animal.IDFODID);
        cow.Previous = FindRow(m_previous, cow.Animal.IDFODID);
        cow.Row = MakeStrWorkRow(cow.Animal, cow.Latest, cow.Previous, expected, m_latestTestDate);
        // Sums over each cow read, whether or not it ends up on a list, so the total is final only
        // when the loop is done.
        m_context.CellTotal += cow.Row.CELLBIDR;

        const TStrWorkRow &w = cow.Row;
        vteTempBer.append();
        const QVariant values[wfCount] = {
            w.IDFODID, workNumber(w.IDBONR), workNumber(w.PTSNR), w.CELLTAL, w.CELLBIDR, workDate(w.BERKALV),
            workOptional(w.ANLAKTDAG), w.KDSINBEH, workDate(w.DAINSBET), workNumber(w.KDDRSTAT), workNumber(w.ANINS),
            w.KDUTSLAG, w.JUVHKL, workOptional(w.KALVINT), workOptional(w.PCSANK), workOptional(w.UREA),
            workOptional(w.FPKVOT)};
        for (int f = 0; f < wfCount; ++f)
            vteTempBer.setValue(f, values[f]);
        vteTempBer.post();
        // The size before push_back is the position this cow is about to get: the first gets 0,
        // the second 1. It must also come before the move, which may empty the id used as the key;
        // w refers into the same cow and is not to be used after it.
        m_cowIndex.insert(cow.Animal.IDFODID, int(m_cows.size()));
        m_cows.push_back(std::move(cow));
    }
    vteTempBer.setAppendOnly(false);
}

std::vector<int> TStrRappForm::sortedCows(int list)
{
    // The index fields put the rows in the list's order; m_cows itself is not moved. If the sorted
    // rows hold the ids of cows 2, 0 and 1, the result is {2, 0, 1}. An id that is not found gives
    // -1, which printRow treats as no cow.
    vteTempBer.setIndexFieldNames(StrSortFields(list));
    std::vector<int> order;
    order.reserve(size_t(vteTempBer.recordCount()));
    for (int row = 0; row < vteTempBer.recordCount(); ++row)
        order.push_back(m_cowIndex.value(vteTempBer.valueAt(row, wfIDFODID).toString(), -1));
    return order;
}

void TStrRappForm::PrintBody(ReportCanvas &canvas) { PrintStrReport(canvas); }

void TStrRappForm::PrintStrReport(ReportCanvas &canvas)
{
    SetReportStatus(canvas, QStringLiteral("Beräknar och söker djur"));
    canvas.updateStatus();
    // Closes the work table on each way out, also when an exception passes through on its way to
    // runReport.
    struct CloseWorkTable {
        MemDataSet &table;
        ~CloseWorkTable() { table.close(); }
    } closer{vteTempBer};
    buildWorkTable();
    // The combined report prints the flagged lists in the order of their numbers, so the constants
    // from slCells to slFatProtein must stay consecutive. A single chosen list prints whether
    // flagged or not, and an index outside the range prints none.
    if (m_index == slAll) {
        for (int list = slCells; list <= slFatProtein; ++list)
            if (IsStrListFlagged(list, m_options))
                PrintList(canvas, list);
    } else if (m_index >= slCells && m_index <= slFatProtein) {
        PrintList(canvas, m_index);
    }
    EndLists();
}

void TStrRappForm::PrintList(ReportCanvas &canvas, int list)
{
    // Must be set before the base call, whose callback looks rows up in m_order. The count passed
    // on is the size of this vector, so valid rows run from 0 to size - 1.
    m_order = sortedCows(list);
    TColumnListForm::PrintList(canvas, list, StrListTitle(list), int(m_order.size()),
                               [&](int row, int block) { return printRow(canvas, row, block); });
}

TRowOutcome TStrRappForm::printRow(ReportCanvas &canvas, int row, int block)
{
    const int at = m_order[size_t(row)];
    const TCow *cow = at < 0 ? nullptr : &m_cows[size_t(at)];
    // The test of cow comes first and shields the dereferences after it; a row without a cow is
    // passed on as not selected.
    const bool selected =
        cow && IsAnimalListed(m_list, cow->Animal, cow->Row, Source().Selections(), m_options, m_context);
    TStrRowData data;
    if (cow) {
        // Pointers into m_cows hold because the vector no longer grows once buildWorkTable has
        // returned.
        data.Animal = &cow->Animal;
        data.Row = &cow->Row;
        data.Latest = cow->Latest;
        data.Previous = cow->Previous;
    }
    data.Today = m_context.Today;
    data.List = m_list;
    data.CellTotal = m_context.CellTotal;
    TCellSteps cells;
    cells.Style = [cow](int number) { return StrCellStyle(number, cow->Animal); };
    cells.Parts = [](int) { return 1; };
    // data is captured by reference and lives only in this call, so cells must not be kept after
    // PrintListRow returns.
    cells.Append = [&data](int number, QString &text, bool &marked) { AppendStrCellValue(number, data, text, marked); };
    return PrintListRow(canvas, block, selected, cells);
}

} // namespace Dravell
