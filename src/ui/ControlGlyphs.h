#pragma once
// The small pictures on the suite's own buttons (navigator and spin buttons). They are
// drawn in code, keyed by the bitmap names the controls ask for, so no image files have
// to travel with the programs.
#include <QPixmap>
#include <QString>

// The glyph of a bitmap name: "dbnw_first" .. "dbnw_refresh" (any case) for the ten
// navigator buttons, "SpinUpNew" and "SpinDownNew" for the spin buttons. A null pixmap
// for any other name.
QPixmap ControlGlyph(const QString &bitmapName);
