#pragma once
// The observation lists of report group 3: which animals need attention in the coming
// days. The events of every animal are projected once into the work table vteTempBer;
// each list then prints the animals whose event falls due before its horizon, in the
// list's sort order, with the columns chosen for it, in column blocks when they are wider
// than the page. Index 0 prints every list the herd has asked for.
#include "ColumnListForm.h"
#include "ObsRappLists.h"

#include "DataSetMem.h"

#include <QHash>

#include <vector>

namespace Dravell {

class TObsRappForm : public TColumnListForm {
    Q_OBJECT
public:
    TObsRappForm(TPrintCentralSource &source, QWidget *owner);
    ~TObsRappForm() override;

    // The work table of the run.
    MemDataSet vteTempBer;

protected:
    void PrepareReport(ReportCanvas &canvas) override;
    void PrintBody(ReportCanvas &canvas) override;
    TListColumn DefineListColumn(int number, int list) const override { return DefineObsColumn(number, list); }
    void PrintListTitle(ReportCanvas &canvas) override;
    void PrintCountLine(ReportCanvas &canvas, bool titleAlone) override;

private:
    struct TWorkRow {
        QString Id;
        TEventDates Dates;
    };

    // The report's body: the work table, then the lists.
    void PrintObsReport(ReportCanvas &canvas);
    // The calculated fields DABERKALV and DADRGIVINS; the expected calving.
    QDate uteIndAktCalcFields(TReportAnimal &animal) const;
    void buildWorkTable();
    void PrintList(ReportCanvas &canvas, int list);
    TRowOutcome printRow(ReportCanvas &canvas, int row, int block);
    int storedSortPosition(int list) const;
    std::vector<TWorkRow> sortedRows(int list);

    int m_index = 0;
    TListOptions m_options;
    QDate m_today, m_horizon, m_latestTestDate;
    int m_latestTestNo = 0, m_previousTestNo = 0;
    QString m_categoryLine;
    bool m_shortTitles = false;

    QHash<QString, TReportAnimal> m_animals;
    QHash<QString, TTestRow> m_latest, m_previous;
    std::vector<TWorkRow> m_rows;
};

} // namespace Dravell
