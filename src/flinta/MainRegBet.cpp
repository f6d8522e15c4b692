// The main window's commands that open the mating and the insemination windows.
#include "Main.h"
#include "ProgramMessageBox.h"
#include "RegBetGr.h"
#include "RegSemGr.h"

namespace Flinta {

void TMainForm::OpenRegBetGr()
{
    try {
        TRegBetGrDlg::Open(*this);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

void TMainForm::RegRegInsBetAvelstjurItemClick()
{
    try {
        TRegSemGrDlg::Open(*this);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

} // namespace Flinta
