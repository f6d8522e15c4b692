// The main window's command that opens the breeding-bull register.
#include "Main.h"
#include "ProgramMessageBox.h"
#include "RegAvTjGr.h"

namespace Flinta {

void TMainForm::OpenRegAvTjGr()
{
    try {
        TRegAvTjGrDlg::Open(*this);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

} // namespace Flinta
