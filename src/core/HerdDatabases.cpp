#include "HerdDatabases.h"

#include "Errors.h"
#include "HostServices.h"
#include "OpeningBalance.h"
#include "SqlConnectionRoutines.h"
#include "SqlScript.h"
#include "SqlUtils.h"
#include "SqliteDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <set>
#include <QSqlError>

namespace {

const QString CreateHerdScript = QStringLiteral("CreateSeDbDefaultItems.sql");

// The embedded database takes no login; the server routines keep the arguments only.
const QString NoLogin;

void showError(const QString &text)
{
    Host::ShowMessageBox(text, QString(), Host::MbOk | Host::MbIconError);
}

// Rolls back a transaction this code started; a failing rollback must not hide the error
// that led to it.
void rollbackOwned(QSqlDatabase &db, bool owned)
{
    if (!owned || !SqliteDb::inTransaction(db)) return;
    try {
        SqliteDb::rollback(db);
    } catch (const TavoError &) {
    }
}

// Points the herd connection at the database; the error's text when that fails.
QString connectHerd(TDbGlobals &db, const QString &name)
{
    try {
        db.OpenHerdConnection(name, false);
        return QString();
    } catch (const TavoError &e) {
        return e.message().isEmpty() ? QStringLiteral("Kan inte öppna databasen %1.").arg(name) : e.message();
    }
}

// The herd's rows in the herd register and the member register, on the common connection.
void writeRegisterRows(QSqlDatabase &common, int association, int herd, bool recording, bool insemination,
                       bool meatScheme)
{
    const bool registered =
        SqliteDb::selectValue(common, QStringLiteral("SELECT count(*) FROM yr_besreg WHERE idbesnr = ?"), {herd}).toInt() > 0;
    if (registered)
        SqliteDb::exec(common, QStringLiteral("UPDATE yr_besreg SET kdappl1 = ?, kdappl4 = ? WHERE idbesnr = ?"),
                       {true, true, herd});
    else
        SqliteDb::exec(common,
                       QStringLiteral("INSERT INTO yr_besreg (idfornr, idbesnr, kdappl1, kdappl4) VALUES (?, ?, ?, ?)"),
                       {association, herd, true, true});

    const bool member =
        SqliteDb::selectValue(common, QStringLiteral("SELECT count(*) FROM yr_medreg WHERE idbesnr = ?"), {herd}).toInt() > 0;
    if (member)
        SqliteDb::exec(common, QStringLiteral("UPDATE yr_medreg SET kontroll = ?, semin = ?, kottkon = ? WHERE idbesnr = ?"),
                       {recording, insemination, meatScheme, herd});
    else
        SqliteDb::exec(common,
                       QStringLiteral("INSERT INTO yr_medreg (idfornr, idbesnr, kontroll, semin, kottkon) VALUES (?, ?, ?, ?, ?)"),
                       {association, herd, recording, insemination, meatScheme});
}

} // namespace

HourglassCursor::HourglassCursor() : m_active(Host::SetOverrideCursor(Host::CursorShape::Wait)) {}

HourglassCursor::~HourglassCursor()
{
    if (m_active) Host::RestoreOverrideCursor();
}

void HourglassCursor::ShowDefault()
{
    if (m_active) Host::ChangeOverrideCursor(Host::CursorShape::Arrow);
}

ScopedSqlConnection::~ScopedSqlConnection()
{
    FreeSqlConnection(m_db);
}

bool IsHerdDbName(const QString &name)
{
    if (name.size() != 8 || !name.startsWith(QLatin1String("SE"))) return false;
    return std::all_of(name.begin() + 2, name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QStringList StagingTableNames(const TDbGlobals &db)
{
    QStringList tables;
    for (const QString &entry : db.DbfFiles[7])
        if (entry.contains(QLatin1String(".DBF"))) tables << MakeTableName(2, entry.chopped(4));
    return tables;
}

bool AddBesSQLDatabase(TDbGlobals &db, int association, int herd, bool milkProduction,
                       bool milkRecording, bool hRecording, bool insemination,
                       bool meatProduction, bool meatScheme, const QString &openingBalanceFile,
                       bool updateRegister)
{
    HourglassCursor cursor;
    const QString scriptFile = TDbGlobals::GetProgramFolder() + CreateHerdScript;
    if (!QFileInfo(scriptFile).isFile()) {
        showError(QStringLiteral("Skriptfil saknas: ") + scriptFile);
        return false;
    }
    QString script;
    try {
        script = ReadSqlScriptFile(scriptFile);
    } catch (const TavoError &e) {
        showError(e.message());
        return false;
    }

    // The opening balance is read before anything is created, so that a rejected file
    // leaves no trace.
    QList<InsertRow> openingBalance;
    bool haveOpeningBalance = false;
    if (!openingBalanceFile.isEmpty() && QFileInfo(openingBalanceFile).isFile()) {
        OpeningBalanceOptions options;
        options.milkProduction = milkProduction;
        options.meatProduction = meatProduction;
        if (!BuildOpeningBalanceScript(openingBalance, openingBalanceFile, options)) return false;
        haveOpeningBalance = true;
    }

    // Only the name is kept: a copy of the connection would keep the old connection in use
    // while the herd connection is pointed elsewhere.
    const QString previousHerdDb = db.HerdDbConnected() ? SqliteDb::databaseName(db.HerdConnection()) : QString();

    const QString folder = db.DatabaseFolder();
    const QString name = DatabaseNameFor(herd);
    bool created = false;
    bool exists = SqlDatabaseExists(folder, name, NoLogin, NoLogin);
    if (!exists) exists = created = CreateSqlDatabase(folder, name, NoLogin, NoLogin, false);
    QString failure;
    const bool connected = exists && (failure = connectHerd(db, name)).isEmpty();

    bool result = false;
    if (connected) {
        CreateGetPrimaryKeysProc(db.HerdConnection(), db.ViewKeys, false);
        QSqlDatabase herdDb = db.HerdConnection();
        QSqlDatabase common = db.CommonConnection();
        bool ownHerd = false;
        bool ownCommon = false;
        try {
            if (!SqliteDb::inTransaction(herdDb)) {
                // A deferred start: BEGIN IMMEDIATE would also take the write lock of the
                // attached common database, which the common connection needs for the
                // register rows. The first statement writes the herd database, so its
                // lock is taken at once all the same.
                SqliteDb::exec(herdDb, QStringLiteral("BEGIN"));
                ownHerd = true;
            }
            if (created) {
                RunSqlScript(herdDb, script);
                if (haveOpeningBalance) WriteOpeningBalance(herdDb, openingBalance);
            }
            if (updateRegister) {
                SqliteDb::exec(herdDb, QStringLiteral("UPDATE yr_besjourn SET kdmjolkpr = ?, kdkottpr = ?, hkontr = ?"),
                               {milkProduction, meatProduction, milkProduction && hRecording});
                if (!common.isOpen())
                    throw DbError(QStringLiteral("Databasen %1 är inte öppen.").arg(TDbGlobals::CommonDbName));
                if (!SqliteDb::inTransaction(common)) {
                    SqliteDb::beginImmediate(common);
                    ownCommon = true;
                }
                writeRegisterRows(common, association, herd, milkProduction && milkRecording,
                                  milkProduction && insemination, meatProduction && meatScheme);
            }
            // The herd database is committed first: should the register then fail, a new
            // database is removed again below and no register row points at nothing.
            if (ownHerd) SqliteDb::commit(herdDb);
            if (ownCommon) SqliteDb::commit(common);
            result = true;
        } catch (const TavoError &e) {
            rollbackOwned(herdDb, ownHerd);
            rollbackOwned(common, ownCommon);
            failure = e.message();
        } catch (...) {
            rollbackOwned(herdDb, ownHerd);
            rollbackOwned(common, ownCommon);
            throw;
        }
    }

    if (!result) {
        if (!failure.isEmpty()) {
            cursor.ShowDefault();
            showError(failure);
        }
        if (created) {
            if (!previousHerdDb.isEmpty())
                db.OpenHerdDb(previousHerdDb, false);
            else
                db.CloseHerdDb();
            if (name != TDbGlobals::CommonDbName) {
                try {
                    DropSqlDatabase(folder, name, NoLogin, NoLogin, false);
                } catch (const TavoError &e) {
                    showError(e.message());
                }
            }
        }
    }
    return result;
}

bool DeleteHerd(TDbGlobals &db, int association, int herd)
{
    HourglassCursor cursor;
    QSqlDatabase common = db.CommonConnection();
    bool owned = false;
    bool result = false;
    try {
        if (!common.isOpen())
            throw DbError(QStringLiteral("Databasen %1 är inte öppen.").arg(TDbGlobals::CommonDbName));
        if (!SqliteDb::inTransaction(common)) {
            SqliteDb::beginImmediate(common);
            owned = true;
        }
        SqliteDb::exec(common, QStringLiteral("DELETE FROM yr_besreg WHERE idbesnr = ?"), {herd});
        const int key = HerdKey(association, herd);
        for (const QString &table : StagingTableNames(db))
            SqliteDb::exec(common, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE idbforbes = ?"), {key});
        // Register rows (007) of the males of an association-52 herd are kept under the
        // herd number alone.
        if (association == 52 && StagingTableNames(db).contains(QStringLiteral("dv_b86007"), Qt::CaseInsensitive))
            SqliteDb::exec(common, QStringLiteral("DELETE FROM dv_b86007 WHERE idbforbes = ? AND kdkoen = 1"), {herd});
        // The database goes on its own, outside the transaction: only when it is gone
        // are the rows removed for good.
        result = DropSqlDatabase(db.DatabaseFolder(), DatabaseNameFor(herd), NoLogin, NoLogin, false);
        if (owned) {
            if (result)
                SqliteDb::commit(common);
            else
                SqliteDb::rollback(common);
        }
    } catch (const TavoError &) {
        rollbackOwned(common, owned);
        result = false;
    }
    return result;
}

bool ListDatabases(const TDbGlobals &db, QStringList &result, bool markedOnly)
{
    const QString folder = db.DatabaseFolder();
    ScopedSqlConnection common(CreateSqlConnection(folder, TDbGlobals::CommonDbName, NoLogin, NoLogin));
    std::set<int> marked;
    {
        QSqlQuery q(common.db());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT idbesnr FROM yr_besreg WHERE kdappl3 = 1")))
            throw DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
        while (q.next()) marked.insert(q.value(0).toInt());
    }

    const QString suffix = QString::fromLatin1(SqliteDb::FileSuffix);
    QStringList names;
    for (const QString &file : QDir(folder).entryList({QLatin1Char('*') + suffix}, QDir::Files)) {
        if (!file.endsWith(suffix)) continue;
        const QString name = file.chopped(suffix.size());
        // Only the suite's own databases: the common one and those of the herds.
        if (name == TDbGlobals::CommonDbName)
            names << name;
        else if (IsHerdDbName(name) && (!markedOnly || marked.count(name.mid(2).toInt())))
            names << name;
    }
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    result = names;
    return !names.isEmpty();
}

void MarkHerdForBackup(const TDbGlobals &db, int herd)
{
    const QSqlDatabase common = db.CommonConnection();
    if (!common.isOpen()) return;
    try {
        SqliteDb::exec(common, QStringLiteral("UPDATE yr_besreg SET kdappl3 = 1 WHERE idbesnr = ?"), {herd});
    } catch (const TavoError &) {
        // The mark only widens the next automatic backup; without it the herd waits for
        // the next backup of all databases.
    }
}

bool HerdRegistered(const TDbGlobals &db, int herd)
{
    ScopedSqlConnection common(CreateSqlConnection(db.DatabaseFolder(), TDbGlobals::CommonDbName, NoLogin, NoLogin));
    return SqliteDb::selectValue(common.db(), QStringLiteral("SELECT idbesnr FROM yr_besreg WHERE idbesnr = ?"), {herd})
        .isValid();
}
