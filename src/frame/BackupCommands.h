#pragma once
// The five backup and restore commands of every program's Arkiv menu, written once. A
// restore first has every program of the suite let go of its connections and closes the
// windows that hold the databases, so that the file can be replaced; afterwards the
// programs open the restored herd again. What differs between the programs (how a herd is
// opened, which windows and tables hold the databases, what follows a new herd choice)
// is the program's answer to TBackupCommandHost.
#include "Backup.h"

#include <QString>

class TDbGlobals;
class TMainFrame;

class TBackupCommandHost {
public:
    virtual ~TBackupCommandHost() = default;
    virtual TDbGlobals &BackupDb() = 0;
    // The open herd: its database name and herd number.
    virtual QString BackupHerdDatabase() = 0;
    virtual int BackupHerdNumber() = 0;
    virtual StatusTextFn BackupStatusText() = 0;
    // Closes the windows and data sets that hold the databases; false stops the restore.
    virtual bool ReleaseDatabasesForRestore() = 0;
    // Opens the current herd again after its own restore.
    virtual void ReopenHerdAfterRestore() = 0;
    // After the common data came back: opens its connection again (false: nothing more
    // can be done), then the current herd when the register still has it.
    virtual bool ReopenCommonAfterRestore() = 0;
    virtual bool CurrentHerdRegistered() = 0;
    virtual bool OpenCurrentHerdAfterRestore() = 0;
    // With no herd left the user makes one; with the current herd not opened, picks one.
    virtual int RegisteredHerdCount() = 0;
    virtual void NewHerdAfterRestore() = 0;
    virtual void PickHerdAfterRestore() = 0;
    // After a herd was made or picked so.
    virtual void HerdChosenAfterRestore() {}
    // The program's menus follow the new state.
    virtual void UpdateMenusAfterBackup() = 0;
};

class TBackupCommands {
public:
    TBackupCommands(TMainFrame &frame, TBackupCommandHost &host) : m_frame(frame), m_host(host) {}

    void BackupCurrentHerd();
    void BackupCommonData();
    void BackupAll();
    void RestoreCurrentHerd();
    void RestoreCommonData();

private:
    void chooseHerdAfterRestore(bool herdOpened);

    TMainFrame &m_frame;
    TBackupCommandHost &m_host;
};
