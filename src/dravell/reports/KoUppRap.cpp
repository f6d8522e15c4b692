/*
 * Prints the cow and young stock lists, and the herd's notes as a report of their own.
 * PrepareReport fixes the group, report and options that the later steps branch on. The first
 * heading then lays the columns out and records whether the exit date is among them, which the
 * animal filter needs, so a heading must come before the body. The body reads the animals into
 * memory and walks them in bands, once per column block, gathering sums and counts for the closing
 * lines. The current block and the new-page mark link the row printing to the page headings.
 */
#include "KoUppRap.h"

#include "Clock.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "IndData.h"
#include "ReportCanvas.h"
#include "ReportDrawing.h"
#include "SwedishFormat.h"
#include "ValfriDv.h"

#include <algorithm>

namespace Dravell {

namespace {

TReportFormTraits cowListTraits()
{
    TReportFormTraits traits;
    traits.AbortedText = QStringLiteral("\rRapporten avbruten!");
    traits.NewLineAfterPageNumber = false;
    return traits;
}

// Without DbGlobals this is a default-constructed connection, which is invalid, and not a null
// dereference.
QSqlDatabase cowListHerd() { return DbGlobals ? DbGlobals->HerdConnection() : QSqlDatabase(); }

} // namespace

TKoUppRappForm::TKoUppRappForm(TPrintCentralSource &source, QWidget *owner)
    : TReportFormFrame(QStringLiteral("KoUppRappForm"), source, owner, cowListTraits())
{
}

TKoUppRappForm::~TKoUppRappForm() = default;

// Gives an empty title for a pair that this form does not print, which PrepareReport turns into an
// error. Young stock report 1 has to be tested before the range 0 to 4, which would otherwise
// claim it.
QString TKoUppRappForm::ReportTitle(int group, int report)
{
    if (group == rgCowLists && ((report >= 0 && report <= 3) || report == 6))
        return GetReportName(group, report);
    if (group == rgYoungStock && report == 1)
        return QStringLiteral("Anteckningslista ungdjur");
    if (group == rgYoungStock && report >= 0 && report <= 4)
        return GetReportName(group, report);
    return QString();
}

bool TKoUppRappForm::testMilking() const { return m_group == rgCowLists && (m_report == 1 || m_report == 3); }
int TKoUppRappForm::headingLineCount() const { return testMilking() ? 3 : 2; }
bool TKoUppRappForm::boxedRows() const
{
    return (m_group == rgCowLists && m_report == 2) || (m_group == rgYoungStock && m_report == 1);
}

// Uses the same limit of 4 lines that PrintRow passes on. Without a canvas the page does not count
// as full.
bool TKoUppRappForm::SidanArFull() const { return m_canvas && m_canvas->linesLeft() < 4; }

// Takes the cell styles from m_row, not from its arguments, so a caller must fill or clear m_row
// first.
bool TKoUppRappForm::PrintRow(const QString &text, int groupCounter)
{
    TReportFormFrame::PrintRow(*m_canvas, text, m_row.Styles, 4, groupCounter);
    return true;
}

void TKoUppRappForm::PrepareReport(ReportCanvas &canvas)
{
    m_canvas = &canvas;
    m_group = Source().GetReportGroup();
    m_report = Source().GetReportIndex();
    m_exitDateChosen = false;
    // Makes the next heading lay the columns out again for the report chosen now.
    m_laidOut = false;
    m_title = ReportTitle(m_group, m_report);
    if (m_title.isEmpty())
        throw TavoError(QStringLiteral("Rapporten saknas: grupp %1, rapport %2").arg(m_group).arg(m_report));
    m_options = ReadListOptions(Source().BesVar());
    m_columns = std::make_unique<TCowListColumns>(m_group, m_report, Source().OptionalColumns());
    m_today = Clock::Today();
    // With ANDAHENDUD 14, a list printed on 1 March is valid until 15 March.
    m_validUntil = m_today.addDays(m_options.ANDAHENDUD);
    if (Globals) {
        m_latestTestNo = Globals->LatestTestNo;
        m_latestTestDate = Globals->LatestTestDate;
        m_previousTestNo = Globals->GetPreviousTestNo();
    }
}

// ---- Heading -----------------------------------------------------------------------------------

void TKoUppRappForm::PrintHeading(ReportCanvas &canvas) { PrintPageHeader(canvas); }

void TKoUppRappForm::PrintPageHeader(ReportCanvas &canvas)
{
    canvas.printCenter(m_title, canvas.pageWidth() / 2);
    PrintListHeading(canvas);
}

// Chosen columns are numbered from 0 in the source but from 1 here, leaving element 0 unused:
// position 3 is ChosenColumn(2). The widths are measured on the canvas, so this can't be done
// before there is one.
void TKoUppRappForm::layColumnsOut(ReportCanvas &canvas)
{
    const int count = Source().ChosenCount();
    m_listColumns.assign(size_t(count) + 1, TListColumn{});
    for (int k = 1; k <= count; ++k) {
        const int number = Source().ChosenColumn(k - 1);
        m_listColumns[size_t(k)] = m_columns->DefineColumn(number);
        if (testMilking() && number == TCowListColumns::ExitDateColumn)
            m_exitDateChosen = true;
    }
    m_blocks.LayoutColumns(m_listColumns, CanvasMeasure(canvas, F), Source().GetColumnGap(),
                           canvas.pageWidth() - canvas.marginLeft() - canvas.marginRight());
    m_block = 1;
}

void TKoUppRappForm::PrintListHeading(ReportCanvas &canvas)
{
    // The layout and the criteria and date lines are made once and reused on later pages. The
    // notes report has no columns to lay out.
    if (!m_laidOut) {
        m_laidOut = true;
        m_criteria = ListCriteriaLine(m_group, m_report, m_options);
        if (testMilking()) {
            const QDate previous = Globals ? GetPreviousTestDate(Globals->Db().HerdConnection()) : QDate();
            m_testDates = TestDatesLine(m_latestTestDate, previous);
        }
        if (!(m_group == rgCowLists && m_report == 6))
            layColumnsOut(canvas);
    }
    // Depends on m_block, so it is redone for each page; a page for block 2 needs other headings
    // and tabs than one for block 1.
    m_blockColumns = DefineBlockColumns(m_blocks, m_block, m_listColumns, CanvasMeasure(canvas, F),
                                        Source().GetColumnGap(), MaxBlocks);
    SetColumnTabs(canvas, m_blockColumns.Defs, Source().GetColumnGap(), false);

    SetReportFont(canvas, ItalicFont);
    canvas.setYPos(canvas.yPos() + WideSpacing);
    const double middle = canvas.pageWidth() / 2;
    // An empty line is dropped altogether and takes no height.
    const auto centered = [&](const QString &line) {
        if (line.isEmpty())
            return;
        canvas.printCenter(line, middle);
        canvas.newLine();
    };
    centered(m_testDates);
    if (m_group == rgYoungStock && (m_report == 2 || m_report == 3))
        centered(QStringLiteral("Gäller t o m ") + SwedishFormat::Date(m_validUntil));
    if (AnySelection)
        centered(Criteria);
    centered(m_criteria);

    SetReportFont(canvas, BoldFont);
    PrintHeadingLines(canvas, m_blockColumns.Headings, headingLineCount());
    // Set after the headings are printed, so that the changed tabs apply to the rows alone.
    if (boxedRows())
        SetColumnTabs(canvas, m_blockColumns.Defs, Source().GetColumnGap(), true);
    canvas.setYPos(canvas.yPos() + NarrowSpacing);
    canvas.setBold(false);
}

// ---- Body ---------------------------------------------------------------------------------------

void TKoUppRappForm::PrintBody(ReportCanvas &canvas)
{
    if (m_group == rgCowLists && m_report == 6)
        PrintHerdNotes(canvas);
    else
        PrintAnimalList(canvas);
}

bool TKoUppRappForm::uteIndAktFilterRecord(const TReportAnimal &animal) const
{
    return PassesListFilter(m_group, m_report, m_exitDateChosen, animal);
}

void TKoUppRappForm::uteIndAktCalcFields(TReportAnimal &animal) const
{
    animal.DADRGIVINS = PregnancyServiceOf(animal, IndDataDM, m_today);
}

// Animals that fail the list filter are left out, while those that merely are not selected stay in
// with Selected false and are skipped when printing. The rows are kept in memory because a band is
// printed again for each block.
void TKoUppRappForm::readAnimals()
{
    m_animals.clear();
    TableDataSet table(cowListHerd(), MakeTableName(2, QStringLiteral("INDAKT")));
    table.setReadOnly(true);
    table.setIndexFieldNames(Source().GetSortFields());
    table.open();
    const TReportAnimalReader reader(table);
    const TSelections &selections = Source().Selections();
    m_animals.reserve(size_t(table.recordCount()));
    for (int row = 0; row < table.recordCount(); ++row) {
        TListedAnimal listed{reader.Read(table, row), false};
        if (!uteIndAktFilterRecord(listed.Animal))
            continue;
        // Filled in before the selection tests, which get the animal with this field already
        // worked out.
        uteIndAktCalcFields(listed.Animal);
        listed.Selected = m_group == rgCowLists
                              ? IsCowSelected(listed.Animal, selections, m_options, m_latestTestDate)
                              : IsYoungStockSelected(m_report, listed.Animal, selections, m_options, m_today);
        m_animals.push_back(std::move(listed));
    }
}

void TKoUppRappForm::PrintAnimalList(ReportCanvas &canvas)
{
    readAnimals();
    // The test rows are read once here and then looked up per animal by IDFODID.
    if (testMilking()) {
        const QSqlDatabase herd = cowListHerd();
        m_latest = ReadTestRows(herd, m_latestTestNo);
        m_previous = ReadTestRows(herd, m_previousTestNo);
        m_year = ReadYearRows(herd, m_latestTestNo);
    }
    m_sums = {};
    m_counts = {};
    m_printed = m_heifers = m_nurseCows = 0;
    m_groups.Reset();
    PrintedRows = 0;
    m_newPageMark = false;

    TBandSteps steps;
    steps.PrintRow = [&](int row, int block) { return printAnimal(canvas, row, block); };
    // While a new page is pending, the room left on the old one does not matter, since the next
    // printed row starts at the top of a fresh page.
    steps.BandFull = [this](int) { return !m_newPageMark && SidanArFull(); };
    // The sums of a block are printed only when the rows have ended, under that block's own
    // columns. The mark is also set after the last pass, but only a printed row acts on it, so the
    // end lines can stay on the same page.
    steps.PassEnd = [&](int block, bool rowsEnded) {
        m_groups.Reset();
        if (rowsEnded && m_group == rgCowLists && m_report == 1)
            printSummaryRows(canvas, block);
        m_newPageMark = true;
    };
    WalkBands(int(m_animals.size()), m_blocks.Count(), steps);
    printEndLines(canvas);
}

TRowOutcome TKoUppRappForm::printAnimal(ReportCanvas &canvas, int index, int block)
{
    const TListedAnimal &listed = m_animals[size_t(index)];
    if (!listed.Selected)
        return TRowOutcome::Skipped;
    // Only a selected animal gets this far, so skipped ones never cause an empty page. The block
    // must be set before newPage, because the page heading picks its columns by it.
    if (m_newPageMark) {
        m_newPageMark = false;
        m_block = block;
        canvas.newPage();
    }
    m_block = block;
    const TReportAnimal &animal = listed.Animal;
    // Holds a pointer into m_animals and is used only during this call. The three test rows are
    // looked up only for the test-milking reports.
    TCowRowData data;
    data.Animal = &animal;
    data.Today = m_today;
    data.ServiceAgeMonths = m_options.FMANINSKV.value_or(0);
    data.IndData = IndDataDM;
    if (testMilking()) {
        data.Latest = FindRow(m_latest, animal.IDFODID);
        data.Previous = FindRow(m_previous, animal.IDFODID);
        data.Year = FindRow(m_year, animal.IDFODID);
    }

    m_row.Clear();
    for (int position : m_blocks.Positions(block)) {
        const int number = Source().ChosenColumn(position - 1);
        const quint8 style = m_columns->SetCellStyle(number, animal);
        // A row entered by hand is italic to its last part.
        m_row.AddStyles(style, m_columns->PartCount(number), style & csItalic);
        // The first column again in front of a later block adds nothing to the sums.
        TColumnSums *sums = block > 1 && position == 1 ? nullptr : &m_sums;
        m_columns->AppendCellValue(number, data, m_row.Text, sums, m_row.Marked);
    }
    PrintRow(m_row.Text, m_groups.Counter);
    // The marks belong to the page the row stands on.
    RaiseLegendFlags(m_row.Used, m_row.Marked);
    m_groups.Step();

    // The note is printed with the first block only, but later blocks still advance one line, so
    // an animal takes the same height in each block and the band's rows keep in step.
    if (Source().GetMemoRow() && !animal.MEMO.trimmed().isEmpty()) {
        if (block == 1) {
            SetReportFont(canvas, NormalFont);
            canvas.setStrikeOut(false);
            canvas.printLeft(animal.MEMO, canvas.marginLeft());
        }
        canvas.newLine();
    }
    // Counting in the first block alone keeps 50 animals over three blocks at 50. An animal with
    // ANLAKT 0 counts as a heifer even if KDAMKO is set, so the two groups never overlap.
    if (block == 1) {
        ++m_printed;
        if (Int(animal.ANLAKT) == 0)
            ++m_heifers;
        else if (animal.KDAMKO)
            ++m_nurseCows;
        if (testMilking())
            CountTests(animal, data.Latest, data.Previous, m_counts);
    }
    return TRowOutcome::Printed;
}

// Builds both lines for all columns of the block, but prints them only if at least one column has
// a summary rule.
void TKoUppRappForm::printSummaryRows(ReportCanvas &canvas, int block)
{
    QString summa = QStringLiteral("Summa:");
    QString medel = QStringLiteral("Medel:");
    bool anyRule = false;
    for (int position : m_blocks.Positions(block)) {
        const int number = Source().ChosenColumn(position - 1);
        anyRule = anyRule || m_columns->HasSummaryRule(number);
        m_columns->AppendSummary(number, m_sums, m_counts, summa, medel);
    }
    if (!anyRule)
        return;
    // PrintRow would otherwise give the sums the styles of the last animal printed.
    m_row.Clear();
    // The page break comes before the font is set, because the heading of a new page changes the
    // font.
    if (SidanArFull())
        canvas.newPage();
    SetReportFont(canvas, NormalFont);
    canvas.setStrikeOut(false);
    canvas.newLine();
    PrintRow(summa, 1);
    PrintRow(medel, 1);
}

void TKoUppRappForm::printEndLines(ReportCanvas &canvas)
{
    // Cleared before the early return, so that report 3, which prints no end lines, does not keep
    // those of an earlier run.
    m_endLines.clear();
    if (m_group == rgCowLists && m_report == 3)
        return;
    SetReportFont(canvas, NormalFont);
    canvas.setStrikeOut(false);
    const QString count = QString::number(m_printed);
    if (m_group == rgCowLists && m_report == 1) {
        // The blank line and the two end lines take three lines, so they stay together on one
        // page.
        if (canvas.linesLeft() < 5)
            canvas.newPage();
        m_endLines << QStringLiteral("Antal i Juverhälsoklass 0-2 = ") + QString::number(m_counts.Udder[0])
                          + QStringLiteral("     klass 3-5 = ") + QString::number(m_counts.Udder[1])
                          + QStringLiteral("     klass 6-9 = ") + QString::number(m_counts.Udder[2]);
        // With 42 animals, 5 heifers and 2 nurse cows this reads "Antal:  42 varav 5 sem kvigor
        // och 2 amkor". Heifers are named even when there are none, nurse cows only when there are
        // some.
        QString line = QStringLiteral("Antal:  ") + count + QStringLiteral(" varav ") + QString::number(m_heifers)
                       + QStringLiteral(" sem kvigor");
        if (m_nurseCows > 0)
            line += QStringLiteral(" och ") + QString::number(m_nurseCows) + QStringLiteral(" amkor");
        m_endLines << line + QStringLiteral("  ");
    } else if (m_group == rgCowLists) {
        m_endLines << QStringLiteral("Antal:  ") + count + QStringLiteral("  varav ") + QString::number(m_heifers)
                          + QStringLiteral(" sem kvigor  ");
    } else {
        m_endLines << QStringLiteral("Antal:  ") + count;
    }
    canvas.newLine();
    for (const QString &line : std::as_const(m_endLines)) {
        canvas.printLeft(line, canvas.marginLeft());
        canvas.newLine();
    }
}

// ---- The herd's notes ------------------------------------------------------------------------------

void TKoUppRappForm::PrintHerdNotes(ReportCanvas &canvas)
{
    // Stays empty when the table has no row; the frame is then still drawn, without text.
    QString notes;
    {
        TableDataSet besvar(cowListHerd(), MakeTableName(2, QStringLiteral("BESVAR")));
        besvar.setReadOnly(true);
        besvar.open();
        if (!besvar.isEmpty())
            notes = besvar.value(QStringLiteral("MEMO")).toString();
    }
    SetReportFont(canvas, NormalFont);
    // The notes stand nearer the edge than the pages' heads.
    const double headMargin = canvas.marginLeft();
    canvas.setMarginLeft(10);
    const double left = canvas.marginLeft();
    const double right = canvas.pageWidth() - canvas.marginRight();
    double top = canvas.yPos();
    if (!notes.trimmed().isEmpty()) {
        canvas.newLine();
        // The text starts 5 inside the left edge and ends 15 before the right one: with edges at
        // 10 and 580 the lines are wrapped to 550.
        const QStringList lines = canvas.wrapText(notes, right - 15 - (left + 5));
        for (const QString &line : lines) {
            // Notes longer than the page go on over the next page, each page's part in
            // its own frame.
            if (canvas.linesLeft() < 1) {
                // Closes this page's frame at the section bottom. The head of the new page needs
                // its own margin back for the moment, and the font is set again since that heading
                // changes it. The next frame starts below the heading.
                canvas.rectangle(left, top, right, canvas.sectionBottom());
                canvas.setMarginLeft(headMargin);
                canvas.newPage();
                canvas.setMarginLeft(left);
                SetReportFont(canvas, NormalFont);
                top = canvas.yPos();
            }
            canvas.printLeft(line, left + 5);
            canvas.newLine();
        }
    }
    // Frames what stands on the last page, from the latest top to 5 below the text.
    canvas.rectangle(left, top, right, canvas.yPos() + 5);
}

} // namespace Dravell
