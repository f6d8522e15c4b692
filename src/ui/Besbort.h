#pragma once
// The dialog "Ta bort besättning": the herds of the programs in herd-number order. OK
// (or a double click on a row) refuses the program's current herd and otherwise asks
// "Är du säker?"; only a Yes closes it with OK. The main window then removes the herd.
#include "HerdDialogControls.h"

class TBesBortDlg : public THerdDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 98;

    // Opens the list at once, on the current herd. Database errors go to the caller.
    explicit TBesBortDlg(const TDbGlobals &db, QWidget *parent = nullptr);

    // Herd number and association number of the selected row, as shown ("" when the
    // list is empty).
    QString GetIdBesNr() { return m_list->IdBesNrText(); }
    QString GetIdForNr() { return m_list->IdForNrText(); }

    // The close check of OK.
    void accept() override;

    TableDataSet &uteBesReg() { return m_list->Table(); }
    QTableView *dbgBesReg;
    THerdDialogButtons Buttons;

private:
    THerdList *m_list;
};
