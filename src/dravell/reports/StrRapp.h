#pragma once
// The disturbance lists of report group 4: the cows whose latest test milking or own dates
// pass one of the herd's thresholds, worst first. Every cow is reckoned once into the work
// table vteTempBer; each list then prints the cows it takes with the columns chosen for
// it, in column blocks and bands as the observation lists do. Index 0 prints every list
// the herd has asked for.
#include "ColumnListForm.h"
#include "StrRappLists.h"

#include "DataSetMem.h"

#include <QHash>

#include <memory>
#include <vector>

namespace Dravell {

class TTgUrea;

class TStrRappForm : public TColumnListForm {
    Q_OBJECT
public:
    TStrRappForm(TPrintCentralSource &source, QWidget *owner);
    ~TStrRappForm() override;

    MemDataSet vteTempBer;
    // The herd's urea bands, loaded when the form is made.
    const TTgUrea &UreaBands() const { return *m_bands; }

protected:
    void PrepareReport(ReportCanvas &canvas) override;
    void PrintBody(ReportCanvas &canvas) override;
    TListColumn DefineListColumn(int number, int list) const override { return DefineStrColumn(number, list); }
    void PrintListTitle(ReportCanvas &canvas) override;
    void PrintCountLine(ReportCanvas &canvas, bool titleAlone) override;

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
    TRowOutcome printRow(ReportCanvas &canvas, int row, int block);

    std::unique_ptr<TTgUrea> m_bands;
    int m_index = 0;
    TStrOptions m_options;
    TStrListContext m_context;
    QDate m_latestTestDate, m_previousTestDate;
    int m_latestTestNo = 0, m_previousTestNo = 0;

    QHash<QString, TTestRow> m_latest, m_previous;
    std::vector<TCow> m_cows;
    QHash<QString, int> m_cowIndex;
    std::vector<int> m_order; // the list's rows: positions in m_cows
};

} // namespace Dravell
