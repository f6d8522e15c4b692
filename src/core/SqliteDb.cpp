#include "SqliteDb.h"
#include "SqlValueFunctions.h"

#include "Errors.h"
#include "SwedishCollation.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace SqliteDb {
namespace {

// Set before SQLite's first use, which is the only time it takes them. Each connection is
// used by the one thread that opened it (QtSql's own rule), so SQLite's per-connection
// locks only cost time: every column read and step took and released one. The memory
// figures SQLite keeps for sqlite3_memory_used, which the suite never asks for, cost a
// lock around every allocation.
[[maybe_unused]] const bool LibraryConfigured = [] {
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
}();

// Waits for another program's lock in short, even steps. SQLite's own busy timeout backs
// off to 100 ms sleeps, so a program that writes often keeps the lock in the gaps while
// another program waits far longer than it needs to; short steps let both take turns.
int waitForLock(void *, int attempt)
{
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point started;
    if (attempt == 0) started = Clock::now();
    if (Clock::now() - started >= std::chrono::milliseconds(BusyTimeoutMs)) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(attempt < 20 ? 200 : 1000));
    return 1;
}

int collateSv(void *, int la, const void *a, int lb, const void *b)
{
    return Swedish::compare(QStringView(static_cast<const char16_t *>(a), la / 2),
                            QStringView(static_cast<const char16_t *>(b), lb / 2), false);
}

int collateSvCi(void *, int la, const void *a, int lb, const void *b)
{
    return Swedish::compare(QStringView(static_cast<const char16_t *>(a), la / 2),
                            QStringView(static_cast<const char16_t *>(b), lb / 2), true);
}

QString errorText(const QSqlError &e)
{
    QString t = e.databaseText();
    if (t.isEmpty()) t = e.text();
    return t;
}

void prepareAndExec(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql)) throw DbError(errorText(q.lastError()));
    for (const QVariant &v : values) q.addBindValue(v);
    if (!q.exec()) throw DbError(errorText(q.lastError()));
}

} // namespace

QString filePath(const QString &folder, const QString &databaseName)
{
    return QDir(folder).filePath(databaseName + QLatin1String(FileSuffix));
}

QSqlDatabase open(const QString &connectionName, const QString &file, bool create)
{
    if (QSqlDatabase::contains(connectionName)) QSqlDatabase::removeDatabase(connectionName);
    if (!create && !QFileInfo::exists(file))
        throw DbError(QStringLiteral("Databasen %1 finns inte.").arg(QFileInfo(file).completeBaseName()));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!db.open()) {
        const QString text = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(text);
    }
    configure(db);
    return db;
}

void configure(QSqlDatabase &db)
{
    sqlite3 *h = handle(db);
    if (!h) throw DbError(QStringLiteral("No database connection."));
    sqlite3_busy_handler(h, waitForLock, nullptr);
    sqlite3_create_collation_v2(h, "SV", SQLITE_UTF16_ALIGNED, nullptr, collateSv, nullptr);
    sqlite3_create_collation_v2(h, "SV_CI", SQLITE_UTF16_ALIGNED, nullptr, collateSvCi, nullptr);
    registerValueFunctions(h);
    QSqlQuery q(db);
    // WAL lets a reader in one program go on while another program writes.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    // A checkpoint copies each page the log holds once, however often it was written, and
    // syncs both files: its cost goes by the pages and the syncs, not by the log's length.
    // A monthly import writes the same staging pages again (~500 of the common database,
    // ~250 of the herd's), so at SQLite's 1,000 pages every other import paid a whole
    // checkpoint in its commit. At 4,000 (a log of up to 16 MB) it is every seventh or so.
    sqlite3_wal_autocheckpoint(h, 4000);
    // Statement and savepoint journals stay in memory: once one outgrew its buffer it
    // would live on as a temporary file, and every row written under a savepoint after
    // that would cost a write to disk. Set before the connection has TEMP objects, which
    // a change of the setting would drop.
    q.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    // SQLite's own cache of 2 MB holds less than the pages a monthly import works over in a
    // herd of a thousand cows (about 4 MB), so it read most of them again from the log in
    // every pass. 16 MB holds a herd twice that size; the pages are taken only as used.
    q.exec(QStringLiteral("PRAGMA cache_size=-16384"));
}

QString databaseName(const QSqlDatabase &db)
{
    return QFileInfo(db.databaseName()).completeBaseName();
}

sqlite3 *handle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

bool inTransaction(const QSqlDatabase &db)
{
    sqlite3 *h = handle(db);
    return h && sqlite3_get_autocommit(h) == 0;
}

void beginImmediate(QSqlDatabase &db) { exec(db, QStringLiteral("BEGIN IMMEDIATE")); }
void commit(QSqlDatabase &db) { exec(db, QStringLiteral("COMMIT")); }
void rollback(QSqlDatabase &db) { exec(db, QStringLiteral("ROLLBACK")); }

void exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    if (!db.isOpen()) throw DbError(QStringLiteral("No database connection."));
    QSqlQuery q(db);
    prepareAndExec(q, sql, values);
}

QVariant selectValue(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    if (!db.isOpen()) throw DbError(QStringLiteral("No database connection."));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    prepareAndExec(q, sql, values);
    if (!q.next()) return QVariant();
    return q.value(0);
}

QStringList splitStatements(const QString &script)
{
    // Cut after each ';' at which SQLite itself sees a complete statement, so a ';'
    // inside a string, a comment or a trigger body does not end the statement.
    QStringList result;
    QString current;
    for (const QChar c : script) {
        current += c;
        if (c != QLatin1Char(';')) continue;
        if (sqlite3_complete(current.toUtf8().constData())) {
            const QString stmt = current.trimmed();
            if (stmt != QLatin1String(";")) result << stmt;
            current.clear();
        }
    }
    // A last statement without ';' still counts; a trailing comment does not.
    const QString rest = current.trimmed();
    if (!rest.isEmpty() && sqlite3_complete((rest + QLatin1Char(';')).toUtf8().constData())) {
        bool onlyComments = true;
        for (const QString &line : rest.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1String("--"))) onlyComments = false;
        if (!onlyComments) result << rest;
    }
    return result;
}

} // namespace SqliteDb
