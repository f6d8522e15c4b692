/*
 * Moves text between files and UTF-16 strings, with Windows-1252 as the usual file encoding.
 * Saving joins the list's items and maps them back to bytes through a reverse table; reading loads
 * the whole file, decodes it and cuts it into lines with the same splitter that the UTF-8
 * conversion uses. Reading and saving report failure by their result, while the conversion raises
 * TavoError.
 */
#include "Unicode.h"

#include "Errors.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
// Byte of every character that Windows-1252 holds, built from the code page itself.
const QHash<char16_t, char> &windows1252Bytes()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> bytes;
        QStringDecoder decoder("windows-1252");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
            if (decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter)
                bytes.insert(decoded.at(0).unicode(), byte);
        }
        return bytes;
    }();
    return table;
}
} // namespace

QString TWideStringList::Text() const
{
    QString text;
    for (const QString &item : m_items) text += item + QStringLiteral("\r\n");
    return text;
}

bool TWideStringList::SaveToFile(const QString &fileName) const
{
    const QHash<char16_t, char> &table = windows1252Bytes();
    // The table is empty when the decoder cannot be used; without this stop every character would
    // be written as '?'.
    if (table.isEmpty()) return false;
    const QString text = Text();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) bytes += table.value(c.unicode(), '?');
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace {
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines << text.mid(start, i - start);
        // CR LF counts as one line end: "a\r\n\r\nb" gives "a", "" and "b".
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    // Text after the last line end is a line too, but a final line end adds no empty one: "a\n"
    // gives just "a".
    if (start < n) lines << text.mid(start);
    return lines;
}

bool readBytes(const QString &fileName, QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    // readAll also returns what it got before an error, so only the error state tells a broken
    // read from an empty file.
    return file.error() == QFileDevice::NoError;
}
} // namespace

bool ReadTextFileLines(const QString &fileName, QStringList &lines)
{
    lines.clear();
    QByteArray bytes;
    if (!readBytes(fileName, bytes)) return false;
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(QByteArrayView(bytes).sliced(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(QByteArrayView(bytes).sliced(2));
    } else {
        text = QStringDecoder("windows-1252").decode(bytes);
    }
    lines = splitLines(text);
    return true;
}

// The separator also follows the last line; an unreadable file gives the same empty text as an
// empty one.
QString JoinListLines(const QString &fileName, const QString &separator)
{
    QStringList lines;
    if (!ReadTextFileLines(fileName, lines)) return {};
    QString text;
    for (const QString &line : lines) text += line + separator;
    return text;
}

void ConvertFileToUtf8(const QString &sourceFile, const QString &targetFile)
{
    QByteArray bytes;
    if (!readBytes(sourceFile, bytes)) throw TavoError(QStringLiteral("Kan inte läsa filen %1").arg(sourceFile));
    QByteArray out;
    for (const QString &line : splitLines(QStringDecoder("windows-1252").decode(bytes)))
        out += line.toUtf8() + "\r\n";
    QSaveFile file(targetFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw TavoError(QStringLiteral("Kan inte skapa filen %1").arg(targetFile));
}
