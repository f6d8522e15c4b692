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

// The lines of a text file: a file that starts with a UTF-16 byte-order mark is read as
// UTF-16 of that byte order, any other file as Windows-1252. Lines end at CR LF, LF or CR;
// a last line without an end counts. False (and no lines) when the file cannot be read.
bool ReadTextFileLines(const QString &fileName, QStringList &lines);

// The file's lines (ReadTextFileLines), each followed by the separator; empty when the
// file cannot be read.
QString JoinListLines(const QString &fileName, const QString &separator);

// Reads the source as Windows-1252 and writes its lines to the target as UTF-8, each line
// ended by CR LF, without a byte-order mark, replacing the target in one step. Throws
// TavoError naming the file that could not be read or written.
void ConvertFileToUtf8(const QString &sourceFile, const QString &targetFile);
