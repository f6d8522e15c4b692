#pragma once
// The dialog "Välj besättning": the herds of the programs in herd-number order, the
// current herd selected; OK (or a double click on a row) hands the chosen herd back to
// the main window, which changes to it.
#include "HerdDialogControls.h"

class TBesPickDlg : public THerdDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 50;

    explicit TBesPickDlg(const TDbGlobals &db, QWidget *parent = nullptr);

    // Fills the list and shows the dialog modally; the modal result.
    int ShowModal() { return exec(); }
    int exec() override;
    // Opens the herd list on the current herd. Database errors go to the caller.
    void OpenHerdList();

    // Herd number and association number of the selected row, as shown ("" when the
    // list is empty).
    QString GetIdBesNr() { return m_list->IdBesNrText(); }
    QString GetIdForNr() { return m_list->IdForNrText(); }

    TableDataSet &uteBesReg() { return m_list->Table(); }
    QTableView *dbgBesReg;
    THerdDialogButtons Buttons;

private:
    const TDbGlobals &m_db;
    THerdList *m_list;
};
