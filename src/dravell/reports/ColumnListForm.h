#pragma once
// The frame of the lists whose columns the farmer chooses list by list (the observation
// lists, the disturbance lists): each list is laid out with its own columns in blocks as
// wide as the page, its rows walked in bands, each band printed once per block, its
// heading printed before its first row (or the page header of a later page), and a count
// line closes it. A list form says what its rows are, which are selected, what their cells
// hold, and how its title, sub-headings and count line read.
#include "ReportColumnBlocks.h"
#include "ReportFormFrame.h"

#include <QHash>

#include <functional>
#include <vector>

namespace Dravell {

class TColumnListForm : public TReportFormFrame {
    Q_OBJECT
public:
    // Prints one row, or raises the page-break state and answers false when fewer than 4
    // lines are left; the next row then starts a new page.
    bool PrintRowBredd(const QString &text, int counter, bool &pageBreak);
    // The animals each printed list counted, by list.
    QHash<int, int> ListedCounts() const { return m_listedCounts; }

protected:
    TColumnListForm(const QString &objectName, TPrintCentralSource &source, QWidget *owner, int group,
                    int maxColumns);

    // --- what a list form says ---
    // The column of a number in a list; no part when the list has none.
    virtual TListColumn DefineListColumn(int number, int list) const = 0;
    // The list's title and its sub-headings, in the fonts they print in.
    virtual void PrintListTitle(ReportCanvas &canvas) = 0;
    // The end of a list: the title alone when no heading was printed, and the count.
    virtual void PrintCountLine(ReportCanvas &canvas, bool titleAlone) = 0;

    // Starts the run (the first list has not begun).
    void ResetLists(ReportCanvas &canvas);
    // The heading of the list in progress on a page after the first.
    void PrintHeading(ReportCanvas &canvas) override;
    // Prints a list of rowCount rows, through printRow(row, block) for every row of a band
    // and block.
    void PrintList(ReportCanvas &canvas, int list, const QString &title, int rowCount,
                   const std::function<TRowOutcome(int row, int block)> &printRow);
    // The row of a list: nothing when not selected (the heading still comes first); else its
    // cells, the style and parts of each column number given, printed with PrintRowBredd.
    struct TCellSteps {
        std::function<quint8(int number)> Style;
        std::function<int(int number)> Parts;
        std::function<void(int number, QString &row, bool &marked)> Append;
    };
    TRowOutcome PrintListRow(ReportCanvas &canvas, int block, bool selected, const TCellSteps &cells);
    // Ends the run.
    void EndLists() { m_listInProgress = false; }

    ReportCanvas *m_canvas = nullptr;
    int m_list = 0;
    QString m_title;
    bool m_headingPending = false;
    int m_count = 0;

private:
    std::vector<int> LoadListColumns(int list) const;
    void layOut(ReportCanvas &canvas, int list);
    void PrintListHeading(ReportCanvas &canvas);
    void printPendingHeading(ReportCanvas &canvas);

    const int m_group;
    const int m_maxColumns;
    int m_previousList = 0, m_previousBlocks = 0;
    bool m_listInProgress = false;
    std::vector<int> m_chosen;
    std::vector<TListColumn> m_listColumns; // by position from 1 (element 0 unused)
    TColumnBlocks m_blocks;
    int m_block = 1;
    TBlockColumns m_blockColumns;
    TRowGroups m_groups;
    bool m_pageBreak = false;
    TRowCells m_row;
    QHash<int, int> m_listedCounts;
};

} // namespace Dravell
