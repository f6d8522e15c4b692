#pragma once
// Helpers that talk to the operating system: the start-up checks of every program,
// single instance, starting other programs and waiting for them, special folders, the
// version texts, the database service state, the Internet state, the folder-choice dialog
// and writing a text file. All run on the program's one thread; the waiting routines keep
// the event loop running, so timers, paints and input of the program's windows go on.
//
// How the platform maps onto Linux:
// - Named mutexes are lock files (QLockFile) in the runtime folder
//   (QStandardPaths::RuntimeLocation, else the temporary folder), one per name, the name
//   percent-encoded into a safe file name. A lock left by a process that died is taken
//   over, as an abandoned mutex is.
// - Special folders: CSIDL_COMMON_APPDATA (35) is QStandardPaths::GenericDataLocation
//   (writable location, e.g. ~/.local/share); CSIDL_PROGRAM_FILES (38) is /opt, where
//   add-on program packages live. Any other identifier has no counterpart: empty text.
// - The program folder is the folder of the running program file
//   (QCoreApplication::applicationDirPath()); tests may point it elsewhere.
// - The version block is the set of constants generated at build time (VersionInfo.h);
//   only the running program has one. FileDescription is set by each program at start.
// - The database is embedded in the process; there is no service to query, so the
//   service routines report it as running.
// - App Paths: a program registered by name is found on the PATH.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// ---- Start-up and single instance --------------------------------------------------

// True on the platform the suite is built for (Linux).
bool IsSupportedWindows();
// Window ghosting does not exist here: the window manager never replaces an unresponsive
// window of ours, so there is nothing to switch off. Kept for the program bodies' order.
void DisableWindowsGhosting();
// True while some process (this one included) holds the named lock.
bool MutexExists(const QString &name);
// Claims the named lock for the life of the process. True when another process holds it;
// false when this process holds it now (also when it held it already), or when no lock
// file can be made at all.
bool ClaimSingleInstance(const QString &name);
// Full name of the lock file that stands for the named mutex.
QString MutexLockFileName(const QString &name);

// ---- Starting other programs ------------------------------------------------------

// Window states of the started program. The started program decides itself how it shows
// its windows here; the value is accepted so that the calls read the same everywhere.
enum ShowState : int { SwHide = 0, SwShowNormal = 1, SwShowMinimized = 2, SwShowMaximized = 3 };

// Exit code reported while the started process still runs.
inline constexpr int StillActiveExitCode = 259;
// Exit code reported for a process that was ended by a signal.
inline constexpr int CrashedExitCode = -1;

// Starts the program with its arguments (no shell; a path with spaces stays one program)
// and waits, the event loop running, until it ends or *goOn turns false (goOn may be
// null: wait until the end). exitCode is the process's exit code, StillActiveExitCode
// when waiting stopped first (the process runs on). False only when it cannot start.
bool RunAndWaitExitCode(const QString &program, const QStringList &arguments, int showState,
                        const bool *goOn, int &exitCode);
// The same for one command-line text, split into program and arguments by
// QProcess::splitCommand (quote a program path that holds spaces).
bool RunAndWaitExitCode(const QString &commandLine, int showState, const bool *goOn, int &exitCode);
bool RunAndWait(const QString &program, const QStringList &arguments, int showState,
                const bool *goOn = nullptr);
bool RunAndWait(const QString &commandLine, int showState, const bool *goOn = nullptr);
// Opens a file and waits: an executable file runs with the parameters (split by
// QProcess::splitCommand) in the folder; any other file is opened with its default
// program through xdg-open. True when the exit code last read is 0; exitCode stays
// StillActiveExitCode when waiting stopped first.
bool ShellExecuteAndWait(const QString &file, const QString &parameters, const QString &folder,
                         int &exitCode, const bool *goOn = nullptr, int showState = SwShowNormal);

// ---- Folders ------------------------------------------------------------------------

inline constexpr int CSIDL_COMMON_APPDATA = 35;
inline constexpr int CSIDL_PROGRAM_FILES = 38;

QString GetSpecialFolder(int csidl);
QString GetCommonAppDataFolder();
QString GetProgramFilesFolder();
// The folder of the running program file, with a trailing '/'.
QString GetProgramFolder();
// Points GetProgramFolder at another folder (tests); an empty text restores the default.
void SetProgramFolderForTesting(const QString &folder);
// Full path of a program registered by file name, found on the PATH (as given, else in
// lower case without ".exe"); empty when there is none.
QString ReadAppPath(const QString &exeName);
// The folder-choice dialog (folders only; without allowNewFolder no folder can be made in
// it), through the bound handler: the widget library binds the dialog. Empty when
// cancelled, or when nothing is bound.
QString BrowseForFolder(QWidget *owner, const QString &title, const QString &startFolder,
                        bool allowNewFolder);
// Binds the dialog (tests bind their own answers); returns the previous binding.
using BrowseForFolderHandler =
    std::function<QString(QWidget *owner, const QString &title, const QString &startFolder, bool allowNewFolder)>;
BrowseForFolderHandler SetBrowseForFolderHandler(BrowseForFolderHandler handler);

// ---- Version texts -----------------------------------------------------------------

// Each program sets its own description at start ("FileDescription").
void SetFileDescription(const QString &description);
// A value of the running program's version block: "ProductName", "FileDescription",
// "ProductVersion", "FileVersion", "LegalCopyright", "CompanyName", "DatabaseVersion"
// (names compared without regard to case); empty for any other name.
QString GetFileVersionValue(const QString &valueName);
// The same for a file: only the running program file has a version block; any other
// file gives an empty text.
QString GetFileVersionValue(const QString &fileName, const QString &valueName);
// The two 16-bit halves exchanged.
quint32 SwapWords(quint32 value);

// ---- Services -------------------------------------------------------------------------

enum ServiceState : int {
    ServiceStopped = 1, ServiceStartPending = 2, ServiceStopPending = 3, ServiceRunning = 4,
    ServiceContinuePending = 5, ServicePausePending = 6, ServicePaused = 7
};
// The database engine is a library inside each program, always available while the
// program runs: its "service" is running on every machine, under its own name.
int QueryServiceState(const QString &machine, const QString &service);
bool IsServiceRunning(const QString &machine, const QString &service);
QString ServiceDisplayName(const QString &machine, const QString &service);

// ---- Network and files ---------------------------------------------------------------

// True when the system reports any network connection (QNetworkInformation; without a
// backend, an active network interface other than loopback).
bool IsInternetConnected();

// Lets the program keep the memory it frees for its next use instead of handing it back
// to the system at once. The data sets load a herd's tables into memory on every open and
// refresh; without this each open pays again for fresh pages. Called once at start.
void KeepFreedMemoryForReuse();
// Writes the text and one CR LF as Windows-1252 without a byte-order mark (characters
// that code page lacks become '?'); the file is created or replaced. False on any error.
bool SaveWideTextFile(const QString &text, const QString &fileName);
