#pragma once
// The fixed-width fields of the records that the central cattle database reads: every
// record is a concatenation of these forms, each of a known width, so that the receiver
// can cut the line by position. A value longer than its field keeps its first characters.
#include <QDate>
#include <QString>
#include <QVariant>

namespace Ferbo::SendField {

// The text of a value as the records write it: a whole number (also a float column that
// holds one) as its decimal digits, another float as its shortest display text, a date as
// yyyy-mm-dd, a text as it stands; nothing for a null value.
QString Text(const QVariant &value);

// Filled with "0" on the left to n characters.
QString Z(const QString &text, int n);
QString Z(const QVariant &value, int n);
// Filled with blanks on the right to n characters.
QString L(const QString &text, int n);
QString L(const QVariant &value, int n);
// Filled with blanks on the left to n characters.
QString R(const QString &text, int n);
QString R(const QVariant &value, int n);
// n blanks; n zeros.
QString B(int n);
QString Zeros(int n);
// The value's text without filling (normally one digit; a null value gives nothing).
QString T(const QVariant &value);

// The date as yymmdd or yyyymmdd; "000000" or "00000000" without a date.
QString D6(const QDate &date);
QString D8(const QDate &date);
// The same digits, but nothing at all without a date.
QString D6s(const QDate &date);
QString D8s(const QDate &date);

// A date column's value as a date: its first ten characters read as yyyy-mm-dd; an
// invalid date for a null or unreadable value.
QDate DateOf(const QVariant &value);

// The association in an animal identity: "00" for "SE" (any letter case), else Z(2).
QString Assoc(const QString &association);

// The day a send file is made. Every record that carries "today" reads it here, so a test
// can fix the day (an invalid date goes back to the system date).
QDate Today();
void SetToday(const QDate &date);

} // namespace Ferbo::SendField
