#pragma once
// The suite's toolbox of small stateless helpers on texts, numbers and dates, shared by
// every program. The helpers that talk to the operating system (processes, single
// instance, folders, version texts) are declared in SysHelpers.h, included below, so that
// one include gives a caller the whole toolbox.
//
// Dates are QDate; a null QDate stands for "no date". Year-month numbers are yyyymm
// (some routines also take the two-digit form yymm). Test-period numbers have the same
// shape, their last two digits being the period 1-12 of a recording year that begins in
// September and whose year part is the calendar year in which the recording year ends
// (September 2003 is 200401, August 2004 is 200412). Year-week numbers are yyyyww, ISO 8601.
//
// Two-digit years follow one century window everywhere: below 50 is 20yy, 50-99 is 19yy,
// larger numbers are kept. The accepted date range is 1950-01-01 to 2049-12-31.
#include "SysHelpers.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// ---- Texts -------------------------------------------------------------------------

// True when nothing but characters with codes up to 32 (spaces, control characters).
bool IsBlank(QStringView text);
// Removes leading spaces (code 32 only); an all-space text keeps one space.
QString TrimLeadingSpaces(const QString &text);
// Removes trailing spaces (code 32 only); an all-space text becomes empty.
QString TrimTrailingSpaces(const QString &text);
// Trailing, then leading spaces removed; tabs and other control characters stay.
QString TrimSpaces(const QString &text);
// The text, blanks around it removed, without its leading zeros; the last character stays
// ("000" gives "0", "000123" gives "123", "" stays "").
QString StripLeadingZeros(const QString &text);
// Exactly n characters: the first n when longer, else filled up with spaces.
QString PadRight(const QString &text, int n);
// Exactly n characters: the FIRST n when longer (the right-hand end is cut off), else
// '0' characters in front of the text.
QString PadLeftZeros(const QString &text, int n);
// Exactly n characters: the first n when longer, else blanks in front of the text.
QString PadLeft(const QString &text, int n);

// A whole decimal number of 32 bits: leading blanks and a sign allowed, nothing after
// the digits. False, with the value untouched, for anything else.
bool TryParseInt(QStringView text, int &value);

// Appends the addition to the text; a text that is not empty first gets a blank, the word
// and a blank ("A = 1" and "B = 2" with AND give "A = 1 AND B = 2").
void AppendWithSeparator(QString &text, const QString &addition, const QString &word);
// The first n characters when longer than n, else the text.
QString CutToLength(const QString &text, int n);
// The character n times; empty for n of 0 or less.
QString RepeatChar(QChar ch, int n);
QString ZeroString(int n);
QString SpaceString(int n);
// Every space replaced by '0' (fixed-width number fields).
QString SpacesToZeros(const QString &text);
// Replaces every oldChar by newChar in text itself and returns the result.
QString ReplaceChar(QString &text, QChar oldChar, QChar newChar);
// Replaces the first occurrence of search in text itself and returns the result;
// unchanged when search does not occur (or is empty).
QString ReplaceFirst(QString &text, const QString &search, const QString &replacement);
// How often search occurs anywhere in text (overlapping hits count: the search goes on
// one character after the start of each hit); 0 for an empty search text.
int CountOccurrences(const QString &text, const QString &search);
// The n-th part, counted from 1, of the text split at the delimiter; the last part runs to
// the end of the text. Empty for n of 0 and when there are fewer parts; n below 0 acts as 1.
QString GetDelimitedPart(const QString &text, QChar delimiter, int n);
// Splits "from-to" at the first '-', both halves trimmed; without '-' both get the text.
void SplitRangeText(const QString &text, QString &from, QString &to);
// Clears the list and fills it with the parts of a delimited text: a part may be quoted
// with double quotes (a doubled quote inside stands for one) and then holds delimiters and
// spaces; outside quotes a space or control character also ends a part.
void TextToStringList(QStringList &list, const QString &text, QChar delimiter);
// The text in lower case with its first character in upper case.
QString CapitalizeFirst(const QString &text);
// The whole number before the first space (the whole text without a space), trimmed;
// -1 when that part is empty or no whole number.
int LeadingInt(const QString &text);
// Normalises an association-herd key "a-h" to two association digits, '-', six herd
// digits: 7-1234 gives 07-001234; a key without '-' gives "00000000".
QString ExpandForBesText(const QString &key);
// Appends value to a list variant (an empty text is stored as a null variant); any other
// variant, also an invalid one, becomes a one-element list holding the value as it is.
void VarArrayAppend(QVariant &array, const QVariant &value);

// ---- Numbers -----------------------------------------------------------------------

double PowerOf(double base, double exponent);
// x rounded to n decimals, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundToDecimals(int n, long double x);
int IntMax(int a, int b);
int IntMin(int a, int b);

// ---- Date texts and conversions ------------------------------------------------------

// Parses yymmdd, yyyymmdd or a text with '-' separators (year-month-day); throws
// ConvertError on a text that is no date.
QDate TextToDate(const QString &text);
// Parses year-month-day with '-'; a text longer than 7 characters has its year widened by
// the century window. Throws ConvertError on a text that is no date.
QDate DashedTextToDate(const QString &text);
// True when TextToDate accepts the text.
bool IsDateText(const QString &text);
// yyyymmdd by position; throws ConvertError when the parts make no date.
QDate CompactTextToDate(const QString &text);
// The date of eight digits yyyyMMdd with a year of three or four digits, which
// SetDateFieldFromText's general parse gives unchanged; a null date for anything else.
QDate PlainEightDigitDate(QStringView text);
// Converts an import record's yyyymmdd text for a date field: a blank year or "0000"
// clears the value (null) and gives 0; a valid date is stored and gives 1; otherwise an
// information box shows message + " :" + the yyyy-mm-dd text, the value is cleared and 0
// is returned.
int SetDateFieldFromText(const QString &text, const QString &message, QVariant &fieldValue);
// "yy-MM-dd", empty for a null date.
QString DateToShortText(const QDate &date);
// A date as a day count (days since 1899-12-30), the number the print centrals keep a date
// bound in, and back; a count outside the calendar gives a null date.
double DateToDayNumber(const QDate &date);
QDate DayNumberToDate(double number);
// True for a date in 1950-2049; otherwise shows the range error and returns false.
bool CheckDateRange(const QDate &date);
// Widens a two- or four-digit year text to four digits in place; false, text unchanged,
// when it is shorter than 2 characters or no year.
bool ExpandYearText(QString &text);

// ---- Year-month numbers ------------------------------------------------------------

// Widens the year part of yymm with the century window; 0 stays 0.
int ExpandYearMonth(int yearMonth);
// The first day of the month; throws ConvertError for a month outside 1-12.
QDate YearMonthToDate(int yearMonth);
int DateToYearMonth(const QDate &date);
int DateToYear(const QDate &date);
// Moves the date by n days ('d'), months ('m', keeping the day or taking the month's last
// day) or years ('y'); another letter or a result out of range leaves the date unchanged.
QDate IncDatePart(QChar unit, int n, const QDate &date);
// Whole days between the dates, without sign.
int DaysBetweenDates(const QDate &a, const QDate &b);
// n months later (n of 0 or less changes nothing).
int IncYearMonth(int yearMonth, int n);
// n months earlier (a month part of 0 counts as 1).
int DecYearMonth(int yearMonth, int n);
// Months from b to a: (year a * 12 + month a) - (year b * 12 + month b).
int YearMonthsBetween(int a, int b);
int YearMonthMonth(int yearMonth);
// Days of the month, 0 when the month cannot be built.
int DaysInYearMonth(int yearMonth);

// ---- Test periods (recording year beginning in September) ----------------------------

int YearMonthToPnr(int yearMonth);
// Calendar yyyymm of a test period (yymm or yyyymm form; a two-digit year is widened
// before the month is found, so 5001 is 194909); 0 when the year part or the period is
// below 1.
int PnrToYearMonth(int pnr);
int PnrToYyMm(int pnr);
// Calendar month 1-12 of the period; 0 for a period outside 1-12.
int PnrToMonth(int pnr);

// ---- ISO weeks ----------------------------------------------------------------------

// yyyyww of the ISO week holding the date.
int DateToYearWeek(const QDate &date);
// Monday of ISO week 1 of the year.
QDate FirstWeekStart(int year);
QDate YearWeekToDate(int yearWeek);
// Year 1-9999 and week 1 to the year's number of ISO weeks.
bool IsValidYearWeek(int yearWeek);

// ---- Validation messages ----------------------------------------------------------

// Field types of the data-set framework used by the range message.
enum RangeFieldType : int { ftUnknown = 0, ftString = 1, ftDate = 9 };

// "'0' är inte ett giltigt värde för fältet 'Nr'. Giltigt område är '1' till '9999'"
QString FormatRangeError(const QString &value, const QString &fieldName, const QString &low,
                         const QString &high, int fieldType);
// FormatRangeError in an information box with OK.
void ShowRangeError(const QString &value, const QString &fieldName, const QString &low,
                    const QString &high, int fieldType);
// Formats low and high fixed-point (precision significant digits, digits decimals, the
// suite's decimal comma), then ShowRangeError.
void ShowFloatRangeError(const QString &value, const QString &fieldName, int precision,
                         double low, double high, int digits, int fieldType);
// Rewrites a data-field error text for display: joins a two-line field title ('~' as the
// line break) and translates "Field value required".
QString LocalizeFieldMessage(const QString &text);
