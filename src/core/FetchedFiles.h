#pragma once
// Finding a file that the central service or the web browser left in a folder: the
// browser may save a download under another letter case or another extension than the
// one asked for, and an earlier download must go before a new one is waited for.
#include <QString>
#include <QStringList>

// The file itself when it exists, else a file of the folder whose name differs only in
// letter case, else the name unchanged.
QString FindFileIgnoringCase(const QString &fileName);

// Looks for the file under its base name with each of the extensions in turn (letter case
// ignored). Without deleteFound the first candidate that exists gives the result and
// becomes foundFile. With deleteFound every candidate that exists becomes foundFile in
// turn and is deleted (a failed deletion is not looked at); the result is that of the
// last one. The result is the file's modification time in milliseconds since the epoch,
// or -1 when no candidate exists (foundFile is then left as it was).
qint64 FindResultFile(const QString &fileName, const QStringList &extensions, bool deleteFound, QString &foundFile);
