// The main window's command "Utskriftscentral" and its tool button "Skriv ut".
#include "FerboMainForm.h"

#include "PCntrDlg.h"

namespace Ferbo {

void TMainForm::FilePrintItemClick()
{
    TPrintCentralDlg dialog(m_globals, this);
    dialog.exec();
}

} // namespace Ferbo
