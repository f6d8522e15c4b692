#pragma once
// Group registration in the registration window: the member grid of the chosen group and
// the steps a group press runs for the four categories that take a group (departure,
// purchase, temporarily out and the return from it).
#include "RegPress.h"

namespace Ferbo {

class TRegistreringDlg;
struct TGroupMember;

// The grid, its model and the group combos' handlers.
void InstallGroupHandlers(TRegistreringDlg &dlg);
// The press's group steps for the current category.
TGroupSteps GroupSteps(TRegistreringDlg &dlg);
// One member of the walked list into the fields and the registration record.
void PutGroupMember(TRegistreringDlg &dlg, const TGroupMember &member, bool writePass);

} // namespace Ferbo
