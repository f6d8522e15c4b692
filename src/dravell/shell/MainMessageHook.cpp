/*
 * Carries out requests from the other programs by way of the main window and the shared globals. A
 * disconnect request closes both databases, and the refresh, lookup and open requests each reopen
 * the common connection before they use it. The hook keeps references to the window and the
 * globals, so both must outlive it.
 */
#include "MainMessageHook.h"

#include "DbDef.h"
#include "Globals.h"
#include "MainForm.h"
#include "TavoMsgh.h"

namespace Dravell {

TMainAppMessageHook::TMainAppMessageHook(TMainForm &form, TGlobals &globals)
    : TMainFrameShell(form), m_form(form), m_globals(globals)
{
}

void TMainAppMessageHook::CloseProgram()
{
    m_form.CloseAppTimerTimer();
}

// Both closings run before the results are combined, so a failure of the first does not skip the
// second.
bool TMainAppMessageHook::DisconnectDatabase()
{
    TDbGlobals &db = m_globals.Db();
    const bool common = db.CloseCommonDb();
    const bool herd = db.CloseHerdDb();
    return common && herd;
}

void TMainAppMessageHook::reconnectCommon()
{
    TDbGlobals &db = m_globals.Db();
    if (!db.CommonConnection().isOpen())
        db.OpenCommonConnection(false);
}

// Reopens the herd database only when a herd is current and its connection is closed, and answers
// true whatever came of it.
bool TMainAppMessageHook::RefreshClient()
{
    reconnectCommon();
    // After a restore of the common data only the refresh follows: the current herd's
    // database comes back with it.
    TDbGlobals &db = m_globals.Db();
    if (m_globals.BesNr > 0 && !db.HerdDbConnected())
        db.OpenHerdDb(m_globals.GetHerdDatabaseName(), false);
    m_form.UpdateStatusBar();
    m_form.UpdateMenuItems();
    return true;
}

bool TMainAppMessageHook::ClientExists(int herd)
{
    reconnectCommon();
    return m_globals.HerdExists(m_globals.FindHerdAssociation(herd), herd);
}

// Opens through the window's own OpenHerd, with error display off, so the notes, status bar and
// menus follow as they do for a user's choice.
bool TMainAppMessageHook::OpenClient(int herd)
{
    reconnectCommon();
    return m_form.OpenHerd(m_globals.FindHerdAssociation(herd), herd, false);
}

// ---- The main window's side ---------------------------------------------------------------

bool TMainForm::InstallAppMessageHook()
{
    return InstallProgramShell(std::make_unique<TMainAppMessageHook>(*this, m_globals));
}

} // namespace Dravell
