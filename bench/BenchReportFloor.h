#pragma once
// The floor of a report benchmark: every text of a recorded report drawn in its font at its
// place, and every line at its place, onto a QPdfWriter, page by page, with nothing of the
// report canvas in between.
#include "ReportDocument.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

// Draws the document's texts and lines into the PDF file; the number of texts drawn.
inline int DrawReportTextsOntoPdf(const ReportDocument &doc, const QString &file, QPageLayout::Orientation orientation)
{
    constexpr int Resolution = 1200;
    const double dots = Resolution / 25.4;
    int texts = 0;
    QPdfWriter writer(file);
    writer.setResolution(Resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF()));
    QPainter painter(&writer);
    ReportFontSpec current;
    current.size = -1;
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const ReportOp &op : doc.pages[p].ops) {
            if (op.kind == ReportOp::Line) {
                painter.drawLine(QPointF(op.x1 * dots, op.y1 * dots), QPointF(op.x2 * dots, op.y2 * dots));
                continue;
            }
            if (op.kind != ReportOp::Text)
                continue;
            if (!(op.font == current)) {
                current = op.font;
                painter.setFont(current.toQFont());
            }
            const double width = op.align == ReportAlign::Left ? 0 : painter.fontMetrics().horizontalAdvance(op.text);
            const double x =
                op.x1 * dots - (op.align == ReportAlign::Right ? width : op.align == ReportAlign::Center ? width / 2 : 0);
            painter.drawText(QPointF(x, op.y1 * dots), op.text);
            ++texts;
        }
    }
    painter.end();
    return texts;
}
