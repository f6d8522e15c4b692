#pragma once
// The page view of the preview windows: replays one page of the report file at a zoom in
// a scroll area.
#include "ReportDocument.h"

#include <QByteArray>
#include <QScrollArea>

class ReportPreviewWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPreviewWidget(QWidget *parent = nullptr);

    // Reads the report from a file or a stream; throws TavoError on a damaged report.
    void openFile(const QString &fileName);
    void setStream(const QByteArray &stream);
    const QByteArray &stream() const { return m_stream; }
    const ReportDocument &document() const { return m_doc; }
    QString fileName() const { return m_fileName; }

    void start(); // shows the report from its first page, unless it already runs
    void stop();
    bool running() const { return m_running; }

    int firstPage() const { return 1; }
    int pageCount() const { return m_running ? m_doc.pageCount() : 0; }
    int currentPage() const { return m_page; }
    void setPage(int page); // clamps to the report's pages

    double zoom() const { return m_zoom; }
    void setZoom(double percent);
    double zoomInc() const { return m_zoomInc; }
    void setZoomInc(double inc) { m_zoomInc = inc; }
    void zoomIn();
    void zoomOut();
    void zoomPageWidth();
    void zoomPage();

signals:
    void pageChanged();
    void zoomChanged();

private:
    void relayout();
    QSizeF pageSizeMm() const;
    double pixelsPerMm() const;

    class Paper;
    Paper *m_paper;
    QByteArray m_stream;
    ReportDocument m_doc;
    QString m_fileName;
    bool m_running = false;
    int m_page = 0;
    double m_zoom = 100.0;
    double m_zoomInc = 10.0;
};
