// The main window's command that opens the breeding-bull register.
#include "Main.h"
#include "RegAvTjGr.h"

namespace Flinta {

void TMainForm::OpenRegAvTjGr() { openWindow([this] { TRegAvTjGrDlg::Open(*this); }); }

} // namespace Flinta
