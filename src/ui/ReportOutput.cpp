/*
 * Draws a recorded report page by page through one QPainter, onto a PDF file or a printer, and
 * keeps the list of renderers that offer file formats. Both output paths give the device a page's
 * own size through layoutFor before that page begins, so a report may mix page sizes. print first
 * turns its options into page numbers with selectedPages; these count from 1, while doc.pages and
 * renderPage count from 0. Renderers enter and leave a shared registry through their constructor
 * and destructor.
 */
#include "ReportOutput.h"

#include "Errors.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSet>

namespace {
constexpr int PdfResolution = 1200;

// The page size is given upright with the orientation beside it: 297 x 210 mm becomes a 210 x 297
// page marked Landscape.
QPageLayout layoutFor(const QSizeF &mm)
{
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}
} // namespace

namespace ReportOutput {

void writePdf(const ReportDocument &doc, const QString &fileName)
{
    const TavoError failed(QStringLiteral("Kan inte skriva PDF-filen %1.").arg(fileName));
    QPdfWriter writer(fileName);
    writer.setResolution(PdfResolution);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Tavo"));
    const QSizeF first = doc.pages.isEmpty() ? QSizeF(210, 297) : doc.pages.first().size;
    writer.setPageLayout(layoutFor(first));
    QPainter painter;
    if (!painter.begin(&writer)) throw failed;
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) {
            // The layout applies to the page that newPage opens, so it has to be set before that
            // call.
            writer.setPageLayout(layoutFor(doc.pages[i].size));
            writer.newPage();
        }
        doc.renderPage(painter, i, PdfResolution, PdfResolution);
    }
    if (!painter.end() || !QFileInfo::exists(fileName)) throw failed;
}

// With 10 pages, "1-3,5,8-" gives 1, 2, 3, 5, 8, 9, 10. An open start means page 1 and an open end
// the last page. Parts that are not numbers are skipped, page numbers outside the report are cut
// off, and a reversed range such as "3-1" gives nothing. Pages come in the order typed, so "5,1-3"
// starts with 5.
QList<int> selectedPages(int pageCount, const PrintOptions &o)
{
    QList<int> pages;
    if (o.selection.trimmed().isEmpty()) {
        for (int p = qMax(1, o.firstPage); p <= qMin(pageCount, o.lastPage); ++p) pages << p;
        return pages;
    }
    // Keeps a page named twice from printing twice: "1-3,2" gives 1, 2, 3.
    QSet<int> seen;
    for (const QString &part : o.selection.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        int from = 0, to = 0;
        bool ok1 = true, ok2 = true;
        const int dash = t.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            from = to = t.toInt(&ok1);
        } else {
            const QString a = t.left(dash).trimmed(), b = t.mid(dash + 1).trimmed();
            from = a.isEmpty() ? 1 : a.toInt(&ok1);
            to = b.isEmpty() ? pageCount : b.toInt(&ok2);
        }
        if (!ok1 || !ok2) continue;
        for (int p = qMax(1, from); p <= qMin(pageCount, to); ++p)
            if (!seen.contains(p)) { seen.insert(p); pages << p; }
    }
    return pages;
}

int print(const ReportDocument &doc, QPrinter &printer, const PrintOptions &o)
{
    const QList<int> pages = selectedPages(doc.pageCount(), o);
    // Three copies on a printer without copy support become three passes with a copy count of 1;
    // otherwise there is one pass and the printer multiplies it.
    const bool separatePasses = o.copies >= 2 && !printer.supportsMultipleCopies();
    const int passes = separatePasses ? o.copies : 1;
    if (separatePasses) printer.setCopyCount(1);
    else if (o.copies >= 1) printer.setCopyCount(o.copies);
    if (!doc.title.isEmpty()) printer.setDocName(doc.title);
    printer.setFullPage(true);
    if (!pages.isEmpty()) printer.setPageLayout(layoutFor(doc.pages[pages.first() - 1].size));
    QPainter painter;
    if (!painter.begin(&printer)) throw TavoError(QStringLiteral("Utskriften kunde inte startas."));
    const double dpi = printer.resolution();
    // Lives across the passes, because painter.begin has already opened the first page; the first
    // page of the second pass does need newPage.
    bool first = true;
    for (int pass = 1; pass <= passes; ++pass) {
        if (separatePasses && o.onPass) o.onPass(pass, passes);
        for (int p : pages) {
            if (!first) {
                printer.setPageLayout(layoutFor(doc.pages[p - 1].size));
                printer.newPage();
            }
            first = false;
            doc.renderPage(painter, p - 1, dpi, dpi);
        }
    }
    painter.end();
    return passes;
}

} // namespace ReportOutput

namespace {
QList<ReportRenderer *> &registry()
{
    // Made on first use, so a renderer with static storage can register whatever the
    // initialisation order. The list holds plain pointers and owns none of them.
    static QList<ReportRenderer *> list;
    return list;
}
} // namespace

ReportRenderer::ReportRenderer() { registry() << this; }
ReportRenderer::~ReportRenderer() { registry().removeAll(this); }

QList<ReportRenderer *> ReportRenderer::activeRenderers()
{
    QList<ReportRenderer *> list;
    for (ReportRenderer *r : registry())
        if (r->isActive()) list << r;
    return list;
}
