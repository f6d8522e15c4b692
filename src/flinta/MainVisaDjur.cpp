// The main window's commands that open the lists of active and departed animals.
#include "Main.h"
#include "ProgramMessageBox.h"
#include "VisaDjur.h"

namespace Flinta {

namespace {

template <typename Open>
void openAnimalList(Open &&open)
{
    try {
        open();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

} // namespace

void TMainForm::RegVisaAktDjurItemClick() { openAnimalList([this] { TVisaAktDjurDlg::Open(*this); }); }
void TMainForm::RegVisaUtgDjurItemClick() { openAnimalList([this] { TVisaUtgDjurDlg::Open(*this); }); }

} // namespace Flinta
