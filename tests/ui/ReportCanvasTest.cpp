// The report canvas: a two-page sample report compared with a golden dump, the same report
// as PDF (read back with pdftotext) and through the report file.
#include "ReportCanvas.h"
#include "ReportOutput.h"
#include "Errors.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDataStream>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString Font = QStringLiteral("DejaVu Sans");

// A report in the style of the suite's lists: a header, a boxed heading row, shaded rows
// on tab stops, a wrapped note and a footer with "Sidan x av y".
void drawSample(ReportCanvas &c)
{
    // Sets up the canvas without drawing: the callbacks run later, in execute(). They hold the
    // canvas by reference, so it has to be alive then.
    c.setMargins(15, 10, 10, 12);
    c.setTitle(QStringLiteral("Provrapport"));
    c.onPrintHeader = [&c] {
        // Font and weight are set afresh because a page break can come with other settings in
        // force; the footer, for one, uses size 8.
        c.setFont(Font, 9);
        c.setBold(false);
        c.home();
        c.printLeft(QStringLiteral("Gården Ängsbacka"), c.marginLeft());
        c.printRight(QStringLiteral("2026-12-16"), c.pageWidth() - c.marginRight());
        c.newLine();
        c.setFont(Font, 14);
        c.setBold(true);
        c.printCenter(QStringLiteral("Kokalender"), c.pageWidth() / 2);
        c.newLine();
        c.setFont(Font, 9);
        c.restoreTabs(1);
        // Text before the first tab would be printed at the cursor, so the leading tab moves
        // "Löpnr" into the first cell.
        c.print(QStringLiteral("\tLöpnr\tNamn\tKalvning"));
        c.newLine();
        c.setBold(false);
        // Leaves the row tabs in force, so the rows printed after the header fall into their cells
        // on each page.
        c.restoreTabs(2);
    };
    c.onPrintFooter = [&c] {
        c.setFont(Font, 8);
        c.setItalic(true);
        c.gotoLastLine();
        // The number of pages is not known while a page is being drawn, so a placeholder is
        // printed; the finished document has "Sidan 2 av 2".
        c.printRight(QStringLiteral("Sidan %1 av %2").arg(c.currentPage()).arg(ReportCanvas::totalPagesText()),
                     c.pageWidth() - c.marginRight());
        c.setItalic(false);
    };
    c.onBeforePrint = [&c] {
        // The header restores sets 1 and 2, so both have to be saved before the first page begins.
        // Each set starts from an empty tab list.
        c.clearTabs();
        // With NA as its position a tab starts where the previous one ends, so the widths 20, 60
        // and 30 make adjoining cells.
        c.setTab(ReportCanvas::NA, ReportAlign::Right, 20, 1, ReportCanvas::BoxAll, 15);
        c.setTab(ReportCanvas::NA, ReportAlign::Left, 60, 1, ReportCanvas::BoxAll, 15);
        c.setTab(ReportCanvas::NA, ReportAlign::Center, 30, 1, ReportCanvas::BoxAll, 15);
        c.saveTabs(1);
        c.clearTabs();
        // The rows use the same widths as the headings but draw only the sides of the cells, so
        // the columns run down the page without lines between rows.
        c.setTab(ReportCanvas::NA, ReportAlign::Right, 20, 1, ReportCanvas::BoxLeft | ReportCanvas::BoxRight);
        c.setTab(ReportCanvas::NA, ReportAlign::Left, 60, 1, ReportCanvas::BoxLeft | ReportCanvas::BoxRight);
        c.setTab(ReportCanvas::NA, ReportAlign::Center, 30, 1, ReportCanvas::BoxLeft | ReportCanvas::BoxRight);
        c.saveTabs(2);
    };
    c.onPrint = [&c] {
        for (int row = 1; row <= 80; ++row) {
            // The room is checked before a row is printed, so a break with its footer and new
            // header falls between two rows.
            if (c.linesLeft() < 3) c.newPage();
            // Even rows get shade 5 and odd rows 0. The shade is set back after each row so that
            // it does not carry over to what is printed next.
            c.setTabShade(row % 2 == 0 ? 5 : 0);
            // The first arg() fills both places marked %1. The month is row % 12 + 1 in two
            // digits: row 1 gives 02, row 11 gives 12 and row 12 gives 01.
            c.println(QStringLiteral("\t%1\tKo nummer %1\t2026-%2-01").arg(row).arg(row % 12 + 1, 2, 10, QLatin1Char('0')));
            c.setTabShade(0);
        }
        c.newLine();
        c.printWrapped(QStringLiteral("Anteckning: korna i grupp två ska flyttas till lösdriften när "
                                      "kalvningarna är klara, och utfodringen ses över i samband med "
                                      "nästa provmjölkning."),
                       c.marginLeft(), 80);
    };
}

// Runs pdftotext for one page, counted from 1: the same number is the first and the last page, and
// "-" sends the text to standard output. If the program cannot start, the result is an empty text.
QString pdfPageText(const QString &pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // Ligatures (ﬂ) come back as one character: compare in compatibility form.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// pdftotext may return the words in another order and with other line breaks than they were drawn.
// Splitting at white space and sorting leaves only the words themselves to compare.
QStringList sortedWords(const QString &text)
{
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

// Joins the texts of a page in drawing order. The index counts from 0, while pdfPageText() counts
// pages from 1.
QString dumpedTextOfPage(const ReportDocument &doc, int index)
{
    QStringList texts;
    for (const ReportOp &op : doc.pages[index].ops)
        if (op.kind == ReportOp::Text) texts << op.text;
    return texts.join(QLatin1Char(' '));
}

} // namespace

TEST(ReportCanvas, SampleReportMatchesGoldenDumpPdfAndReportFile)
{
    QTemporaryDir dir;
    ReportCanvas canvas;
    drawSample(canvas);
    ASSERT_TRUE(canvas.execute());
    const ReportDocument &doc = canvas.document();
    ASSERT_EQ(doc.pageCount(), 2);

    const QString golden = TestSupport::fixture(QStringLiteral("report/sample-report.txt"));
    // With the variable set, the golden file is rewritten from this run before it is read, so the
    // comparison below then holds by itself and the changed file has to be looked through by hand.
    if (qEnvironmentVariableIsSet("TAVO_UPDATE_GOLDEN")) TestSupport::writeFile(golden, doc.dump().toUtf8());
    EXPECT_EQ(doc.dump().toStdString(), QString::fromUtf8(TestSupport::readFile(golden)).toStdString());
    EXPECT_TRUE(doc.dump().contains(QStringLiteral("|Sidan 2 av 2|")));

    // The report file replays to the same dump.
    const QString rpt = dir.filePath(QStringLiteral("RPFIL.RPT"));
    // A second canvas draws the same report, this time into a file; reading the file back must
    // give the same dump as the document kept in memory.
    ReportCanvas toFile;
    drawSample(toFile);
    toFile.setDestination(ReportCanvas::Destination::ReportFile);
    toFile.setFileName(rpt);
    ASSERT_TRUE(toFile.execute());
    EXPECT_EQ(ReportDocument::readFile(rpt).dump(), doc.dump());

    // The PDF has two pages with the same words.
    const QString pdf = dir.filePath(QStringLiteral("rapport.pdf"));
    ReportOutput::writePdf(doc, pdf);
    // Checked before the texts are compared, because without the program the pages would come back
    // empty and look like a difference in the PDF.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils) saknas";
    for (int page = 1; page <= 2; ++page)
        EXPECT_EQ(sortedWords(pdfPageText(pdf, page)).join(QLatin1Char(' ')).toStdString(), sortedWords(dumpedTextOfPage(doc, page - 1)).join(QLatin1Char(' ')).toStdString()) << page;
    // Asking for a page after the last one gives no text, which confirms that the PDF ends at page
    // 2.
    EXPECT_TRUE(pdfPageText(pdf, 3).trimmed().isEmpty());
}

TEST(ReportCanvas, CursorTabsAndLinesLeft)
{
    ReportCanvas c;
    c.setMargins(15, 10, 10, 10);
    // A fixed line spacing makes the line counts below independent of the font's metrics.
    c.setLinesPerInch(6);
    int pagesAtBreak = 0;
    c.onPrint = [&] {
        EXPECT_EQ(c.lineNum(), 1);
        EXPECT_NEAR(c.lineHeight(), 25.4 / 6, 1e-9);
        // 277 mm of print section hold 65 lines of 1/6 inch.
        EXPECT_EQ(c.linesLeft(), 65);
        c.newLine();
        EXPECT_EQ(c.lineNum(), 2);
        EXPECT_EQ(c.linesLeft(), 64);
        // A line on tab stops: text before the first tab at the cursor, the rest in cells.
        c.clearTabs();
        c.setTab(20, ReportAlign::Left, 30, 2);
        c.setTab(ReportCanvas::NA, ReportAlign::Right, 40, 2);
        // Tab sets are kept under a number. Clearing the tabs and restoring set 7 shows that the
        // set was stored; asking for the unknown set 8 returns false and leaves the two restored
        // tabs in force.
        c.saveTabs(7);
        c.clearTabs();
        EXPECT_TRUE(c.restoreTabs(7));
        EXPECT_FALSE(c.restoreTabs(8));
        ASSERT_EQ(c.tabs().size(), 2);
        // The first tab starts at 20 and is 30 wide, so the one placed with NA starts at 50.
        EXPECT_DOUBLE_EQ(c.tabs()[1].left, 50.0);
        c.println(QStringLiteral("A\tB\tC\tD"));
        while (c.linesLeft() > 0) c.newLine();
        // Filling the page down to zero lines left does not break it: the page is still 1 until
        // newPage() is called.
        pagesAtBreak = c.currentPage();
        c.newPage();
        EXPECT_EQ(c.lineNum(), 1);
    };
    ASSERT_TRUE(c.execute());
    EXPECT_EQ(pagesAtBreak, 1);
    EXPECT_EQ(c.document().pageCount(), 2);
    const QString dump = c.document().dump();
    EXPECT_TRUE(dump.contains(QStringLiteral("  text 15.00 ")));         // "A" at the margin
    EXPECT_TRUE(dump.contains(QStringLiteral("  text 22.00 ")));         // "B": tab 20 + margin 2
    EXPECT_TRUE(dump.contains(QStringLiteral("  text 88.00 ")));         // "C": right edge 90 - 2
    EXPECT_TRUE(dump.contains(QStringLiteral("|D|")));                   // no third tab: follows on
}

TEST(ReportCanvas, InchesStatusTextAndAbort)
{
    ReportCanvas c;
    // The units have to be set before the margins, so that 0.2 and 0.5 are taken as inches. The
    // 210 mm page is then about 8.27 wide.
    c.setUnits(ReportCanvas::Units::Inches);
    c.setMargins(0.2, 0.5, 0.2, 0.5);
    EXPECT_NEAR(c.pageWidth(), 210 / 25.4, 1e-9);
    // %p is the page number, and %0 and %1 are the status lines counted from 0. Each "\r" comes
    // out as a line break, and as the second line is empty the text ends with one.
    c.setStatusFormat(QStringLiteral("Skriver sidan %p\r%0\r%1"));
    c.statusLines() << QStringLiteral("rad ett") << QString();
    QStringList statuses;
    c.onStatus = [&](const QString &s) { statuses << s; };
    int rowsAfterAbort = 0;
    c.onPrint = [&] {
        for (int i = 0; i < 500; ++i) {
            c.updateStatus();
            // The run is aborted at the first row of page 2. The loop itself would go on to 500,
            // so a count of 0 rows afterwards means that a canvas call ended the callback.
            if (c.currentPage() == 2 && !c.aborted()) c.abort(); // the cancel button
            else if (c.aborted()) ++rowsAfterAbort;
            c.println(QString::number(i));
            if (c.linesLeft() < 2) c.newPage();
        }
    };
    EXPECT_FALSE(c.execute());
    EXPECT_TRUE(c.aborted());
    EXPECT_EQ(rowsAfterAbort, 0);
    EXPECT_EQ(c.document().pageCount(), 2); // what was drawn so far remains
    EXPECT_EQ(statuses.first(), QStringLiteral("Skriver sidan 1\nrad ett\n"));
}

TEST(ReportCanvas, WrapTextKeepsWordsAndBreaksLongOnes)
{
    ReportCanvas c;
    c.setFont(Font, 10);
    const QStringList lines = c.wrapText(QStringLiteral("ett två tre fyra fem sex sju åtta nio tio"), 25);
    EXPECT_GT(lines.size(), 1);
    for (const QString &l : lines) EXPECT_LE(c.textWidth(l), 25.0) << l.toStdString();
    // Each break replaces one blank, so joining the lines with blanks must give back the whole
    // text.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), QStringLiteral("ett två tre fyra fem sex sju åtta nio tio"));
    // Forty letters without a blank are wider than 20 mm, so the word has to be cut between
    // letters, with none lost or added.
    const QStringList broken = c.wrapText(QString(40, QLatin1Char('m')), 20);
    EXPECT_GT(broken.size(), 1);
    EXPECT_EQ(broken.join(QString()), QString(40, QLatin1Char('m')));
    // A line break in the text starts a new line even when both parts would fit on one.
    EXPECT_EQ(c.wrapText(QStringLiteral("a\nb"), 50), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

namespace {

// Word wrapping the plain way: every word tried on the growing line.
QStringList wrapWordByWord(const ReportCanvas &c, const QString &text, double width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        QString line;
        // Skipping empty parts makes several blanks in a row count as one.
        for (QString word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            // The whole candidate is measured instead of adding up word widths, because kerning
            // beside a blank can change the total.
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (c.textWidth(candidate) <= width) {
                line = candidate;
                continue;
            }
            // The full line is closed before the word that did not fit is looked at. An empty line
            // is not added, as when the very first word is too wide.
            if (!line.isEmpty()) lines << line;
            // Cuts a word wider than the line into the longest pieces that fit. A piece has at
            // least one character, so the loop ends even when a single letter is wider than the
            // line.
            while (c.textWidth(word) > width && word.size() > 1) {
                int n = 1;
                while (n < word.size() && c.textWidth(word.left(n + 1)) <= width) ++n;
                lines << word.left(n);
                word = word.mid(n);
            }
            // The rest of the word opens the next line, and the words after it may still join it
            // there.
            line = word;
        }
        // Closes the last line of the paragraph; an empty paragraph therefore gives an empty line.
        lines << line;
    }
    return lines;
}

} // namespace

TEST(ReportCanvas, WrapTextBreaksWhereTryingEveryWordWould)
{
    ReportCanvas c;
    c.setFont(Font, 10);
    // Kerning beside the blanks ("A", "T", "Y") and a word wider than the line.
    const QString text = QStringLiteral("Att Tova Yr och AT vill Ta Yngve till Västerås med Anna och Tyra i "
                                        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm samma bil AV TY YA\nny rad");
    // Some 287 widths, from narrower than many of the words up to 90 mm, move the breaks through
    // the text and past the kerned pairs.
    for (double width = 4; width <= 90; width += 0.3)
        EXPECT_EQ(c.wrapText(text, width), wrapWordByWord(c, text, width)) << width;
}

TEST(ReportOutput, PageSelection)
{
    struct Case { int first, last; const char *selection; QList<int> expected; };
    // The selection works on a report of 5 pages. A last page of 9999 is cut at 5, "4-" runs to
    // the end, a page named twice is given once, and pages that do not exist, such as 9 or the
    // range 6 to 9, are left out.
    const QList<Case> cases = {
        {1, 9999, "", {1, 2, 3, 4, 5}},
        {2, 3, "", {2, 3}},
        {1, 9999, "1-2,4", {1, 2, 4}},
        {1, 9999, "4-", {4, 5}},
        {1, 9999, "3,3,9", {3}},
        {6, 9, "", {}},
    };
    for (const Case &c : cases) {
        ReportOutput::PrintOptions o;
        o.firstPage = c.first;
        o.lastPage = c.last;
        o.selection = QString::fromLatin1(c.selection);
        EXPECT_EQ(ReportOutput::selectedPages(5, o), c.expected) << c.selection;
    }
}

TEST(ReportDocument, DamagedReportFileIsRefused)
{
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_THROW(ReportDocument::read(empty), TavoError);
    ReportDocument doc;
    doc.pages << ReportPage();
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    doc.write(buf);
    QByteArray bytes = buf.data();
    // With one page and no drawing steps, the file ends with the four-byte count of steps.
    // Dropping three bytes leaves that count incomplete.
    bytes.chop(3);
    QBuffer cut(&bytes);
    cut.open(QIODevice::ReadOnly);
    EXPECT_THROW(ReportDocument::read(cut), TavoError);
}

TEST(ReportDocument, TextScalesWithTheZoomOfThePage)
{
    ReportCanvas c;
    c.setFont(Font, 20);
    c.onPrint = [&c] { c.printLeft(QStringLiteral("MMMM"), 20); };
    ASSERT_TRUE(c.execute());
    // Draws the page on a white A4 image at the given resolution and counts the pixels darker than
    // middle grey.
    auto inkAt = [&](double dpi) {
        QImage image(int(210 / 25.4 * dpi) + 1, int(297 / 25.4 * dpi) + 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image); // the image keeps its own screen resolution
        c.document().renderPage(p, 0, dpi, dpi);
        // The painter has to be finished before the pixels of its image are read.
        p.end();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const int small = inkAt(48), large = inkAt(96);
    ASSERT_GT(small, 0);
    // Twice the resolution doubles the text in both directions, so the ink grows about fourfold;
    // the tolerance allows for pixel rounding. Text that ignored the resolution would give a ratio
    // near 1.
    EXPECT_NEAR(double(large) / small, 4.0, 0.8);
}

TEST(ReportCanvas, MeasuresEachFontAsItsOwnAcrossSwitches)
{
    // The widths a fresh font gives at the canvas's measuring resolution.
    QImage device(4, 4, QImage::Format_ARGB32);
    // QImage takes dots per metre: 1200 dots per inch are 1200 / 0.0254, rounded to 47244.
    device.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
    device.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
    const QString text = QStringLiteral("Ängsbacka 1234");
    // Builds the font and its metrics anew at each call, so nothing carries over from one font to
    // the next. The result is in device dots and is turned into mm by 25.4 / 1200.
    auto expectedMm = [&](double size, quint8 style) {
        ReportFontSpec spec;
        spec.name = Font;
        spec.size = size;
        spec.style = style;
        const QFontMetricsF m(spec.toQFont(), &device);
        return std::pair{m.horizontalAdvance(text) * 25.4 / 1200, m.lineSpacing() * 25.4 / 1200};
    };
    struct Case {
        double size;
        bool bold, italic;
        QColor color;
    };
    // The order matters. Size 10 plain comes first, fourth and last with other fonts in between,
    // and in one case only its colour is new, so a width kept from the previous font would show
    // up.
    const Case cases[] = {{10, false, false, Qt::black}, {10, true, false, Qt::black}, {14, false, true, Qt::red},
                          {10, false, false, Qt::red},   {10, true, false, Qt::blue},  {8, false, false, Qt::black},
                          {10, false, false, Qt::black}};
    ReportCanvas c;
    for (const Case &k : cases) {
        c.setFont(Font, k.size);
        c.setBold(k.bold);
        c.setItalic(k.italic);
        c.setFontColor(k.color);
        const auto [width, spacing] = expectedMm(k.size, (k.bold ? ReportFontSpec::Bold : 0) | (k.italic ? ReportFontSpec::Italic : 0));
        EXPECT_DOUBLE_EQ(c.textWidth(text), width) << k.size << k.bold << k.italic;
        EXPECT_DOUBLE_EQ(c.lineHeight(), spacing) << k.size << k.bold << k.italic;
    }
    // Bold and plain must differ in width; otherwise the loop above could not tell whether the
    // right font was measured.
    EXPECT_NE(expectedMm(10, 0).first, expectedMm(10, ReportFontSpec::Bold).first);

    // The same canvas run twice draws the same report.
    drawSample(c);
    ASSERT_TRUE(c.execute());
    const QString first = c.document().dump();
    // The second run starts with the fonts and tabs the first one left behind, and none of that
    // may show in the report.
    ASSERT_TRUE(c.execute());
    EXPECT_EQ(c.document().dump(), first);
}

TEST(ReportDocument, ReportFileKeepsTheStreamLayoutOfEveryField)
{
    ReportDocument doc;
    doc.title = QStringLiteral("Händelser");
    // The blue part 1.5 lies outside 0 to 1, so QColor keeps this as an extended colour. The list
    // below also has an invalid colour, other colour models and partly transparent colours, which
    // the file must not turn into plain RGB.
    QColor extended = QColor::fromRgbF(0.25f, 0.5f, 1.5f);
    const QColor colors[] = {Qt::black, QColor(), QColor(242, 242, 242), QColor::fromHsv(120, 200, 100, 50),
                             QColor::fromCmyk(10, 20, 30, 40), QColor::fromHsl(300, 100, 50), extended,
                             QColor(1, 2, 3, 4)};
    // A null string and an empty one are stored differently by QDataStream, so both are here. The
    // last text has private-use characters and one that takes two UTF-16 units.
    const QString texts[] = {QString(), QStringLiteral(""), QStringLiteral("Kvigor på bete"),
                             QStringLiteral("Sidan \uE000#pages\uE000 \U0001F404")};
    for (int p = 0; p < 3; ++p) {
        ReportPage page;
        page.size = p == 1 ? QSizeF(297, 210) : QSizeF(210, 297);
        // The first two pages get 24 steps, enough to run through the cycles of 3, 4, 8 and 16
        // used below; the third page stays empty to cover a count of zero.
        for (int i = 0; i < (p == 2 ? 0 : 24); ++i) {
            ReportOp op;
            op.kind = ReportOp::Kind(i % 4);
            op.x1 = i * 1.25;
            op.y1 = -i / 3.0;
            // Very small and large values show that the numbers are stored in full precision.
            op.x2 = 1e-9 * i;
            op.y2 = 123456.789;
            op.text = texts[i % 4];
            op.font.name = i % 3 ? QStringLiteral("Arial") : QString();
            op.font.size = 8.5 + i;
            op.font.style = quint8(i % 16);
            op.font.color = colors[i % 8];
            op.align = ReportAlign(i % 3);
            op.penWidth = i % 2 ? 0.35 : 0;
            op.penColor = colors[(i + 3) % 8];
            op.pen = i % 2;
            op.brush = colors[(i + 5) % 8];
            page.ops << op;
        }
        doc.pages << page;
    }

    // What QDataStream writes field by field, as the report file has always held it.
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    // Eight raw bytes, seven letters and a 1, written to the buffer directly because the stream
    // operator would put a length in front.
    expected.write("TAVORPT\x01", 8);
    QDataStream s(&expected);
    // The encoding of Qt types depends on the stream version, so it is fixed here to keep the
    // bytes the same under a newer Qt.
    s.setVersion(QDataStream::Qt_6_4);
    // The counts are cast to 32 bits, since the lists' own size type can be wider and would change
    // the layout.
    s << quint32(1) << doc.title << quint32(doc.pages.size());
    for (const ReportPage &page : doc.pages) {
        s << page.size.width() << page.size.height() << quint32(page.ops.size());
        for (const ReportOp &op : page.ops)
            s << quint8(op.kind) << op.x1 << op.y1 << op.x2 << op.y2 << op.text << op.font.name << op.font.size
              << op.font.style << op.font.color << quint8(op.align) << op.penWidth << op.penColor << op.pen << op.brush;
    }

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    doc.write(written);
    // Compared as hex text so that a difference can be read in the failure message.
    EXPECT_EQ(written.data().toHex().toStdString(), expected.data().toHex().toStdString());

    // The buffer must be closed before it can be opened in another mode; opening it for reading
    // starts at the first byte and keeps the data.
    written.close();
    written.open(QIODevice::ReadOnly);
    const ReportDocument back = ReportDocument::read(written);
    EXPECT_EQ(back.dump(), doc.dump());
    ASSERT_EQ(back.pageCount(), 3);
    // Step 8 is back at the first colour, as 8 % 8 is 0, and step 6 has the extended one. Step 0
    // has the null string, which must not come back as merely empty.
    EXPECT_EQ(back.pages[0].ops[8].font.color, colors[0]);
    EXPECT_TRUE(back.pages[0].ops[0].text.isNull());
    EXPECT_EQ(back.pages[1].ops[6].font.color, extended);
}

TEST(ReportDocument, PageDrawsEachTextInItsOwnFontAndAnchor)
{
    // Fonts and anchors change from text to text, as in a report's heading rows.
    ReportDocument doc;
    doc.pages << ReportPage();
    const ReportAlign aligns[] = {ReportAlign::Left, ReportAlign::Right, ReportAlign::Center};
    for (int i = 0; i < 12; ++i) {
        ReportOp op;
        // The texts share the anchor x = 100: depending on the alignment they start there, end
        // there or are centred on it.
        op.x1 = 100;
        op.y1 = 15 + i * 12;
        op.text = QStringLiteral("Mjölk %1 kg").arg(i * 111);
        op.font.name = Font;
        // Size changes after every second text, bold comes at every third and the colour
        // alternates, so neighbouring texts differ in changing combinations.
        op.font.size = i % 4 < 2 ? 10 : 16;
        op.font.style = i % 3 == 0 ? ReportFontSpec::Bold : 0;
        op.font.color = i % 2 ? Qt::black : Qt::darkRed;
        op.align = aligns[i % 3];
        doc.pages.first().ops << op;
        // The rule comes right after the sixth text, at y = 80 between the texts at 75 and 87. It
        // brings its own pen into the drawing, which must not affect the texts that follow.
        if (i == 5) {
            ReportOp rule;
            rule.kind = ReportOp::Line;
            rule.x1 = 10; rule.y1 = 80; rule.x2 = 200; rule.y2 = 80;
            rule.penWidth = 0.5;
            rule.penColor = Qt::blue;
            doc.pages.first().ops << rule;
        }
    }
    auto image = [] {
        // A4 at 96 dpi gives an image of 794 by 1123 pixels.
        QImage i(int(210 / 25.4 * 96) + 1, int(297 / 25.4 * 96) + 1, QImage::Format_RGB32);
        i.fill(Qt::white);
        return i;
    };
    QImage drawn = image();
    {
        // The painter ends with this block, before the image is compared.
        QPainter p(&drawn);
        doc.renderPage(p, 0, 96, 96);
    }
    // Each step on its own page: its font is built afresh.
    QImage oneByOne = image();
    {
        QPainter p(&oneByOne);
        // The steps are drawn in the same order on one image, each from a document of its own, so
        // no font or pen can be carried over between them.
        for (const ReportOp &op : doc.pages.first().ops) {
            ReportDocument single;
            single.pages << ReportPage();
            single.pages.first().ops << op;
            single.renderPage(p, 0, 96, 96);
        }
    }
    // The images must match pixel for pixel, so anything renderPage() reuses between texts may not
    // change the result.
    EXPECT_TRUE(drawn == oneByOne);
}
