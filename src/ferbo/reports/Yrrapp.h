#pragma once
// "SJV Ferbo": the barn journal's pages as the authority's paper journal is written, the
// plus side (animals that came in) or the minus side (animals that left), each entry on
// one line under its number on that side. A cancelled entry is printed struck through.
#include "JournalReportFrame.h"

namespace Ferbo {

// The selection line of the journal pages and the full animal journals: the dates unless
// both are empty, and the numbers (after their caption) unless they are exactly "1" to
// allHigh, the defaults of selection line 2.
QString JournalSelectionText(const TJournalReportChoices &choices,
                             const QString &numberCaption = QStringLiteral("Bokföringsnummer: "),
                             const QString &allHigh = QStringLiteral("99999"));
// The conditions of the dates and numbers of selection lines 1 and 2 on yr_journal
// (alias j), joined with AND, with their bound values: each end inclusive and only when
// given; a number text of blanks counts as 0.
void AppendJournalRange(const TJournalReportChoices &choices, QString &where, QVariantList &values);

// The statement of the pages: each entry with its animal and the check digit of the
// mother's first journal entry, under the conditions given (on yr_journal j), in the
// order of the side's numbers.
QString JournalPagesSql(const QString &where);

// The check-digit suffix of a mother: "-" + the check digit of her first journal entry
// when it has one, else for a Swedish mother "-" + the computed check digit, else a blank.
QString MotherCheckDigitSuffix(const QVariant &journalCheckDigit, const QVariant &idForM, const QVariant &idBesM,
                               const QVariant &idOnrM);
// Hamta_ktrl_mor for a mother's key, read from the herd's journal.
QString Hamta_ktrl_mor(const QSqlDatabase &herd, const QVariant &idForM, const QVariant &idBesM,
                       const QVariant &idOnrM, const QVariant &idFaarM);
// Hamta_plusnr: the plus-side number of the entry that brought the animal in before its
// minus-side entry with the event number n; "0" when there is none.
QString Hamta_plusnr(const QSqlDatabase &herd, const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr,
                     const QVariant &idFaar, const QVariant &kdKoen, int n);

class TYRRappForm : public TJournalReport {
public:
    static constexpr int HelpContext = 67;

    TYRRappForm(QSqlDatabase herd, const TJournalCodeTexts &texts, TJournalReportChoices choices, bool minusSide);

    const bool MinusSide;
    QString Title() const override;
    QString SelectionText() const override;

protected:
    std::vector<PReport::ReportColumn> Columns() override;
    bool TwoTabSets() const override { return true; }
    bool TwoStatusLines() const override { return true; }
    void PrintPass() override;

private:
    const TJournalCodeTexts &m_texts;
    std::vector<PReport::ReportColumn> m_columns;
};

} // namespace Ferbo
