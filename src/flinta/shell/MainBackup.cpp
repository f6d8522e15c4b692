// The backup and restore commands of the Arkiv menu, on the frame's commands: Flinta's
// data module lets go of its tables before a restore and opens them again after it.
#include "Main.h"

#include "BackupCommands.h"
#include "Data.h"
#include "DbDef.h"

namespace Flinta {

// Answers the frame's backup commands for Flinta: TBackupCommands calls it for the current herd
// and for closing and reopening what a restore touches. It holds only references and reads the
// herd at each call, so one object serves a single command. DataModule1 can be null, and each use
// of it is tested for that.
class TFlintaBackupHost : public TBackupCommandHost {
public:
    explicit TFlintaBackupHost(TMainForm &form) : m_form(form), m_globals(form.m_globals) {}

    TDbGlobals &BackupDb() override { return m_globals.Db(); }
    QString BackupHerdDatabase() override { return m_globals.HerdDbName(); }
    int BackupHerdNumber() override { return m_globals.Herd.toInt(); }
    StatusTextFn BackupStatusText() override { return m_form.StatusText(); }
    bool ReleaseDatabasesForRestore() override
    {
        // The windows go before the tables; when one stays open the answer is false and no table
        // has been closed.
        if (!m_form.CloseAllChildren())
            return false;
        if (DataModule1)
            DataModule1->CloseTables();
        return true;
    }
    void ReopenHerdAfterRestore() override { m_form.SelectHerd(m_globals.Herd, true); }
    bool ReopenCommonAfterRestore() override
    {
        // The data module's tables need the common connection, so they are opened only after it is
        // back.
        if (!m_globals.Db().OpenCommonDb(false))
            return false;
        if (DataModule1)
            DataModule1->OpenTables(2);
        return true;
    }
    bool CurrentHerdRegistered() override { return DataModule1 && DataModule1->HerdRegistered(m_globals.Herd); }
    bool OpenCurrentHerdAfterRestore() override
    {
        return m_form.SelectHerd(m_globals.Herd, true) && m_globals.Db().HerdDbConnected();
    }
    // Without a data module the count is given as 1, so that the register is not taken for empty.
    int RegisteredHerdCount() override { return DataModule1 ? DataModule1->HerdCount() : 1; }
    // The false is cancelAllowed, here and in PickHerdAfterRestore.
    void NewHerdAfterRestore() override { m_form.NewHerd(false); }
    void PickHerdAfterRestore() override { m_form.PickHerd(false); }
    void UpdateMenusAfterBackup() override { m_form.UpdateMenuItems(); }

private:
    TMainForm &m_form;
    TGlobals &m_globals;
};

void TMainForm::FileBackupCurrentItemClick()
{
    // The host is declared before the command object that refers to it, so it lives until the
    // command is done.
    TFlintaBackupHost host(*this);
    TBackupCommands(*this, host).BackupCurrentHerd();
}

void TMainForm::FileBackupCommonClick()
{
    TFlintaBackupHost host(*this);
    TBackupCommands(*this, host).BackupCommonData();
}

void TMainForm::FileBackupAllItemClick()
{
    TFlintaBackupHost host(*this);
    TBackupCommands(*this, host).BackupAll();
}

void TMainForm::FileRestoreCurrentItemClick()
{
    TFlintaBackupHost host(*this);
    TBackupCommands(*this, host).RestoreCurrentHerd();
}

void TMainForm::FileRestoreCommonItemClick()
{
    TFlintaBackupHost host(*this);
    TBackupCommands(*this, host).RestoreCommonData();
}

} // namespace Flinta
