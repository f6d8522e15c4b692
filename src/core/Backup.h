#pragma once
// Backup and restore of the suite's databases.
//
// A backup is a complete copy of a database file made with SQLite's online backup while
// other programs may go on writing; the copy carries a label (media name and description)
// and passes the integrity check before it counts. The backup folder keeps at most
// AutoBackupMaxGenerations copies of each database, named "<database> yyyymmdd hhmmss.bak"
// ("Gemensam ..." for the common database), so that the names sort by age. The last program
// of the suite to close backs up the common database and the herds marked since the last
// backup run (AutoBackup); the copies of a run are handed to the backup service
// (BackupService.h).
//
// A restore checks the backup's label first (CheckBackupFile) and then replaces the
// database through the backup API only when no connection of any program holds it: the
// caller asks the other programs to let go and closes its own connections first.
//
// The embedded database has no server database "master": it is never listed nor backed up;
// its names are kept for the file-name functions only.
#include "DbDef.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The program's status line (its first panel); an empty function when there is none.
using StatusTextFn = std::function<void(const QString &)>;

// The progress window of a backup run of several databases: the suite's progress dialog
// once the widget library is bound (InstallWidgetHost), unless another window is bound
// with SetBackupProgressFactory (an empty factory, or one that gives no window, shows none).
class BackupProgressWindow {
public:
    virtual ~BackupProgressWindow() = default;
    virtual void SetMax(int max) = 0;
    // Shows the window, not modal, with its caption and information text, and paints it.
    virtual void Show(const QString &caption, const QString &info) = 0;
    // The text above the bar, painted at once.
    virtual void SetGaugeText(const QString &text) = 0;
    virtual void StepIt() = 0;
    virtual void Close() = 0;
};
using BackupProgressFactory = std::function<std::unique_ptr<BackupProgressWindow>()>;
// Installs the factory and returns the one it replaces.
BackupProgressFactory SetBackupProgressFactory(BackupProgressFactory factory);

// Names. The stamp is the local date and time "yyyyMMdd hhmmss".
QString BackupTimeStamp();
// "master <stamp>.bak", "Gemensam <stamp>.bak" for Common, else "<database> <stamp>.bak".
QString BackupFileName(const QString &database, const QString &stamp);
QString NewBackupFileName(const QString &database);
// By herd number: -2 "master", -1 "Common", else the herd's database.
QString NewBackupFileNameFor(int herd);
// "master*.bak", "Gemensam*.bak" or "<database>*.bak".
QString BackupFileMask(const QString &database);
// The instance part of the DBHostName setting (after its first "\"), "." and the database.
QString BackupMediaName(const QString &database);
// "Full backup instance [<instance>] database [<database>] version <database version>".
QString BackupDescription(const QString &database);
// The text after the first "version " of a description; "0.00" when there is none.
QString VersionFromDescription(const QString &description);

// Backs the database up into the file. When the file lies in the backup folder the older
// generations beyond AutoBackupMaxGenerations are removed (never the new copy), unless the
// automatic backup is switched off. Shows "Säkerhetskopiering klar!" unless quiet, or the
// error and "Fel vid säkerhetskopiering!". True when the backup was written.
bool BackupDatabase(const TDbGlobals &db, const QString &database, const QString &backupFile,
                    const StatusTextFn &status, bool quiet);

// Backs up every database of ListDatabases (with markedOnly only the common database and
// the marked herds) into the folder, in name order, and goes on after a failure, naming
// the database that failed ("Fel vid säkerhetskopiering av <name>"). Clears the backup
// mark of each herd whose backup succeeded and, with the backup service switched on,
// hands the files of the run to it. True only when every listed database was backed up;
// false too when nothing was listed. "Säkerhetskopiering klar!" is shown with showProgress,
// unless quiet, when all succeeded. The names that failed go into `failed` when given.
bool BackupDatabases(const TDbGlobals &db, const QString &folder, const StatusTextFn &status,
                     bool quiet, bool markedOnly, bool showProgress, QStringList *failed = nullptr);

// Clears KDAPPL3 of the given herds (an empty list clears nothing), on a connection of its
// own to the common database. An error is shown with its own text; the marks stay.
void ClearBackupMarks(const TDbGlobals &db, const QList<int> &herds);

// The backup when the last program of the suite closes: unless switched off
// (SkipAutoBackup), the common database and the marked herds into the backup folder,
// quietly, with the progress window.
void AutoBackup(const TDbGlobals &db, const StatusTextFn &status);

// True when the backup file may be restored into the database. Refused with a message: a
// file without a label ("Fel, säkerhetskopian kan inte återställas!"), a label of another
// instance or database ("Felaktigt medianamn '<name>', ..."), and a backup of this
// instance's database of a newer database version than the program's ("Felaktigt
// databasversion '<version>', ..."). A media name that is the database name (with or
// without a suffix after '.') is accepted without a version check. With the label check
// switched off (SkipLabelCheck) any readable label is accepted, silently. A file whose
// label cannot be read throws DbError.
bool CheckBackupFile(const TDbGlobals &db, const QString &database, const QString &backupFile);

// Replaces the database with the backup ("Återställning klar!" or the error and "Fel vid
// återställning!"). Every connection to the database must have been closed: a connection
// of another program makes it fail and the database stays as it was. True on success.
bool RestoreDatabase(const TDbGlobals &db, const QString &database, const QString &backupFile,
                     const StatusTextFn &status);
