#pragma once
// The reconciliation with the central cattle database and the authority's control lists
// (report indexes 4 to 11 of the journal group): one parameterised statement per list on
// the herd database, re-sorted by the chosen sort entry, printed with the animal count in
// the header, the identity on the first row of each animal and, for the reconciliation
// without shading, a separator line between animals.
#include "JournalReportFrame.h"

namespace Ferbo {

// The identity of a result row: association, herd and animal number padded with zeros,
// and for a Swedish animal with a check digit "-" + the digit.
QString AnimalIdText(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr, const QVariant &checkDigit);

// The statement of a list (report 4 to 11) and the ORDER BY of its sort entry; its one
// placeholder row binds, in order, the start, end and single date, the sex and the
// production place (CdbRappValues).
QString CdbRappSql(int report, int sort);
QVariantList CdbRappValues(int report, const TJournalReportChoices &choices);

class TCdbRappForm : public TJournalReport {
public:
    static constexpr int HelpContext = 67;

    TCdbRappForm(QSqlDatabase herd, TJournalReportChoices choices);

    QString Title() const override;
    // The header's line: the list's prefix, the selection text and "Antal djur: ".
    QString SelectionText() const override;
    int AnimalCount() const { return m_animals; }

protected:
    std::vector<PReport::ReportColumn> Columns() override;
    bool TwoTabSets() const override { return true; }
    bool TwoStatusLines() const override { return true; }
    void Open() override;
    void PrintPass() override;

private:
    std::vector<PReport::ReportColumn> m_columns;
    std::vector<QVariantList> m_rows;
    int m_animals = 0;
};

} // namespace Ferbo
