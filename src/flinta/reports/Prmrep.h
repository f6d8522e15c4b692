#pragma once
// The three test-milking lists of report group 4, printed to be taken to the barn: every
// animal of the current test milking (yr_mjolk) in barn-number order, in ruled boxes with
// room for writing, and a footer with the targets, the two bulk-tank samples and the
// number of animals. List 1 ("Provmjölkningslista 1") gives each animal a box two lines
// high; lists 2 and 3 put two or four animals side by side and fill a page down the first
// set of columns before the next. What differs between them is a row of data, TPrmList.
#include "DataSetTable.h"
#include "RappForm.h"

#include <QVariant>

namespace Flinta {

struct TPrmList {
    int Report;               // index in group 4
    const char *Title;
    int SideBySide;           // animals side by side on a line (k); 1 for list 1
    int SpacerUnits;          // width of the spacer between column sets, in catalogue units
    int PortraitPerPage[3];   // animals per page at 10, 12 and 14 points
    int LandscapePerPage[3];
};

const TPrmList &PrmList(int report);

// The animals per page of lists 2 and 3: the list's table at 10, 12 and 14 points, else
// the rows that fit below the page header times the animals side by side (at least k).
int PrmAnimalsPerPage(const TPrmList &list, int fontSize, bool landscape, int rowsThatFit);
// The rows of a block of `read` animals of a page of `perPage`: a full page's perPage / k,
// else read / k rounded up.
int PrmBlockRows(const TPrmList &list, int perPage, int read);
// A yield in kilograms with one decimal ("12,0"); empty when missing.
QString PrmYieldText(const QVariant &kilograms);
// "Sorterat på löpnummer.    Skapad " and the date the test was created.
QString PrmHeaderLine(const QVariant &created);
// The footer after the last animal, line by line (the empty lines included).
QStringList PrmFooterLines(int animals);

class TPrmListRappForm : public TRappForm {
    Q_OBJECT
public:
    TPrmListRappForm(const TPrmList &list, const TPrintCentralSource &source, QWidget *parent = nullptr);
    ~TPrmListRappForm() override;

    // The animals per page of the last run of list 2 or 3.
    int AnimalsPerPage() const { return m_perPage; }

protected:
    QString Title() const override;
    void OpenData() override;
    void PrintHeaderLines(ReportCanvas &canvas) override;
    void PrintColumnHeadings(ReportCanvas &canvas) override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    // The body's tab stops: every cell with lines left and right, and the lines given.
    void setCellTabs(ReportCanvas &canvas, quint8 lines);
    void printListOne(ReportCanvas &canvas);
    void printSideBySide(ReportCanvas &canvas);
    void printLine(ReportCanvas &canvas, const QString &line, int shade);
    void printFooter(ReportCanvas &canvas);

    const TPrmList &m_list;
    TableDataSet m_milk;
    QVariant m_created;
    std::vector<PReport::ReportColumn> m_columns;
    int m_perPage = 0;
};

class TPrmRappForm : public TPrmListRappForm {
public:
    explicit TPrmRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr)
        : TPrmListRappForm(PrmList(0), source, parent)
    {
    }
};

} // namespace Flinta
