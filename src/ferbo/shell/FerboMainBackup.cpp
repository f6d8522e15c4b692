// The backup and restore commands of the Arkiv menu, on the frame's commands: Ferbo's data
// module lets go of its tables, the animal tables among them, before a restore.
#include "FerboMainForm.h"

#include "BackupCommands.h"
#include "DbDef.h"
#include "FerboData.h"
#include "FerboGlobals.h"

namespace Ferbo {

// Connects the shared backup commands to the main window. Each menu command builds a host on the
// stack and hands it to a temporary TBackupCommands that runs one operation, so the host lives
// just as long as the command. The host holds references only, so its answers follow the herd and
// data module as they are at the moment of the call.
class TFerboBackupHost : public TBackupCommandHost {
public:
    explicit TFerboBackupHost(TMainForm &form) : m_form(form), m_globals(form.m_globals) {}

    TDbGlobals &BackupDb() override { return m_form.m_db; }
    QString BackupHerdDatabase() override { return m_globals.HerdDbName(); }
    int BackupHerdNumber() override { return m_globals.Herd.toInt(); }
    StatusTextFn BackupStatusText() override { return m_form.statusText(); }
    bool ReleaseDatabasesForRestore() override
    {
        // A child window still open after the closing attempts stops the release: false is
        // returned and the tables stay as they were.
        if (!m_form.CloseAllChildren())
            return false;
        // Without a data module there are no tables to let go, and the release succeeds.
        if (TDataModule1 *data = m_form.m_data) {
            data->CloseTables();
            data->Animal.Close();
            data->Animal2.Close();
        }
        return true;
    }
    void ReopenHerdAfterRestore() override { m_form.SelectHerd(m_globals.Herd, true); }
    bool ReopenCommonAfterRestore() override { return m_form.m_db.OpenCommonDb(true); }
    // False also means that there is no data module, not only that the register lacks the herd.
    bool CurrentHerdRegistered() override { return m_form.m_data && m_form.m_data->HerdRegistered(m_globals.Herd); }
    bool OpenCurrentHerdAfterRestore() override { return m_form.SelectHerd(m_globals.Herd, true); }
    // Without a data module the register cannot be counted; 1 is answered, not 0, so it does not
    // pass for empty.
    int RegisteredHerdCount() override { return m_form.m_data ? m_form.m_data->HerdCount() : 1; }
    void NewHerdAfterRestore() override { m_form.NewHerd(false); }
    void PickHerdAfterRestore() override { m_form.PickHerd(false); }
    void UpdateMenusAfterBackup() override { m_form.UpdateMenuItems(); }

private:
    TMainForm &m_form;
    TGlobals &m_globals;
};

void TMainForm::FileBackupCurrentItemClick()
{
    TFerboBackupHost host(*this);
    TBackupCommands(*this, host).BackupCurrentHerd();
}

void TMainForm::FileBackupCommonItemClick()
{
    TFerboBackupHost host(*this);
    TBackupCommands(*this, host).BackupCommonData();
}

void TMainForm::FileBackupAllItemClick()
{
    TFerboBackupHost host(*this);
    TBackupCommands(*this, host).BackupAll();
}

void TMainForm::FileRestoreCurrentItemClick()
{
    TFerboBackupHost host(*this);
    TBackupCommands(*this, host).RestoreCurrentHerd();
}

void TMainForm::FileRestoreCommonItemClick()
{
    TFerboBackupHost host(*this);
    TBackupCommands(*this, host).RestoreCommonData();
}

} // namespace Ferbo
