/*
 * Takes a report from its set-up to its end text and draws what the forms have in common.
 * runReport calls setUpRun, which derives fonts and distances, picks printer or report file and
 * gives the canvas its callbacks; execute then leads back through them into header, rows and
 * footer. The row routines share PrintedRows, which decides the shading. The legend flags gather
 * while rows print and are spent by the footer, so a page's marks must be raised before its footer
 * runs.
 */
#include "ReportFormFrame.h"

#include "Clock.h"
#include "Globals.h"
#include "HostServices.h"
#include "IndData.h"
#include "ReportCanvas.h"
#include "ReportDrawing.h"
#include "SwedishFormat.h"

#include <QDir>
#include <QLabel>
#include <QPrinter>

#include <algorithm>

namespace Dravell {

namespace {

// Globals may be null: the herd name is then empty, while the display id and the data path come
// from the host functions.
QString herdName() { return Globals ? Globals->BesNamn : QString(); }
QString herdDisplayId() { return Globals ? Globals->GetHerdDisplayId() : Host::GetHerdDisplayId(); }
QString dataPath() { return Globals ? Globals->GetDataPath() : Host::GetDataPath(); }

// The legend texts of the four marks, in their order on the footer.
const char *const LegendTexts[4] = {"  A = Amko  * = Utslagsmarkerad", "  Kursiv = Manuellt inlagd",
                                    "  Understruken = Avvikelse från dravell",
                                    "  Överstruken = Ej dräktighetsgivande seminering"};

} // namespace

TReportFormFrame::TReportFormFrame(const QString &objectName, TPrintCentralSource &source, QWidget *owner,
                                   const TReportFormTraits &traits)
    : TReportStatusWindow(objectName, QStringLiteral("Label1"), owner), m_traits(traits), m_source(source)
{
    StatusLabel->setAlignment(Qt::AlignCenter);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    AbortedText = traits.AbortedText;
    // Expected calvings are reckoned from the inseminations as they stand now.
    if (m_traits.ReopensInseminations && IndDataDM)
        IndDataDM->ReopenDrGivIns();
}

TReportFormFrame::~TReportFormFrame()
{
    // m_traits is const, so this tests the same choice as the constructor did. If ReopenDrGivIns
    // throws there, the object was not completed and this destructor does not run.
    if (m_traits.ReopensInseminations && IndDataDM)
        IndDataDM->CloseDrGivIns();
}

QString TReportFormFrame::CriteriaText(const TSelections &selections, bool *anyActive)
{
    QString text = QStringLiteral(" Urval:");
    bool any = false;
    // Rows count from 1; slot 0 is not read. With rows 2 and 4 active and holding A and B the
    // result is " Urval: A B". With no active row it is still " Urval:", so a caller needs
    // anyActive to tell the two apart.
    for (int row = 1; row <= SelectionRows; ++row)
        if (selections[size_t(row)].Active) {
            text += u' ' + selections[size_t(row)].Text;
            any = true;
        }
    if (anyActive)
        *anyActive = any;
    return text;
}

QStringList TReportFormFrame::LegendLines(const ReportCanvas &canvas, double width, bool mark, bool italic,
                                          bool underline, bool strikeOut)
{
    const bool set[4] = {mark, italic, underline, strikeOut};
    QString first, second;
    // Each set legend is tried on the first line, even after an earlier one has gone to the
    // second. With a width of 100 and legends of 40, 30, 45 and 20, the third goes below (115) and
    // the fourth still fits above (90).
    for (int i = 0; i < 4; ++i) {
        if (!set[i])
            continue;
        const QString legend = QString::fromUtf8(LegendTexts[i]);
        if (canvas.textWidth(first + legend) <= width)
            first += legend;
        else
            second += legend;
    }
    return {first, second};
}

void TReportFormFrame::setUpRun(ReportCanvas &canvas)
{
    ReportFileName = QDir(dataPath()).filePath(ReportFileLeaf);
    const int choice = m_source.GetFontSizeChoice();
    // A choice below 1 stands for size 9; otherwise the size is one less than the choice, so 11
    // gives 10.
    F = choice < 1 ? 9 : choice - 1;
    NormalFont = {QStringLiteral("Arial"), F, 0};
    // Integer arithmetic that multiplies first: F 10 gives 160 / 9 = 17, whereas 16 / 9 * F would
    // give just F. The distances below divide by 9.0 and keep their fractions.
    LargeFont = {QStringLiteral("Arial"), F * 16 / 9, 0};
    ItalicFont = {QStringLiteral("Arial"), F, csItalic};
    BoldFont = {QStringLiteral("Arial"), F, csBold};
    TitleOffset = F * 15.0 / 9.0;
    WideSpacing = F * 10.0 / 9.0;
    NarrowSpacing = F / 9.0;
    UseFiler = m_source.GetPreview() || m_source.GetCreatePdf();

    // Each run gets a new printer, also when the report file is the target. The canvas is handed
    // only the raw pointer, so m_printer has to stay in place until execute returns.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!PrinterOutputFile.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(PrinterOutputFile);
    }
    m_printer->setDocName(JobTitle);

    canvas.setUnits(ReportCanvas::Units::Millimetres);
    canvas.setTitle(JobTitle);
    canvas.setLineHeightFromFont();
    canvas.setStatusLabel(StatusLabel);
    canvas.setStatusFormat(QStringLiteral("Skriver sidan %p"));
    const QPageLayout::Orientation orientation =
        m_source.GetLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait;
    canvas.setOrientation(orientation);
    m_printer->setPageOrientation(orientation);
    canvas.setMargins(15, 10, 10, 10);
    if (UseFiler) {
        canvas.setDestination(ReportCanvas::Destination::ReportFile);
        canvas.setFileName(ReportFileName);
    } else {
        // The printer cannot print closer to the paper's edge than its unprintable strips.
        const QPageLayout layout = m_printer->pageLayout();
        const QRectF full = layout.fullRect(QPageLayout::Millimeter);
        const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
        // The wider of the two wins: a left strip of 17 mm gives a margin of 17, one of 4 mm
        // leaves 15. Only left and right are adjusted.
        canvas.setMarginLeft(std::max(15.0, paint.left() - full.left()));
        canvas.setMarginRight(std::max(10.0, full.right() - paint.right()));
        canvas.setDestination(ReportCanvas::Destination::Printer);
        canvas.setPrinter(m_printer.get());
    }

    // The callbacks hold a reference to the canvas and, but for this one, a pointer to the form,
    // so both must outlive the run.
    canvas.onBeforePrint = [&canvas] { ReportStatusStart(canvas); };
    canvas.onPrintHeader = [this, &canvas] {
        PrintCommonHeader(canvas);
        PrintHeading(canvas);
    };
    canvas.onPrint = [this, &canvas] { PrintBody(canvas); };
    // One or the other: a form with the legend footer does not get its AfterPrint hooked up here.
    if (m_traits.LegendFooter)
        canvas.onPrintFooter = [this, &canvas] { PrintLegendFooter(canvas); };
    else
        canvas.onAfterPrint = [this, &canvas] { AfterPrint(canvas); };

    // Fonts, margins and target are settled by now, so an override can build on them. Criteria and
    // AnySelection are filled afterwards and must not be read in PrepareReport.
    PrepareReport(canvas);
    Criteria = CriteriaText(m_source.Selections(), &AnySelection);
}

void TReportFormFrame::runReport(ReportCanvas &canvas)
{
    try {
        setUpRun(canvas);
        // m_aborted may already be set when the set-up returns, and the report is then not
        // started. A false from execute counts as an abort too.
        if (!m_aborted && !canvas.execute())
            m_aborted = true;
    } catch (const std::exception &error) {
        // A report that cannot be made or written ends as stopped: nothing is shown of it.
        m_aborted = true;
        TakeReportCursor();
        Host::ShowMessageBox(QString::fromUtf8(error.what()), windowTitle(), Host::MbOk | Host::MbIconError);
    }
    TakeReportCursor();
    showEndText(canvas);
}

void TReportFormFrame::PrintCommonHeader(ReportCanvas &canvas)
{
    SetReportFont(canvas, NormalFont);
    canvas.home();
    PrintReportTitle(canvas, F);
    SetReportFont(canvas, NormalFont);
    // Reckoned from the page's edge and not from the right margin: a width of 210 with a waste of
    // 5 gives 203.
    const double right = canvas.pageWidth() - canvas.rightWaste() - 2;
    canvas.printLeft(herdName(), canvas.marginLeft());
    canvas.printRight(SwedishFormat::Date(Clock::Today()), right);
    canvas.newLine();
    canvas.printLeft(herdDisplayId(), canvas.marginLeft());
    canvas.printRight(QStringLiteral("Sida ") + QString::number(canvas.currentPage()), right);
    if (m_traits.NewLineAfterPageNumber)
        canvas.newLine();
    PrintHeaderLines(canvas);
    // An absolute position, so lines added by PrintHeaderLines do not push the heading down. At F
    // 9 it starts 15 mm below the top margin.
    canvas.setYPos(canvas.marginTop() + TitleOffset);
    SetReportFont(canvas, LargeFont);
}

void TReportFormFrame::RaiseLegendFlags(quint8 styles, bool marked)
{
    // A flag is only raised here, so a plain row after an italic one leaves the italic legend due.
    // Bold has no legend.
    LegendMark = LegendMark || marked;
    LegendItalic = LegendItalic || (styles & csItalic);
    LegendUnderline = LegendUnderline || (styles & csUnderline);
    LegendStrikeOut = LegendStrikeOut || (styles & csStrikeOut);
}

void TReportFormFrame::PrintLegendFooter(ReportCanvas &canvas)
{
    // Styles left by the last row would otherwise carry over into the legend and its measured
    // widths. With no flag set, LegendLines still returns two empty strings and the loop below
    // advances two lines.
    if (LegendMark || LegendItalic || LegendUnderline || LegendStrikeOut) {
        canvas.setFont(QStringLiteral("Arial"), F);
        canvas.setBold(false);
        canvas.setItalic(false);
        canvas.setUnderline(false);
        canvas.setStrikeOut(false);
        canvas.newLine();
    }
    const double width = canvas.pageWidth() - canvas.marginLeft() - canvas.marginRight();
    LastFooterLines = LegendLines(canvas, width, LegendMark, LegendItalic, LegendUnderline, LegendStrikeOut);
    for (const QString &line : std::as_const(LastFooterLines)) {
        canvas.printLeft(line, canvas.marginLeft());
        canvas.newLine();
    }
    // Cleared so that the next page's legend covers that page's marks alone.
    LegendMark = LegendItalic = LegendUnderline = LegendStrikeOut = false;
}

void TReportFormFrame::PrintRow(ReportCanvas &canvas, const QString &text, std::span<const quint8> styles,
                                int minLinesLeft, int groupCounter, bool shadingAllowed)
{
    canvas.updateStatus();
    if (canvas.linesLeft() < minLinesLeft)
        canvas.newPage();
    printRowLine(canvas, text, styles, groupCounter, shadingAllowed);
}

bool TReportFormFrame::PrintRowOrBreak(ReportCanvas &canvas, const QString &text, std::span<const quint8> styles,
                                       int groupCounter, bool &pageBreak)
{
    canvas.updateStatus();
    // pageBreak belongs to the caller and must survive between calls. A refused row leaves
    // PrintedRows unchanged and is not remembered here, so the caller has to pass it again to have
    // it printed.
    if (pageBreak) {
        pageBreak = false;
        canvas.newPage();
    } else if (canvas.linesLeft() < 4) {
        pageBreak = true;
        return false;
    }
    printRowLine(canvas, text, styles, groupCounter);
    return true;
}

void TReportFormFrame::printRowLine(ReportCanvas &canvas, const QString &text, std::span<const quint8> styles,
                                   int groupCounter, bool shadingAllowed)
{
    // Shading and group lines exclude each other. Row counter 0 is shaded, 1 is not. groupCounter
    // is not changed here, so restarting it after a group is up to the caller.
    if (shadingAllowed && m_source.GetShading())
        canvas.setTabShade(RowShade(PrintedRows));
    else if (groupCounter > 3)
        canvas.newLine();
    PrintTabbedLine(canvas, text, styles);
    ++PrintedRows;
    // Without this, tabbed lines printed later would inherit the row's shade.
    canvas.setTabShade(0);
}

} // namespace Dravell
