#pragma once
// Which menu items and tool buttons of Ferbo's main window are usable, as a pure function
// of what the window knows: the main window gathers the state, asks, and applies the
// answer. Items that no rule names stay as they are (enabled).
#include <QString>

#include <map>

struct TFerboMenuState {
    bool CommonDbCurrent = false; // the common database is at the program's version
    bool HerdSet = false;         // a herd is current in the settings object
    bool HerdOpen = false;        // the herd database is connected
    bool ChildOpen = false;       // at least one window in the work area
    bool NavigatorBound = false;  // the record navigator has a data set
    bool MessagesOn = true;       // the protocol between the programs is on
};

// Enabled state by the object name of the item or button; "PanelBackground" is the
// visibility of the plain panel shown while no window is open.
std::map<QString, bool> FerboMenuEnabling(const TFerboMenuState &state);
