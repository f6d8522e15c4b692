#pragma once
// "Fullständig djurjournal +" and "Fullständig djurjournal -": the barn journal's entries
// of one side, each with six fixed columns and then the animal columns the user chose for
// the report with the column chooser (yr_rappdef), some of them computed from the animal,
// its parents and the bull register.
#include "JournalReportFrame.h"

namespace Ferbo {

// The calculated fields of an animal row: BERKOEN (the animal type), BERMJPROD and
// BERKTPROD ("X" for milk or meat production) and BERRAS (the breed); empty for any
// other name. field gives the animal's stored fields by name.
QString HarstCalcField(const QString &name, const std::function<QVariant(const char *)> &field,
                       const TJournalCodeTexts &texts);

class TYRComRappForm : public TJournalReport {
public:
    static constexpr int HelpContext = 78;

    // The plus report; TYRComRappMForm is the minus report.
    TYRComRappForm(QSqlDatabase herd, const TJournalCodeTexts &texts, TJournalReportChoices choices);

    QString Title() const override;
    QString SelectionText() const override;

protected:
    TYRComRappForm(QSqlDatabase herd, const TJournalCodeTexts &texts, TJournalReportChoices choices, bool minus);
    std::vector<PReport::ReportColumn> Columns() override;
    void PrintPass() override;

private:
    struct TRow;
    QString fixedValue(int id, const TRow &row) const;
    QString animalValue(const PReport::ReportColumn &column, const TRow &row) const;
    QString computedValue(int id, const TRow &row) const;

    const bool m_minus;
    const TJournalCodeTexts &m_texts;
    std::vector<PReport::ReportColumn> m_fixed, m_chosen;
};

class TYRComRappMForm : public TYRComRappForm {
public:
    TYRComRappMForm(QSqlDatabase herd, const TJournalCodeTexts &texts, TJournalReportChoices choices)
        : TYRComRappForm(std::move(herd), texts, std::move(choices), true)
    {
    }
};

} // namespace Ferbo
