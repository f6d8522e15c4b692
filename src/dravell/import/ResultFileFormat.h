#pragma once
// The result file b86ca2.dat of the milk-recording service: one fixed-width record per
// line of Windows-1252 text. Columns are counted from 1; a field that lies wholly or
// partly past the end of a line is read as the characters that are there, so short lines
// are fine wherever the missing fields are optional.
//
// The conversions here are the small building blocks of the record readers. Each one
// that cannot convert its text throws ResultFormatError: the reader then stops the whole
// file with its read-error message. Values the format lets the reader ignore (a
// non-numeric urea, for example) are decided by the callers, never here.
#include "Errors.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <vector>

namespace Dravell {

// A field that does not convert where the record needs a value.
class ResultFormatError : public ConvertError {
public:
    using ConvertError::ConvertError;
};

namespace ResultFile {

// The file's lines: split at CR LF, at a CR alone and at an LF alone, every byte decoded
// as Windows-1252. A last line without line end counts; nothing follows the final line
// end.
QStringList SplitLines(const QByteArray &bytes);
// One line's bytes decoded as SplitLines decodes each line.
QString DecodeLine(QByteArrayView line);
// The same lines as views of the bytes, nothing decoded (FileLine decodes one when
// needed).
std::vector<QByteArrayView> SplitLineBytes(const QByteArray &bytes);
// Whether the bytes hold one of 0x80-0x9F, where Windows-1252 differs from Latin-1: a
// line without them is read as Latin-1.
bool BeyondLatin1(QByteArrayView bytes);

// Characters pos .. pos + len - 1 (pos 1-based) as far as the line has them.
QString Field(const QString &line, int pos, int len);
// The same characters without a copy of their own, for a field read thousands of times.
inline QStringView FieldView(const QString &line, int pos, int len)
{
    if (pos < 1 || len <= 0 || pos > line.size()) return {};
    return QStringView(line).mid(pos - 1, len);
}
// The field holds nothing but blanks (or nothing at all).
bool FieldBlank(const QString &line, int pos, int len);

// The byte form of a line that came as text: each character below 0x80 as its byte, every
// other as 0x80. Numbers, dates and blanks read from it as from the text.
QByteArrayView LineBytesOf(const QString &line, QByteArray &buffer);

// A line as the reader takes it: its bytes, one per character, for the numbers, dates and
// blank tests, and its text, decoded from them as SplitLines decodes a line only once
// something needs the characters (a message, a field read the general way, a text of a
// byte where Windows-1252 and Latin-1 differ).
class FileLine {
public:
    // A line of the file's own bytes, which must outlive it.
    explicit FileLine(QByteArrayView bytes) : m_bytes(bytes), m_ownBytes(true) {}
    // A line given as text; its bytes are LineBytesOf's, kept in buffer.
    FileLine(const QString &text, QByteArray &buffer) : m_bytes(LineBytesOf(text, buffer)), m_text(text), m_decoded(true) {}

    QByteArrayView bytes() const { return m_bytes; }
    // Whether the bytes are the file's own: a byte above 0x7F is then its character too.
    bool ownBytes() const { return m_ownBytes; }
    const QString &text() const
    {
        if (!m_decoded) decode();
        return m_text;
    }

private:
    void decode() const;

    QByteArrayView m_bytes;
    mutable QString m_text;
    mutable bool m_decoded = false;
    bool m_ownBytes = false;
};

// FieldView over a line's bytes.
inline QByteArrayView FieldBytes(QByteArrayView line, int pos, int len)
{
    if (pos < 1 || len <= 0 || pos > line.size()) return {};
    return line.sliced(pos - 1, std::min<qsizetype>(len, line.size() - (pos - 1)));
}
// IsBlank over bytes: nothing above a blank (32).
inline bool BytesBlank(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) > 32) return false;
    return true;
}
// What a field's bytes hold for the integer rule, in one pass: a number (as TryToInt
// reads it, into value), nothing but blanks (as IsBlank sees them), or anything else.
enum class IntScan : quint8 { Number, Blank, Other };
inline IntScan ScanInt(const char *p, qsizetype n, qint64 &value)
{
    const char *const end = p + n;
    while (p < end && *p == ' ') ++p;
    if (p == end) return IntScan::Blank;
    if (static_cast<unsigned char>(*p) <= 32) return BytesBlank(QByteArrayView(p, end - p)) ? IntScan::Blank : IntScan::Other;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (p == end || end - p > 18) return IntScan::Other;
    qint64 v = 0;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
        if (digit > 9) return IntScan::Other;
        v = v * 10 + qint64(digit);
    }
    value = negative ? -v : v;
    return IntScan::Number;
}
// TryToInt over bytes, the same rule.
inline bool TryBytesToInt(QByteArrayView text, qint64 &value)
{
    return ScanInt(text.data(), text.size(), value) == IntScan::Number;
}
// PlainEightDigitDate over bytes: eight digits yyyymmdd of a year from 100 on and a valid
// date, otherwise an invalid date.
QDate PlainDateOfBytes(QByteArrayView text);

// int: a right-aligned decimal integer; leading blanks, leading zeros and a sign are
// allowed, nothing after the digits. Blank or not a number: ResultFormatError.
qint64 ToInt(QStringView text);
// The same rule without throwing: false, value untouched, when it does not convert.
bool TryToInt(QStringView text, qint64 &value);
// int?: all blanks give no value, anything else as ToInt.
std::optional<qint64> ToOptionalInt(const QString &text);
// dec1 / dec2: integer digits with one or two implied decimals (the integer / 10^decimals).
double ToDec(QStringView text, int decimals);
// num: a number as it stands, read the same on every workstation: blanks around it, an
// optional sign, and '.' or ',' as the decimal separator.
double ToNum(const QString &text);
// test: four digits yypp to six digits yyyypp; a year below 50 is 20yy, any other 19yy;
// 0000 stays 0.
int ToTest(QStringView text);
// The day number of a date: whole days since 30 December 1899.
double DayNumber(const QDate &date);

// Record type (columns 1-3) and herd key IDBFORBES (columns 4-11) of a line.
int RecordType(const QString &line);
int HerdKeyOf(const QString &line);

} // namespace ResultFile

} // namespace Dravell
