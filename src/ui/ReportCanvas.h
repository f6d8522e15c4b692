#pragma once
// The report canvas: every report of the suite is drawn in code onto it. It keeps a line
// cursor on the page (baseline of the current line), the font, tab stops with box lines and
// shading, margins and the print section, and runs a job through the report's events
// (before print, page header, body, page footer, after print). What is drawn is recorded
// as a ReportDocument and goes, when the job ends, to the report file, a PDF or a printer.
//
// All positions and lengths of the public interface are in the canvas's units
// (millimetres unless setUnits says inches); the recorded document is in millimetres.
#include "ReportDocument.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QPrinter;

struct ReportTab {
    double left = 0;   // millimetres
    double width = 0;  // millimetres
    ReportAlign align = ReportAlign::Left;
    double margin = 0; // inner margin on each side, millimetres
    quint8 boxLines = 0;
    int shade = 0;     // percent grey
};

class ReportCanvas {
public:
    enum class Units { Millimetres, Inches };
    enum class Destination { Memory, ReportFile, Pdf, Printer };
    // Box-line bits of a tab stop.
    enum BoxLines : quint8 { BoxNone = 0, BoxLeft = 1, BoxRight = 2, BoxTop = 4, BoxBottom = 8, BoxAll = 15 };
    // "No position": a tab stop starts where the previous one ends (or at the left margin).
    static constexpr double NA = -32767.0;

    ReportCanvas();
    ~ReportCanvas();
    ReportCanvas(const ReportCanvas &) = delete;
    ReportCanvas &operator=(const ReportCanvas &) = delete;

    // --- set-up, before execute -------------------------------------------------------
    void setUnits(Units units);
    Units units() const { return m_units; }
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    void setPageSize(const QPageSize &size) { m_pageSize = size; }
    void setOrientation(QPageLayout::Orientation o) { m_orientation = o; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setMargins(double left, double top, double right, double bottom);
    void setMarginLeft(double v);
    void setMarginRight(double v);
    void setMarginTop(double v);
    void setMarginBottom(double v);
    double marginLeft() const;
    double marginRight() const;
    double marginTop() const;
    double marginBottom() const;
    // Unprintable edges of the output device; zero for the report file and PDF unless set.
    void setWastes(const QMarginsF &millimetres) { m_waste = millimetres; }
    double leftWaste() const;
    double rightWaste() const;
    double topWaste() const;
    double bottomWaste() const;
    // Line height: from the current font (default) or a fixed number of lines per inch.
    void setLineHeightFromFont() { m_linesPerInch = 0; }
    void setLinesPerInch(double lines) { m_linesPerInch = lines; }

    void setDestination(Destination d) { m_destination = d; }
    Destination destination() const { return m_destination; }
    void setFileName(const QString &fileName) { m_fileName = fileName; } // report file or PDF
    QString fileName() const { return m_fileName; }
    void setPrinter(QPrinter *printer) { m_printer = printer; } // not owned

    // --- events of a job -----------------------------------------------------------------
    std::function<void()> onBeforePrint, onPrintHeader, onPrint, onPrintFooter, onAfterPrint;

    // Runs the job: before print, header of page 1, body, footer of the last page, after
    // print; then writes the output of the destination. Returns false when the job was
    // aborted (what was drawn up to then is still written). Throws TavoError when the
    // output cannot be written.
    bool execute();
    void abort();
    bool aborted() const { return m_aborted; }
    bool running() const { return m_running; }
    const ReportDocument &document() const { return m_doc; }

    // --- status ----------------------------------------------------------------------------
    // Format codes: %p the page number, %0 and %1 the status lines; "\r" breaks the line.
    void setStatusFormat(const QString &format) { m_statusFormat = format; }
    QString statusFormat() const { return m_statusFormat; }
    QStringList &statusLines() { return m_statusLines; }
    void setStatusLabel(QLabel *label);
    std::function<void(const QString &)> onStatus;
    QString statusText() const;
    // Shows the status text and lets the window handle its events (the cancel button).
    void updateStatus();

    // --- page and cursor -----------------------------------------------------------------------
    double pageWidth() const;
    double pageHeight() const;
    int currentPage() const { return m_page; }
    // The page count of the finished report, for "Sidan x av y"; replaced at the end.
    static QString totalPagesText() { return ReportDocument::pageCountToken(); }
    double xPos() const;
    double yPos() const; // baseline of the current line
    void setXPos(double x);
    void setYPos(double y);
    void gotoXY(double x, double y);
    double sectionTop() const;
    double sectionBottom() const;
    // Makes the top of the current line the top of the print section.
    void setTopOfSection();
    void home();          // first line of the print section, left margin
    void gotoLastLine();  // last line that fits in the print section
    void newLine();
    void newPage();       // footer of this page, header of the next
    void lineFeed(double distance); // moves the cursor down without changing the line number
    int lineNum() const { return m_lineNum; }
    int linesLeft() const;
    double lineHeight() const;

    // --- fonts -----------------------------------------------------------------------------------
    void setFont(const QString &name, double size);
    void setFont(const ReportFontSpec &font);
    const ReportFontSpec &font() const { return m_font; }
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setStrikeOut(bool on);
    void setFontColor(const QColor &c) { m_font.color = c; }
    double fontHeight() const;
    double fontAscent() const;
    double textWidth(const QString &text) const;

    // --- text ---------------------------------------------------------------------------------------
    // Prints at the cursor; tab characters move to the next tab stop, whose cell gets its
    // box lines and shading and takes the text after the tab.
    void print(const QString &text);
    void println(const QString &text);
    void printLeft(const QString &text, double x);
    void printCenter(const QString &text, double x);
    void printRight(const QString &text, double x);
    void printXY(double x, double y, const QString &text);
    // Word-wraps the text into lines no wider than the width (explicit line breaks kept).
    QStringList wrapText(const QString &text, double width) const;
    // Prints the wrapped text at x, one line each, ending each line; returns the count.
    int printWrapped(const QString &text, double x, double width);

    // --- tab stops ------------------------------------------------------------------------------------
    void clearTabs();
    void setTab(double x, ReportAlign align, double width, double margin = 0,
                quint8 boxLines = BoxNone, int shade = 0);
    void tab(); // moves to the next tab stop, drawing its cell
    void resetTab() { m_tabIndex = -1; }
    void saveTabs(int number);
    bool restoreTabs(int number);
    void setTabShade(int percent) { m_tabShade = percent; }
    int tabShade() const { return m_tabShade; }
    const QList<ReportTab> &tabs() const { return m_tabs; }

    // --- graphics ---------------------------------------------------------------------------------------
    void setPen(double width, const QColor &color = Qt::black);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void line(double x1, double y1, double x2, double y2);
    void rectangle(double x1, double y1, double x2, double y2);
    void fillRect(double x1, double y1, double x2, double y2, const QColor &color);
    void shadeRect(double x1, double y1, double x2, double y2, int percent);
    void ellipse(double x1, double y1, double x2, double y2, const QColor &fill = QColor());

    static QColor shadeColor(int percent);

private:
    double toMm(double v) const { return v * m_factor; }
    double fromMm(double v) const { return v / m_factor; }
    QSizeF pageSizeMm() const;
    void startPage();
    void endPage();
    void checkAbort() const;
    void addOp(ReportOp op);
    void putText(const QString &text, double xMm, ReportAlign align);
    void putCellText(const QString &text);
    double lineTopMm() const;

    // A font as the canvas measures it, with the lengths every line asks for. Building a
    // QFont and its metrics costs far more than the measuring itself, and a report draws
    // thousands of texts in a handful of fonts, so each font is built once per job.
    struct MeasuredFont {
        QString name;
        double size = 0;
        quint8 style = 0;
        QFontMetricsF metrics;
        double ascentMm = 0, heightMm = 0, lineSpacingMm = 0;
        // Widths of the words wrapped in this font so far (notes repeat their words).
        mutable QHash<QString, double> wordMm;
    };
    const MeasuredFont &measured() const;
    double advanceMm(const QString &text) const;
    // The width of one word, in the canvas's units, measured once per font and job.
    double wordWidth(const QString &word) const;

    Units m_units = Units::Millimetres;
    double m_factor = 1.0;
    QString m_title;
    QPageSize m_pageSize{QPageSize::A4};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMarginsF m_margins; // millimetres
    QMarginsF m_waste;
    double m_sectionTop = 0, m_sectionBottom = 0;
    double m_linesPerInch = 0;
    Destination m_destination = Destination::Memory;
    QString m_fileName;
    QPrinter *m_printer = nullptr;

    ReportDocument m_doc;
    ReportPage *m_current = nullptr;
    bool m_running = false;
    bool m_aborted = false;
    bool m_inFooter = false;
    int m_page = 0;
    int m_lineNum = 0;
    double m_x = 0, m_y = 0; // millimetres
    ReportFontSpec m_font;
    mutable std::vector<MeasuredFont> m_measured;
    mutable std::size_t m_lastMeasured = 0;

    QList<ReportTab> m_tabs;
    QHash<int, QList<ReportTab>> m_savedTabs;
    int m_tabIndex = -1;
    bool m_inCell = false;
    int m_tabShade = 0;

    double m_penWidth = 0;
    QColor m_penColor = Qt::black;
    double m_penX = 0, m_penY = 0;

    QString m_statusFormat;
    QStringList m_statusLines;
    QPointer<QLabel> m_statusLabel;
};
