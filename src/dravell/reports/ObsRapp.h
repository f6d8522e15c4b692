#pragma once
// The observation lists of report group 3: which animals need attention in the coming
// days. The events of every animal are projected once into the work table vteTempBer;
// each list then prints the animals whose event falls due before its horizon, in the
// list's sort order, with the columns chosen for it, in column blocks when they are wider
// than the page. Index 0 prints every list the herd has asked for.
#include "ObsRappLists.h"
#include "ReportFormFrame.h"

#include "DataSetMem.h"

#include <QHash>

#include <vector>

namespace Dravell {

class TObsRappForm : public TReportFormFrame {
    Q_OBJECT
public:
    TObsRappForm(TPrintCentralSource &source, QWidget *owner);
    ~TObsRappForm() override;

    // Prints one row, or raises the page-break state and answers false when fewer than 4
    // lines are left; the next row then starts a new page.
    bool PrintRowBredd(const QString &text, int counter, bool &pageBreak);

    // The work table of the run.
    MemDataSet vteTempBer;
    // The animals each printed list counted, by list.
    QHash<int, int> ListedCounts() const { return m_listedCounts; }

protected:
    void PrepareReport(ReportCanvas &canvas) override;
    void PrintHeading(ReportCanvas &canvas) override;
    void PrintBody(ReportCanvas &canvas) override;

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
    bool LoadListColumns(int list, std::vector<int> &columns) const;
    void layOut(ReportCanvas &canvas, int list);
    void PrintListHeading(ReportCanvas &canvas);
    void printPendingHeading(ReportCanvas &canvas);
    TRowOutcome printRow(ReportCanvas &canvas, int row, int block);
    int storedSortPosition(int list) const;
    std::vector<TWorkRow> sortedRows(int list);

    ReportCanvas *m_canvas = nullptr;
    int m_index = 0;
    TListOptions m_options;
    QDate m_today, m_horizon, m_latestTestDate;
    int m_latestTestNo = 0, m_previousTestNo = 0;
    QString m_categoryLine;
    bool m_shortTitles = false;

    QHash<QString, TReportAnimal> m_animals;
    QHash<QString, TTestRow> m_latest, m_previous;
    std::vector<TWorkRow> m_rows;

    // The list being printed and the one printed before it with its number of blocks.
    int m_list = 0, m_previousList = 0, m_previousBlocks = 0;
    QString m_title;
    bool m_listInProgress = false, m_headingPending = false;
    std::vector<int> m_chosen;
    std::vector<TListColumn> m_listColumns; // by position from 1 (element 0 unused)
    TColumnBlocks m_blocks{MaxObsColumns};
    int m_block = 1;
    TBlockColumns m_blockColumns;

    TRowGroups m_groups;
    bool m_pageBreak = false;
    TRowCells m_row;
    int m_count = 0;
    QHash<int, int> m_listedCounts;
};

} // namespace Dravell
