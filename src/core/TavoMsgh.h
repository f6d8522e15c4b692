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
//
// The message protocol between the programs (the second half of the class) runs over the
// local bus of TavoMsgBus.h; see the methods below the ini access. A program body joins it
// so: create the handler, show ErrorText and stop when it is set, set AppId, call
// AcquireSingleInstance (false: end at once), build the main window, then
// InstallMessageHook with the program's own answers (TavoMsgShell.h). Only the main thread
// uses the handler; while it waits for another program its event loop keeps running, so
// requests of others are answered meanwhile.
#include "TavoMsgDefs.h"

#include <QLatin1String>
#include <QString>

#include <array>
#include <memory>

class QLockFile;
class TZelTaVoBus;
class TZelTaVoProgramShell;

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
    ~TZelTaVoMsgHandler();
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

    // State of the message protocol between the programs: the module whose answer the
    // program's own latest request awaits, and the statuses answered to it per module.
    quint8 AwaitedAppId = apAll;
    std::array<quint8, MaxAppId + 1> Answers{};
    // The message numbers of the requests, indexed by request code; all 0 while the
    // messages are not registered (messages disabled).
    std::array<quint32, RequestCount + 1> MessageIds{};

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

    // ---- The message protocol between the programs ----------------------------------
    // Handles ("windows") are the programs' handles on the bus; a program's own handle is
    // ApplicationHandle(), and the methods that take ownHandle expect that value.

    // This program's handle: its process id (never the broadcast window).
    static quint32 ApplicationHandle();

    // Turns a message into its request code 0-14; the outs are set only where the message
    // carries a valid value. An answer (14) stores its status in Answers.
    int DecodeMessage(quint32 msg, quint32 wParam, quint32 lParam, quint32 ownHandle, quint32 &msgId,
                      quint32 &senderHandle, quint8 &moduleId, quint8 &status);

    // Synchronous send to one window (BroadcastWindow: every other program) with lParam =
    // status + module id * 65536. A request starts a new answer table for the module; an
    // answer leaves the table of the program's own request alone. Disabled: 0, nothing
    // sent; otherwise the window's result (1 when it handled the message, 0 when it did not
    // or was not reached; for the broadcast window the number of programs that took it).
    qint32 SendToWindow(quint32 window, TZelTaVoRequest message, quint32 wParam, quint8 moduleId, quint8 status);
    // Synchronous send to the program(s) of the target module (every other program for
    // apAll), one after the other. Disabled: 0; otherwise 1.
    qint32 BroadcastToApp(TZelTaVoRequest message, quint32 wParam, quint8 targetAppId, quint8 status);
    // Answers the request of the program with the given handle.
    void SendAnswer(quint32 window, quint8 status);
    void ResetAnswers(quint8 appId);
    // Waits, with the event loop running, until the awaited module has answered reOk (true)
    // or timeoutMs has passed (false).
    bool WaitForAnswer(int timeoutMs);

    bool IsAppActive(quint32 ownHandle, quint8 appId);
    // Index = module id; [0] is always false, the own module counts as not running.
    std::array<bool, MaxAppId + 1> GetRunningApps(quint32 ownHandle);
    int CountRunningApps(quint32 ownHandle);

    // Asks the target module (0: every running module, Ferbo, Flinta, Ulmora, Dravell in
    // turn) and stops at the first that does not agree, showing its reason. A module that
    // does not run counts as agreeing. Disabled: true. A target above 4 raises TavoError.
    bool SendAppMessage(quint32 ownHandle, quint8 targetAppId, TZelTaVoRequest message);
    // Shows the refusal text of the awaited module, or (none awaited) those of every
    // module but the given one, each in an information box.
    void ShowRefusals(quint8 appId);
    // Brings the module to the front, or starts its program file when it does not answer
    // (a missing file: "Programfil saknas: '<file>'"). Disabled, or an id outside 1-4:
    // nothing.
    void ActivateApp(quint32 ownHandle, quint8 appId);

    bool PrepareCloseApp(quint32 ownHandle, quint8 targetAppId);
    bool CloseApp(quint32 ownHandle, quint8 targetAppId);
    bool RefreshClient(quint32 ownHandle, quint8 targetAppId);
    // Any error gives false.
    bool PrepareDisconnectDatabase(quint32 ownHandle, quint8 targetAppId);
    bool DisconnectDatabase(quint32 ownHandle, quint8 targetAppId);
    // The herd goes to tavo.ini [Ny] Besättning; emptied again when a module refuses. Any
    // error gives false.
    bool PrepareChangeClient(quint32 ownHandle, quint8 targetAppId, int herd);
    bool PrepareNewClient(quint32 ownHandle, quint8 targetAppId, int herd);
    bool PrepareDeleteClient(quint32 ownHandle, quint8 targetAppId, int herd);
    // Empties [Ny], writes the herd to [Aktuell] Besättning (kept also when a module
    // refuses) and tells the modules to open it. Any error gives false.
    bool ChangeClient(quint32 ownHandle, quint8 targetAppId, int herd);
    // tavo.ini [Aktuell] / [Ny] Besättning as a number; 0 when empty or no number.
    int GetCurrentClient() const;
    int GetNewClient() const;

    // The program file started when the module is activated and does not run: tavoinst.ini
    // [Sökvägar] <module name>, by default the program folder and the module's program file.
    QString ProgramFileOf(quint8 appId) const;
    // The module's program file exists and can be started.
    bool IsAppInstalled(quint8 appId) const;

    // Appends the line to the message log; a failure raises TavoError.
    void WriteLog(const QString &line) const;
    // LogFilePath followed by "/tavolog.txt".
    QString LogFileName() const;
    // The log names, padded with blanks or cut to 32, 14 and 21 characters.
    QString MessageIdToName(quint32 msgId) const;
    static QString AppIdToName(quint32 appId);
    static QString ResultToName(quint32 result);

    // Installs the program's answers to the requests and makes the program reachable as
    // its module (AppId). False when messages are disabled, AppId is no module, or
    // another copy of the module is reachable. The shell must outlive the handler or be
    // removed with nullptr first.
    bool InstallMessageHook(TZelTaVoProgramShell *shell);

    // Module name, " - " and the product name: the name of the single-instance lock.
    QString MutexName() const;
    // Takes the single-instance lock of the module for the handler's lifetime. False when
    // another copy of the module holds it: the activate request has then been sent to
    // that copy, and the program ends.
    bool AcquireSingleInstance(quint32 ownHandle);

private:
    void ReadInstallation();
    void ReadSuiteSettings();
    // Numbers the 14 requests and joins the bus. Not called when MessagesDisabled.
    void RegisterMessages();
    // Every message that reaches the program: decoded, answered through the shell.
    qint32 ReceiveMessage(quint32 msg, quint32 wParam, quint32 lParam);
    void AnswerRequest(int code, quint32 sender);
    quint8 AnswerCloseRequest();
    bool PrepareClient(quint32 ownHandle, quint8 targetAppId, int herd, TZelTaVoRequest message);
    // Date, time and the own module's symbol: the start of every log line but the markers.
    QString LogLinePrefix() const;
    QString SendLogLine(quint32 window, quint32 msgId, quint32 wParam, quint8 moduleId, quint8 status) const;

    std::unique_ptr<TZelTaVoBus> m_bus;
    TZelTaVoProgramShell *m_shell = nullptr;
    std::unique_ptr<QLockFile> m_instanceLock;
};

// The one handler of the running program, created and owned by the program body.
inline TZelTaVoMsgHandler *ZelTaVoMsgHandler = nullptr;
