#pragma once
// The dialog "Ny besättning": association and herd number of a new herd, its production
// kinds and schemes, and, when the herd's database does not exist yet, the choice of an
// opening-balance file. OK runs the checks below; the dialog closes with OK only when
// they pass, and the main window then adds the herd (AddBesSQLDatabase).
//
// Checks of OK, in order (each refusal keeps the dialog open; a named field gets the
// focus with its text selected):
//  1. association "0" or "00": "Felaktigt föreningsnummer!"
//  2. a herd number whose value is 0: "Felaktigt besättningsnummer!"
//  3. no herd number: "Besättningsnummer måste anges!"
//  4. the herd is registered already: "Besättningen finns redan!"; a failing look-up:
//     "Fel i besättningsregistret!" and the dialog stays open without further checks
//  5. a scheme without association number: "Föreningsnummer måste anges!"
//  6. no scheme: without association number the question whether the herd belongs to an
//     association (Yes refuses), with one "Anslutningsform måste anges!"
//  7. the herd's database exists: "Besättningen är nu tillagd med befintlig databas!",
//     closed with OK, no opening balance
//  8. "Vill du läsa in en ingående balans?": Cancel refuses, No closes with OK, Yes asks
//     for the file IB_<herd>.dat (cancelling the file dialog refuses).
#include "HerdDialogControls.h"

class QLabel;

class TNyBesDlg : public THerdDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 68;

    explicit TNyBesDlg(TDbGlobals &db, QWidget *parent = nullptr);

    // The numbers as the decimal text of their value ("0" for an empty entry): a herd
    // number typed with leading zeros comes back without them.
    QString GetIdForText() const;
    QString GetIdBesText() const;
    bool GetKdMjolkPr() const;
    bool GetKontroll() const;
    bool GetHKontr() const;
    bool GetSemin() const;
    bool GetKdKottPr() const;
    bool GetKottKon() const;
    // The schemes are enabled only under their checked production kind.
    void UpdateSchemeControls();

    // Full name of the chosen opening-balance file; empty when none was chosen.
    QString OpeningBalanceFile;

    // Creates the chosen herd's database with the chosen kinds, schemes and opening
    // balance, as every program does after OK; false when it could not be made.
    bool AddChosenHerdDatabase(TDbGlobals &db) const;

    // The close checks of OK.
    void accept() override;

    QLineEdit *edtIdFor, *edtIdBes;
    QLabel *lblIdBes; // the herd number in six digits, after "SE" and "-"
    THerdSchemeBoxes *Schemes;
    QCheckBox *chkKdMjolkPr, *chkKontroll, *chkHKontr, *chkSemin, *chkKdKottPr, *chkKottKon;
    THerdDialogButtons Buttons;

private:
    bool CloseCheck();
    bool Refuse(const QString &text, int flags, QLineEdit *field);
    bool ChooseOpeningBalance();
    void UpdateHerdEcho();

    TDbGlobals &m_db;
};
