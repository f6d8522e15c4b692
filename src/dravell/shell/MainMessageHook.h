#pragma once
// Dravell's answers to the requests of the other programs of the suite: the message
// handler decodes each request and asks the main window through these calls.
#include "MainFrameShell.h"

namespace Dravell {

class TGlobals;
class TMainForm;

// The window's own answers (coming to the front, closing the herd's windows, closing the
// program) are the frame's; the herd and database answers are Dravell's.
class TMainAppMessageHook : public TMainFrameShell {
public:
    TMainAppMessageHook(TMainForm &form, TGlobals &globals);

    void CloseProgram() override;
    bool DisconnectDatabase() override;
    bool RefreshClient() override;
    bool ClientExists(int herd) override;
    bool OpenClient(int herd) override;

private:
    // Request 6 of a restoring program closes the connections; the next request that
    // reads the herd register opens the common one again.
    void reconnectCommon();

    TMainForm &m_form;
    TGlobals &m_globals;
};

} // namespace Dravell
