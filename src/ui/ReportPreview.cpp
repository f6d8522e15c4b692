/*
 * Shows one page of a report on a paper widget inside a scroll area. Loading with openFile or
 * setStream leaves the view stopped; start then shows page 1. Changes of page, zoom or running
 * state go through relayout, which sizes and repaints the paper, and then a signal tells the
 * listeners. Page 0 means that no page is shown, and the paper is then a blank sheet.
 */
#include "ReportPreview.h"

#include "Errors.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QScrollBar>

class ReportPreviewWidget::Paper : public QWidget {
public:
    explicit Paper(ReportPreviewWidget *owner) : QWidget(owner), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!m_owner->m_running || m_owner->m_page < 1) return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Turns pixels per millimetre back into dots per inch with the zoom included: a 96 dpi
        // screen at 150 % gives 144.
        const double dpi = m_owner->pixelsPerMm() * 25.4;
        m_owner->m_doc.renderPage(p, m_owner->m_page - 1, dpi, dpi);
    }

private:
    ReportPreviewWidget *m_owner;
};

ReportPreviewWidget::ReportPreviewWidget(QWidget *parent) : QScrollArea(parent), m_paper(new Paper(this))
{
    setWidget(m_paper);
    // The paper keeps the size relayout gives it; a resizable widget would be stretched to the
    // viewport and lose the zoom.
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
    relayout();
}

void ReportPreviewWidget::openFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw TavoError(QStringLiteral("Kan inte öppna utskriftsfilen %1.").arg(fileName));
    setStream(f.readAll());
    // Set after setStream, which clears the name. When the report cannot be read, the exception
    // leaves the old name in place.
    m_fileName = fileName;
}

void ReportPreviewWidget::setStream(const QByteArray &stream)
{
    QByteArray copy = stream;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // Parsed before anything is changed, so a damaged report leaves the current one on show.
    ReportDocument doc = ReportDocument::read(buffer);
    stop();
    m_stream = stream;
    m_doc = std::move(doc);
    m_fileName.clear();
}

void ReportPreviewWidget::start()
{
    if (m_running) return;
    m_running = true;
    m_page = m_doc.pageCount() > 0 ? 1 : 0;
    relayout();
    emit pageChanged();
}

void ReportPreviewWidget::stop()
{
    if (!m_running) return;
    m_running = false;
    m_page = 0;
    relayout();
    emit pageChanged();
}

void ReportPreviewWidget::setPage(int page)
{
    // An empty report must return here, because qBound below needs an upper limit of at least 1.
    if (!m_running || m_doc.pageCount() == 0) return;
    page = qBound(1, page, m_doc.pageCount());
    if (page == m_page) return;
    m_page = page;
    relayout();
    emit pageChanged();
}

void ReportPreviewWidget::setZoom(double percent)
{
    percent = qBound(1.0, percent, 1000.0);
    // An unchanged zoom sends no signal, so a listener that sets the zoom again does not loop. The
    // comparison is sound because the bounds keep both values at 1 or more.
    if (qFuzzyCompare(percent, m_zoom)) return;
    m_zoom = percent;
    relayout();
    emit zoomChanged();
}

void ReportPreviewWidget::zoomIn() { setZoom(m_zoom + m_zoomInc); }
void ReportPreviewWidget::zoomOut() { setZoom(m_zoom - m_zoomInc); }

QSizeF ReportPreviewWidget::pageSizeMm() const
{
    if (m_page >= 1 && m_page <= m_doc.pageCount()) return m_doc.pages[m_page - 1].size;
    return QSizeF(210, 297);
}

double ReportPreviewWidget::pixelsPerMm() const { return logicalDpiX() / 25.4 * m_zoom / 100.0; }

// Works out the zoom from the page's width at 100 %: A4 at 96 dpi is about 794 pixels, so 600
// pixels of room give about 75.6 %. Space for a vertical scroll bar is set aside, since the page
// may be taller than the view.
void ReportPreviewWidget::zoomPageWidth()
{
    const double atHundred = pageSizeMm().width() * logicalDpiX() / 25.4;
    const int room = viewport()->width() - 2 - verticalScrollBar()->sizeHint().width();
    if (atHundred > 0 && room > 0) setZoom(room * 100.0 / atHundred);
}

void ReportPreviewWidget::zoomPage()
{
    const QSizeF mm = pageSizeMm();
    const double w = mm.width() * logicalDpiX() / 25.4, h = mm.height() * logicalDpiY() / 25.4;
    // Measured as if no scroll bars were shown, since a page that fits whole needs none. The
    // smaller of the two ratios then fits both directions.
    const QSize room = maximumViewportSize() - QSize(2, 2);
    if (w > 0 && h > 0 && room.width() > 0 && room.height() > 0)
        setZoom(qMin(room.width() * 100.0 / w, room.height() * 100.0 / h));
}

void ReportPreviewWidget::relayout()
{
    const QSizeF mm = pageSizeMm();
    const double ppm = pixelsPerMm();
    m_paper->resize(qMax(1, qRound(mm.width() * ppm)), qMax(1, qRound(mm.height() * ppm)));
    m_paper->update();
}
