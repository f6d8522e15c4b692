#pragma once
// The suite's ini files (tavoinst.ini, tavo.ini and the programs' own files) read and
// written the way the programs were written for on Windows:
//
// - Text is Windows-1252. A file saved as UTF-8 (with its byte-order mark, or holding
//   bytes beyond ASCII that are all valid UTF-8) is read as UTF-8, and what the suite
//   writes into it is UTF-8 too. Lines the suite does not change are written back byte for
//   byte, with their own line ends (CRLF as a rule); lines it writes end in CRLF.
// - Section and key names compare case-insensitively ("SÖKVÄGAR" finds [Sökvägar]).
//   Names and values are trimmed of surrounding blanks; a value enclosed in a matching
//   pair of double or single quotes is read without them. Lines beginning with ';' are
//   comments. Where a section or key appears twice, the first one counts.
// - A missing file, section or key gives the caller's default; only a file that exists
//   but cannot be read raises TavoError.
// - Nothing is cached: every call opens the file anew, because up to four programs share
//   tavo.ini and a key written by one must be seen at the next read of another.
// - A write re-reads the file under a short lock file beside it (<file>.lock), changes the
//   one line and replaces the whole file atomically, so a reader never sees a half-written
//   file and two writers never lose each other's keys. Comments, blank lines and the order
//   of everything else stay as they were. A write that fails raises TavoError.
//
// QSettings does not fit: it escapes non-ASCII names such as Sökvägar and caches values.
#include <QString>
#include <QStringList>

class IniFile {
public:
    explicit IniFile(QString fileName);

    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // A decimal 32-bit integer; a missing key, an empty value or anything else that is no
    // such number gives the default.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    // The suite's switches: on only when the value is exactly "1" (not "yes", not "2",
    // not a quoted " 1"); a present but empty key is off; a missing key gives the default.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    // For settings kept as numbers: on for any non-zero integer, off for 0; a missing key
    // or a value that is no number gives the default.
    bool ReadBoolNonZero(const QString &section, const QString &key, bool defaultValue) const;

    // Writes key=value into the section, adding the section at the end of the file and the
    // key at the end of its section when they are missing. An empty value leaves the key
    // present and empty. Refused with TavoError, because they would break the file or not
    // read back as written: line breaks in a name or value, an empty name, a key name with
    // '=' or beginning with ';' or '[', a section name with ']', and characters that
    // Windows-1252 cannot hold.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    // Writes "1" or "0".
    void WriteBool(const QString &section, const QString &key, bool value);

    // The key names of the section in file order; empty when the section is missing.
    QStringList ReadSection(const QString &section) const;
    // "key=value" for every key of the section in file order, values read as ReadString.
    QStringList ReadSectionValues(const QString &section) const;
    // Removes the section header and every line up to the next section.
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);
    // True when the section holds at least one key (an empty [section] counts as missing,
    // as it does for the programs' Windows ancestors).
    bool SectionExists(const QString &section) const;
    // True when the key is present in the section, even with an empty value.
    bool ValueExists(const QString &section, const QString &key) const;

private:
    QString m_fileName;
};
