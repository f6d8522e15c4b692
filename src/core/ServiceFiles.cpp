#include "ServiceFiles.h"

#include "ExtUtils.h"
#include "SysHelpers.h"

namespace ServiceFiles {

namespace {

// Removes the first occurrence of the phrase, in any letter case.
void removeFirst(QString &text, const QString &phrase)
{
    const qsizetype at = text.indexOf(phrase, 0, Qt::CaseInsensitive);
    if (at >= 0) text.remove(at, phrase.size());
}

} // namespace

QString HostFromURL(const QString &URL)
{
    const qsizetype scheme = URL.indexOf(QLatin1String("://"));
    if (scheme < 0) return QString();
    const QString rest = URL.mid(scheme + 3);
    const qsizetype slash = rest.indexOf(u'/');
    return slash < 0 ? QString() : rest.left(slash);
}

bool HasErrorText(const QString &text)
{
    QString rest = text;
    removeFirst(rest, QStringLiteral("Error - ritsa.err Not found"));
    removeFirst(rest, QStringLiteral("Error - ritsa.err saknas."));
    return !IsBlank(rest);
}

QString WithSeparator(const QString &folder)
{
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

bool SaveResultFile(const QString &text, const QString &fileName)
{
    // One line of Windows-1252 text ending in CR LF, replaced in one step.
    return SaveWideTextFile(text, fileName);
}

} // namespace ServiceFiles
