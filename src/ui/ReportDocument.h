#pragma once
// A report as a list of recorded pages. The report canvas records what a report draws,
// in millimetres on the page; the same record is replayed onto the screen (preview at any
// zoom), a printer or a PDF, written to the report file and dumped as text for tests.
#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QPointF>

class QIODevice;
class QPainter;
class QPaintDevice;

// Font of a text as the canvas used it: family, size in points and style bits.
struct ReportFontSpec {
    enum Style : quint8 { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    QString name = QStringLiteral("Arial");
    double size = 10.0;
    quint8 style = 0;
    QColor color = Qt::black;

    QFont toQFont() const;
    bool operator==(const ReportFontSpec &o) const = default;
};

enum class ReportAlign : quint8 { Left, Center, Right };

// One drawing step. Coordinates are millimetres from the page's top left corner.
struct ReportOp {
    enum Kind : quint8 { Text, Line, Rect, Ellipse };
    Kind kind = Text;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // Text: anchor x and baseline in x1/y1
    QString text;
    ReportFontSpec font;
    ReportAlign align = ReportAlign::Left;
    double penWidth = 0;   // millimetres; 0 draws the thinnest line of the device
    QColor penColor = Qt::black;
    bool pen = true;       // Rect/Ellipse: draw the outline
    QColor brush;          // Rect/Ellipse: invalid colour = no fill
};

// Only Qt's implicitly shared values and plain numbers: a step moves in memory as bytes,
// so a page's list of thousands of steps grows without copying each one.
Q_DECLARE_TYPEINFO(ReportOp, Q_RELOCATABLE_TYPE);

struct ReportPage {
    QSizeF size{210.0, 297.0}; // millimetres, as oriented
    QList<ReportOp> ops;
};
Q_DECLARE_TYPEINFO(ReportPage, Q_RELOCATABLE_TYPE);

class ReportDocument {
public:
    QString title;
    QList<ReportPage> pages;

    int pageCount() const { return int(pages.size()); }

    // Draws page `index` (0-based) onto a painter whose device has the given resolution;
    // `origin` is where the page's top left corner lands in device pixels.
    void renderPage(QPainter &painter, int index, double dpiX, double dpiY,
                    QPointF origin = QPointF()) const;

    // The plain-text dump that tests compare with golden files: one line per step with
    // page, kind, position and text. Positions in millimetres with two decimals, or in
    // inches with three for a report laid out in inches.
    enum class DumpUnits { Millimetres, Inches };
    QString dump(DumpUnits units = DumpUnits::Millimetres) const;

    // Report-file format of our own (RPFIL.RPT): a header, then the pages with their steps.
    void write(QIODevice &device) const;
    static ReportDocument read(QIODevice &device); // throws TavoError on a damaged file
    bool writeFile(const QString &fileName) const;
    static ReportDocument readFile(const QString &fileName); // throws TavoError

    // Text that stands for the number of pages until the report has ended.
    static QString pageCountToken();
};
