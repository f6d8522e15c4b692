#include "LabelHeadroom.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>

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
