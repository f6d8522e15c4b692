#pragma once
// Where the main window opens: the placement dravell.ini keeps from the last closing,
// held inside the screen's work area, so a window saved on a larger screen (or on a
// screen no longer there) still opens whole and in sight.
#include "WindowPlacement.h"

#include <QRect>

class IniFile;

namespace Dravell {

struct TMainPlacement {
    bool Maximized = false;
    QRect Bounds; // the normal bounds, also the ones a maximised window returns to
};

// The placement from [Fönster] Maximized, Top, Height, Left and Width, fitted into the
// work area. Nothing stored yet (the first start): the window fills the work area
// (maximised), with the centred 800 by 600 as its normal bounds.
TMainPlacement MainWindowPlacement(const IniFile &ini, const QRect &workArea);

} // namespace Dravell
