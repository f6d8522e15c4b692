/*
 * Prints the records of one sending as plain lines under the common herd heading. The page header
 * leaves the data font set, and PrintPass relies on that for its lines and shades every other one
 * when shading is on.
 */
#include "Tranrap.h"

#include "Clock.h"
#include "ReportListPage.h"

namespace Ferbo {

namespace {

// Applied in the constructor's initialiser, so the base class already gets the filled-in size;
// zero and negative sizes both become 9.
TJournalReportChoices withListFontSize(TJournalReportChoices choices)
{
    if (choices.StoredFontSize <= 0)
        choices.StoredFontSize = 9;
    return choices;
}

} // namespace

// No database is needed, as the lines come from the text alone.
TTransRappForm::TTransRappForm(TJournalReportChoices choices, QStringList sendingText)
    : TJournalReport(QSqlDatabase(), withListFontSize(std::move(choices))), SendingText(std::move(sendingText))
{
}

QString TTransRappForm::Title() const { return QStringLiteral("Transaktionslista"); }

void TTransRappForm::PrintPageHeader()
{
    ReportCanvas &c = Canvas();
    // The herd lines in 10 points whatever the size of the data lines.
    c.setFont(ReportFontSpec{QStringLiteral("Arial"), 10, 0});
    PrintHerdReportHead(c, 10, Choices.HerdName, Clock::Today(),
                        Choices.HerdCountry + QStringLiteral(" - ") + Choices.HerdNumber, Title(), true,
                        FontSize * 16 / 10);
    c.printCenter(QString(), c.pageWidth() / 2);
    c.newLine();
    c.lineFeed(HeadingSpacing);
    c.lineFeed(HeadingSpacing);
    m_dataFont = ReportFontSpec{QStringLiteral("Times New Roman"), double(FontSize), 0};
    c.setFont(m_dataFont);
}

void TTransRappForm::PrintPass()
{
    ReportCanvas &c = Canvas();
    c.clearTabs();
    // One tab at the left margin; a record runs on past its width.
    c.setTab(ReportCanvas::NA, ReportAlign::Left, FontSize, 2 * 0.254);
    for (const QString &record : SendingText) {
        c.updateStatus();
        if (c.linesLeft() < 2)
            c.newPage();
        c.setTabShade(ShadingOn() && LineCount % 2 == 1 ? 5 : 0);
        c.println(u'\t' + record);
        ++LineCount;
        // Cleared after each record, so that a page break before the next one runs without shade.
        c.setTabShade(0);
    }
}

} // namespace Ferbo
