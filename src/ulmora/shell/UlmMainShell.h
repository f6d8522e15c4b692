#pragma once
// Ulmora's answers to the requests of the other programs of the suite. The message
// handler takes requests only over the suite's bus of the same user, decodes them and
// asks the main window through these calls.
#include "MainFrameShell.h"

namespace Ulmora {

class TGlobals;
class TMainForm;

class TUlmoraShell : public TMainFrameShell {
public:
    TUlmoraShell(TMainForm &form, TGlobals &globals);

    void CloseProgram() override;
    // Disconnects the common connection, then the herd connection.
    bool DisconnectDatabase() override;
    // The herd name is read again.
    bool RefreshClient() override;
    // The herd is one of the barn-journal programs' herds.
    bool ClientExists(int herd) override;
    bool OpenClient(int herd) override;

private:
    void reconnectCommon();

    TMainForm &m_form;
    TGlobals &m_globals;
};

} // namespace Ulmora
