/*
 * Exchanges files with the handheld and the weighing indicator through a folder, and holds the
 * link object that the rest of the program calls. A send copies a file into the folder and a fetch
 * copies the file of the same name back; each step that fails has its own result code. The
 * installed link is a single shared object that can be replaced while the program runs. The
 * message helpers at the end show the outcome of an exchange to the user.
 */
#include "DeviceLink.h"

#include "Globals.h"
#include "IniFile.h"
#include "Main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Flinta {

namespace {

// Result codes of the two devices that the folder link gives.
constexpr quint8 dhInFileMissing = 1, dhTimeout = 3, dhNotFound = 6, dhAborted = 9;
// The two sets overlap with different meanings: 9 is an aborted transfer for the handheld but no
// weighings for the indicator. A code must be read with its own device's set.
constexpr quint8 wmInFileMissing = 1, wmNotFound = 5, wmNoWeighings = 9, wmAborted = 13;

std::unique_ptr<TDeviceLink> &installedDeviceLink()
{
    // Created at the first call, so it does not depend on the order in which other static objects
    // are built. It is returned by reference so that the installer can replace it.
    static std::unique_ptr<TDeviceLink> link = std::make_unique<TFolderDeviceLink>();
    return link;
}

// Copies the file over the target in one step, so that a reader never sees half of it.
bool copyDeviceFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    QSaveFile out(target);
    // A failed open or a short write stops before commit(), and QSaveFile then discards its
    // temporary file, leaving an older target as it was.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// The device folder, made when it does not exist yet: a new installation has none until
// the first exchange. False when there is none and it cannot be made.
bool deviceFolderReady(const QString &folder)
{
    // An empty path is refused first, since QDir would take it as the current directory.
    return !folder.isEmpty() && (QFileInfo(folder).isDir() || QDir().mkpath(folder));
}

} // namespace

TDeviceLink::~TDeviceLink() = default;

QString TFolderDeviceLink::Folder() const
{
    // A folder given to the constructor wins over the ini file. Without Globals the result is
    // empty, which the calls below report as a device not found.
    if (!m_folder.isEmpty())
        return m_folder;
    if (!Globals)
        return QString();
    const QString byDefault = Globals->DataPath() + QStringLiteral("/enheter");
    try {
        return IniFile(Globals->IniFileName()).ReadString(QStringLiteral("DeviceLink"), QStringLiteral("Folder"),
                                                          byDefault);
    } catch (const std::exception &) {
        // An ini file that cannot be read counts as one without the setting.
        return byDefault;
    }
}

// The window, the third text and the option have no use in a folder exchange and are ignored.
quint8 TFolderDeviceLink::TransmitToDH(quintptr, const QByteArray &inFile, const QByteArray &profile, const char *,
                                       const QByteArray &herd, quint8)
{
    const QString source = QFile::decodeName(inFile);
    if (!QFileInfo::exists(source))
        return dhInFileMissing;
    const QString folder = Folder();
    if (!deviceFolderReady(folder))
        return dhNotFound;
    if (!copyDeviceFile(source, QDir(folder).filePath(QFileInfo(source).fileName())))
        return dhAborted;
    // Written after the in-file, so a new job file never appears before the data it describes. If
    // this step fails, the in-file has already been replaced in the folder.
    QSaveFile job(QDir(folder).filePath(HandheldJobFileName()));
    // Only the file name of the profile is passed on, not its path in the data folder.
    const QByteArray text = "Profil=" + QFileInfo(QFile::decodeName(profile)).fileName().toUtf8() +
                            "\r\nBesattning=" + herd + "\r\n";
    if (!job.open(QIODevice::WriteOnly) || job.write(text) != text.size() || !job.commit())
        return dhAborted;
    return 0;
}

quint8 TFolderDeviceLink::ReceiveFromDH(quintptr, const QByteArray &outFile, int)
{
    const QString folder = Folder();
    if (!deviceFolderReady(folder))
        return dhNotFound;
    const QString target = QFile::decodeName(outFile);
    // The caller's target names the file to look for: fetching to "data/x.dat" reads "x.dat" in
    // the device folder.
    const QString source = QDir(folder).filePath(QFileInfo(target).fileName());
    // The handheld has written nothing: it did not answer.
    if (!QFileInfo::exists(source))
        return dhTimeout;
    return copyDeviceFile(source, target) ? 0 : dhAborted;
}

quint8 TFolderDeviceLink::TransmitToIndicator(quintptr, const QByteArray &file, quint8)
{
    const QString source = QFile::decodeName(file);
    if (!QFileInfo::exists(source))
        return wmInFileMissing;
    const QString folder = Folder();
    if (!deviceFolderReady(folder))
        return wmNotFound;
    // The file keeps its own name in the folder, and an earlier one of that name is replaced.
    return copyDeviceFile(source, QDir(folder).filePath(QFileInfo(source).fileName())) ? 0 : wmAborted;
}

quint8 TFolderDeviceLink::ReceiveFromIndicator(quintptr, const QByteArray &file, quint8)
{
    const QString folder = Folder();
    if (!deviceFolderReady(folder))
        return wmNotFound;
    const QString target = QFile::decodeName(file);
    const QString source = QDir(folder).filePath(QFileInfo(target).fileName());
    // A missing file means that the indicator has delivered nothing, which has a code apart from a
    // failed copy.
    if (!QFileInfo::exists(source))
        return wmNoWeighings;
    return copyDeviceFile(source, target) ? 0 : wmAborted;
}

TDeviceLink &DeviceLink() { return *installedDeviceLink(); }

std::unique_ptr<TDeviceLink> InstallDeviceLink(std::unique_ptr<TDeviceLink> link)
{
    // The old link is moved out before the slot is filled again. The slot must never stay null,
    // because DeviceLink() dereferences it without a test. A reference taken earlier lives only as
    // long as the caller keeps the returned pointer.
    std::unique_ptr<TDeviceLink> previous = std::move(installedDeviceLink());
    installedDeviceLink() = link ? std::move(link) : std::make_unique<TFolderDeviceLink>();
    return previous;
}

quintptr DeviceWindowHandle()
{
    return MainForm ? quintptr(MainForm->effectiveWinId()) : 0;
}

int ShowDeviceMessage(QString text, TMsgDlgType kind, int buttons)
{
    // Each "\r" becomes one line break, so "\r\r" leaves an empty line between two sentences.
    return ShowMessageBox(text.replace(QLatin1Char('\r'), QLatin1Char('\n')), kind, buttons);
}

QString SkippedLinesMessage(const QList<TSkippedLine> &skipped)
{
    if (skipped.isEmpty())
        return QString();
    // A whole file of bad lines must not make a box taller than the screen.
    constexpr int shown = 20;
    QString text = QStringLiteral("Följande rader lästes inte in:");
    // The reason is filled in last, so a "%1" inside it is not taken for a placeholder.
    for (int i = 0; i < skipped.size() && i < shown; ++i)
        text += QStringLiteral("\nRad %1: %2").arg(skipped.at(i).LineNo).arg(skipped.at(i).Reason);
    // With 23 skipped lines, 20 are listed and the last row says 3 more; with exactly 20 there is
    // no such row.
    if (skipped.size() > shown)
        text += QStringLiteral("\n... och %1 rader till").arg(skipped.size() - shown);
    return text;
}

void ShowSkippedLines(const QList<TSkippedLine> &skipped)
{
    if (!skipped.isEmpty())
        ShowDeviceMessage(SkippedLinesMessage(skipped), mtWarning, mbOK);
}

} // namespace Flinta
