#pragma once
// A plain list of wide texts that saves itself as a single-byte text file, the way the
// suite writes the service's answer files.
#include <QString>
#include <QStringList>

class TWideStringList {
public:
    void Add(const QString &text) { m_items << text; }
    int Count() const { return int(m_items.size()); }
    const QString &Strings(int index) const { return m_items.at(index); }
    void Clear() { m_items.clear(); }
    // Every entry followed by CR LF.
    QString Text() const;
    // Writes Text() as Windows-1252 without a byte-order mark (a character the code page
    // lacks becomes '?'), creating or replacing the file in one step. False on any error.
    bool SaveToFile(const QString &fileName) const;

private:
    QStringList m_items;
};
