#pragma once
// The Swedish animal identity of the barn journal: SE (or an association number), a
// six-digit herd number, a four-digit animal number and a check digit, written joined by
// "-" (SE-012345-0123-4).
#include <QString>

namespace Ferbo {

// The check digit of herd and animal number (each written in its full width).
int SeIdCheckDigitOf(int herd, int number);

// The check digit of herd and number as typed: the herd fitted to six characters and the
// number to four (longer texts keep their first characters, shorter ones get zeros in
// front). Throws ConvertError when a character is no digit.
int SeIdCheckDigitText(const QString &herdText, const QString &numberText);

// Splits an identity at "-": the association (0 for exactly "SE"), the herd number, the
// animal number and the check digit. A part that is no number gives -1. True unless the
// text could not be taken apart at all.
bool ParseSeIdText(const QString &text, int &association, int &herd, int &number, int &checkDigit);

} // namespace Ferbo
