// The main window's commands that open the registration windows.
#include "Main.h"
#include "Mjkred.h"
#include "Regprmdivn.h"
#include "Regsin.h"
#include "Regsjuk.h"
#include "Regovr.h"
#include "Regvmh.h"

namespace Flinta {

namespace {

// Runs the given opener at once and shows a standard exception as an error box, so a window that
// cannot open does not let the error escape from the menu command.
template <typename Open>
void openRegistrationWindow(Open &&open)
{
    try {
        open();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

} // namespace

// The commands differ just in the dialog they open. Capturing this is fine because the lambda has
// finished before the command returns.
void TMainForm::RegRegSinItemClick() { openRegistrationWindow([this] { TRegSinDlg::Open(*this); }); }
void TMainForm::RegRegVmhItemClick() { openRegistrationWindow([this] { TRegVMHDlg::Open(*this); }); }
void TMainForm::RegRegOvrUppgItemClick() { openRegistrationWindow([this] { TRegOvrDlg::Open(*this); }); }
void TMainForm::RegRegSjukItemClick() { openRegistrationWindow([this] { TRegSjukDlg::Open(*this); }); }
void TMainForm::RegRegProvMjkDivKodItemClick() { openRegistrationWindow([this] { TRegPrmDivDlg::Open(*this); }); }
void TMainForm::RegRegMjkLevHemmaForbrItemClick() { openRegistrationWindow([this] { TMjolkRedDlg::Open(*this); }); }

} // namespace Flinta
