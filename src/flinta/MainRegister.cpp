// The main window's commands that open the registration windows.
#include "Main.h"
#include "Regsin.h"
#include "Regsjuk.h"

namespace Flinta {

namespace {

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

void TMainForm::RegRegSinItemClick() { openRegistrationWindow([this] { TRegSinDlg::Open(*this); }); }
void TMainForm::RegRegSjukItemClick() { openRegistrationWindow([this] { TRegSjukDlg::Open(*this); }); }

} // namespace Flinta
