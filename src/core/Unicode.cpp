#include "Unicode.h"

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
