#pragma once
// Dravell's answers to the requests of the other programs of the suite: the message
// handler decodes each request and asks the main window through these calls.
#include "TavoMsgShell.h"

class TGlobals;
class TMainForm;

class TMainAppMessageHook : public TZelTaVoProgramShell {
public:
    TMainAppMessageHook(TMainForm &form, TGlobals &globals) : m_form(form), m_globals(globals) {}

    void BringToFront() override;
    // A modal dialog or message box of the program is the active window.
    bool ModalDialogActive() override;
    bool CloseChildWindows() override;
    void CloseProgram() override;
    bool DisconnectDatabase() override;
    bool RefreshClient() override;
    bool ClientExists(int herd) override;
    bool OpenClient(int herd) override;
    bool OtherMessage(quint32 msg) override;

private:
    // Request 6 of a restoring program closes the connections; the next request that
    // reads the herd register opens the common one again.
    void reconnectCommon();

    TMainForm &m_form;
    TGlobals &m_globals;
};
