#pragma once
// The pattern every report form of Flinta's print central follows: the window
// "Utskriftstatus" that draws the whole report once it shows, to the printer or to the
// report file (preview, PDF); the font size of the report's settings (10 when unset)
// with a bold title 16/10 of it and bold column headings; margins of 15, 10, 10 and
// 10 mm; the page header with the herd, today, the page number, the title, the criteria
// line and the group and sort line; the column headings and tab stops of the report's
// catalogue columns; the printing of a row with its shading or its blank line after
// every five lines; and the test of the groups marked for printing.
//
// A form derives from it and gives its title, data, criteria line, sort names and rows;
// what it does differently (status text, line height, blank-line rule) it sets when it
// is made. It reads the print central only through TPrintCentralSource, so a test runs
// it with plain parameters. A report stopped with "Avbryt" closes with Cancel, so that the
// print central shows and renders nothing of it.
#include "DataSetFilter.h"
#include "PReport.h"
#include "PrintCentralSource.h"
#include "ReportDocument.h"
#include "ReportStatusWindow.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <vector>

class QPrinter;
class ReportCanvas;

namespace Flinta {

class TRappForm : public TReportStatusWindow {
    Q_OBJECT
public:
    ~TRappForm() override;

    // Set by the print central before the form is shown: the report goes to the report
    // file (preview or PDF) rather than to the printer.
    bool UseFiler = false;
    // The report file; empty: the one of TGlobals.
    QString ReportFileName;
    // The printer the print central's "Skr&ivare..." chose; empty: the system's default.
    QString PrinterName;
    // Where the printer prints when it is the target: a PDF file when set (tests), else
    // the system's printer.
    static inline QString PrinterOutputFile;

    // Whether the report has columns to print (the free reports may have none).
    virtual bool HasColumns() const { return true; }

    // Sets up the canvas for one run (fonts, margins, orientation, destination, status)
    // and connects the page header and the body to it; the canvas's execute draws the
    // report. The window does this when it shows; a test calls it on a canvas of its own.
    // Throws TavoError when the report's data cannot be read.
    void Prepare(ReportCanvas &canvas);

    // --- values of the run, set by Prepare ---
    int FontSize = 10;
    ReportFontSpec BaseFont, TitleFont, HeadingFont;
    double HeadingSpacing = 1.0; // millimetres before and after the column headings
    int RowCounter = 0;          // rows printed so far
    QString Heading1, Heading2;  // the two heading lines, a tab before each column
    TPrintChoices Choices;       // the print central's fields as the run began

    const TPrintCentralSource &Source() const { return m_source; }

protected:
    TRappForm(const QString &objectName, const TPrintCentralSource &source, int helpContext, QWidget *parent);

    // --- the report's own parts ---
    virtual QString Title() const = 0;
    // Opens, filters and orders the report's data (before the first page).
    virtual void OpenData() {}
    // The columns in print order: by default the report's catalogue columns by IDCOLUMN.
    virtual std::vector<PReport::ReportColumn> Columns() const;
    // The line under the title; nothing is printed when it is blank.
    virtual QString CriteriaLine() const { return QString(); }
    // The name of a sort entry in the group and sort line.
    virtual QString SortName(int) const { return QString(); }
    // The lines between the title and the column headings: the criteria line and the
    // group and sort line.
    virtual void PrintHeaderLines(ReportCanvas &canvas);
    // The tab stops of the columns and, when more than 7 lines are left (or with
    // HeadingsOnEveryPage on every page), the two heading lines.
    virtual void PrintColumnHeadings(ReportCanvas &canvas);
    virtual void PrintBody(ReportCanvas &canvas) = 0;

    // The two heading lines in the bold heading font, with the heading spacing before and
    // after; each line with its own saved tab set where one is given.
    void PrintHeadingLines(ReportCanvas &canvas, int tabSet1 = 0, int tabSet2 = 0);
    // "Grupp: " with the marked groups when "Grupper" is checked, then "Sorterat på " (or
    // ", sorterat på ") and the name of the chosen sort entry.
    QString GroupSortLine() const;
    // Prints one row of the report: status, a new page when fewer than 2 lines are left,
    // the shading of every second row or the blank line after five lines, the row.
    void PrintRow(ReportCanvas &canvas, const QString &line);
    // Whether an animal passes the group filter: always while "Grupper" is unchecked.
    bool InChosenGroups(const QString &idfor, const QString &idbes, const QString &idonr, const QString &kdkoen,
                        const QString &idfaar) const;

    // --- where a form differs ---
    QString StatusFormat = QStringLiteral("Redigerar sida %p");
    // The status while the report file is written, when it differs from StatusFormat.
    QString FilerStatusFormat;
    // The blank line without shading follows a line number less this on the page.
    int BlankLineOffset = 2;
    // The blank line may come before the first row of the report (tested on the page's
    // line number instead of on the rows already printed).
    bool BlankLineBeforeFirstRow = false;
    // Six lines per inch instead of the line height of the font.
    bool SixLinesPerInch = false;
    // The heading spacing also before the column headings, not only after them.
    bool HeadingSpaceBefore = true;
    // The column headings whatever the number of lines left on the page.
    bool HeadingsOnEveryPage = false;
    // Landscape whatever "&Liggande utskrift" says.
    bool AlwaysLandscape = false;

    void runReport(ReportCanvas &canvas) override;

private:
    void printPageHeader(ReportCanvas &canvas);

    const TPrintCentralSource &m_source;
    std::unique_ptr<QPrinter> m_printer;
    std::vector<PReport::ReportColumn> m_columns;
};

// The conditions of a selection row: field >= the from-date and <= the to-date of the
// edits (each only when its edit holds a date; one that does not read raises TavoError
// naming the caption and "från" or "till"), or the same with the whole numbers typed (each
// only when its edit is not blank; a text that is no number gives -1).
void AddDateRange(DataSetCondition &condition, const QString &field, const QString &from, const QString &to,
                  const QString &caption);
void AddNumberRange(DataSetCondition &condition, const QString &field, const QString &from, const QString &to);

// A hundredth of an inch in millimetres: the unit of the tab stops' inner margins.
inline constexpr double HundredthInch = 0.254;

// The justification of a column's cells by its COLJUST: "L" left, "R" right, else centered.
ReportAlign ColumnAlign(const QString &colJust);

// Sets one tab stop per column from the left margin on, each where the previous one
// ends: the catalogue width times ColumnWidthFactor, one unit wider and with one unit
// more of inner margin (2 hundredths of an inch times the factor) for a left-justified
// column of IDCOLUMN above 0. A column of width 0 or less takes the rest of the line: it
// ends twice the factor before the right edge of the printable area. Appends each
// column's two headings, after a tab, to the heading lines. Returns the width of the
// columns in millimetres.
double SetColumnTabs(ReportCanvas &canvas, const std::vector<PReport::ReportColumn> &columns, int fontSize,
                     QString &heading1, QString &heading2, quint8 boxLines = 0);
// The width of a column that takes the rest of the line after `before` millimetres of
// columns: to twice the factor before the right edge of the printable area.
double RestOfLineWidth(const ReportCanvas &canvas, double before, int fontSize);

// The date typed in a selection edit: null for a blank text; a text that is no date
// (yymmdd, yyyymmdd or with dashes) raises TavoError naming the edit's caption.
QDate SelectionEditDate(const QString &text, const QString &caption);
// The field list of an order of the index catalogue ("DAUTGANG DESC;IDBONR;KDKOEN").
QString CatalogueIndexFields(const QString &table, const QString &index);

// The cell texts the forms print: a number as a plain integer, a date in the short date
// form, nothing for an empty field.
QString IntegerText(const QVariant &value);
QString DateText(const QVariant &value);
// A date field (a date or its ISO text) as a date; null for an empty field.
QDate FieldDate(const QVariant &value);
// The text of a field value as the group test and the identity take it: a number without
// decimals when it has none.
QString KeyText(const QVariant &value);
// "-" and the check digit of a Swedish identity; empty for another association and for
// numbers that make no Swedish identity.
QString CheckDigitPart(const QString &association, const QString &herd, const QString &animal);
// An identity as the forms print it: IDFOR-IDBES-IDONR (their KeyText) fitted to 2, 6 and 4
// characters, then CheckDigitPart.
QString ReportIdentityText(const QVariant &idfor, const QVariant &idbes, const QVariant &idonr);

// The females the boxes "Kor" and "Kvigor" let through, as a condition on KDKOEN and
// KVKALV (a female without a calving count is a heifer); males always pass.
DataSetCondition FemaleCategoryCondition(bool cows, bool heifers);

// The group numbers of every animal of the herd, by GroupMemberKey, in the order the
// data module's group query gives them; read once for a whole report.
QHash<QString, QList<int>> ReadAnimalGroupNumbers(const QSqlDatabase &herd);

// One report of a family of report forms that differ only in a row of data: the family's
// form given the row that MemberOf(Member) returns.
template <class TFamily, auto MemberOf, int Member>
class TFamilyMemberForm : public TFamily {
public:
    explicit TFamilyMemberForm(const TPrintCentralSource &source, QWidget *parent = nullptr)
        : TFamily(MemberOf(Member), source, parent)
    {
    }
};

} // namespace Flinta
