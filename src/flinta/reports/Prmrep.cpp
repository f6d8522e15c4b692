/*
 * Prints the test milking lists, either one animal over two lines or two or four animals beside
 * each other. OpenData must run first, since it sets the columns, the creation date and the open
 * table that the rest reads. Headings and cells each put their own tabs on the canvas, and a table
 * line must carry one tab character for each of them. PrintBody walks the table once and ends with
 * the footer, while RowCounter drives the shading.
 */
#include "Prmrep.h"

#include "BoundQuery.h"
#include "ReportCanvas.h"
#include "SwedishFormat.h"

#include <QSqlQuery>

#include <vector>

namespace Flinta {

namespace {

constexpr int PrmHelpContext = 78;

// clang-format off
const TPrmList PrmLists[] = {
    {0, "Provmjölkningslista 1", 1, 0, {0, 0, 0},         {0, 0, 0}},
    {1, "Provmjölkningslista 2", 2, 2, {116, 94, 78},     {74, 58, 48}},
    {2, "Provmjölkningslista 3", 4, 6, {232, 188, 156},   {148, 116, 96}},
};
// clang-format on

constexpr quint8 CellSides = ReportCanvas::BoxLeft | ReportCanvas::BoxRight;

} // namespace

const TPrmList &PrmList(int report) { return PrmLists[report >= 0 && report < 3 ? report : 0]; }

// The tables count animals, not rows: 116 with two side by side is 58 rows. Other font sizes are
// computed, so 40 rows of four give 160. The floor of one row keeps that result above zero; with 0
// the loop in printSideBySide would read no animal and never reach the end.
int PrmAnimalsPerPage(const TPrmList &list, int fontSize, bool landscape, int rowsThatFit)
{
    const int *table = landscape ? list.LandscapePerPage : list.PortraitPerPage;
    switch (fontSize) {
    case 10: return table[0];
    case 12: return table[1];
    case 14: return table[2];
    default: return std::max(rowsThatFit, 1) * list.SideBySide;
    }
}

// A full page uses the rows planned for it; a partly filled one spreads its animals over the sets
// by rounding up. Seven animals in four sets give (7 + 3) / 4 = 2 rows.
int PrmBlockRows(const TPrmList &list, int perPage, int read)
{
    const int k = list.SideBySide;
    return read >= perPage ? perPage / k : (read + k - 1) / k;
}

// A missing yield prints as an empty cell, unlike a stored 0, which prints as a number.
QString PrmYieldText(const QVariant &kilograms)
{
    if (!kilograms.isValid() || kilograms.isNull())
        return QString();
    return SwedishFormat::Number(kilograms.toDouble(), 1);
}

QString PrmHeaderLine(const QVariant &created)
{
    return QStringLiteral("Sorterat på löpnummer.    Skapad ") + DateText(created);
}

// printFooter reserves room for exactly these seven lines, so its limit has to follow a change
// here.
QStringList PrmFooterLines(int animals)
{
    return {QString(),
            QString(),
            QString(28, u' ') + QStringLiteral("Mål") + QString(50, u' ') + QStringLiteral("Mål"),
            QString(),
            QStringLiteral("Tankprov 1: ") + QString(12, u'_') + QString(15, u' ') + QStringLiteral("Tankprov 2: ")
                + QString(12, u'_'),
            QString(),
            QStringLiteral("Totalt antal djur: ") + QString::number(animals)};
}

// ---- The form -------------------------------------------------------------------------------

TPrmListRappForm::TPrmListRappForm(const TPrmList &list, const TPrintCentralSource &source, QWidget *parent)
    : TRappForm(QStringLiteral("PrmRappForm%1").arg(list.Report), source, PrmHelpContext, parent), m_list(list)
{
}

TPrmListRappForm::~TPrmListRappForm() = default;

QString TPrmListRappForm::Title() const { return QString::fromUtf8(m_list.Title); }

void TPrmListRappForm::OpenData()
{
    const QSqlDatabase herd = Source().HerdConnection();
    PReport::ColumnCatalogue catalogue;
    PReport::BuildReportColumns(catalogue, 4, m_list.Report);
    // printSideBySide fills its cells by position, IDBONR first and IDKOPPNR second, and therefore
    // depends on this order.
    catalogue.setOrder(PReport::CatalogueOrder::IdColumn);
    m_columns = catalogue.rows();

    // The header of the test milking: its first row in key order.
    QSqlQuery head = SelectBound(herd, QStringLiteral("SELECT DASKAPAD FROM yr_prhuvud ORDER BY IDBFOR, IDBBES, rowid LIMIT 1"));
    m_created = head.next() ? head.value(0) : QVariant();
    if (m_created.isValid() && !m_created.isNull())
        m_created = QDate::fromString(m_created.toString().left(10), Qt::ISODate);

    m_milk.close();
    m_milk.setConnection(herd);
    m_milk.setTableName(QStringLiteral("yr_mjolk"));
    m_milk.setReadOnly(true);
    // Reading in IDBONR order is what makes "Sorterat på löpnummer" in the header line true.
    m_milk.setIndexFieldNames(CatalogueIndexFields(QStringLiteral("yr_mjolk"), QStringLiteral("IDBONR")));
    m_milk.open();
}

void TPrmListRappForm::PrintHeaderLines(ReportCanvas &canvas)
{
    canvas.printCenter(PrmHeaderLine(m_created), canvas.pageWidth() / 2);
    canvas.newLine();
}

// Sets one tab per column and, before each set but the first, a spacer tab without box lines.
// SetColumnTabs also hands back heading texts, which are dropped here.
void TPrmListRappForm::setCellTabs(ReportCanvas &canvas, quint8 lines)
{
    const double f = PReport::ColumnWidthFactor(FontSize);
    canvas.clearTabs();
    QString unused1, unused2;
    for (int set = 0; set < m_list.SideBySide; ++set) {
        if (set > 0)
            canvas.setTab(ReportCanvas::NA, ReportAlign::Left, f * m_list.SpacerUnits);
        SetColumnTabs(canvas, m_columns, FontSize, unused1, unused2, CellSides | lines);
    }
}

void TPrmListRappForm::PrintColumnHeadings(ReportCanvas &canvas)
{
    const double f = PReport::ColumnWidthFactor(FontSize);
    canvas.clearTabs();
    Heading1.clear();
    Heading2.clear();
    for (int set = 0; set < m_list.SideBySide; ++set) {
        if (set > 0) {
            canvas.setTab(ReportCanvas::NA, ReportAlign::Left, f * m_list.SpacerUnits);
            Heading1 += u'\t';
            Heading2 += u'\t';
        }
        for (const PReport::ReportColumn &column : m_columns) {
            if (column.colWidth > 0) {
                SetColumnTabs(canvas, {column}, FontSize, Heading1, Heading2);
                continue;
            }
            // The heading of the column that takes the rest of the line starts at its tab.
            canvas.setTab(ReportCanvas::NA, ReportAlign::Left, 0);
            Heading1 += u'\t' + column.header1;
            Heading2 += u'\t' + column.header2;
        }
    }
    if (canvas.linesLeft() > 7)
        PrintHeadingLines(canvas);
}

void TPrmListRappForm::PrintBody(ReportCanvas &canvas)
{
    // The list with one set has zeros in its per-page tables and must not reach printSideBySide.
    if (m_list.SideBySide == 1)
        printListOne(canvas);
    else
        printSideBySide(canvas);
    printFooter(canvas);
}

void TPrmListRappForm::printLine(ReportCanvas &canvas, const QString &line, int shade)
{
    canvas.setTabShade(shade);
    canvas.println(line);
    canvas.setTabShade(0);
}

// Each animal is one box of two lines, an empty one with the top edge and then the values with the
// bottom edge. The page is therefore broken when fewer than two lines are left.
void TPrmListRappForm::printListOne(ReportCanvas &canvas)
{
    const auto value = [this](const char *field) { return m_milk.value(QString::fromLatin1(field)); };
    // Both lines of every second animal are shaded.
    const auto shade = [this] { return Choices.DBCheckSkugg && (RowCounter / 2) % 2 == 1 ? 5 : 0; };
    for (m_milk.first(); !m_milk.eof(); m_milk.next()) {
        canvas.updateStatus();
        if (canvas.linesLeft() < 2)
            canvas.newPage();
        QString empty, values;
        for (const PReport::ReportColumn &column : m_columns) {
            empty += u'\t';
            values += u'\t';
            switch (column.idColumn) {
            case 0: values += IntegerText(value("IDBONR")); break;
            case 1: values += KeyText(value("IDKOPPNR")); break;
            case 2: values += PrmYieldText(value("KGMJMI")); break;
            case 3: values += PrmYieldText(value("KGMJKV")); break;
            case 4: values += PrmYieldText(value("KGMJMO")); break;
            case 5: values += DateText(value("DAHAEND")); break;
            case 6: values += value("BEKOMM").toString(); break;
            default: break;
            }
        }
        setCellTabs(canvas, ReportCanvas::BoxTop);
        printLine(canvas, empty, shade());
        // Counted per line, so twice an animal: 2 and 3 both halve to 1, which gives the two lines
        // of one animal the same shade.
        ++RowCounter;
        setCellTabs(canvas, ReportCanvas::BoxBottom);
        printLine(canvas, values, shade());
        ++RowCounter;
    }
}

// Animals are read a page at a time before their rows print, because the first row already needs
// animals from further down the table.
void TPrmListRappForm::printSideBySide(ReportCanvas &canvas)
{
    const int k = m_list.SideBySide;
    // A row prints while two lines are left below the page header.
    m_perPage = PrmAnimalsPerPage(m_list, FontSize, canvas.orientation() == QPageLayout::Landscape,
                                  canvas.linesLeft() - 1);
    const int cells = int(m_columns.size());
    // The values of the animals of one page, cell by cell: entry i holds cells i * cells ...
    std::vector<QString> page;
    // The page break is put off to the first row of the next block. There it shares one test with
    // a full page, so both together cause a single break, and the last block leaves its remaining
    // lines to the footer.
    bool newPageAsked = false;
    m_milk.first();
    while (!m_milk.eof()) {
        page.assign(std::size_t(m_perPage) * cells, QString());
        int read = 0;
        for (; read < m_perPage && !m_milk.eof(); ++read, m_milk.next()) {
            QString *entry = page.data() + std::size_t(read) * cells;
            const auto value = [this](const char *field) { return m_milk.value(QString::fromLatin1(field)); };
            entry[0] = IntegerText(value("IDBONR"));
            entry[1] = KeyText(value("IDKOPPNR"));
            // An entry has only as many cells as the list has columns; in a list of two columns
            // these writes would land in the cells of the following animals.
            if (cells >= 6) {
                entry[2] = PrmYieldText(value("KGMJMI"));
                entry[3] = PrmYieldText(value("KGMJKV"));
                entry[4] = PrmYieldText(value("KGMJMO"));
                entry[5] = DateText(value("DAHAEND"));
            }
        }
        const int rows = PrmBlockRows(m_list, m_perPage, read);
        setCellTabs(canvas, ReportCanvas::BoxTop | ReportCanvas::BoxBottom);
        for (int r = 0; r < rows; ++r) {
            canvas.updateStatus();
            if (canvas.linesLeft() < 2 || newPageAsked) {
                newPageAsked = false;
                canvas.newPage();
                // PrintColumnHeadings sets tabs of its own, so those of the cells are set again,
                // with a top edge for the first row of the page.
                setCellTabs(canvas, ReportCanvas::BoxTop | ReportCanvas::BoxBottom);
            }
            const int shade = Choices.DBCheckSkugg && RowCounter % 2 == 1 ? 5 : 0;
            // The animals run down the first set of columns and go on at the top of the next.
            for (int j = 0; j < k; ++j) {
                // With seven animals in two rows of four sets, row 0 prints 0, 2, 4 and 6, and row
                // 1 prints 1, 3, 5 and an empty cell, as 7 is not below read.
                const int index = r + j * rows;
                QString part;
                for (int c = 0; c < cells; ++c)
                    part += u'\t' + (index < read ? page[std::size_t(index) * cells + c] : QString());
                canvas.setTabShade(shade);
                if (j + 1 < k) {
                    canvas.print(part);
                    canvas.setTabShade(0);
                    canvas.print(QStringLiteral("\t"));
                } else {
                    canvas.println(part);
                }
            }
            ++RowCounter;
            canvas.setTabShade(0);
            // Further rows need no top edge, since the bottom edge of the row above serves as one.
            setCellTabs(canvas, ReportCanvas::BoxBottom);
        }
        if (!m_milk.eof())
            newPageAsked = true;
    }
}

void TPrmListRappForm::printFooter(ReportCanvas &canvas)
{
    // Keeps the footer in one piece. With no animals the body prints no rows, and the footer still
    // appears with a count of 0.
    if (canvas.linesLeft() < 7)
        canvas.newPage();
    canvas.clearTabs();
    for (const QString &line : PrmFooterLines(m_milk.recordCount()))
        canvas.println(line);
}

} // namespace Flinta
