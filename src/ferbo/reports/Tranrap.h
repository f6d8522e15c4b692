#pragma once
// "Transaktionslista": the kept text of one sending printed line by line as it was sent,
// in the data font, with no column headings.
#include "JournalReportFrame.h"

namespace Ferbo {

class TTransRappForm : public TJournalReport {
public:
    static constexpr int HelpContext = 91;

    // The font size is 9 when the report's settings have none.
    TTransRappForm(TJournalReportChoices choices, QStringList sendingText);

    const QStringList SendingText;
    QString Title() const override;
    QString SelectionText() const override { return QString(); }

protected:
    std::vector<PReport::ReportColumn> Columns() override { return {}; }
    bool TwoStatusLines() const override { return true; }
    void PrintPageHeader() override;
    void PrintPass() override;

private:
    ReportFontSpec m_dataFont;
};

} // namespace Ferbo
