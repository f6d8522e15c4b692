#include "TextRoom.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>

#include <algorithm>

int AccentOvershoot(const QFont &font)
{
    const QFontMetrics metrics(font);
    // The bounding rectangle's top is measured from the baseline; one pixel more keeps
    // the smoothed edge of the marks inside as well.
    const int top = -metrics.boundingRect(QStringLiteral("ÅÄÖ")).top();
    return std::max(0, top - metrics.ascent() + 1);
}

void MakeRoomForAccents(QWidget *root)
{
    if (!root)
        return;
    static const QRegularExpression capitals(QStringLiteral("[ÅÄÖ]"));
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->text().contains(capitals))
            continue;
        const int room = AccentOvershoot(label->font());
        const QMargins margins = label->contentsMargins();
        if (room > margins.top())
            label->setContentsMargins(margins.left(), room, margins.right(), margins.bottom());
    }
}

void FitWidthToTitle(QWidget *window)
{
    if (!window)
        return;
    QFont font = window->font();
    font.setBold(true); // title bars draw the caption in a bold face on many desktops
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // The icon and three buttons take about a square of the bar's height each.
    const int needed = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 5 * std::max(bar, 20);
    if (window->minimumWidth() < needed)
        window->setMinimumWidth(needed);
}
