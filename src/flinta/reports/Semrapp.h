#pragma once
// The two service reports of the tab "Avel" (report group 8): "Semineringar", the herd's
// own inseminations (service kind 6), and "Betäckningar", the matings (kinds 2, 3 and 5).
// One line per service record of yr_betinsdr within the barn-number, date and technician
// choices, of the female animals of the marked groups while "Grupper" is checked, in the
// order of the sort entry. The two differ in their kinds, their columns, an order and
// the line height, which TServiceReport holds as data.
#include "DataSetFilter.h"
#include "DataSetTable.h"
#include "RappForm.h"

#include <QStringList>

namespace Flinta {

struct TServiceReport {
    int Report;          // 0 "Semineringar", 1 "Betäckningar"
    const char *Title;
    QList<int> Kinds;    // KDINSBET of the services listed
    QStringList SortFields;  // per sort entry
    QStringList SortNames;   // in the group and sort line
    bool SixLinesPerInch;
};

const TServiceReport &ServiceReport(int report);

// The services of the report within the choices: the barn-number range, the date range
// and the technician (each only when its edit is not blank), and the report's kinds. A
// number that does not read gives -1; a date that does not read raises TavoError.
DataSetCondition ServiceCondition(const TServiceReport &report, const TPrintChoices &choices);
// "Löpnummer <from> - <to>", "Datum <from> - <to>" and "Tjänsteman <nr>", as far as given,
// joined with ", ".
QString ServiceCriteriaLine(const TPrintChoices &choices);
// The text of the column "Kod" of "Betäckningar": the service kind, or for kinds 5 and 6
// the pregnancy code's name (or its number).
QString ServiceKindText(const QVariant &kind, const QVariant &pregnancyCode);
// A bull's identity as the reports show it: its display text without any blank.
QString ServiceBullText(const QVariant &identity, const QVariant &kind);

class TServiceRappForm : public TRappForm {
    Q_OBJECT
public:
    TServiceRappForm(const TServiceReport &report, const TPrintCentralSource &source, QWidget *parent = nullptr);
    ~TServiceRappForm() override;

    // The cell of a column of the current record.
    QString Cell(int idColumn) const;

protected:
    QString Title() const override;
    void OpenData() override;
    QString CriteriaLine() const override;
    QString SortName(int sortEntry) const override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    const TServiceReport &m_report;
    TableDataSet m_services;
};

using TSemRappForm = TFamilyMemberForm<TServiceRappForm, &ServiceReport, 0>;
using TBetRappForm = TFamilyMemberForm<TServiceRappForm, &ServiceReport, 1>;

} // namespace Flinta
