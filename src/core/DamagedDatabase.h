#pragma once
// A database file that cannot be trusted: an empty file (which SQLite would quietly take
// for a new, empty database) or one whose pages fail SQLite's quick check. Such a file is
// never opened for work: the farmer is told which database it is and offered the newest
// backup that is whole, so that a damaged herd is never taken for a new one and no import
// writes into broken pages.
#include <QString>

class TDbGlobals;

// What is wrong with the database file of the folder: empty when the file is sound or
// missing; otherwise a short Swedish reason ("filen är tom", or SQLite's first finding).
QString DatabaseDamage(const QString &folder, const QString &databaseName);

// The newest backup of the database in the backup folder whose label can be read and
// whose pages are whole; empty when there is none.
QString NewestGoodBackup(const QString &backupFolder, const QString &databaseName);

// "Databasen för besättning SE-001234 är skadad och kan inte användas." and the damage as
// a detail line below it (for Common: "gemensam data (Common)").
QString DamageMessage(const QString &databaseName, const QString &damage);

// True when a herd database file ("SE" and six digits) lies in the folder.
bool HerdDatabasesExist(const QString &folder);

// Tells the farmer that the database is damaged (problem: what the message opens with)
// and offers its newest good backup. On Yes the damaged file (with its -wal file) is moved
// into the backup folder ("<database> skadad <stamp>.db"), then the backup is restored
// into a new file with the suite's restore (label check, "Återställning klar!"); a failed
// restore puts the damaged file back. True only when the database
// was restored. With allowNew, No means "go on without it" (the caller makes a new one)
// and the answer is given in *goOnWithout; Cancel (or No without allowNew) ends there.
bool OfferRestoreOfDamaged(TDbGlobals &db, const QString &databaseName, const QString &problem,
                           bool allowNew = false, bool *goOnWithout = nullptr);
