/*
 * Turns the compiled-in column tables into in-memory catalogues and lays a report's columns out
 * across the page. A builder re-creates the caller's catalogue in one layout and appends the rows
 * of a (group, index) pair; ColumnsInPrintOrder then joins the fixed and the chosen animal
 * columns, and LayOutColumns turns that list into header texts and tab stops. The catalogue keeps
 * its rows in appending order and reads them through m_order, so sorting moves positions and not
 * rows. JoinForTabs writes the values of a line, which must come in the same order as the columns
 * given to LayOutColumns.
 */
#include "PReport.h"

#include "PReportColumns.h"
#include "SwedishCollation.h"

#include <algorithm>

namespace PReport {

namespace {

// COLJUST holds two characters here because a fixed column can carry one letter per tab set, and
// SORTORDER exists in this layout alone. The sizes describe the fields; append does not cut texts
// to them.
QList<FieldDef> fixedFields()
{
    return {
        {QStringLiteral("IDCOLUMN"), QMetaType::Short, 0},
        {QStringLiteral("NAMN"), QMetaType::QString, 30},
        {QStringLiteral("FORKORT"), QMetaType::QString, 10},
        {QStringLiteral("HEADER1"), QMetaType::QString, 30},
        {QStringLiteral("HEADER2"), QMetaType::QString, 30},
        {QStringLiteral("COLJUST"), QMetaType::QString, 2},
        {QStringLiteral("COLWIDTH"), QMetaType::Short, 0},
        {QStringLiteral("TABELL"), QMetaType::QString, 30},
        {QStringLiteral("TABCOL"), QMetaType::QString, 30},
        {QStringLiteral("SHOWCOND"), QMetaType::Bool, 0},
        {QStringLiteral("SORTORDER"), QMetaType::Int, 0},
    };
}

// NAMN is longer than in the fixed layout: "Dagar från födelse till 200-dagarsvikt" has 38
// characters, which fits 40 but not 30.
QList<FieldDef> animalFields()
{
    return {
        {QStringLiteral("IDCOLUMN"), QMetaType::Short, 0},
        {QStringLiteral("NAMN"), QMetaType::QString, 40},
        {QStringLiteral("FORKORT"), QMetaType::QString, 10},
        {QStringLiteral("HEADER1"), QMetaType::QString, 30},
        {QStringLiteral("HEADER2"), QMetaType::QString, 30},
        {QStringLiteral("COLJUST"), QMetaType::QString, 1},
        {QStringLiteral("COLWIDTH"), QMetaType::Short, 0},
        {QStringLiteral("TABELL"), QMetaType::QString, 30},
        {QStringLiteral("TABCOL"), QMetaType::QString, 30},
        {QStringLiteral("SHOWCOND"), QMetaType::Bool, 0},
    };
}

ReportColumn toColumn(const Columns::Row &row, CatalogueLayout layout)
{
    ReportColumn c;
    c.idColumn = row.id;
    c.namn = QString::fromUtf8(row.namn);
    c.forkort = QString::fromUtf8(row.forkort);
    c.header1 = QString::fromUtf8(row.header1);
    c.header2 = QString::fromUtf8(row.header2);
    c.colJust = QString::fromUtf8(row.just);
    c.colWidth = row.width;
    c.tabell = QString::fromUtf8(row.tabell);
    c.tabcol = QString::fromUtf8(row.tabcol);
    // Just the optional value that belongs to the layout is filled, so a sort order in an animal
    // row or a show condition in a fixed row is dropped.
    if (layout == CatalogueLayout::Fixed) {
        // Leaving the optional empty keeps an unset SORTORDER apart from a real 0.
        if (row.sortOrder != Columns::NoSortOrder)
            c.sortOrder = row.sortOrder;
    } else if (row.showCond) {
        c.showCond = true;
    }
    return c;
}

void appendAll(ColumnCatalogue &catalogue, Columns::RowList list, CatalogueLayout layout)
{
    for (const Columns::Row &row : list)
        catalogue.append(toColumn(row, layout));
}

} // namespace

// ---------------------------------------------------------------------------------------
// ColumnCatalogue

std::vector<ReportColumn> ColumnCatalogue::rows() const
{
    std::vector<ReportColumn> result;
    result.reserve(m_rows.size());
    for (int position : m_order)
        result.push_back(m_rows[std::size_t(position)]);
    return result;
}

void ColumnCatalogue::setOrder(CatalogueOrder order)
{
    // Remembers the row itself, since its position is about to change. This must be read before
    // m_order is reset; -1 stands for an empty catalogue.
    const int currentRow = m_current < 0 ? -1 : m_order[std::size_t(m_current)];
    m_orderKind = order;
    // Going back to the appending order first makes the stable sorts below break ties by it,
    // whatever order was in force before.
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    auto row = [this](int position) -> const ReportColumn & { return m_rows[std::size_t(position)]; };
    switch (order) {
    case CatalogueOrder::Appended:
        break;
    case CatalogueOrder::IdColumn:
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](int a, int b) { return row(a).idColumn < row(b).idColumn; });
        break;
    case CatalogueOrder::SortOrder:
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            return row(a).sortOrder.value_or(Columns::NoSortOrder)
                   < row(b).sortOrder.value_or(Columns::NoSortOrder);
        });
        break;
    case CatalogueOrder::Namn:
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            return Swedish::compare(row(a).namn, row(b).namn, false) < 0;
        });
        break;
    }
    // If the appended rows A, B, C are now read as C, A, B, a current row B moves from position 1
    // to 2.
    if (currentRow >= 0)
        m_current = int(std::find(m_order.begin(), m_order.end(), currentRow) - m_order.begin());
}

// Searches in the current order, so among duplicate numbers the first in that order wins. A miss
// leaves the current row where it was. The pointer refers into m_rows: it survives setOrder, but
// append may move the rows and close or create discards them.
const ReportColumn *ColumnCatalogue::findById(int idColumn)
{
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        if (m_rows[std::size_t(m_order[i])].idColumn == idColumn) {
            m_current = int(i);
            return &at(m_current);
        }
    }
    return nullptr;
}

// The comparison is exact and case-sensitive. The free-report rows 503 and 506 share a name, so
// this finds just the first of them in the current order.
const ReportColumn *ColumnCatalogue::findByName(const QString &namn)
{
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        if (m_rows[std::size_t(m_order[i])].namn == namn) {
            m_current = int(i);
            return &at(m_current);
        }
    }
    return nullptr;
}

void ColumnCatalogue::close()
{
    m_layout = CatalogueLayout::None;
    m_fields.clear();
    m_rows.clear();
    m_order.clear();
    m_orderKind = CatalogueOrder::Appended;
    m_current = -1;
}

// Closing first drops the rows of an earlier pair, so one catalogue can be reused. Passing None
// leaves it closed and without fields.
void ColumnCatalogue::create(CatalogueLayout layout)
{
    close();
    m_layout = layout;
    if (layout == CatalogueLayout::Fixed)
        m_fields = fixedFields();
    else if (layout == CatalogueLayout::Animal)
        m_fields = animalFields();
}

void ColumnCatalogue::append(ReportColumn row)
{
    // Adding the new row at the end of m_order is right only while m_order runs 0, 1, 2 and so on;
    // in a sorted order the row could land in the wrong place.
    if (m_orderKind != CatalogueOrder::Appended)
        setOrder(CatalogueOrder::Appended);
    m_rows.push_back(std::move(row));
    m_order.push_back(int(m_rows.size()) - 1);
    m_current = int(m_rows.size()) - 1;
}

// ---------------------------------------------------------------------------------------
// Builders

void BuildReportColumns(ColumnCatalogue &catalogue, int group, int index)
{
    // create runs for a pair without rows too, which keeps an empty catalogue apart from a closed
    // one.
    catalogue.create(CatalogueLayout::Fixed);
    appendAll(catalogue, Columns::FixedColumns(group, index), CatalogueLayout::Fixed);
}

void BuildAnimalColumns(ColumnCatalogue &catalogue, int group, int index)
{
    catalogue.create(CatalogueLayout::Animal);
    for (Columns::RowList list : Columns::AnimalColumns(group, index))
        appendAll(catalogue, list, CatalogueLayout::Animal);
}

void BuildWeighingColumns(ColumnCatalogue &catalogue, int group, int index)
{
    // create discards what the catalogue held, so the animal and the weighing columns of one
    // report need two catalogues.
    catalogue.create(CatalogueLayout::Animal);
    appendAll(catalogue, Columns::WeighingColumns(group, index), CatalogueLayout::Animal);
}

double ColumnWidthFactor(double fontSize)
{
    // Gives 1 at 10 points, 2 * 0.03 + 1.2 = 1.26 at 12 and -0.06 + 0.8 = 0.74 at 8, so widths
    // change faster than the font size.
    return (fontSize - 10) * 0.03 + fontSize / 10;
}

// ---------------------------------------------------------------------------------------
// Report groups

const QList<ReportGroup> &ReportGroups()
{
    // ReportName indexes this list by group number, so the position of an entry must equal its
    // group; without the row for group 7, group 8 would be found one place too early. The list is
    // built on the first call and lives until the program ends.
    static const QList<ReportGroup> groups = {
        {0, QStringLiteral("Ferbo"), QStringLiteral("Ferbo"),
         {QStringLiteral("SJV Ferbo"), QStringLiteral("Transporter, övriga noteringar"),
          QStringLiteral("Fullständig djurjournal +"), QStringLiteral("Fullständig djurjournal -"),
          QStringLiteral("CDB Avstämningsrapport"), QStringLiteral("SJV Kontrollrapport, aktiva"),
          QStringLiteral("SJV Kontrollrapport, utgångna handjur"),
          QStringLiteral("SJV Kontrollrapport, utgångna hondjur"),
          QStringLiteral("Kontrollrapport, tillfälligt ute"),
          QStringLiteral("Kontrollrapport, tillfälligt inne"),
          QStringLiteral("Tillfälligt ute/retur från tillfälligt ute"),
          QStringLiteral("Tillfälligt inne/retur från tillfälligt inne")}},
        {1, QStringLiteral("Flinta"), QStringLiteral("Aktuellt djurinnehav"),
         {QStringLiteral("Alla djur i besättningen"), QStringLiteral("Kor med avkommor"),
          QStringLiteral("Sjukdomar"), QStringLiteral("Sinläggningar"),
          QStringLiteral("Djur att betäcka/seminera")}},
        {2, QStringLiteral("Flinta"), QStringLiteral("Utgångna djur"),
         {QStringLiteral("Samtliga utgångna"), QStringLiteral("Sålda till liv"),
          QStringLiteral("Döda"), QStringLiteral("Sålda till slakt"),
          QStringLiteral("Tillfälligt ute")}},
        // The transaction list and the two sending reports: no catalogue columns.
        {3, QStringLiteral("Ferbo"), QStringLiteral("Export"), {}},
        {4, QStringLiteral("Flinta"), QStringLiteral("Provmjölkning"),
         {QStringLiteral("Provmjölkningslista 1"), QStringLiteral("Provmjölkningslista 2"),
          QStringLiteral("Provmjölkningslista 3")}},
        {5, QStringLiteral("Flinta"), QStringLiteral("Sjuk-/läkemedelsjournal"),
         {QStringLiteral("Datum + id"), QStringLiteral("Id + datum"),
          QStringLiteral("Diagnos + datum"), QStringLiteral("Läkemedel + datum")}},
        // The user's free reports, in the order of their list.
        {6, QStringLiteral("Flinta"), QStringLiteral("Fria rapporter"), {}},
        // Not chosen anywhere; treated like group 6.
        {7, QString(), QString(), {}},
        {8, QStringLiteral("Flinta"), QStringLiteral("Avel"),
         {QStringLiteral("Semineringar"), QStringLiteral("Betäckningar"),
          QStringLiteral("Avelstjurar")}},
        // Flinta's print dialog of the analyses: counts by date, then two animal lists.
        {9, QStringLiteral("Flinta"), QString(),
         {QStringLiteral("Antalsdeklaration"), QStringLiteral("Antalsdeklaration"),
          QStringLiteral("Djurkategorier")}},
        {10, QStringLiteral("Flinta"), QStringLiteral("Vägning"),
         {QStringLiteral("Djur för vägning"), QStringLiteral("Vägningsresultat 1"),
          QStringLiteral("Vägningsresultat 2"), QStringLiteral("Prognos 1"),
          QStringLiteral("Prognos 2 (beräknad vikt)"),
          QStringLiteral("Prognos 2 (beräknat datum)")}},
    };
    return groups;
}

QString ReportName(int group, int index)
{
    const QList<ReportGroup> &groups = ReportGroups();
    if (group < 0 || group >= groups.size())
        return {};
    const QStringList &reports = groups[group].reports;
    // Groups 3, 6 and 7 have no names here and give an empty text for any index.
    return index >= 0 && index < reports.size() ? reports[index] : QString();
}

bool PrintsBySortOrder(int group, int index)
{
    return group == 0 && index >= 4 && index <= 11;
}

bool UsesTwoTabSets(int group, int index)
{
    return (group == 0 && index == 0) || PrintsBySortOrder(group, index) || group == 5;
}

QList<int> JournalSideColumns(JournalSide side)
{
    // Both sides take nine columns and share the numbers 2 to 6.
    if (side == JournalSide::Incoming)
        return {0, 2, 3, 4, 5, 6, 7, 8, 9};
    return {1, 2, 3, 4, 5, 6, 10, 11, 12};
}

// ---------------------------------------------------------------------------------------
// Layout

namespace {

// Only the upper-case letters count: "l" gives Center, just as "C" does.
Justify justifyLetter(QChar letter)
{
    if (letter == QLatin1Char('L'))
        return Justify::Left;
    if (letter == QLatin1Char('R'))
        return Justify::Right;
    return Justify::Center;
}

} // namespace

Justify JustifyOf(const QString &colJust)
{
    return colJust.size() == 1 ? justifyLetter(colJust[0]) : Justify::Center;
}

// With "LR", set 1 is left-justified and set 2 right-justified; a tabSet other than 1 takes the
// second letter. A one-letter value gives both sets the same justification.
Justify JustifyOf(const QString &colJust, int tabSet)
{
    if (colJust.size() == 2)
        return justifyLetter(colJust[tabSet == 1 ? 0 : 1]);
    return JustifyOf(colJust);
}

int EffectiveFontSize(int storedFontSize)
{
    return storedFontSize <= 0 ? 10 : storedFontSize;
}

ColumnLayout LayOutColumns(const std::vector<ReportColumn> &columns, int storedFontSize,
                           const PageGeometry &page, bool twoTabSets)
{
    const double f = ColumnWidthFactor(EffectiveFontSize(storedFontSize));
    ColumnLayout layout;
    layout.twoTabSets = twoTabSets;
    double left = page.leftMargin;
    for (const ReportColumn &column : columns) {
        layout.header1 += QLatin1Char('\t') + column.header1;
        layout.header2 += QLatin1Char('\t') + column.header2;

        // A left-justified column other than the first code gets one unit more, so that
        // its text does not touch the box line of the column before it.
        const int e = (column.colJust == QLatin1String("L") && column.idColumn > 0) ? 1 : 0;
        TabStop tab;
        tab.idColumn = column.idColumn;
        tab.left = left;
        tab.margin = f * (2 + e);
        // The left margin cancels out: with a 210 mm page, a 5 mm strip, left at 110 and f = 1,
        // the width is 210 - 5 - 110 - 2 = 93. This column has to come last, because it leaves
        // only 2 * f of the printable line after it.
        if (column.colWidth == -1) {
            // The free-text column takes what is left of the printable line.
            tab.width = page.pageWidth - page.unprintableRight - page.leftMargin
                        - (left - page.leftMargin) - 2 * f;
        } else {
            // COLWIDTH 18 with "L" and a number above 0 gives 1.26 * 19 = 23.94 mm at 12 points.
            tab.width = f * (column.colWidth + e);
        }
        left += tab.width;
        layout.lineWidth += tab.width;

        // Position, width and margin are the same in both sets. Only the justification differs, so
        // one tab is changed and pushed twice.
        if (twoTabSets) {
            tab.justify = JustifyOf(column.colJust, 1);
            layout.tabSet1.push_back(tab);
            tab.justify = JustifyOf(column.colJust, 2);
            layout.tabSet2.push_back(tab);
        } else {
            tab.justify = JustifyOf(column.colJust);
            layout.tabSet1.push_back(tab);
            layout.tabSet2.push_back(tab);
        }
    }
    return layout;
}

// An empty value still gets its tab character, so the values after it stay at their own stops. An
// empty list gives an empty line.
QString JoinForTabs(const QStringList &values)
{
    QString line;
    for (const QString &value : values)
        line += QLatin1Char('\t') + value;
    return line;
}

std::vector<ReportColumn> ColumnsInPrintOrder(const ColumnCatalogue &fixed, bool bySortOrder,
                                              const ColumnCatalogue *animal,
                                              const QList<int> &chosenIds)
{
    // Sorting a copy leaves the order and the current row of the caller's catalogue alone.
    ColumnCatalogue ordered = fixed;
    ordered.setOrder(bySortOrder ? CatalogueOrder::SortOrder : CatalogueOrder::IdColumn);
    std::vector<ReportColumn> result = ordered.rows();
    if (animal) {
        // findById moves the current row, so the search needs a copy too. push_back copies each
        // column before lookup goes out of scope. A number chosen twice is printed twice.
        ColumnCatalogue lookup = *animal;
        for (int id : chosenIds) {
            if (const ReportColumn *column = lookup.findById(id))
                result.push_back(*column);
        }
    }
    return result;
}

} // namespace PReport
