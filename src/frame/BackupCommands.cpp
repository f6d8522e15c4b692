/*
 * Runs each backup or restore as one sequence: ask for a file, then hand the database name, the
 * file and the status callback to the backup functions. A restore adds steps in a fixed order: the
 * file must exist, the user confirms, the file is checked, the connections are released, and then
 * the databases are closed and replaced. The host names the herd and opens it again afterwards.
 * The common restore can also end in a new herd choice, because it closes the herd database too.
 */
#include "BackupCommands.h"

#include "DbDef.h"
#include "HostServices.h"
#include "MainBusyFrame.h"
#include "ProgramMessageBox.h"
#include "SysHelpers.h"
#include "TavoMsgh.h"

#include <QDir>
#include <QFileInfo>

namespace {

quint32 ownBackupHandle() { return TZelTaVoMsgHandler::ApplicationHandle(); }

// "<description> (<mask>)" and all backups, as the file dialogs offer them.
QStringList backupFilters(const QString &description, const QString &mask)
{
    return {description + QStringLiteral(" (") + mask + u')', QStringLiteral("Alla säkerhetskopior (*.bak)")};
}

QStringList herdBackupFilters(const QString &database)
{
    return backupFilters(QStringLiteral("Besättningens säkerhetskopior"), BackupFileMask(database));
}

QStringList commonBackupFilters()
{
    return backupFilters(QStringLiteral("Gemensamma säkerhetskopior"), BackupFileMask(TDbGlobals::CommonDbName));
}

QString askBackupFile(QWidget *owner, bool save, const QString &title, const QStringList &filters,
                      const QString &name)
{
    Host::FileDialogRequest request;
    request.save = save;
    request.title = title;
    request.filters = filters;
    // A backup passes a new file name and a restore passes the mask; either one is placed in the
    // backup folder, where the dialog starts. Callers take an empty result as no file chosen.
    request.fileName = QDir(TDbGlobals::GetBackupFolder()).filePath(name);
    return Host::ShowFileDialog(request, owner).fileName;
}

// The whole suite lets go of its connections; the program's own windows close.
bool releaseForRestore(TBackupCommandHost &host)
{
    // The chain stops at the first false, so the host closes its own windows only after both suite
    // calls have succeeded.
    return ZelTaVoMsgHandler->PrepareDisconnectDatabase(ownBackupHandle(), apAll)
           && ZelTaVoMsgHandler->DisconnectDatabase(ownBackupHandle(), apAll) && host.ReleaseDatabasesForRestore();
}

} // namespace

void TBackupCommands::BackupCurrentHerd()
{
    const QString database = m_host.BackupHerdDatabase();
    const QString file = askBackupFile(&m_frame, true, QStringLiteral("Säkerhetskopiera aktuell besättning"),
                                       herdBackupFilters(database), NewBackupFileNameFor(m_host.BackupHerdNumber()));
    if (!file.isEmpty())
        BackupDatabase(m_host.BackupDb(), database, file, m_host.BackupStatusText(), false);
}

void TBackupCommands::BackupCommonData()
{
    const QString file = askBackupFile(&m_frame, true, QStringLiteral("Säkerhetskopiera gemensam data"),
                                       commonBackupFilters(), NewBackupFileName(TDbGlobals::CommonDbName));
    if (file.isEmpty())
        return;
    // Made after the file dialog, so the window is not disabled while the user chooses.
    TMainBusyFrame busy(m_frame);
    // The embedded databases have no server database beside the common one, so the
    // common backup is the whole of the common data and reports its own completion.
    BackupDatabase(m_host.BackupDb(), TDbGlobals::CommonDbName, file, m_host.BackupStatusText(), false);
}

void TBackupCommands::BackupAll()
{
    const QString folder =
        BrowseForFolder(&m_frame, QStringLiteral("Databaserna kommer att säkerhetskopieras till den valda mappen."),
                        TDbGlobals::GetBackupFolder(), false);
    if (!folder.isEmpty())
        BackupDatabases(m_host.BackupDb(), folder, m_host.BackupStatusText(), false, false, true);
}

void TBackupCommands::RestoreCurrentHerd()
{
    const QString database = m_host.BackupHerdDatabase();
    const QString file = askBackupFile(&m_frame, false, QStringLiteral("Återställning av aktuell besättning"),
                                       herdBackupFilters(database), BackupFileMask(database));
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (ShowMessageBox(QStringLiteral("Är du säker att du vill återställa aktuell besättning?"), mtConfirmation,
                       mbYes | mbNo)
        != mrYes)
        return;
    {
        TMainBusyFrame busy(m_frame);
        TDbGlobals &db = m_host.BackupDb();
        // The file is checked first, so a file that fails the check costs no program its
        // connections.
        if (!CheckBackupFile(db, database, file) || !releaseForRestore(m_host))
            return;
        // From here on every step runs, so that the programs end up on the herd whatever
        // the restore gave.
        db.CloseHerdDb();
        RestoreDatabase(db, database, file, m_host.BackupStatusText());
        m_host.ReopenHerdAfterRestore();
        // Sent after the reopening, with the herd number asked from the host anew.
        ZelTaVoMsgHandler->ChangeClient(ownBackupHandle(), apAll, m_host.BackupHerdNumber());
    }
    // The busy scope has ended, so the menus are updated with the window enabled and the hourglass
    // gone.
    m_host.UpdateMenusAfterBackup();
}

void TBackupCommands::RestoreCommonData()
{
    const QString file = askBackupFile(&m_frame, false, QStringLiteral("Återställning av gemensam data"),
                                       commonBackupFilters(), BackupFileMask(TDbGlobals::CommonDbName));
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (ShowMessageBox(QStringLiteral("Är du verkligen säker att du vill återställa gemensam data?"), mtConfirmation,
                       mbYes | mbNo)
        != mrYes)
        return;
    {
        TMainBusyFrame busy(m_frame);
        TDbGlobals &db = m_host.BackupDb();
        if (CheckBackupFile(db, TDbGlobals::CommonDbName, file) && releaseForRestore(m_host)) {
            db.CloseCommonDb();
            db.CloseHerdDb();
            RestoreDatabase(db, TDbGlobals::CommonDbName, file, m_host.BackupStatusText());
            // Without the common connection the herd choice and the refresh are skipped, but the
            // menus are still updated below.
            if (m_host.ReopenCommonAfterRestore()) {
                bool opened = false;
                if (m_host.CurrentHerdRegistered()) {
                    opened = m_host.OpenCurrentHerdAfterRestore();
                } else {
                    // The hourglass goes before the message box. The busy frame remembers this, so
                    // its destructor does not restore the cursor a second time.
                    busy.ShowDefaultCursor();
                    ShowMessageBox(
                        QStringLiteral("Den aktuella besättningen saknas i besättningsregistret men databasen finns kvar.")
                            + u'\n' + QStringLiteral("Återställ gemensam data igen eller lägg till besättningen på nytt!"),
                        mtInformation, mbOK);
                }
                chooseHerdAfterRestore(opened);
                ZelTaVoMsgHandler->RefreshClient(ownBackupHandle(), apAll);
            }
        }
    }
    m_host.UpdateMenusAfterBackup();
}

void TBackupCommands::chooseHerdAfterRestore(bool herdOpened)
{
    // The herd sequences disable and enable the window themselves.
    m_frame.SetMainEnabled(true);
    bool asked = false;
    // The count decides first: with 0 herds a new one is made whatever herdOpened says. With 3
    // herds and herdOpened false one is picked; with 3 and true nothing is asked and
    // HerdChosenAfterRestore is not called.
    if (m_host.RegisteredHerdCount() == 0) {
        m_host.NewHerdAfterRestore();
        asked = true;
    } else if (!herdOpened) {
        m_host.PickHerdAfterRestore();
        asked = true;
    }
    if (asked)
        m_host.HerdChosenAfterRestore();
    // The caller's busy frame is still in scope, so the window is disabled again for the refresh
    // that follows; the frame's destructor enables it.
    m_frame.SetMainEnabled(false);
}
