#pragma once
// Numbers and dates as the programs show, print and ask for them: a decimal comma, no
// thousands separator, dates as yyyy-mm-dd, whatever the machine's locale says. Typed input
// takes a decimal comma or a decimal point alike. Every window, grid and report formats
// through here, so that one screen never shows 25.5 beside 3,9.
#include <QDate>
#include <QString>
#include <QStringView>

namespace SwedishFormat {

inline constexpr QChar DecimalSeparator = u',';

// value with exactly `decimals` decimals ("25,5", "-3,50", "0"); NaN and infinities give "".
QString Number(double value, int decimals);
// value with as many decimals as it needs, up to maxDecimals, trailing zeros dropped
// ("100", "99,5", "0,25").
QString NumberTrimmed(double value, int maxDecimals);
// yyyy-mm-dd; an invalid date gives "".
QString Date(const QDate &date);

// A typed number: blanks around it are ignored, one ',' or '.' as the decimal separator, an
// optional leading sign. Anything else (letters, exponents, a second separator, an empty
// text) is no number.
bool ParseNumber(QStringView text, double &value);

} // namespace SwedishFormat
