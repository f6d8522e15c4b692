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

QSqlDatabase disturbanceHerd() { return DbGlobals ? DbGlobals->HerdConnection() : QSqlDatabase(); }
QSqlDatabase disturbanceCommon() { return DbGlobals ? DbGlobals->CommonConnection() : QSqlDatabase(); }

// The fields of the work table, in its order.
enum TWorkField {
    wfIDFODID, wfIDBONR, wfPTSNR, wfCELLTAL, wfCELLBIDR, wfBERKALV, wfANLAKTDAG, wfKDSINBEH, wfDAINSBET, wfKDDRSTAT,
    wfANINS, wfKDUTSLAG, wfJUVHKL, wfKALVINT, wfPCSANK, wfUREA, wfFPKVOT, wfCount
};

void defineWorkTable(MemDataSet &table)
{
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

QVariant workNumber(const TNumber &n) { return n ? QVariant(*n) : QVariant(); }
template <typename T>
QVariant workOptional(const std::optional<T> &v)
{
    return v ? QVariant(*v) : QVariant();
}
QVariant workDate(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

TStrRappForm::TStrRappForm(TPrintCentralSource &source, QWidget *owner)
    : TReportFormFrame(QStringLiteral("StrRappForm"), source, owner),
      m_bands(std::make_unique<TTgUrea>(this, disturbanceCommon()))
{
    vteTempBer.setObjectName(QStringLiteral("vteTempBer"));
}

TStrRappForm::~TStrRappForm() = default;

bool TStrRappForm::PrintRowBredd(const QString &text, int counter, bool &pageBreak)
{
    return PrintRowOrBreak(*m_canvas, text, m_row.Styles, counter, pageBreak);
}

void TStrRappForm::PrepareReport(ReportCanvas &canvas)
{
    m_canvas = &canvas;
    m_index = Source().GetReportIndex();
    m_options = ReadStrOptions(Source().BesVar());
    m_context = TStrListContext();
    m_context.Today = Clock::Today();
    m_context.Bands = m_bands.get();
    if (Globals) {
        m_latestTestNo = Globals->LatestTestNo;
        m_latestTestDate = Globals->LatestTestDate;
        m_previousTestNo = Globals->GetPreviousTestNo();
    }
    m_previousTestDate = GetPreviousTestDate(disturbanceHerd());
    m_list = m_previousList = m_previousBlocks = 0;
    m_listInProgress = m_headingPending = false;
    m_listedCounts.clear();
}

// ---- Headings ------------------------------------------------------------------------------------

void TStrRappForm::PrintHeading(ReportCanvas &canvas)
{
    if (m_listInProgress)
        PrintListHeading(canvas);
}

void TStrRappForm::PrintListHeading(ReportCanvas &canvas)
{
    std::vector<const TListColumn *> columns;
    for (int position : m_blocks.Positions(m_block))
        columns.push_back(&m_listColumns[size_t(position)]);
    m_blockColumns = DefineBlockColumns(columns, CanvasMeasure(canvas, F), Source().GetColumnGap(), MaxStrColumns);
    SetColumnTabs(canvas, m_blockColumns.Defs, Source().GetColumnGap(), false);

    SetReportFont(canvas, NormalFont);
    if (canvas.linesLeft() < 10) {
        canvas.newPage();
        return;
    }
    const double middle = canvas.pageWidth() / 2;
    SetReportFont(canvas, LargeFont);
    canvas.printCenter(m_title, middle);

    SetReportFont(canvas, ItalicFont);
    canvas.newLine();
    canvas.printCenter(StrCriterionLine(m_list, m_options), middle);
    canvas.newLine();
    canvas.printCenter(StrTestDatesLine(m_latestTestDate, m_previousTestDate), middle);
    canvas.newLine();
    if (AnySelection) {
        canvas.printCenter(Criteria, middle);
        canvas.newLine();
    }
    SetReportFont(canvas, BoldFont);
    PrintHeadingLines(canvas, m_blockColumns.Headings, 3);
    canvas.setYPos(canvas.yPos() + NarrowSpacing);
    canvas.setBold(false);
}

void TStrRappForm::printPendingHeading(ReportCanvas &canvas)
{
    m_headingPending = false;
    if (!canvas.statusLines().isEmpty())
        canvas.statusLines()[0] = QStringLiteral("Skriver ") + m_title;
    // A list wider than the page, or one after such a list, starts on a page of its own.
    if (m_previousList > 0 && m_previousList != m_list && (m_previousBlocks > 1 || m_blocks.Count() > 1)) {
        canvas.newPage();
        return;
    }
    PrintListHeading(canvas);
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
        QDate service;
        const QDate expected = ExpectedCalvingOf(cow.Animal, IndDataDM, today, &service);
        if (expected.isValid()) {
            cow.Animal.DABERKALV = expected;
            cow.Animal.DADRGIVINS = service;
        }
        cow.Latest = FindRow(m_latest, cow.Animal.IDFODID);
        cow.Previous = FindRow(m_previous, cow.Animal.IDFODID);
        cow.Row = MakeStrWorkRow(cow.Animal, cow.Latest, cow.Previous, expected, m_latestTestDate);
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
        m_cowIndex.insert(cow.Animal.IDFODID, int(m_cows.size()));
        m_cows.push_back(std::move(cow));
    }
    vteTempBer.setAppendOnly(false);
}

std::vector<int> TStrRappForm::sortedCows(int list)
{
    vteTempBer.setIndexFieldNames(StrSortFields(list));
    std::vector<int> order;
    order.reserve(size_t(vteTempBer.recordCount()));
    for (int row = 0; row < vteTempBer.recordCount(); ++row)
        order.push_back(m_cowIndex.value(vteTempBer.valueAt(row, wfIDFODID).toString(), -1));
    return order;
}

bool TStrRappForm::LoadListColumns(int list, std::vector<int> &columns) const
{
    columns.clear();
    try {
        SqliteStatement st(disturbanceHerd(),
                           QStringLiteral("SELECT IDSELECTED FROM dv_rappdef WHERE IDGROUP = ? AND IDREPORT = ? AND "
                                          "IDCOLUMN BETWEEN 0 AND 99 ORDER BY IDCOLUMN"));
        st.bindAll({int(rgDisturbances), list});
        while (st.step() && int(columns.size()) < MaxStrColumns) {
            const QVariant selected = st.value(0, FieldType::Integer);
            if (!selected.isNull() && selected.toInt() >= 0)
                columns.push_back(selected.toInt());
        }
        return true;
    } catch (const std::exception &) {
        columns.clear();
        return false;
    }
}

void TStrRappForm::layOut(ReportCanvas &canvas, int list)
{
    std::vector<int> chosen;
    LoadListColumns(list, chosen);
    m_chosen.clear();
    m_listColumns.assign(1, TListColumn{});
    const TTextMeasure measure = CanvasMeasure(canvas, F);
    const double gap = Source().GetColumnGap();
    std::vector<double> widths;
    for (int number : chosen) {
        TListColumn listColumn = DefineStrColumn(number, list);
        if (!listColumn.Defined())
            continue;
        m_chosen.push_back(number);
        widths.push_back(ColumnWidth(listColumn, measure, gap));
        m_listColumns.push_back(std::move(listColumn));
    }
    m_blocks.Layout(widths, canvas.pageWidth() - canvas.marginLeft() - canvas.marginRight());
    m_block = 1;
}

void TStrRappForm::PrintBody(ReportCanvas &canvas) { PrintStrReport(canvas); }

void TStrRappForm::PrintStrReport(ReportCanvas &canvas)
{
    if (!canvas.statusLines().isEmpty())
        canvas.statusLines()[0] = QStringLiteral("Beräknar och söker djur");
    canvas.updateStatus();
    struct CloseWorkTable {
        MemDataSet &table;
        ~CloseWorkTable() { table.close(); }
    } closer{vteTempBer};
    buildWorkTable();
    if (m_index == slAll) {
        for (int list = slCells; list <= slFatProtein; ++list)
            if (IsStrListFlagged(list, m_options))
                PrintList(canvas, list);
    } else if (m_index >= slCells && m_index <= slFatProtein) {
        PrintList(canvas, m_index);
    }
    m_listInProgress = false;
}

void TStrRappForm::PrintList(ReportCanvas &canvas, int list)
{
    m_list = list;
    m_title = StrListTitle(list);
    m_order = sortedCows(list);
    layOut(canvas, list);
    m_groups.Reset();
    PrintedRows = 0;
    m_count = 0;
    m_pageBreak = false;
    m_headingPending = true;
    m_listInProgress = true;

    const int blockCount = std::max(1, m_blocks.Count());
    TBandSteps steps;
    steps.PrintRow = [&](int row, int block) { return printRow(canvas, row, block); };
    steps.PassEnd = [this, blockCount](int block, bool rowsEnded) {
        m_groups.Reset();
        if (!rowsEnded || block < blockCount)
            m_pageBreak = true;
    };
    WalkBands(int(m_order.size()), blockCount, steps);
    m_pageBreak = false;

    if (canvas.linesLeft() < 4)
        canvas.newPage();
    SetReportFont(canvas, NormalFont);
    canvas.setStrikeOut(false);
    if (m_headingPending) {
        // An empty work table: the title alone, after two empty lines.
        m_headingPending = false;
        canvas.newLine();
        canvas.newLine();
        SetReportFont(canvas, LargeFont);
        canvas.printCenter(m_title, canvas.pageWidth() / 2);
        SetReportFont(canvas, NormalFont);
    }
    canvas.newLine();
    canvas.printLeft(QStringLiteral("Antal :      ") + QString::number(m_count), canvas.marginLeft());
    canvas.newLine();
    m_listedCounts[list] = m_count;
    m_previousList = list;
    m_previousBlocks = m_blocks.Count();
}

TRowOutcome TStrRappForm::printRow(ReportCanvas &canvas, int row, int block)
{
    m_block = block;
    const int at = m_order[size_t(row)];
    const TCow *cow = at < 0 ? nullptr : &m_cows[size_t(at)];
    const bool selected =
        cow && IsAnimalListed(m_list, cow->Animal, cow->Row, Source().Selections(), m_options, m_context);
    if (m_headingPending)
        printPendingHeading(canvas);
    if (!selected)
        return TRowOutcome::Skipped;

    TStrRowData data;
    data.Animal = &cow->Animal;
    data.Row = &cow->Row;
    data.Latest = cow->Latest;
    data.Previous = cow->Previous;
    data.Today = m_context.Today;
    data.List = m_list;
    data.CellTotal = m_context.CellTotal;

    m_row.Clear();
    for (int position : m_blocks.Positions(block)) {
        const int number = m_chosen[size_t(position - 1)];
        m_row.AddStyles(StrCellStyle(number, cow->Animal), 1, 0);
        AppendStrCellValue(number, data, m_row.Text, m_row.Marked);
    }
    if (!PrintRowBredd(m_row.Text, m_groups.Counter, m_pageBreak)) {
        m_groups.Reset();
        return TRowOutcome::Refused;
    }
    RaiseLegendFlags(m_row.Used, m_row.Marked);
    m_groups.Step();
    if (block == 1)
        ++m_count;
    return TRowOutcome::Printed;
}

} // namespace Dravell
