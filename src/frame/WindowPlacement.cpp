/*
 * Shrinks the saved bounds to the work area first and places them second, because std::clamp needs
 * an upper limit no lower than its lower one.
 */
#include "WindowPlacement.h"

#include <algorithm>

QRect FitIntoWorkArea(const QRect &bounds, const QRect &workArea)
{
    if (workArea.isEmpty()) return bounds;
    const int width = std::min(bounds.width(), workArea.width());
    const int height = std::min(bounds.height(), workArea.height());
    const int left = std::clamp(bounds.left(), workArea.left(), workArea.left() + workArea.width() - width);
    const int top = std::clamp(bounds.top(), workArea.top(), workArea.top() + workArea.height() - height);
    return QRect(left, top, width, height);
}
