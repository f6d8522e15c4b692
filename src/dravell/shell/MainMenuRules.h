#pragma once
// Which menu items and tool buttons of Dravell's main window are usable, as a pure function
// of what the window knows about the databases, the herd, the open windows and the active
// child: the main window gathers the state, asks, and applies the answer.
#include <QString>

#include <map>

namespace Dravell {

// The kind of the active child window; only the kinds that change a rule are named. A
// child window gives its kind as TMainChildForm::Kind (0 stands for Other there).
enum class TActiveChildKind { None, CowCard, CowCalendar, YoungStockCalendar, TestMilkingList, OccupancyPlan, OccupancyChart, LactationCurves, Other };

struct TMainMenuState {
    bool CommonDbCurrent = false;   // the common database is at the program's version
    bool HerdConnected = false;     // the herd database is connected
    bool HerdChosen = false;        // a herd number above 0 is current
    bool HerdHasAnimals = false;
    bool AnimalTableHasId = false;
    bool ChildOpen = false;         // at least one window in the work area
    bool MessagesOn = true;         // the protocol between the programs is on
    bool NavigatorBound = false;    // the navigator has a data set
    int NavFlags = 0;               // bit 1 find, 2 sort, 4 insert, 8 delete
    int ToolMask = 0;               // tool-button mask of the active child
    bool KdImport = false;
    bool ParaFlag = false;
    TActiveChildKind Active = TActiveChildKind::None;
};

// Enabled state by the object name of the menu item or tool button. "EditNewItem" and
// "EditDeleteItem" (and their buttons) are absent while the occupancy plan is the active
// child: they keep whatever state they had. "PanelBackground" is its visibility and
// "RegIndDjurUppItem" its visibility as well as its enabled state.
std::map<QString, bool> MainMenuEnabling(const TMainMenuState &state);

// Tool-button mask bits that show a button of the middle group.
namespace ToolMaskBit {
constexpr int NewDelete = 0x0001;
constexpr int Edit = 0x0002;
constexpr int Move = 0x0004;
constexpr int Memo = 0x0008;
constexpr int Graph = 0x0100;
constexpr int Calc = 0x0200;
} // namespace ToolMaskBit

} // namespace Dravell
