// The main window's commands that open the mating and the insemination windows.
#include "Main.h"
#include "RegBetGr.h"
#include "RegSemGr.h"

namespace Flinta {

void TMainForm::OpenRegBetGr() { openWindow([this] { TRegBetGrDlg::Open(*this); }); }

void TMainForm::RegRegInsBetAvelstjurItemClick() { openWindow([this] { TRegSemGrDlg::Open(*this); }); }

} // namespace Flinta
