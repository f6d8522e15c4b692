#pragma once
// The disturbance lists of report group 4: the cows whose latest test milking or own dates
// pass one of the herd's thresholds, worst first. Every cow is reckoned once into the work
// table vteTempBer; each list then prints the cows it takes with the columns chosen for
// it, in column blocks and bands as the observation lists do. Index 0 prints every list
// the herd has asked for.
#include "ReportFormFrame.h"
#include "StrRappLists.h"

#include "DataSetMem.h"

#include <QHash>

#include <memory>
#include <vector>

namespace Dravell {

class TTgUrea;

class TStrRappForm : public TReportFormFrame {
    Q_OBJECT
public:
    TStrRappForm(TPrintCentralSource &source, QWidget *owner);
    ~TStrRappForm() override;

    // Prints one row, or raises the page-break state and answers false when fewer than 4
    // lines are left; the next row then starts a new page.
    bool PrintRowBredd(const QString &text, int counter, bool &pageBreak);

    MemDataSet vteTempBer;
    // The herd's urea bands, loaded when the form is made.
    const TTgUrea &UreaBands() const { return *m_bands; }
    // The cows each printed list counted, by list.
    QHash<int, int> ListedCounts() const { return m_listedCounts; }

protected:
    void PrepareReport(ReportCanvas &canvas) override;
    void PrintHeading(ReportCanvas &canvas) override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    struct TCow {
        TReportAnimal Animal;
        TStrWorkRow Row;
        const TTestRow *Latest = nullptr;
        const TTestRow *Previous = nullptr;
    };

    void PrintStrReport(ReportCanvas &canvas);
    void buildWorkTable();
    void PrintList(ReportCanvas &canvas, int list);
    std::vector<int> sortedCows(int list);
    bool LoadListColumns(int list, std::vector<int> &columns) const;
    void layOut(ReportCanvas &canvas, int list);
    void PrintListHeading(ReportCanvas &canvas);
    void printPendingHeading(ReportCanvas &canvas);
    TRowOutcome printRow(ReportCanvas &canvas, int row, int block);

    std::unique_ptr<TTgUrea> m_bands;
    ReportCanvas *m_canvas = nullptr;
    int m_index = 0;
    TStrOptions m_options;
    TStrListContext m_context;
    QDate m_latestTestDate, m_previousTestDate;
    int m_latestTestNo = 0, m_previousTestNo = 0;

    QHash<QString, TTestRow> m_latest, m_previous;
    std::vector<TCow> m_cows;
    QHash<QString, int> m_cowIndex;
    std::vector<int> m_order; // the list's rows: positions in m_cows

    int m_list = 0, m_previousList = 0, m_previousBlocks = 0;
    QString m_title;
    bool m_listInProgress = false, m_headingPending = false;
    std::vector<int> m_chosen;
    std::vector<TListColumn> m_listColumns; // by position from 1 (element 0 unused)
    TColumnBlocks m_blocks{MaxStrColumns};
    int m_block = 1;
    TBlockColumns m_blockColumns;

    TRowGroups m_groups;
    bool m_pageBreak = false;
    TRowCells m_row;
    int m_count = 0;
    QHash<int, int> m_listedCounts;
};

} // namespace Dravell
