// The main window's commands that open the health and medicine journal and the animal
// calendar.
#include "Djurkalender.h"
#include "Main.h"
#include "SjukJourGr.h"

namespace Flinta {

void TMainForm::RegRegSjukjournalItemClick() { openWindow([this] { TFSjukJourRegGr::Open(*this); }); }

void TMainForm::RegDjurKalenderItemClick() { openWindow([this] { TDjurkalenderDlg::Open(*this); }); }

} // namespace Flinta
