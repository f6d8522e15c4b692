/*
 * Draws the journal reports onto a report canvas and turns database fields into the texts they
 * print. Attach does the set-up: it fixes fonts and page, lets the derived report read its data,
 * lays out the columns and hangs the page header and the print pass on the canvas's events. When
 * the canvas runs, those events call back into the report, where the header leaves the tab stops
 * that the report lines rely on. The report must therefore outlive the canvas's run, and Canvas()
 * can be used only once Attach has been called.
 */
#include "JournalReportFrame.h"

#include "Clock.h"
#include "CodeLists.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "PRepDef.h"
#include "PrintSelection.h"
#include "ReportColumnTabs.h"
#include "ReportListPage.h"


#include <cmath>

namespace Ferbo {

// ---- Code texts ----------------------------------------------------------------------------

TJournalCodeTexts::TJournalCodeTexts(const QSqlDatabase &common)
    : m_ras(std::make_unique<TRas>(common)), m_causes(std::make_unique<TUtgOrsak>(common))
{
}

TJournalCodeTexts::~TJournalCodeTexts() = default;

QString TJournalCodeTexts::Breed(int code) const
{
    const QString text = m_ras->RasText(code, false);
    return text.isEmpty() ? QStringLiteral("?") : text;
}

QString TJournalCodeTexts::Breeds(const QVariant &first, const QVariant &second) const
{
    // A field counts as missing when it is null or an empty text; through toInt an empty text
    // would otherwise pass for code 0.
    const bool noFirst = first.isNull() || JournalText(first).isEmpty();
    const bool noSecond = second.isNull() || JournalText(second).isEmpty();
    if (noFirst && noSecond)
        return QString();
    if (noFirst)
        return Breed(second.toInt());
    // A missing second code still prints the cross, with code 0 looked up in its place. If the
    // list has no code 0, the result is the first breed's text followed by "x?".
    return Breed(first.toInt()) + u'x' + Breed(noSecond ? 0 : second.toInt());
}

QString TJournalCodeTexts::CauseShort(int code) const { return m_causes->OrsakShortText(code, false); }

// ---- Field texts ---------------------------------------------------------------------------

QString JournalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double number = value.toDouble();
        // A whole number held as a double prints without decimals: 12.0 becomes 12, while 12.5
        // falls through to the general format. Below 1e15 the value fits a qint64 and a double
        // holds it exactly.
        if (number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    default: return value.toString();
    }
}

QString JournalIdentity(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr,
                        const QVariant &checkDigit)
{
    // For 1, 234 and 56 this gives 01-000234-0056, and a check digit of 7 makes it
    // 01-000234-0056-7.
    QString text = PadLeftZeros(JournalText(idFor), 2) + u'-' + PadLeftZeros(JournalText(idBes), 6) + u'-'
                   + PadLeftZeros(JournalText(idOnr), 4);
    const QString digit = JournalText(checkDigit);
    if (!digit.isEmpty())
        text += u'-' + digit;
    return text;
}

QString SexLetter(const QVariant &kdKoen, const QString &other)
{
    if (kdKoen.isNull())
        return other;
    switch (kdKoen.toInt()) {
    case 1: return QStringLiteral("T");
    case 2: return QStringLiteral("K");
    default: return other;
    }
}

QString SupplierText(const QVariant &idBesMl, const QVariant &memo)
{
    const QString place = JournalText(idBesMl);
    if (!place.isEmpty())
        return QStringLiteral("SE-") + place;
    const QString text = memo.toString();
    if (text.isEmpty())
        return QString();
    // The cut at the line feed leaves a carriage return behind when the text uses both, so it is
    // removed before the length is counted.
    return CutToLength(text.section(u'\n', 0, 0).remove(u'\r'), 25);
}

QVariant DateBound(const QString &text, bool high)
{
    if (text.isEmpty())
        return QVariant();
    // The flag tells the check which end of the range the text stands for. A text that gives no
    // date falls back to the outermost date at that end, so it does not narrow the selection.
    const TSelectionCheck check = CheckSelectionText(skDate, text, high);
    const QDate date = check.Value.toDate();
    if (date.isValid())
        return date.toString(Qt::ISODate);
    return (high ? LatestSelectionDate : EarliestSelectionDate).toString(Qt::ISODate);
}

// ---- The drawing ---------------------------------------------------------------------------

TJournalReport::TJournalReport(QSqlDatabase herd, TJournalReportChoices choices)
    : Choices(std::move(choices)), Herd(std::move(herd))
{
}

TJournalReport::~TJournalReport() = default;

void TJournalReport::Attach(ReportCanvas &canvas)
{
    m_canvas = &canvas;
    FontSize = PReport::EffectiveFontSize(Choices.StoredFontSize);
    const QString arial = QStringLiteral("Arial");
    NormalFont = ReportFontSpec{arial, double(FontSize), 0};
    // The size is worked out in whole numbers: 10 points give a title of 16, and 9 points give 144
    // / 10 = 14.
    TitleFont = ReportFontSpec{arial, double(FontSize * 16 / 10), ReportFontSpec::Bold};
    ItalicFont = ReportFontSpec{arial, double(FontSize), ReportFontSpec::Italic};
    HeadingFont = ReportFontSpec{arial, double(FontSize), ReportFontSpec::Bold};
    HeadingSpacing = FontSize / 10.0;
    LineCount = 0;

    canvas.setUnits(ReportCanvas::Units::Millimetres);
    canvas.setTitle(Title());
    canvas.setOrientation(Choices.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    canvas.setMargins(15, 10, 10, 10);
    canvas.setLineHeightFromFont();
    // The page header runs from the printer's unprintable strips, in the report file too.
    const PrinterPageMetrics page = DefaultPrinterPage(Choices.Landscape);
    canvas.setWastes(QMarginsF(page.unprintableLeft, 0, page.unprintableRight, 0));
    canvas.setFont(NormalFont);
    canvas.setTabShade(0);
    canvas.clearTabs();
    canvas.setStatusFormat(QStringLiteral("Redigerar sida %p"));

    // Open runs before Columns, so a report can shape its columns by what it has read. The layout
    // also needs the font size, margins and orientation set above.
    Open();
    Layout = PReport::LayOutColumns(Columns(), FontSize,
                                    {canvas.marginLeft(), canvas.pageWidth(), canvas.rightWaste()}, TwoTabSets());
    canvas.onBeforePrint = [this] {
        if (TwoStatusLines())
            Canvas().setStatusFormat(QStringLiteral("Redigerar sidan %p\r%0\r%1"));
        Canvas().statusLines() = {QString(), QString()};
    };
    canvas.onPrintHeader = [this] { PrintPageHeader(); };
    canvas.onPrint = [this] {
        // The shading follows the line count, so each pass starts from zero and a repeated pass
        // looks like the first.
        LineCount = 0;
        PrintPass();
    };
    canvas.onPrintFooter = nullptr;
    canvas.onAfterPrint = nullptr;
}

ReportDocument TJournalReport::Draw()
{
    ReportCanvas canvas;
    Attach(canvas);
    canvas.execute();
    // The canvas is local to this method, so the report must not keep pointing at it.
    m_canvas = nullptr;
    return canvas.document();
}

void TJournalReport::PrintPageHeader()
{
    ReportCanvas &c = Canvas();
    // The header starts from the plain font whatever the line before it used.
    c.setFont(NormalFont);
    PrintHerdReportHead(c, FontSize, Choices.HerdName, Clock::Today(),
                        Choices.HerdCountry + QStringLiteral(" - ") + Choices.HerdNumber, Title(), true);
    c.printCenter(SelectionText(), c.pageWidth() / 2);
    c.newLine();
    c.setFont(NormalFont);
    PrintHeadings();
}

void TJournalReport::PrintHeadings()
{
    ReportCanvas &c = Canvas();
    // With 7 lines or fewer left the headings are left out, unless the report insists on them. The
    // tab stops after this block are set either way, because the lines depend on them.
    if (HeadingsAlways() || c.linesLeft() > 7) {
        c.lineFeed(HeadingSpacing);
        c.setFont(HeadingFont);
        SetLayoutTabs(c, Layout.tabSet1);
        c.println(Layout.header1);
        SetLayoutTabs(c, Layout.tabSet2);
        c.println(Layout.header2);
        c.lineFeed(HeadingSpacing);
        c.setFont(NormalFont);
    }
    // The lines use the second tab set.
    SetLayoutTabs(c, Layout.tabSet2);
}

void TJournalReport::PrintLine(const QString &text, bool strike)
{
    ReportCanvas &c = Canvas();
    c.updateStatus();
    // The page break comes before the strike-out is switched on, so that the header of the new
    // page is drawn without it.
    if (c.linesLeft() < 2)
        c.newPage();
    c.setStrikeOut(strike);
    PrintListRow(c, {}, ShadingOn(), LineCount, text, TListRowRule{1, false});
    c.setStrikeOut(false);
}

// ---- The window ----------------------------------------------------------------------------

TJournalReportWindow::TJournalReportWindow(TGlobals &globals, TJournalReportMaker maker, int helpContext,
                                           bool tickFromCreation, bool acceptStopped, QWidget *owner)
    : TFerboReportWindow(QStringLiteral("JournalReportForm"), globals, helpContext, tickFromCreation, acceptStopped,
                         owner),
      m_maker(std::move(maker))
{
}

TJournalReportWindow::~TJournalReportWindow() = default;

void TJournalReportWindow::AttachReport(ReportCanvas &canvas)
{
    // The window owns the report, since the canvas's events still point at it after this method
    // has returned.
    m_report = m_maker();
    m_report->Attach(canvas);
}

} // namespace Ferbo
