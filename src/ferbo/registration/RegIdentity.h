#pragma once
// The identity fields of the registration window's movement categories: the pick lists of
// barn and ear numbers that fill the animal when one is chosen, the identity list of a
// return from temporarily in, the departure causes, the purchase's check digit, barn
// number and calvings, and the question whether an association number should be "SE".
//
// The lists read the herd's animal register and journal with bound values only; they
// write nothing. What the user finally registers is tested by the category checks.
#include <QString>

class QComboBox;

namespace Ferbo {

class TRegistreringDlg;

// Connects the handlers below to the window's controls (their enter, change and leave).
void InstallIdentityHandlers(TRegistreringDlg &dlg);

// Departure box.
void utg_idbonrEnter(TRegistreringDlg &dlg);
void utg_idbonrChange(TRegistreringDlg &dlg);
void utg_idonrEnter(TRegistreringDlg &dlg);
void utg_idonrChange(TRegistreringDlg &dlg);
void utg_kdutgEnter(TRegistreringDlg &dlg);
void utg_biorsakEnter(TRegistreringDlg &dlg, QComboBox *combo);
void utg_kdutgChange(TRegistreringDlg &dlg);
// Temporary-move box (temporarily out, the two returns).
void tu_idbonrEnter(TRegistreringDlg &dlg);
void tu_idbonrChange(TRegistreringDlg &dlg);
void tu_idonrEnter(TRegistreringDlg &dlg);
void tu_idonrChange(TRegistreringDlg &dlg);
void cboRtiSeIdEnter(TRegistreringDlg &dlg);
void cboRtiSeIdChange(TRegistreringDlg &dlg);
// Purchase box.
void cboInkKoenChange(TRegistreringDlg &dlg);
void ink_forExit(TRegistreringDlg &dlg);
void ink_besExit(TRegistreringDlg &dlg);
void ink_idonrExit(TRegistreringDlg &dlg);
void ink_bnrgenExit(TRegistreringDlg &dlg);

// Asks "Har individen SE-nummer?" for an association number other than 0 in the combo:
// Yes makes it "SE", No goes on to the next empty field.
void SE_Fraga(TRegistreringDlg &dlg, QComboBox *combo);
// True when the check digit is the one of herd and ear number; otherwise the caption that
// the name stands for ("Label7" the purchase's check digit, "Label22" the mother's ear
// number, any other the calf's check digit) is marked with its message, and false.
bool kontsiffkoll(TRegistreringDlg &dlg, const QString &herd, const QString &earNo, const QString &captionName,
                  const QString &checkDigit);

// The warning of animals sharing an ear number: "2 handjur med samma individnr." and the
// like; empty when the chosen animal is the only one of its sex and no other sex shares it.
QString IdOnrWarning(const QString &sexText, int males, int females);

} // namespace Ferbo
