// The database object's start-up: the database folder, the conversion of the former
// dBase data, creating "Common", and bringing every database to the program's database
// version with the schema scripts of the program folder.
#include "DbDef.h"
#include "CommonCodeLists.h"
#include "DamagedDatabase.h"
#include "FailureLog.h"

#include "DbStartup.h"
#include "Errors.h"
#include "HostServices.h"
#include "SchemaColumns.h"
#include "SqlConnectionRoutines.h"
#include "SqlScript.h"
#include "SqlUtils.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoMsgh.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString CreateCommonScript = QStringLiteral("CreateCommonDbDefaultItems.sql");
const QString UpdateCommonScript = QStringLiteral("UpdateCommonDbItems.sql");
const QString UpdateHerdScript = QStringLiteral("UpdateSeDbItems.sql");
// The herd views that read the attached common database: SQLite keeps such views only as
// TEMP views, so they are made anew on every connection to a herd database.
const QString HerdTempViewsScript = QStringLiteral("CreateSeDbTempViews.sql");
const QString OldHerdRegisterFile = QStringLiteral("besreg.dbf");
const QString DefaultRebuildTool = QStringLiteral("vereva.exe");
const QString ContactSupport = QStringLiteral("\r\rKontakta Kundsupport!");

const TZelTaVoMsgHandler &settings()
{
    if (!ZelTaVoMsgHandler) throw TavoError(QStringLiteral("Inställningarna är inte lästa."));
    return *ZelTaVoMsgHandler;
}

void showError(const QString &text)
{
    Host::ShowMessageBox(text, QString(), Host::MbOk | Host::MbIconError);
}

QString programDbVersion()
{
    return GetFileVersionValue(QStringLiteral("DatabaseVersion"));
}

// The version that the database's scripts recorded; empty when it has none or it cannot be
// read. It names the connection's own database: a herd connection also sees the version
// view of the attached common database.
// The hourglass for as long as it lives (or until restored), where there is a screen.
class WaitCursor {
public:
    WaitCursor() { m_set = Host::SetOverrideCursor(Host::CursorShape::Wait); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    void restore()
    {
        if (m_set) Host::RestoreOverrideCursor();
        m_set = false;
    }

private:
    bool m_set = false;
};

enum class ScriptKind { Create, Update };

// Runs the script file in a transaction of its own, unless the connection is already in
// one: then the caller's transaction decides. An update script first gives the tables of
// an older release the columns it declares for them. A failing statement rolls the own
// transaction back and goes on to the caller.
void runScriptFile(QSqlDatabase &connection, const QString &scriptFile, ScriptKind kind)
{
    bool ownsTransaction = false;
    try {
        if (!SqliteDb::inTransaction(connection)) {
            SqliteDb::beginImmediate(connection);
            ownsTransaction = true;
        }
        const QString script = ReadSqlScriptFile(scriptFile);
        if (kind == ScriptKind::Update) AddMissingColumns(connection, script);
        RunSqlScript(connection, script);
        if (ownsTransaction && SqliteDb::inTransaction(connection)) SqliteDb::commit(connection);
    } catch (const TavoError &) {
        if (ownsTransaction && SqliteDb::inTransaction(connection)) {
            try {
                SqliteDb::rollback(connection);
            } catch (const TavoError &) {
                // The script's own error is the one to report.
            }
        }
        throw;
    }
}

// The code lists a registration picks from come with the installation. A list that cannot
// be filled is named and logged, and the program goes on: the lists that are there still
// serve, and the next start tries again.
void fillCommonCodeLists(QSqlDatabase &common)
{
    const QString script = GetProgramFolder() + CommonCodeListsScript;
    try {
        FillEmptyCommonCodeLists(common, script);
    } catch (const TavoError &error) {
        LogFailure(QStringLiteral("Kodlistor"), error);
        showError(QStringLiteral("Kodlistorna kunde inte läggas in från ") + script + QStringLiteral(":\r")
                  + error.message() + ContactSupport);
    }
}

// Attaches the common database that lies beside the herd database. ATTACH would quietly
// create an empty file where "Common" is missing, so a missing one is an error.
void attachCommon(const QSqlDatabase &herd)
{
    const QString folder = QFileInfo(herd.databaseName()).absolutePath();
    const QString commonFile = SqliteDb::filePath(folder, TDbGlobals::CommonDbName);
    if (!QFileInfo::exists(commonFile))
        throw DbError(QStringLiteral("Databasen %1 finns inte.").arg(TDbGlobals::CommonDbName));
    SqliteDb::exec(herd, QStringLiteral("ATTACH DATABASE ? AS ") + TDbGlobals::CommonSchema, {commonFile});
}

} // namespace

QSqlDatabase TDbGlobals::ownConnection(const QString &connectionName)
{
    if (QSqlDatabase::contains(connectionName)) return QSqlDatabase::database(connectionName, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
}

bool TDbGlobals::StartSqlServer()
{
    return StartSqlServerService(DatabaseFolder(), GetDbUserName(), GetDbPassword(), settings().GetHarpaFolder(),
                                 QStringLiteral("harpa.exe"), QStringLiteral("start+continue"),
                                 QStringLiteral("Microsoft SQL Server"));
}

bool TDbGlobals::CommonDbExists()
{
    return DatabaseExists(-1);
}

bool TDbGlobals::DatabaseExists(int herd)
{
    return SqlDatabaseExists(DatabaseFolder(), DatabaseNameFor(herd), GetDbUserName(), GetDbPassword());
}

bool TDbGlobals::OldHerdRegisterExists(const QString &folder)
{
    QString file = folder;
    if (!file.endsWith(QLatin1Char('/'))) file += QLatin1Char('/');
    file += OldHerdRegisterFile;
    if (QFileInfo::exists(file)) return true;
    // The dBase files come from a system whose file names ignore case: BESREG.DBF counts.
    const QFileInfo info(file);
    const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (name.compare(OldHerdRegisterFile, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString TDbGlobals::GetRebuildToolFileName()
{
    const QString defaultName = GetProgramFolder() + DefaultRebuildTool;
    if (!QFileInfo::exists(GetInstIniFileName())) return defaultName;
    return settings().ReadInstIni(QStringLiteral("Sökvägar"), QStringLiteral("Rekonstruera databas"), defaultName);
}

bool TDbGlobals::RunReconstruction()
{
    try {
        const QString tool = GetRebuildToolFileName();
        if (!QFileInfo(tool).isFile()) return false;
        int exitCode = -1;
        if (!RunAndWaitExitCode(tool, {QStringLiteral("/ALLOWSTART")}, SwShowNormal, nullptr, exitCode)) return false;
        return exitCode == 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool TDbGlobals::ReconstructionDone()
{
    try {
        QString toolVersion = GetFileVersionValue(GetRebuildToolFileName(), QStringLiteral("DatabaseVersion"));
        // Only the running program carries a version block here. The rebuild tool of a
        // release converts to that release's database version, which is the program's.
        if (toolVersion.isEmpty()) toolVersion = programDbVersion();
        const QString recorded =
            settings().ReadCommonIni(QStringLiteral("Rekonstruktion"), QStringLiteral("Version"), QString());
        return QString::compare(toolVersion, recorded, Qt::CaseSensitive) <= 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool TDbGlobals::OpenCommonDb(bool show)
{
    CommonDbCreated = false;
    QSqlDatabase common = ownConnection(m_commonConnectionName);
    if (CommonDbExists()) {
        OpenSqlConnection(common, DatabaseFolder(), CommonDbName, GetDbUserName(), GetDbPassword(), false, false);
    } else {
        CommonDbCreated = CreateCommonDb(common);
        if (!common.isValid() || !common.isOpen())
            throw DbError(QStringLiteral("Error creating or connecting to database: Common"));
    }
    bool result = false;
    try {
        // A database that cannot be connected counts as one whose update failed.
        if (!common.isOpen()) throw DbError(QStringLiteral("No database connection."));
        CommonDbOutdated = !UpdateDatabase(common, GetProgramFolder() + UpdateCommonScript);
        CreateGetPrimaryKeysProc(common, ViewKeys, false);
        result = true;
    } catch (const TavoError &) {
        common.close();
        showError(QStringLiteral("Fel vid uppdatering av databas: ") + CommonDbName + ContactSupport);
    }
    if (result && !CommonDbOutdated) fillCommonCodeLists(common);
    ShowWrongDbVersion(CommonDbName, show && CommonDbOutdated);
    return result;
}

bool TDbGlobals::CreateCommonDb(QSqlDatabase &connection)
{
    const QString script = GetProgramFolder() + CreateCommonScript;
    WaitCursor cursor;
    if (!QFileInfo::exists(script)) {
        cursor.restore();
        showError(QStringLiteral("Skriptfil saknas: ") + script);
        return false;
    }
    const QString folder = DatabaseFolder();
    const QString user = GetDbUserName();
    const QString password = GetDbPassword();
    const bool created = CreateSqlDatabase(folder, CommonDbName, user, password, false);
    bool connected = created && OpenSqlConnection(connection, folder, CommonDbName, user, password, false, false);
    if (!connected) connected = OpenSqlConnection(connection, folder, CommonDbName, user, password, false, false);
    if (!connected) return false;

    bool result = false;
    try {
        DbInfoMessage info(QStringLiteral("Skapar databas..."));
        runScriptFile(connection, script, ScriptKind::Create);
        result = true;
    } catch (const TavoError &) {
        result = false;
    }
    if (!result) {
        FreeSqlConnection(connection);
        // Only a database that this call made is taken away again; one that another
        // program made meanwhile is that program's.
        if (created) DropSqlDatabase(folder, CommonDbName, user, password, false);
    }
    return result;
}

bool TDbGlobals::OpenHerdDbConnection(QSqlDatabase &connection, bool &versionFlag, const QString &databaseName,
                                      bool show)
{
    // An empty or broken file would be taken for a new herd, or written into where its
    // pages are broken: it is restored from a backup or not opened at all.
    const QString damage = DatabaseDamage(DatabaseFolder(), databaseName);
    if (!damage.isEmpty() && !(show && OfferRestoreOfDamaged(*this, databaseName, DamageMessage(databaseName, damage))))
        return false;
    bool connected = OpenSqlConnection(connection, DatabaseFolder(), databaseName, GetDbUserName(),
                                       GetDbPassword(), false, false);
    if (connected) {
        try {
            attachCommon(connection);
        } catch (const TavoError &) {
            connection.close();
            connected = false;
        }
    }
    if (connected) CreateGetPrimaryKeysProc(connection, ViewKeys, false);
    if (!connected) {
        if (show)
            showError(QStringLiteral("Fel vid öppning av databas: ") + databaseName
                      + QStringLiteral("\r\rVälj Arkiv - Återställning - Aktuell besättning..."));
        return false;
    }
    try {
        const bool ok = UpdateDatabase(connection, GetProgramFolder() + UpdateHerdScript);
        if (ok) RunSqlScript(connection, ReadSqlScriptFile(GetProgramFolder() + HerdTempViewsScript));
        versionFlag = !ok;
        if (!ok) {
            connection.close();
            ShowWrongDbVersion(databaseName, show);
        }
        return ok;
    } catch (const TavoError &) {
        connection.close();
        showError(QStringLiteral("Fel vid uppdatering av databas: ") + databaseName + ContactSupport);
        return false;
    }
}

bool TDbGlobals::UpdateDatabase(QSqlDatabase &connection, const QString &scriptFile)
{
    LastDbVersion = GetDbVersion(connection);
    const QString programVersion = programDbVersion();
    if (LastDbVersion == programVersion) return true;

    WaitCursor cursor;
    if (!QFileInfo::exists(scriptFile)) return false;
    // The information window leaves the focus with the window the user works in.
    DbInfoMessage info(QStringLiteral("Uppdaterar databasstruktur..."));

    runScriptFile(connection, scriptFile, ScriptKind::Update);
    return GetDbVersion(connection) == programVersion;
}

void TDbGlobals::ShowWrongDbVersion(const QString &databaseName, bool show)
{
    if (!show) return;
    QString restore;
    if (databaseName == QLatin1String("master"))
        restore = QStringLiteral("Systemdata...");
    else if (databaseName == CommonDbName)
        restore = QStringLiteral("Gemensam data...");
    else
        restore = QStringLiteral("Aktuell besättning...");
    showError(QStringLiteral("Fel version av databas: ") + databaseName + QStringLiteral("\r\rVälj Arkiv - Återställning - ")
              + restore);
}
