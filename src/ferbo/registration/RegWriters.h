#pragma once
// The writers of the registration window for purchases, opening balances, departures,
// temporary moves and the returns: what is particular to the category, inside the press's
// transaction, before the common journal part writes the journal row. Each does nothing
// while AllOK is off.
//
// Every send-queue row takes the next number of the herd's counter UPPDLOP; the
// category's own row carries the journal number, a name ("NA") or transfer weighing ("V")
// row does not. An animal that cannot be found where the check found it shows the step's
// "Programläge" message and ends the press, which rolls everything back.
namespace Ferbo {

class TRegistreringDlg;

void UpdateInk(TRegistreringDlg &dlg, bool rePurchase);
void UpdateUtg(TRegistreringDlg &dlg);
void UpdateTU(TRegistreringDlg &dlg);
void UpdateRet(TRegistreringDlg &dlg);
void UpdateTI(TRegistreringDlg &dlg);
void UpdateRTI(TRegistreringDlg &dlg);

} // namespace Ferbo
