/*
 * Joins the items with CRLF endings and saves them as Windows-1252, replacing the target file only
 * on a successful commit.
 */
#include "Unicode.h"

#include <QSaveFile>
#include <QStringEncoder>

QString TWideStringList::Text() const
{
    QString text;
    for (const QString &item : m_items) text += item + QStringLiteral("\r\n");
    return text;
}

bool TWideStringList::SaveToFile(const QString &fileName) const
{
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid()) return false;
    const QByteArray bytes = encoder.encode(Text());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // After a short write, cancelling keeps the existing file.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
