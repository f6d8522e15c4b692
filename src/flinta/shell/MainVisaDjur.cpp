// The main window's commands that open the lists of active and departed animals.
#include "Main.h"
#include "VisaDjur.h"

namespace Flinta {

void TMainForm::RegVisaAktDjurItemClick() { openWindow([this] { TVisaAktDjurDlg::Open(*this); }); }
void TMainForm::RegVisaUtgDjurItemClick() { openWindow([this] { TVisaUtgDjurDlg::Open(*this); }); }

} // namespace Flinta
