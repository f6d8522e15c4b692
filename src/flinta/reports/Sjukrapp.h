#pragma once
// The two event reports of report group 1: "Sjukdomar" (report 2), every disease report
// of yr_sjuk, and "Sinläggningar" (report 3), every drying off of yr_sin. One row per
// event of an animal in the register, with its note word-wrapped in the last column,
// which takes the rest of the line. The drying-off report lists present animals only,
// and with "Endast aktuella sinkor" only the drying offs after the animal's latest
// calving. The two are twins; what differs is a row of data, TEventReport.
#include "DataSetFilter.h"
#include "DataSetQuery.h"
#include "RappForm.h"

#include <QStringList>

namespace Flinta {

struct TEventReport {
    int Report;           // 2 "Sjukdomar", 3 "Sinläggningar"
    const char *Title;
    const char *Table;    // yr_sjuk or yr_sin
    QStringList SortFields; // sort entry 0 "Löpnummer", 1 "Händelsedatum"
    bool DryingOff;
};

const TEventReport &EventReport(int report);

// "Händelsedatum <from> - <to>", "Löpnummer <from> - <to>" (not for exactly "0" and
// "9999") and, in the drying-off report, "Endast aktuella sinkor", joined with ", ".
QString EventCriteriaLine(const TEventReport &report, const TPrintChoices &choices);
// The events within the date and barn-number edits (each only when it holds text). A date
// that does not read raises TavoError.
DataSetCondition EventCondition(const TPrintChoices &choices);
// Whether a drying off counts as current: the animal has not calved on or after it.
bool DryingOffCurrent(const QDate &dryingOff, const QDate &latestCalving);
// The events with their animal's register row: H_FOUND 1 when it is there, H_KDAKTIV and
// H_DASENKALVN.
QString EventRowsSql(const TEventReport &report);

class TEventRappForm : public TRappForm {
    Q_OBJECT
public:
    TEventRappForm(const TEventReport &report, const TPrintCentralSource &source, QWidget *parent = nullptr);
    ~TEventRappForm() override;

    // The place (from 1) of the note column among the placed columns.
    int NoteTab() const { return m_noteTab; }

protected:
    QString Title() const override;
    void OpenData() override;
    std::vector<PReport::ReportColumn> Columns() const override;
    QString CriteriaLine() const override;
    QString SortName(int sortEntry) const override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    bool passes() const;
    QString cell(int idColumn) const;
    void printEvent(ReportCanvas &canvas, const QStringList &cells, const QStringList &note);

    const TEventReport &m_report;
    QueryDataSet m_rows;
    std::vector<PReport::ReportColumn> m_columns;
    int m_noteTab = 0;
};

class TSjukRappForm : public TEventRappForm {
public:
    explicit TSjukRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr)
        : TEventRappForm(EventReport(2), source, parent)
    {
    }
};

} // namespace Flinta
