/*
 * Copies single files and works on groups of files chosen by a mask. A mask becomes a regular
 * expression in maskExpression, and matchingEntries applies it to one folder, without its
 * subfolders. Deleting and listing both start from that result, and PruneFiles builds on the order
 * of the list. Copying reports failure by throwing, while the results of deletions are ignored.
 */
#include "FmxUtils.h"

#include "Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// The message with the file name in place of its %s.
TavoError fileError(const char *pattern, const QString &fileName)
{
    QString text = QString::fromUtf8(pattern);
    text.replace(QLatin1String("%s"), fileName);
    return TavoError(text);
}

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QRegularExpression maskExpression(const QString &mask)
{
    // Converted without anchors so that a second alternative can be joined to it; anchoredPattern
    // then encloses the whole once, and a mask must match the full name.
    QString pattern = QRegularExpression::wildcardToRegularExpression(
        mask, QRegularExpression::UnanchoredWildcardConversion);
    if (mask.endsWith(QLatin1String(".*"))) {
        // "name.*" matches "name" too.
        const QString base = QRegularExpression::wildcardToRegularExpression(
            mask.left(mask.size() - 2), QRegularExpression::UnanchoredWildcardConversion);
        // For "log.*" the alternatives are "log.*" and "log", so "log" and "log.txt" match but
        // "logs.txt" does not. For "*.*" the second one is "*", which takes names without a dot.
        pattern = QStringLiteral("(?:%1)|(?:%2)").arg(pattern, base);
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

// Matching entries of the folder, hidden ones included, in name order.
QFileInfoList matchingEntries(const QString &folder, const QString &mask)
{
    const QRegularExpression expression = maskExpression(mask);
    QFileInfoList matching;
    const QFileInfoList all = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : all)
        if (expression.match(info.fileName()).hasMatch()) matching << info;
    return matching;
}

} // namespace

void CopyFileKeepDate(const QString &source, const QString &target, bool keepNewDate)
{
    QString targetName = QFileInfo(target).absoluteFilePath();
    if (QFileInfo(targetName).isDir())
        targetName = withTrailingSlash(targetName) + QFileInfo(source).fileName();
    // Read before the copy is written, so that the old date survives even when source and target
    // are the same file.
    const QDateTime sourceDate = QFileInfo(source).lastModified();

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw fileError("Kan inte öppna filen %s", source);
    // QSaveFile writes to a temporary file and puts it in the target's place at commit(); leaving
    // by an exception before that discards it.
    QSaveFile out(targetName);
    if (!out.open(QIODevice::WriteOnly))
        throw fileError("Kan inte skapa filen %s", targetName);

    constexpr qint64 blockSize = 8192;
    QByteArray block(blockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(block.data(), blockSize);
        if (read < 0 || (read > 0 && out.write(block.constData(), read) != read)) {
            out.cancelWriting();
            throw fileError("Kan inte skriva till filen %s", targetName);
        }
        // A short block ends the copy: 20000 bytes come as 8192, 8192 and 3616. A file of exactly
        // 16384 bytes needs a third read, which gives 0 and writes nothing.
        if (read < blockSize) break;
    }
    if (!out.commit())
        throw fileError("Kan inte skriva till filen %s", targetName);

    if (!keepNewDate && sourceDate.isValid()) {
        // The date is set after the commit, on the finished file, because setFileTime needs an
        // open one. If this fails, the copy stands with its new date.
        QFile written(targetName);
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(sourceDate, QFileDevice::FileModificationTime);
    }
}

void DeleteFiles(const QString &folder, const QString &mask)
{
    for (const QFileInfo &info : matchingEntries(folder, mask))
        if (!info.isDir()) QFile::remove(info.absoluteFilePath());
}

bool FileHasAttr(const QString &fileName, int attributes)
{
    const QFileInfo info(fileName);
    if (!info.exists()) return false;
    int present = 0;
    if (info.isDir()) present |= faDirectory;
    if (info.fileName().startsWith(QLatin1Char('.'))) present |= faHidden;
    if (!info.isWritable()) present |= faReadOnly;
    return (present & attributes) != 0;
}

void ListFiles(const QString &folder, const QString &mask, QStringList &list)
{
    const QString prefix = withTrailingSlash(folder);
    for (const QFileInfo &info : matchingEntries(folder, mask))
        if (!info.isDir()) list << prefix + info.fileName();
}

bool PruneFiles(const QString &folder, const QString &mask, int keep)
{
    QStringList files;
    ListFiles(folder, mask, files);
    // Age is judged by name order, not by file time. With five files and keep 2, indexes 0 to 2
    // go; with fewer files than keep the bound is negative and nothing goes. A negative keep
    // counts as 0 and deletes every match.
    for (qsizetype i = 0; i < files.size() - qMax(keep, 0); ++i) QFile::remove(files.at(i));
    return true;
}
