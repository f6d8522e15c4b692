#pragma once
// The frame of the six numbered paper forms that Ferbo prints from the kept text of a
// sending (forms 422, 806, 815, 883, 814 and 811). Each form draws ruled boxes in inches at
// six lines per inch and copies fixed character positions of the send file's records
// into them; the boxes the farmer or the organisation fills in by hand stay empty.
//
// TPaperForm is the drawing, free of windows: a test or the window below runs it onto a
// report canvas. A form derives from it and prints its records in PrintPass, using the
// frame's page header, header-block start, rows of boxes, two-pass data rows, data line
// with its shading, and page break.
//
// TPaperFormWindow is the status window "Utskriftstatus" that the print central shows
// modally: it runs its form once it is shown, to the printer or to the report file, and
// closes at the first tick of its one-second timer after the run, always with OK.
#include "ReportCanvas.h"
#include "ReportWindow.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Ferbo {

class TGlobals;

// What tells the forms apart within the frame.
struct TPaperFormSpec {
    QString Number;                  // the form's number: "Stansnummer " + Number
    QString Title;
    QString Subtitle;                // empty: two new lines after the title instead
    bool SubtitleBold = false;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    double BlockGap = 0.2;           // inches before each header block
    int PageBreakLines = 4;          // a new page when fewer lines are left after a data row
};

// One box of a row: its width for the 10-point body font (scaled with the font in use),
// its text, its top and bottom rules, the justification of its text and its inner margin
// on each side. Its left and right rules are drawn unless the box is a bare cell.
struct TBox {
    double Width = 0;
    QString Text;
    quint8 Rules = ReportCanvas::BoxNone; // BoxTop and/or BoxBottom
    ReportAlign Align = ReportAlign::Center;
    double Margin = 0.02;
    bool SideRules = true;
};
using TBoxes = QList<TBox>;

class TPaperForm {
public:
    virtual ~TPaperForm();
    TPaperForm(const TPaperForm &) = delete;
    TPaperForm &operator=(const TPaperForm &) = delete;

    const TPaperFormSpec Spec;
    // The kept text of the sending, one record per line. The form never changes it.
    const QStringList SendingText;
    // "Skugg&ning varannan rad" of the print central, read again before every data line;
    // empty: no shading.
    std::function<bool()> Shading;

    // Sets the canvas up for the form (inches, six lines per inch, margins, orientation,
    // status format, events); the destination and the status label are the caller's.
    void Attach(ReportCanvas &canvas);
    // Attaches a canvas of its own and runs the form in memory: the drawn report.
    ReportDocument Draw();

    // Characters from..to (1-based, both included) of a record line; a line that ends
    // before them gives the characters it has, possibly none.
    static QString Chars(const QString &line, int from, int to);
    // Walks the families of a sending text: a line beginning with "A" ends the family it
    // is in and, when it begins with the header (such as "A806"), opens one of the form's
    // kind and goes to onHeader; every other line of an open family goes to onRow. Lines
    // before the first header and in other families are passed over.
    static void WalkFamilies(const QStringList &sendingText, const QString &header,
                             const std::function<void(const QString &)> &onHeader,
                             const std::function<void(const QString &)> &onRow);

protected:
    TPaperForm(TPaperFormSpec spec, QStringList sendingText);

    // The rules of a box besides its left and right rule.
    static constexpr quint8 Top = ReportCanvas::BoxTop;
    static constexpr quint8 Bottom = ReportCanvas::BoxBottom;
    static constexpr quint8 TopBottom = ReportCanvas::BoxTop | ReportCanvas::BoxBottom;

    // The form's print pass (the records of its family, walked over SendingText).
    virtual void PrintPass() = 0;
    // The form's page footer; none unless the form has one.
    virtual void PrintPageFooter() {}
    // The page header of the frame: date, "Stansnummer", "Sida", title and subtitle.
    virtual void PrintPageHeader();

    ReportCanvas &Canvas() const { return *m_canvas; }
    void BodyFont();
    void SetBold(bool on);

    // The start of a header block: down by the block gap, the left margin at 0.6, the
    // print section starting at the current line.
    void StartHeaderBlock();
    // Makes the boxes the tab stops: the first at x (NA: the left margin), each further
    // one where the one before ends.
    void DefineBoxes(const TBoxes &boxes, double x = ReportCanvas::NA);
    // The boxes printed as one line (each box gets its rules, also when its text is empty).
    void PrintBoxes(const TBoxes &boxes, double x = ReportCanvas::NA);
    // A value row drawn in two passes straight onto the page: the upper boxes with their
    // rules and no text, up 0.1, then the lower boxes with the values.
    void PrintBoxPair(const TBoxes &upper, const TBoxes &lower, double x = ReportCanvas::NA);
    // A data row in two passes: the boxes with top rules as a line of tab characters, up
    // 0.1, the same boxes with bottom rules and their texts; the second pass (and the
    // first unless FirstPassDirect) goes through PrintDataLn.
    void PrintDataRow(const TBoxes &boxes, double x = ReportCanvas::NA);
    // One data line: the status is refreshed (the window hears "Avbryt"), and with shading
    // the boxes of a line with an odd number on the page are shaded 5 %.
    void PrintDataLn(const QString &text);
    // After a data row: a new page when fewer lines than the form's threshold are left.
    // True when a page was begun (the form then repeats its header block).
    bool BreakPageWhenFull();
    // The footer of the landscape forms: on the last line of the print section 32 dots at
    // the left margin and 66 dots 2 inches further, "Datum" and "Underskrift" below them.
    void PrintDateAndSignature();
    // The boxes with their rules replaced.
    static TBoxes WithRules(TBoxes boxes, quint8 rules);
    // The line of a row of boxes: a tab character before each box's text.
    static QString BoxLine(const TBoxes &boxes);

    // How the data rows of a form differ: the rules of the first pass, and whether the
    // first pass is printed directly (no status, no shade).
    quint8 FirstPassRules = ReportCanvas::BoxTop;
    bool FirstPassDirect = false;
    // Strike-out off before every data line.
    bool PlainDataLines = false;

    ReportFontSpec BodyFontSpec, TitleFontSpec, SubtitleFontSpec;
    double TitleOffset = 0.3;        // below the top margin
    double SubtitleOffset = 0.5;

private:
    ReportCanvas *m_canvas = nullptr;
};

// Makes the drawing of a form for a sending text.
using TPaperFormMaker = std::function<std::unique_ptr<TPaperForm>(const QStringList &sendingText)>;

class TPaperFormWindow : public TFerboReportWindow {
    Q_OBJECT
public:
    static constexpr int HelpContext = 67;

    ~TPaperFormWindow() override;

    QStringList SendingText;
    std::function<bool()> Shading;

protected:
    TPaperFormWindow(const QString &objectName, TGlobals &globals, TPaperFormMaker maker, QWidget *owner);
    void AttachReport(ReportCanvas &canvas) override;

private:
    TPaperFormMaker m_maker;
    std::unique_ptr<TPaperForm> m_form;
};

} // namespace Ferbo
