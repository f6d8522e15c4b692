#pragma once
// "Kor med avkommor", report 1 of report group 1: the herd's calvings, one line per calf,
// with the mother's barn number, the calving date, the calf's number and sex, a mark for
// a stillborn calf, and the calf columns the user chose: the sire's identity and name,
// calf use, calving ease, ET mark, biological mother, the latest birth, 200-day and
// weaning weights and the growth between them. The calf's register row, the bulls and
// the weighings are read once per run.
#include "DataSetFilter.h"
#include "DataSetTable.h"
#include "RappForm.h"

#include <QDate>
#include <QHash>

#include <memory>

namespace Flinta {

// "Kalvningsdatum <from> - <to>" when a date edit holds text, then "Löpnummer <from> -
// <to>" unless the two are "0" and "9999".
QString OffspringCriteriaLine(const TPrintChoices &choices);
// The calvings within the calving dates and the mother's barn numbers. A date that does
// not read raises TavoError.
DataSetCondition OffspringCondition(const TPrintChoices &choices);
// The order of the sort entry (0 "Löpnummer", 1 "Kalvningsdatum", 2 "Kön kalv").
QString OffspringSortFields(int sortEntry);
// "Tjur" for sex 1, "Kviga" for 2, "?" otherwise.
QString CalfSexText(const QVariant &sex);
// Grams a day from one weighing to a later one, without decimals; empty unless both dates
// are set and differ.
QString CalfGrowthText(const QDate &birth, const QVariant &birthWeight, const QDate &later, const QVariant &laterWeight);

// The latest weighings of a calf: birth ("F"), 200 days ("200") and weaning ("2").
struct TCalfWeighings {
    QDate Dates[3];
    QVariant Weights[3];
};

// What the report looks up per calf, read once for a run.
struct TOffspringLookups {
    // The calf's register row by IDBONR|KDKOEN|IDFAAR (the first in that order).
    QHash<QString, QVariantList> Calves;
    // Bull names by IDTJC|IDKODNR, KDRASD2|IDSTAM and IDFOR|IDBES|IDONR (named bulls only).
    QHash<QString, QString> BullsByCode, BullsByHerdBook, BullsById;
    // A male's name in the register by IDFOR|IDBES|IDONR|IDFAAR.
    QHash<QString, QString> Males;
    // The weighings of the herd's animals by IDONR|KDKOEN|IDFAAR.
    QHash<QString, TCalfWeighings> Weighings;
    // Texts of calf use and calving ease by code.
    QHash<int, QString> Uses, Eases;
};
// Reads the lookups of a run from the herd (the weighings of "SE" and the herd number).
void LoadOffspringLookups(TOffspringLookups &lookups, const QSqlDatabase &herd, const QString &herdNumber);

class TAvkRappForm : public TRappForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 79;
    explicit TAvkRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr);
    ~TAvkRappForm() override;

    // The cells of the current calving: a fixed column and a calf column by IDCOLUMN.
    QString FixedCell(int idColumn) const;
    QString CalfCell(int idColumn) const;

protected:
    QString Title() const override;
    void OpenData() override;
    std::vector<PReport::ReportColumn> Columns() const override;
    QString CriteriaLine() const override;
    QString SortName(int sortEntry) const override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    QString sireIdentity(const QVariantList &calf) const;
    QString sireName(const QVariantList &calf) const;
    QString codeText(QHash<int, QString> &texts, bool use, const QVariant &code) const;

    TableDataSet m_calvings;
    std::vector<PReport::ReportColumn> m_fixed, m_chosen;
    mutable TOffspringLookups m_lookups;
};

} // namespace Flinta
