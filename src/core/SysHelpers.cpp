/*
 * Answers questions about the system and does its chores through Qt and POSIX calls:
 * single-instance locks, starting programs and waiting for them, folders, version texts and
 * network state. The locks this process holds sit in one map, which is looked at before any lock
 * file. The run-and-wait functions all go through startProcess and waitForProcess, which share a
 * ProcessResult with the handler of the program's end, so the exit code outlives the QProcess. The
 * folder override, the browse handler and the file description are process-wide values that take
 * effect only once set.
 */
#include "SysHelpers.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "Unicode.h"
#include "VersionInfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLockFile>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <map>
#include <memory>

#include <cerrno>
#include <csignal>

// ---- Start-up and single instance --------------------------------------------------

bool IsSupportedWindows()
{
#if defined(Q_OS_LINUX)
    return true;
#else
    return false;
#endif
}

void DisableWindowsGhosting() {}

QString MutexLockFileName(const QString &name)
{
    // Worked out once and kept. Programs meet on the same lock only if they come to the same
    // folder, so asking and claiming both build the path here.
    static const QString folder = [] {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        return runtime.isEmpty() ? QDir::tempPath() : runtime;
    }();
    // Percent-encoding keeps distinct names distinct and leaves no '/' or control
    // character in the file name.
    QByteArray encoded = QUrl::toPercentEncoding(name);
    // A file name may usually hold 255 bytes. A long name becomes 150 + 1 + 40 = 191 bytes, 196
    // with ".lock". The hash is taken of the whole name, so long names with the same beginning
    // still get different files.
    if (encoded.size() > 200)
        encoded = encoded.left(150) + '-'
                  + QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(encoded) + QStringLiteral(".lock");
}

namespace {
// The locks this process holds; they are let go when the process ends.
std::map<QString, std::unique_ptr<QLockFile>> &heldLocks()
{
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}

bool processAlive(qint64 pid)
{
    // kill reads zero and negative numbers as process groups; kill(0, 0) would reach this
    // process's own group and succeed.
    if (pid <= 0) return false;
    // Signal 0 sends nothing and only checks that the process exists. EPERM means it exists but
    // belongs to another user, so it counts as alive.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
} // namespace

bool MutexExists(const QString &name)
{
    if (name.isEmpty()) return false;
    if (heldLocks().count(name)) return true;
    // Reads the lock's owner instead of trying to take the lock, so that asking never
    // makes a starting owner fail its own claim.
    QLockFile lock(MutexLockFileName(name));
    qint64 pid = 0;
    QString hostName;
    QString appName;
    // No readable lock file means nobody is taken to hold the name.
    if (!lock.getLockInfo(&pid, &hostName, &appName)) return false;
    // A process number means nothing on another machine, so a lock made there counts as held
    // without a check of its owner.
    if (!hostName.isEmpty() && hostName != QSysInfo::machineHostName()) return true;
    return processAlive(pid);
}

// True means another process holds the name and the caller is a second instance. False means the
// caller may go on, which also covers an empty name, a name this process already holds and a lock
// file that cannot be made.
bool ClaimSingleInstance(const QString &name)
{
    if (name.isEmpty()) return false;
    if (heldLocks().count(name)) return false;
    auto lock = std::make_unique<QLockFile>(MutexLockFileName(name));
    // Held for the life of the process: never stale by age, only when its owner is gone.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        // The map must take over the lock: a QLockFile unlocks when destroyed, so the claim would
        // otherwise end with this function.
        heldLocks()[name] = std::move(lock);
        return false;
    }
    // Only this error says that somebody else has the lock. Others, such as a folder without write
    // permission, are logged and do not keep the program from starting.
    if (lock->error() == QLockFile::LockFailedError) return true;
    qWarning().noquote() << "Lock file cannot be made:" << MutexLockFileName(name);
    return false;
}

// ---- Starting other programs ------------------------------------------------------

namespace {

// Shared by the waiting function and the handler of the program's end, either of which may be done
// first. Until the program ends, exitCode stays StillActiveExitCode, which is what a caller gets
// when its wait is broken off.
struct ProcessResult {
    bool finished = false;
    int exitCode = StillActiveExitCode;
};

// Starts the program. The QProcess has no parent and deletes itself when the program
// ends, so a program that outlives the wait keeps running (destroying a QProcess would
// kill it).
QProcess *startProcess(const QString &program, const QStringList &arguments, const QString &folder,
                       const std::shared_ptr<ProcessResult> &result)
{
    if (program.isEmpty()) return nullptr;
    auto *process = new QProcess;
    // The program writes straight to this process's own output and error streams, so there is no
    // pipe that must be emptied.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setProgram(program);
    process->setArguments(arguments);
    if (!folder.isEmpty()) process->setWorkingDirectory(folder);
    // Both connections are made before start, so that even a program that ends at once is
    // recorded. The lambda holds its own reference to the result, which stays valid after the
    // waiting function has returned.
    QObject::connect(process, &QProcess::finished, process,
                     [result](int code, QProcess::ExitStatus status) {
                         result->finished = true;
                         result->exitCode = status == QProcess::NormalExit ? code : CrashedExitCode;
                     });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    // Waits without a time limit for the start itself. A program that fails to start sends no
    // finished signal, so deleteLater would not run and the object is deleted here.
    if (!process->waitForStarted(-1)) {
        delete process;
        return nullptr;
    }
    // The program meets the end of its input at once instead of waiting for text that nobody will
    // send.
    process->closeWriteChannel();
    return process;
}

// Runs the event loop in steps of at most 100 ms until the program ends, *goOn turns
// false or stop() says so.
void waitForProcess(QProcess *process, const std::shared_ptr<ProcessResult> &result,
                    const bool *goOn, const std::function<bool()> &stop = {})
{
    // The process deletes itself after it ends, possibly while an event loop runs here; the
    // QPointer then turns null instead of dangling.
    QPointer<QProcess> guard(process);
    // A null goOn means that the caller cannot break off the wait. Leaving the loop early does not
    // end the program.
    while (!result->finished && (!goOn || *goOn) && !(stop && stop())) {
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        // Ends the step as soon as the program does. The handler in startProcess was connected
        // first, so the result is already filled in when the loop quits.
        if (guard) QObject::connect(guard.data(), &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

// True says that the program started, not that it succeeded; for that the caller looks at
// exitCode, which is left untouched when the start fails.
bool RunAndWaitExitCode(const QString &program, const QStringList &arguments, int /*showState*/,
                        const bool *goOn, int &exitCode)
{
    auto result = std::make_shared<ProcessResult>();
    QProcess *process = startProcess(program, arguments, QString(), result);
    if (!process) return false;
    waitForProcess(process, result, goOn);
    exitCode = result->exitCode;
    return true;
}

bool RunAndWaitExitCode(const QString &commandLine, int showState, const bool *goOn, int &exitCode)
{
    // Splits at spaces outside double quotes, with no shell involved: "/opt/a b/x" -q, with the
    // quotes, gives the program /opt/a b/x and the argument -q.
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty()) return false;
    const QString program = arguments.takeFirst();
    return RunAndWaitExitCode(program, arguments, showState, goOn, exitCode);
}

bool RunAndWait(const QString &program, const QStringList &arguments, int showState, const bool *goOn)
{
    int exitCode = 0;
    return RunAndWaitExitCode(program, arguments, showState, goOn, exitCode);
}

bool RunAndWait(const QString &commandLine, int showState, const bool *goOn)
{
    int exitCode = 0;
    return RunAndWaitExitCode(commandLine, showState, goOn, exitCode);
}

// Unlike RunAndWait, this returns true only for exit code 0. exitCode is set whenever the program
// started, also when the result is false.
bool ShellExecuteAndWait(const QString &file, const QString &parameters, const QString &folder,
                         int &exitCode, const bool *goOn, int /*showState*/)
{
    // A relative file is looked for in folder, not in the current directory: run.sh with folder
    // /data gives /data/run.sh.
    const QFileInfo info(folder.isEmpty() || QFileInfo(file).isAbsolute() ? file : QDir(folder).filePath(file));
    QString program;
    QStringList arguments;
    if (info.isFile() && info.isExecutable()) {
        program = info.absoluteFilePath();
        arguments = QProcess::splitCommand(parameters);
    } else {
        // Whatever is no executable file, such as a document or a web address, goes to the
        // desktop's own opener. It gets file as given, and a relative name still fits because
        // folder becomes the working directory. The exit code is then that of xdg-open.
        program = QStringLiteral("xdg-open");
        arguments << file;
    }
    auto result = std::make_shared<ProcessResult>();
    QProcess *process = startProcess(program, arguments, folder, result);
    if (!process) return false;
    // Also stops when the application is closing down, so that the wait does not hold up its end.
    waitForProcess(process, result, goOn, [] { return QCoreApplication::closingDown(); });
    exitCode = result->exitCode;
    return exitCode == 0;
}

// ---- Folders ------------------------------------------------------------------------

QString GetSpecialFolder(int csidl)
{
    switch (csidl) {
    case CSIDL_COMMON_APPDATA:
        // On Linux this is the user's own data folder, usually ~/.local/share.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case CSIDL_PROGRAM_FILES:
        return QStringLiteral("/opt");
    default:
        return QString();
    }
}

QString GetCommonAppDataFolder() { return GetSpecialFolder(CSIDL_COMMON_APPDATA); }
QString GetProgramFilesFolder() { return GetSpecialFolder(CSIDL_PROGRAM_FILES); }

namespace {
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

// The result ends with '/', so a file name can be appended directly. An empty override means the
// folder of the running executable.
QString GetProgramFolder()
{
    QString folder = programFolderOverride();
    if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

void SetProgramFolderForTesting(const QString &folder)
{
    programFolderOverride() = folder;
}

QString ReadAppPath(const QString &exeName)
{
    // A name with a '/' is refused, so that only the search path decides which program is found.
    if (exeName.isEmpty() || exeName.contains(QLatin1Char('/'))) return QString();
    QString found = QStandardPaths::findExecutable(exeName);
    if (found.isEmpty()) {
        // Second try for names written the Windows way: "Editor.EXE" is looked up as "editor". A
        // bare ".exe" leaves nothing to look for.
        QString plain = exeName.toLower();
        if (plain.endsWith(QLatin1String(".exe"))) plain.chop(4);
        if (!plain.isEmpty()) found = QStandardPaths::findExecutable(plain);
    }
    return found;
}

namespace {
BrowseForFolderHandler &browseHandler()
{
    static BrowseForFolderHandler handler;
    return handler;
}
} // namespace

QString BrowseForFolder(QWidget *owner, const QString &title, const QString &startFolder,
                        bool allowNewFolder)
{
    // The dialog comes from a handler set from outside. With none set, nothing is shown and the
    // answer is an empty text.
    if (const BrowseForFolderHandler &handler = browseHandler())
        return handler(owner, title, startFolder, allowNewFolder);
    return QString();
}

BrowseForFolderHandler SetBrowseForFolderHandler(BrowseForFolderHandler handler)
{
    // The former handler is handed back, so a caller can put it in place again afterwards.
    BrowseForFolderHandler old = std::move(browseHandler());
    browseHandler() = std::move(handler);
    return old;
}

// ---- Version texts -----------------------------------------------------------------

namespace {
QString &fileDescription()
{
    static QString description;
    return description;
}
} // namespace

void SetFileDescription(const QString &description)
{
    fileDescription() = description;
}

QString GetFileVersionValue(const QString &valueName)
{
    auto is = [&](const char *name) { return valueName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("ProductName")) return QString::fromUtf8(VersionInfo::ProductName);
    // The one value set while running, through SetFileDescription; it is empty until then.
    if (is("FileDescription")) return fileDescription();
    if (is("ProductVersion")) return QString::fromUtf8(VersionInfo::ProductVersion);
    if (is("FileVersion")) return QString::fromUtf8(VersionInfo::FileVersion);
    if (is("LegalCopyright")) return QString::fromUtf8(VersionInfo::LegalCopyright);
    if (is("CompanyName")) return QString::fromUtf8(VersionInfo::CompanyName);
    if (is("DatabaseVersion")) return QString::fromUtf8(VersionInfo::DatabaseVersion);
    return QString();
}

QString GetFileVersionValue(const QString &fileName, const QString &valueName)
{
    if (fileName.isEmpty()) return QString();
    // Canonical paths follow symbolic links, so the program is recognised under another path too.
    // A file that does not exist gives an empty path, and any file but the running executable gets
    // an empty text.
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString asked = QFileInfo(fileName).canonicalFilePath();
    if (asked.isEmpty() || asked != own) return QString();
    return GetFileVersionValue(valueName);
}

quint32 SwapWords(quint32 value)
{
    // Swaps the upper and lower 16 bits: 0x00010002 becomes 0x00020001. Doing it twice gives the
    // first value back.
    return (value << 16) | (value >> 16);
}

// ---- Services -------------------------------------------------------------------------

int QueryServiceState(const QString &, const QString &)
{
    return ServiceRunning;
}

bool IsServiceRunning(const QString &machine, const QString &service)
{
    return QueryServiceState(machine, service) == ServiceRunning;
}

QString ServiceDisplayName(const QString &, const QString &service)
{
    return service;
}

// ---- Network and files ---------------------------------------------------------------

namespace {
// Looks for an interface that is up, running, not loopback and has an address. That shows a
// network link, not that anything beyond it answers.
bool anyActiveInterface()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
            return true;
    }
    return false;
}
} // namespace

bool IsInternetConnected()
{
    // Loaded on the first call, and the outcome is kept for the life of the process.
    static const bool backend =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (backend && QNetworkInformation::instance()) {
        switch (QNetworkInformation::instance()->reachability()) {
        case QNetworkInformation::Reachability::Disconnected: return false;
        // The backend cannot tell, so the interfaces decide, as they do when no backend was
        // loaded.
        case QNetworkInformation::Reachability::Unknown: break;
        default: return true; // any kind of connection counts
        }
    }
    return anyActiveInterface();
}

bool SaveWideTextFile(const QString &text, const QString &fileName)
{
    TWideStringList list;
    list.Add(text);
    return list.SaveToFile(fileName);
}

// The setting holds for the whole process and from the call on. With a C library other than glibc
// this does nothing.
void KeepFreedMemoryForReuse()
{
#ifdef __GLIBC__
    // Freed blocks stay with the program up to this size, and blocks up to the mmap
    // threshold come from the heap, so they can be reused; both far above a herd's tables.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
#endif
}
