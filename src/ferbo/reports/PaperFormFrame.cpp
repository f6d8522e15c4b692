/*
 * Draws a paper form from the text lines of a sending, as ruled boxes laid out with the canvas's
 * tabs. Attach must come first: it stores the canvas pointer the printing methods use and hooks
 * the page header, footer and print pass to the canvas, which calls them while it runs. Draw does
 * this with a canvas of its own and returns the document; the window has its form built by the
 * maker and attaches it to the canvas it is given. A row of boxes becomes tab stops in DefineBoxes
 * and one tabbed string in BoxLine.
 */
#include "PaperFormFrame.h"

#include "Clock.h"
#include "SwedishFormat.h"


namespace Ferbo {

// ---- The drawing ---------------------------------------------------------------------------------

TPaperForm::TPaperForm(TPaperFormSpec spec, QStringList sendingText)
    : Spec(std::move(spec)), SendingText(std::move(sendingText))
{
    BodyFontSpec.name = QStringLiteral("Arial");
    BodyFontSpec.size = 10;
    TitleFontSpec = BodyFontSpec;
    TitleFontSpec.size = 12;
    TitleFontSpec.style = ReportFontSpec::Bold;
    SubtitleFontSpec = TitleFontSpec;
    SubtitleFontSpec.style = Spec.SubtitleBold ? ReportFontSpec::Bold : 0;
    // The distances follow the body size.
    TitleOffset = BodyFontSpec.size * 0.3 / 10;
    // At body size 10 the title lies 0.3 inch and the subtitle 0.5 inch below the top margin.
    SubtitleOffset = BodyFontSpec.size * 0.5 / 10;
}

TPaperForm::~TPaperForm() = default;

QString TPaperForm::Chars(const QString &line, int from, int to)
{
    // Positions count from 1 and both ends are included: 3 to 5 gives mid(2, 3), three characters.
    // A line that ends earlier gives a shorter or empty string.
    if (from < 1 || to < from)
        return QString();
    return line.mid(from - 1, to - from + 1);
}

void TPaperForm::WalkFamilies(const QStringList &sendingText, const QString &header,
                              const std::function<void(const QString &)> &onHeader,
                              const std::function<void(const QString &)> &onRow)
{
    bool inFamily = false;
    for (const QString &line : sendingText) {
        if (line.startsWith(u'A')) {
            // A line starting with A opens a new family and ends the one before, so rows are
            // passed on only while the latest such line matched the header. Rows before the first
            // A line are skipped.
            inFamily = line.startsWith(header);
            if (inFamily)
                onHeader(line);
        } else if (inFamily) {
            onRow(line);
        }
    }
}

void TPaperForm::Attach(ReportCanvas &canvas)
{
    m_canvas = &canvas;
    canvas.setUnits(ReportCanvas::Units::Inches);
    canvas.setLinesPerInch(6);
    canvas.setOrientation(Spec.Orientation);
    canvas.setMargins(0.2, 0.5, 0.2, 0.5);
    canvas.setTitle(Spec.Title);
    canvas.setStatusFormat(QStringLiteral("Redigerar sida %p"));
    canvas.setTabShade(0);
    canvas.setPen(0);
    canvas.clearTabs();
    canvas.setFont(BodyFontSpec);
    // The handlers capture this, so the form must stay alive as long as the canvas can call them.
    canvas.onBeforePrint = [this] {
        Canvas().setStatusFormat(QStringLiteral("Redigerar sidan %p\r%0\r%1"));
        Canvas().statusLines() = {QString(), QString()};
    };
    canvas.onPrintHeader = [this] { PrintPageHeader(); };
    canvas.onPrintFooter = [this] { PrintPageFooter(); };
    canvas.onPrint = [this] { PrintPass(); };
    canvas.onAfterPrint = nullptr;
}

ReportDocument TPaperForm::Draw()
{
    ReportCanvas canvas;
    Attach(canvas);
    canvas.execute();
    // The canvas is local to this call, so the pointer must not outlive it.
    m_canvas = nullptr;
    return canvas.document();
}

void TPaperForm::BodyFont() { Canvas().setFont(BodyFontSpec); }

void TPaperForm::SetBold(bool on) { Canvas().setBold(on); }

void TPaperForm::PrintPageHeader()
{
    ReportCanvas &c = Canvas();
    BodyFont();
    c.home();
    const double right = c.pageWidth() - c.rightWaste() - 0.3;
    c.printRight(SwedishFormat::Date(Clock::Today()), right);
    c.printLeft(QStringLiteral("Stansnummer ") + Spec.Number, c.leftWaste());
    c.newLine();
    c.printRight(QStringLiteral("Sida ") + QString::number(c.currentPage()), right);
    c.setYPos(c.marginTop() + TitleOffset);
    c.setFont(TitleFontSpec);
    c.printCenter(Spec.Title, c.pageWidth() / 2);
    c.newLine();
    if (Spec.Subtitle.isEmpty()) {
        c.newLine();
        c.newLine();
    } else {
        c.setFont(SubtitleFontSpec);
        c.setYPos(c.marginTop() + SubtitleOffset);
        c.printCenter(Spec.Subtitle, c.pageWidth() / 2);
        c.newLine();
    }
    BodyFont();
    // Bold stays on after the header, so text printed next is bold until the font or SetBold
    // changes it.
    c.setBold(true);
}

void TPaperForm::StartHeaderBlock()
{
    ReportCanvas &c = Canvas();
    c.lineFeed(Spec.BlockGap);
    c.setMarginLeft(0.6);
    c.setTopOfSection();
    c.home();
}

void TPaperForm::DefineBoxes(const TBoxes &boxes, double x)
{
    ReportCanvas &c = Canvas();
    c.clearTabs();
    // Widths are given for 10-point type and follow the current font: at 12 points a width of 1.0
    // becomes 1.2. Set the font before defining the boxes.
    const double scale = c.font().size / 10.0;
    bool first = true;
    for (const TBox &box : boxes) {
        const quint8 sides = box.SideRules ? ReportCanvas::BoxLeft | ReportCanvas::BoxRight : 0;
        // Only the first box gets a position; the others pass NA in its place.
        c.setTab(first ? x : ReportCanvas::NA, box.Align, box.Width * scale, box.Margin, quint8(sides | box.Rules));
        first = false;
    }
}

QString TPaperForm::BoxLine(const TBoxes &boxes)
{
    QString line;
    for (const TBox &box : boxes)
        line += u'\t' + box.Text;
    return line;
}

TBoxes TPaperForm::WithRules(TBoxes boxes, quint8 rules)
{
    for (TBox &box : boxes)
        box.Rules = rules;
    return boxes;
}

void TPaperForm::PrintBoxes(const TBoxes &boxes, double x)
{
    DefineBoxes(boxes, x);
    Canvas().println(BoxLine(boxes));
}

void TPaperForm::PrintBoxPair(const TBoxes &upper, const TBoxes &lower, double x)
{
    TBoxes empty = upper;
    for (TBox &box : empty)
        box.Text.clear();
    PrintBoxes(empty, x);
    Canvas().lineFeed(-0.1);
    PrintBoxes(lower, x);
}

void TPaperForm::PrintDataRow(const TBoxes &boxes, double x)
{
    // The row is printed twice: first the empty boxes with FirstPassRules, then, moved back up a
    // little, the texts with the bottom rule.
    TBoxes upper = WithRules(boxes, FirstPassRules);
    for (TBox &box : upper)
        box.Text.clear();
    DefineBoxes(upper, x);
    if (FirstPassDirect)
        Canvas().println(BoxLine(upper));
    else
        PrintDataLn(BoxLine(upper));
    Canvas().lineFeed(-0.1);
    const TBoxes lower = WithRules(boxes, ReportCanvas::BoxBottom);
    DefineBoxes(lower, x);
    PrintDataLn(BoxLine(lower));
}

void TPaperForm::PrintDataLn(const QString &text)
{
    ReportCanvas &c = Canvas();
    c.updateStatus();
    // With shading on, odd line numbers get shade 5; the reset after printing keeps it off later
    // lines.
    if (Shading && Shading())
        c.setTabShade(c.lineNum() % 2 == 1 ? 5 : 0);
    if (PlainDataLines)
        c.setStrikeOut(false);
    c.println(text);
    c.setTabShade(0);
}

bool TPaperForm::BreakPageWhenFull()
{
    // Exactly PageBreakLines lines left still counts as enough; true tells the caller that a new
    // page has begun.
    if (Canvas().linesLeft() >= Spec.PageBreakLines)
        return false;
    Canvas().newPage();
    return true;
}

void TPaperForm::PrintDateAndSignature()
{
    ReportCanvas &c = Canvas();
    c.gotoLastLine();
    c.printLeft(QString(32, u'.'), c.marginLeft());
    c.printLeft(QString(66, u'.'), c.marginLeft() + 2);
    c.newLine();
    c.printLeft(QStringLiteral("Datum"), c.marginLeft());
    c.printLeft(QStringLiteral("Underskrift"), c.marginLeft() + 2);
}

// ---- The window ----------------------------------------------------------------------------------

TPaperFormWindow::TPaperFormWindow(const QString &objectName, TGlobals &globals, TPaperFormMaker maker,
                                   QWidget *owner)
    // However the run ends, the print central goes on with its output step.
    : TFerboReportWindow(objectName, globals, HelpContext, true, true, owner), m_maker(std::move(maker))
{
}

TPaperFormWindow::~TPaperFormWindow() = default;

void TPaperFormWindow::AttachReport(ReportCanvas &canvas)
{
    // The form is kept in a member because the canvas calls back into it after this method has
    // returned.
    m_form = m_maker(SendingText);
    m_form->Shading = Shading;
    m_form->Attach(canvas);
}

} // namespace Ferbo
