// The main window's commands that open the health and medicine journal and the animal
// calendar.
#include "Djurkalender.h"
#include "Main.h"
#include "SjukJourGr.h"

namespace Flinta {

void TMainForm::RegRegSjukjournalItemClick()
{
    try {
        TFSjukJourRegGr::Open(*this);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

void TMainForm::RegDjurKalenderItemClick()
{
    try {
        TDjurkalenderDlg::Open(*this);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

} // namespace Flinta
