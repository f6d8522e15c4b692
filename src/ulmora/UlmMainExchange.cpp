// The main window's exchange commands: each opens its dialog modally.
#include "UlmMainForm.h"

#include "KommInstDlg.h"
#include "UlmGlobals.h"

#include <QAction>

namespace Ulmora {

void TMainForm::ConnectExchangeCommands()
{
    const auto on = [this](const char *name, auto handler) {
        if (auto *action = findChild<QAction *>(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("mimSetupKomm", [this] {
        TKommInstDlg dialog(m_globals, this);
        dialog.exec();
    });
}

} // namespace Ulmora
