#include "ResultFileFormat.h"

#include "ExtUtils.h"

#include <QStringDecoder>

namespace Dravell {

namespace ResultFile {

namespace {

[[noreturn]] void fail(QStringView text)
{
    throw ResultFormatError(QStringLiteral("'%1' är inte ett giltigt värde").arg(text));
}

} // namespace

QStringList SplitLines(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    QStringList lines;
    const char *const data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    // Windows-1252 differs from Latin-1 only in the bytes 0x80-0x9F: a line without them,
    // nearly every line of a file, is read as Latin-1 at once.
    bool beyondLatin1 = false;
    auto take = [&](qsizetype end) {
        const QByteArrayView line(data + start, end - start);
        lines << (beyondLatin1 ? QString(decoder.decode(line)) : QString::fromLatin1(line));
        beyondLatin1 = false;
    };
    qsizetype i = 0;
    while (i < size) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c != '\r' && c != '\n') {
            beyondLatin1 = beyondLatin1 || (c >= 0x80 && c <= 0x9F);
            ++i;
            continue;
        }
        take(i);
        // CR LF is one line end; a CR or an LF alone is one too.
        i += (c == '\r' && i + 1 < size && data[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < size) take(size);
    return lines;
}

QString Field(const QString &line, int pos, int len)
{
    if (pos < 1 || len <= 0 || pos > line.size()) return QString();
    return line.mid(pos - 1, len);
}

QStringView FieldView(const QString &line, int pos, int len)
{
    if (pos < 1 || len <= 0 || pos > line.size()) return {};
    return QStringView(line).mid(pos - 1, len);
}

bool FieldBlank(const QString &line, int pos, int len)
{
    return IsBlank(Field(line, pos, len));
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
