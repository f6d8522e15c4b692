/*
 * Prints the observation lists: which animals are due for service, pregnancy check, drying off,
 * calving and the like. PrepareReport fixes the options, today's date and the horizon;
 * PrintObsReport then projects the event dates of the whole herd once into a work table and keeps
 * the animals themselves in m_animals. For each list the work table is sorted anew and copied to
 * m_rows, and printRow joins a row to its animal by IDFODID, tests it and hands the cells to the
 * base form. The work table must therefore be complete before the first list and stay open until
 * the last.
 */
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
#include <array>

namespace Dravell {

namespace {

// Without the global database object this is a default connection, which is not valid.
QSqlDatabase observationHerd() { return DbGlobals ? DbGlobals->HerdConnection() : QSqlDatabase(); }

// The work table's fields of the projected dates, in the order of TEventDates.
std::array<int, 8> eventDateFields(const MemDataSet &table)
{
    // The order is a contract: buildWorkTable and sortedRows pair these fields with the members of
    // TEventDates by position. All are dates, so a changed order would go unnoticed and put dates
    // under the wrong event.
    static const char *const names[] = {"FINS", "TROBRU", "DRUND", "NEDTR", "SINL", "TILLV", "KALVN", "SENKALVN"};
    std::array<int, 8> fields{};
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = table.fieldIndex(QString::fromLatin1(names[i]));
    return fields;
}

} // namespace

TObsRappForm::TObsRappForm(TPrintCentralSource &source, QWidget *owner)
    : TColumnListForm(QStringLiteral("ObsRappForm"), source, owner, rgObservations, MaxObsColumns)
{
    vteTempBer.setObjectName(QStringLiteral("vteTempBer"));
}

TObsRappForm::~TObsRappForm() = default;

void TObsRappForm::PrepareReport(ReportCanvas &canvas)
{
    ResetLists(canvas);
    m_index = Source().GetReportIndex();
    m_options = ReadListOptions(Source().BesVar());
    // The date is read once, so that projection, horizon and selection agree even when a run
    // passes midnight.
    m_today = Clock::Today();
    // With 14 days ahead and today 1 March, the horizon is 15 March, the date the heading prints.
    m_horizon = m_today.addDays(m_options.ANDAHEND);
    m_categoryLine = ObsCategoryLine(m_options);
    m_shortTitles = F >= 17;
    // Without Globals the test numbers and the test date keep the values they already have.
    if (Globals) {
        m_latestTestNo = Globals->LatestTestNo;
        m_latestTestDate = Globals->LatestTestDate;
        m_previousTestNo = Globals->GetPreviousTestNo();
    }
}

// ---- Headings ------------------------------------------------------------------------------------

void TObsRappForm::PrintListTitle(ReportCanvas &canvas)
{
    SetReportFont(canvas, LargeFont);
    canvas.printCenter(m_title, canvas.pageWidth() / 2);
    canvas.setYPos(canvas.yPos() + WideSpacing);

    SetReportFont(canvas, ItalicFont);
    const double middle = canvas.pageWidth() / 2;
    canvas.printCenter(QStringLiteral("Gäller tom ") + SwedishFormat::Date(m_horizon), middle);
    canvas.newLine();
    // The criteria and category lines advance the page only when they are printed, so an
    // unrestricted list has no blank lines in its heading.
    if (AnySelection) {
        canvas.printCenter(Criteria, middle);
        canvas.newLine();
    }
    if (!m_categoryLine.isEmpty()) {
        canvas.printCenter(m_categoryLine, middle);
        canvas.newLine();
    }
}

void TObsRappForm::PrintCountLine(ReportCanvas &canvas, bool titleAlone)
{
    canvas.newLine();
    if (titleAlone) {
        SetReportFont(canvas, LargeFont);
        canvas.printCenter(m_title, canvas.pageWidth() / 2);
        canvas.setYPos(canvas.yPos() + WideSpacing);
        // Back from the large title font, so that the count looks the same with or without the
        // title above it.
        SetReportFont(canvas, NormalFont);
    }
    canvas.printLeft(QStringLiteral("Antal:  ") + QString::number(m_count) + QStringLiteral("  "), canvas.marginLeft());
    canvas.newLine();
}

// ---- The run ----------------------------------------------------------------------------------------

QDate TObsRappForm::uteIndAktCalcFields(TReportAnimal &animal) const
{
    // Works on the caller's animal: the calculated fields are set in the record that
    // buildWorkTable later stores, so the cells see them too.
    return SetExpectedCalvingFields(animal, IndDataDM, m_today);
}

void TObsRappForm::buildWorkTable()
{
    // Without the work table no list can be built, so the run ends with an error instead of
    // printing empty lists.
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
    const std::array<int, 8> dateFields = eventDateFields(vteTempBer);
    // An unset number or date is stored as null, not as 0 or some default date, so sortedRows can
    // tell missing from given.
    const auto number = [](const TNumber &n) { return n ? QVariant(qlonglong(Int(n))) : QVariant(); };
    const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };

    // Append-only mode spans just the filling loop and is switched off before sortedRows sets a
    // sort order.
    vteTempBer.setAppendOnly(true);
    for (int row = 0; row < table.recordCount(); ++row) {
        TReportAnimal animal = reader.Read(table, row);
        // Animals that have left the herd get neither a work row nor an entry in m_animals, which
        // keeps them out of every list.
        if (animal.KDPAUTG)
            continue;
        // Comes before the projection, which takes the expected calving as input and reads the
        // animal with its calculated fields set.
        const QDate expected = uteIndAktCalcFields(animal);
        const TEventDates d = ProjectEventDates(animal, m_options, expected, m_today);
        vteTempBer.append();
        vteTempBer.setValue(id, animal.IDFODID);
        vteTempBer.setValue(fields[0], number(animal.PTSNR));
        vteTempBer.setValue(fields[1], number(animal.IDBONR));
        vteTempBer.setValue(fields[2], number(animal.ANLAKT));
        vteTempBer.setValue(fields[3], d.ANTCYK ? QVariant(*d.ANTCYK) : QVariant());
        // Same order as the names in eventDateFields.
        const QDate dates[] = {d.FINS, d.TROBRU, d.DRUND, d.NEDTR, d.SINL, d.TILLV, d.KALVN, d.SENKALVN};
        for (size_t i = 0; i < dateFields.size(); ++i)
            vteTempBer.setValue(dateFields[i], date(dates[i]));
        vteTempBer.post();
        // Last use of the record in the loop. The key is the IDFODID also written to the work row,
        // which is how printRow finds the animal again.
        m_animals.insert(animal.IDFODID, std::move(animal));
    }
    vteTempBer.setAppendOnly(false);
}

std::vector<TObsRappForm::TWorkRow> TObsRappForm::sortedRows(int list)
{
    // The sort order must be set before the rows are read, since valueAt is called by row
    // position. It differs per list, so every list calls this again.
    vteTempBer.setIndexFieldNames(ObsSortFields(list, storedSortPosition(list)));
    const int id = vteTempBer.fieldIndex(QStringLiteral("IDFODID"));
    const int cycle = vteTempBer.fieldIndex(QStringLiteral("ANTCYK"));
    const std::array<int, 8> dateFields = eventDateFields(vteTempBer);
    std::vector<TWorkRow> rows;
    rows.reserve(size_t(vteTempBer.recordCount()));
    for (int row = 0; row < vteTempBer.recordCount(); ++row) {
        TWorkRow w;
        w.Id = vteTempBer.valueAt(row, id).toString();
        const QVariant n = vteTempBer.valueAt(row, cycle);
        // A null cycle leaves the optional empty, distinct from a cycle of 0.
        if (!n.isNull())
            w.Dates.ANTCYK = n.toInt();
        QDate *dates[] = {&w.Dates.FINS, &w.Dates.TROBRU, &w.Dates.DRUND, &w.Dates.NEDTR,
                          &w.Dates.SINL, &w.Dates.TILLV, &w.Dates.KALVN, &w.Dates.SENKALVN};
        // A null field becomes an invalid date, the same state it had before it was stored.
        for (size_t i = 0; i < dateFields.size(); ++i)
            *dates[i] = vteTempBer.valueAt(row, dateFields[i]).toDate();
        rows.push_back(std::move(w));
    }
    return rows;
}

// Looks up the sort choice stored for this list. A missing row, a null KDORD and a failed query
// all give position 0, so a problem with the setting never stops the printing.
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

void TObsRappForm::PrintBody(ReportCanvas &canvas) { PrintObsReport(canvas); }

void TObsRappForm::PrintObsReport(ReportCanvas &canvas)
{
    SetReportStatus(canvas, QStringLiteral("Beräknar och söker djur"));
    canvas.updateStatus();
    // Done once for all lists, as are the test rows below; the lists differ only in sorting,
    // selection and columns.
    buildWorkTable();
    const QSqlDatabase herd = observationHerd();
    m_latest = ReadTestRows(herd, m_latestTestNo);
    m_previous = ReadTestRows(herd, m_previousTestNo);
    // The combined report prints the lists whose event is flagged in the options, in the order of
    // their numbers. A single list is printed whether its event is flagged or not, and an index
    // outside the range prints none.
    if (m_index == olAll) {
        for (int list = olFirstService; list <= olCalving; ++list)
            if (IsObsListFlagged(list, m_options))
                PrintList(canvas, list);
    } else if (m_index >= olFirstService && m_index <= olCalving) {
        PrintList(canvas, m_index);
    }
    EndLists();
    // Only after the last list, because each PrintList sorts and reads the work table again.
    vteTempBer.close();
}

void TObsRappForm::PrintList(ReportCanvas &canvas, int list)
{
    // Filled before the base method runs, because that one calls back into printRow with positions
    // in m_rows. The row count passed on covers the whole herd; selection happens row by row.
    m_rows = sortedRows(list);
    TColumnListForm::PrintList(canvas, list, ObsListTitle(list, m_shortTitles), int(m_rows.size()),
                               [&](int row, int block) { return printRow(canvas, row, block); });
}

TRowOutcome TObsRappForm::printRow(ReportCanvas &canvas, int row, int block)
{
    const TWorkRow &work = m_rows[size_t(row)];
    // A work row without a stored animal gives a null pointer here and counts as not selected.
    const auto found = m_animals.constFind(work.Id);
    const TReportAnimal *animal = found == m_animals.constEnd() ? nullptr : &found.value();
    // The null check must stay first, since IsAnimalListed takes the animal by reference.
    const bool selected = animal
                          && IsAnimalListed(m_list, *animal, work.Dates, Source().Selections(), m_options,
                                            m_latestTestDate, m_today);
    TObsRowData data;
    data.Animal = animal;
    data.Dates = &work.Dates;
    // The test rows are looked up for printed animals only; for the rest both pointers keep their
    // initial value.
    if (selected) {
        data.Latest = FindRow(m_latest, work.Id);
        data.Previous = FindRow(m_previous, work.Id);
    }
    data.Today = m_today;
    data.List = m_list;
    TCellSteps cells;
    // Dereferences the animal without a check, so the style may be asked for only when the row is
    // selected.
    cells.Style = [animal](int number) { return ObsCellStyle(number, *animal); };
    cells.Parts = [](int number) { return ObsColumnPartCount(number); };
    // Holds data by reference, so these functions must not be kept beyond the PrintListRow call
    // below.
    cells.Append = [&data](int number, QString &text, bool &marked) { AppendObsCellValue(number, data, text, marked); };
    return PrintListRow(canvas, block, selected, cells);
}

} // namespace Dravell
