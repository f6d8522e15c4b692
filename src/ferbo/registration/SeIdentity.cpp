/*
 * Works out the check digit of a Swedish animal identity, from numbers or from typed text, and
 * takes a written identity apart into its four numbers.
 */
#include "SeIdentity.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "YnkBer.h"

namespace Ferbo {

int SeIdCheckDigitOf(int herd, int number)
{
    // arg() pads with blanks up to the field width, so 123 arrives as " 123" and still needs its
    // zero in front.
    const QString digits = SpacesToZeros(QStringLiteral("%1%2").arg(herd, 6).arg(number, 4));
    return SeIdCheckDigit(digits);
}

int SeIdCheckDigitText(const QString &herdText, const QString &numberText)
{
    const QString digits = PadLeftZeros(herdText, 6) + PadLeftZeros(numberText, 4);
    int sum = 5;
    for (int i = 0; i < 10; ++i) {
        const QChar c = digits.at(i);
        if (c < u'0' || c > u'9')
            throw ConvertError(QStringLiteral("'%1' är inte ett giltigt heltal").arg(digits));
        int digit = c.unicode() - u'0';
        if (i % 2 == 1) { // the even positions, counted from 1
            digit *= 2;
            if (digit >= 10) digit -= 9;
        }
        sum += digit;
    }
    // Herd 012345 with number 0123 sums to 30; 10 - 0 would be two digits, so the outer remainder
    // turns it into 0.
    return (10 - sum % 10) % 10;
}

bool ParseSeIdText(const QString &text, int &association, int &herd, int &number, int &checkDigit)
{
    const auto numberOf = [](const QString &part) {
        int value = 0;
        return TryParseInt(part, value) ? value : -1;
    };
    const QString first = GetDelimitedPart(text, u'-', 1);
    association = first == QLatin1String("SE") ? 0 : numberOf(first);
    herd = numberOf(GetDelimitedPart(text, u'-', 2));
    number = numberOf(GetDelimitedPart(text, u'-', 3));
    checkDigit = numberOf(GetDelimitedPart(text, u'-', 4));
    return true;
}

} // namespace Ferbo
