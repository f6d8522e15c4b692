// The main window's commands that open the journal windows, the journal filter, the
// number series and the supplier and recipient register.
#include "FerboMainForm.h"

#include "Andrareg.h"
#include "FerboData.h"
#include "ProgramMessageBox.h"
#include "Serandlg.h"
#include "Visafilt.h"
#include "Visareg.h"
#include "levupp.h"

namespace Ferbo {

void TMainForm::RegVisaJournalItemClick()
{
    if (KindOf(ActiveChild()) == ckVisaReg) return;
    ShowVisaReg(*this);
    UpdateMenuItems();
}

void TMainForm::RegAndraJournalItemClick()
{
    if (KindOf(ActiveChild()) == ckAndraReg) return;
    ShowAndraReg(*this);
    UpdateMenuItems();
}

void TMainForm::InstJournalFilterItemClick() { ShowJournalFilterDialog(*this); }

void TMainForm::InstNummerserierItemClick()
{
    try {
        TSerieDlg dialog(m_db, m_data, this);
        dialog.exec();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

void TMainForm::FileLevMottItemClick()
{
    try {
        TLevppnDlg dialog(m_db, this);
        dialog.exec();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

} // namespace Ferbo
