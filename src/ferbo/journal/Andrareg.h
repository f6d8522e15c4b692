#pragma once
// "Ändra journal": the journal window from which a registration is removed. It keeps its
// sort choice, and when "&Ta bort" has been pressed it remembers the chosen row and its
// neighbour, so that after the removal every activation returns to the neighbour.
#include "DataSetRoutines.h"
#include "FerboMainForm.h"
#include "JournalView.h"

namespace Ferbo {

class TAndraRegDlg : public TJournalView {
    Q_OBJECT
public:
    static constexpr int HelpContext = 22;
    TAndraRegDlg(TMainForm &mainForm, TDbGlobals &db);
    int Kind() const override { return ckAndraReg; }

    int SortIndex = 0;
    bool GoBack = false;
    TUniBookmark BookmarkRow;
    TUniBookmark BookmarkNeighbour;
    QString JournalNo;
    QPushButton *bbnDelete = nullptr;

    void rgpSortClick() override;
    // "&Ta bort": remembers the row and its neighbour and opens (or brings forward) the
    // removal window on the row.
    void bbnDeleteClick();
    void bbnCloseClick();

protected:
    void afterActivate() override;
};

TAndraRegDlg *ShowAndraReg(TMainForm &mainForm);

} // namespace Ferbo
