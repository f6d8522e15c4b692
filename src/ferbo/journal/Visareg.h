#pragma once
// "Visa journal": the journal window that only shows. It takes its sort from the control
// on every first activation and writes the short name of the current animal to the
// status line.
#include "FerboMainForm.h"
#include "JournalView.h"

namespace Ferbo {

class TVisaRegDlg : public TJournalView {
    Q_OBJECT
public:
    static constexpr int HelpContext = 21;
    TVisaRegDlg(TMainForm &mainForm, TDbGlobals &db);
    int Kind() const override { return ckVisaReg; }

protected:
    bool ShowsNameInStatus() const override { return true; }
};

// The menu command: the open window brought forward, else a new one; nullptr when it
// could not be opened (the reason shown).
TVisaRegDlg *ShowVisaReg(TMainForm &mainForm);

} // namespace Ferbo
