// Where the main window opens: the stored placement held inside the screen's work area,
// and the first start filling it.
#include "IniFile.h"
#include "MainPlacement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Dravell;

// Each row is a stored placement and a work area with the placement expected from them. The label
// is printed when a row fails, as the loop goes on through the other rows.
TEST(MainPlacement, StoredPlacementFitsTheWorkAreaAndTheFirstStartFillsIt)
{
    struct Case {
        const char *label;
        // An empty list leaves the ini file without keys and expects a maximised window; stored
        // bounds without "Maximized" expect a normal one.
        QList<std::pair<const char *, int>> stored; // [Fönster] keys; none: the first start
        QRect workArea;
        bool maximized;
        QRect bounds;
    };
    const QRect wide(0, 0, 1920, 1040);
    // The first start centres 800 x 600: (1920 - 800) / 2 = 560 and (1040 - 600) / 2 = 220. A
    // window past the edge is moved before it is shrunk: 1280 - 1000 = 280 and 1024 - 700 = 324,
    // with its size kept. One larger than the area takes the area's size.
    const Case cases[] = {
        {"first start", {}, wide, true, QRect(560, 220, 800, 600)},
        {"first start on a small screen", {}, QRect(0, 0, 640, 480), true, QRect(0, 0, 640, 480)},
        {"maximised", {{"Maximized", 1}, {"Left", 0}, {"Top", 0}, {"Width", 1920}, {"Height", 1040}}, wide, true,
         QRect(0, 0, 1920, 1040)},
        {"inside", {{"Maximized", 0}, {"Left", 100}, {"Top", 50}, {"Width", 1000}, {"Height", 700}}, wide, false,
         QRect(100, 50, 1000, 700)},
        {"off the right and bottom", {{"Left", 1500}, {"Top", 900}, {"Width", 1000}, {"Height", 700}},
         QRect(0, 0, 1280, 1024), false, QRect(280, 324, 1000, 700)},
        {"larger than the screen", {{"Left", -300}, {"Top", -20}, {"Width", 2500}, {"Height", 1600}},
         QRect(0, 0, 1024, 768), false, QRect(0, 0, 1024, 768)},
        {"below a panel at the top", {{"Left", 10}, {"Top", 0}, {"Width", 800}, {"Height", 600}},
         QRect(0, 32, 1280, 992), false, QRect(10, 32, 800, 600)},
        {"a second screen to the left", {{"Left", -1200}, {"Top", 100}, {"Width", 800}, {"Height", 600}}, wide, false,
         QRect(0, 100, 800, 600)},
        {"no size", {{"Left", 20}, {"Top", 20}, {"Width", 0}, {"Height", -5}}, wide, false, QRect(20, 20, 800, 600)},
    };
    for (const Case &c : cases) {
        // A new folder for each row, so that no key of an earlier row is read as stored.
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("dravell.ini")));
        for (const auto &[key, value] : c.stored)
            ini.WriteInteger(QStringLiteral("Fönster"), QString::fromLatin1(key), value);
        const TMainPlacement placement = MainWindowPlacement(ini, c.workArea);
        EXPECT_EQ(placement.Maximized, c.maximized) << c.label;
        EXPECT_EQ(placement.Bounds, c.bounds) << c.label;
    }
}
