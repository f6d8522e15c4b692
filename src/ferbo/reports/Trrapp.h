#pragma once
// "Transporter, övriga noteringar": the transport and other notes written on barn-journal
// entries, one block per entry with its date, animal, running number and supplier or
// recipient, the note word-wrapped in the last column and never split over two pages.
#include "JournalReportFrame.h"

namespace Ferbo {

// The categories of the eight boxes of the report, CheckBox1 .. CheckBox8 in order.
extern const char *const TransportCategories[8];

class TTransportRappForm : public TJournalReport {
public:
    static constexpr int HelpContext = 91;

    TTransportRappForm(QSqlDatabase herd, TJournalReportChoices choices);

    QString Title() const override;
    QString SelectionText() const override;

protected:
    std::vector<PReport::ReportColumn> Columns() override;
    bool HeadingsAlways() const override { return true; }
    void PrintPass() override;

private:
    int m_notesTab = -1;
};

} // namespace Ferbo
