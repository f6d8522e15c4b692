// The main window's fetch commands: the milk-recording data of the herd and the list of
// management systems, both through the fetch dialog.
#include "UlmMainForm.h"

#include "DVImportDlg.h"

#include <QAction>

namespace Ulmora {

void TMainForm::ConnectFetchCommands()
{
    const auto on = [this](const char *name, auto handler) {
        if (auto *action = findChild<QAction *>(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("mimFileDVImport", [this] { FileDVImportClick(); });
    on("mimFuncManSysInstImport", [this] { FuncManSysInstImportClick(); });
}

void TMainForm::FileDVImportClick()
{
    // The fetched data are replaced: no window may show the former rows meanwhile.
    if (!m_dmu || !CloseTaggedChildren())
        return;
    TDVImportDlg dialog(m_globals, *m_dmu, this);
    dialog.Mode = TDVImportDlg::FetchMode;
    dialog.exec();
    UpdateMenuState();
}

void TMainForm::FuncManSysInstImportClick()
{
    if (!m_dmu)
        return;
    TDVImportDlg dialog(m_globals, *m_dmu, this);
    dialog.Mode = TDVImportDlg::SettingsMode;
    dialog.exec();
}

} // namespace Ulmora
