/*
 * Finds files by trying names: FindResultFile builds one candidate for each extension and has
 * FindFileIgnoringCase settle its letter case. The folder is listed only when the exact name is
 * absent.
 */
#include "FetchedFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString FindFileIgnoringCase(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.exists()) return fileName;
    const QDir folder = info.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return folder.filePath(name);
    return fileName;
}

qint64 FindResultFile(const QString &fileName, const QStringList &extensions, bool deleteFound, QString &foundFile)
{
    qint64 result = -1;
    const QFileInfo info(fileName);
    // Only the last extension is dropped: "a.b.zip" with extension "txt" looks for "a.b.txt".
    const QString base = QDir(info.path()).filePath(info.completeBaseName());
    for (const QString &extension : extensions) {
        const QString candidate = FindFileIgnoringCase(base + u'.' + extension);
        const QFileInfo file(candidate);
        if (!file.isFile())
            continue;
        // Taken before the removal below, since a deleted file has no time to report.
        result = file.lastModified().toMSecsSinceEpoch();
        foundFile = file.absoluteFilePath();
        if (!deleteFound)
            break;
        QFile::remove(candidate);
    }
    return result;
}
