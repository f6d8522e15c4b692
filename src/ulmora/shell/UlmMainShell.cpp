#include "UlmMainShell.h"

#include "DbDef.h"
#include "TavoMsgh.h"
#include "UlmGlobals.h"
#include "UlmMainForm.h"

#include <QTimer>

namespace Ulmora {

TUlmoraShell::TUlmoraShell(TMainForm &form, TGlobals &globals) : TMainFrameShell(form), m_form(form), m_globals(globals)
{
}

void TUlmoraShell::CloseProgram()
{
    // The answer has gone to the asker; the window closes on the timer's first tick.
    m_form.CloseAppTimer()->start();
}

bool TUlmoraShell::DisconnectDatabase()
{
    TDbGlobals &db = m_globals.Db();
    const bool common = db.CloseCommonDb();
    const bool herd = db.CloseHerdDb();
    return common && herd;
}

void TUlmoraShell::reconnectCommon()
{
    // After another program's restore the first request that reads the register brings
    // the common connection back.
    TDbGlobals &db = m_globals.Db();
    if (!db.CommonConnection().isOpen())
        db.OpenCommonConnection(false);
}

bool TUlmoraShell::RefreshClient()
{
    reconnectCommon();
    TDbGlobals &db = m_globals.Db();
    if (m_globals.Herd > 0 && !db.HerdDbConnected())
        db.OpenHerdDb(m_globals.HerdDbName(), false);
    m_form.ShowHerdInStatusBar();
    m_form.UpdateMenuState();
    return true;
}

bool TUlmoraShell::ClientExists(int herd)
{
    reconnectCommon();
    return m_globals.HerdRegistered(herd);
}

bool TUlmoraShell::OpenClient(int herd)
{
    reconnectCommon();
    return m_form.SelectHerd(herd, false);
}

bool TMainForm::InstallAppMessageHook()
{
    return InstallProgramShell(std::make_unique<TUlmoraShell>(*this, m_globals));
}

} // namespace Ulmora
