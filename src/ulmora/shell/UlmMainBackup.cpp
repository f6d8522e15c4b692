// The backup and restore commands of the Arkiv menu, on the frame's commands: Ulmora closes
// its correction and fetched-data windows before a restore and opens its herd again by its
// number afterwards.
#include "UlmMainForm.h"

#include "BackupCommands.h"
#include "DbDef.h"
#include "StatusLine.h"
#include "UlmGlobals.h"

#include <QStatusBar>

namespace Ulmora {

class TUlmoraBackupHost : public TBackupCommandHost {
public:
    TUlmoraBackupHost(TMainForm &form, TGlobals &globals) : m_form(form), m_globals(globals) {}

    TDbGlobals &BackupDb() override { return m_globals.Db(); }
    QString BackupHerdDatabase() override { return m_globals.HerdDbName(); }
    int BackupHerdNumber() override { return m_globals.Herd; }
    StatusTextFn BackupStatusText() override
    {
        QStatusBar *bar = m_form.statusBar();
        return [bar](const QString &text) { ::ShowStatusText(bar, text); };
    }
    // The data module's sets need nothing: they read their rows when opened, and closing
    // the connections finishes every statement still open on them.
    bool ReleaseDatabasesForRestore() override { return m_form.CloseTaggedChildren(); }
    void ReopenHerdAfterRestore() override { m_form.SelectHerd(m_globals.Herd, true); }
    bool ReopenCommonAfterRestore() override { return m_globals.Db().OpenCommonDb(false); }
    bool CurrentHerdRegistered() override { return m_globals.HerdRegistered(m_globals.Herd); }
    bool OpenCurrentHerdAfterRestore() override { return m_form.SelectHerd(m_globals.Herd, true); }
    int RegisteredHerdCount() override { return m_globals.HerdCount(); }
    void NewHerdAfterRestore() override { m_form.NewHerd(false); }
    void PickHerdAfterRestore() override { m_form.PickHerd(false); }
    void UpdateMenusAfterBackup() override { m_form.UpdateMenuState(); }

private:
    TMainForm &m_form;
    TGlobals &m_globals;
};

void TMainForm::FileBackupCurrentClick()
{
    TUlmoraBackupHost host(*this, m_globals);
    TBackupCommands(*this, host).BackupCurrentHerd();
}

void TMainForm::FileBackupCommonClick()
{
    TUlmoraBackupHost host(*this, m_globals);
    TBackupCommands(*this, host).BackupCommonData();
}

void TMainForm::FileBackupAllClick()
{
    TUlmoraBackupHost host(*this, m_globals);
    TBackupCommands(*this, host).BackupAll();
}

void TMainForm::FileRestoreCurrentClick()
{
    TUlmoraBackupHost host(*this, m_globals);
    TBackupCommands(*this, host).RestoreCurrentHerd();
}

void TMainForm::FileRestoreCommonClick()
{
    TUlmoraBackupHost host(*this, m_globals);
    TBackupCommands(*this, host).RestoreCommonData();
}

} // namespace Ulmora
