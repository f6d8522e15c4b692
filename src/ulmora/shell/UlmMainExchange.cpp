// The main window's exchange commands: each opens its dialog modally.
#include "UlmMainForm.h"

#include "ExportHandDlg.h"
#include "HandKorrForm.h"
#include "InstOverlDlg.h"
#include "KommInstDlg.h"
#include "ProfilesManagerDlg.h"
#include "TjmnrDlg.h"
#include "UpdFodidManDlg.h"
#include "Errors.h"
#include "UlmGlobals.h"

#include <QAction>

namespace Ulmora {

// The actions are found by object name among the children of the main window. The constructor
// therefore calls this after the menus and toolbars are built, and a renamed action loses its
// command silently.
void TMainForm::ConnectExchangeCommands()
{
    const auto on = [this](const char *name, auto handler) {
        if (auto *action = findChild<QAction *>(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    // Direction 0 imports and 1 exports. The child windows are closed before the dialog opens, and
    // a window that refuses to close stops the command. The handlers below hold their own copies
    // of this lambda, so it may go out of scope here.
    const auto exchange = [this](int direction) {
        if (!m_dmu || !CloseTaggedChildren())
            return;
        TExportHandDlg dialog(m_globals, *m_dmu, this);
        dialog.Direction = direction;
        dialog.exec();
        // An import that stored events opens the correction window on them.
        OpenCorrectionWhenPending();
        // Runs after an export too, where no correction window may have opened to update the
        // menus.
        UpdateMenuState();
    };
    on("mimFuncImport", [exchange] { exchange(0); });
    on("tbnImport", [exchange] { exchange(0); });
    on("mimFuncExport", [exchange] { exchange(1); });
    on("tbnExport", [exchange] { exchange(1); });
    on("mimSetupKomm", [this] {
        TKommInstDlg dialog(m_globals, this);
        dialog.exec();
    });
    on("mimSetupProf", [this] {
        if (!m_dmu)
            return;
        TProfilesManagerDlg dialog(*m_dmu, this);
        dialog.Direction = 0;
        dialog.exec();
    });
    on("mimSetupTjmNr", [this] {
        // Stops here when CheckBrowseMode refuses, before the dialog can change the list.
        if (!CheckBrowseMode())
            return;
        TdlgTjmnr dialog(m_globals, this);
        dialog.exec();
        // Validation and correction use the new list at once.
        try {
            m_globals.LoadTechnicianNumbers();
        } catch (const TavoError &) {
        }
        // Comes after the load above, so that the window picks up the new list; it also runs when
        // that load failed.
        if (THandKorrForm *form = CorrectionForm(); form && CorrectionActive())
            form->ReloadTechnicianList();
    });
    on("mimSetupOverlDag", [this] {
        TInstOverlDlg dialog(m_globals, this);
        dialog.exec();
    });
    on("mimFuncUppdManSysFodId", [this] {
        if (!m_dmu)
            return;
        TUpdFodidManDlg dialog(m_globals, *m_dmu, this);
        dialog.exec();
    });
}

} // namespace Ulmora
