#pragma once
// The frame of every Dravell report form: the window "Utskriftstatus" that runs the report
// once it shows, to the printer or to the report file RPFIL.RPT in the data folder (the
// file when the preview or a PDF is chosen); its fonts and distances from the chosen font
// size; margins of 15, 10, 10 and 10 mm raised to the printer's unprintable edges; the
// orientation on report and printer alike; the print job "Velkora Rapport"; the criteria
// text of the selection rows; the common page header; the legend footer of the marks a
// page printed; and the printing of one row with its shading.
//
// A form derives from it, says where it differs (end text of an abort, the line after the
// page number, the legend footer or an after-print step, the insemination query) and
// prints its own heading and rows. It reads the print central only through
// TPrintCentralSource.
#include "PrintCentralSource.h"
#include "ReportCatalog.h"
#include "ReportStatusWindow.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <span>

class QPrinter;
class ReportCanvas;

namespace Dravell {

// Where the report forms differ within the frame.
struct TReportFormTraits {
    // The status at the end of a stopped report.
    QString AbortedText = QStringLiteral("\rRapporten avbryten!");
    // A new line after the header's page-number line.
    bool NewLineAfterPageNumber = true;
    // The legend footer on every page; else the form's after-print step.
    bool LegendFooter = true;
    // The animal data module's query of pregnancy-giving inseminations, made current when
    // the form is made and closed when it goes.
    bool ReopensInseminations = true;
};

class TReportFormFrame : public TReportStatusWindow {
    Q_OBJECT
public:
    // The report file's name in the data folder, and the print job's name.
    static inline const QString ReportFileLeaf = QStringLiteral("RPFIL.RPT");
    static inline const QString JobTitle = QStringLiteral("Velkora Rapport");
    // Where the printer prints when it is the target: a PDF file when set (tests), else
    // the system's printer.
    static inline QString PrinterOutputFile;

    ~TReportFormFrame() override;

    TPrintCentralSource &Source() const { return m_source; }

    // --- values of the run (set when the report starts) ---
    int F = 9;                       // the report's font size
    TReportFont NormalFont, LargeFont, ItalicFont, BoldFont;
    double TitleOffset = 15;         // F × 15 / 9 mm: the report title below the top margin
    double WideSpacing = 10;         // F × 10 / 9 mm
    double NarrowSpacing = 1;        // F / 9 mm
    bool UseFiler = false;           // the report file (preview or PDF), else the printer
    QString ReportFileName;
    QString Criteria;                // " Urval:" and the active rows' texts
    bool AnySelection = false;
    // The marks a page printed, for its legend footer.
    bool LegendMark = false, LegendItalic = false, LegendUnderline = false, LegendStrikeOut = false;
    int PrintedRows = 0;             // the row counter of the shading
    // The two legend lines the last footer printed (empty lines included).
    QStringList LastFooterLines;

    // The printer of the run; its orientation follows the report's.
    QPrinter *Printer() const { return m_printer.get(); }

    // The criteria text of selection rows 1-5.
    static QString CriteriaText(const TSelections &selections, bool *anyActive = nullptr);
    // The two legend lines of the set flags within a width (millimetres of the canvas).
    static QStringList LegendLines(const ReportCanvas &canvas, double width, bool mark, bool italic, bool underline,
                                   bool strikeOut);

protected:
    // Throws when the insemination query cannot be made current.
    TReportFormFrame(const QString &objectName, TPrintCentralSource &source, QWidget *owner,
                     const TReportFormTraits &traits = {});

    const TReportFormTraits m_traits;

    // The report's own parts: the title and set-up of the run (report title text, tab
    // stops), the heading below the common header, the rows, and the after-print step.
    virtual void PrepareReport(ReportCanvas &) {}
    virtual void PrintHeading(ReportCanvas &canvas) = 0;
    virtual void PrintBody(ReportCanvas &canvas) = 0;
    virtual void AfterPrint(ReportCanvas &) {}
    // Lines of the form's own below the header's page-number line.
    virtual void PrintHeaderLines(ReportCanvas &) {}

    // Raises the legend flags of the style bits a printed row used and of a marked label.
    void RaiseLegendFlags(quint8 styles, bool marked);
    // The common page header; the cursor ends at the top margin + TitleOffset in the large font.
    void PrintCommonHeader(ReportCanvas &canvas);
    // The legend footer.
    void PrintLegendFooter(ReportCanvas &canvas);
    // Before a row: the status (the window hears "Avbryt") and a new page when fewer than
    // minLinesLeft lines are left. Then the row, shaded with RowShade of the row counter
    // when shading is chosen (and allowed), else after an empty line when its group
    // counter is above 3 (so that unshaded rows stand in groups of four).
    void PrintRow(ReportCanvas &canvas, const QString &text, std::span<const quint8> styles, int minLinesLeft,
                  int groupCounter = 0, bool shadingAllowed = true);
    // The same with a page-break state: a row that finds fewer than 4 lines left raises
    // the state and is not printed (false); the next row clears it, starts a new page and
    // is printed.
    bool PrintRowOrBreak(ReportCanvas &canvas, const QString &text, std::span<const quint8> styles,
                         int groupCounter, bool &pageBreak);

    void runReport(ReportCanvas &canvas) override;

private:
    void setUpRun(ReportCanvas &canvas);
    void printRowLine(ReportCanvas &canvas, const QString &text, std::span<const quint8> styles, int groupCounter,
                      bool shadingAllowed = true);

    TPrintCentralSource &m_source;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace Dravell
