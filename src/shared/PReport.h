#pragma once
// The report column catalogue: which columns each fixed report of the herd register and
// the barn journal prints, which optional animal columns the user may add to it, and the
// rule by which every such report lays its columns out across the page.
//
// A catalogue is built in memory on request and belongs to the caller; nothing is
// cached, so each report form and each opening of the column chooser gets its own copy.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace PReport {

// ---------------------------------------------------------------------------------------
// The catalogue

// The two row layouts: the fixed columns of a report, and the animal and weighing columns.
enum class CatalogueLayout { None, Fixed, Animal };

// One field of a layout: name, type and, for texts, the most characters it holds.
struct FieldDef {
    QString name;
    QMetaType::Type type;
    int size = 0;
};

// One catalogue row. Texts that a row does not define are empty; SHOWCOND and SORTORDER
// keep "unset" apart from a value because the layouts do.
struct ReportColumn {
    int idColumn = 0;
    QString namn;
    QString forkort;
    QString header1;
    QString header2;
    QString colJust;
    int colWidth = 0;  // millimetres at 10 points; -1 = the free-text column ending the line
    QString tabell;
    QString tabcol;
    std::optional<bool> showCond;  // animal layout only
    std::optional<int> sortOrder;  // fixed layout only

    // SHOWCOND as the chooser reads it: unset reads as false.
    bool showCondition() const { return showCond.value_or(false); }
};

// Orders in which a catalogue can be read.
enum class CatalogueOrder {
    Appended,   // no index: the order of appending
    IdColumn,   // IDCOLUMN
    SortOrder,  // SORTORDER (unset first), rows with the same value in appending order
    Namn,       // NAMN in Swedish order
};

// An in-memory catalogue: the rows of one (report group, report index) pair in one layout,
// readable in any of the orders above, with a current row.
class ColumnCatalogue {
public:
    bool isOpen() const { return m_layout != CatalogueLayout::None; }
    CatalogueLayout layout() const { return m_layout; }
    // Field definitions of the layout, in field order (empty while closed).
    const QList<FieldDef> &fields() const { return m_fields; }

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // Row i in the current order.
    const ReportColumn &at(int i) const { return m_rows[std::size_t(m_order[std::size_t(i)])]; }
    // All rows in the current order (a copy).
    std::vector<ReportColumn> rows() const;

    // Sets the order the rows are read in; the current row stays the same row.
    void setOrder(CatalogueOrder order);
    CatalogueOrder order() const { return m_orderKind; }

    // Finds a row; null when there is none. Makes it the current row.
    const ReportColumn *findById(int idColumn);
    const ReportColumn *findByName(const QString &namn);

    // The current row's position in the current order, -1 when the catalogue is empty.
    int currentIndex() const { return m_current; }
    const ReportColumn *current() const { return m_current < 0 ? nullptr : &at(m_current); }

    // Discards the definition and the rows.
    void close();

    // Used by the builders: close, define the layout's fields and open empty.
    void create(CatalogueLayout layout);
    // Appends a row and makes it the current row (order becomes Appended).
    void append(ReportColumn row);

private:
    CatalogueLayout m_layout = CatalogueLayout::None;
    QList<FieldDef> m_fields;
    std::vector<ReportColumn> m_rows;  // in appending order
    std::vector<int> m_order;          // positions into m_rows in the current order
    CatalogueOrder m_orderKind = CatalogueOrder::Appended;
    int m_current = -1;
};

// The fixed columns of a pair, always printed. The catalogue is re-created in the fixed
// layout; a pair without fixed columns leaves it open and empty.
void BuildReportColumns(ColumnCatalogue &catalogue, int group, int index);
// The optional animal columns of a pair, in the animal layout.
void BuildAnimalColumns(ColumnCatalogue &catalogue, int group, int index);
// The computed columns of the weighing reports, in the animal layout.
void BuildWeighingColumns(ColumnCatalogue &catalogue, int group, int index);

// Scales the catalogue's widths (given at 10 points) to the report's font size.
double ColumnWidthFactor(double fontSize);

// ---------------------------------------------------------------------------------------
// Report groups

// A report group: the program and print-central tab (or dialog) where its reports are
// chosen, and the names of its reports by index (empty where the group has no fixed list).
struct ReportGroup {
    int group;
    QString program;
    QString chosenIn;
    QStringList reports;
};

// Groups 0 to 10 in order.
const QList<ReportGroup> &ReportGroups();
// The name of a report, or an empty text for a pair outside the table.
QString ReportName(int group, int index);

// Reports that print their fixed columns by SORTORDER instead of IDCOLUMN: the CDB
// reconciliation and control reports 0.4 to 0.11.
bool PrintsBySortOrder(int group, int index);
// Reports that build one tab set per header line: 0.0, 0.4 to 0.11 and group 5.
bool UsesTwoTabSets(int group, int index);

// The sides of the barn journal (report 0.0): the incoming side ("+") prints the columns
// 0 and 2 to 9, the outgoing side ("-") the columns 1 to 6 and 10 to 12.
enum class JournalSide { Incoming, Outgoing };
QList<int> JournalSideColumns(JournalSide side);

// ---------------------------------------------------------------------------------------
// Laying the columns out across the page (lengths in millimetres, inner margins in
// hundredths of an inch as the report engines take them)

enum class Justify { Left, Right, Center };

// Justification of a column on a report with one tab set: "L", "R", "C"; anything else
// (also the two-letter "LR") is centered.
Justify JustifyOf(const QString &colJust);
// Justification on tab set 1 or 2 of a report with two tab sets: a two-letter value gives
// its first letter to set 1 and its second to set 2.
Justify JustifyOf(const QString &colJust, int tabSet);

// The font size a report prints in: the stored size (YR_RAPPINS.KDTYPSN), or 10 when
// that is 0 or less.
int EffectiveFontSize(int storedFontSize);

// One tab stop of a report line.
struct TabStop {
    int idColumn = 0;
    double left = 0;    // from the page's left edge
    double width = 0;
    double margin = 0;  // inner margin on both sides of the text, in hundredths of an inch
    Justify justify = Justify::Left;
};

// Where the columns may go on the page.
struct PageGeometry {
    double leftMargin = 0;        // where the first tab starts
    double pageWidth = 0;         // the paper's width
    double unprintableRight = 0;  // the printer's unprintable right strip
};

// The layout of a report's columns: the two header texts (a tab character before each
// column's header), the tab sets, and the width of the line.
struct ColumnLayout {
    QString header1;
    QString header2;
    std::vector<TabStop> tabSet1;  // header line 1
    std::vector<TabStop> tabSet2;  // header line 2 and the values
    double lineWidth = 0;
    bool twoTabSets = false;  // false: both lists are the same one tab set
};

// Lays out columns given in print order. storedFontSize is YR_RAPPINS.KDTYPSN as read by
// the caller. A column with COLWIDTH -1 gets the rest of the line.
ColumnLayout LayOutColumns(const std::vector<ReportColumn> &columns, int storedFontSize,
                           const PageGeometry &page, bool twoTabSets);

// A report line's values joined for the tab stops: a tab character before each value.
QString JoinForTabs(const QStringList &values);

// The columns a report prints, in print order: the fixed columns by IDCOLUMN (by
// SORTORDER where bySortOrder), then the chosen animal columns in the order of their
// stored slots (chosenIds); a chosen number that the animal catalogue lacks is skipped.
std::vector<ReportColumn> ColumnsInPrintOrder(const ColumnCatalogue &fixed, bool bySortOrder,
                                              const ColumnCatalogue *animal = nullptr,
                                              const QList<int> &chosenIds = {});

} // namespace PReport
