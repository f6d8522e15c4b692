/*
 * Reads the stored window placement from the settings, fills each gap with a default and fits the
 * result into the work area. Only reads the settings.
 */
#include "MainPlacement.h"

#include "IniFile.h"

#include <algorithm>

namespace Dravell {

TMainPlacement MainWindowPlacement(const IniFile &ini, const QRect &workArea)
{
    const QString section = QStringLiteral("Fönster");
    constexpr int DefaultWidth = 800;
    constexpr int DefaultHeight = 600;
    TMainPlacement placement;
    const bool firstStart = !ini.SectionExists(section);
    placement.Maximized = firstStart || ini.ReadBool(section, QStringLiteral("Maximized"), false);
    const int width = ini.ReadInteger(section, QStringLiteral("Width"), DefaultWidth);
    const int height = ini.ReadInteger(section, QStringLiteral("Height"), DefaultHeight);
    // The default centres an 800 by 600 window. A work area of 1920 by 1040 at 0,0 gives left 560
    // and top 220; in one only 640 wide the difference is negative, and max puts the window at the
    // left edge.
    const int left = ini.ReadInteger(section, QStringLiteral("Left"),
                                     workArea.left() + std::max(0, (workArea.width() - DefaultWidth) / 2));
    const int top = ini.ReadInteger(section, QStringLiteral("Top"),
                                    workArea.top() + std::max(0, (workArea.height() - DefaultHeight) / 2));
    // A size that makes no window is taken as not stored.
    const QRect stored(left, top, width > 0 ? width : DefaultWidth, height > 0 ? height : DefaultHeight);
    placement.Bounds = FitIntoWorkArea(stored, workArea);
    return placement;
}

} // namespace Dravell
