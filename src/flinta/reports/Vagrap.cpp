// The weighing report form: its data, header lines, lines per animal or per weighing with
// their separators, and the closing lines with the count and the averages.
#include "Vagrap.h"

#include "Clock.h"
#include "Errors.h"
#include "PRepDef.h"
#include "PReport.h"
#include "ReportCanvas.h"

namespace Flinta {

namespace {

// A hundredth of an inch in millimetres.
constexpr double VagHundredthInch = 0.254;

// Shades the line about to be printed over the width of its tab stops.
void shadeVagLine(ReportCanvas &canvas)
{
    // The shading runs from the left edge of the first tab stop to the right edge of the last. A
    // canvas without tab stops gets none, since first() and last() need a filled list.
    const QList<ReportTab> &tabs = canvas.tabs();
    if (tabs.isEmpty())
        return;
    // yPos() is taken as the text baseline, so the ascent is subtracted to reach the top of the
    // line.
    const double top = canvas.yPos() - canvas.fontAscent();
    canvas.shadeRect(tabs.first().left, top, tabs.last().left + tabs.last().width, top + canvas.lineHeight(), 5);
}

} // namespace

// The report number is read once here, and the choice of query, columns, parameters and line
// layout all follow from it.
TVagRappForm::TVagRappForm(const TPrintCentralSource &source, QWidget *parent)
    : TRappForm(QStringLiteral("VagRappForm"), source, 91, parent), m_report(source.GetSelReport())
{
    HeadingSpaceBefore = false;
}

TVagRappForm::~TVagRappForm() = default;

QString TVagRappForm::Title() const
{
    return m_report == 4 || m_report == 5 ? QStringLiteral("Prognos 2") : PReport::ReportName(10, m_report);
}

// Tests the user's list as OpenData read it, which may hold ids that the catalogue lacks and that
// therefore print no column. Before OpenData the list is empty and the answer is false.
bool TVagRappForm::IsColumnChosen(int idColumn) const { return m_chosenIds.contains(idColumn); }

bool TVagRappForm::weighingColumnPrinted() const
{
    // Report 0 always prints its weighing column, reports 3 to 5 only when Edit1 holds a plan
    // value, and reports 1 and 2 never.
    if (m_report == 0)
        return true;
    return (m_report >= 3 && m_report <= 5) && !Choices.Edit1.trimmed().isEmpty();
}

void TVagRappForm::OpenData()
{
    const QSqlDatabase herd = Source().HerdConnection();
    // The plan is read before any member changes, so an edit that does not read throws with the
    // columns and query of the last run intact.
    const TWeighingPlan plan = ReadWeighingPlan(m_report, Choices.Edit1, Choices.Edit11);
    if (plan.BadEdit != 0)
        throw TavoError(plan.Message);

    // The columns: the barn number, the chosen animal columns, the weighing column.
    PReport::ColumnCatalogue fixed, animal, weighing;
    PReport::BuildReportColumns(fixed, 10, m_report);
    fixed.setOrder(PReport::CatalogueOrder::IdColumn);
    m_fixed = fixed.rows();
    PReport::BuildAnimalColumns(animal, 10, m_report);
    m_chosenIds = RappDef::ChosenColumnIds(herd, 10, m_report);
    m_animal.clear();
    bool groupColumn = false;
    // The animal columns keep the order of the user's list, and an id that the catalogue does not
    // know is passed over.
    for (int id : std::as_const(m_chosenIds))
        if (const PReport::ReportColumn *column = animal.findById(id)) {
            m_animal.push_back(*column);
            groupColumn = groupColumn || id == 500;
        }
    PReport::BuildWeighingColumns(weighing, 10, m_report);
    // An empty list drops both the heading and the cell, because Columns and PrintBody walk the
    // same vector.
    m_weighing = weighingColumnPrinted() ? weighing.rows() : std::vector<PReport::ReportColumn>{};

    m_groups.clear();
    if (groupColumn)
        m_groups = ReadAnimalGroupNumbers(herd);
    // Only report 3 moves the age columns to the plan date. Report 4 also has a plan date but
    // still counts ages to today.
    m_referenceGiven = m_report == 3 && plan.PlanDate.has_value();
    m_reference = m_referenceGiven ? *plan.PlanDate : Clock::Today();

    QueryDataSet &query = rows();
    query.close();
    query.clearParams();
    query.setConnection(herd);
    query.setSql(perWeighing() ? Vagning2Sql() : Vagning1Sql());
    query.setReadOnly(true);
    SetClockParams(query);
    // An unset plan value goes in as an invalid QVariant instead of 0 or an empty text, because
    // the animal query tests these parameters with IS NULL.
    const auto date = [](const std::optional<QDate> &d) { return d ? QVariant(d->toString(Qt::ISODate)) : QVariant(); };
    const auto number = [](const std::optional<int> &n) { return n ? QVariant(*n) : QVariant(); };
    if (m_report == 0) {
        // The window switches depend on m_chosenIds, so the chosen columns must have been read by
        // now.
        SetWindowParams(query, IsColumnChosen(8800), IsColumnChosen(8900), IsColumnChosen(9000));
    } else if (m_report == 3 || m_report == 4) {
        query.setParam(QStringLiteral("dapland"), date(plan.PlanDate));
        query.setParam(QStringLiteral("viplantvxt"), number(plan.PlanGrowth));
    } else if (m_report == 5) {
        query.setParam(QStringLiteral("viplanv"), number(plan.PlanWeight));
        query.setParam(QStringLiteral("viplantvxt"), number(plan.PlanGrowth));
    }
    query.setServerCondition(WeighingCondition(m_report, Choices, m_chosenIds));
    query.setIndexFieldNames(WeighingSortFields(m_report, Choices.lbxSort));
    query.open();
}

std::vector<PReport::ReportColumn> TVagRappForm::Columns() const
{
    // PrintBody appends its cells in this same order: fixed, animal, weighing. Changing one
    // without the other puts values under the wrong headings.
    std::vector<PReport::ReportColumn> columns = m_fixed;
    columns.insert(columns.end(), m_animal.begin(), m_animal.end());
    columns.insert(columns.end(), m_weighing.begin(), m_weighing.end());
    return columns;
}

QString TVagRappForm::CriteriaLine() const { return WeighingCriteriaText(m_report, Choices); }

void TVagRappForm::PrintHeaderLines(ReportCanvas &canvas)
{
    const QString criteria = CriteriaLine();
    if (!criteria.trimmed().isEmpty()) {
        canvas.printCenter(criteria, canvas.pageWidth() / 2);
        canvas.newLine();
    }
    canvas.printCenter(WeighingSelectionText(m_report, Choices), canvas.pageWidth() / 2);
    canvas.newLine();
}

QVariant TVagRappForm::field(const char *name) const { return rows().value(QString::fromLatin1(name)); }

QDate TVagRappForm::dateField(const char *name) const { return FieldDate(field(name)); }

bool TVagRappForm::ShowIdentity(ReportCanvas &canvas) const
{
    // The page test must stay the same as in PrintWeighingLine, so that the first line on a new
    // page names its animal again. Otherwise three weighings of barn number 12 show the identity
    // on the first line only.
    if (!perWeighing() || !m_printedAny || canvas.linesLeft() <= 1)
        return true;
    return KeyText(field("IDBONR")) != m_lastBarn;
}

// ---- Printing ---------------------------------------------------------------------------------

void TVagRappForm::PrintBody(ReportCanvas &canvas)
{
    // Everything counted while printing starts afresh, so a second run does not add to the sums of
    // the first.
    m_printedAny = false;
    m_lastBarn.clear();
    m_animalCount = 0;
    m_averages.clear();
    QueryDataSet &data = rows();
    for (data.first(); !data.eof(); data.next()) {
        // Rows dropped here or by the group test below reach neither the animal count nor the
        // averages.
        if (!WeighingMalePasses(field("KDKOEN").toInt(), field("KDDJURTYP").toInt(), Choices))
            continue;
        if (!InChosenGroups(KeyText(field("IDFOR")), KeyText(field("IDBES")), KeyText(field("IDONR")),
                            KeyText(field("KDKOEN")), KeyText(field("IDFAAR"))))
            continue;
        const QString barn = KeyText(field("IDBONR"));
        // This must be settled before the line is printed, since printing may start a page and
        // change linesLeft().
        const bool identity = ShowIdentity(canvas);
        QString line = u'\t' + (identity ? IntegerText(field("IDBONR")) : QString());
        for (const PReport::ReportColumn &column : m_animal)
            AnimalColumnValue(line, column.idColumn, identity);
        for (const PReport::ReportColumn &column : m_weighing)
            WeighingColumnValue(line, column.idColumn);
        if (perWeighing())
            PrintWeighingLine(canvas, line, m_printedAny && barn != m_lastBarn);
        else
            PrintListLine(canvas, line);
        // The count rises when the barn number differs from the line before: 12, 12, 15 gives 2.
        // It relies on the lines of an animal standing together, and on m_lastBarn being updated
        // only afterwards.
        if (!m_printedAny || barn != m_lastBarn)
            ++m_animalCount;
        m_printedAny = true;
        m_lastBarn = barn;
    }

    SetSummaryTabs(canvas);
    PrintSummaryLine(canvas, QStringLiteral("\tAntal djur: %1").arg(m_animalCount));
    canvas.println(QString());
    for (const TWeighingAverage &average : WeighingAverages()) {
        // A column that got no value has no entry and prints no closing line, which also keeps the
        // division from meeting a zero count.
        const auto it = m_averages.find(average.Column);
        if (it == m_averages.end() || it->second.first <= 0)
            continue;
        PrintSummaryLine(canvas, u'\t' + QString::fromUtf8(average.Label) + u'\t'
                                     + WeighingAverageText(it->second.second / it->second.first) + u'\t'
                                     + QString::fromUtf8(average.Unit));
    }
}

void TVagRappForm::PrintListLine(ReportCanvas &canvas, const QString &line) { PrintRow(canvas, line); }

void TVagRappForm::PrintWeighingLine(ReportCanvas &canvas, const QString &line, bool newAnimal)
{
    canvas.updateStatus();
    bool newPage = false;
    // With two lines left, a separator and the weighing line still fit; with one left the page is
    // changed first, and the separator is then dropped.
    if (canvas.linesLeft() <= 1) {
        canvas.newPage();
        newPage = true;
    }
    const bool shading = Choices.DBCheckSkugg;
    if (newAnimal && !newPage) {
        // The separator between two animals: as many empty cells as the line has.
        if (shading && RowCounter % 2 == 1)
            shadeVagLine(canvas);
        canvas.println(shading ? QString(line.count(u'\t'), u'\t') : QString());
        // Separators count as rows too, so the shading alternates over the printed lines and not
        // over the weighings.
        ++RowCounter;
    }
    if (shading && RowCounter % 2 == 1)
        shadeVagLine(canvas);
    canvas.println(line);
    ++RowCounter;
}

void TVagRappForm::SetSummaryTabs(ReportCanvas &canvas)
{
    // The column tabs are replaced by three stops for label, right-aligned average and unit, each
    // with a margin of 2 * 0.254 = 0.508 mm.
    canvas.clearTabs();
    const double margin = 2 * VagHundredthInch;
    canvas.setTab(ReportCanvas::NA, ReportAlign::Left, 68, margin);
    canvas.setTab(ReportCanvas::NA, ReportAlign::Right, 20, margin);
    canvas.setTab(ReportCanvas::NA, ReportAlign::Left, 1, margin);
    canvas.println(QString());
}

void TVagRappForm::PrintSummaryLine(ReportCanvas &canvas, const QString &line)
{
    canvas.updateStatus();
    if (canvas.linesLeft() < 2) {
        canvas.newPage();
        // The summary stops are set again after a page change, so that the remaining closing lines
        // keep their three cells.
        SetSummaryTabs(canvas);
    }
    canvas.println(line);
}

} // namespace Flinta
