#include "ResultFileFormat.h"

#include "ExtUtils.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace Dravell {

namespace ResultFile {

namespace {

[[noreturn]] void fail(QStringView text)
{
    throw ResultFormatError(QStringLiteral("'%1' är inte ett giltigt värde").arg(text));
}

} // namespace

bool BeyondLatin1(QByteArrayView bytes)
{
    // Eight bytes at a time: a byte is 0x80-0x9F when its top three bits are 100.
    const char *p = bytes.data();
    qsizetype n = bytes.size();
    constexpr quint64 ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        const quint64 x = (word & 0xE0E0E0E0E0E0E0E0ULL) ^ highs; // a zero byte where the bits are 100
        if ((x - ones) & ~x & highs) return true;
    }
    for (; n > 0; ++p, --n) {
        const auto b = static_cast<unsigned char>(*p);
        if (b >= 0x80 && b <= 0x9F) return true;
    }
    return false;
}

namespace {

// Calls take(start, end) for each line of the bytes, line ends left out.
template <typename Take>
void forEachLine(const QByteArray &bytes, Take take)
{
    const char *const data = bytes.constData();
    const qsizetype size = bytes.size();
    // The next CR and the next LF, each searched again only once it is passed: the file
    // is scanned once whichever line ends it uses.
    const auto next = [&](char c, qsizetype from) {
        const void *at = from < size ? std::memchr(data + from, c, size_t(size - from)) : nullptr;
        return at ? qsizetype(static_cast<const char *>(at) - data) : size;
    };
    qsizetype start = 0;
    qsizetype cr = next('\r', 0), lf = next('\n', 0);
    while (start < size) {
        if (cr < start) cr = next('\r', start);
        if (lf < start) lf = next('\n', start);
        const qsizetype end = std::min(cr, lf);
        if (end >= size) {
            take(start, size); // a last line without line end
            break;
        }
        take(start, end);
        // CR LF is one line end; a CR or an LF alone is one too.
        start = end + (end == cr && lf == end + 1 ? 2 : 1);
    }
}

} // namespace

QString DecodeLine(QByteArrayView line)
{
    // One decoder per thread: making one costs more than decoding a line, and
    // Windows-1252 keeps no state from one line to the next.
    if (!BeyondLatin1(line))
        return QString::fromLatin1(line);
    thread_local QStringDecoder decoder("windows-1252");
    return decoder.decode(line);
}

QStringList SplitLines(const QByteArray &bytes)
{
    QStringList lines;
    const char *const data = bytes.constData();
    forEachLine(bytes, [&](qsizetype start, qsizetype end) { lines << DecodeLine(QByteArrayView(data + start, end - start)); });
    return lines;
}

std::vector<QByteArrayView> SplitLineBytes(const QByteArray &bytes)
{
    // Room for a line per 32 bytes made at once, more than a result file's lines of 60 to
    // 200 characters need: a vector of a whole file's lines grown step by step costs more
    // in fresh memory than a scan, and room left unused is never touched. A file of
    // shorter lines grows it as usual.
    std::vector<QByteArrayView> lines;
    lines.reserve(size_t(bytes.size() / 32) + 16);
    const char *const data = bytes.constData();
    forEachLine(bytes, [&](qsizetype start, qsizetype end) { lines.emplace_back(data + start, end - start); });
    return lines;
}

QByteArrayView LineBytesOf(const QString &line, QByteArray &buffer)
{
    buffer.resize(line.size());
    char *out = buffer.data();
    for (const QChar c : line) *out++ = c.unicode() < 0x80 ? char(c.unicode()) : char(0x80);
    return buffer;
}

void FileLine::decode() const
{
    m_text = DecodeLine(m_bytes);
    m_decoded = true;
}

QDate PlainDateOfBytes(QByteArrayView text)
{
    if (text.size() < 8) return QDate();
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        digits[i] = int(static_cast<unsigned char>(text[i])) - '0';
        if (digits[i] < 0 || digits[i] > 9) return QDate();
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    if (year < 100) return QDate(); // a short year is widened by the general parse
    return QDate(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
}

QString Field(const QString &line, int pos, int len)
{
    return FieldView(line, pos, len).toString();
}

bool FieldBlank(const QString &line, int pos, int len)
{
    return IsBlank(FieldView(line, pos, len));
}

bool TryToInt(QStringView text, qint64 &value)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size() || text.size() - i > 18) return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    value = negative ? -v : v;
    return true;
}

qint64 ToInt(QStringView text)
{
    qint64 value = 0;
    if (!TryToInt(text, value)) fail(text);
    return value;
}

std::optional<qint64> ToOptionalInt(const QString &text)
{
    if (IsBlank(text)) return std::nullopt;
    return ToInt(text);
}

double ToDec(QStringView text, int decimals)
{
    // One division by the exact power of ten gives the nearest double (4123 -> 41.23).
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) scale *= 10.0;
    return double(ToInt(text)) / scale;
}

double ToNum(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Digits, at most one separator, an optional sign in front: nothing else, so that a
    // text such as "1e5" or "inf" is refused as it would be by the service's own reader.
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) ++i;
    int digits = 0, points = 0;
    for (; i < t.size(); ++i) {
        if (t.at(i).isDigit() && t.at(i).unicode() < 128) ++digits;
        else if (t.at(i) == QLatin1Char('.')) ++points;
        else fail(text);
    }
    if (digits == 0 || points > 1) fail(text);
    bool ok = false;
    const double value = t.toDouble(&ok); // QString::toDouble always reads the C locale
    if (!ok) fail(text);
    return value;
}

int ToTest(QStringView text)
{
    const qint64 value = ToInt(text);
    if (value < 0 || value > 9999) fail(text);
    return ExpandYearMonth(int(value));
}

double DayNumber(const QDate &date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

int RecordType(const QString &line)
{
    return int(ToInt(FieldView(line, 1, 3)));
}

int HerdKeyOf(const QString &line)
{
    return int(ToInt(FieldView(line, 4, 8)));
}

} // namespace ResultFile

} // namespace Dravell
