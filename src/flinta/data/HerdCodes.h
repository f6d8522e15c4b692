#pragma once
// Herd-domain knowledge that Flinta's windows and reports share: gestation and the
// expected calving date, the names of heat and pregnancy-check codes, ages between two
// dates, the check digit of a Swedish animal identity and the 16-digit animal number that
// the weighing indicator exchanges ("0752", herd in 7 digits, ear number in 4 digits and
// the check digit).
//
// The arithmetic the suite shares (gestation days, the expected calving date with its
// 91- and 183-day windows, ages and their texts) is the husbandry unit's (YnkBer.h);
// Flinta adds the code names and the animal numbers.
#include "YnkBer.h"

#include <QString>

namespace Flinta {

using ::AgeMonthsDays;
using ::AgeMonthsDaysText;
using ::AgeYearsMonthsDays;
using ::AgeYearsMonthsDaysText;
using ::ExpectedCalvingDate;
using ::GestationDays;

// Heat intensity 1-5 and the heat signs (71-77, 91, 92, 99): the text of a known code
// replaces `text`; an unknown code leaves it as it was.
void HeatIntensityName(int code, QString &text);
void HeatSignName(int code, QString &text);
// The pregnancy-check text of a code; empty for an unknown code.
QString PregnancyCheckName(int code);

// The check digit over ten digits (herd in six, ear number in four): start at 5, weights
// 2, 1, 2, ... from the right, products above 9 less 9, then (10 - sum mod 10) mod 10. A
// text shorter than ten characters or with a non-digit raises ConvertError.
int CheckDigitMod10(const QString &tenDigits);

// "SE-hhhhhh-nnnn" for country 0, else "cc-hhhhhh-nnnn", zero-filled.
QString FormatSeIdentity(int country, int herd, int earNumber);

// The 16-digit animal number of a Swedish herd and ear number.
QString BuildIsoAnimalNumber(int herd, int earNumber);

// Splits a 16-digit animal number. Every output starts at -1; the country becomes 0 for
// "0752"; herd (characters 5-11), ear number (12-15) and check digit (16) are read where
// they are numbers. False for a text that is not 16 characters long; otherwise true when
// the country is not "0752" or when one of the number parts was read.
bool ParseIsoAnimalNumber(const QString &text, int &country, int &herd, int &earNumber, int &checkDigit);

// a, b, "axb", or empty: the parts that are above 0.
QString PairText(int a, int b);

// The Swedish identity of a 16-digit animal number ("SE-hhhhhh-nnnn"); empty for a number
// that does not begin with "0752" or whose herd or ear number does not read.
QString IsoNumberToSeIdentity(const QString &text);

} // namespace Flinta
