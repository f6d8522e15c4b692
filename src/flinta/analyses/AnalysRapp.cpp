/*
 * Prints a data set as one of three list reports, chosen by ReportNo. PrepareAnalysReport hooks a
 * shared AnalysReportRun to the canvas and measures the table; the width decides the orientation,
 * and execute then prints through the callbacks. Every line is a tab-separated string whose tabs
 * must match, one for one, the tab boxes set in headings. The column widths are measured once and
 * reused, so the rows should not change between preparing and printing.
 */
#include "AnalysRapp.h"

#include "DataSet.h"
#include "Errors.h"
#include "PReport.h"
#include "ReportCanvas.h"
#include "SwedishFormat.h"

#include <QLabel>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Flinta {

namespace {

// Pads on the left only: "78" at width 4 becomes "0078", and a longer text is kept whole.
QString padZeros(const QString &text, int width) { return text.rightJustified(width, QLatin1Char('0')); }

// Null values give an empty cell rather than a zero, and dates print in ISO form, such as
// 2024-05-01.
QString cellText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// The inner margin of a cell on each side, millimetres.
constexpr double AnalysCellMargin = 2;

// The state of one run: the columns, the rows in print order and the running sums.
class AnalysReportRun {
public:
    AnalysReportRun(ReportCanvas &canvas, const TAnalysReportInput &input) : m_canvas(canvas), m_in(input)
    {
        // A size of zero or less means 10 points, the size at which one unit of a catalogue width
        // is one millimetre.
        m_d = input.FontSize <= 0 ? 10 : input.FontSize;
        PReport::ColumnCatalogue catalogue;
        PReport::BuildReportColumns(catalogue, 9, input.ReportNo);
        // Sorting by IdColumn fixes the left-to-right order that fitColumns, headings and body all
        // follow, which keeps tab boxes and cell texts paired.
        catalogue.setOrder(PReport::CatalogueOrder::IdColumn);
        m_columns = catalogue.rows();
    }

    // Ends with the column headings, which also set the tab boxes; without them the rows of body
    // would have no columns to fall into.
    void header()
    {
        const QString title = m_in.ReportNo == 2 ? QStringLiteral("Djurkategorier") : QStringLiteral("Antalsdeklaration");
        PrintHerdReportHead(m_canvas, m_d, m_in.HerdName, m_in.Today, QStringLiteral("SE - ") + m_in.Herd, title);
        m_canvas.printCenter(m_in.DateLine, m_canvas.pageWidth() / 2);
        m_canvas.newLine();
        m_canvas.printCenter(m_in.SelectionLine, m_canvas.pageWidth() / 2);
        m_canvas.newLine();
        m_canvas.setItalic(false);
        headings();
    }

    void body()
    {
        m_canvas.setBold(false);
        m_printed = 0;
        int count = 0;
        double totals[6] = {};
        const std::vector<int> order = rowOrder();
        for (int row : order) {
            QString line;
            for (const PReport::ReportColumn &column : m_columns) {
                // The extra tab steps over the empty spacer box. Two left-aligned columns with
                // texts A and B therefore give tab, A, tab, tab, B. The condition must agree with
                // hasSpacer.
                if (column.idColumn > 0 && column.colJust == QLatin1String("L"))
                    line += QLatin1Char('\t');
                line += QLatin1Char('\t') + cell(row, column.idColumn);
            }
            // Only report 0 has sums. Slots 0 to 4 follow the printed columns 1 to 5, and slot 5
            // holds females plus males, added up whatever groups are chosen, just as the total
            // column is.
            if (m_in.ReportNo == 0) {
                static const char *const counts[] = {"ANMJKKOR", "ANAMDIKOR", "ANKVIGOR", "ANHONDJUR", "ANHANDJUR"};
                for (int i = 0; i < 5; ++i)
                    totals[i] += value(row, counts[i]).toDouble();
                totals[5] += value(row, "ANHONDJUR").toDouble() + value(row, "ANHANDJUR").toDouble();
            }
            ++count;
            printRow(line);
        }
        QString summary;
        // A single row gets no average or count; the summary line is then printed empty.
        if (count > 1) {
            if (m_in.ReportNo == 0) {
                summary = QStringLiteral("\tMedel:");
                // Repeats the rules by which cell shows or blanks a column, so that no average
                // stands under an empty column. The two must be changed together.
                const bool shown[] = {chosen(dgMjolkkor), chosen(dgAmDikor), chosen(dgKvigor),
                                      chosen(dgMjolkkor | dgAmDikor | dgKvigor), chosen(dgHandjur)};
                for (int i = 0; i < 5; ++i)
                    summary += QLatin1Char('\t') + (shown[i] ? AverageText(totals[i], count) : QString());
                summary += QLatin1Char('\t') + AverageText(totals[5], count);
            } else {
                summary = QStringLiteral("\tAntal:\t") + QString::number(count);
            }
        }
        m_canvas.println(QString());
        m_canvas.println(summary);
    }

private:
    bool chosen(int groups) const { return (m_in.Groups & groups) != 0; }
    // A left-aligned column after the first gets an empty column one unit wide before it.
    static bool hasSpacer(const PReport::ReportColumn &column)
    {
        return column.idColumn > 0 && column.colJust == QLatin1String("L");
    }

    // The width of each column: its catalogue width at the font size, widened where its
    // heading or its widest cell would not fit inside the margins, so that no text runs
    // into the next column. Measured once for the run.
    void fitColumns()
    {
        // TableWidth normally gets here first, before printing; later calls from headings find the
        // widths ready.
        if (!m_widths.empty())
            return;
        m_tableWidth = 0;
        // Measuring changes the canvas font and weight, so the current font is kept and put back
        // at the end.
        const ReportFontSpec font = m_canvas.font();
        const double unit = m_d / 10.0;
        std::vector<double> widest(m_columns.size(), 0.0);
        m_canvas.setFont(QStringLiteral("Arial"), m_d);
        // Headings are printed bold and cells are not, so each is measured in its own weight. Only
        // the rows that rowOrder selects count.
        m_canvas.setBold(true);
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            widest[i] = std::max(m_canvas.textWidth(m_columns[i].header1), m_canvas.textWidth(m_columns[i].header2));
        m_canvas.setBold(false);
        for (int row : rowOrder())
            for (std::size_t i = 0; i < m_columns.size(); ++i)
                widest[i] = std::max(widest[i], m_canvas.textWidth(cell(row, m_columns[i].idColumn)));
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            // At 10 points, a catalogue width of 20 with a widest text of 18 mm gives max(20, 18 +
            // 4 + 0.5) = 22.5 mm. At 12 points the unit is 1.2, so the catalogue width alone
            // becomes 24 mm.
            m_widths.push_back(std::max(m_columns[i].colWidth * unit, widest[i] + 2 * AnalysCellMargin + 0.5));
            m_tableWidth += m_widths.back() + (hasSpacer(m_columns[i]) ? unit : 0);
        }
        m_canvas.setFont(font);
    }

public:
    // The width of the whole table, spacers included, in millimetres.
    double TableWidth()
    {
        fitColumns();
        return m_tableWidth;
    }

private:

    void headings()
    {
        fitColumns();
        // The tab boxes are rebuilt from nothing on each call; otherwise a second call would add
        // its boxes to the earlier ones.
        m_canvas.clearTabs();
        QString line1, line2;
        const double unit = m_d / 10.0;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const PReport::ReportColumn &column = m_columns[i];
            if (hasSpacer(column)) {
                m_canvas.setTab(ReportCanvas::NA, ReportAlign::Left, unit, AnalysCellMargin);
                line1 += QLatin1Char('\t');
                line2 += QLatin1Char('\t');
            }
            const ReportAlign align = column.colJust == QLatin1String("R")   ? ReportAlign::Right
                                      : column.colJust == QLatin1String("C") ? ReportAlign::Center
                                                                             : ReportAlign::Left;
            m_canvas.setTab(ReportCanvas::NA, align, m_widths[i], AnalysCellMargin);
            line1 += QLatin1Char('\t') + column.header1;
            line2 += QLatin1Char('\t') + column.header2;
        }
        // Near the foot of the page the heading texts are left out, but the tab boxes are already
        // set, so rows still print in their columns.
        if (m_canvas.linesLeft() < 8)
            return;
        m_canvas.lineFeed(unit);
        m_canvas.setBold(true);
        m_canvas.println(line1);
        // Report 0 has a one-line heading; the second line belongs to the other reports.
        if (m_in.ReportNo != 0)
            m_canvas.println(line2);
        m_canvas.lineFeed(unit);
        m_canvas.setBold(false);
    }

    void printRow(const QString &line) { PrintListRow(m_canvas, m_in.OnRow, m_in.Shading, m_printed, line); }

    // An unknown field gives a null value, which becomes an empty cell, or 0 where a number is
    // added up.
    QVariant value(int row, const char *field) const
    {
        const int f = m_in.Rows->fieldIndex(QString::fromLatin1(field));
        return f < 0 ? QVariant() : m_in.Rows->valueAt(row, f);
    }

    // The column numbers are the catalogue's idColumn values. Report 0 reads day totals and blanks
    // the groups not chosen; the other reports read one animal per row.
    QString cell(int row, int column) const
    {
        if (m_in.ReportNo == 0) {
            switch (column) {
            case 0: return cellText(value(row, "DAAKT"));
            case 1: return chosen(dgMjolkkor) ? cellText(value(row, "ANMJKKOR")) : QString();
            case 2: return chosen(dgAmDikor) ? cellText(value(row, "ANAMDIKOR")) : QString();
            case 3: return chosen(dgKvigor) ? cellText(value(row, "ANKVIGOR")) : QString();
            // The females' sum is shown as soon as one of the three female groups is chosen.
            case 4: return chosen(dgMjolkkor | dgAmDikor | dgKvigor) ? cellText(value(row, "ANHONDJUR")) : QString();
            case 5: return chosen(dgHandjur) ? cellText(value(row, "ANHANDJUR")) : QString();
            case 6: return QString::number(value(row, "ANHONDJUR").toInt() + value(row, "ANHANDJUR").toInt());
            default: return QString();
            }
        }
        switch (column) {
        case 0: {
            // Parts 12, 3456 and 78 with check digit 9 become "12-003456-0078-9"; without a check
            // digit the last dash is left out too.
            QString id = padZeros(cellText(value(row, "IDFOR")), 2) + QLatin1Char('-')
                         + padZeros(cellText(value(row, "IDBES")), 6) + QLatin1Char('-')
                         + padZeros(cellText(value(row, "IDONR")), 4);
            const QString check = cellText(value(row, "IDKONTSIFF"));
            if (!check.isEmpty())
                id += QLatin1Char('-') + check;
            return id;
        }
        case 1: return cellText(value(row, "IDBONR"));
        case 2: return cellText(value(row, "BEDJURTYP"));
        case 3: return cellText(value(row, "BERAS"));
        case 4: return cellText(value(row, "DAFOED"));
        case 5: return cellText(value(row, "DASENKALVN"));
        case 6: return cellText(value(row, "KVKALV"));
        case 7: return cellText(value(row, "ANAALDER"));
        case 8: return cellText(value(row, "DABOKF"));
        case 9: return cellText(value(row, "DAFPLUS"));
        case 10: return cellText(value(row, "DASPLUS"));
        default: return QString();
        }
    }

    // The rows in the report's own order: report 0 newest day first; report 1 by day
    // (newest first, only the chosen day when there is one), then barn number and
    // identity; report 2 by barn number and identity.
    std::vector<int> rowOrder() const
    {
        std::vector<int> rows;
        // Without an open data set there are no rows: the widths then come from the catalogue and
        // headings alone, and body prints just its two empty closing lines.
        if (!m_in.Rows || !m_in.Rows->isActive())
            return rows;
        const int day = m_in.Rows->fieldIndex(QStringLiteral("DAAKT"));
        for (int r = 0; r < m_in.Rows->recordCount(); ++r) {
            // The chosen day narrows report 1 only; an invalid ReportDate keeps every day.
            if (m_in.ReportNo == 1 && m_in.ReportDate.isValid() && m_in.Rows->valueAt(r, day).toDate() != m_in.ReportDate)
                continue;
            rows.push_back(r);
        }
        QList<QPair<int, bool>> keys; // field, descending
        // The order of the keys is their rank: the day comes first where it is used, and the
        // animal's fields break ties within a day.
        if (m_in.ReportNo != 2)
            keys << qMakePair(day, true);
        if (m_in.ReportNo != 0)
            for (const char *name : {"IDBONR", "IDFOR", "IDBES", "IDONR"})
                keys << qMakePair(m_in.Rows->fieldIndex(QString::fromLatin1(name)), false);
        // Rows equal on all keys keep their order from the data set, since the sort is stable.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            for (const auto &[field, descending] : keys) {
                if (field < 0)
                    continue;
                const FieldType type = m_in.Rows->fieldDef(field).type;
                const int c = DataSet::compareValues(type, m_in.Rows->valueAt(a, field), m_in.Rows->valueAt(b, field), false);
                // The first key that differs decides. For the descending day, a positive
                // comparison puts the later date first.
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
        return rows;
    }

    ReportCanvas &m_canvas;
    TAnalysReportInput m_in;
    int m_d = 10;
    std::vector<PReport::ReportColumn> m_columns;
    std::vector<double> m_widths; // millimetres, by catalogue column
    double m_tableWidth = 0;
    int m_printed = 0;
};

} // namespace

// Rounds to two decimals before formatting: 7 over 3 rows is 2.333..., rounded to 2.33. No rows
// gives 0 instead of a division by zero.
QString AverageText(double total, int rows)
{
    const double average = rows > 0 ? std::round(total / rows * 100.0) / 100.0 : 0.0;
    return SwedishFormat::Number(average, 2);
}

double PrepareAnalysReport(ReportCanvas &canvas, const TAnalysReportInput &input)
{
    // Both print callbacks hold the same run, which keeps it alive after this function returns and
    // lets them share the measured widths. The run refers to the canvas without owning it, so the
    // canvas must outlive the printing.
    auto run = std::make_shared<AnalysReportRun>(canvas, input);
    // Units and font must be set before TableWidth is called, because the text widths are compared
    // with margins and column widths in millimetres.
    canvas.setUnits(ReportCanvas::Units::Millimetres);
    canvas.setMargins(15, 10, 10, 10);
    canvas.setLineHeightFromFont();
    canvas.setFont(QStringLiteral("Arial"), input.FontSize <= 0 ? 10 : input.FontSize);
    canvas.onBeforePrint = [&canvas] { canvas.statusLines() = QStringList{QString(), QString()}; };
    canvas.onPrintHeader = [run] { run->header(); };
    canvas.onPrint = [run] { run->body(); };
    return run->TableWidth();
}

// A wide table forces landscape even when portrait was asked for, but a narrow one never overrides
// a wish for landscape. On a page 210 mm wide with side margins of 15 and 10 mm, 185 mm still fits
// upright and 190 mm does not.
void ChooseAnalysOrientation(ReportCanvas &canvas, bool landscape, double tableWidth)
{
    // The page is turned upright first so that pageWidth gives the portrait width, whatever
    // orientation the canvas had before.
    canvas.setOrientation(QPageLayout::Portrait);
    const bool fitsUpright = tableWidth <= canvas.pageWidth() - canvas.marginLeft() - canvas.marginRight();
    canvas.setOrientation(landscape || !fitsUpright ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// ---- The report window ----------------------------------------------------------------------

TAnalysRappForm::TAnalysRappForm(QWidget *parent) : TReportStatusForm(QStringLiteral("AnalysRappForm"), parent)
{
    // The timer fires from the event loop, thus only after this constructor has returned.
    Timer1->start();
}

TAnalysRappForm::~TAnalysRappForm() = default;

void TAnalysRappForm::runReport(ReportCanvas &canvas)
{
    // The form's own day and groups replace those in Input. This must come before
    // PrepareAnalysReport, which takes a copy of Input.
    Input.ReportDate = ReportDate;
    Input.Groups = Groups;
    // The inner call runs first, so the callbacks are set and the table is measured before the
    // orientation is chosen.
    ChooseAnalysOrientation(canvas, Landscape, PrepareAnalysReport(canvas, Input));
    canvas.setStatusFormat(QStringLiteral("Redigerar sida %p"));
    canvas.setStatusLabel(lblStatus);
    // Declared outside the branch because the canvas gets a bare pointer, and the printer must
    // live until execute is done.
    std::unique_ptr<QPrinter> printer;
    if (UseFiler) {
        canvas.setDestination(ReportCanvas::Destination::ReportFile);
        canvas.setFileName(ReportFileName);
    } else {
        printer = std::make_unique<QPrinter>();
        canvas.setDestination(ReportCanvas::Destination::Printer);
        canvas.setPrinter(printer.get());
    }
    try {
        // A run already aborted is not started; a false result from execute counts as aborted as
        // well.
        if (!m_aborted && !canvas.execute())
            m_aborted = true;
    } catch (const std::exception &error) {
        // An exception is turned into an aborted report here and does not travel on into the code
        // that called runReport.
        m_aborted = true;
        lblStatus->setText(QString::fromUtf8(error.what()));
    }
    canvas.setStatusFormat(m_aborted ? QStringLiteral("\rRapporten avbruten!") : QStringLiteral("\rRapporten klar!"));
    canvas.updateStatus();
}

} // namespace Flinta
