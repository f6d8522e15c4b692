/*
 * Empties the service's local folder, copies the run's files into it and writes a configuration
 * file naming the copies that succeeded. WriteConfiguration drives the sequence from Files,
 * TargetFolder and ConfigFileName, so the caller sets these first. Each copy is listed by its full
 * name in the target folder, not by its source.
 */
#include "BackupService.h"

#include "Errors.h"
#include "FmxUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

namespace {

// An empty folder name would stand for the working folder: it is never a target.
bool folderExists(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

} // namespace

bool TBackupServiceHandler::ClearTargetFolder()
{
    try {
        if (folderExists(TargetFolder)) DeleteFiles(TargetFolder, QStringLiteral("*.*"));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QStringList TBackupServiceHandler::ConfigurationLines(const QStringList &copies)
{
    QStringList lines{QStringLiteral("<Configuration>"), QStringLiteral("  <BackupServiceSet>"),
                      QStringLiteral("    <FileSet>")};
    for (const QString &copy : copies)
        lines << QStringLiteral("      <PathFileName>") + copy + QStringLiteral("</PathFileName>");
    lines << QStringLiteral("    </FileSet>") << QStringLiteral("  </BackupServiceSet>")
          << QStringLiteral("</Configuration>");
    return lines;
}

bool TBackupServiceHandler::WriteConfiguration()
{
    // The result is ignored, because the list below is built only from this run's copies. This
    // runs before the check of the configuration folder, so a false return there can still leave
    // the target folder emptied.
    ClearTargetFolder();
    if (ConfigFileName.isEmpty() || !QFileInfo(QFileInfo(ConfigFileName).absolutePath()).isDir()) return false;

    QStringList copies;
    for (const QString &file : Files) {
        if (TargetFolder.isEmpty()) break;
        QDir().mkpath(TargetFolder);
        const QString target = QDir(TargetFolder).filePath(QFileInfo(file).fileName());
        try {
            CopyFileKeepDate(file, target, false);
            copies << target;
        } catch (const TavoError &) {
            // The service takes what could be copied; the backup itself is in the backup
            // folder all the same.
        }
    }

    QStringEncoder encoder("windows-1252");
    QByteArray bytes;
    for (const QString &line : ConfigurationLines(copies)) bytes += encoder.encode(line) + "\r\n";
    // QSaveFile writes to a temporary file and replaces the old configuration only at commit, so a
    // failed write leaves the previous one in place.
    QSaveFile out(ConfigFileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return false;
    return out.commit();
}
