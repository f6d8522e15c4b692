#include "SwedishFormat.h"

#include <cmath>

namespace SwedishFormat {

QString Number(double value, int decimals)
{
    if (!std::isfinite(value)) return QString();
    QString text = QString::number(value, 'f', decimals < 0 ? 0 : decimals);
    // "-0,0" says nothing a farmer wants to read.
    if (text.startsWith(u'-') && text.mid(1).count(u'0') + text.mid(1).count(u'.') == text.size() - 1)
        text.remove(0, 1);
    text.replace(u'.', DecimalSeparator);
    return text;
}

QString NumberTrimmed(double value, int maxDecimals)
{
    QString text = Number(value, maxDecimals);
    // Without this test, "100" from maxDecimals 0 would lose its zeros and become "1". "100,00"
    // goes to "100," and then to "100".
    if (text.contains(DecimalSeparator)) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(DecimalSeparator)) text.chop(1);
    }
    return text;
}

QString Date(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

bool ParseNumber(QStringView text, double &value)
{
    text = text.trimmed();
    if (text.isEmpty()) return false;
    QString plain;
    plain.reserve(text.size());
    bool separator = false, digit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            digit = true;
            plain += c;
        } else if ((c == u',' || c == u'.') && !separator) {
            separator = true;
            plain += u'.';
        } else if ((c == u'-' || c == u'+') && i == 0) {
            plain += c;
        } else {
            return false;
        }
    }
    // Texts such as "-" or "," pass the loop and end here. On failure value keeps what it held.
    if (!digit) return false;
    bool ok = false;
    const double parsed = plain.toDouble(&ok);
    if (!ok) return false;
    value = parsed;
    return true;
}

} // namespace SwedishFormat
