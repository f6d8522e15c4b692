// The backup and restore commands of the Arkiv menu, on the frame's commands: Dravell
// opens a herd by association and number and offers the first fetch after a new choice.
#include "MainForm.h"

#include "BackupCommands.h"
#include "Globals.h"

namespace Dravell {

// Lets the backup commands work on the main window without knowing TMainForm. It holds references
// only and lives on the stack of one menu click, so nothing may keep it after the command returns.
class TDravellBackupHost : public TBackupCommandHost {
public:
    explicit TDravellBackupHost(TMainForm &form) : m_form(form), m_globals(form.m_globals) {}

    TDbGlobals &BackupDb() override { return m_globals.Db(); }
    QString BackupHerdDatabase() override { return HerdDbName(m_globals.BesNr); }
    int BackupHerdNumber() override { return m_globals.BesNr; }
    StatusTextFn BackupStatusText() override { return m_form.statusText(); }
    // False means the herd's windows did not all close, or closing one of them failed, so their
    // data may still be in use.
    bool ReleaseDatabasesForRestore() override { return m_form.CloseHerdWindows(); }
    void ReopenHerdAfterRestore() override { m_form.OpenHerd(m_globals.ForNr, m_globals.BesNr, true); }
    bool ReopenCommonAfterRestore() override { return m_globals.Db().OpenCommonDb(false); }
    bool CurrentHerdRegistered() override
    {
        return m_globals.HerdExists(m_globals.FindHerdAssociation(m_globals.BesNr), m_globals.BesNr);
    }
    // Looks the association up from the herd number, where ReopenHerdAfterRestore takes the ForNr
    // already held in the globals.
    bool OpenCurrentHerdAfterRestore() override
    {
        return m_form.OpenHerd(m_globals.FindHerdAssociation(m_globals.BesNr), m_globals.BesNr, true);
    }
    int RegisteredHerdCount() override { return m_globals.CountHerds(); }
    void NewHerdAfterRestore() override { m_form.NewHerd(false); }
    void PickHerdAfterRestore() override { m_form.PickHerd(false); }
    void HerdChosenAfterRestore() override
    {
        // The choice can end without an open herd, and then there is nothing to offer a first
        // fetch for.
        if (m_globals.Db().HerdDbConnected())
            m_form.FirstFetchHint();
    }
    void UpdateMenusAfterBackup() override { m_form.UpdateMenuItems(); }

private:
    TMainForm &m_form;
    TGlobals &m_globals;
};

// The host is a named local because the commands object refers to it. That object is a temporary
// which is gone at the end of its statement, before the host. The other four handlers are built
// the same way.
void TMainForm::FileBackupCurrentItemClick()
{
    TDravellBackupHost host(*this);
    TBackupCommands(*this, host).BackupCurrentHerd();
}

void TMainForm::FileBackupCommonItemClick()
{
    TDravellBackupHost host(*this);
    TBackupCommands(*this, host).BackupCommonData();
}

void TMainForm::FileBackupAllItemClick()
{
    TDravellBackupHost host(*this);
    TBackupCommands(*this, host).BackupAll();
}

void TMainForm::FileRestoreCurrentItemClick()
{
    TDravellBackupHost host(*this);
    TBackupCommands(*this, host).RestoreCurrentHerd();
}

void TMainForm::FileRestoreCommonItemClick()
{
    TDravellBackupHost host(*this);
    TBackupCommands(*this, host).RestoreCommonData();
}

} // namespace Dravell
