// The main window's print command: the print central over the current herd's imported
// events, once no window holds an unsaved edit.
#include "UlmMainForm.h"

#include "PrintCentralDlg.h"

#include <QAction>

namespace Ulmora {

void TMainForm::ConnectPrintCommands()
{
    for (const char *name : {"mimFilePrint", "tbnPrint"})
        if (auto *action = findChild<QAction *>(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, [this] { FilePrintClick(); });
}

void TMainForm::FilePrintClick()
{
    if (!m_dmu || !CheckBrowseMode())
        return;
    TPrintCentralDlg dialog(*m_dmu, m_globals, this);
    dialog.exec();
}

} // namespace Ulmora
