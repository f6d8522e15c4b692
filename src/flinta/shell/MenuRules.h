#pragma once
// Which menu items and tool buttons of Flinta's main window are usable, as a pure function
// of what the window knows: the main window gathers the state, asks, and applies the
// answer. The items not named here keep the state they have.
#include <QString>
#include <QStringList>

#include <map>

namespace Flinta {

struct TMenuState {
    bool CommonOutdated = false; // the common database is not at the program's version
    bool HerdConnected = false;  // the herd database is connected
    bool HerdSet = false;        // a herd number is current
    bool ChildOpen = false;      // at least one window in the work area
    bool NavigatorSet = false;   // the record navigator has a data source
    bool FindEnabled = false;    // the active window allows "Sök..."
    bool MessagesOn = true;      // the protocol between the programs is on
};

// Enabled state by the object name of the menu item; "pnlBackground" is the background
// panel's visibility.
std::map<QString, bool> MenuEnabling(const TMenuState &state);

// The items of the register and analysis menus, in menu order.
QStringList RegisterMenuItems();
QStringList AnalysisMenuItems();

// False for the commands whose windows this version of the program does not have yet:
// they stay disabled whatever the state.
bool IsCommandAvailable(const QString &itemName);

} // namespace Flinta
