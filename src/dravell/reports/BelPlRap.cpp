/*
 * Prints the occupancy plan as tables of weeks, in a full and a compact layout. The constructor
 * reads the weeks and the animals; PrepareReport then takes the print settings and works out how
 * many columns a page holds. PrintBody cuts the plan into bands and PrintBand prints each as
 * tab-separated rows made by the Build methods, which all take their columns from bandColumns. The
 * order matters: the head of the first body page saves the week tabs that PrintBand restores, and
 * readSymbols must have filled the cells before an animal row is built.
 */
#include "BelPlRap.h"
#include "BelCoRap.h"

#include "BelplberBlipps.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "ReportCanvas.h"
#include "ReportDrawing.h"

#include <QPrinter>

#include <algorithm>
#include <array>
#include <span>
#include <tuple>

namespace Dravell {

namespace {

// Slots for saveTabs and restoreTabs, so the numbers must differ. PrintColumnHeads fills the
// first, PrintBand the second and SetLegendTabs the last two.
constexpr int BelRapWeekSet = 1, BelRapAnimalSet = 2, BelRapLegendSet = 3, BelRapLegendLastSet = 4;

// Without Globals this is a default-constructed QSqlDatabase, which is an invalid connection.
QSqlDatabase belRapHerd() { return Globals ? Globals->Db().HerdConnection() : QSqlDatabase(); }

// "Period:  vecka ww/yyyy  ---   vecka ww/yyyy"
QString belRapPeriod(int start, int end)
{
    // 202507 is printed as 07/2025.
    const QString s = QString::number(start), e = QString::number(end);
    return QStringLiteral("Period:  vecka ") + s.mid(4, 2) + u'/' + s.left(4) + QStringLiteral("  ---   vecka ")
           + e.mid(4, 2) + u'/' + e.left(4);
}

} // namespace

// The week table and the animal list are read once here and kept for every run of the form; the
// symbols of the animals are filled in when the body is printed.
TBelPlanRappBase::TBelPlanRappBase(const QString &objectName, const QString &title, bool compact,
                                   TPrintCentralSource &source, QWidget *owner)
    : TReportFormFrame(objectName, source, owner,
                       TReportFormTraits{QStringLiteral("\rRapporten avbruten!"), true, false, false}),
      m_title(title), m_compact(compact)
{
    const QSqlDatabase herd = belRapHerd();
    m_weeks = ReadBelRapWeekTable(herd);
    readAnimals();
    m_events = std::make_unique<TBelpBlipps>(herd);
}

// Defined here because unique_ptr needs the complete TBelpBlipps to delete it, and the header only
// declares that class.
TBelPlanRappBase::~TBelPlanRappBase() = default;

TBelPlanRappForm::TBelPlanRappForm(TPrintCentralSource &source, QWidget *owner)
    : TBelPlanRappBase(QStringLiteral("BelPlanRappForm"), Title, false, source, owner)
{
}

void TBelPlanRappBase::readAnimals()
{
    // The EXISTS column tells whether the animal also has a row in dv_indakt; it becomes InHerd,
    // which decides the prefix and the italics of its row. The order by number, then id, is the
    // order of printing.
    auto rows = GlobalsSql::Select(belRapHerd(),
                                   QStringLiteral("SELECT p.IDFODID, p.IDBONR, p.KDAMKO, p.KDUTSLAG, "
                                                  "EXISTS (SELECT 1 FROM dv_indakt a WHERE a.IDFODID = p.IDFODID) "
                                                  "FROM dv_indprog p ORDER BY p.IDBONR, p.IDFODID"));
    while (rows.next()) {
        TAnimal a;
        a.FodId = rows.value(0).toString();
        // A missing number stays empty; toLongLong alone would turn it into 0.
        a.Number = rows.value(1).isNull() ? QString() : QString::number(rows.value(1).toLongLong());
        a.NurseCow = rows.value(2).toInt() != 0;
        a.Culled = rows.value(3).toInt() != 0;
        a.InHerd = rows.value(4).toInt() != 0;
        m_animals.push_back(std::move(a));
    }
}

// Works out the week cells of each animal in one pass, so that the bands need not load its events
// again. Both lists get one entry per plan week and start afresh on each run.
void TBelPlanRappBase::readSymbols()
{
    for (TAnimal &animal : m_animals) {
        animal.Symbols.assign(size_t(m_weeks.Weeks), QString());
        animal.BlockSymbols.assign(size_t(m_weeks.Weeks), QString());
        // m_events is shared by all animals, so the events of the previous one are cleared before
        // the next are loaded.
        m_events->Clear();
        m_events->Load(animal.FodId);
        for (int j = 0; j < m_weeks.Weeks; ++j) {
            const int venr = m_weeks.Venr[size_t(j)];
            // An entry without a week number keeps its empty symbols.
            if (venr == 0)
                continue;
            animal.Symbols[size_t(j)] = BelRapWeekSymbol(*m_events, venr, false);
            if (m_compact)
                animal.BlockSymbols[size_t(j)] = BelRapWeekSymbol(*m_events, venr, true);
        }
    }
}

// ---- Set-up and page head -----------------------------------------------------------------------

void TBelPlanRappBase::PrepareReport(ReportCanvas &canvas)
{
    // Set before the column count further down, which depends on the page width.
    canvas.setOrientation(QPageLayout::Landscape);
    if (Printer())
        Printer()->setPageOrientation(QPageLayout::Landscape);
    m_cover = Source().GetCoverPage();
    // The same form can be run again, so the choices and counters of the last run are reset here.
    m_rows.clear();
    for (int i = 0; i < Source().ChosenCount(); ++i) {
        const int code = Source().ChosenColumn(i);
        // Codes outside the range are dropped, because the rest index the label and value tables
        // without a further check.
        if (code >= 0 && code <= BelRapAnimalRows)
            m_rows.push_back(code);
    }
    // Decides in PrintBody whether symbols are read and whether the legend is printed.
    m_animalRows = std::find(m_rows.begin(), m_rows.end(), BelRapAnimalRows) != m_rows.end();
    m_bodyStarted = false;
    // Kept apart from m_cover, which PrintBody clears once the cover page is done.
    m_firstBodyPage = m_cover ? 2 : 1;
    m_bands = 0;
    // At least one column: a font too large for any leaves the label column, which the
    // width question then offers to stop at.
    m_weeksPerPage = std::max(1, m_compact ? BelRapCompactColumns(F, canvas.pageWidth(), canvas.marginLeft(),
                                                                 canvas.marginRight())
                                           : BelRapWeekColumns(F, canvas.pageWidth(), canvas.marginLeft(),
                                                               canvas.marginRight()));
    canvas.onBeforePrint = [&canvas] {
        ReportStatusStart(canvas);
    };
    // The head is printed through this callback, so a page break inside a band gets its title and
    // period too.
    canvas.onPrintHeader = [this, &canvas] { PrintPageHeader(canvas); };
}

void TBelPlanRappBase::PrintPageHeader(ReportCanvas &canvas)
{
    // The cover page gets no head; from page 2 on the head is printed even while m_cover is still
    // set.
    if (m_cover && canvas.currentPage() == 1)
        return;
    PrintCommonHeader(canvas);
    canvas.printCenter(m_title, canvas.pageWidth() / 2);
    canvas.newLine();
    PrintColumnHeads(canvas);
}

// Widths follow the font size. At F = 9 the label column is 32 wide, a week column 9 and the
// compact layout's separator 1. The tabs are only made current; the caller saves them under a set
// number.
void TBelPlanRappBase::SetWeekTabs(ReportCanvas &canvas, int columns, ReportAlign labelAlign)
{
    canvas.clearTabs();
    canvas.setTab(canvas.marginLeft(), labelAlign, 32.0 * F / 9, 2, ReportCanvas::BoxAll);
    for (int c = 0; c < columns; ++c) {
        const double width = m_compact && c == BelRapSingleWeeks ? F / 9.0 : double(F);
        canvas.setTab(ReportCanvas::NA, ReportAlign::Center, width, 2, ReportCanvas::BoxAll);
    }
}

// Builds and saves both legend tab sets. It leaves the last one current, so the caller has to set
// or restore the tabs it needs next.
void TBelPlanRappBase::SetLegendTabs(ReportCanvas &canvas)
{
    const double f = F;
    using A = ReportAlign;
    using Tab = std::tuple<double, A, quint8>;
    const quint8 box = ReportCanvas::BoxAll, none = ReportCanvas::BoxNone;
    // A row of tabs from the left margin on, kept under its set number.
    const auto save = [&canvas](std::span<const Tab> tabs, int set) {
        canvas.clearTabs();
        bool first = true;
        for (const auto &[width, align, lines] : tabs) {
            canvas.setTab(first ? canvas.marginLeft() : ReportCanvas::NA, align, width, 2, lines);
            first = false;
        }
        canvas.saveTabs(set);
    };
    const std::array<Tab, 9> third{{{32 * f / 9, A::Left, none},
                                    {18 * f / 9, A::Left, none},
                                    {f, A::Center, box},
                                    {f, A::Left, none},
                                    {36 * f / 9, A::Left, none},
                                    {f, A::Center, box},
                                    {f, A::Left, none},
                                    {36 * f / 9, A::Left, none},
                                    {f, A::Center, box}}};
    save(third, BelRapLegendSet);
    // The first tab spans the first four of the set above, 32 + 18 + 9 + 9 = 68 ninths of F, so
    // the last legend line stands in the same columns as the lines over it.
    const std::array<Tab, 6> fourth{{{68 * f / 9, A::Left, none},
                                     {36 * f / 9, A::Left, none},
                                     {f, A::Center, box},
                                     {f, A::Left, none},
                                     {36 * f / 9, A::Left, none},
                                     {f, A::Center, box}}};
    save(fourth, BelRapLegendLastSet);
}

void TBelPlanRappBase::PrintColumnHeads(ReportCanvas &canvas)
{
    // Done once per run, on the first page with a table. m_bodyStarted keeps a repeated head from
    // asking the width question again.
    if (canvas.currentPage() == m_firstBodyPage && !m_bodyStarted) {
        m_bodyStarted = true;
        SetWeekTabs(canvas, m_weeksPerPage, ReportAlign::Left);
        canvas.saveTabs(BelRapWeekSet);
        const QList<ReportTab> &tabs = canvas.tabs();
        // Tabs run from left to right, so the last one gives the right edge of the table.
        const double right = tabs.isEmpty() ? 0 : tabs.last().left + tabs.last().width;
        if (right > canvas.pageWidth() - canvas.rightWaste()) {
            TakeReportCursor();
            if (StopForWideReport()) {
                // After the abort the loops in PrintBody and PrintBand stop at their aborted()
                // tests.
                canvas.abort();
                return;
            }
        }
    }
    // With so few lines left the period line and its spacing are skipped.
    if (canvas.linesLeft() <= 7)
        return;
    canvas.lineFeed(WideSpacing);
    SetReportFont(canvas, ItalicFont);
    canvas.printCenter(belRapPeriod(m_weeks.StartWeek, m_weeks.EndWeek), canvas.pageWidth() / 2);
    canvas.newLine();
    SetReportFont(canvas, NormalFont);
    canvas.newLine();
    canvas.lineFeed(NarrowSpacing);
}

// ---- Rows -------------------------------------------------------------------------------------------

std::vector<TBelRapColumn> TBelPlanRappBase::bandColumns(int first, int weeks) const
{
    // BelRapBandColumns takes the last week inclusively: 20 weeks from week 21 end at 21 + 20 - 1
    // = 40.
    if (m_compact)
        return BelRapBandColumns(m_weeksPerPage, first, first + weeks - 1);
    std::vector<TBelRapColumn> columns;
    // Week positions count from 1, which is why the users of these columns subtract 1 when they
    // index a table.
    for (int j = first; j < first + weeks; ++j)
        columns.push_back({j, 1, false});
    return columns;
}

QString TBelPlanRappBase::BuildWeekHeadRow(int first, int weeks) const
{
    // Each row text starts with a tab, since the label itself stands in the first tab column.
    QString row = QStringLiteral("\tVecka");
    for (const TBelRapColumn &column : bandColumns(first, weeks)) {
        row += u'\t';
        // The separator covers no weeks and stays blank. A block shows its first week and a dash,
        // so one starting in 202514 reads 14-.
        if (column.Weeks > 0)
            row += BelRapWeekDigits(m_weeks.Venr[column.First - 1]) + (column.Block ? QStringLiteral("-") : QString());
    }
    return row;
}

QString TBelPlanRappBase::BuildAnimalHeadRow(int first, int weeks) const
{
    QString row = QStringLiteral("\tLöpnummer");
    // Bare tabs still make cells, so the head row gets its empty boxes across the whole band.
    for (size_t c = 0; c < bandColumns(first, weeks).size(); ++c)
        row += u'\t';
    return row;
}

// A single week shows its stored value, while a block is reduced to one figure by the rule of its
// row code. BelRapCell leaves values below 1 blank in both cases.
QString TBelPlanRappBase::BuildCountRow(int code, int first, int weeks) const
{
    QString row = u'\t' + BelRapRowLabel(code);
    for (const TBelRapColumn &column : bandColumns(first, weeks)) {
        row += u'\t';
        if (column.Weeks == 1 && !column.Block) {
            if (m_weeks.Venr[column.First - 1] != 0)
                row += BelRapCell(m_weeks.Values[column.First - 1][code]);
        } else if (column.Weeks > 0) {
            std::vector<int> values;
            for (int j = column.First; j < column.First + column.Weeks; ++j)
                if (m_weeks.Venr[j - 1] != 0)
                    values.push_back(m_weeks.Values[j - 1][code]);
            row += BelRapCell(BelRapBlockValue(BelRapBlockKind(code), values));
        }
    }
    return row;
}

// A block joins the short symbols of its weeks without a gap: nothing, i, nothing and ~ become i~.
// readSymbols must have run, since the symbol lists are empty before that.
QString TBelPlanRappBase::BuildAnimalRow(const TAnimal &animal, int first, int weeks) const
{
    QString row = u'\t' + BelRapPrefix(animal.InHerd, animal.NurseCow, animal.Culled) + animal.Number;
    for (const TBelRapColumn &column : bandColumns(first, weeks)) {
        row += u'\t';
        for (int j = column.First; j < column.First + column.Weeks; ++j)
            row += (column.Block ? animal.BlockSymbols : animal.Symbols)[size_t(j - 1)];
    }
    return row;
}

void TBelPlanRappBase::PrintPlanRow(ReportCanvas &canvas, const QString &text, quint8 firstStyle, quint8 allStyle)
{
    canvas.updateStatus();
    // An empty text gives a blank line without boxes or shading.
    if (text.isEmpty()) {
        canvas.newLine();
        return;
    }
    // Shades every other line. The shade is set back to 0 after the row so that it does not carry
    // over to later output.
    if (Source().GetShading())
        canvas.setTabShade(canvas.lineNum() % 2 == 1 ? 5 : 0);
    // One style for each piece between tabs. Piece 0 is the empty text before the leading tab, so
    // the label is piece 1, and a firstStyle of 0 leaves it with the common style.
    std::vector<quint8> styles(size_t(text.count(u'\t') + 1), allStyle);
    if (styles.size() > 1 && firstStyle)
        styles[1] = firstStyle;
    PrintTabbedLine(canvas, text, styles);
    canvas.setTabShade(0);
}

void TBelPlanRappBase::PrintBand(ReportCanvas &canvas, int first, int weeks)
{
    const int columns = int(bandColumns(first, weeks).size());
    // This replaces the current tabs, so it has to come before the animal tabs are set and saved.
    SetLegendTabs(canvas);
    SetWeekTabs(canvas, m_compact ? m_weeksPerPage : columns, ReportAlign::Right);
    canvas.saveTabs(BelRapAnimalSet);
    canvas.restoreTabs(BelRapWeekSet);
    const QString head = BuildWeekHeadRow(first, weeks);
    PrintPlanRow(canvas, head, 0, csBold);
    canvas.newLine();
    for (int code : m_rows) {
        if (canvas.aborted())
            return;
        // Codes below BelRapCountRows are count rows; the one remaining code that PrepareReport
        // lets through stands for the whole list of animals.
        if (code < BelRapCountRows) {
            canvas.restoreTabs(BelRapWeekSet);
            PrintPlanRow(canvas, BuildCountRow(code, first, weeks));
            continue;
        }
        canvas.newLine();
        canvas.restoreTabs(BelRapAnimalSet);
        const QString animalHead = BuildAnimalHeadRow(first, weeks);
        PrintPlanRow(canvas, animalHead);
        for (const TAnimal &animal : m_animals) {
            // The table heads are repeated on the new page. Each head needs its own tab set, and
            // the animal set must be current again before the rows go on.
            if (canvas.linesLeft() < 2) {
                canvas.newPage();
                canvas.restoreTabs(BelRapWeekSet);
                PrintPlanRow(canvas, head, 0, csBold);
                canvas.newLine();
                canvas.restoreTabs(BelRapAnimalSet);
                PrintPlanRow(canvas, animalHead);
            }
            // The italics apply to the label alone, for an animal that is not in the herd.
            PrintPlanRow(canvas, BuildAnimalRow(animal, first, weeks), animal.InHerd ? 0 : csItalic);
        }
    }
}

void TBelPlanRappBase::PrintLegend(ReportCanvas &canvas)
{
    // Keeps the legend on one page: a blank line, four lines and one more make 6, and the compact
    // note with its blank line makes 8.
    if (canvas.linesLeft() < (m_compact ? 8 : 6))
        canvas.newPage();
    SetLegendTabs(canvas);
    canvas.restoreTabs(BelRapLegendSet);
    canvas.newLine();
    // Empty pieces between tabs step over columns, so the texts and their boxed symbols land in
    // the right tabs of the set. The literals hold characters outside ASCII and are decoded as
    // UTF-8.
    for (const char *line :
         {"\tA = Amko\tMjölkande\t\t\tVerklig ingång\t>>\t\tPlanerad ingång\t>",
          "\t* = Utslagen\tKvigor\t····\t\tVerklig ins/bet\t<i>\t\tPlanerad ins/bet\t(i)",
          "\t+ = Nytt djur\tSinlagda\t~~\t\tVerklig sinläggning\t<s>\t\tPlanerad sinläggning\t(s)",
          "\t\tEj i bes.\t--\t\tVerklig kalvning\t<k>\t\tPlanerad kalvning\t(k)"})
        PrintTabbedLine(canvas, QString::fromUtf8(line), {});
    canvas.restoreTabs(BelRapLegendLastSet);
    PrintTabbedLine(canvas, QStringLiteral("\t\tVerklig utgång\t<<\t\tPlanerad utgång\t<"), {});
    // The compact block symbols drop the brackets, so real and planned events look alike there:
    // both <i> and (i) become i.
    if (m_compact) {
        canvas.newLine();
        PrintTabbedLine(canvas,
                        QStringLiteral("\tOBS! Skillnad mellan verkliga och planerade händelser visas endast de första ")
                            + QString::number(BelRapSingleWeeks) + QStringLiteral(" veckorna!"),
                        {});
    }
}

void TBelPlanRappBase::PrintBody(ReportCanvas &canvas)
{
    SetReportStatus(canvas, m_title);
    if (m_cover) {
        // The cover page is left empty.
        canvas.newPage();
        m_cover = false;
    }
    if (canvas.aborted())
        return;
    const int W = m_weeks.Weeks;
    // The events are loaded for each animal, which is spared when no animal rows are chosen.
    if (m_animalRows)
        readSymbols();
    if (!m_compact) {
        // Division rounded up: 78 weeks at 20 per page give 97 / 20 = 4 bands, the last one
        // starting at week 61 with 18 weeks.
        const int bands = (W + m_weeksPerPage - 1) / m_weeksPerPage;
        for (int b = 1; b <= bands && !canvas.aborted(); ++b) {
            const int first = (b - 1) * m_weeksPerPage + 1;
            if (b > 1)
                canvas.newPage();
            PrintBand(canvas, first, std::min(m_weeksPerPage, W - first + 1));
            ++m_bands;
        }
    } else {
        int first = 1;
        while (first <= W && !canvas.aborted()) {
            if (first > 1)
                canvas.newPage();
            // The columns may have room for more weeks than the plan has left, so the last band is
            // cut at W.
            const int weeks = std::min(BelRapBandWeeks(m_weeksPerPage, first), W - first + 1);
            if (!m_animals.empty())
                PrintBand(canvas, first, weeks);
            ++m_bands;
            // Moves on by at least one week, so the loop ends even if a band covers none.
            first += std::max(1, weeks);
        }
    }
    if (m_animalRows && !canvas.aborted())
        PrintLegend(canvas);
}

} // namespace Dravell
