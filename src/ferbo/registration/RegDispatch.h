#pragma once
// Which check and which writer the press of "&Registrera" runs for each journal
// category of the registration window. The checks and writers of the categories plug in
// here, one entry per category index; a category whose check is not here yet cannot be
// registered, and the press says so instead of writing anything.
#include <QString>

#include <functional>

class QWidget;

namespace Ferbo {

class TRegistreringDlg;
struct TMottMovement;

struct TCategoryHandlers {
    // Fills the registration record from the fields, sets KatJCode and marks what is
    // wrong (AllOK off). The birth check also writes the birth.
    std::function<void(TRegistreringDlg &)> Check;
    // Writes what is particular to the category; does nothing while AllOK is off.
    std::function<void(TRegistreringDlg &)> Write;
};

// The handlers of a category index (0 to 7); empty ones for any other index.
const TCategoryHandlers &CategoryHandlers(int index);

// The field handlers of the window that the checks' issues bring; the window calls each
// at the point where it belongs and goes on without it while it is unset.
struct TRegistrationHooks {
    // The chosen parents into the fields the check reads (births, purchases, balance).
    std::function<void(TRegistreringDlg &)> FixFadMod;
    // The calf-use handler, run after a birth was registered.
    std::function<void(TRegistreringDlg &)> FodAnvandningChange;
    // The calf's sex handler, run by a clearing that keeps the sex of a birth.
    std::function<void(TRegistreringDlg &)> FodKoenChange;
    // The animal-type handler of the purchase box, run after clearing it.
    std::function<void(TRegistreringDlg &)> InkKoenChange;
    // The parent pickers (mp1, mp2; fp1, fp2, fp3) made the ones in force.
    std::function<void(TRegistreringDlg &, QWidget *panel)> FatherPanelClick, MotherPanelClick;
    // The registration in a receiving herd kept on this computer (departure, temporarily
    // out, back from temporarily in); true when the movement was registered there.
    std::function<bool(TRegistreringDlg &, const TMottMovement &)> InsertMottInk, InsertMottTI, InsertMottRet;
};
const TRegistrationHooks &RegistrationHooks();

} // namespace Ferbo
