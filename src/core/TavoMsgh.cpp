#include "TavoMsgh.h"

#include "Errors.h"
#include "IniFile.h"
#include "SysHelpers.h"
#include "TavoMsgBus.h"

#include <QLockFile>

#include <QDir>
#include <QFileInfo>

namespace {

const QString kPaths = QStringLiteral("Sökvägar");
const QString kSpecial = QStringLiteral("Special");
const QString kDebug = QStringLiteral("Debug");
const QString kSettingsSection = QStringLiteral("Settings");
const QString kDatabase = QStringLiteral("Databas");
const QString kDefaultDbHost = QStringLiteral("(local)\\TAVO");

// The machine-wide data folder; empty when it cannot be determined, and the defaults
// built on it then begin with the separator.
QString commonAppDataFolder()
{
    return GetCommonAppDataFolder();
}

QString programFilesFolder()
{
    return GetProgramFilesFolder();
}

QString readError(const QString &fileName)
{
    return QStringLiteral("Fel vid läsning av ") + fileName;
}

// Creates the folder with its parents. An empty name is a fault of the installation file;
// a folder that cannot be created is passed over, and the first write into it fails.
void forceFolder(const QString &folder)
{
    if (folder.isEmpty())
        throw TavoError(QStringLiteral("Tomt mappnamn"));
    QDir().mkpath(folder);
}

// A folder of the installation file that cannot be used as it stands; its text names the
// setting, so that the installation can be mended.
class FolderSettingError : public TavoError {
public:
    using TavoError::TavoError;
};

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// Every folder the suite writes into comes from here: a control character (a NUL byte
// cuts the name short for the operating system) or a relative name (which would follow
// whatever folder the program was started in) would put files where nobody looks.
void checkFolderSetting(const QString &fileName, const QString &section, const QString &key, const QString &folder)
{
    if (folder.isEmpty()) return; // refused by forceFolder with the file's read error
    const QString setting = QStringLiteral("Inställningen [") + section + QStringLiteral("] ") + key
                            + QStringLiteral(" i ") + QDir::toNativeSeparators(fileName);
    if (hasControlCharacter(folder))
        throw FolderSettingError(setting + QStringLiteral(" innehåller ett styrtecken och kan inte användas som mapp."));
    if (!QDir::isAbsolutePath(folder))
        throw FolderSettingError(setting + QStringLiteral(" (\"") + folder
                                 + QStringLiteral("\") är ingen fullständig sökväg och kan inte användas som mapp."));
}

} // namespace

TZelTaVoMsgHandler::TZelTaVoMsgHandler()
{
    try {
        ReadInstallation();
    } catch (const FolderSettingError &e) {
        ErrorText = e.message();
        return;
    } catch (...) {
        ErrorText = readError(InstIniFileName);
        return;
    }
    try {
        ReadSuiteSettings();
    } catch (const FolderSettingError &e) {
        ErrorText = e.message();
        return;
    } catch (...) {
        ErrorText = readError(CommonIniFileName);
        return;
    }
    if (!MessagesDisabled)
        RegisterMessages();
}

TZelTaVoMsgHandler::~TZelTaVoMsgHandler() = default;

void TZelTaVoMsgHandler::ReadInstallation()
{
    InstIniFileName = GetProgramFolder() + QStringLiteral("tavoinst.ini");
    const IniFile inst(InstIniFileName);
    SkipAutoBackup = inst.ReadBool(kSpecial, QStringLiteral("Param1"), false);
    SkipLabelCheck = inst.ReadBool(kSpecial, QStringLiteral("Param2"), false);
    checkFolderSetting(InstIniFileName, kPaths, QStringLiteral("Data"), GetDataFolder());
    checkFolderSetting(InstIniFileName, kPaths, QStringLiteral("KommData"), GetCommDataFolder());
    checkFolderSetting(InstIniFileName, kPaths, QStringLiteral("Backup"), GetBackupFolder());
    checkFolderSetting(InstIniFileName, kPaths, QStringLiteral("BackupService"), GetBackupServiceFolder());
    checkFolderSetting(InstIniFileName, kPaths, QStringLiteral("BackupServiceLocal"), GetBackupServiceLocalFolder());
    // The data folder is made like the others, and named here when it cannot be: tavo.ini
    // and every database lie in it, and the first write there would fail with less to say.
    const QString data = GetDataFolder();
    forceFolder(data);
    if (!QFileInfo(data).isDir())
        throw FolderSettingError(QStringLiteral("Datamappen ") + QDir::toNativeSeparators(data)
                                 + QStringLiteral(" finns inte och kan inte skapas. Kontrollera inställningen [Sökvägar] Data i ")
                                 + QDir::toNativeSeparators(InstIniFileName) + u'.');
    forceFolder(GetCommDataFolder());
    forceFolder(GetBackupFolder());
}

void TZelTaVoMsgHandler::ReadSuiteSettings()
{
    CommonIniFileName = GetDataFolder() + QStringLiteral("/tavo.ini");
    const IniFile common(CommonIniFileName);
    MessagesDisabled = common.ReadBool(kDebug, QStringLiteral("DisableMessages"), false);
    LogFilePath = common.ReadString(kDebug, QStringLiteral("LogFilePath"), QString());
    LogActive = common.ReadBool(kDebug, QStringLiteral("Active"), false);
    AutoBackupMaxGenerations = common.ReadInteger(kSettingsSection, QStringLiteral("AutoBackupMaxGenerations"), 30);
    MessageTimeout = common.ReadInteger(kSettingsSection, QStringLiteral("MessageTimeout"), 10);
    CloseAppTimeout = common.ReadInteger(kSettingsSection, QStringLiteral("CloseAppTimeout"), 200);
    CloseAllAppTimeout = common.ReadInteger(kSettingsSection, QStringLiteral("CloseAllAppTimeout"), 1000);
    CloseAllMDITimeout = common.ReadInteger(kSettingsSection, QStringLiteral("CloseAllMDITimeout"), 1000);
    DBHostName = common.ReadString(kSettingsSection, QStringLiteral("DBHostName"), kDefaultDbHost);
    // A host name that is a path is the database folder.
    if (QDir::isAbsolutePath(DBHostName) || hasControlCharacter(DBHostName))
        checkFolderSetting(CommonIniFileName, kSettingsSection, QStringLiteral("DBHostName"), DBHostName);
}

QString TZelTaVoMsgHandler::GetProgramFolder() const
{
    return ::GetProgramFolder();
}

QString TZelTaVoMsgHandler::GetDataFolder() const
{
    return ReadInstIni(kPaths, QStringLiteral("Data"), commonAppDataFolder() + QStringLiteral("/tornlid/tavo"));
}

QString TZelTaVoMsgHandler::GetCommDataFolder() const
{
    return ReadInstIni(kPaths, QStringLiteral("KommData"), commonAppDataFolder() + QStringLiteral("/tornlid/tavo"));
}

QString TZelTaVoMsgHandler::GetBackupFolder() const
{
    return ReadInstIni(kPaths, QStringLiteral("Backup"),
                       commonAppDataFolder() + QStringLiteral("/tornlid/tavo/backup"));
}

QString TZelTaVoMsgHandler::GetBackupServiceFolder() const
{
    return ReadInstIni(kPaths, QStringLiteral("BackupService"),
                       commonAppDataFolder() + QStringLiteral("/tornlid/backupservice"));
}

QString TZelTaVoMsgHandler::GetBackupServiceLocalFolder() const
{
    return ReadInstIni(kPaths, QStringLiteral("BackupServiceLocal"),
                       commonAppDataFolder() + QStringLiteral("/tornlid/tavo/backupservice"));
}

QString TZelTaVoMsgHandler::GetHarpaFolder() const
{
    return ReadInstIni(kPaths, QStringLiteral("Harpa"), programFilesFolder() + QStringLiteral("/tornlid/harpa"));
}

QString TZelTaVoMsgHandler::GetDatabaseFolder() const
{
    if (QDir::isAbsolutePath(DBHostName))
        return DBHostName;
    return GetDataFolder() + QStringLiteral("/databases");
}

bool TZelTaVoMsgHandler::GetBackupServiceEnabled() const
{
    return ReadCommonIni(kSettingsSection, QStringLiteral("BackupService"), QStringLiteral("1")) == QLatin1String("1");
}

void TZelTaVoMsgHandler::SetBackupServiceEnabled(bool enabled)
{
    WriteCommonIni(kSettingsSection, QStringLiteral("BackupService"), enabled ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TZelTaVoMsgHandler::GetDbUserName() const
{
    return ReadInstIni(kDatabase, QStringLiteral("DbUserName"), QStringLiteral("sa"));
}

QString TZelTaVoMsgHandler::GetDbPassword() const
{
    return ReadInstIni(kDatabase, QStringLiteral("DbPassword"), QString());
}

QString TZelTaVoMsgHandler::ReadInstIni(const QString &section, const QString &key, const QString &defaultValue) const
{
    return IniFile(InstIniFileName).ReadString(section, key, defaultValue);
}

QString TZelTaVoMsgHandler::ReadCommonIni(const QString &section, const QString &key, const QString &defaultValue) const
{
    return IniFile(CommonIniFileName).ReadString(section, key, defaultValue);
}

void TZelTaVoMsgHandler::WriteCommonIni(const QString &section, const QString &key, const QString &value)
{
    IniFile(CommonIniFileName).WriteString(section, key, value);
}

void TZelTaVoMsgHandler::SetProgramFolderOverride(const QString &folder)
{
    SetProgramFolderForTesting(folder);
}
