/*
 * Draws the button pictures in code and picks the drawing from the bitmap name. ControlGlyph()
 * sends names beginning with "dbnw_" to navGlyph() and the two spin names to spinGlyph(). Each
 * call paints a new pixmap; nothing is cached.
 */
#include "ControlGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {

// Navigator glyphs are drawn on a transparent 16 x 16 canvas in black; the button
// greys them out itself when it is disabled.
constexpr int NavSize = 16;

QPixmap blank(int w, int h)
{
    QPixmap pm(w, h);
    // A new pixmap has undefined contents, so it must be filled before anything is drawn on it.
    pm.fill(Qt::transparent);
    return pm;
}

// The side on which the tip lies gives the direction: tip 5 with base 10 points left, tip 10 with
// base 5 points right. With midY 8 and half 4 the base runs from y 4 to y 12.
void triangle(QPainter &p, int tipX, int baseX, int midY, int half)
{
    p.drawPolygon(QPolygon({QPoint(tipX, midY), QPoint(baseX, midY - half), QPoint(baseX, midY + half)}));
}

QPixmap navGlyph(const QString &kind)
{
    QPixmap pm = blank(NavSize, NavSize);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    const int mid = NavSize / 2;
    if (kind == QLatin1String("first")) {
        p.fillRect(3, 4, 2, 8, Qt::black);
        triangle(p, 6, 11, mid, 4);
    } else if (kind == QLatin1String("prior")) {
        triangle(p, 5, 10, mid, 4);
    } else if (kind == QLatin1String("next")) {
        triangle(p, 10, 5, mid, 4);
    } else if (kind == QLatin1String("last")) {
        triangle(p, 9, 4, mid, 4);
        p.fillRect(11, 4, 2, 8, Qt::black);
    } else if (kind == QLatin1String("insert")) {
        p.fillRect(3, 7, 10, 2, Qt::black);
        p.fillRect(7, 3, 2, 10, Qt::black);
    } else if (kind == QLatin1String("delete")) {
        p.fillRect(3, 7, 10, 2, Qt::black);
    } else if (kind == QLatin1String("edit")) {
        p.drawPolygon(QPolygon({QPoint(mid, 4), QPoint(12, 11), QPoint(4, 11)}));
    } else if (kind == QLatin1String("post")) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(6, 11), QPoint(13, 4)}));
    } else if (kind == QLatin1String("cancel")) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
    } else if (kind == QLatin1String("refresh")) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 2));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // arc starts at the top and runs 270 degrees round to the right-hand side; the arrowhead
        // sits at its upper end.
        p.drawArc(QRect(3, 3, 10, 10), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(12, 3), QPoint(8, 6)}));
    } else {
        p.end();
        return QPixmap();
    }
    return pm;
}

QPixmap spinGlyph(bool up)
{
    // A small filled arrow, 7 x 4, as on the classic spin buttons.
    QPixmap pm = blank(7, 4);
    QPainter p(&pm);
    for (int row = 0; row < 4; ++row) {
        const int y = up ? 3 - row : row;
        // Each row is two pixels narrower than the one before: 7, 5, 3, 1. For the up arrow row 0
        // lands on y 3, so the wide side is at the bottom.
        p.fillRect(row, y, 7 - 2 * row, 1, Qt::black);
    }
    return pm;
}

} // namespace

QPixmap ControlGlyph(const QString &bitmapName)
{
    if (bitmapName.startsWith(QLatin1String("dbnw_"), Qt::CaseInsensitive))
        return navGlyph(bitmapName.mid(5).toLower());
    if (bitmapName.compare(QLatin1String("SpinUpNew"), Qt::CaseInsensitive) == 0) return spinGlyph(true);
    if (bitmapName.compare(QLatin1String("SpinDownNew"), Qt::CaseInsensitive) == 0) return spinGlyph(false);
    return QPixmap();
}
