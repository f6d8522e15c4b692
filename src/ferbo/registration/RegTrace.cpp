/*
 * Gathers a press's step lines in memory and appends them to the trace file in one write at the
 * end.
 */
#include "RegTrace.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace Ferbo {

void TRegTrace::Start(const QDateTime &now)
{
    Add(QString());
    Add(TimeText(now));
    Add(QStringLiteral("Start: RegDlg.bbnRegisterClick"));
}

QString TRegTrace::TimeText(const QDateTime &now) { return now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

bool TRegTrace::AppendTo(const QString &folder) const
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(FileName));
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes;
    const qint64 size = file.size();
    // Opening with ReadWrite keeps the old content and lets the last byte be read. An empty file
    // skips this test, so it never begins with a blank line end.
    if (size > 0) {
        file.seek(size - 1);
        if (file.read(1) != "\n") bytes += "\r\n";
    }
    QStringEncoder encoder("windows-1252");
    for (const QString &line : Lines) bytes += QByteArray(encoder.encode(line)) + "\r\n";
    file.seek(size);
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace Ferbo
