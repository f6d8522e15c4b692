/*
 * Holds the program's settings and the herd being worked on, and answers questions about that herd
 * from the common database. The constructor loads the settings from the ini file, and
 * WriteSettings stores them again together with the current herd. The herd methods rest on
 * Association and Herd, which SelectHerd sets: herdKey turns them into the key for yr_besreg, and
 * HerdDbName derives the name of the herd database from Herd. The web-service login belongs to the
 * same pair and is loaded separately by ReadWebServiceLogin.
 */
#include "FerboGlobals.h"

#include "ControlRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "IniFile.h"
#include "SqliteDb.h"
#include "StatusLine.h"
#include "TavoDef.h"
#include "WebService.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QFileInfo>
#include <QStatusBar>

namespace Ferbo {

namespace {
const QString kPaths = QStringLiteral("Sökvägar");
const QString kWebService = QStringLiteral("WebService");
const QString kCurrent = QStringLiteral("Aktuell");
// Used as a section name for IniFile, although it has the form of a registry path.
const QString kAppPathsSection = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE");

// Callers must test the result, since a herd of 0 alone does not tell a failed parse from a typed
// zero.
bool herdNumberOf(const QString &text, int &herd)
{
    herd = 0;
    return TryParseInt(text.trimmed(), herd);
}
} // namespace

// Gives the folder of the browser program, not the program itself: C:\Apps\web.exe becomes
// C:/Apps. A blank entry or any exception gives an empty string, so ReadSettings can use the
// result as a default value.
QString FindBrowserPath()
{
    try {
        const QString program =
            IniFile(TZelWS::TimeoutSettingsFile()).ReadString(kAppPathsSection, QStringLiteral("@"), QString());
        if (IsBlank(program)) return {};
        return QFileInfo(QDir::fromNativeSeparators(program.trimmed())).path();
    } catch (...) {
        return {};
    }
}

TGlobals::TGlobals(TDbGlobals &db, TTavoGlobals &tavo)
    : m_db(db), m_tavo(tavo), m_settings(tavo.GetProgramIniFileName())
{
    // The result is not tested, so a TavoError while reading the settings does not stop the object
    // from being built.
    ReadSettings();
}

TGlobals::~TGlobals() = default;

QSqlDatabase TGlobals::common() const { return m_db.CommonConnection(); }
QSqlDatabase TGlobals::herdDb() const { return m_db.HerdConnection(); }

// The values come in the order association, herd, which the placeholders of each query must
// follow. An empty association or an unparsable herd is bound as NULL, and in SQL a comparison
// with = NULL is never true.
QVariantList TGlobals::herdKey() const
{
    // An association or herd that is no number matches no row.
    const QVariant association = Association.isEmpty() ? QVariant() : QVariant(Association.toInt());
    int herd = 0;
    return {association, herdNumberOf(Herd, herd) ? QVariant(herd) : QVariant()};
}

// ---- ferbo.ini --------------------------------------------------------------------------

bool TGlobals::ReadSettings()
{
    try {
        IniFile ini(IniFileName());
        ScalerActive = ini.ReadBool(QStringLiteral("Scaler"), QStringLiteral("Active"), false);
        ScalerPercent = ini.ReadInteger(QStringLiteral("Scaler"), QStringLiteral("Percent"), 100);
        // The cast keeps the low eight bits, so a stored 256 would be read as 0.
        KommProg = quint8(ini.ReadInteger(kPaths, QStringLiteral("KommProg"), 0));
        // The default is an argument, so FindBrowserPath runs on each read, also when the key has
        // a value.
        KommProgPath = ini.ReadString(kPaths, QStringLiteral("KommProgPath"), FindBrowserPath());

        const QString defaultPortal = m_tavo.GetWebVorkURL();
        WebVorkURL = ini.ReadString(kPaths, QStringLiteral("WebVorkURL"), defaultPortal);
        // Only the stored address is lowercased, so FormerWebVorkURL itself has to be in lower
        // case to match. A match is replaced by the current default and written back at once, so
        // the next read finds the new address.
        if (WebVorkURL.toLower() == FormerWebVorkURL) {
            WebVorkURL = defaultPortal;
            ini.WriteString(kPaths, QStringLiteral("WebVorkURL"), WebVorkURL);
        }
        const QString defaultService = m_tavo.GetWebServiceURL();
        WebServiceURL = ini.ReadString(kWebService, QStringLiteral("URL"), defaultService);
        // The service address is moved on in the same way as the portal address above.
        if (WebServiceURL.toLower() == FormerWebServiceURL) {
            WebServiceURL = defaultService;
            ini.WriteString(kWebService, QStringLiteral("URL"), WebServiceURL);
        }
        WebServiceFunction = ini.ReadInteger(kWebService, QStringLiteral("Function"), m_tavo.GetWebServiceFetchFunc());

        // Keys and sections of earlier versions that nothing reads any more.
        for (const char *key : {"KommDataPath", "KommURL", "KommScriptPath", "YnkDataPath"})
            ini.DeleteKey(kPaths, QLatin1String(key));
        for (const char *section : {"Import", "Tablhant", "Sec", "Maskinfil"}) ini.EraseSection(QLatin1String(section));
    } catch (const TavoError &) {
        // ReportFile does not depend on the ini file, so it is set on the failure path as well.
        ReportFile = DataPath() + QStringLiteral("/RPFIL.RPT");
        return false;
    }
    ReportFile = DataPath() + QStringLiteral("/RPFIL.RPT");
    return true;
}

// The Scaler values are not written here, so the file keeps whatever it has for them.
bool TGlobals::WriteSettings()
{
    try {
        IniFile ini(IniFileName());
        ini.WriteString(kCurrent, QStringLiteral("Förening"), Association);
        ini.WriteString(kCurrent, QStringLiteral("Besättning"), Herd);
        ini.WriteInteger(kPaths, QStringLiteral("KommProg"), KommProg);
        ini.WriteString(kPaths, QStringLiteral("KommProgPath"), KommProgPath);
        ini.WriteString(kPaths, QStringLiteral("WebVorkURL"), WebVorkURL);
        ini.WriteString(kWebService, QStringLiteral("URL"), WebServiceURL);
        ini.WriteInteger(kWebService, QStringLiteral("Function"), WebServiceFunction);
        return true;
    } catch (const TavoError &) {
        return false;
    }
}

// Unlike ReadSettings, this catches nothing, so an IniFile error reaches the caller.
bool TGlobals::ReadIniBool(const QString &section, const QString &key, bool defaultValue) const
{
    return IniFile(IniFileName()).ReadBool(section, key, defaultValue);
}

void TGlobals::WriteIniBool(const QString &section, const QString &key, bool value)
{
    IniFile(IniFileName()).WriteBool(section, key, value);
}

// ---- The current herd -------------------------------------------------------------------

bool TGlobals::SelectHerd(const QString &herd, bool showVersion)
{
    // An unparsable or unregistered number returns false before Association and Herd are touched,
    // so the earlier selection stays. A failed query throws instead.
    int number = 0;
    if (!herdNumberOf(herd, number)) return false;
    QSqlQuery query(common());
    query.prepare(QStringLiteral("SELECT idfornr, idbesnr FROM yr_besreg WHERE idbesnr = ?"));
    query.addBindValue(number);
    if (!query.exec()) throw DbError(query.lastError().text());
    if (!query.next()) return false;
    Association = query.value(0).isNull() ? QString() : QString::number(query.value(0).toInt());
    // Stored from the parsed number, so " 123 " becomes "123". This must come before OpenHerdDb,
    // because HerdDbName reads Herd. If opening then fails, the new herd remains selected.
    Herd = QString::number(number);
    // Ends the SELECT, so it is no longer active on the common connection while the herd database
    // is opened.
    query.finish();
    return m_db.OpenHerdDb(HerdDbName(), showVersion);
}

QString TGlobals::HerdText() const
{
    if (Herd.isEmpty()) return {};
    return FormatHerdId(QStringLiteral("SE"), Herd);
}

QString TGlobals::HerdDbName() const { return HerdDbNameStr(Herd); }

QString TGlobals::HerdName() const
{
    return SqliteDb::selectValue(common(),
                                 QStringLiteral("SELECT bebesnamn FROM yr_besreg WHERE idfornr = ? AND idbesnr = ?"),
                                 herdKey())
        .toString();
}

bool TGlobals::GetMottReg() const
{
    // A NULL or 0 in kdmottreg reads as false.
    return SqliteDb::selectValue(common(),
                                 QStringLiteral("SELECT kdmottreg FROM yr_besreg WHERE idfornr = ? AND idbesnr = ?"),
                                 herdKey())
        .toBool();
}

void TGlobals::SetMottReg(bool on)
{
    QVariantList values{on ? 1 : 0};
    // Appends the two key values as separate elements after the flag. Switching on for association
    // 12 and herd 345 binds 1, 12, 345, matching the three placeholders in order.
    values << herdKey();
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET kdmottreg = ? WHERE idfornr = ? AND idbesnr = ?"),
                   values);
}

// ---- The herd's web-service login --------------------------------------------------------

void TGlobals::ReadWebServiceLogin()
{
    // Cleared before loading, so that if the load throws, the login of a previously selected herd
    // does not remain in the fields.
    WebServiceUser.clear();
    WebServicePassword.clear();
    const THerdServiceLogin login =
        LoadHerdServiceLogin(common(), Association.toInt(), Herd.toInt(), m_tavo.GetScramblerKey());
    WebServiceUser = login.user;
    WebServicePassword = login.password;
}

void TGlobals::WriteWebServiceLogin()
{
    // Uses the same ids and scrambler key as ReadWebServiceLogin; the two calls must stay in step
    // for a saved login to be found and read again.
    SaveHerdServiceLogin(common(), Association.toInt(), Herd.toInt(), WebServiceUser, WebServicePassword,
                         m_tavo.GetScramblerKey());
}

// ---- Paths and version texts ------------------------------------------------------------------

QString TGlobals::DataPath() const { return m_tavo.GetDataFolder(); }

QString TGlobals::HerdPath() const
{
    QString path = DataPath();
    // A data folder given as D:/data or D:/data/ leads to the same path. No slash is added at the
    // end; OldSendingFileName puts in its own.
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path + HerdDbName();
}

QString TGlobals::IniFileName() const { return m_tavo.GetProgramIniFileName(); }

QString TGlobals::ProductName() { return GetFileVersionValue(QStringLiteral("ProductName")); }
QString TGlobals::FileDescription() { return GetFileVersionValue(QStringLiteral("FileDescription")); }
QString TGlobals::ProductVersion() { return GetFileVersionValue(QStringLiteral("ProductVersion")); }
QString TGlobals::FileVersion() { return GetFileVersionValue(QStringLiteral("FileVersion")); }
QString TGlobals::LegalCopyright() { return GetFileVersionValue(QStringLiteral("LegalCopyright")); }
QString TGlobals::CompanyName() { return GetFileVersionValue(QStringLiteral("CompanyName")); }
QString TGlobals::DatabaseVersion() { return GetFileVersionValue(QStringLiteral("DatabaseVersion")); }

// The leading :: picks the function outside the Ferbo namespace.
void TGlobals::setStatusText(const QString &firstLine) { ::ShowStatusText(StatusBar.data(), firstLine); }

} // namespace Ferbo
