#pragma once
// The receiving-herd operations as the registration window's hooks: the window's fields
// (recipient, note, transport note, reporter, single animal or group) added to the
// movement that the press hands over.
namespace Ferbo {

class TRegistreringDlg;
struct TMottMovement;

bool RegInsertMottInk(TRegistreringDlg &dlg, const TMottMovement &movement);
bool RegInsertMottTI(TRegistreringDlg &dlg, const TMottMovement &movement);
bool RegInsertMottRet(TRegistreringDlg &dlg, const TMottMovement &movement);

} // namespace Ferbo
