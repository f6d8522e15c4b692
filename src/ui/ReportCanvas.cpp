/*
 * Turns drawing calls into recorded steps, kept in millimetres, and hands the finished document to
 * a file, a PDF or a printer. execute() drives the job: it resets the page state, starts a page,
 * lets the report's events draw and writes the output at the end. Texts, tab cells and shapes meet
 * in addOp(), which appends to the page m_current points at, so drawing needs a started page. The
 * text calls share the cursor (m_x, m_y), the tab index and the in-cell flag. An abort is a flag
 * that the printing calls test; the exception they then throw ends the drawing in execute().
 */
#include "ReportCanvas.h"

#include "Errors.h"
#include "ReportOutput.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPrinter>

#include <cmath>
#include <vector>

namespace {
// Texts are measured at a fixed high resolution, so that a report lays out the same
// whatever screen or printer is present.
constexpr double MeasureDpi = 1200.0;

const QPaintDevice *measureDevice()
{
    static QImage image = [] {
        QImage i(4, 4, QImage::Format_ARGB32);
        const int dpm = int(std::lround(MeasureDpi / 0.0254));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return &image;
}

// At 1200 dpi, 600 pixels are half an inch, which gives 12.7 mm.
double pxToMm(double px) { return px * 25.4 / MeasureDpi; }


// Thrown inside a job when it has been aborted; execute() catches it.
struct AbortSignal {};
} // namespace

ReportCanvas::ReportCanvas() { setMargins(0, 0, 0, 0); }

ReportCanvas::~ReportCanvas() = default;

// Margins, tab stops, cursor and pen already stored keep their place, since they are held in
// millimetres; the factor applies to values passed or read from now on. A length of 2 in inches is
// stored as 50.8.
void ReportCanvas::setUnits(Units units)
{
    m_units = units;
    m_factor = units == Units::Inches ? 25.4 : 1.0;
}

// The section bottom is measured from the top of the page: 297 mm of height and a bottom margin of
// 10 put it at 287. It rests on the page size and orientation of the moment; execute() and
// startPage() work it out again for later changes.
void ReportCanvas::setMargins(double left, double top, double right, double bottom)
{
    m_margins = QMarginsF(toMm(left), toMm(top), toMm(right), toMm(bottom));
    m_sectionTop = m_margins.top();
    m_sectionBottom = pageSizeMm().height() - m_margins.bottom();
}

void ReportCanvas::setMarginLeft(double v) { m_margins.setLeft(toMm(v)); }
void ReportCanvas::setMarginRight(double v) { m_margins.setRight(toMm(v)); }
void ReportCanvas::setMarginTop(double v) { m_margins.setTop(toMm(v)); m_sectionTop = toMm(v); }
void ReportCanvas::setMarginBottom(double v)
{
    m_margins.setBottom(toMm(v));
    m_sectionBottom = pageSizeMm().height() - toMm(v);
}
double ReportCanvas::marginLeft() const { return fromMm(m_margins.left()); }
double ReportCanvas::marginRight() const { return fromMm(m_margins.right()); }
double ReportCanvas::marginTop() const { return fromMm(m_margins.top()); }
double ReportCanvas::marginBottom() const { return fromMm(m_margins.bottom()); }
double ReportCanvas::leftWaste() const { return fromMm(m_waste.left()); }
double ReportCanvas::rightWaste() const { return fromMm(m_waste.right()); }
double ReportCanvas::topWaste() const { return fromMm(m_waste.top()); }
double ReportCanvas::bottomWaste() const { return fromMm(m_waste.bottom()); }

// Landscape swaps the sides of the sheet: A4 goes from 210 x 297 to 297 x 210.
QSizeF ReportCanvas::pageSizeMm() const
{
    const QSizeF s = m_pageSize.size(QPageSize::Millimeter);
    return m_orientation == QPageLayout::Landscape ? s.transposed() : s;
}

double ReportCanvas::pageWidth() const { return fromMm(pageSizeMm().width()); }
double ReportCanvas::pageHeight() const { return fromMm(pageSizeMm().height()); }

// --- job --------------------------------------------------------------------------------------

bool ReportCanvas::execute()
{
    // updateStatus() handles window events in the middle of a job, so a click can lead here while
    // a report is being drawn; a second run would wipe the document the first is filling.
    if (m_running) throw TavoError(QStringLiteral("En utskrift pågår redan."));
    if (m_destination == Destination::Printer && !m_printer)
        throw TavoError(QStringLiteral("Ingen skrivare är vald."));
    if (m_printer && m_destination == Destination::Printer) {
        // The waste of a side is the gap between the full and the paint rectangle: a paint area
        // from 5 to 205 mm on a sheet 210 wide gives 5 left and 5 right. This replaces what
        // setWastes() stored.
        const QPageLayout layout = m_printer->pageLayout();
        const QRectF full = layout.fullRect(QPageLayout::Millimeter);
        const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
        m_waste = QMarginsF(paint.left() - full.left(), paint.top() - full.top(),
                            full.right() - paint.right(), full.bottom() - paint.bottom());
    }
    // The previous job's pages stay readable through document() until this point.
    m_doc = ReportDocument();
    m_doc.title = m_title;
    // Fonts registered since the last job measure anew.
    m_measured.clear();
    m_current = nullptr;
    m_page = 0;
    m_aborted = false;
    m_running = true;
    m_inFooter = false;
    // Worked out anew because page size or orientation may have been set after the margins; the
    // before-print event already sees the right value.
    m_sectionBottom = pageSizeMm().height() - m_margins.bottom();
    // Clears m_running on every way out, also when an event or the output throws; otherwise the
    // next job would be refused as already running. The flag stays set while the output is
    // written.
    struct Running {
        bool &flag;
        ~Running() { flag = false; }
    } running{m_running};
    // Before print runs without a page, so drawing there throws, while after print can still draw
    // on the last page. An abort in the body skips the last footer and after print, yet the output
    // below is still written.
    try {
        if (onBeforePrint) onBeforePrint();
        startPage();
        if (onPrint) onPrint();
        endPage();
        if (onAfterPrint) onAfterPrint();
    } catch (const AbortSignal &) {
        m_aborted = true;
    }
    m_current = nullptr;
    // The page count is known only now.
    const QString token = ReportDocument::pageCountToken();
    const QString count = QString::number(m_doc.pageCount());
    for (ReportPage &page : m_doc.pages)
        for (ReportOp &op : page.ops)
            if (op.kind == ReportOp::Text && op.text.contains(token)) op.text.replace(token, count);

    switch (m_destination) {
    case Destination::Memory: break;
    case Destination::ReportFile:
        if (!m_doc.writeFile(m_fileName))
            throw TavoError(QStringLiteral("Kan inte skriva utskriftsfilen %1.").arg(m_fileName));
        break;
    case Destination::Pdf: ReportOutput::writePdf(m_doc, m_fileName); break;
    case Destination::Printer: ReportOutput::print(m_doc, *m_printer, ReportOutput::PrintOptions()); break;
    }
    return !m_aborted;
}

// Raises the flag and nothing more, since the call may come from a button's event handler, which
// Qt does not support throwing out of. The next call that runs checkAbort() ends the job.
void ReportCanvas::abort() { m_aborted = true; }

// The flag of an aborted job stays set after it; the test of m_running keeps it from throwing
// where no execute() would catch the signal.
void ReportCanvas::checkAbort() const
{
    if (m_aborted && m_running) throw AbortSignal();
}

void ReportCanvas::startPage()
{
    ++m_page;
    ReportPage page;
    page.size = pageSizeMm();
    // Pages of a report hold about as many steps as the one before.
    if (m_current) page.ops.reserve(m_current->ops.size() + m_current->ops.size() / 8 + 8);
    // Adding a page may move the earlier ones in memory, so m_current is taken from the list
    // again. The reserve above reads the old page and therefore has to come before this.
    m_doc.pages.push_back(std::move(page));
    m_current = &m_doc.pages.last();
    // Takes back a section top that setTopOfSection() moved on the page before. home() needs the
    // new value, and the header runs last, so the body begins wherever the header leaves the
    // cursor.
    m_sectionTop = m_margins.top();
    m_sectionBottom = page.size.height() - m_margins.bottom();
    home();
    if (onPrintHeader) onPrintHeader();
}

// The flag keeps a footer that itself leads to newPage() from being run inside itself.
void ReportCanvas::endPage()
{
    if (!m_current || m_inFooter) return;
    m_inFooter = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_inFooter};
    if (onPrintFooter) onPrintFooter();
}

// The abort test comes first, so an aborted job gets no further footer or header. Outside a job
// the call does nothing.
void ReportCanvas::newPage()
{
    checkAbort();
    if (!m_running) return;
    endPage();
    startPage();
}

// --- status ------------------------------------------------------------------------------------

void ReportCanvas::setStatusLabel(QLabel *label) { m_statusLabel = label; }

QString ReportCanvas::statusText() const
{
    QString out;
    const QString &f = m_statusFormat;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        if (c == QLatin1Char('%') && i + 1 < f.size()) {
            const QChar n = f.at(i + 1);
            if (n == QLatin1Char('p')) { out += QString::number(m_page); ++i; continue; }
            if (n.isDigit()) {
                const int line = n.digitValue();
                out += line < m_statusLines.size() ? m_statusLines.at(line) : QString();
                ++i;
                continue;
            }
            if (n == QLatin1Char('%')) { out += c; ++i; continue; }
        }
        out += c == QLatin1Char('\r') ? QChar(QLatin1Char('\n')) : c;
    }
    return out;
}

// The events handled here may call abort(), but nothing is thrown at this point: the caller goes
// on until its next print, new line or new page.
void ReportCanvas::updateStatus()
{
    const QString text = statusText();
    // A report refreshes its status before every row; the label is painted again only
    // when its text changes (a new page), not for each of the rows.
    if (m_statusLabel && m_statusLabel->text() != text) {
        m_statusLabel->setText(text);
        m_statusLabel->repaint();
    }
    if (onStatus) onStatus(text);
    // Lets the status window handle its cancel button while the job runs.
    QCoreApplication::processEvents();
}

// --- cursor -------------------------------------------------------------------------------------

double ReportCanvas::xPos() const { return fromMm(m_x); }
double ReportCanvas::yPos() const { return fromMm(m_y); }
// Leaves an open tab cell, so the next text starts at x instead of being aligned in the cell.
// setYPos() keeps the cell.
void ReportCanvas::setXPos(double x) { m_x = toMm(x); m_inCell = false; }
void ReportCanvas::setYPos(double y) { m_y = toMm(y); }
void ReportCanvas::gotoXY(double x, double y) { setXPos(x); setYPos(y); }
double ReportCanvas::sectionTop() const { return fromMm(m_sectionTop); }
double ReportCanvas::sectionBottom() const { return fromMm(m_sectionBottom); }

// Finds the metrics of the current font or builds them, trying the last one used first. The
// reference holds until another font is added, since the vector may then move its elements.
const ReportCanvas::MeasuredFont &ReportCanvas::measured() const
{
    // Colour does not change how a text measures; name, size and style do.
    const auto same = [this](const MeasuredFont &m) {
        return m.size == m_font.size && m.style == m_font.style && m.name == m_font.name;
    };
    // The index can outlive the list, which execute() clears, hence the range test before it is
    // used.
    if (m_lastMeasured < m_measured.size() && same(m_measured[m_lastMeasured])) return m_measured[m_lastMeasured];
    for (std::size_t i = 0; i < m_measured.size(); ++i)
        if (same(m_measured[i])) {
            m_lastMeasured = i;
            return m_measured[i];
        }
    // The metrics are tied to the measuring image rather than to the screen. QFontMetricsF takes a
    // non-const device, which is why the cast is there.
    MeasuredFont m{m_font.name, m_font.size, m_font.style,
                   QFontMetricsF(m_font.toQFont(), const_cast<QPaintDevice *>(measureDevice())), 0, 0, 0, {}};
    m.ascentMm = pxToMm(m.metrics.ascent());
    m.heightMm = pxToMm(m.metrics.height());
    m.lineSpacingMm = pxToMm(m.metrics.lineSpacing());
    m_measured.push_back(std::move(m));
    m_lastMeasured = m_measured.size() - 1;
    return m_measured.back();
}

double ReportCanvas::advanceMm(const QString &text) const { return pxToMm(measured().metrics.horizontalAdvance(text)); }

// Widths are stored in millimetres and converted on the way out, so they stay valid when
// setUnits() is called. Once the store is full, a new word is measured on each call.
double ReportCanvas::wordWidth(const QString &word) const
{
    const MeasuredFont &m = measured();
    const auto it = m.wordMm.constFind(word);
    if (it != m.wordMm.constEnd()) return fromMm(*it);
    const double mm = pxToMm(m.metrics.horizontalAdvance(word));
    // Bounded, so that a report of endless distinct words keeps its memory.
    if (m.wordMm.size() < 50000) m.wordMm.insert(word, mm);
    return fromMm(mm);
}

// A fixed spacing ignores the font: 6 lines per inch gives 25.4 / 6 = 4.23 mm. Zero or less means
// the font's own line spacing.
double ReportCanvas::lineHeight() const
{
    if (m_linesPerInch > 0) return fromMm(25.4 / m_linesPerInch);
    return fromMm(measured().lineSpacingMm);
}

double ReportCanvas::fontHeight() const { return fromMm(measured().heightMm); }
double ReportCanvas::fontAscent() const { return fromMm(measured().ascentMm); }

double ReportCanvas::textWidth(const QString &text) const { return fromMm(advanceMm(text)); }

// m_y is the baseline, so the top lies one ascent above it and shifts when the font is changed in
// the middle of a line.
double ReportCanvas::lineTopMm() const { return m_y - toMm(fontAscent()); }

// From here on home() returns to this line, until the next page starts or the top margin is set.
void ReportCanvas::setTopOfSection() { m_sectionTop = lineTopMm(); }

// The first baseline lies one ascent below the section top, so that the letters stay under it: a
// top of 20 mm and an ascent of 4 put m_y at 24. The font in force counts, so it has to be chosen
// before.
void ReportCanvas::home()
{
    m_x = m_margins.left();
    m_y = m_sectionTop + toMm(fontAscent());
    m_lineNum = 1;
    m_tabIndex = -1;
    m_inCell = false;
}

// linesLeft() includes the current line, so with 5 left the cursor moves 4 steps down. The line
// number does not follow.
void ReportCanvas::gotoLastLine()
{
    const int left = linesLeft();
    if (left > 1) m_y += toMm(lineHeight()) * (left - 1);
    m_x = m_margins.left();
}

// Does not look at the section bottom: the report itself has to ask linesLeft() and call
// newPage(). Resetting the tab index lets the new line begin at the first stop again.
void ReportCanvas::newLine()
{
    checkAbort();
    m_y += toMm(lineHeight());
    m_x = m_margins.left();
    ++m_lineNum;
    m_tabIndex = -1;
    m_inCell = false;
}

void ReportCanvas::lineFeed(double distance) { m_y += toMm(distance); }

// Room is measured from the top of the current line, which is therefore counted: 20 mm at 5 mm a
// line gives 4. The small addend keeps a quotient that rounding left at 3.9999999 from becoming 3.
int ReportCanvas::linesLeft() const
{
    const double lh = toMm(lineHeight());
    if (lh <= 0) return 0;
    const double room = m_sectionBottom - lineTopMm();
    return room <= 0 ? 0 : int(std::floor(room / lh + 1e-6));
}

// --- fonts --------------------------------------------------------------------------------------

void ReportCanvas::setFont(const QString &name, double size)
{
    // Style and colour carry over from the font before; the overload that takes a whole font
    // replaces them too.
    m_font.name = name;
    m_font.size = size;
}

void ReportCanvas::setFont(const ReportFontSpec &font) { m_font = font; }

// Changes one style bit and keeps the others, so bold and italic can be switched independently.
static void setBit(quint8 &bits, quint8 bit, bool on) { bits = on ? (bits | bit) : (bits & ~bit); }
void ReportCanvas::setBold(bool on) { setBit(m_font.style, ReportFontSpec::Bold, on); }
void ReportCanvas::setItalic(bool on) { setBit(m_font.style, ReportFontSpec::Italic, on); }
void ReportCanvas::setUnderline(bool on) { setBit(m_font.style, ReportFontSpec::Underline, on); }
void ReportCanvas::setStrikeOut(bool on) { setBit(m_font.style, ReportFontSpec::StrikeOut, on); }

// --- text ----------------------------------------------------------------------------------------

void ReportCanvas::addOp(ReportOp op)
{
    // m_current is null until the first page has started and again once the drawing of a job is
    // over.
    if (!m_current) throw TavoError(QStringLiteral("Utskriften är inte startad."));
    m_current->ops.push_back(std::move(op));
}

// The recorded y is the baseline, and x is the left edge, the middle or the right edge of the
// text, depending on the alignment. An empty text leaves no step in the document.
void ReportCanvas::putText(const QString &text, double xMm, ReportAlign align)
{
    if (text.isEmpty()) return;
    ReportOp op;
    op.kind = ReportOp::Text;
    op.x1 = xMm;
    op.y1 = m_y;
    op.text = text;
    op.font = m_font;
    op.align = align;
    addOp(std::move(op));
}

// Needs a cell opened by tab(), since m_tabIndex picks the stop. With left 20, width 30 and margin
// 1, a left-aligned text starts at 21, a right-aligned one ends at 49 and a centred one, which
// ignores the margin, has its middle at 35. The cursor then stands at the cell's right edge, 50.
void ReportCanvas::putCellText(const QString &text)
{
    const ReportTab &t = m_tabs.at(m_tabIndex);
    switch (t.align) {
    case ReportAlign::Left: putText(text, t.left + t.margin, ReportAlign::Left); break;
    case ReportAlign::Right: putText(text, t.left + t.width - t.margin, ReportAlign::Right); break;
    case ReportAlign::Center: putText(text, t.left + t.width / 2, ReportAlign::Center); break;
    }
    m_x = t.left + t.width;
    m_inCell = false;
}

// In "A\tB", A goes into a cell that an earlier tab() left open, or else at the cursor; the tab
// then opens the next cell and B fills it. An empty part draws nothing, but in a cell it still
// moves the cursor to the right edge.
void ReportCanvas::print(const QString &text)
{
    checkAbort();
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) tab();
        const QString &part = parts.at(i);
        if (m_inCell) {
            putCellText(part);
        } else if (!part.isEmpty()) {
            putText(part, m_x, ReportAlign::Left);
            m_x += toMm(textWidth(part));
        }
    }
}

void ReportCanvas::println(const QString &text)
{
    print(text);
    newLine();
}

// Leaves an open cell and puts the cursor at the right edge of the text, so that print() can go on
// from there. The two calls below keep the same rule: a text 10 mm wide leaves the cursor at 105
// when centred at 100, and at 100 when right-aligned there.
void ReportCanvas::printLeft(const QString &text, double x)
{
    checkAbort();
    putText(text, toMm(x), ReportAlign::Left);
    m_x = toMm(x) + toMm(textWidth(text));
    m_inCell = false;
}

void ReportCanvas::printCenter(const QString &text, double x)
{
    checkAbort();
    putText(text, toMm(x), ReportAlign::Center);
    m_x = toMm(x) + toMm(textWidth(text)) / 2;
    m_inCell = false;
}

void ReportCanvas::printRight(const QString &text, double x)
{
    checkAbort();
    putText(text, toMm(x), ReportAlign::Right);
    m_x = toMm(x);
    m_inCell = false;
}

// The height is set first because the text is recorded at the current baseline.
void ReportCanvas::printXY(double x, double y, const QString &text)
{
    setYPos(y);
    printLeft(text, x);
}

// Line breaks divide the text first, so an empty paragraph gives an empty line, and an empty text
// gives one line as well. Several blanks in a row count as one, and leading blanks are dropped.
QStringList ReportCanvas::wrapText(const QString &text, double width) const
{
    QStringList lines;
    const double space = wordWidth(QStringLiteral(" "));
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        const QStringList words = QString(paragraph).remove(QLatin1Char('\r')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Each word is measured once; the sum of the words and blanks guesses how many
        // fit, and the line itself is measured to settle it, so that a long note costs a
        // few measurements a line rather than one of the growing line for every word.
        std::vector<double> wordWidths;
        wordWidths.reserve(std::size_t(words.size()));
        for (const QString &word : words) wordWidths.push_back(wordWidth(word));
        QString line;
        double lineGuess = 0;
        // The line so far followed by k more words with single blanks between; k = 0 gives the
        // line unchanged.
        const auto joined = [&words, &line](qsizetype from, qsizetype k) {
            QString candidate = line;
            for (qsizetype j = from; j < from + k; ++j) {
                if (!candidate.isEmpty()) candidate += QLatin1Char(' ');
                candidate += words.at(j);
            }
            return candidate;
        };
        // Each pass fills the current line and then moves the first word that does not fit to a
        // new one. With words of 30, 40 and 50, a blank of 2 and a width of 80, the sums are 30,
        // 72 and 124, so two words share the first line and the third starts the next.
        qsizetype i = 0;
        while (i < words.size()) {
            // A joined text need not measure exactly as the sum of its words, so the guess is
            // corrected both ways below: k is lowered while the line is too wide, then raised
            // while one more word fits.
            qsizetype k = 0;
            double guess = lineGuess;
            while (i + k < words.size()) {
                const double next = guess + (guess > 0 || !line.isEmpty() ? space : 0) + wordWidths[std::size_t(i + k)];
                if (next > width) break;
                guess = next;
                ++k;
            }
            while (k > 0 && textWidth(joined(i, k)) > width) --k;
            while (i + k < words.size() && textWidth(joined(i, k + 1)) <= width) ++k;
            line = joined(i, k);
            i += k;
            if (i == words.size()) break;
            // The word is taken even when it is wider than the column, so i moves on in each pass
            // and the loop ends for any width.
            QString word = words.at(i++);
            if (!line.isEmpty()) lines << line;
            // A word wider than the column is broken where it no longer fits.
            while (textWidth(word) > width && word.size() > 1) {
                // At least one character goes on a line, however narrow the column; with none
                // taken the word would never get shorter.
                int n = 1;
                while (n < word.size() && textWidth(word.left(n + 1)) <= width) ++n;
                lines << word.left(n);
                word = word.mid(n);
            }
            line = word;
            // The line already holds this word, or what is left of it, so the next guess has to
            // start from its width.
            lineGuess = textWidth(line);
        }
        lines << line;
    }
    return lines;
}

// No page is broken here, so the caller has to see to the room beforehand. An empty text still
// moves down one line and returns 1. The cursor ends at the left margin, not at x.
int ReportCanvas::printWrapped(const QString &text, double x, double width)
{
    const QStringList lines = wrapText(text, width);
    for (const QString &l : lines) {
        printLeft(l, x);
        newLine();
    }
    return int(lines.size());
}

// --- tabs -----------------------------------------------------------------------------------------

void ReportCanvas::clearTabs()
{
    m_tabs.clear();
    m_tabIndex = -1;
    m_inCell = false;
}

// NA is compared before the conversion to millimetres, which would change it in inches. After a
// stop at 20 with width 30, NA places the next at 50. The position is fixed at this call, so a
// margin changed later does not move the stop.
void ReportCanvas::setTab(double x, ReportAlign align, double width, double margin, quint8 boxLines, int shade)
{
    ReportTab t;
    if (x == NA) t.left = m_tabs.isEmpty() ? m_margins.left() : m_tabs.last().left + m_tabs.last().width;
    else t.left = toMm(x);
    t.width = toMm(width);
    t.align = align;
    t.margin = toMm(margin);
    t.boxLines = boxLines;
    t.shade = shade;
    m_tabs << t;
}

// Draws the cell over the height of the current line and leaves it open for the text that follows.
// Font and line height should be set before, as they decide the top and bottom of the cell.
void ReportCanvas::tab()
{
    if (m_tabIndex + 1 >= m_tabs.size()) {
        m_inCell = false; // no further tab stop: the text follows where it is
        return;
    }
    ++m_tabIndex;
    const ReportTab &t = m_tabs.at(m_tabIndex);
    const double top = lineTopMm();
    const double bottom = top + toMm(lineHeight());
    // The stop's own shade wins over the one for the whole row; a stop with shade 0 takes the
    // row's.
    const int shade = t.shade > 0 ? t.shade : m_tabShade;
    // The shading is recorded before the rules and the text, so that they come on top when the
    // steps are drawn in order.
    if (shade > 0) {
        ReportOp op;
        op.kind = ReportOp::Rect;
        op.x1 = t.left; op.y1 = top; op.x2 = t.left + t.width; op.y2 = bottom;
        op.pen = false;
        op.brush = shadeColor(shade);
        addOp(op);
    }
    auto rule = [&](double x1, double y1, double x2, double y2) {
        ReportOp op;
        op.kind = ReportOp::Line;
        op.x1 = x1; op.y1 = y1; op.x2 = x2; op.y2 = y2;
        op.penWidth = m_penWidth;
        op.penColor = m_penColor;
        addOp(op);
    };
    if (t.boxLines & BoxLeft) rule(t.left, top, t.left, bottom);
    if (t.boxLines & BoxRight) rule(t.left + t.width, top, t.left + t.width, bottom);
    if (t.boxLines & BoxTop) rule(t.left, top, t.left + t.width, top);
    if (t.boxLines & BoxBottom) rule(t.left, bottom, t.left + t.width, bottom);
    m_x = t.left;
    m_inCell = true;
}

// Stores a copy, so later changes to the current stops do not reach it; the same number again
// replaces the earlier set. execute() does not clear the saved sets.
void ReportCanvas::saveTabs(int number) { m_savedTabs.insert(number, m_tabs); }

// An unknown number leaves the current stops and the open cell untouched. After a successful
// restore the next tab goes to the first stop.
bool ReportCanvas::restoreTabs(int number)
{
    const auto it = m_savedTabs.constFind(number);
    if (it == m_savedTabs.constEnd()) return false;
    m_tabs = *it;
    m_tabIndex = -1;
    m_inCell = false;
    return true;
}

// --- graphics -----------------------------------------------------------------------------------------

QColor ReportCanvas::shadeColor(int percent)
{
    const int p = qBound(0, percent, 100);
    // Adding 50 rounds to the nearest step: 10 percent gives 255 - 26 = 229, while 0 stays white
    // at 255 and 100 becomes black at 0.
    const int v = 255 - (255 * p + 50) / 100;
    return QColor(v, v, v);
}

void ReportCanvas::setPen(double width, const QColor &color)
{
    m_penWidth = toMm(width);
    m_penColor = color;
}

// The pen position is kept apart from the text cursor, so drawing lines does not move the text.
void ReportCanvas::moveTo(double x, double y) { m_penX = toMm(x); m_penY = toMm(y); }

void ReportCanvas::lineTo(double x, double y)
{
    // line() expects the canvas's units, so the stored millimetres are converted back first. The
    // end point becomes the start of the next lineTo(), which lets calls be chained into an
    // outline.
    line(fromMm(m_penX), fromMm(m_penY), x, y);
    moveTo(x, y);
}

void ReportCanvas::line(double x1, double y1, double x2, double y2)
{
    ReportOp op;
    op.kind = ReportOp::Line;
    op.x1 = toMm(x1); op.y1 = toMm(y1); op.x2 = toMm(x2); op.y2 = toMm(y2);
    op.penWidth = m_penWidth;
    op.penColor = m_penColor;
    addOp(op);
}

void ReportCanvas::rectangle(double x1, double y1, double x2, double y2)
{
    ReportOp op;
    op.kind = ReportOp::Rect;
    op.x1 = toMm(x1); op.y1 = toMm(y1); op.x2 = toMm(x2); op.y2 = toMm(y2);
    op.penWidth = m_penWidth;
    op.penColor = m_penColor;
    addOp(op);
}

void ReportCanvas::fillRect(double x1, double y1, double x2, double y2, const QColor &color)
{
    ReportOp op;
    op.kind = ReportOp::Rect;
    op.x1 = toMm(x1); op.y1 = toMm(y1); op.x2 = toMm(x2); op.y2 = toMm(y2);
    // Without the pen the area gets no border, so fills placed side by side show no lines between
    // them.
    op.pen = false;
    op.brush = color;
    addOp(op);
}

void ReportCanvas::shadeRect(double x1, double y1, double x2, double y2, int percent)
{
    fillRect(x1, y1, x2, y2, shadeColor(percent));
}

void ReportCanvas::ellipse(double x1, double y1, double x2, double y2, const QColor &fill)
{
    ReportOp op;
    op.kind = ReportOp::Ellipse;
    op.x1 = toMm(x1); op.y1 = toMm(y1); op.x2 = toMm(x2); op.y2 = toMm(y2);
    op.penWidth = m_penWidth;
    op.penColor = m_penColor;
    op.brush = fill;
    addOp(op);
}
