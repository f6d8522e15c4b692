#include "DamagedDatabase.h"

#include "Backup.h"
#include "DbDef.h"
#include "Errors.h"
#include "HostServices.h"
#include "SqlUtils.h"
#include "SqliteDb.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

// Runs PRAGMA quick_check on the file through a read-only connection of its own; the
// first finding when it is not "ok", or the error that kept the file from being read.
QString quickCheckFinding(const QString &file)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("quick-check-%1").arg(++serial);
    QString finding;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_READONLY").arg(SqliteDb::BusyTimeoutMs));
        if (!db.open()) {
            finding = db.lastError().text();
        } else {
            try {
                SqliteDb::configure(db); // the collations of the indexes
            } catch (const TavoError &) {
            }
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("PRAGMA quick_check")))
                finding = q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
            else if (!q.next())
                finding = QStringLiteral("inget svar från kontrollen");
            else if (q.value(0).toString() != QLatin1String("ok"))
                finding = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return finding;
}

void showDamageError(const QString &text)
{
    Host::ShowMessageBox(text, QString(), Host::MbOk | Host::MbIconError);
}

QString damagedDatabaseTitle(const QString &databaseName)
{
    static const QRegularExpression herd(QStringLiteral("^SE(\\d{6})$"));
    const QRegularExpressionMatch m = herd.match(databaseName);
    if (m.hasMatch()) return QStringLiteral("besättning SE-") + m.captured(1);
    if (databaseName == TDbGlobals::CommonDbName) return QStringLiteral("gemensam data (") + databaseName + u')';
    return databaseName;
}

} // namespace

QString DatabaseDamage(const QString &folder, const QString &databaseName)
{
    const QFileInfo info(SqliteDb::filePath(folder, databaseName));
    if (!info.exists()) return QString();
    if (info.size() == 0) return QStringLiteral("filen är tom");
    return quickCheckFinding(info.absoluteFilePath());
}

QString NewestGoodBackup(const QString &backupFolder, const QString &databaseName)
{
    // The names carry "yyyymmdd hhmmss": in reverse name order the newest comes first.
    const QStringList names = QDir(backupFolder).entryList({BackupFileMask(databaseName)}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : names) {
        const QString file = QDir(backupFolder).filePath(name);
        try {
            QString mediaName, description;
            if (!ReadSqlBackupLabel(backupFolder, QString(), QString(), file, mediaName, description)) continue;
        } catch (const TavoError &) {
            continue;
        }
        if (quickCheckFinding(file).isEmpty()) return file;
    }
    return QString();
}

QString DamageMessage(const QString &databaseName, const QString &damage)
{
    // SQLite's own finding is English and technical: a line of its own below the sentence
    // that says which database it is.
    return QStringLiteral("Databasen för ") + damagedDatabaseTitle(databaseName) + QStringLiteral(" är skadad och kan inte användas.")
           + QStringLiteral("\rDetaljer: ") + damage;
}

bool HerdDatabasesExist(const QString &folder)
{
    static const QRegularExpression herd(QStringLiteral("^SE\\d{6}") + QRegularExpression::escape(QLatin1String(SqliteDb::FileSuffix)) + u'$');
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (herd.match(name).hasMatch()) return true;
    return false;
}

bool OfferRestoreOfDamaged(TDbGlobals &db, const QString &databaseName, const QString &problem, bool allowNew,
                           bool *goOnWithout)
{
    if (goOnWithout) *goOnWithout = false;
    const QString backupFolder = TDbGlobals::GetBackupFolder();
    const QString backup = NewestGoodBackup(backupFolder, databaseName);
    const QString newChoice = allowNew ? QStringLiteral("\r\rNej: fortsätt med en ny, tom databas. Avbryt: avsluta programmet.")
                                       : QString();
    int answer = Host::IdCancel;
    if (backup.isEmpty()) {
        const QString text = problem + QStringLiteral("\r\rDet finns ingen hel säkerhetskopia av ") + damagedDatabaseTitle(databaseName)
                             + QStringLiteral(" i ") + QDir::toNativeSeparators(backupFolder) + u'.';
        if (!allowNew) {
            showDamageError(text + QStringLiteral("\rKontakta Kundsupport."));
            return false;
        }
        answer = Host::ShowMessageBox(text + QStringLiteral("\r\rVill du fortsätta med en ny, tom databas?"), QString(),
                                      Host::MbYesNo | Host::MbIconWarning | Host::MbDefButton2);
        if (answer == Host::IdYes && goOnWithout) *goOnWithout = true;
        return false;
    }
    answer = Host::ShowMessageBox(problem + QStringLiteral("\r\rVill du återställa den senaste hela säkerhetskopian, ")
                                      + QFileInfo(backup).fileName() + QStringLiteral("?") + newChoice,
                                  QString(),
                                  (allowNew ? Host::MbYesNoCancel : Host::MbYesNo) | Host::MbIconWarning);
    if (answer == Host::IdNo && allowNew) {
        if (goOnWithout) *goOnWithout = true;
        return false;
    }
    if (answer != Host::IdYes) return false;

    if (!CheckBackupFile(db, databaseName, backup)) return false;
    // SQLite cannot write into a file whose header or pages it does not trust: the damaged
    // file (with its -wal file) is moved beside the backups, where whatever it still holds
    // is kept, and the backup is restored into a new file of the database's name.
    const QString aside = QDir(backupFolder).filePath(databaseName + QStringLiteral(" skadad ")
                                                      + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd hhmmss"))
                                                      + QLatin1String(SqliteDb::FileSuffix));
    const bool movedAside = QFileInfo::exists(SqliteDb::filePath(db.DatabaseFolder(), databaseName));
    if (movedAside && !MoveSqlDatabaseAside(db.DatabaseFolder(), databaseName, aside, false)) {
        showDamageError(QStringLiteral("Den skadade databasen kunde inte flyttas undan till ") + QDir::toNativeSeparators(aside)
                        + QStringLiteral(". Ingenting har återställts."));
        return false;
    }
    if (RestoreDatabase(db, databaseName, backup, {})) return true;
    // A restore that failed leaves the damaged file where it was, so that the next start
    // names it again instead of taking the database for a missing one.
    if (movedAside) {
        try {
            MoveSqlDatabaseBack(db.DatabaseFolder(), databaseName, aside);
        } catch (const TavoError &e) {
            showDamageError(e.message());
        }
    }
    return false;
}
