// The backup and restore commands of the Arkiv menu. A restore first has every program of
// the suite let go of its connections and closes the windows, so that the database can be
// replaced; afterwards the programs open the restored herd again.
#include "FerboMainForm.h"

#include "Backup.h"
#include "DbDef.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "ProgramMessageBox.h"
#include "HostServices.h"
#include "MainBusyFrame.h"
#include "SysHelpers.h"
#include "TavoMsgh.h"

#include <QDir>

namespace Ferbo {

namespace {

// The caller's own mask comes first and the mask for every .bak file second, so a backup whose
// name does not fit the first can still be found.
QStringList BackupFilters(const QString &description, const QString &mask)
{
    return {description + QStringLiteral(" (") + mask + u')', QStringLiteral("Alla säkerhetskopior (*.bak)")};
}

// Saving and opening both go through here, and the callers take an empty result as no file chosen
// and do nothing. A backup starts from a generated name, a restore from the mask itself; filePath
// puts either one inside the backup folder.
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
    const QString database = m_globals.HerdDbName();
    const QString file = AskFile(this, true, QStringLiteral("Säkerhetskopiera aktuell besättning"), HerdFilters(database),
                                 NewBackupFileNameFor(m_globals.Herd.toInt()));
    if (!file.isEmpty()) BackupDatabase(m_db, database, file, statusText(), false);
}

void TMainForm::FileBackupCommonItemClick()
{
    const QString file = AskFile(this, true, QStringLiteral("Säkerhetskopiera gemensam data"), CommonFilters(),
                                 NewBackupFileName(TDbGlobals::CommonDbName));
    if (file.isEmpty()) return;
    TMainBusyFrame busy(*this);
    // The embedded databases have no server database beside the common one ("master"):
    // the common backup is the whole of the common data and reports its own completion.
    BackupDatabase(m_db, TDbGlobals::CommonDbName, file, statusText(), false);
}

void TMainForm::FileBackupAllItemClick()
{
    const QString folder =
        BrowseForFolder(this, QStringLiteral("Databaserna kommer att säkerhetskopieras till den valda mappen."),
                        TDbGlobals::GetBackupFolder(), false);
    if (!folder.isEmpty()) BackupDatabases(m_db, folder, statusText(), false, false, true);
}

void TMainForm::FileRestoreCurrentItemClick()
{
    const QString database = m_globals.HerdDbName();
    const QString file = AskFile(this, false, QStringLiteral("Återställning av aktuell besättning"), HerdFilters(database),
                                 BackupFileMask(database));
    if (file.isEmpty()) return;
    if (ShowMessageBox(QStringLiteral("Är du säker att du vill återställa aktuell besättning?"), mtConfirmation,
                       mbYes | mbNo)
        != mrYes)
        return;
    TMainBusyFrame busy(*this);
    // The file is checked first, so a rejected one leaves the other programs connected, and &&
    // stops at the first refusal. Tables and connection are touched only when all four steps have
    // succeeded.
    if (!CheckBackupFile(m_db, database, file) || !ZelTaVoMsgHandler->PrepareDisconnectDatabase(OwnHandle(), apAll)
        || !ZelTaVoMsgHandler->DisconnectDatabase(OwnHandle(), apAll) || !CloseAllChildren())
        return;
    // From here on every step runs, so that the programs end up on the herd whatever the
    // restore gave.
    if (m_data) m_data->CloseTables();
    // CloseTables does not reach Animal and Animal2, so they are closed separately before the herd
    // connection goes.
    if (m_data) {
        m_data->Animal.Close();
        m_data->Animal2.Close();
    }
    m_db.CloseHerdDb();
    // The result is not looked at: SelectHerd opens the herd again either way, and ChangeClient is
    // sent only after SelectHerd has run here.
    RestoreDatabase(m_db, database, file, statusText());
    SelectHerd(m_globals.Herd, true);
    ZelTaVoMsgHandler->ChangeClient(OwnHandle(), apAll, m_globals.Herd.toInt());
    UpdateMenuItems();
}

// Unlike a herd restore, this one can leave the current herd out of the restored register, so the
// outcome decides between reopening it and letting the user choose. Both connections are closed
// first, and the herd is looked up only once OpenCommonDb has succeeded, because HerdRegistered
// reads the common database.
void TMainForm::FileRestoreCommonItemClick()
{
    const QString file = AskFile(this, false, QStringLiteral("Återställning av gemensam data"), CommonFilters(),
                                 BackupFileMask(TDbGlobals::CommonDbName));
    if (file.isEmpty()) return;
    if (ShowMessageBox(QStringLiteral("Är du verkligen säker att du vill återställa gemensam data?"), mtConfirmation,
                       mbYes | mbNo)
        != mrYes)
        return;
    {
        // The inner braces end the busy frame before UpdateMenuItems runs, also when one of the
        // conditions below refuses.
        TMainBusyFrame busy(*this);
        if (CheckBackupFile(m_db, TDbGlobals::CommonDbName, file)
            && ZelTaVoMsgHandler->PrepareDisconnectDatabase(OwnHandle(), apAll)
            && ZelTaVoMsgHandler->DisconnectDatabase(OwnHandle(), apAll) && CloseAllChildren()) {
            if (m_data) {
                m_data->CloseTables();
                m_data->Animal.Close();
                m_data->Animal2.Close();
            }
            m_db.CloseCommonDb();
            m_db.CloseHerdDb();
            RestoreDatabase(m_db, TDbGlobals::CommonDbName, file, statusText());
            if (m_db.OpenCommonDb(true)) {
                bool opened = false;
                // HerdRegistered wants exactly one register row with the herd's number. Without
                // it, or without m_data, opened stays false and chooseHerdAfterRestore asks for a
                // herd.
                if (m_data && m_data->HerdRegistered(m_globals.Herd)) {
                    opened = SelectHerd(m_globals.Herd, true);
                } else {
                    busy.ShowDefaultCursor();
                    ShowMessageBox(
                        QStringLiteral("Den aktuella besättningen saknas i besättningsregistret men databasen finns kvar.")
                            + u'\n' + QStringLiteral("Återställ gemensam data igen eller lägg till besättningen på nytt!"),
                        mtInformation, mbOK);
                }
                chooseHerdAfterRestore(opened);
                ZelTaVoMsgHandler->RefreshClient(OwnHandle(), apAll);
            }
        }
    }
    UpdateMenuItems();
}

// A register without herds leads to NewHerd, an unopened herd to PickHerd, and an opened one to
// neither.
void TMainForm::chooseHerdAfterRestore(bool herdOpened)
{
    // The herd sequences disable and enable the window themselves.
    SetMainEnabled(true);
    if (m_data && m_data->HerdCount() == 0)
        NewHerd(false);
    else if (!herdOpened)
        PickHerd(false);
    // The caller's busy frame is still alive at this point, so the window is disabled again for
    // the rest of the restore.
    SetMainEnabled(false);
}

} // namespace Ferbo
