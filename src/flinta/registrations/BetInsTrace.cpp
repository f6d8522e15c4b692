#include "BetInsTrace.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace Flinta {

QString TraceTimeText(const QDateTime &now) { return now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

void TBetInsTrace::Start(const QDateTime &now)
{
    Lines << QString() << TraceTimeText(now) << QStringLiteral("Start: ") + m_window + u'.' + m_handler;
}

bool TBetInsTrace::Finish(const QString &folder)
{
    Lines << QStringLiteral("End: ") + m_window + u'.' + m_handler;
    if (!QDir().mkpath(folder))
        return false;
    QFile file(folder + u'/' + m_window + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // A file whose last line lost its line end gets one first, so no line runs into the next.
    QByteArray text;
    if (file.size() > 0) {
        file.seek(file.size() - 1);
        char last = 0;
        if (file.getChar(&last) && last != '\n')
            text += "\r\n";
    }
    QStringEncoder encoder("windows-1252");
    for (const QString &line : Lines) {
        text += QByteArray(encoder(line));
        text += "\r\n";
    }
    file.seek(file.size());
    const bool written = file.write(text) == text.size();
    Lines.clear();
    return written && file.flush();
}

} // namespace Flinta
