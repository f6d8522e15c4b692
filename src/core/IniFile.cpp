#include "IniFile.h"

#include "Errors.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <functional>

namespace {

// A writer holds the lock for a few milliseconds; a lock this old belongs to a writer that
// hangs, and one whose process has died is taken over at once by QLockFile itself.
constexpr int kStaleLockMs = 5000;
constexpr int kLockWaitMs = 6000;

const QByteArray kCrLf("\r\n");

QString readError(const QString &fileName)
{
    return QStringLiteral("Fel vid läsning av %1").arg(fileName);
}

QString writeError(const QString &fileName)
{
    return QStringLiteral("Fel vid skrivning till %1").arg(fileName);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Windows trims blanks only, not every Unicode space (a no-break space stays).
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString stripQuotes(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// How a file's text is stored. The suite writes Windows-1252, but a file edited and saved
// by a Linux editor is UTF-8: read as Windows-1252 its [Sökvägar] would not be found, and
// every folder the farmer set would be dropped without a word.
enum class IniEncoding { Windows1252, Utf8 };

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// UTF-8 only when the file says so with its mark, or when it holds bytes beyond ASCII that
// are all valid UTF-8: Windows-1252 text that happens to be valid UTF-8 ("Ã¶" for "ö")
// does not occur in the suite's files.
IniEncoding detectEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf8Bom)) return IniEncoding::Utf8;
    bool ascii = true;
    for (const char c : bytes)
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return IniEncoding::Windows1252;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes); // decode() converts only when taken as a text
    return utf8.hasError() ? IniEncoding::Windows1252 : IniEncoding::Utf8;
}

QString decodeText(const QByteArray &bytes, IniEncoding encoding)
{
    if (encoding == IniEncoding::Utf8) return QString::fromUtf8(bytes);
    // One byte is one character, so a decoder without state can be kept for every line.
    thread_local QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray encodeText(const QString &text, IniEncoding encoding)
{
    if (encoding == IniEncoding::Utf8) return text.toUtf8();
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
}

struct IniLine {
    enum Kind { Other, Blank, Comment, Section, Key };
    QByteArray bytes; // the line as in the file, without its line end
    QByteArray eol;   // "\r\n", "\n" or empty for a last line without one
    Kind kind = Other;
    QString name;     // section or key name, trimmed
    QString value;    // key value, trimmed, quotes kept
};

IniLine parseLine(QByteArray bytes, QByteArray eol, IniEncoding encoding)
{
    IniLine line;
    line.bytes = std::move(bytes);
    line.eol = std::move(eol);
    const QString text = trimBlanks(decodeText(line.bytes, encoding));
    if (text.isEmpty()) {
        line.kind = IniLine::Blank;
    } else if (text.startsWith(u';')) {
        line.kind = IniLine::Comment;
    } else if (text.startsWith(u'[')) {
        line.kind = IniLine::Section;
        const qsizetype close = text.indexOf(u']');
        line.name = trimBlanks(text.mid(1, close < 0 ? -1 : close - 1));
    } else if (const qsizetype eq = text.indexOf(u'='); eq > 0) {
        line.name = trimBlanks(text.left(eq));
        line.value = trimBlanks(text.mid(eq + 1));
        line.kind = line.name.isEmpty() ? IniLine::Other : IniLine::Key;
    }
    return line;
}

// The lines of one file. Lines that are not changed keep their bytes, so whatever the
// suite does not touch is written back exactly as it was read.
class IniDocument {
public:
    explicit IniDocument(const QByteArray &bytes) : m_encoding(detectEncoding(bytes))
    {
        qsizetype start = 0;
        if (bytes.startsWith(kUtf8Bom)) {
            m_bom = kUtf8Bom;
            start = m_bom.size();
        }
        while (start < bytes.size()) {
            qsizetype nl = bytes.indexOf('\n', start);
            if (nl < 0) {
                m_lines << parseLine(bytes.mid(start), QByteArray(), m_encoding);
                break;
            }
            const bool cr = nl > start && bytes.at(nl - 1) == '\r';
            m_lines << parseLine(bytes.mid(start, nl - start - (cr ? 1 : 0)),
                                 cr ? kCrLf : QByteArray("\n"), m_encoding);
            start = nl + 1;
        }
    }

    QByteArray bytes() const
    {
        QByteArray out = m_bom;
        for (const IniLine &line : m_lines)
            out += line.bytes + line.eol;
        return out;
    }

    // Index of the first header of the section, or -1.
    qsizetype findSection(const QString &section) const
    {
        const QString name = trimBlanks(section);
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].kind == IniLine::Section && sameName(m_lines[i].name, name))
                return i;
        return -1;
    }

    // Index of the line after the section that begins at header.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < m_lines.size() && m_lines[i].kind != IniLine::Section)
            ++i;
        return i;
    }

    // Indexes of the key lines of the section.
    QList<qsizetype> keysOf(const QString &section) const
    {
        QList<qsizetype> keys;
        const qsizetype header = findSection(section);
        if (header < 0)
            return keys;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i)
            if (m_lines[i].kind == IniLine::Key)
                keys << i;
        return keys;
    }

    qsizetype findKey(const QString &section, const QString &key) const
    {
        const QString name = trimBlanks(key);
        for (qsizetype i : keysOf(section))
            if (sameName(m_lines[i].name, name))
                return i;
        return -1;
    }

    const IniLine &line(qsizetype i) const { return m_lines[i]; }

    // Sets key=value, keeping the key's own spelling when it is present already. New text
    // is written in the file's own encoding.
    void setValue(const QString &section, const QString &key, const QString &value)
    {
        const QByteArray encodedValue = encodeText(value, m_encoding);
        const qsizetype found = findKey(section, key);
        if (found >= 0) {
            IniLine &line = m_lines[found];
            const QByteArray name = line.bytes.left(line.bytes.indexOf('=')).trimmed();
            line = parseLine(name + '=' + encodedValue, line.eol, m_encoding);
            return;
        }
        const QByteArray keyLine = encodeText(trimBlanks(key), m_encoding) + '=' + encodedValue;
        qsizetype header = findSection(section);
        if (header < 0) {
            append(QByteArray("[") + encodeText(trimBlanks(section), m_encoding) + ']');
            append(keyLine);
            return;
        }
        // After the last key of the section (or its header), so blank lines and comments
        // that lead into the next section stay in front of it.
        qsizetype at = header + 1;
        for (qsizetype i : keysOf(section))
            at = i + 1;
        if (m_lines[at - 1].eol.isEmpty())
            m_lines[at - 1].eol = kCrLf;
        m_lines.insert(at, parseLine(keyLine, kCrLf, m_encoding));
    }

    bool removeKey(const QString &section, const QString &key)
    {
        const qsizetype found = findKey(section, key);
        if (found < 0)
            return false;
        m_lines.removeAt(found);
        return true;
    }

    bool removeSection(const QString &section)
    {
        const qsizetype header = findSection(section);
        if (header < 0)
            return false;
        m_lines.remove(header, sectionEnd(header) - header);
        return true;
    }

private:
    void append(const QByteArray &bytes)
    {
        if (!m_lines.isEmpty() && m_lines.last().eol.isEmpty())
            m_lines.last().eol = kCrLf;
        m_lines << parseLine(bytes, kCrLf, m_encoding);
    }

    IniEncoding m_encoding;
    QByteArray m_bom;
    QList<IniLine> m_lines;
};

// The file's bytes; empty when it does not exist. A file that exists but cannot be read
// raises, so that a broken installation is not mistaken for default settings.
QByteArray readFileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFile::exists(fileName))
            return QByteArray();
        throw TavoError(readError(fileName));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TavoError(readError(fileName));
    return bytes;
}

IniDocument load(const QString &fileName)
{
    return IniDocument(readFileBytes(fileName));
}

// Whatever a file's encoding, what the suite writes must also fit Windows-1252, the form
// every program of the suite reads.
void checkEncodable(const QString &fileName, const QString &text)
{
    QStringEncoder encoder("windows-1252");
    const QByteArray encoded = encoder.encode(text); // encode() converts only when taken as bytes
    if (encoder.hasError())
        throw TavoError(QStringLiteral("Texten \"%1\" kan inte sparas i %2.").arg(text, fileName));
}

void checkNames(const QString &fileName, const QString &section, const QString &key)
{
    const QString s = trimBlanks(section);
    const QString k = trimBlanks(key);
    const bool bad = s.isEmpty() || s.contains(u']') || s.contains(u'\n') || s.contains(u'\r')
        || k.isEmpty() || k.contains(u'=') || k.startsWith(u';') || k.startsWith(u'[')
        || k.contains(u'\n') || k.contains(u'\r');
    if (bad)
        throw TavoError(QStringLiteral("Ogiltigt namn [%1] %2 i %3.").arg(section, key, fileName));
}

// Re-reads the file under the lock, lets change edit it and replaces the file when the
// change altered anything. Readers need no lock: they see the old or the new file whole.
void modify(const QString &fileName, const std::function<bool(IniDocument &)> &change)
{
    if (fileName.isEmpty())
        throw TavoError(writeError(fileName));
    QLockFile lock(fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    if (!lock.tryLock(kLockWaitMs))
        throw TavoError(writeError(fileName));
    const QByteArray before = readFileBytes(fileName);
    IniDocument doc(before);
    if (!change(doc))
        return;
    const QByteArray after = doc.bytes();
    if (after == before)
        return;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(after) != after.size() || !file.commit())
        throw TavoError(writeError(fileName));
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const IniDocument doc = load(m_fileName);
    const qsizetype found = doc.findKey(section, key);
    return found < 0 ? defaultValue : stripQuotes(doc.line(found).value);
}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok && !text.isEmpty() ? value : defaultValue;
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    const QString text = ReadString(section, key, defaultValue ? QStringLiteral("1") : QStringLiteral("0"));
    return text == QLatin1String("1");
}

bool IniFile::ReadBoolNonZero(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    checkNames(m_fileName, section, key);
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw TavoError(QStringLiteral("Ogiltigt värde för [%1] %2 i %3.").arg(section, key, m_fileName));
    checkEncodable(m_fileName, trimBlanks(key));
    checkEncodable(m_fileName, value);
    checkEncodable(m_fileName, section);
    modify(m_fileName, [&](IniDocument &doc) {
        doc.setValue(section, key, value);
        return true;
    });
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::ReadSection(const QString &section) const
{
    const IniDocument doc = load(m_fileName);
    QStringList names;
    for (qsizetype i : doc.keysOf(section))
        names << doc.line(i).name;
    return names;
}

QStringList IniFile::ReadSectionValues(const QString &section) const
{
    const IniDocument doc = load(m_fileName);
    QStringList pairs;
    for (qsizetype i : doc.keysOf(section))
        pairs << doc.line(i).name + u'=' + stripQuotes(doc.line(i).value);
    return pairs;
}

void IniFile::EraseSection(const QString &section)
{
    modify(m_fileName, [&](IniDocument &doc) { return doc.removeSection(section); });
}

void IniFile::DeleteKey(const QString &section, const QString &key)
{
    modify(m_fileName, [&](IniDocument &doc) { return doc.removeKey(section, key); });
}

bool IniFile::SectionExists(const QString &section) const
{
    return !load(m_fileName).keysOf(section).isEmpty();
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    return load(m_fileName).findKey(section, key) >= 0;
}
