// The backup and restore commands of the Arkiv menu. A restore first has every program of
// the suite let go of its connections and closes the herd's windows, so that the database
// can be replaced; afterwards the programs open the restored herd again.
#include "MainForm.h"

#include "Backup.h"
#include "DbDef.h"
#include "Globals.h"
#include "HostServices.h"
#include "MainBusyFrame.h"
#include "SysHelpers.h"
#include "TavoMsgh.h"

#include <QDir>

namespace Dravell {

namespace {

quint32 BackupOwnHandle() { return TZelTaVoMsgHandler::ApplicationHandle(); }

// "<description> (<mask>)" and all backups, as the file dialogs offer them.
QStringList BackupFilters(const QString &description, const QString &mask)
{
    return {description + QStringLiteral(" (") + mask + u')', QStringLiteral("Alla säkerhetskopior (*.bak)")};
}

QString AskFile(QWidget *owner, bool save, const QString &title, const QStringList &filters, const QString &name)
{
    Host::FileDialogRequest request;
    request.save = save;
    request.title = title;
    request.filters = filters;
    request.fileName = QDir(TDbGlobals::GetBackupFolder()).filePath(name);
    return Host::ShowFileDialog(request, owner).fileName;
}

QStringList HerdFilters(const QString &database)
{
    return BackupFilters(QStringLiteral("Besättningens säkerhetskopior"), BackupFileMask(database));
}

QStringList CommonFilters()
{
    return BackupFilters(QStringLiteral("Gemensamma säkerhetskopior"), BackupFileMask(TDbGlobals::CommonDbName));
}

} // namespace

void TMainForm::FileBackupCurrentItemClick()
{
    const QString database = HerdDbName(m_globals.BesNr);
    const QString file = AskFile(this, true, QStringLiteral("Säkerhetskopiera aktuell besättning"),
                                 HerdFilters(database), NewBackupFileNameFor(m_globals.BesNr));
    if (!file.isEmpty())
        BackupDatabase(m_globals.Db(), database, file, statusText(), false);
}

void TMainForm::FileBackupCommonItemClick()
{
    const QString file = AskFile(this, true, QStringLiteral("Säkerhetskopiera gemensam data"), CommonFilters(),
                                 NewBackupFileName(TDbGlobals::CommonDbName));
    if (file.isEmpty())
        return;
    TMainBusyFrame busy(*this);
    // The embedded databases have no server database beside the common one, so the
    // common backup is the whole of the common data and reports its own completion.
    BackupDatabase(m_globals.Db(), TDbGlobals::CommonDbName, file, statusText(), false);
}

void TMainForm::FileBackupAllItemClick()
{
    const QString folder =
        BrowseForFolder(this, QStringLiteral("Databaserna kommer att säkerhetskopieras till den valda mappen."),
                        TDbGlobals::GetBackupFolder(), false);
    if (!folder.isEmpty())
        BackupDatabases(m_globals.Db(), folder, statusText(), false, false, true);
}

void TMainForm::FileRestoreCurrentItemClick()
{
    const QString database = HerdDbName(m_globals.BesNr);
    const QString file = AskFile(this, false, QStringLiteral("Återställning av aktuell besättning"),
                                 HerdFilters(database), BackupFileMask(database));
    if (file.isEmpty())
        return;
    if (ShowMessageBox(QStringLiteral("Är du säker att du vill återställa aktuell besättning?"), mtConfirmation,
                       mbYes | mbNo)
        != mrYes)
        return;
    TMainBusyFrame busy(*this);
    TDbGlobals &db = m_globals.Db();
    if (!CheckBackupFile(db, database, file) || !ZelTaVoMsgHandler->PrepareDisconnectDatabase(BackupOwnHandle(), apAll)
        || !ZelTaVoMsgHandler->DisconnectDatabase(BackupOwnHandle(), apAll) || !CloseHerdWindows())
        return;
    // From here on every step runs, so that the programs end up on the herd whatever
    // the restore gave.
    db.CloseHerdDb();
    RestoreDatabase(db, database, file, statusText());
    OpenHerd(m_globals.ForNr, m_globals.BesNr, true);
    ZelTaVoMsgHandler->ChangeClient(BackupOwnHandle(), apAll, m_globals.BesNr);
    UpdateMenuItems();
}

void TMainForm::FileRestoreCommonItemClick()
{
    const QString file = AskFile(this, false, QStringLiteral("Återställning av gemensam data"), CommonFilters(),
                                 BackupFileMask(TDbGlobals::CommonDbName));
    if (file.isEmpty())
        return;
    if (ShowMessageBox(QStringLiteral("Är du verkligen säker att du vill återställa gemensam data?"), mtConfirmation,
                       mbYes | mbNo)
        != mrYes)
        return;
    {
        TMainBusyFrame busy(*this);
        TDbGlobals &db = m_globals.Db();
        if (CheckBackupFile(db, TDbGlobals::CommonDbName, file)
            && ZelTaVoMsgHandler->PrepareDisconnectDatabase(BackupOwnHandle(), apAll)
            && ZelTaVoMsgHandler->DisconnectDatabase(BackupOwnHandle(), apAll) && CloseHerdWindows()) {
            db.CloseCommonDb();
            db.CloseHerdDb();
            RestoreDatabase(db, TDbGlobals::CommonDbName, file, statusText());
            if (db.OpenCommonDb(false)) {
                const int herd = m_globals.BesNr;
                const int association = m_globals.FindHerdAssociation(herd);
                bool opened = false;
                if (m_globals.HerdExists(association, herd)) {
                    opened = OpenHerd(association, herd, true);
                } else {
                    busy.ShowDefaultCursor();
                    ShowMessageBox(
                        QStringLiteral("Den aktuella besättningen saknas i besättningsregistret men databasen finns kvar.")
                            + u'\n' + QStringLiteral("Återställ gemensam data igen eller lägg till besättningen på nytt!"),
                        mtInformation, mbOK);
                }
                chooseHerdAfterRestore(opened);
                ZelTaVoMsgHandler->RefreshClient(BackupOwnHandle(), apAll);
            }
        }
    }
    UpdateMenuItems();
}

void TMainForm::chooseHerdAfterRestore(bool herdOpened)
{
    // The herd sequences disable and enable the window themselves.
    SetMainEnabled(true);
    bool asked = false;
    if (m_globals.CountHerds() == 0) {
        NewHerd(false);
        asked = true;
    } else if (!herdOpened) {
        PickHerd(false);
        asked = true;
    }
    if (asked && m_globals.Db().HerdDbConnected())
        FirstFetchHint();
    SetMainEnabled(false);
}

} // namespace Dravell
