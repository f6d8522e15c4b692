#pragma once
// The suite's entry to its configuration, created by every program before anything else:
// the program, data, communication, backup and service folders, the installation file
// tavoinst.ini (program folder, read only) and the suite file tavo.ini (data folder, shared
// by all four programs), the running module's application id and the database login.
//
// Folders on Linux:
// - The program folder is the folder of the running program (QCoreApplication::
//   applicationDirPath()) with a trailing '/'; tests point it elsewhere with
//   SetProgramFolderOverride.
// - The common application-data folder is QStandardPaths::GenericDataLocation, so the
//   default data folder is <that>/tornlid/tavo. The program-files folder (default of the
//   service-utility folder) is /opt.
// - A folder configured in tavoinst.ini [Sökvägar] is returned exactly as written.
//
// Databases: DBHostName keeps its meaning as the place of the databases. With an embedded
// database that place is a folder: an absolute path in DBHostName is that folder; anything
// else, such as the installation default "(local)\TAVO" (a server as machine\instance),
// means the folder "databases" in the data folder. GetDatabaseFolder gives the result.
//
// The database login (GetDbUserName, GetDbPassword) is a setting of the installation in
// tavoinst.ini [Databas] DbUserName (default "sa") and DbPassword (default empty). No
// password is built into the programs, and the password is never logged or shown. The
// embedded database does not use the login.
#include <QLatin1String>
#include <QString>

#include <array>

// Application ids: the modules of the suite, 0 standing for all of them.
enum TAppId : quint8 {
    apAll = 0,
    apFerbo = 1,
    apFlinta = 2,
    apUlmorat = 3,
    apDravell = 4,
};
constexpr int MaxAppId = apDravell; // ids above it are never valid

// Module names, indexed by application id: used in refusal texts, as the key of a module's
// program file in tavoinst.ini [Sökvägar] and in the programs' single-instance names.
inline constexpr std::array<QLatin1String, MaxAppId + 1> ModuleNames{
    QLatin1String(""), QLatin1String("Ferbo"), QLatin1String("Flinta"), QLatin1String("Ulmoran"),
    QLatin1String("Dravell")};

// Program files of the modules in the program folder, indexed by application id.
inline constexpr std::array<QLatin1String, MaxAppId + 1> ProgramFiles{
    QLatin1String(""), QLatin1String("ferbo"), QLatin1String("flinta"), QLatin1String("ulmora"),
    QLatin1String("dravell")};

class TZelTaVoMsgHandler {
public:
    // Reads both ini files and creates the communication and backup folders. Never
    // raises: when a file cannot be read, ErrorText says which, and the program shows it
    // and stops.
    TZelTaVoMsgHandler();
    TZelTaVoMsgHandler(const TZelTaVoMsgHandler &) = delete;
    TZelTaVoMsgHandler &operator=(const TZelTaVoMsgHandler &) = delete;

    // Empty, or "Fel vid läsning av " and the full name of the file that failed.
    QString ErrorText;
    // The running program's id, set by the program body right after creation.
    quint8 AppId = apAll;
    QString InstIniFileName;   // <program folder>tavoinst.ini
    QString CommonIniFileName; // <data folder>/tavo.ini

    // Read once at creation; a change of the files reaches them at the next start.
    bool SkipAutoBackup = false;   // tavoinst.ini [Special] Param1 is "1"
    bool SkipLabelCheck = false;   // tavoinst.ini [Special] Param2 is "1"
    bool MessagesDisabled = false; // tavo.ini [Debug] DisableMessages is "1"
    QString LogFilePath;           // tavo.ini [Debug] LogFilePath
    bool LogActive = false;        // tavo.ini [Debug] Active is "1"
    qint32 AutoBackupMaxGenerations = 30;
    qint32 MessageTimeout = 10;      // milliseconds
    qint32 CloseAppTimeout = 200;    // milliseconds
    qint32 CloseAllAppTimeout = 1000; // milliseconds
    qint32 CloseAllMDITimeout = 1000; // milliseconds
    QString DBHostName;              // tavo.ini [Settings] DBHostName, default "(local)\TAVO"

    // State of the message protocol between the programs.
    quint8 AwaitedAppId = apAll;
    std::array<quint8, MaxAppId + 1> Answers{};

    // The folders. Each call reads tavoinst.ini anew; only the program folder ends in '/'.
    QString GetProgramFolder() const;
    QString GetDataFolder() const;
    QString GetCommDataFolder() const;
    QString GetBackupFolder() const;
    QString GetBackupServiceFolder() const;
    QString GetBackupServiceLocalFolder() const;
    QString GetHarpaFolder() const;
    // The folder of the database files (see the top of this file).
    QString GetDatabaseFolder() const;

    // tavo.ini [Settings] BackupService: on unless it is present and not "1".
    bool GetBackupServiceEnabled() const;
    void SetBackupServiceEnabled(bool enabled);

    QString GetDbUserName() const;
    QString GetDbPassword() const;

    // One key, read or written anew at every call; failures of the file raise TavoError.
    QString ReadInstIni(const QString &section, const QString &key, const QString &defaultValue) const;
    QString ReadCommonIni(const QString &section, const QString &key, const QString &defaultValue) const;
    // An empty value leaves the key present and empty.
    void WriteCommonIni(const QString &section, const QString &key, const QString &value);

    // Points the program folder at another folder (tests); an empty text restores the
    // folder of the running program. Takes effect for handlers created afterwards too.
    static void SetProgramFolderOverride(const QString &folder);

private:
    void ReadInstallation();
    void ReadSuiteSettings();
    // Makes the programs reachable for each other's messages; filled in together with the
    // message protocol. Not called when MessagesDisabled.
    void RegisterMessages();
};

// The one handler of the running program, created and owned by the program body.
inline TZelTaVoMsgHandler *ZelTaVoMsgHandler = nullptr;
