/*
 * Pads or cuts a text to n characters, empty for n <= 0.
 */
#include "ExtUtils.h"

QString PadLeftZeros(const QString &text, int n)
{
    if (n <= 0) return QString();
    if (text.size() >= n) return text.left(n);
    return QString(n - text.size(), QLatin1Char('0')) + text;
}
