#pragma once
// The dialog "Besättningsuppgifter": the current herd's farm name (yr_besreg), member
// data (yr_medreg), production kinds and schemes, association number and the keeper's
// personal or organisation number (yr_besjourn). OK saves all three tables in one
// transaction; "Avbryt" saves nothing.
//
// The dialog refuses to open for a herd that is missing from the herd register or the
// member register (the reason is shown when the dialog is created; exec() then returns
// Rejected without showing it), so that nothing is ever written to another herd's row.
#include "HerdDialogControls.h"

#include <vector>

class QGroupBox;

class TBesUppDlg : public THerdDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10;

    // Opens the three tables on the current herd through the database object's herd
    // connection (which sees the common database as "Common").
    explicit TBesUppDlg(TDbGlobals &db, QWidget *parent = nullptr);

    // The herd was found in both registers and its tables are open.
    bool HerdFound() const { return m_herdFound; }
    // Shows the dialog modally when the herd was found; otherwise Rejected at once.
    int ShowModal() { return exec(); }
    int exec() override;

    // The association number in EditIdFor; 0 when it is empty or no number.
    int GetIdFor() const;
    // Shows the number in EditIdFor; a number below 1 shows an empty edit.
    void SetIdFor(int number);
    // Enables the schemes under their production kinds and shows the association group
    // exactly when a checked scheme needs it.
    void UpdateSchemeControls();

    // The close check and the saving of OK.
    void accept() override;

    // The herd's rows; after OK the caller reads the saved IDFORNR and IDBESNR here.
    TableDataSet uteBesReg, uteMedReg, uteBesJourn;

    THerdSchemeBoxes *Schemes;
    QCheckBox *chkKdMjolkPr, *chkKontroll, *chkHKontr, *chkSemin, *chkKdKottPr, *chkKottKon;
    QGroupBox *gbxIdFor;
    QLineEdit *EditIdFor;
    QLineEdit *edtBeBesNamn;
    QLineEdit *edtBesNr, *edtNamn, *edtAdress, *edtPostNr, *edtPostAdr;
    QLineEdit *edtTelefon1, *edtTelefon1V, *edtTelefon2, *edtTelefon2V, *edtTelefon3, *edtTelefon3V;
    QLineEdit *MaskEditIdPnr; // masked: six digits, a hyphen, four digits
    THerdDialogButtons Buttons;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct BoundEdit {
        QLineEdit *edit;
        TableDataSet *table;
        QString field;
    };
    void BuildForm();
    bool OpenTables();
    bool GoToHerd(TableDataSet &table);
    void ShowRecordFields();
    void LoadSchemes();
    bool Save();
    void WriteRows();
    void ReloadAfterFailure();

    TDbGlobals &m_db;
    int m_herd = 0;
    bool m_herdFound = false;
    std::vector<BoundEdit> m_bound;
};
