#include "ObsRapp.h"

#include "Clock.h"
#include "DataSetSql.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "Errors.h"
#include "Globals.h"
#include "IndData.h"
#include "KoUppRapColumns.h"
#include "ReportCanvas.h"
#include "ReportDrawing.h"
#include "SwedishFormat.h"

#include <algorithm>

namespace Dravell {

namespace {

QSqlDatabase observationHerd() { return DbGlobals ? DbGlobals->HerdConnection() : QSqlDatabase(); }

} // namespace

TObsRappForm::TObsRappForm(TPrintCentralSource &source, QWidget *owner)
    : TReportFormFrame(QStringLiteral("ObsRappForm"), source, owner)
{
    vteTempBer.setObjectName(QStringLiteral("vteTempBer"));
}

TObsRappForm::~TObsRappForm() = default;

bool TObsRappForm::PrintRowBredd(const QString &text, int counter, bool &pageBreak)
{
    return PrintRowOrBreak(*m_canvas, text, m_row.Styles, counter, pageBreak);
}

void TObsRappForm::PrepareReport(ReportCanvas &canvas)
{
    m_canvas = &canvas;
    m_index = Source().GetReportIndex();
    m_options = ReadListOptions(Source().BesVar());
    m_today = Clock::Today();
    m_horizon = m_today.addDays(m_options.ANDAHEND);
    m_categoryLine = ObsCategoryLine(m_options);
    m_shortTitles = F >= 17;
    if (Globals) {
        m_latestTestNo = Globals->LatestTestNo;
        m_latestTestDate = Globals->LatestTestDate;
        m_previousTestNo = Globals->GetPreviousTestNo();
    }
    m_list = m_previousList = m_previousBlocks = 0;
    m_listInProgress = m_headingPending = false;
    m_listedCounts.clear();
}

// ---- Headings ------------------------------------------------------------------------------------

void TObsRappForm::PrintHeading(ReportCanvas &canvas)
{
    // The first page's header only lays out; a later page repeats the heading of the list
    // in progress with the headings of the block being printed.
    if (m_listInProgress)
        PrintListHeading(canvas);
}

void TObsRappForm::PrintListHeading(ReportCanvas &canvas)
{
    std::vector<const TListColumn *> columns;
    for (int position : m_blocks.Positions(m_block))
        columns.push_back(&m_listColumns[size_t(position)]);
    m_blockColumns = DefineBlockColumns(columns, CanvasMeasure(canvas, F), Source().GetColumnGap(), MaxObsColumns);
    SetColumnTabs(canvas, m_blockColumns.Defs, Source().GetColumnGap(), false);

    SetReportFont(canvas, NormalFont);
    if (canvas.linesLeft() < 10) {
        canvas.newPage();
        return;
    }
    SetReportFont(canvas, LargeFont);
    canvas.printCenter(m_title, canvas.pageWidth() / 2);
    canvas.setYPos(canvas.yPos() + WideSpacing);

    SetReportFont(canvas, ItalicFont);
    const double middle = canvas.pageWidth() / 2;
    canvas.printCenter(QStringLiteral("Gäller tom ") + SwedishFormat::Date(m_horizon), middle);
    canvas.newLine();
    if (AnySelection) {
        canvas.printCenter(Criteria, middle);
        canvas.newLine();
    }
    if (!m_categoryLine.isEmpty()) {
        canvas.printCenter(m_categoryLine, middle);
        canvas.newLine();
    }
    SetReportFont(canvas, BoldFont);
    PrintHeadingLines(canvas, m_blockColumns.Headings, 3);
    canvas.setYPos(canvas.yPos() + NarrowSpacing);
    canvas.setBold(false);
}

void TObsRappForm::printPendingHeading(ReportCanvas &canvas)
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

QDate TObsRappForm::uteIndAktCalcFields(TReportAnimal &animal) const
{
    QDate service;
    const QDate expected = ExpectedCalvingOf(animal, IndDataDM, m_today, &service);
    if (expected.isValid()) {
        animal.DABERKALV = expected;
        animal.DADRGIVINS = service;
    }
    return expected;
}

void TObsRappForm::buildWorkTable()
{
    if (!CreateEventTable(vteTempBer))
        throw TavoError(QStringLiteral("Arbetstabellen kunde inte skapas"));
    m_animals.clear();
    TableDataSet table(observationHerd(), MakeTableName(2, QStringLiteral("INDAKT")));
    table.setReadOnly(true);
    table.setIndexFieldNames(QStringLiteral("IDBONR"));
    table.open();
    const TReportAnimalReader reader(table);
    const int id = vteTempBer.fieldIndex(QStringLiteral("IDFODID"));
    const int fields[] = {vteTempBer.fieldIndex(QStringLiteral("PTSNR")), vteTempBer.fieldIndex(QStringLiteral("IDBONR")),
                          vteTempBer.fieldIndex(QStringLiteral("ANLAKT")), vteTempBer.fieldIndex(QStringLiteral("ANTCYK"))};
    const char *const dateNames[] = {"FINS", "TROBRU", "DRUND", "NEDTR", "SINL", "TILLV", "KALVN", "SENKALVN"};
    int dateFields[8];
    for (int i = 0; i < 8; ++i)
        dateFields[i] = vteTempBer.fieldIndex(QString::fromLatin1(dateNames[i]));
    const auto number = [](const TNumber &n) { return n ? QVariant(qlonglong(Int(n))) : QVariant(); };
    const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };

    vteTempBer.setAppendOnly(true);
    for (int row = 0; row < table.recordCount(); ++row) {
        TReportAnimal animal = reader.Read(table, row);
        if (animal.KDPAUTG)
            continue;
        const QDate expected = uteIndAktCalcFields(animal);
        const TEventDates d = ProjectEventDates(animal, m_options, expected, m_today);
        vteTempBer.append();
        vteTempBer.setValue(id, animal.IDFODID);
        vteTempBer.setValue(fields[0], number(animal.PTSNR));
        vteTempBer.setValue(fields[1], number(animal.IDBONR));
        vteTempBer.setValue(fields[2], number(animal.ANLAKT));
        vteTempBer.setValue(fields[3], d.ANTCYK ? QVariant(*d.ANTCYK) : QVariant());
        const QDate dates[] = {d.FINS, d.TROBRU, d.DRUND, d.NEDTR, d.SINL, d.TILLV, d.KALVN, d.SENKALVN};
        for (int i = 0; i < 8; ++i)
            vteTempBer.setValue(dateFields[i], date(dates[i]));
        vteTempBer.post();
        m_animals.insert(animal.IDFODID, std::move(animal));
    }
    vteTempBer.setAppendOnly(false);
}

std::vector<TObsRappForm::TWorkRow> TObsRappForm::sortedRows(int list)
{
    vteTempBer.setIndexFieldNames(ObsSortFields(list, storedSortPosition(list)));
    const int id = vteTempBer.fieldIndex(QStringLiteral("IDFODID"));
    const int cycle = vteTempBer.fieldIndex(QStringLiteral("ANTCYK"));
    const char *const dateNames[] = {"FINS", "TROBRU", "DRUND", "NEDTR", "SINL", "TILLV", "KALVN", "SENKALVN"};
    int dateFields[8];
    for (int i = 0; i < 8; ++i)
        dateFields[i] = vteTempBer.fieldIndex(QString::fromLatin1(dateNames[i]));
    std::vector<TWorkRow> rows;
    rows.reserve(size_t(vteTempBer.recordCount()));
    for (int row = 0; row < vteTempBer.recordCount(); ++row) {
        TWorkRow w;
        w.Id = vteTempBer.valueAt(row, id).toString();
        const QVariant n = vteTempBer.valueAt(row, cycle);
        if (!n.isNull())
            w.Dates.ANTCYK = n.toInt();
        QDate *dates[] = {&w.Dates.FINS, &w.Dates.TROBRU, &w.Dates.DRUND, &w.Dates.NEDTR,
                          &w.Dates.SINL, &w.Dates.TILLV, &w.Dates.KALVN, &w.Dates.SENKALVN};
        for (int i = 0; i < 8; ++i)
            *dates[i] = vteTempBer.valueAt(row, dateFields[i]).toDate();
        rows.push_back(std::move(w));
    }
    return rows;
}

int TObsRappForm::storedSortPosition(int list) const
{
    try {
        SqliteStatement st(observationHerd(),
                           QStringLiteral("SELECT KDORD FROM dv_rappins WHERE IDGROUP = ? AND IDREPORT = ?"));
        st.bindAll({int(rgObservations), list});
        if (st.step()) {
            const QVariant position = st.value(0, FieldType::Integer);
            return position.isNull() ? 0 : position.toInt();
        }
    } catch (const std::exception &) {
    }
    return 0;
}

bool TObsRappForm::LoadListColumns(int list, std::vector<int> &columns) const
{
    columns.clear();
    try {
        SqliteStatement st(observationHerd(),
                           QStringLiteral("SELECT IDSELECTED FROM dv_rappdef WHERE IDGROUP = ? AND IDREPORT = ? AND "
                                          "IDCOLUMN BETWEEN 0 AND 99 ORDER BY IDCOLUMN"));
        st.bindAll({int(rgObservations), list});
        while (st.step() && int(columns.size()) < MaxObsColumns) {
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

void TObsRappForm::layOut(ReportCanvas &canvas, int list)
{
    std::vector<int> chosen;
    LoadListColumns(list, chosen);
    m_chosen.clear();
    m_listColumns.assign(1, TListColumn{});
    const TTextMeasure measure = CanvasMeasure(canvas, F);
    const double gap = Source().GetColumnGap();
    std::vector<double> widths;
    for (int number : chosen) {
        TListColumn listColumn = DefineObsColumn(number, list);
        if (!listColumn.Defined())
            continue;
        m_chosen.push_back(number);
        widths.push_back(ColumnWidth(listColumn, measure, gap));
        m_listColumns.push_back(std::move(listColumn));
    }
    m_blocks.Layout(widths, canvas.pageWidth() - canvas.marginLeft() - canvas.marginRight());
    m_block = 1;
}

void TObsRappForm::PrintBody(ReportCanvas &canvas) { PrintObsReport(canvas); }

void TObsRappForm::PrintObsReport(ReportCanvas &canvas)
{
    if (!canvas.statusLines().isEmpty())
        canvas.statusLines()[0] = QStringLiteral("Beräknar och söker djur");
    canvas.updateStatus();
    buildWorkTable();
    const QSqlDatabase herd = observationHerd();
    m_latest = ReadTestRows(herd, m_latestTestNo);
    m_previous = ReadTestRows(herd, m_previousTestNo);
    if (m_index == olAll) {
        for (int list = olFirstService; list <= olCalving; ++list)
            if (IsObsListFlagged(list, m_options))
                PrintList(canvas, list);
    } else if (m_index >= olFirstService && m_index <= olCalving) {
        PrintList(canvas, m_index);
    }
    m_listInProgress = false;
    vteTempBer.close();
}

void TObsRappForm::PrintList(ReportCanvas &canvas, int list)
{
    m_list = list;
    m_title = ObsListTitle(list, m_shortTitles);
    m_rows = sortedRows(list);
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
        // The next block, or the next band, starts on a new page.
        if (!rowsEnded || block < blockCount)
            m_pageBreak = true;
    };
    WalkBands(int(m_rows.size()), blockCount, steps);
    m_pageBreak = false;

    if (canvas.linesLeft() < 4)
        canvas.newPage();
    SetReportFont(canvas, NormalFont);
    canvas.setStrikeOut(false);
    canvas.newLine();
    if (m_headingPending) {
        m_headingPending = false;
        SetReportFont(canvas, LargeFont);
        canvas.printCenter(m_title, canvas.pageWidth() / 2);
        canvas.setYPos(canvas.yPos() + WideSpacing);
        SetReportFont(canvas, NormalFont);
    }
    canvas.printLeft(QStringLiteral("Antal:  ") + QString::number(m_count) + QStringLiteral("  "), canvas.marginLeft());
    canvas.newLine();
    m_listedCounts[list] = m_count;
    m_previousList = list;
    m_previousBlocks = m_blocks.Count();
}

TRowOutcome TObsRappForm::printRow(ReportCanvas &canvas, int row, int block)
{
    m_block = block;
    const TWorkRow &work = m_rows[size_t(row)];
    const auto found = m_animals.constFind(work.Id);
    const TReportAnimal *animal = found == m_animals.constEnd() ? nullptr : &found.value();
    const bool selected = animal
                          && IsAnimalListed(m_list, *animal, work.Dates, Source().Selections(), m_options,
                                            m_latestTestDate, m_today);
    if (m_headingPending)
        printPendingHeading(canvas);
    if (!selected)
        return TRowOutcome::Skipped;

    TObsRowData data;
    data.Animal = animal;
    data.Dates = &work.Dates;
    data.Latest = FindRow(m_latest, work.Id);
    data.Previous = FindRow(m_previous, work.Id);
    data.Today = m_today;
    data.List = m_list;

    m_row.Clear();
    for (int position : m_blocks.Positions(block)) {
        const int number = m_chosen[size_t(position - 1)];
        m_row.AddStyles(ObsCellStyle(number, *animal), ObsColumnPartCount(number), 0);
        AppendObsCellValue(number, data, m_row.Text, m_row.Marked);
    }
    if (!PrintRowBredd(m_row.Text, m_groups.Counter, m_pageBreak)) {
        m_groups.Reset();
        return TRowOutcome::Refused;
    }
    // The marks belong to the page the row stands on.
    RaiseLegendFlags(m_row.Used, m_row.Marked);
    m_groups.Step();
    if (block == 1)
        ++m_count;
    return TRowOutcome::Printed;
}

} // namespace Dravell
