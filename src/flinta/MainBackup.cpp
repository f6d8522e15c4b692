// The backup and restore commands of the Arkiv menu. A restore first has every program of
// the suite let go of its connections and closes the herd's windows, so that the database
// can be replaced; afterwards the programs open the restored herd again.
#include "Main.h"

#include "Backup.h"
#include "Data.h"
#include "DbDef.h"
#include "HostServices.h"
#include "MainBusyFrame.h"
#include "SysHelpers.h"
#include "TavoMsgh.h"

#include <QDir>

namespace Flinta {

namespace {

// "<description> (<mask>)" and all backups, as the file dialogs offer them.
QStringList BackupFilters(const QString &description, const QString &mask)
{
    // The first filter narrows the list to one database's backups; the second shows every .bak
    // file, for backups that were renamed.
    return {description + QStringLiteral(" (") + mask + u')', QStringLiteral("Alla säkerhetskopior (*.bak)")};
}

QStringList HerdFilters(const QString &database)
{
    return BackupFilters(QStringLiteral("Besättningens säkerhetskopior"), BackupFileMask(database));
}

QStringList CommonFilters()
{
    return BackupFilters(QStringLiteral("Gemensamma säkerhetskopior"), BackupFileMask(TDbGlobals::CommonDbName));
}

// Backup and restore share this dialog: a backup proposes a new file name, a restore passes the
// mask as the name. An empty result means that nothing was chosen, and the callers then stop.
QString AskFile(QWidget *owner, bool save, const QString &title, const QStringList &filters, const QString &name)
{
    Host::FileDialogRequest request;
    request.save = save;
    request.title = title;
    request.filters = filters;
    request.fileName = QDir(TDbGlobals::GetBackupFolder()).filePath(name);
    return Host::ShowFileDialog(request, owner).fileName;
}

} // namespace

void TMainForm::FileBackupCurrentItemClick()
{
    // The name is fetched once, so the filter and the backup refer to the same database.
    const QString database = m_globals.HerdDbName();
    const QString file = AskFile(this, true, QStringLiteral("Säkerhetskopiera aktuell besättning"),
                                 HerdFilters(database), NewBackupFileNameFor(m_globals.Herd.toInt()));
    if (!file.isEmpty())
        BackupDatabase(m_globals.Db(), database, file, StatusText(), false);
}

void TMainForm::FileBackupCommonClick()
{
    const QString file = AskFile(this, true, QStringLiteral("Säkerhetskopiera gemensam data"), CommonFilters(),
                                 NewBackupFileName(TDbGlobals::CommonDbName));
    if (file.isEmpty())
        return;
    // The busy frame is made after the file dialog has been answered, so it covers just the backup
    // itself.
    TMainBusyFrame busy(*this);
    // The embedded databases have no server database beside the common one, so the
    // common backup is the whole of the common data and reports its own completion.
    BackupDatabase(m_globals.Db(), TDbGlobals::CommonDbName, file, StatusText(), false);
}

void TMainForm::FileBackupAllItemClick()
{
    const QString folder =
        BrowseForFolder(this, QStringLiteral("Databaserna kommer att säkerhetskopieras till den valda mappen."),
                        TDbGlobals::GetBackupFolder(), false);
    if (!folder.isEmpty())
        BackupDatabases(m_globals.Db(), folder, StatusText(), false, false, true);
}

void TMainForm::FileRestoreCurrentItemClick()
{
    const QString database = m_globals.HerdDbName();
    const QString file = AskFile(this, false, QStringLiteral("Återställning av aktuell besättning"),
                                 HerdFilters(database), BackupFileMask(database));
    // The existence test also stops a name that was typed or left as the mask and matches no file.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (ShowMessageBox(QStringLiteral("Är du säker att du vill återställa aktuell besättning?"), mtConfirmation,
                       mbYesNo)
        != mrYes)
        return;
    {
        TMainBusyFrame busy(*this);
        TDbGlobals &db = m_globals.Db();
        // The order matters, since each step runs only if the one before it succeeded. The file is
        // checked before any program is disturbed, the programs are prepared before they are told
        // to disconnect, and this program's own windows close last. On any false answer the
        // database has been neither closed nor replaced here.
        if (!CheckBackupFile(db, database, file) || !ZelTaVoMsgHandler->PrepareDisconnectDatabase(OwnHandle(), apAll)
            || !ZelTaVoMsgHandler->DisconnectDatabase(OwnHandle(), apAll) || !CloseAllChildren())
            return;
        // The open tables belong to the connection, so they are closed before it is.
        if (DataModule1)
            DataModule1->CloseTables();
        db.CloseHerdDb();
        RestoreDatabase(db, database, file, StatusText());
        // Whatever the restore gave, the programs end up on the herd again.
        SelectHerd(m_globals.Herd, true);
        // Sent after SelectHerd, so this program has been through its own herd selection before
        // the others are told to change.
        ZelTaVoMsgHandler->ChangeClient(OwnHandle(), apAll, m_globals.Herd.toInt());
    }
    UpdateMenuItems();
}

void TMainForm::FileRestoreCommonItemClick()
{
    const QString file = AskFile(this, false, QStringLiteral("Återställning av gemensam data"), CommonFilters(),
                                 BackupFileMask(TDbGlobals::CommonDbName));
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (ShowMessageBox(QStringLiteral("Är du verkligen säker att du vill återställa gemensam data?"), mtConfirmation,
                       mbYesNo)
        != mrYes)
        return;
    {
        TMainBusyFrame busy(*this);
        TDbGlobals &db = m_globals.Db();
        // Same order of steps as for a single herd: check the file, prepare, disconnect, close the
        // windows. If one fails, the rest is skipped and control goes on to the menu update.
        if (CheckBackupFile(db, TDbGlobals::CommonDbName, file)
            && ZelTaVoMsgHandler->PrepareDisconnectDatabase(OwnHandle(), apAll)
            && ZelTaVoMsgHandler->DisconnectDatabase(OwnHandle(), apAll) && CloseAllChildren()) {
            if (DataModule1)
                DataModule1->CloseTables();
            db.CloseCommonDb();
            // The herd connection is closed as well, although just the common database is
            // replaced, because the herd is chosen anew against the restored register.
            db.CloseHerdDb();
            RestoreDatabase(db, TDbGlobals::CommonDbName, file, StatusText());
            // Without the common database there is no register to choose from, so the herd choice
            // and the message to the other programs depend on it opening.
            if (db.OpenCommonDb(false)) {
                if (DataModule1)
                    DataModule1->OpenTables(2);
                bool selected = false;
                // The restored register may be older than the current herd and lack it. Then
                // selected stays false, and chooseHerdAfterRestore lets the user pick another one.
                if (DataModule1 && DataModule1->HerdRegistered(m_globals.Herd)) {
                    // A true answer from SelectHerd is not enough; the herd database must also be
                    // connected for the herd to count as selected.
                    selected = SelectHerd(m_globals.Herd, true) && db.HerdDbConnected();
                } else {
                    busy.ShowDefaultCursor();
                    ShowMessageBox(
                        QStringLiteral("Den aktuella besättningen saknas i besättningsregistret men databasen finns kvar.")
                            + u'\n' + QStringLiteral("Återställ gemensam data igen eller lägg till besättningen på nytt!"),
                        mtInformation, mbOK);
                }
                chooseHerdAfterRestore(selected);
                ZelTaVoMsgHandler->RefreshClient(OwnHandle(), apAll);
            }
        }
    }
    UpdateMenuItems();
}

// An empty register leads to a new herd, whatever herdSelected says. Otherwise the user picks a
// herd, unless the current one was selected again.
void TMainForm::chooseHerdAfterRestore(bool herdSelected)
{
    // The herd sequences disable and enable the window themselves.
    SetMainEnabled(true);
    if (DataModule1 && DataModule1->HerdCount() == 0)
        NewHerd(false);
    else if (!herdSelected)
        PickHerd(false);
    // The caller's busy frame is still in force, so the window goes back to disabled until that
    // frame ends.
    SetMainEnabled(false);
}

} // namespace Flinta
