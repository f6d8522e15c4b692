/*
 * Turns raw texts and packed numbers into clean texts, dates and period numbers, and words the
 * messages for values that fail a check. Undashed date texts run from TextToDate, which puts in
 * the dashes, through DashedTextToDate, which widens the year, to parseYearMonthDay, which builds
 * the date or throws NotValidError. IsDateText and ExpandYearText turn that exception into false,
 * so a caller can test a text without a handler. Short years are widened by widenYear alone, which
 * keeps the date texts and the year-month and period numbers in one century window. Nothing is
 * remembered between calls; apart from results and reference parameters, the effects are the
 * message boxes opened through Host.
 */
#include "ExtUtils.h"

#include "Errors.h"
#include "SwedishFormat.h"
#include "HostServices.h"

#include <QLocale>
#include <QMetaType>
#include <cmath>

namespace {

// The class library's Trim: every leading and trailing character with a code up to 32.
QString trimControl(const QString &text)
{
    // first and last bound a half-open range. In a text of blanks only, first runs up to last, the
    // second loop has nothing to do, and the result is empty.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32) ++first;
    while (last > first && text.at(last - 1).unicode() <= 32) --last;
    return text.mid(first, last - first);
}

// Century window for a year written with two digits (or fewer).
int widenYear(int year)
{
    // The order of the tests matters: 49 gives 2049, 50 gives 1950, and 100 or more falls through
    // unchanged.
    if (year < 50) return year + 2000;
    if (year < 100) return year + 1900;
    return year;
}

bool isDigits(const QString &text, int minLen, int maxLen)
{
    // The length limit also keeps the later toInt calls from overflowing, and a minLen of 1
    // rejects the empty parts that a split leaves between two dashes.
    if (text.size() < minLen || text.size() > maxLen) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

[[noreturn]] void throwInvalidDate(const QString &text)
{
    throw NotValidError(text, ValueKind::Date);
}

// The short-date conversion for the form the suite shows dates in: year-month-day with
// '-', one or two digits for month and day; a year of one or two digits is widened by the
// century window, three or four digits are taken as they stand.
QDate parseYearMonthDay(const QString &text)
{
    // The split keeps empty parts, so a leading or doubled '-' gives a fourth or an empty part,
    // and the check below refuses both.
    const QStringList parts = trimControl(text).split(QLatin1Char('-'));
    if (parts.size() != 3 || !isDigits(parts[0], 1, 4) || !isDigits(parts[1], 1, 2)
        || !isDigits(parts[2], 1, 2))
        throwInvalidDate(text);
    int year = parts[0].toInt();
    // The number of digits decides, not the value: "49" becomes 2049, while "0049" stays year 49.
    if (parts[0].size() <= 2) year = widenYear(year);
    const QDate date(year, parts[1].toInt(), parts[2].toInt());
    // Digits alone do not make a date: 2003-02-29 passes the checks above and is caught here,
    // because QDate knows the length of each month.
    if (!date.isValid() || year < 1 || year > 9999) throwInvalidDate(text);
    return date;
}

[[noreturn]] void throwInvalidEncode(const QString &text)
{
    throw NotValidError(text, ValueKind::Date);
}

QString quoted(QString text)
{
    // Quotes inside are doubled before the outer ones are added, so O'Hara becomes 'O''Hara'. The
    // parameter is a copy, which leaves the caller's text alone.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Fixed-point text of a number: rounded to `precision` significant digits, shown with
// `digits` decimals and the suite's decimal comma, no group separators. A number
// with more whole digits than the precision is shown in scientific form.
QString formatFixed(double value, int precision, int digits)
{
    precision = qBound(1, precision, 18);
    digits = qBound(0, digits, 18);
    // floor(log10) + 1 is the number of whole digits: 1234.5 has 4, so at precision 3 it comes out
    // as 1,23E+03. Zero is kept out because its logarithm is not finite.
    if (value != 0.0 && std::floor(std::log10(std::fabs(value))) + 1 > precision)
        return QString::number(value, 'E', precision - 1).replace(u'.', SwedishFormat::DecimalSeparator);
    // Going through text rounds in decimal digits: 1234.56 at precision 5 becomes 1234.6, and the
    // requested decimals are then filled up from that value.
    const double rounded = QString::number(value, 'g', precision).toDouble();
    return SwedishFormat::Number(rounded, digits);
}

} // namespace

// ---- Texts -------------------------------------------------------------------------

bool IsBlank(QStringView text)
{
    // An empty text counts as blank, which SetDateFieldFromText relies on for records too short to
    // hold a year.
    for (QChar c : text)
        if (c.unicode() > 32) return false;
    return true;
}

QString TrimLeadingSpaces(const QString &text)
{
    // The size is signed, so for an empty text the limit is -1 and the loop does not start.
    qsizetype i = 0;
    // Stops at the last character, so an all-space text keeps one space.
    while (i < text.size() - 1 && text.at(i) == QLatin1Char(' ')) ++i;
    return text.mid(i);
}

QString TrimTrailingSpaces(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
    return text.left(n);
}

QString TrimSpaces(const QString &text)
{
    // The trailing pass empties an all-space text, so the one space that TrimLeadingSpaces would
    // keep never shows up here.
    return TrimLeadingSpaces(TrimTrailingSpaces(text));
}

QString StripLeadingZeros(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    while (at < trimmed.size() - 1 && trimmed.at(at) == u'0')
        ++at;
    return trimmed.mid(at);
}

QString PadRight(const QString &text, int n)
{
    // Needed before left(), which returns the whole text for a negative length.
    if (n <= 0) return QString();
    if (text.size() >= n) return text.left(n);
    return text + SpaceString(n - int(text.size()));
}

QString PadLeft(const QString &text, int n)
{
    if (n <= 0) return QString();
    if (text.size() >= n) return text.left(n);
    return QString(n - text.size(), QLatin1Char(' ')) + text;
}

QString PadLeftZeros(const QString &text, int n)
{
    if (n <= 0) return QString();
    if (text.size() >= n) return text.left(n);
    // The zeros go in front of whatever the text begins with, a sign included: "-5" to four
    // characters gives "00-5".
    return ZeroString(n - int(text.size())) + text;
}

QString CutToLength(const QString &text, int n)
{
    // qMax turns a negative n into 0; left() would otherwise hand back the whole text.
    if (text.size() > n) return text.left(qMax(n, 0));
    return text;
}

QString RepeatChar(QChar ch, int n)
{
    return n > 0 ? QString(n, ch) : QString();
}

QString ZeroString(int n) { return RepeatChar(QLatin1Char('0'), n); }
QString SpaceString(int n) { return RepeatChar(QLatin1Char(' '), n); }

QString SpacesToZeros(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char(' '), QLatin1Char('0'));
}

QString ReplaceChar(QString &text, QChar oldChar, QChar newChar)
{
    text.replace(oldChar, newChar);
    return text;
}

QString ReplaceFirst(QString &text, const QString &search, const QString &replacement)
{
    // An empty search text is found at position 0, so without this test the replacement would be
    // inserted in front.
    if (search.isEmpty()) return text;
    const qsizetype at = text.indexOf(search);
    if (at >= 0) text.replace(at, search.size(), replacement);
    return text;
}

// Every hit counts, however far it lies from the previous one: the report forms count
// the tab characters of printed rows of any length with it.
int CountOccurrences(const QString &text, const QString &search)
{
    // An empty search text matches at every position and would give a meaningless count.
    if (search.isEmpty()) return 0;
    int count = 0;
    qsizetype at = text.indexOf(search);
    while (at >= 0) {
        ++count;
        // Moving on by one character, not by the length of the hit, makes "aa" count twice in
        // "aaa".
        at = text.indexOf(search, at + 1);
    }
    return count;
}

QString GetDelimitedPart(const QString &text, QChar delimiter, int n)
{
    if (n == 0) return QString();
    QString rest = text;
    // Each pass drops one leading part: for n = 2, "a;b;c" is cut to "b;c" and the code below
    // returns "b". A negative n skips the loop and so gives the first part.
    for (int i = 1; i < n; ++i) {
        const qsizetype at = rest.indexOf(delimiter);
        if (at < 0) return QString(); // fewer than n - 1 delimiters
        rest = rest.mid(at + 1);
    }
    const qsizetype end = rest.indexOf(delimiter);
    return end < 0 ? rest : rest.left(end);
}

void SplitRangeText(const QString &text, QString &from, QString &to)
{
    // from is written before text is read for the second half, so the two must not be the same
    // string. A text starting with '-' gives an empty from: "-5" splits into "" and "5".
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        from = text;
        to = text;
        return;
    }
    from = trimControl(text.left(dash));
    to = trimControl(text.mid(dash + 1));
}

void TextToStringList(QStringList &list, const QString &text, QChar delimiter)
{
    list.clear();
    // The text ends at its first NUL character; whatever follows it is ignored.
    const qsizetype nul = text.indexOf(QChar(0));
    const QString s = nul < 0 ? text : text.left(nul);
    const qsizetype n = s.size();
    const QChar quote = QLatin1Char('"');
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && s.at(i).unicode() <= 32) ++i;
    };
    skipBlanks();
    // Blanks are skipped before each pass, so an empty unquoted part can only arise at a
    // delimiter, which is then consumed. Every pass therefore moves i forward and the loop ends.
    // Two delimiters in a row give an empty part: "a,,b" becomes "a", "" and "b".
    while (i < n) {
        QString part;
        if (s.at(i) == quote) {
            ++i;
            while (i < n) {
                if (s.at(i) == quote) {
                    // Two quotes in a row are one literal quote and the part goes on; a single one
                    // closes it. A part whose closing quote is absent runs to the end of the text.
                    if (i + 1 < n && s.at(i + 1) == quote) {
                        part += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += s.at(i++);
            }
        } else {
            // Quotes are only special at the start of a part; further in they are copied like
            // other characters.
            const qsizetype start = i;
            while (i < n && s.at(i).unicode() > 32 && s.at(i) != delimiter) ++i;
            part = s.mid(start, i - start);
        }
        list << part;
        skipBlanks();
        if (i < n && s.at(i) == delimiter) {
            if (i + 1 == n) list << QString(); // a closing delimiter ends an empty part
            ++i;
            skipBlanks();
        }
    }
}

QString CapitalizeFirst(const QString &text)
{
    // The whole text is lowered first, so later words lose their capitals too: "SVEN ERIK" gives
    // "Sven erik".
    QString result = text.toLower();
    if (!result.isEmpty()) result[0] = result.at(0).toUpper();
    return result;
}

int LeadingInt(const QString &text)
{
    // A text that begins with a space has an empty first part and gives -1. A real "-1" gives the
    // same result, so the function suits numbers that cannot be negative.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QString part = trimControl(space < 0 ? text : text.left(space));
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? value : -1;
}

QString ExpandForBesText(const QString &key)
{
    const qsizetype dash = key.indexOf(QLatin1Char('-'));
    if (dash < 0) return ZeroString(8);
    // Both branches take the dash along: "7-1234" yields "07-", and "12-345" yields "12-" from its
    // first three characters.
    const QString head = dash == 1 ? QLatin1Char('0') + key.left(1) + QLatin1Char('-') : key.left(3);
    const QString herd = key.mid(dash + 1);
    // A herd part of more than six characters makes the count negative; ZeroString then returns
    // nothing and the part is kept uncut.
    return head + ZeroString(6 - int(herd.size())) + herd;
}

void VarArrayAppend(QVariant &array, const QVariant &value)
{
    if (array.typeId() == QMetaType::QVariantList) {
        // toList gives a separate list, so the extended one has to be assigned back to the
        // variant.
        QVariantList list = array.toList();
        const bool emptyText = value.typeId() == QMetaType::QString && value.toString().isEmpty();
        list << (emptyText ? QVariant() : value);
        array = list;
        return;
    }
    array = QVariantList{value};
}

// ---- Numbers -----------------------------------------------------------------------

double PowerOf(double base, double exponent)
{
    return std::pow(base, exponent);
}

// Half to the even neighbour, worked out here rather than left to the floating-point
// rounding mode, so that nothing a library does to that mode can change a result. The
// scale is a power of ten that is exact (10^n, not 10^-n, which has no exact binary
// form): 0.375 at two decimals is then exactly 37.5 and goes to 38.
double RoundToDecimals(int n, long double x)
{
    // A negative n rounds to tens, hundreds and so on: with n = -2, 1250 is divided to 12.5, goes
    // to the even 12 and comes back as 1200, while 1350 gives 1400.
    long double scale = 1.0L;
    for (int i = 0; i < (n < 0 ? -n : n); ++i) scale *= 10.0L;
    const long double q = n >= 0 ? x * scale : x / scale;
    // floor goes downwards for negative values as well, so rest always lies between 0 and 1: -2.5
    // gives r = -3 and rest 0.5. The odd test compares with 0 and not with 1, because fmod(-3, 2)
    // is -1; r then moves up to the even -2.
    long double r = std::floor(q);
    const long double rest = q - r;
    if (rest > 0.5L || (rest == 0.5L && std::fmod(r, 2.0L) != 0.0L)) r += 1.0L;
    // Dividing by the exact power gives the double nearest to the decimal result.
    return n >= 0 ? double(r) / double(scale) : double(r * scale);
}

int IntMax(int a, int b) { return a > b ? a : b; }
int IntMin(int a, int b) { return a < b ? a : b; }

// ---- Date texts and conversions ------------------------------------------------------

QDate TextToDate(const QString &text)
{
    // Texts too short for yymmdd are passed on unchanged, and without dashes they end in the
    // exception of parseYearMonthDay.
    if (text.size() < 6 || text.contains(QLatin1Char('-'))) return DashedTextToDate(text);
    const qsizetype n = text.size();
    // Month and day are counted from the right, so one expression serves both lengths: "040131"
    // becomes "04-01-31" and "20040131" becomes "2004-01-31".
    return DashedTextToDate(text.left(n - 4) + QLatin1Char('-') + text.mid(n - 4, 2)
                            + QLatin1Char('-') + text.right(2));
}

QDate DashedTextToDate(const QString &text)
{
    if (text.size() > 7 && text.contains(QLatin1Char('-'))) {
        const QString first = text.section(QLatin1Char('-'), 0, 0);
        bool ok = false;
        const int year = first.toInt(&ok);
        if (!ok) throw NotValidError(first, ValueKind::Date);
        // The year passes through a number and loses its leading zeros, so "0049-01-01" is widened
        // to 2049 here, unlike in parseYearMonthDay, which would keep year 49.
        const QString rebuilt = QString::number(widenYear(year)) + QLatin1Char('-')
                                + text.section(QLatin1Char('-'), 1, 1) + QLatin1Char('-')
                                + text.section(QLatin1Char('-'), 2, 2);
        return parseYearMonthDay(rebuilt);
    }
    return parseYearMonthDay(text);
}

bool IsDateText(const QString &text)
{
    try {
        // The date itself is discarded, so a caller that also needs it has to convert the text a
        // second time.
        TextToDate(text);
        return true;
    } catch (const ConvertError &) {
        return false;
    }
}

QDate CompactTextToDate(const QString &text)
{
    // A part that is no number becomes 0, which QDate accepts neither as year, month nor day, so
    // such a text ends in the exception too. The year is not widened, and characters after the
    // eighth are ignored.
    const int year = text.mid(0, 4).toInt();
    const QDate date(year, text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    if (!date.isValid() || year < 1 || year > 9999) throwInvalidEncode(text);
    return date;
}

QDate PlainEightDigitDate(QStringView text)
{
    // Only the first eight characters are looked at, the same positions that SetDateFieldFromText
    // cuts out for the general parse.
    if (text.size() < 8) return QDate();
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return QDate();
        digits[i] = c - u'0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    // "00490101" must come out as 2049; returning year 49 here would bypass that widening.
    if (year < 100) return QDate(); // a short year is widened by the general parse
    return QDate(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
}

int SetDateFieldFromText(const QString &text, const QString &message, QVariant &fieldValue)
{
    // A result file holds thousands of dates, nearly all of them plain: those skip the
    // texts the general parse builds.
    const QDate plain = PlainEightDigitDate(text);
    if (plain.isValid()) {
        fieldValue = plain;
        return 1;
    }
    const QString year = text.mid(0, 4);
    const QString built = year + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2);
    // A blank or zero year is the ordinary way of saying "no date", so it clears the field without
    // a message.
    if (IsBlank(year) || year == QLatin1String("0000")) {
        fieldValue = QVariant();
        return 0;
    }
    // built contains dashes, so IsDateText ends up in the same DashedTextToDate call as the next
    // line, which therefore cannot throw.
    if (IsDateText(built)) {
        fieldValue = DashedTextToDate(built);
        return 1;
    }
    Host::ShowMessageBox(message + QStringLiteral(" :") + built, QString(),
                         Host::MbOk | Host::MbIconInformation);
    fieldValue = QVariant();
    return 0;
}

double DateToDayNumber(const QDate &date)
{
    // Day 0 is 1899-12-30, so 1900-01-01 is 2. The date must be valid, since a null date has no
    // usable Julian day.
    return double(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

QDate DayNumberToDate(double number)
{
    // Written as a negated range so that NaN, which fails every comparison, also gives a null
    // date. The limits keep the conversion to an integer within range.
    if (!(number > -1e7 && number < 1e7))
        return QDate();
    // The cast drops the fraction, so a time of day is lost: 2.75 gives the same date as 2.
    return QDate::fromJulianDay(QDate(1899, 12, 30).toJulianDay() + qint64(number));
}

QString DateToShortText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yy-MM-dd")) : QString();
}

bool CheckDateRange(const QDate &date)
{
    // These are the years the two-digit window can express, so an accepted date survives
    // DateToShortText and a parse back through TextToDate.
    if (date.isValid() && date.year() >= 1950 && date.year() <= 2049) return true;
    Host::ShowMessageBox(QStringLiteral("Felaktigt datum. Ange ett datum mellan 1950-01-01 och 2049-12-31."),
                         QString(), Host::MbOk | Host::MbIconError);
    return false;
}

bool ExpandYearText(QString &text)
{
    if (text.size() < 2) return false;
    try {
        // January 1 is added to make a complete date: "04" is parsed as "040101" and gives "2004".
        // The assignment comes after the parse, so an exception leaves the text as it was.
        text = QString::number(TextToDate(text + QStringLiteral("0101")).year());
        return true;
    } catch (const ConvertError &) {
        return false;
    }
}

// ---- Year-month numbers ------------------------------------------------------------

int ExpandYearMonth(int yearMonth)
{
    // Without this test 0, which stands for no month, would be widened to 200000.
    if (yearMonth == 0) return 0;
    return widenYear(yearMonth / 100) * 100 + yearMonth % 100;
}

QDate YearMonthToDate(int yearMonth)
{
    const int year = yearMonth / 100;
    const int month = yearMonth % 100;
    // The year is taken as it stands: 401 means year 4 here, so a yymm number has to go through
    // ExpandYearMonth first.
    if (year < 1 || year > 9999 || month < 1 || month > 12) throwInvalidEncode(QString::number(yearMonth));
    return QDate(year, month, 1);
}

int DateToYearMonth(const QDate &date)
{
    return date.isValid() ? date.year() * 100 + date.month() : 0;
}

int DateToYear(const QDate &date)
{
    return DateToYearMonth(date) / 100;
}

QDate IncDatePart(QChar unit, int n, const QDate &date)
{
    if (!date.isValid()) return date;
    // Years are moved as months, so 29 February plus one year lands on 28 February. The limit on n
    // keeps 12 * n within an int.
    QDate moved;
    if (unit == QLatin1Char('d'))
        moved = date.addDays(n);
    else if (unit == QLatin1Char('m'))
        moved = date.addMonths(n);
    else if (unit == QLatin1Char('y') && std::abs(n) <= 9999)
        moved = date.addMonths(12 * n);
    else
        return date;
    if (!moved.isValid() || moved.year() < 1 || moved.year() > 9999) return date;
    return moved;
}

int DaysBetweenDates(const QDate &a, const QDate &b)
{
    // daysTo gives 0 when either date is invalid, so a result of 0 does not prove that the dates
    // are equal.
    return int(std::abs(a.daysTo(b)));
}

int IncYearMonth(int yearMonth, int n)
{
    int year = yearMonth / 100;
    int month = yearMonth % 100;
    // 200311 plus 3 steps through 200312 and 200401 to 200402. The year is not widened or wrapped:
    // 9912 plus 1 gives 10001, so two-digit years should be expanded beforehand.
    for (int i = 0; i < n; ++i) {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return year * 100 + month;
}

int DecYearMonth(int yearMonth, int n)
{
    int year = yearMonth / 100;
    int month = yearMonth % 100;
    for (int i = 0; i < n; ++i) {
        if (--month < 1) {
            month = 12;
            --year;
        }
    }
    return year * 100 + month;
}

int YearMonthsBetween(int a, int b)
{
    // Counting both in months since year 0 makes the year boundary vanish: 200402 and 200311
    // become 24050 and 24047, a difference of 3. The result is negative when a is the earlier one.
    return (a / 100 * 12 + a % 100) - (b / 100 * 12 + b % 100);
}

int YearMonthMonth(int yearMonth)
{
    return yearMonth % 100;
}

int DaysInYearMonth(int yearMonth)
{
    const int year = yearMonth / 100;
    const int month = yearMonth % 100;
    if (month < 1 || month > 12 || year < 1 || year > 9999) return 0;
    if (month == 12 && year == 9999) return 0; // the next month's first day cannot be built
    const QDate first(year, month, 1);
    // Measuring to the first day of the next month leaves leap years to QDate: 200402 gives 29.
    const QDate next = month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
    return int(first.daysTo(next));
}

// ---- Test periods ------------------------------------------------------------------

int YearMonthToPnr(int yearMonth)
{
    // September to December move to the next year and back 8 months, which is +100 - 8 = +92:
    // 200309 gives 200401. The other months only move 4 on: 200408 gives 200412.
    return yearMonth % 100 >= 9 ? yearMonth + 92 : yearMonth + 4;
}

// The year is widened before the period is turned back into a month, so that the
// two-digit form of the first periods of 1950 (5001-5004) lands in 1949 and not in 2049.
int PnrToYearMonth(int pnr)
{
    if (pnr / 100 < 1 || pnr % 100 < 1) return 0;
    const int full = ExpandYearMonth(pnr);
    // The reverse of YearMonthToPnr: periods 1-4 belong to the autumn of the year before, so
    // 200401 gives 200309, while 200405 gives 200401.
    return full % 100 <= 4 ? full - 92 : full - 4;
}

int PnrToYyMm(int pnr)
{
    // The result is a plain number without a leading zero: 200401 gives 309 for September 2003.
    return PnrToYearMonth(pnr) % 10000;
}

int PnrToMonth(int pnr)
{
    const int period = pnr % 100;
    if (period < 1 || period > 12) return 0;
    // Periods 1-4 are September to December and 5-12 are January to August.
    return period <= 4 ? period + 8 : period - 4;
}

// ---- ISO weeks ----------------------------------------------------------------------

int DateToYearWeek(const QDate &date)
{
    if (!date.isValid()) return 0;
    const int week = date.weekNumber();
    const QDate monday = date.addDays(1 - date.dayOfWeek());
    // A week belongs to the year that holds its Thursday. Week 1 may begin in December, so its
    // Sunday tells the year; the last week may end in January, so its Monday does. 2003-12-29
    // gives 200401 and 2005-01-01 gives 200453.
    const int year = week == 1 ? monday.addDays(6).year() : monday.year();
    return year * 100 + week;
}

QDate FirstWeekStart(int year)
{
    // 4 January always lies in ISO week 1, so stepping back to its Monday finds the start: for
    // 2004 it is a Sunday, which leads to 2003-12-29.
    const QDate jan4(year, 1, 4);
    if (!jan4.isValid()) return QDate();
    return jan4.addDays(1 - jan4.dayOfWeek());
}

QDate YearWeekToDate(int yearWeek)
{
    const QDate start = FirstWeekStart(yearWeek / 100);
    // The week part is not checked, so week 0 gives the Monday before week 1; IsValidYearWeek is
    // the test for that.
    return start.isValid() ? start.addDays(7 * (yearWeek % 100 - 1)) : QDate();
}

bool IsValidYearWeek(int yearWeek)
{
    const int year = yearWeek / 100;
    const int week = yearWeek % 100;
    if (year < 1 || year > 9999) return false;
    const int jan1 = QDate(year, 1, 1).dayOfWeek();
    // A year has 53 ISO weeks when 1 January is a Thursday, as in 2004, or a Wednesday in a leap
    // year, as in 2020.
    const bool long53 = jan1 == 4 || (jan1 == 3 && QDate::isLeapYear(year));
    return week >= 1 && week <= (long53 ? 53 : 52);
}

// ---- Validation messages ----------------------------------------------------------

QString FormatRangeError(const QString &value, const QString &fieldName, const QString &low,
                         const QString &high, int fieldType)
{
    // Texts, dates and unknown types are shown in quotes; other field types count as numbers and
    // stay bare.
    const bool quote = fieldType == ftUnknown || fieldType == ftString || fieldType == ftDate;
    const QString v = quote ? quoted(value) : value;
    const QString lo = quote ? quoted(low) : low;
    const QString hi = quote ? quoted(high) : high;
    QString text = fieldName.isEmpty()
                       ? v + QStringLiteral(" är inte ett giltigt värde.")
                       : v + QStringLiteral(" är inte ett giltigt värde för fältet '") + fieldName
                             + QStringLiteral("'.");
    return text + QStringLiteral(" Giltigt område är ") + lo + QStringLiteral(" till ") + hi;
}

void ShowRangeError(const QString &value, const QString &fieldName, const QString &low,
                    const QString &high, int fieldType)
{
    Host::ShowMessageBox(FormatRangeError(value, fieldName, low, high, fieldType), QString(),
                         Host::MbOk | Host::MbIconInformation);
}

void ShowFloatRangeError(const QString &value, const QString &fieldName, int precision,
                         double low, double high, int digits, int fieldType)
{
    // Only the limits are formatted here; the value is shown exactly as the caller wrote it.
    ShowRangeError(value, fieldName, formatFixed(low, precision, digits),
                   formatFixed(high, precision, digits), fieldType);
}

QString LocalizeFieldMessage(const QString &text)
{
    QString result = text;
    // Only the first pattern that fits is applied, and only once. The hyphen forms come before the
    // bare '~', or the hyphen of a divided word would stay: "Lakt-~nr" becomes "Laktnr", while
    // "Ko~nr" becomes "Ko nr".
    if (result.contains(QLatin1String("- ~")))
        ReplaceFirst(result, QStringLiteral("- ~"), QStringLiteral(" "));
    else if (result.contains(QLatin1String("-~")))
        ReplaceFirst(result, QStringLiteral("-~"), QString());
    else if (!result.contains(QLatin1String("~ ")))
        ReplaceFirst(result, QStringLiteral("~"), QStringLiteral(" "));
    else
        ReplaceFirst(result, QStringLiteral("~ "), QString());
    ReplaceFirst(result, QStringLiteral("Field value required"), QStringLiteral("Fältet måste ha ett värde"));
    return result;
}

bool TryParseInt(QStringView text, int &value)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Refuses an empty text, blanks only, and a sign without digits.
    if (i >= text.size()) return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
        // Checked after each digit, so a long row of digits stops here before v can overflow. The
        // limit is one above the largest int because -2147483648 is still valid.
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    // Without a minus sign 2147483648 passed the test in the loop and has to be refused here.
    if (v > 2147483647LL) return false;
    value = static_cast<int>(v);
    return true;
}

void AppendWithSeparator(QString &text, const QString &addition, const QString &word)
{
    // Only the existing text is tested, so an empty addition still leaves the word at the end.
    if (!text.isEmpty()) text += QLatin1Char(' ') + word + QLatin1Char(' ');
    text += addition;
}
