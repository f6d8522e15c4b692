#pragma once
// The cow and young-stock lists: the four cow lists and the herd's notes of group 2
// ("Kouppgifter") and the five young-stock lists of group 7 ("Ungdjur"). One row per
// selected animal of dv_indakt in the chosen sort order, with the chosen columns; a list
// wider than the page is printed in column blocks, each band of a page once per block,
// every block starting with the first chosen column. The test-milking list ends with its
// "Summa:" and "Medel:" rows and its udder-health and count lines.
#include "KoUppRapColumns.h"
#include "KoUppRapSelection.h"
#include "ReportFormFrame.h"

#include <QHash>

#include <memory>
#include <vector>

namespace Dravell {

class TKoUppRappForm : public TReportFormFrame {
    Q_OBJECT
public:
    static constexpr int MaxBlocks = 60;

    TKoUppRappForm(TPrintCentralSource &source, QWidget *owner);
    ~TKoUppRappForm() override;

    // The report title by group and index; empty for a report the form does not print.
    static QString ReportTitle(int group, int report);

    // Prints one row (a new page first when the page is full; without shading an empty
    // line before a row whose group counter is above 3). Always true.
    bool PrintRow(const QString &text, int groupCounter);
    // Fewer than 4 lines are left on the page.
    bool SidanArFull() const;

    // What the run printed, for its callers: the animals counted and the end lines.
    int AnimalsPrinted() const { return m_printed; }
    QStringList EndLines() const { return m_endLines; }
    const TColumnBlocks &Blocks() const { return m_blocks; }

protected:
    void PrepareReport(ReportCanvas &canvas) override;
    void PrintHeading(ReportCanvas &canvas) override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    struct TListedAnimal {
        TReportAnimal Animal;
        bool Selected = false;
    };

    // The page header after the common start: the title, then the list's heading.
    void PrintPageHeader(ReportCanvas &canvas);
    void PrintListHeading(ReportCanvas &canvas);
    // The animal table's filter and its calculated field DADRGIVINS.
    bool uteIndAktFilterRecord(const TReportAnimal &animal) const;
    void uteIndAktCalcFields(TReportAnimal &animal) const;
    void layColumnsOut(ReportCanvas &canvas);
    void PrintAnimalList(ReportCanvas &canvas);
    void PrintHerdNotes(ReportCanvas &canvas);
    void readAnimals();
    TRowOutcome printAnimal(ReportCanvas &canvas, int index, int block);
    void printSummaryRows(ReportCanvas &canvas, int block);
    void printEndLines(ReportCanvas &canvas);
    bool testMilking() const;
    int headingLineCount() const;
    bool boxedRows() const;

    ReportCanvas *m_canvas = nullptr;
    int m_group = 0, m_report = 0;
    QString m_title;
    TListOptions m_options;
    std::unique_ptr<TCowListColumns> m_columns;
    QDate m_today, m_validUntil, m_latestTestDate;
    int m_latestTestNo = 0, m_previousTestNo = 0;
    bool m_exitDateChosen = false;
    bool m_laidOut = false;
    QString m_testDates, m_criteria;

    // The layout: each chosen position's column and the blocks; the block being printed.
    std::vector<TListColumn> m_listColumns; // by position from 1 (element 0 unused)
    TColumnBlocks m_blocks{MaxBlocks};
    int m_block = 1;
    TBlockColumns m_blockColumns;

    std::vector<TListedAnimal> m_animals;
    QHash<QString, TTestRow> m_latest, m_previous;
    QHash<QString, TYearRow> m_year;

    TRowGroups m_groups;
    bool m_newPageMark = false;
    TRowCells m_row;
    TColumnSums m_sums;
    TTestCounts m_counts;
    int m_printed = 0, m_heifers = 0, m_nurseCows = 0;
    QStringList m_endLines;
};

} // namespace Dravell
