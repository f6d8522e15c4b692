#pragma once
// The printout of the analyses (report group 9): 0 the declaration's counts per day,
// 1 the declaration's animals, 2 the animal categories. The layout is drawn in code onto
// the report canvas; the window "Utskriftstatus" runs it with its status and "Avbryt".
#include "ReportListPage.h"
#include "ReportStatusForm.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class DataSet;
class ReportCanvas;

namespace Flinta {

// The groups of the declaration.
enum TDeclGroup { dgMjolkkor = 1, dgAmDikor = 2, dgKvigor = 4, dgHandjur = 8, dgAll = 15 };

// What a report run needs besides the canvas.
struct TAnalysReportInput {
    int ReportNo = 0;
    int FontSize = 10;
    bool Shading = false;
    QString HerdName;
    QString Herd;
    QDate Today;
    QString DateLine;
    QString SelectionLine;
    int Groups = dgAll;
    QDate ReportDate;              // report 1: the day printed; null = all
    DataSet *Rows = nullptr;       // read only; its own order is left alone
    std::function<void()> OnRow;   // after each printed row (status, cancel button)
};

// Connects the report's events to the canvas: page header (title, herd, date lines,
// column headings), body rows and summary line. Each column is as wide as its catalogue
// width at the font size, or wider where its heading or widest cell needs it. Returns the
// width of the table in millimetres.
double PrepareAnalysReport(ReportCanvas &canvas, const TAnalysReportInput &input);
// The page lies as chosen, or on its side when the table is wider than an upright page
// leaves between its margins: columns past the paper's edge would be lost.
void ChooseAnalysOrientation(ReportCanvas &canvas, bool landscape, double tableWidth);

// The average of a total over the rows as printed: rounded to 2 decimals, "0,00" form.
QString AverageText(double total, int rows);

class TAnalysRappForm : public TReportStatusForm {
    Q_OBJECT
public:
    explicit TAnalysRappForm(QWidget *parent = nullptr);
    ~TAnalysRappForm() override;

    QDate ReportDate;
    int Groups = dgAll;
    bool UseFiler = false;
    bool Landscape = false;
    TAnalysReportInput Input;
    QString ReportFileName;

protected:
    void runReport(ReportCanvas &canvas) override;
};

} // namespace Flinta
