#pragma once
// The files and texts both transports of the central service share: the two fixed files
// an exchange leaves in the caller's folder (ritsa.ret, the service's return text, and
// ritsa.err, its error text), how they are written, and the host part of an address.
#include <QString>

namespace ServiceFiles {

inline const QString RetFileName = QStringLiteral("ritsa.ret");
inline const QString ErrFileName = QStringLiteral("ritsa.err");

// The text between the first "://" and the next "/"; empty when no "/" follows.
QString HostFromURL(const QString &URL);
// True when the text, less the phrases that only say that there is no error file, is not
// blank.
bool HasErrorText(const QString &text);
// The folder with a trailing separator.
QString WithSeparator(const QString &folder);
// Writes the text and CR LF as Windows-1252 (a character the code page lacks becomes
// '?'), replacing the file; false on any error.
bool SaveResultFile(const QString &text, const QString &fileName);

} // namespace ServiceFiles
