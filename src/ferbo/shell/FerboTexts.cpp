#include "FerboTexts.h"

#include "ExtUtils.h"

namespace Ferbo {

QString FormatDateOrZeros(const QString &format, const QDate &date)
{
    if (!date.isValid()) return ZeroString(int(format.size()));
    // The format speaks of months with a small m; Qt's m is minutes.
    QString qtFormat = format;
    qtFormat.replace(QLatin1Char('m'), QLatin1Char('M'));
    return date.toString(qtFormat);
}

int IntOfText(const QString &text)
{
    if (text.isEmpty()) return 0;
    const QString trimmed = text.trimmed();
    int value = 0;
    if (trimmed.isEmpty() || !TryParseInt(trimmed, value)) return -1;
    return value;
}

QString RemoveSpaces(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    return result;
}

} // namespace Ferbo
