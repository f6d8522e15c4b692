/*
 * Prints two sectioned reports, the herd's test-milking results or one sheet per animal, from rows
 * read into memory just before printing starts. PrepareReport resets the run and hooks the reading
 * onto the canvas, PrintBody then walks the sections switched on in BESVAR, and AfterPrint empties
 * the tables. Each section goes through startSection, which stores and prints its heading, and
 * then through one of the row printers. A page break in between calls back into PrintHeading,
 * which uses m_sectionInProgress, m_period and m_current to decide whether the section's heading
 * is repeated, so these must be right before a page can break.
 */
#include "PmrRapp.h"

#include "DataSet.h"
#include "Globals.h"
#include "KoUppRapSelection.h"
#include "ProgramMessageBox.h"
#include "ReportColumnBlocks.h"
#include "ReportCanvas.h"
#include "ReportDrawing.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace Dravell {

namespace {

// Without DbGlobals this is a default-constructed, invalid connection, not a null pointer, so
// callers can pass it on unchecked but must be ready for the read to fail.
QSqlDatabase pmHerd() { return DbGlobals ? DbGlobals->HerdConnection() : QSqlDatabase(); }

TReportFormTraits pmTraits()
{
    TReportFormTraits traits;
    // The sections explain no marks: no footer; the tables close after the print.
    traits.LegendFooter = false;
    traits.ReopensInseminations = false;
    return traits;
}

// The fields of an animal's row its categories are judged by.
TReportAnimal categoryAnimal(const TPmRow &row)
{
    // A null field becomes an empty TNumber, which keeps an unknown value apart from a real 0 when
    // the categories are judged.
    const auto number = [&](const char *name) {
        const QVariant v = row(name);
        return v.isNull() ? TNumber() : TNumber(v.toDouble());
    };
    const auto date = [&](const char *name) { return row(name).toDate(); };
    TReportAnimal a;
    a.ANLAKT = number("ANLAKT");
    a.VIKGMJK = number("VIKGMJK");
    a.DAKALV = date("DAKALV");
    a.DAINSBET = date("DAINSBET");
    a.DASIN = date("DASIN");
    a.KDAMKO = row("KDAMKO").toBool();
    return a;
}

// The range of the active selection rows 1-4 as a condition with bound values.
QString animalRange(const TSelections &selections, QVariantList &values)
{
    // The index is the selection row's number, so the order must follow the selection rows; entry
    // 0 only fills the unused place. With rows 1 and 3 active the result is " WHERE IDDJGRP
    // BETWEEN ? AND ? AND IDBONR BETWEEN ? AND ?" and four values; with none active it is empty
    // and every animal is in range.
    static const char *const fields[] = {"", "IDDJGRP", "IDFSTGRP", "IDBONR", "PTSNR"};
    QString where;
    for (int row = 1; row <= 4; ++row) {
        const TSelectionRange &range = selections[size_t(row)];
        if (!range.Active)
            continue;
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QString::fromLatin1(fields[row])
                 + QStringLiteral(" BETWEEN ? AND ?");
        // Low before high, row by row: the values must come in the order of the placeholders.
        values << range.Low.Number << range.High.Number;
    }
    return where;
}

// Rounds instead of truncating, so a number held as 202402.9999 still becomes 202403 and matches
// the integer keys and comparisons used below.
int testNumberOf(const TPmRow &row) { return int(std::llround(row("IDPNR").toDouble())); }

} // namespace

TPmResRappForm::TPmResRappForm(TPrintCentralSource &source, QWidget *owner)
    : TReportFormFrame(QStringLiteral("PmResRappForm"), source, owner, pmTraits())
{
    // Any index other than AnimalDataReport becomes PmResReport, so the rest of the class can
    // treat the choice as one of two.
    m_report = source.GetReportIndex() == AnimalDataReport ? AnimalDataReport : PmResReport;
}

TPmResRappForm::~TPmResRappForm() = default;

QVariant TPmResRappForm::besVar(const char *name) const { return SettingValue(Source().BesVar(), name); }

bool TPmResRappForm::sectionFlag(const char *name) const { return SettingFlagOf(Source().BesVar(), name); }

// ---- Choosing the animals -------------------------------------------------------------------------

std::vector<TPmResRappForm::TAnimal> TPmResRappForm::SelectAnimals() const
{
    // The range is applied by the database, the other two conditions row by row below. The ORDER
    // BY decides the order of the sheets. IDFODID becomes the Id that the other tables are looked
    // up by, while IDBONR is only the number shown.
    QVariantList values;
    const QString where = animalRange(Source().Selections(), values);
    const std::vector<TPmRow> rows =
        ReadPmRows(pmHerd(), QStringLiteral("SELECT * FROM dv_indakt") + where + QStringLiteral(" ORDER BY IDBONR, IDFODID"),
                   values);
    const TCowCategories categories{sectionFlag("UTKUPKVIG"), sectionFlag("UTKUPMJK0"), sectionFlag("UTKUPSIKO"),
                                    sectionFlag("UTKUPAMKO")};
    const QDate latestTestDate = Globals ? Globals->LatestTestDate : QDate();
    std::vector<TAnimal> animals;
    for (const TPmRow &row : rows) {
        // Animals on their way out are left out.
        if (row("KDPAUTG").toBool())
            continue;
        if (!PassesCowCategories(categoryAnimal(row), categories, latestTestDate))
            continue;
        animals.push_back({row, row("IDFODID").toString(), PmText(row("IDBONR"))});
    }
    return animals;
}

// Makes its own selection and keeps nothing of it; OpenReportTables selects again when printing
// starts. No animals also gives true, because the message about an empty selection is given there.
bool TPmResRappForm::CheckAnimalCount()
{
    if (m_report != AnimalDataReport)
        return true;
    const int count = int(SelectAnimals().size());
    if (count <= 1)
        return true;
    // The question is asked with the normal cursor, whatever the print central shows.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    // Takes one cursor off the override stack and puts one back after the answer, so that the
    // stack keeps its depth for whoever set the waiting cursor.
    if (waiting)
        QApplication::restoreOverrideCursor();
    const int answer = ShowMessageBox(QStringLiteral("Utskrift är beställd för ") + QString::number(count)
                                          + QStringLiteral(" djur! ") + QStringLiteral("Vill du fortsätta utskriften?"),
                                      mtConfirmation, mbYes | mbNo);
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return answer == mrYes;
}

// ---- The run ------------------------------------------------------------------------------------------

void TPmResRappForm::PrepareReport(ReportCanvas &canvas)
{
    // Kept for PrintRow, which is public and gets no canvas of its own; it can't be called before
    // this has run.
    m_canvas = &canvas;
    m_title = m_report == AnimalDataReport ? QStringLiteral("Individuella djuruppgifter")
                                           : QStringLiteral("Besättningens provmjölkningsresultat");
    // Multiplies before dividing: F = 9 gives 14, whereas 14 / 9 worked out first would be the
    // integer 1 and leave the title no larger than the text.
    m_sectionFont = {QStringLiteral("Arial"), F * 14 / 9, 0};
    m_widthAsked = false;
    m_latestTestNo = Globals ? Globals->LatestTestNo : 0;
    m_sectionInProgress = false;
    m_current = m_previousPageAnimal = -1;
    m_printedAnimals.clear();
    // The tables are read when the canvas begins to print, not here. The lambda holds the canvas
    // by reference, so the canvas must outlive the callback.
    canvas.onBeforePrint = [this, &canvas] { OpenReportTables(canvas); };
}

void TPmResRappForm::OpenReportTables(ReportCanvas &canvas)
{
    ReportStatusStart(canvas);
    const QSqlDatabase herd = pmHerd();
    if (m_report == PmResReport) {
        try {
            // Newest first is a requirement, not a nicety: PrintHerdSection takes the front row as
            // the newest test, and printTestRows stops at the first row outside the period.
            m_testDays = ReadPmRows(herd, QStringLiteral("SELECT * FROM dv_bespm ORDER BY IDPNR DESC"), {},
                                    {"ANCELL", "MEVIKGMJDM"});
            for (TPmRow &row : m_testDays)
                CalcBesPmFields(row);
            for (TPmRow &row :
                 ReadPmRows(herd, QStringLiteral("SELECT * FROM dv_bespmaar ORDER BY KDRESTYP"), {}, {"TIMMMEJJF"})) {
                CalcBesPmAarFields(row);
                // One row is kept per result type; should a type occur twice, the later row
                // replaces the earlier one.
                m_yearRows.insert(row("KDRESTYP").toInt(), row);
            }
        } catch (const std::exception &) {
            // Without the herd's tables the sections print their labels alone.
            CloseReportTables();
        }
        return;
    }
    try {
        m_animals = SelectAnimals();
        for (const TPmRow &day : ReadPmRows(herd, QStringLiteral("SELECT IDPNR, DAPROVMJK FROM dv_bespm")))
            m_testDates.insert(testNumberOf(day), day("DAPROVMJK").toDate());
        // The yields and tests of the animals in the range, read once.
        QVariantList values;
        // The subquery repeats the range but not the category filters of SelectAnimals, so the
        // hashes may also hold animals that get no sheet. Those rows are simply never looked up.
        // The same bound values serve all three queries.
        const QString where = animalRange(Source().Selections(), values);
        const QString animalsInRange = QStringLiteral(" WHERE IDFODID IN (SELECT IDFODID FROM dv_indakt") + where + u')';
        for (const TPmRow &row : ReadPmRows(herd, QStringLiteral("SELECT * FROM dv_indpmaar") + animalsInRange, values))
            m_yieldRows[row("IDFODID").toString()].insert(row("IDKONAAR").toInt(), row);
        // Sorted by animal and then newest test first, so each animal's list is built in the order
        // printTestRows needs.
        for (TPmRow &row : ReadPmRows(herd, QStringLiteral("SELECT * FROM dv_indpmfod") + animalsInRange
                                                + QStringLiteral(" ORDER BY IDFODID, IDPNR DESC"),
                                      values, {"BEDIVKOD", "PROVMJKDATUM", "KDDIAGN", "KDURSPR", "BEDIAGNKOD"}))
            m_tests[row("IDFODID").toString()].push_back(std::move(row));
        // Diseases are looked up per test only for the animals that have any.
        for (const TPmRow &row : ReadPmRows(herd, QStringLiteral("SELECT DISTINCT IDFODID FROM dv_indsjukd") + animalsInRange,
                                            values))
            m_sickAnimals.insert(row("IDFODID").toString());
    } catch (const std::exception &) {
        // This empties m_animals too, so a failed read ends in the check below and aborts the
        // report, whereas the herd's report goes on with its labels.
        CloseReportTables();
    }
    if (m_animals.empty()) {
        TakeReportCursor();
        ShowMessageBox(QStringLiteral("Inga djur inom villkorsgränserna. Rapporten avbryts !"), mtInformation, mbOK);
        canvas.abort();
        return;
    }
    // Set before the first page's header asks for the animal's number; PrintPmReport changes it
    // only from the second animal on.
    m_current = 0;
}

// Leaves m_printedAnimals alone, since PrintedAnimals is meant to be read once the print is over.
void TPmResRappForm::CloseReportTables()
{
    m_testDays.clear();
    m_yearRows.clear();
    m_animals.clear();
    m_testDates.clear();
    m_tests.clear();
    m_yieldRows.clear();
    m_sickAnimals.clear();
}

void TPmResRappForm::AfterPrint(ReportCanvas &) { CloseReportTables(); }

void TPmResRappForm::PrintBody(ReportCanvas &canvas) { PrintPmReport(canvas); }

void TPmResRappForm::PrintPmReport(ReportCanvas &canvas)
{
    if (m_report == PmResReport) {
        // The position in the list is the section number handed to HerdSection, so the order here
        // and there must agree.
        static const char *const flags[HerdSectionCount] = {"UTBPMAVK",  "UTBPMUREA",  "UTBPMINSBE",
                                                             "UTBPMKALV", "UTBPMLEVIX", "UTBPMPMUPP"};
        for (int section = 0; section < HerdSectionCount; ++section)
            if (sectionFlag(flags[section]))
                PrintHerdSection(canvas, section);
        return;
    }
    static const char *const flags[AnimalSectionCount] = {"UTIDUDIH", "UTIDUAVK", "UTIDUPMUPP"};
    for (int animal = 0; animal < int(m_animals.size()); ++animal) {
        if (animal > 0) {
            // Every sheet after the first starts a page, whose header shows its number.
            m_current = animal;
            canvas.newPage();
        }
        // Noted before its sections print, so an animal is listed even if no section is switched
        // on or the run is stopped in the middle of its sheet.
        m_printedAnimals << m_animals[size_t(animal)].Number;
        for (int section = 0; section < AnimalSectionCount; ++section)
            if (sectionFlag(flags[section]))
                PrintAnimalSection(canvas, section);
    }
}

// ---- Headings -----------------------------------------------------------------------------------------

void TPmResRappForm::PrintHeaderLines(ReportCanvas &canvas)
{
    if (m_report != AnimalDataReport)
        return;
    // The range check gives an empty number while m_current is -1 or no animals are loaded.
    const QString number = m_current >= 0 && m_current < int(m_animals.size()) ? m_animals[size_t(m_current)].Number : QString();
    canvas.printLeft(QStringLiteral("Löpnr: ") + number, canvas.marginLeft());
    canvas.newLine();
}

void TPmResRappForm::PrintHeading(ReportCanvas &canvas)
{
    canvas.printCenter(m_title, canvas.pageWidth() / 2);
    canvas.newLine();
    if (m_report == PmResReport) {
        // Of the herd's sections only the test days, the one with a period, run over pages.
        if (m_sectionInProgress && !m_period.isEmpty())
            PrintSectionHeading(canvas);
        return;
    }
    // Repeats the heading only when the page continues the same animal. With animal 0 running
    // over, the first page stores 0, the second finds 0 again and repeats; the page that starts
    // animal 1 finds 0 against 1 and does not.
    if (m_sectionInProgress && m_current == m_previousPageAnimal)
        PrintSectionHeading(canvas);
    m_previousPageAnimal = m_current;
}

// The section and period are stored first because PrintSectionHeading reads them from the members.
// The flag is raised last, so that a page break caused by the heading itself does not count as one
// among the rows.
void TPmResRappForm::startSection(ReportCanvas &canvas, TPmSection section, const QString &period)
{
    m_section = std::move(section);
    m_period = period;
    SetReportStatus(canvas, QStringLiteral("Skriver ") + m_section.Title);
    PrintSectionHeading(canvas);
    m_sectionInProgress = true;
}

void TPmResRappForm::PrintSectionHeading(ReportCanvas &canvas)
{
    PrintedRows = 0;
    const TTextMeasure measure = CanvasMeasure(canvas, F);
    std::vector<TColumnDef> defs;
    std::array<QString, 3> headings;
    double total = 0;
    // Columns beyond MaxSectionColumns are dropped from the tabs, the width and the headings
    // alike, which keeps the three in step.
    for (const TPmColumn &column : m_section.Columns) {
        if (int(defs.size()) >= MaxSectionColumns)
            break;
        const double width = PmColumnWidth(column, measure, m_section.Gap);
        defs.push_back({width, column.Justify});
        total += width;
        // Each column adds a tab to every line, even where its heading is empty, so later headings
        // stay under their own tab stop: "A", "" and "B" give tab A tab tab B.
        for (int line = 0; line < 3; ++line)
            headings[size_t(line)] += u'\t' + column.Headings[size_t(line)];
    }
    SetColumnTabs(canvas, defs, Source().GetColumnGap(), false);

    // The heading is printed many times in a run, but the question about width is put once;
    // PrepareReport clears the mark for the next run.
    if (total > canvas.pageWidth() - canvas.marginLeft() - canvas.marginRight() && !m_widthAsked) {
        m_widthAsked = true;
        if (StopForWideReport()) {
            canvas.abort();
            canvas.newPage(); // ends the run here
        }
    }
    SetReportFont(canvas, NormalFont);
    // The heading takes about six lines: an empty one, the title, the period and up to three of
    // column headings. Asking for eight leaves room for the first rows beneath it. Were the flag
    // left up, PrintHeading would call this method again from within newPage and the heading would
    // come twice.
    if (canvas.linesLeft() < 8) {
        // The new page's header must not repeat a heading that is still to come.
        const bool inProgress = m_sectionInProgress;
        m_sectionInProgress = false;
        canvas.newPage();
        m_sectionInProgress = inProgress;
    }
    SetReportFont(canvas, m_sectionFont);
    canvas.newLine();
    canvas.printCenter(m_section.Title, canvas.pageWidth() / 2);
    canvas.setYPos(canvas.yPos() + WideSpacing);
    if (!m_period.isEmpty()) {
        SetReportFont(canvas, ItalicFont);
        canvas.printCenter(m_period, canvas.pageWidth() / 2);
        canvas.newLine();
    }
    SetReportFont(canvas, BoldFont);
    // A line holding nothing but tabs is skipped, so a section with one line of headings takes no
    // empty space for the other two.
    for (const QString &line : headings)
        if (std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c != u'\t'; })) {
            canvas.print(line);
            canvas.newLine();
        }
    canvas.setYPos(canvas.yPos() + NarrowSpacing);
    canvas.setBold(false);
}

// ---- Rows -----------------------------------------------------------------------------------------------

bool TPmResRappForm::PrintRow(const QString &text, std::span<const quint8> styles, int counter, bool shadingAllowed)
{
    TReportFormFrame::PrintRow(*m_canvas, text, styles, 2, counter, shadingAllowed);
    return true;
}

void TPmResRappForm::printRows(ReportCanvas &canvas, const std::vector<TPmRowText> &rows)
{
    TRowGroups groups;
    for (const TPmRowText &row : rows) {
        // Only the second style varies, making the label bold on request. Shading is off here, so
        // the rows are set apart by the empty line that the counter brings.
        const quint8 styles[2] = {0, quint8(row.BoldLabel ? csBold : 0)};
        PrintRow(row.Text(), styles, groups.Counter, false);
        groups.Step();
    }
    // Lowered before the page check: a page started there follows a finished section and must not
    // repeat its heading.
    m_sectionInProgress = false;
    pageEndCheck(canvas);
}

void TPmResRappForm::pageEndCheck(ReportCanvas &canvas)
{
    if (canvas.linesLeft() < 3)
        canvas.newPage();
}

void TPmResRappForm::PrintHerdSection(ReportCanvas &canvas, int section)
{
    // Twelve empty names stand in when there is no Globals, so HerdSection still gets a full
    // array.
    const std::array<QString, 12> noNames{};
    const TPmSection def = HerdSection(section, Source().GetColumnGap(), m_latestTestNo,
                                       Globals ? Globals->MonthNames : noNames);
    const bool latestFirst = !m_testDays.empty() && testNumberOf(m_testDays.front()) == m_latestTestNo;
    if (section < 5) {
        // Stays an empty row when no test day has the latest number; the fixed sections are then
        // still printed, with that empty row passed on.
        TPmRow latestDay;
        for (const TPmRow &day : m_testDays)
            if (testNumberOf(day) == m_latestTestNo)
                latestDay = day;
        const std::vector<TPmRowText> rows = HerdFixedRows(section, m_yearRows, latestDay, m_latestTestNo);
        startSection(canvas, def, QString());
        printRows(canvas, rows);
        return;
    }
    // The test days only when the newest is the latest test.
    if (!latestFirst)
        return;
    const int months = PeriodMonths(besVar("ANBPMMAN"));
    startSection(canvas, def, PeriodLine(besVar("ANBPMMAN")));
    printTestRows(canvas, m_testDays, months, [](TPmRow &day) { return HerdTestDayRow(day).Text(); });
}

// Works on the animal m_current points to, not on a parameter, so the caller must have set it to a
// valid index.
void TPmResRappForm::PrintAnimalSection(ReportCanvas &canvas, int section)
{
    const TAnimal &animal = m_animals[size_t(m_current)];
    const TPmSection def = AnimalSection(section, Source().GetColumnGap());
    const TAnimalTexts texts = AnimalTexts(animal.Row);
    if (section == 0) {
        // Afterwards the position moves back up three lines, which relies on all three heading
        // lines having text. If one were empty, PrintSectionHeading would skip it and the values
        // would land a line too high.
        startSection(canvas, def, QString());
        // The values stand beside the labels, which are the heading lines.
        canvas.setYPos(canvas.yPos() - 3 * canvas.lineHeight() - 1);
        printRows(canvas, AnimalIdentityRows(animal.Row, texts));
        return;
    }
    if (section == 1) {
        const QHash<int, TPmRow> yields = m_yieldRows.value(animal.Id);
        startSection(canvas, def, QString());
        // The year is the test number without its last two digits: 202403 / 100 gives 2024. A key
        // that is absent yields an empty row, so the section prints either way.
        printRows(canvas, AnimalYieldRows(yields.value(9999), yields.value(m_latestTestNo / 100), texts, animal.Row));
        return;
    }
    const int months = PeriodMonths(besVar("ANIDUMAN"));
    startSection(canvas, def, PeriodLine(besVar("ANIDUMAN")));
    const bool sick = m_sickAnimals.contains(animal.Id);
    // Runs once for each row that is printed, so tests outside the period cost no disease lookup.
    // The disease fields are set after the calculation, which therefore can't overwrite them, and
    // stay as they were when the lookup finds nothing.
    printTestRows(canvas, m_tests.value(animal.Id), months, [&](TPmRow &test) {
        CalcIndPmFodFields(test, m_testDates);
        int code = 0;
        QString text, origin;
        if (Globals && sick && Globals->GetDiseaseList(animal.Id, testNumberOf(test), code, text, origin)) {
            test.set("KDDIAGN", code);
            test.set("KDURSPR", origin);
            test.set("BEDIAGNKOD", text);
        }
        return AnimalTestRow(test).Text();
    });
}

// Takes the rows by value because the callback may write into them; the stored tables stay
// unchanged.
void TPmResRappForm::printTestRows(ReportCanvas &canvas, std::vector<TPmRow> rows, int periodMonths,
                                   const std::function<QString(TPmRow &)> &text)
{
    // From the newest test back, until the rows end or the next one lies a whole period
    // before the herd's latest test.
    TRowGroups groups;
    bool ended = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first row is exempt from the test, so the newest one prints even if it lies outside
        // the period.
        if (i > 0 && !WithinPeriod(m_latestTestNo, testNumberOf(rows[i]), periodMonths)) {
            ended = false;
            break;
        }
        const quint8 styles[1] = {0};
        PrintRow(text(rows[i]), styles, groups.Counter, true);
        groups.Step();
    }
    m_sectionInProgress = false;
    // The page check is made only when the rows ran out, which includes an empty list. After a
    // stop at the period's limit the next section's heading still makes its own check for room.
    if (ended)
        pageEndCheck(canvas);
}

} // namespace Dravell
