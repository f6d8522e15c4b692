#pragma once
// Which menu items and tool buttons of Ulmora's main window are enabled in a state of the
// program.
#include <QString>
#include <QStringList>

namespace Ulmora {

struct TMenuState {
    bool children = false;          // at least one window is open in the work area
    bool commonOutdated = false;    // the common database has another version
    int herd = 0;                   // the current herd number
    bool herdDbConnected = false;   // the herd connection is open
    bool messages = true;           // the message protocol is on
    bool editToolUsable = false;    // tbnEdit is visible and enabled
    bool clearToolUsable = false;   // tbnClear is visible and enabled
};

// Every item and button the rules decide on, by object name.
const QStringList &RuledItems();
// Whether the item is enabled in the state, by the rules alone.
bool MenuItemEnabled(const QString &name, const TMenuState &state);

} // namespace Ulmora
