/*
 * Backs up and restores the suite's databases as .bak files whose label names the instance,
 * database and version. BackupDatabase handles one database, BackupDatabases a whole set and
 * AutoBackup the marked ones; they write through backupOne and then prune old generations. A
 * successful herd backup clears that herd's mark in the common database. CheckBackupFile compares
 * a file's label with what the backup would have written, and RestoreDatabase does the restoring.
 * Errors from the database routines are shown here and returned as false.
 */
#include "Backup.h"

#include "BackupService.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "FmxUtils.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "SqlUtils.h"
#include "SqliteDb.h"
#include "VersionInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString MasterDbName = QStringLiteral("master");
// Stands in for the common database's own name in file names; BackupFileName and BackupFileMask
// must both use it, or pruning would not find the files.
const QString CommonFilePrefix = QStringLiteral("Gemensam");

// The embedded database takes no login; the server routines keep the arguments only.
const QString NoLogin;

BackupProgressFactory &progressFactory()
{
    // The widget library binds the suite's progress dialog; without it no window shows.
    static BackupProgressFactory factory;
    return factory;
}

void showStatus(const StatusTextFn &status, const QString &text)
{
    if (status) status(text);
}

void showError(const QString &text)
{
    Host::ShowMessageBox(text, QString(), Host::MbOk | Host::MbIconError);
}

void showInformation(const QString &text)
{
    Host::ShowMessageBox(text, QString(), Host::MbOk | Host::MbIconInformation);
}

// Gives one spelling for the same folder, absolute and with one closing slash, so that two paths
// can be compared as texts: "/a/b/../c" becomes "/a/c/".
QString folderKey(const QString &folder)
{
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

bool isBackupFolder(const QString &folder)
{
    return folderKey(folder).compare(folderKey(TDbGlobals::GetBackupFolder()), Qt::CaseInsensitive) == 0;
}

// Removes the oldest generations of the database in the backup folder beyond the
// configured number. The copy just written always stays, also with a setting below 1 or
// an older copy whose stamp lies in the future.
void pruneGenerations(const QString &database, const QString &backupFile)
{
    if (TDbGlobals::GetSpecialParam1()) return;
    const QString folder = QFileInfo(backupFile).absolutePath();
    // Copies written to any other folder are left alone.
    if (!isBackupFolder(folder)) return;
    const int keep = std::max(TDbGlobals::GetAutoBackupMaxGenerations(), 1);
    QStringList files;
    ListFiles(folder, BackupFileMask(database), files);
    const QString written = QFileInfo(backupFile).fileName();
    const qsizetype before = files.size();
    // The new copy is taken out of the list before anything is deleted. With keep = 3 and five
    // files including the new one, four remain, keepOthers is 2 and the first two are removed,
    // leaving three in all. When there are fewer files than the limit, the loop bound is negative
    // and nothing is deleted.
    files.removeIf([&](const QString &f) { return QFileInfo(f).fileName() == written; });
    const qsizetype keepOthers = files.size() < before ? keep - 1 : keep;
    for (qsizetype i = 0; i < files.size() - keepOthers; ++i) QFile::remove(files.at(i));
}

// One backup with its label; an error is shown and gives false.
bool backupOne(const TDbGlobals &db, const QString &database, const QString &backupFile)
{
    try {
        return BackupSqlDatabase(db.DatabaseFolder(), database, NoLogin, NoLogin, backupFile,
                                 BackupMediaName(database), BackupDescription(database), false);
    } catch (const TavoError &e) {
        showError(e.message());
        return false;
    }
}

QString refusedVersionText(const QString &version)
{
    return QStringLiteral("Felaktigt databasversion '") + version
           + QStringLiteral("', säkerhetskopian kan inte återställas!");
}

// Versions are compared as texts, the way the databases' own version check compares them.
bool isNewerThanProgram(const QString &version)
{
    return version > QString::fromUtf8(VersionInfo::DatabaseVersion);
}

} // namespace

BackupProgressFactory SetBackupProgressFactory(BackupProgressFactory factory)
{
    BackupProgressFactory previous = std::move(progressFactory());
    progressFactory() = std::move(factory);
    return previous;
}

QString BackupTimeStamp()
{
    // Fixed width and largest unit first, so the names of one database sort by age.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd hhmmss"));
}

QString BackupFileName(const QString &database, const QString &stamp)
{
    const QString prefix = database == TDbGlobals::CommonDbName ? CommonFilePrefix : database;
    return prefix + QLatin1Char(' ') + stamp + QStringLiteral(".bak");
}

QString NewBackupFileName(const QString &database)
{
    return BackupFileName(database, BackupTimeStamp());
}

QString NewBackupFileNameFor(int herd)
{
    // The herd number -2 stands for the master database; all other numbers go through
    // DatabaseNameFor.
    return NewBackupFileName(herd == -2 ? MasterDbName : DatabaseNameFor(herd));
}

QString BackupFileMask(const QString &database)
{
    const QString prefix = database == TDbGlobals::CommonDbName ? CommonFilePrefix : database;
    return prefix + QStringLiteral("*.bak");
}

QString BackupMediaName(const QString &database)
{
    // CheckBackupFile builds this text again to recognise a backup of the same database and
    // instance, so a changed format would make existing backups fail that comparison.
    return GetDelimitedPart(TDbGlobals::GetDBHostName(), QLatin1Char('\\'), 2) + QLatin1Char('.') + database;
}

QString BackupDescription(const QString &database)
{
    // The version must stay last: VersionFromDescription takes everything after the word "version
    // ".
    return QStringLiteral("Full backup instance [") + GetDelimitedPart(TDbGlobals::GetDBHostName(), QLatin1Char('\\'), 2)
           + QStringLiteral("] database [") + database + QStringLiteral("] version ")
           + QString::fromUtf8(VersionInfo::DatabaseVersion);
}

QString VersionFromDescription(const QString &description)
{
    const QString marker = QStringLiteral("version ");
    const qsizetype at = description.indexOf(marker);
    // A description without a version gives "0.00", while one ending in "version 4.10" gives
    // "4.10".
    return at < 0 ? QStringLiteral("0.00") : description.mid(at + marker.size());
}

bool BackupDatabase(const TDbGlobals &db, const QString &database, const QString &backupFile,
                    const StatusTextFn &status, bool quiet)
{
    HourglassCursor cursor;
    showStatus(status, QStringLiteral("Säkerhetskopierar databas..."));
    if (!backupOne(db, database, backupFile)) {
        // The normal cursor comes back before the box waits for an answer.
        cursor.ShowDefault();
        showStatus(status, QString());
        showError(QStringLiteral("Fel vid säkerhetskopiering!"));
        return false;
    }
    // Pruned only after a successful backup, so a failed one costs no older copy.
    pruneGenerations(database, backupFile);
    if (!quiet) {
        cursor.ShowDefault();
        showStatus(status, QString());
        showInformation(QStringLiteral("Säkerhetskopiering klar!"));
    }
    return true;
}

bool BackupDatabases(const TDbGlobals &db, const QString &folder, const StatusTextFn &status,
                     bool quiet, bool markedOnly, bool showProgress, QStringList *failed)
{
    HourglassCursor cursor;
    std::unique_ptr<BackupProgressWindow> progress;
    if (showProgress) {
        // Without a factory, or when it returns null, the run goes on without a window; each later
        // use checks the pointer.
        if (progressFactory()) progress = progressFactory()();
        showStatus(status, QStringLiteral("Säkerhetskopierar databas..."));
    }

    QStringList names;
    try {
        ListDatabases(db, names, markedOnly);
    } catch (const TavoError &e) {
        showError(e.message());
        // A list that failed halfway is dropped, so no partial run is made and the result is
        // false.
        names.clear();
    }

    QStringList failedNames;
    if (!names.isEmpty()) {
        if (progress) {
            progress->SetMax(int(names.size()));
            progress->Show(QStringLiteral("Säkerhetskopiering"), QStringLiteral("Vänta..."));
        }
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

        QStringList written;
        QList<int> backedUpHerds;
        for (const QString &name : names) {
            if (progress) progress->SetGaugeText(QStringLiteral("Säkerhetskopierar ") + name);
            const QString file = QDir(folder).filePath(NewBackupFileName(name));
            // Handed to the backup service even when it fails: its copy then fails quietly.
            written << file;
            if (backupOne(db, name, file)) {
                // Done database by database, so a later failure does not stop the cleaning for
                // those that succeeded.
                pruneGenerations(name, file);
                // The two letters before the number are cut off: SE001234 gives herd 1234. Other
                // databases have no mark to clear.
                if (IsHerdDbName(name)) backedUpHerds << name.mid(2).toInt();
            } else {
                // One failure does not end the loop; the remaining databases are still backed up.
                failedNames << name;
                showError(QStringLiteral("Fel vid säkerhetskopiering av ") + name);
            }
            if (progress) progress->StepIt();
        }

        // A herd whose backup failed keeps its mark, so that the next run tries it again.
        ClearBackupMarks(db, backedUpHerds);

        if (TDbGlobals::GetBackupServiceEnabled()) {
            TBackupServiceHandler handler;
            handler.Files = written;
            handler.TargetFolder = TDbGlobals::GetBackupServiceLocalFolder();
            handler.ConfigFileName = QDir(TDbGlobals::GetBackupServiceFolder()).filePath(QStringLiteral("tavo.config"));
            handler.WriteConfiguration();
        }
        if (progress) progress->Close();
    }
    // The progress window is gone before the closing message appears.
    progress.reset();

    // False also when there was nothing to back up, so a run without marked databases does not
    // report success.
    const bool result = !names.isEmpty() && failedNames.isEmpty();
    // Replaces the caller's list. It is empty too when the databases could not be listed, so the
    // return value must be looked at as well.
    if (failed) *failed = failedNames;
    if (showProgress && !quiet && result) {
        cursor.ShowDefault();
        showStatus(status, QString());
        showInformation(QStringLiteral("Säkerhetskopiering klar!"));
    }
    return result;
}

void ClearBackupMarks(const TDbGlobals &db, const QList<int> &herds)
{
    if (herds.isEmpty()) return;
    try {
        ScopedSqlConnection common(CreateSqlConnection(db.DatabaseFolder(), TDbGlobals::CommonDbName, NoLogin, NoLogin));
        // All marks are cleared in one transaction: on an error none is, and those herds are
        // backed up again next time.
        SqliteDb::beginImmediate(common.db());
        try {
            for (int herd : herds)
                SqliteDb::exec(common.db(), QStringLiteral("UPDATE yr_besreg SET kdappl3 = 0 WHERE kdappl3 = 1 AND idbesnr = ?"),
                               {herd});
            SqliteDb::commit(common.db());
        } catch (const TavoError &) {
            // SQLite ends the transaction by itself on some errors, and a rollback without one
            // would fail and hide the first error.
            if (SqliteDb::inTransaction(common.db())) SqliteDb::rollback(common.db());
            throw;
        }
    } catch (const TavoError &e) {
        // Shown but not passed on, so the backup that was made still counts as successful.
        showError(e.message());
    }
}

void AutoBackup(const TDbGlobals &db, const StatusTextFn &status)
{
    if (TDbGlobals::GetSpecialParam1()) return;
    // Quiet, marked databases only and with progress: success gives no message, but errors are
    // still shown.
    BackupDatabases(db, TDbGlobals::GetBackupFolder(), status, true, true, true);
}

bool CheckBackupFile(const TDbGlobals &db, const QString &database, const QString &backupFile)
{
    QString mediaName;
    QString description;
    // Fills in the media name and description that the checks below compare; false means that no
    // label could be read.
    const bool labelled = ReadSqlBackupLabel(db.DatabaseFolder(), NoLogin, NoLogin, backupFile, mediaName, description);
    // With the label check switched off any readable label will do, whatever its name and
    // version: the way to bring back a backup that the checks below would refuse.
    if (TDbGlobals::GetSpecialParam2()) return labelled;
    const QString version = VersionFromDescription(description);
    if (!labelled) {
        showError(QStringLiteral("Fel, säkerhetskopian kan inte återställas!"));
        return false;
    }
    // The same database of this instance: not of a newer version than the program's.
    if (mediaName == BackupMediaName(database)) {
        // An equal or older version is accepted.
        if (isNewerThanProgram(version)) {
            showError(refusedVersionText(version));
            return false;
        }
        return true;
    }
    // A backup named after the database itself carries no instance, and no version is
    // checked.
    if (mediaName.section(QLatin1Char('.'), 0, 0) == database) return true;
    // Neither name form matched, so the file belongs to another database or instance.
    showError(QStringLiteral("Felaktigt medianamn '") + mediaName
              + QStringLiteral("', säkerhetskopian kan inte återställas!"));
    return false;
}

bool RestoreDatabase(const TDbGlobals &db, const QString &database, const QString &backupFile,
                     const StatusTextFn &status)
{
    HourglassCursor cursor;
    showStatus(status, QStringLiteral("Återställer databas..."));
    bool ok = false;
    try {
        // This may fail by returning false or by an exception. The exception's own text is shown
        // first, and both ways end in the general error below.
        ok = RestoreSqlDatabase(db.DatabaseFolder(), database, NoLogin, NoLogin, backupFile, false);
    } catch (const TavoError &e) {
        showError(e.message());
    }
    // Cursor and status text are reset on success and failure alike, before the final message.
    cursor.ShowDefault();
    showStatus(status, QString());
    if (ok)
        showInformation(QStringLiteral("Återställning klar!"));
    else
        showError(QStringLiteral("Fel vid återställning!"));
    return ok;
}
