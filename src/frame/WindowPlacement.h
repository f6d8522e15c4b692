#pragma once
// Where a program's main window opens: the bounds its ini file keeps from the last closing,
// held inside the screen's work area, so that a window saved on a larger screen (or on a
// screen no longer there) still opens whole and in sight.
#include <QRect>

// The rectangle moved, and shrunk where it must be, to lie inside the work area; an empty
// work area (no screen known) leaves it as it is.
QRect FitIntoWorkArea(const QRect &bounds, const QRect &workArea);
