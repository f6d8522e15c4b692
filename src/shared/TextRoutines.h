#pragma once
// Small text and list routines of the herd register and the barn journal: numbers typed by
// the user made safe for filter texts, code lookups in "code text" lists and the
// capitalisation of names.
#include <QString>
#include <QStringList>

class QGroupBox;

// The trimmed text read as a whole number; an empty text counts as 0, anything that is no
// whole number (blanks only included) gives -1.
int TextToIntOrMinus1(const QString &text);

// a when the flag is set, else b.
QString IfThenStr(bool flag, const QString &a, const QString &b);

// The text in lower case with its first letter and every letter after a blank, "-" or
// "." in upper case ("anna-lena ek" gives "Anna-Lena Ek").
QString CapitalizeWords(const QString &text);

// What follows the first blank, trimmed; the whole text trimmed when it has no blank.
QString TextAfterFirstSpace(const QString &text);

// The index of the first item whose leading whole number equals the code; -1 when none.
// The whole leading number must match: code 12 never finds the item of code 120.
int IndexOfCode(const QStringList &items, int code);

// Enables every control placed directly in the group box.
void EnableGroupBoxControls(QGroupBox *box);
