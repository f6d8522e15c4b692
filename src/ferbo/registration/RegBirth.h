#pragma once
// Births in the barn journal's registration window: the fields of the birth box and of
// the parent boxes as the user fills them in (the proposed ear number, the check digit
// and barn number, the calving course and calf use, the ET layout, the parent pickers,
// the look-ups of mother, father and breeding bull, the father proposed from the
// mother's latest service), the check of a birth and its write.
//
// The birth's check and write are one step of the press: the check writes the calf,
// the calving and the queue rows inside the press's transaction when everything passed.
#include <QString>
#include <QVariant>

class QWidget;
class QComboBox;

namespace Ferbo {

class TRegistreringDlg;

// What the birth fields keep between the user's changes and the press.
struct TBirthState {
    int FlossCode = 0;      // code of the chosen calving course, 0 when none
    QString FlossKind;      // "K" abortion, "T" early calving, else empty
    int KalvAnvCode = 0;    // code of the chosen calf use, 0 when none
    QString LivingMark;     // "L" when the calf use counts as a living calf
    QString FatherStamNo, FatherTjc, FatherKodNr; // a breeding bull's numbers (FixFadMod)
    bool CalfNameTyped = false;
    bool MultipleBirth = false;
    bool Abortion = false;
    QString WeighDate;      // the weighing date fixed by the check
};

// The tag of the father picker in force (1 own animal, 2 outside the herd, 3 breeding
// bull) and of the mother picker (1 or 2); 0 when none.
int FatherTag(const TRegistreringDlg &dlg);
int MotherTag(const TRegistreringDlg &dlg);

// Connects the birth fields and parent boxes of the window to the handlers below.
void InstallBirthHandlers(TRegistreringDlg &dlg);

// Sex chosen: the herd's number series (the series dialog when one is missing) and the
// proposed ear number.
void fod_kdkoenChange(TRegistreringDlg &dlg);
// Leaving sex, ear number or weight: check digit and barn number from the ear number.
void fod_idonrExit(TRegistreringDlg &dlg);
void fod_bnrgenExit(TRegistreringDlg &dlg);
void fod_kforloppmorEnter(TRegistreringDlg &dlg);
void fod_kforloppmorChange(TRegistreringDlg &dlg);
void fod_anvandningEnter(TRegistreringDlg &dlg);
void fod_anvandningChange(TRegistreringDlg &dlg);
void fod_et_kalvnboxClick(TRegistreringDlg &dlg);

// The parent pickers (mp1, mp2; fp1, fp2, fp3).
void MotherPanelClick(TRegistreringDlg &dlg, QWidget *panel);
void FatherPanelClick(TRegistreringDlg &dlg, QWidget *panel);

// Mother look-ups.
void moder_idbonrEnter(TRegistreringDlg &dlg);
void moder_idonr_vEnter(TRegistreringDlg &dlg);
void moder_idbonrChange(TRegistreringDlg &dlg);
void moder_idonr_vChange(TRegistreringDlg &dlg);
// The typed mother's check digit.
void moder_idonrExit(TRegistreringDlg &dlg);

// Father look-ups.
void fader_idbonrEnter(TRegistreringDlg &dlg);
void fader_idonr_vEnter(TRegistreringDlg &dlg);
void fader_idbonrChange(TRegistreringDlg &dlg);
void fader_idonrChange(TRegistreringDlg &dlg);
// The bull combos: kind 1 cb_tjc, 3 cb_stbnr, 4 cb_namn.
void BullComboEnter(TRegistreringDlg &dlg, int kind);
void BullComboChange(TRegistreringDlg &dlg, int kind);

// The father proposed from the mother's latest service; all father fields emptied.
void HamtaAnvTjur(TRegistreringDlg &dlg);
void RensaAnvTjur(TRegistreringDlg &dlg);
// The chosen parents into the fields the checks read.
void FixFadMod(TRegistreringDlg &dlg);

// The check of a birth, which writes it when everything passed (TRegBirthWrite).
void CheckFoed(TRegistreringDlg &dlg);
// The write of a checked birth inside the press's transaction.
void WriteFoed(TRegistreringDlg &dlg);

// The mother of a birth as the register holds her: the animal of the mother fields
// (association, herd, ear number, birth year; female) that has not departed, or that
// departed on or after the birth date.
struct TBirthMother {
    bool Found = false;
    QString IdFor, IdBes, IdOnr, IdFaar, Name, LastCalving, BirthDate;
    int Calvings = 0;
    QVariant RowId;
};
TBirthMother FindBirthMother(TRegistreringDlg &dlg, const QString &birthDate);

// Splits a full bull identity of a service (BETJURID of kind "F"): association, herd,
// ear number and birth year, each as text.
struct TServiceBullId {
    QString IdFor, IdBes, IdOnr, IdFaar;
};
TServiceBullId SplitServiceBullId(const QString &betjurid);

} // namespace Ferbo
