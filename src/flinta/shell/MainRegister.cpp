// The main window's commands that open the registration windows.
#include "Main.h"
#include "ProgramMessageBox.h"
#include "Mjkred.h"
#include "Regprmdivn.h"
#include "Regsin.h"
#include "Regsjuk.h"
#include "Regovr.h"
#include "Regvmh.h"

namespace Flinta {

// Takes the opening as a callable so that a std::exception thrown while a window is being built
// ends here as an error box. Qt does not support exceptions that leave a slot, so the commands go
// through this method.
void TMainForm::openWindow(const std::function<void()> &open)
{
    try {
        open();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

// The lambda runs before openWindow returns, so capturing this is enough.
void TMainForm::RegRegSinItemClick() { openWindow([this] { TRegSinDlg::Open(*this); }); }
void TMainForm::RegRegVmhItemClick() { openWindow([this] { TRegVMHDlg::Open(*this); }); }
void TMainForm::RegRegOvrUppgItemClick() { openWindow([this] { TRegOvrDlg::Open(*this); }); }
void TMainForm::RegRegSjukItemClick() { openWindow([this] { TRegSjukDlg::Open(*this); }); }
void TMainForm::RegRegProvMjkDivKodItemClick() { openWindow([this] { TRegPrmDivDlg::Open(*this); }); }
void TMainForm::RegRegMjkLevHemmaForbrItemClick() { openWindow([this] { TMjolkRedDlg::Open(*this); }); }

} // namespace Flinta
