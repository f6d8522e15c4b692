/*
 * Turns numeric codes into Swedish texts and converts animal identities between their written form
 * and the 16-digit number. The code texts sit in constant tables that one template searches. The
 * conversions share a convention for the parsed parts: country 0 is "0752" or "SE", and -1 marks a
 * part that was not read. Nothing here keeps state, so calls can come in any order.
 */
#include "HerdCodes.h"

#include "ExtUtils.h"

#include <array>
#include <utility>

namespace Flinta {

namespace {

using CodeText = std::pair<int, const char *>;

const std::array<CodeText, 5> kHeatIntensities{{
    {1, "Mycket svaga"}, {2, "Svaga"}, {3, "Tydliga"}, {4, "Starka"}, {5, "Mycket starka"}}};

// The heat signs' codes are the character codes of the letters they were once typed as.
const std::array<CodeText, 10> kHeatSigns{{
    {71, "Tveksam brunst"},
    {72, "Ej brunstig"},
    {73, "Onormal flytning"},
    {74, "Blodflytning(semineras)"},
    {75, "Blodflytning(semineras ej)"},
    {76, "Insemineras i cervix"},
    {77, "Diarré"},
    {91, "Abort"},
    {92, "Ultraljudsundersökning"},
    {99, "Avser ej seminera djuret"},
}};

const std::array<CodeText, 14> kPregnancyChecks{{
    {1, "Ej dräktig (undersökt)"},
    {2, "Dräktig (undersökt)"},
    {3, "Dräktig ? (undersökt)"},
    {21, "Ej dräktig (ej undersökt)"},
    {22, "Dräktig (ej undersökt)"},
    {31, "Ej dräktig, tjurbet"},
    {32, "Dräktig, tjurbet"},
    {33, "Dräktig? tjurbet"},
    {41, "Ej dräktig (ins i annan bes)"},
    {42, "Dräktig (ins i annan bes)"},
    {43, "Dräktig? (ins i annan bes)"},
    {51, "Ej dräktig PAG"},
    {52, "Dräktig PAG"},
    {53, "Dräktig? PAG"},
}};

// Searches from the front and returns the literal's own pointer, so nothing is copied. The null
// for an unknown code lets each caller choose between keeping its old text and returning an empty
// one.
template <size_t N>
const char *lookup(const std::array<CodeText, N> &table, int code)
{
    for (const auto &[key, text] : table) {
        if (key == code)
            return text;
    }
    return nullptr;
}

QString zeroFilled(int value, int width)
{
    // The width is a minimum: 1234 at width 6 gives "001234", while a longer number keeps all its
    // digits.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// A whole number of digits only; -1 otherwise.
int digitsOr(const QString &part)
{
    if (part.isEmpty())
        return -1;
    // toInt() alone would also accept a sign or leading blanks, so "-12" has to be stopped here.
    for (const QChar ch : part) {
        if (!ch.isDigit())
            return -1;
    }
    return part.toInt();
}

} // namespace

void HeatIntensityName(int code, QString &text)
{
    if (const char *name = lookup(kHeatIntensities, code))
        text = QString::fromUtf8(name);
}

void HeatSignName(int code, QString &text)
{
    if (const char *name = lookup(kHeatSigns, code))
        text = QString::fromUtf8(name);
}

QString PregnancyCheckName(int code)
{
    const char *name = lookup(kPregnancyChecks, code);
    // The null must be tested here because the result is a fresh string, unlike the two functions
    // above, which leave the caller's text alone.
    return name ? QString::fromUtf8(name) : QString();
}

int CheckDigitMod10(const QString &tenDigits)
{
    return SeIdCheckDigit(tenDigits);
}

QString FormatSeIdentity(int country, int herd, int earNumber)
{
    // Country 0, herd 1234 and ear number 56 give "SE-001234-0056"; a country of 7 would begin
    // with "07-".
    const QString head = country == 0 ? QStringLiteral("SE") : zeroFilled(country, 2);
    return head + u'-' + zeroFilled(herd, 6) + u'-' + zeroFilled(earNumber, 4);
}

QString BuildIsoAnimalNumber(int herd, int earNumber)
{
    // The check digit covers the herd in six digits although the number carries it in seven. Herd
    // 123456 with ear number 789 is checked as "1234560789" but written as "0752", "0123456",
    // "0789" and the digit.
    const QString herd6 = PadLeftZeros(QString::number(herd), 6);
    const QString ear4 = PadLeftZeros(QString::number(earNumber), 4);
    return QStringLiteral("0752") + zeroFilled(herd, 7) + zeroFilled(earNumber, 4)
           + QString::number(CheckDigitMod10(herd6 + ear4));
}

bool ParseIsoAnimalNumber(const QString &text, int &country, int &herd, int &earNumber, int &checkDigit)
{
    // Set before the length test, so a caller never sees old values after a false result.
    country = herd = earNumber = checkDigit = -1;
    if (text.size() != 16)
        return false;
    const bool swedish = text.left(4) == QLatin1String("0752");
    if (swedish)
        country = 0;
    herd = digitsOr(text.mid(4, 7));
    earNumber = digitsOr(text.mid(11, 4));
    checkDigit = digitsOr(text.mid(15, 1));
    // True does not promise a complete number: one readable part is enough for "0752", and another
    // country passes with country still -1. Callers that need the herd and ear number must test
    // them for -1.
    return !swedish || herd >= 0 || earNumber >= 0 || checkDigit >= 0;
}

QString PairText(int a, int b)
{
    // Zero and negative values count as absent: 5 and 3 give "5x3", 0 and 3 give "3".
    if (a > 0 && b > 0)
        return QString::number(a) + u'x' + QString::number(b);
    if (a > 0)
        return QString::number(a);
    if (b > 0)
        return QString::number(b);
    return QString();
}

QString IsoNumberToSeIdentity(const QString &text)
{
    int country = -1, herd = -1, ear = -1, check = -1;
    // The prefix is tested separately because the parser also returns true for other countries,
    // whose country of -1 must not reach the formatting.
    if (!text.startsWith(QLatin1String("0752")) || !ParseIsoAnimalNumber(text, country, herd, ear, check))
        return QString();
    if (herd < 0 || ear < 0)
        return QString();
    return FormatSeIdentity(country, herd, ear);
}

} // namespace Flinta
