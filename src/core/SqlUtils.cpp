#include "SqlUtils.h"

#include "Errors.h"
#include "HostServices.h"
#include "SqliteDb.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace {

// The table that a backup file carries its label in. It exists only in backup files: a
// restore removes it from the restored database.
constexpr auto LabelTable = "tavo_backup_label";

// How long a drop or restore waits for other connections to let go of a database before it
// gives up: a program that keeps the database open will not let go within any wait.
constexpr int ExclusiveWaitMs = 2000;

QString errorText(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

void showError(const QString &text)
{
    Host::ShowMessageBox(text, QString(), Host::MbOk | Host::MbIconError);
}

// Runs the guarded part of a routine: an ordinary error goes on with raiseOnError, and is
// otherwise shown with its own text and gives false.
template <typename Work>
bool guarded(bool raiseOnError, Work &&work)
{
    try {
        work();
        return true;
    } catch (const TavoError &e) {
        if (raiseOnError) throw;
        showError(e.message());
        return false;
    }
}

QString uniqueConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("SqlUtils_%1").arg(++counter);
}

// A database name becomes a file name in the database folder: it must not lead out of it.
void checkDatabaseName(const QString &database)
{
    if (database.isEmpty() || database == QLatin1String(".") || database == QLatin1String("..")
        || database.contains(QLatin1Char('/')) || database.contains(QLatin1Char('\\'))
        || database.contains(QChar(0)))
        throw DbError(QStringLiteral("Ogiltigt databasnamn: %1").arg(database));
}

// The stand-in for connecting to the server: its database folder must be there.
void requireServer(const QString &server)
{
    if (server.isEmpty() || !QFileInfo(server).isDir())
        throw DbError(QStringLiteral("Databasmappen %1 finns inte.").arg(QDir::toNativeSeparators(server)));
}

// True when the folder lists the database's file under exactly this name, so that a file
// whose name differs only in case does not count on a file system that ignores case.
bool databaseFileExists(const QString &folder, const QString &database)
{
    const QString fileName = QFileInfo(SqliteDb::filePath(folder, database)).fileName();
    if (!QFileInfo::exists(QDir(folder).filePath(fileName))) return false;
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).contains(fileName);
}

void removeFile(const QString &file)
{
    if (QFileInfo::exists(file) && !QFile::remove(file))
        throw DbError(QStringLiteral("Kan inte ta bort filen %1").arg(QDir::toNativeSeparators(file)));
}

// Removes what SQLite keeps beside a database file, then the file itself: a -wal file left
// behind could otherwise be read into a new database of the same name.
void removeDatabaseFiles(const QString &file)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        removeFile(file + QLatin1String(suffix));
    removeFile(file);
}

// True when another process holds a lock on any byte of the file. Every open connection
// keeps a shared lock on its database file (and on the -shm file) for as long as it is
// open in WAL mode, also between statements; the locks of this process are not seen.
bool lockedByOtherProcess(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0; // to the end and beyond: the lock bytes lie past a small file's end
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

void moveFile(const QString &from, const QString &to)
{
    if (!QFileInfo::exists(from)) return;
    if (QFileInfo::exists(to) && !QFile::remove(to))
        throw DbError(QStringLiteral("Kan inte ta bort filen %1").arg(QDir::toNativeSeparators(to)));
    // Within one file system a rename, else a copy that is removed only once it is whole.
    if (!QFile::rename(from, to))
        throw DbError(QStringLiteral("Kan inte flytta filen %1 till %2").arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)));
}

// Opens a file that is not one of the suite's live databases (a backup file, or the copy
// being written), without changing it when read only.
QSqlDatabase openFileConnection(const QString &file, bool readOnly)
{
    const QString name = uniqueConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteDb::BusyTimeoutMs);
    if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
        const QString text = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(text);
    }
    // The collations are needed to check the indexes that use them.
    SqliteDb::configure(db);
    return db;
}

// A connection that the routine makes for its own work and frees on every path.
class WorkConnection {
public:
    explicit WorkConnection(QSqlDatabase db) : m_db(std::move(db)) {}
    ~WorkConnection() { FreeSqlConnection(m_db); }
    WorkConnection(const WorkConnection &) = delete;
    WorkConnection &operator=(const WorkConnection &) = delete;
    QSqlDatabase &db() { return m_db; }
    sqlite3 *handle() const { return SqliteDb::handle(m_db); }

private:
    QSqlDatabase m_db;
};

// Runs PRAGMA integrity_check; anything but "ok" is an error: the text that says what is
// damaged, followed by the first findings.
void checkIntegrity(const QSqlDatabase &db, const QString &damagedText)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) throw DbError(errorText(q.lastError()));
    QStringList findings;
    while (q.next() && findings.size() < 10) findings << q.value(0).toString();
    if (findings != QStringList{QStringLiteral("ok")})
        throw DbError(damagedText + QLatin1Char('\n') + findings.join(QLatin1Char('\n')));
}

void setJournalMode(const QSqlDatabase &db, const QString &mode)
{
    const QString result = SqliteDb::selectValue(db, QStringLiteral("PRAGMA journal_mode=") + mode).toString();
    if (result.compare(mode, Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("Kan inte byta journalläge för %1 till %2.")
                          .arg(QDir::toNativeSeparators(db.databaseName()), mode));
}

// Copies every page of the source into the destination with SQLite's online backup, as one
// consistent snapshot of the source while other programs go on writing it.
void copyDatabase(sqlite3 *destination, sqlite3 *source)
{
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) throw DbError(QString::fromUtf8(sqlite3_errmsg(destination)));
    QElapsedTimer waited;
    waited.start();
    int rc;
    for (;;) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < SqliteDb::BusyTimeoutMs) {
            sqlite3_sleep(50);
            continue;
        }
        if (rc == SQLITE_OK) continue;
        break;
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
}

bool holdsFile(sqlite3 *h, const QString &canonicalFile)
{
    for (int i = 0; const char *schema = sqlite3_db_name(h, i); ++i) {
        const char *file = sqlite3_db_filename(h, schema);
        if (file && *file && QFileInfo(QString::fromUtf8(file)).canonicalFilePath() == canonicalFile)
            return true;
    }
    return false;
}

// Lets go of every connection of this program that holds the file, as its main database
// or an attached one. A connection inside a transaction keeps it and makes this an error,
// before any connection is closed. The connection objects stay valid and can be opened again.
void closeOwnConnections(const QString &file, const QString &inTransactionText)
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    if (canonical.isEmpty()) return;
    QList<QSqlDatabase> holders;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        sqlite3 *h = SqliteDb::handle(db);
        if (!h || !holdsFile(h, canonical)) continue;
        if (sqlite3_get_autocommit(h) == 0) throw DbError(inTransactionText);
        holders << db;
    }
    for (QSqlDatabase &db : holders) db.close();
}

// A connection that holds the database file alone: no other connection, of this program or
// another, can read or write it until this one is freed.
class ExclusiveConnection {
public:
    ExclusiveConnection(const QString &file, bool create, const QString &inUseText)
        : m_work(SqliteDb::open(uniqueConnectionName(), file, create))
    {
        sqlite3 *h = m_work.handle();
        sqlite3_busy_timeout(h, ExclusiveWaitMs);
        // In exclusive locking mode the lock taken by the first write transaction is kept
        // until the connection closes; every other connection holds a shared lock as long
        // as it is open, so the lock is refused while any of them exists.
        SqliteDb::exec(m_work.db(), QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        try {
            SqliteDb::exec(m_work.db(), QStringLiteral("BEGIN EXCLUSIVE"));
        } catch (const DbError &) {
            if ((sqlite3_errcode(h) & 0xff) == SQLITE_BUSY) throw DbError(inUseText);
            throw;
        }
        SqliteDb::commit(m_work.db());
        sqlite3_busy_timeout(h, SqliteDb::BusyTimeoutMs);
    }
    QSqlDatabase &db() { return m_work.db(); }
    sqlite3 *handle() const { return m_work.handle(); }

private:
    WorkConnection m_work;
};

// A file that is removed, with what SQLite kept beside it, unless the work succeeded.
class PartFile {
public:
    explicit PartFile(QString path) : m_path(std::move(path)) {}
    ~PartFile()
    {
        if (m_path.isEmpty()) return;
        for (const char *suffix : {"-wal", "-shm", "-journal", ""}) QFile::remove(m_path + QLatin1String(suffix));
    }
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;
    const QString &path() const { return m_path; }
    void keep() { m_path.clear(); }

private:
    QString m_path;
};

// Creates an empty file of a unique name beside the target; the backup is written there
// and takes the target's name only when it is complete.
QString newPartFileFor(const QString &target)
{
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) throw DbError(QStringLiteral("Kan inte skapa filen %1").arg(QDir::toNativeSeparators(target)));
    const QString path = file.fileName();
    file.close();
    return path;
}

void writeLabel(const QSqlDatabase &db, const QString &mediaName, const QString &mediaDescription)
{
    const QString table = QLatin1String(LabelTable);
    SqliteDb::exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + table);
    SqliteDb::exec(db, QStringLiteral("CREATE TABLE ") + table
                           + QStringLiteral(" (MediaName TEXT NOT NULL, MediaDescription TEXT NOT NULL,"
                                            " BackupDate TEXT NOT NULL)"));
    SqliteDb::exec(db,
                   QStringLiteral("INSERT INTO ") + table
                       + QStringLiteral(" (MediaName, MediaDescription, BackupDate) VALUES (?, ?, ?)"),
                   {mediaName, mediaDescription,
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
}

QString startFailureText(const QString &displayName, const QString &productName)
{
    const QStringList lines{
        QStringLiteral("Tjänsten ") + displayName + QStringLiteral(" är inte startad."),
        QString(),
        QStringLiteral("Detta kan bero på att tjänsten är stoppad, pausad, avinstallerad"),
        QStringLiteral("eller att installationen inte har slutförts korrekt."),
        QString(),
        QStringLiteral("1. Kontrollera att ") + productName + QStringLiteral(" är installerad"),
        QStringLiteral("2. Installera om programmet"),
        QStringLiteral("3. Kontakta Kundsupport"),
    };
    return lines.join(QLatin1Char('\r'));
}

bool folderWritable(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tavo-skrivtest-XXXXXX")));
    return probe.open();
}

} // namespace

bool StartSqlServerService(const QString &server, const QString & /*userName*/,
                           const QString & /*password*/, const QString & /*utilityFolder*/,
                           const QString & /*utilityProgram*/, const QString & /*verb*/,
                           const QString &productName)
{
    // The embedded database has no service; what stands for it is the database folder,
    // and the name the messages give it says which folder that is.
    const QString displayName = QStringLiteral("SQLite (%1)").arg(QDir::toNativeSeparators(server));
    if (server.isEmpty()) {
        Host::ShowMessageBox(startFailureText(displayName, productName), QString(),
                             Host::MbOk | Host::MbIconInformation);
        return false;
    }
    const bool usable = (QFileInfo(server).isDir() || QDir().mkpath(server)) && folderWritable(server);
    // Nothing is installed or started for these databases: what stops them is a folder
    // that cannot be made or written, and that is what the farmer is told.
    if (!usable)
        Host::ShowMessageBox(QStringLiteral("Det går inte att skriva i databasmappen ") + QDir::toNativeSeparators(server)
                                 + QStringLiteral(".\r\rProgrammet sparar alla sina uppgifter där. Kontrollera att "
                                                  "mappen (och datamappen den ligger i) finns och att du har rätt "
                                                  "att skriva i den."),
                             QString(), Host::MbOk | Host::MbIconInformation);
    return usable;
}

QSqlDatabase CreateSqlConnection(const QString &server, const QString &database,
                                 const QString & /*userName*/, const QString & /*password*/)
{
    requireServer(server);
    checkDatabaseName(database);
    if (!databaseFileExists(server, database))
        throw DbError(QStringLiteral("Databasen %1 finns inte.").arg(database));
    return SqliteDb::open(uniqueConnectionName(), SqliteDb::filePath(server, database), false);
}

bool OpenSqlConnection(QSqlDatabase &connection, const QString &server, const QString &database,
                       const QString &userName, const QString &password, bool raiseOnError,
                       bool showError)
{
    try {
        if (connection.isValid()) {
            // The same connection object moves to the other database of its own folder.
            const QString folder = connection.databaseName().isEmpty()
                                       ? server
                                       : QFileInfo(connection.databaseName()).absolutePath();
            connection.close();
            checkDatabaseName(database);
            if (!databaseFileExists(folder, database))
                throw DbError(QStringLiteral("Databasen %1 finns inte.").arg(database));
            connection.setDatabaseName(SqliteDb::filePath(folder, database));
            if (!connection.open()) throw DbError(errorText(connection.lastError()));
            SqliteDb::configure(connection);
        } else {
            connection = CreateSqlConnection(server, database, userName, password);
        }
        return connection.isOpen();
    } catch (const TavoError &e) {
        if (raiseOnError) throw;
        if (showError) ::showError(e.message());
        return false;
    }
}

void FreeSqlConnection(QSqlDatabase &connection)
{
    const QString name = connection.connectionName();
    connection.close();
    connection = QSqlDatabase();
    if (!name.isEmpty() && QSqlDatabase::contains(name)) QSqlDatabase::removeDatabase(name);
}

bool SqlDatabaseExists(const QString &server, const QString &database, const QString & /*userName*/,
                       const QString & /*password*/)
{
    requireServer(server);
    checkDatabaseName(database);
    return databaseFileExists(server, database);
}

bool CreateSqlDatabase(const QString &server, const QString &database, const QString & /*userName*/,
                       const QString & /*password*/, bool raiseOnError)
{
    requireServer(server);
    return guarded(raiseOnError, [&] {
        checkDatabaseName(database);
        const QString file = SqliteDb::filePath(server, database);
        // Making the empty file first is what decides, also between two programs at once,
        // that this call creates the database and does not open an existing one.
        QFile newFile(file);
        if (databaseFileExists(server, database) || !newFile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(file)) throw DbError(QStringLiteral("Databasen %1 finns redan.").arg(database));
            throw DbError(QStringLiteral("Kan inte skapa filen %1").arg(QDir::toNativeSeparators(file)));
        }
        newFile.close();
        try {
            // Opening writes the header with WAL mode, which stays with the file.
            WorkConnection db(SqliteDb::open(uniqueConnectionName(), file, false));
        } catch (const TavoError &) {
            removeDatabaseFiles(file);
            throw;
        }
    });
}

bool DropSqlDatabase(const QString &server, const QString &database, const QString & /*userName*/,
                     const QString & /*password*/, bool raiseOnError)
{
    requireServer(server);
    return guarded(raiseOnError, [&] {
        checkDatabaseName(database);
        if (!databaseFileExists(server, database)) return;
        const QString file = SqliteDb::filePath(server, database);
        closeOwnConnections(file, QStringLiteral("Databasen %1 har en pågående transaktion och kan inte tas bort.").arg(database));
        {
            // Proves that no other program has the database open; closing it also moves
            // everything from the -wal file into the database file.
            ExclusiveConnection alone(file, false,
                                      QStringLiteral("Databasen %1 används av ett annat program och kan inte tas bort.").arg(database));
        }
        removeDatabaseFiles(file);
    });
}

bool BackupSqlDatabase(const QString &server, const QString &database, const QString & /*userName*/,
                       const QString & /*password*/, const QString &backupFile,
                       const QString &mediaName, const QString &mediaDescription,
                       bool raiseOnError)
{
    requireServer(server);
    return guarded(raiseOnError, [&] {
        checkDatabaseName(database);
        if (!databaseFileExists(server, database))
            throw DbError(QStringLiteral("Databasen %1 finns inte.").arg(database));
        const QString target = QFileInfo(backupFile).absoluteFilePath();
        WorkConnection source(SqliteDb::open(uniqueConnectionName(), SqliteDb::filePath(server, database), false));
        PartFile part(newPartFileFor(target));
        {
            WorkConnection copy(openFileConnection(part.path(), false));
            // A rollback journal while copying: the copy takes the source's page size, and
            // the finished backup is one self-contained file.
            setJournalMode(copy.db(), QStringLiteral("delete"));
            copyDatabase(copy.handle(), source.handle());
            writeLabel(copy.db(), mediaName, mediaDescription);
            setJournalMode(copy.db(), QStringLiteral("delete"));
            checkIntegrity(copy.db(), QStringLiteral("Säkerhetskopian av %1 är skadad.").arg(database));
        }
        // Only a complete copy replaces an older backup of the same name.
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(part.path()).toStdString()),
                                std::filesystem::path(QFile::encodeName(target).toStdString()), error);
        if (error) throw DbError(QStringLiteral("Kan inte skapa filen %1").arg(QDir::toNativeSeparators(target)));
        part.keep();
    });
}

bool ReadSqlBackupLabel(const QString &server, const QString & /*userName*/,
                        const QString & /*password*/, const QString &backupFile,
                        QString &mediaName, QString &mediaDescription)
{
    mediaName.clear();
    mediaDescription.clear();
    requireServer(server);
    if (!QFileInfo(backupFile).isFile())
        throw DbError(QStringLiteral("Kan inte öppna filen %1").arg(QDir::toNativeSeparators(backupFile)));
    WorkConnection backup(openFileConnection(QFileInfo(backupFile).absoluteFilePath(), true));
    const QString table = QLatin1String(LabelTable);
    // Reading the catalogue is also what fails on a file that is not a database.
    const int tables = SqliteDb::selectValue(backup.db(),
                                             QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                             {table}).toInt();
    if (tables == 0) return false;
    QSqlQuery q(backup.db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT MediaName, MediaDescription FROM ") + table + QStringLiteral(" ORDER BY rowid LIMIT 1")))
        throw DbError(errorText(q.lastError()));
    if (!q.next()) return false;
    mediaName = q.value(0).toString();
    mediaDescription = q.value(1).toString();
    return true;
}

QString GetSqlBackupDirectory(const QString &server, const QString & /*userName*/,
                              const QString & /*password*/, bool /*raiseOnError*/)
{
    // Restored databases go where all databases are; finding that folder is the whole work,
    // so the only error left is the missing folder, which raises.
    requireServer(server);
    return QDir(server).absolutePath();
}

QString ReadSqlBackupDirectory(const QSqlDatabase &connection, bool raiseOnError)
{
    QString folder;
    guarded(raiseOnError, [&] {
        if (!connection.isOpen()) throw DbError(QStringLiteral("Ingen databasanslutning."));
        folder = QFileInfo(connection.databaseName()).absolutePath();
    });
    return folder;
}

bool RestoreSqlDatabase(const QString &server, const QString &database, const QString &userName,
                        const QString &password, const QString &backupFile, bool raiseOnError)
{
    const QString folder = GetSqlBackupDirectory(server, userName, password, false);
    return guarded(raiseOnError, [&] {
        checkDatabaseName(database);
        if (!QFileInfo(backupFile).isFile())
            throw DbError(QStringLiteral("Kan inte öppna filen %1").arg(QDir::toNativeSeparators(backupFile)));
        // A damaged backup must not replace a database that may still be sound.
        WorkConnection backup(openFileConnection(QFileInfo(backupFile).absoluteFilePath(), true));
        checkIntegrity(backup.db(), QStringLiteral("Säkerhetskopian %1 är skadad.").arg(QDir::toNativeSeparators(backupFile)));
        const QString file = SqliteDb::filePath(folder, database);
        closeOwnConnections(file, QStringLiteral("Databasen %1 har en pågående transaktion och kan inte återställas.").arg(database));
        ExclusiveConnection target(file, true,
                                   QStringLiteral("Databasen %1 används av ett annat program och kan inte återställas.").arg(database));
        // Out of WAL while copying, so that the backup's page size is taken as it is.
        setJournalMode(target.db(), QStringLiteral("delete"));
        copyDatabase(target.handle(), backup.handle());
        SqliteDb::exec(target.db(), QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(LabelTable));
        setJournalMode(target.db(), QStringLiteral("wal"));
        checkIntegrity(target.db(), QStringLiteral("Den återställda databasen %1 är skadad.").arg(database));
    });
}

bool MoveSqlDatabaseAside(const QString &server, const QString &database, const QString &asideFile,
                          bool raiseOnError)
{
    requireServer(server);
    return guarded(raiseOnError, [&] {
        checkDatabaseName(database);
        const QString file = SqliteDb::filePath(server, database);
        if (!QFileInfo::exists(file)) return;
        closeOwnConnections(file, QStringLiteral("Databasen %1 har en pågående transaktion och kan inte flyttas.").arg(database));
        if (lockedByOtherProcess(file) || lockedByOtherProcess(file + QStringLiteral("-shm")))
            throw DbError(QStringLiteral("Databasen %1 används av ett annat program. Avsluta de andra programmen och försök igen.")
                              .arg(database));
        const QString aside = QFileInfo(asideFile).absoluteFilePath();
        moveFile(file + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
        moveFile(file, aside);
        // The -shm file only indexes the -wal file; a rollback journal belongs to the
        // damaged pages. Neither may meet the database restored under this name.
        removeFile(file + QStringLiteral("-shm"));
        removeFile(file + QStringLiteral("-journal"));
    });
}

void MoveSqlDatabaseBack(const QString &server, const QString &database, const QString &asideFile)
{
    requireServer(server);
    checkDatabaseName(database);
    const QString file = SqliteDb::filePath(server, database);
    closeOwnConnections(file, QStringLiteral("Databasen %1 har en pågående transaktion.").arg(database));
    removeDatabaseFiles(file);
    moveFile(asideFile + QStringLiteral("-wal"), file + QStringLiteral("-wal"));
    moveFile(asideFile, file);
}

bool GetSqlServerVersion(const QSqlDatabase &connection, QString &productVersion, QString &fullVersion)
{
    productVersion.clear();
    fullVersion.clear();
    if (!connection.isOpen()) throw DbError(QStringLiteral("Ingen databasanslutning."));
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT 'SQLite ' || sqlite_version() || ' ' || sqlite_source_id() AS FullVersion,\n"
                               "sqlite_version() AS ProductVersion")))
        throw DbError(errorText(q.lastError()));
    if (!q.next()) return false;
    productVersion = q.value(QStringLiteral("ProductVersion")).toString();
    fullVersion = q.value(QStringLiteral("FullVersion")).toString();
    if (fullVersion.endsWith(QLatin1Char('\n'))) fullVersion.chop(1);
    return true;
}
