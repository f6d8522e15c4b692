#pragma once
// The frame of Ferbo's barn-journal report windows (the journal pages, the full animal
// journals, the transports, the reconciliation and control reports) and of the
// transaction list: A4 in millimetres with margins of 15, 10, 10 and 10, the font size of
// the report's settings (10 when unset) with its title, italic and heading fonts, the page
// header with the herd, today, the page number, the title and the selection line, the
// column headings from the report column catalogue (printed only when more than 7 lines
// are left), and the report line with its strike-out and its shading or its grouping in
// fives.
//
// TJournalReport is the drawing, free of windows: a test or the window below runs it onto
// a report canvas. A report derives from it and gives its title, selection line, columns
// and print pass. TJournalReportWindow is the status window "Utskriftstatus" that the
// print central shows modally; it runs the report once it shows, to the printer or to the
// report file.
#include "PReport.h"
#include "ReportCanvas.h"
#include "ReportWindow.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TRas;
class TUtgOrsak;

namespace Ferbo {

class TGlobals;

// What the journal reports read of the print central while they run.
struct TJournalReportChoices {
    int Group = 0;
    int Report = 0;
    int StoredFontSize = 10;  // KDTYPSN of the report's settings
    bool Landscape = false;   // "&Liggande utskrift"
    // "Skugg&ning varannan rad", read again before every line; empty: off.
    std::function<bool()> Shading;
    // Selection line 1 (dates) and 2 (numbers), the texts as the user left them.
    QString DateLow, DateHigh;
    bool HighDateShown = true;
    QString NumberLow = QStringLiteral("1"), NumberHigh = QStringLiteral("99999");
    // The chosen entry of the sort list; -1 for none.
    int Sort = 0;
    // The production-place line: the text of the box and whether it is shown.
    QString Place;
    bool PlaceShown = false;
    // CheckBox1 .. CheckBox8; element 0 is not used.
    std::array<bool, 9> Boxes{};
    QString HerdName, HerdCountry = QStringLiteral("SE"), HerdNumber;
};

// The breed and departure-cause texts of the common database's code lists.
class TJournalCodeTexts {
public:
    explicit TJournalCodeTexts(const QSqlDatabase &common);
    ~TJournalCodeTexts();
    // The breed's short text; "?" for a code the list lacks.
    QString Breed(int code) const;
    // The breed of two codes: nothing when both are empty, the second alone when only the
    // first is empty, else first + "x" + second (an empty second read as code 0).
    QString Breeds(const QVariant &first, const QVariant &second) const;
    // The cause's short text without its code; empty for an unknown code.
    QString CauseShort(int code) const;

private:
    std::unique_ptr<TRas> m_ras;
    std::unique_ptr<TUtgOrsak> m_causes;
};

// ---- Texts of journal fields ---------------------------------------------------------------

// A field as a report prints it: nothing for null, a whole number without decimals.
QString JournalText(const QVariant &value);
// Association padded with zeros to 2, "-", herd to 6, "-", animal to 4, and "-" + the
// check digit when there is one.
QString JournalIdentity(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr,
                        const QVariant &checkDigit = QVariant());
// "T" for a male (1), "K" for a female (2), else the given text.
QString SexLetter(const QVariant &kdKoen, const QString &other = QString());
// Supplier or recipient: "SE-" + the production place, or without one the first line of
// the free text cut to 25 characters.
QString SupplierText(const QVariant &idBesMl, const QVariant &memo);
// The bounds of a typed date for SQL: the date as ISO text, the earliest or latest date
// for a text that does not read; null for an empty text.
QVariant DateBound(const QString &text, bool high);

class TJournalReport {
public:
    virtual ~TJournalReport();
    TJournalReport(const TJournalReport &) = delete;
    TJournalReport &operator=(const TJournalReport &) = delete;

    const TJournalReportChoices Choices;

    // Sets the canvas up for the report (units, margins, orientation, fonts, status,
    // events); the destination and the status label are the caller's.
    void Attach(ReportCanvas &canvas);
    // Attaches a canvas of its own and runs the report in memory.
    ReportDocument Draw();

    virtual QString Title() const = 0;
    // The selection line under the title.
    virtual QString SelectionText() const = 0;

    // --- values of the run, set by Attach ---
    int FontSize = 10;
    ReportFontSpec NormalFont, TitleFont, ItalicFont, HeadingFont;
    double HeadingSpacing = 1;
    int LineCount = 0;
    PReport::ColumnLayout Layout;

protected:
    TJournalReport(QSqlDatabase herd, TJournalReportChoices choices);

    // The columns in print order.
    virtual std::vector<PReport::ReportColumn> Columns() = 0;
    virtual bool TwoTabSets() const { return false; }
    // The headings are printed whatever the lines left.
    virtual bool HeadingsAlways() const { return false; }
    // The status shows two status lines under the page ("Redigerar sidan %p").
    virtual bool TwoStatusLines() const { return false; }
    // Reads what the report prints (before the first page).
    virtual void Open() {}
    virtual void PrintPass() = 0;

    ReportCanvas &Canvas() const { return *m_canvas; }
    bool ShadingOn() const { return Choices.Shading && Choices.Shading(); }
    // One report line: a new page when fewer than 2 lines are left, strike-out, the
    // shading of odd lines or an empty line before each group of five, the line.
    void PrintLine(const QString &text, bool strike = false);
    // The page header of the frame.
    virtual void PrintPageHeader();
    void PrintHeadings();

    QSqlDatabase Herd;

private:
    ReportCanvas *m_canvas = nullptr;
};

using TJournalReportMaker = std::function<std::unique_ptr<TJournalReport>()>;

class TJournalReportWindow : public TFerboReportWindow {
    Q_OBJECT
public:
    // tickFromCreation: the closing timer runs from the window's making (else from the
    // end of the job); acceptStopped: the window ends with OK after a cancelled job too.
    TJournalReportWindow(TGlobals &globals, TJournalReportMaker maker, int helpContext, bool tickFromCreation,
                         bool acceptStopped, QWidget *owner);
    ~TJournalReportWindow() override;

    bool ReportAborted() const { return Aborted(); }

protected:
    void AttachReport(ReportCanvas &canvas) override;

private:
    TJournalReportMaker m_maker;
    std::unique_ptr<TJournalReport> m_report;
};

} // namespace Ferbo
