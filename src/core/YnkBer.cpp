/*
 * Turns stored herd figures and codes into derived numbers, dates and display texts:
 * energy-corrected milk, calving dates, live weight from girth, status texts, ages, animal
 * identities and breed crosses. Nothing is kept between calls, so the functions may be called in
 * any order. Milk and weight results go through one half-to-even rounding before they are
 * returned. Readers of identities go through SplitFodId, and writers of the 15-character form fill
 * a small stack buffer. Unusable input mostly comes back as an empty text, an invalid date, -1,
 * 255, false or the unchanged argument; SeIdCheckDigit throws instead.
 */
#include "YnkBer.h"

#include "Errors.h"
#include "ExtUtils.h"

#include <cfenv>
#include <cmath>

namespace {

// Nearest integer, a half to the even neighbour. The suite's figures were always rounded
// this way (the processor's default mode), so the mode is set here rather than trusted.
// In that mode rintl gives what nearbyintl gives without saving and restoring the
// floating-point environment, which costs nearbyintl some 25 times as much: the ECM of
// every test day of an import comes through here.
long double roundHalfEven(long double x)
{
    const int previous = std::fegetround();
    if (previous == FE_TONEAREST) return std::rintl(x);
    // The rounding mode belongs to the whole thread, so it is put back before returning; otherwise
    // later arithmetic of the caller would round differently.
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyintl(x);
    std::fesetround(previous);
    return r;
}

// Rounds before the cast, which on its own would cut the decimals: 2.5 gives 2 and 3.5 gives 4.
// The rounded value must fit an int, as the cast does not check it.
int roundToInt(long double x)
{
    return static_cast<int>(roundHalfEven(x));
}

// x rounded to n decimals, a half to the even neighbour; the one rounding of the suite.
long double roundToDecimals(int n, long double x)
{
    return RoundToDecimals(n, x);
}

int intOr(QStringView text, int fallback)
{
    int v = 0;
    return TryParseInt(text, v) ? v : fallback;
}

// An unsigned field right-aligned in `width` with '0' in front, as "%<width>u" with its
// blanks turned into '0' prints it (a negative value prints as its unsigned form).
QString zeroFilled(int value, int width = 0)
{
    // Without the truncate argument rightJustified never cuts: 7 in width 2 gives "07", 123 gives
    // "123". Width 0 means no padding.
    return QString::number(static_cast<quint32>(value)).rightJustified(width, QLatin1Char('0'));
}

bool inList(int value, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == value) return true;
    return false;
}

} // namespace

// --- Milk -----------------------------------------------------------------------------

static long double ecmSum(double milkKg, double fatPercent, double proteinPercent)
{
    // Kilograms times per cent is already hundredths of a kilogram, so rounding that product and
    // dividing by 100 gives whole hundredths. 30 kg with 4.0 % fat and 3.4 % protein: 120 and 102
    // hundredths, then 7.5 + 14.64 + 7.854 = 29.994, which EcmKg returns as 30.
    const long double milk = milkKg;
    // Fat and protein are taken in whole hundredths of a kilogram.
    const long double fatKg = roundHalfEven(milk * fatPercent) / 100;
    const long double proteinKg = roundHalfEven(milk * proteinPercent) / 100;
    return 0.25L * milk + 12.2L * fatKg + 7.7L * proteinKg;
}

int EcmKg(double milkKg, double fatPercent, double proteinPercent)
{
    return roundToInt(ecmSum(milkKg, fatPercent, proteinPercent));
}

double EcmKgDecimals(int n, double milkKg, double fatPercent, double proteinPercent)
{
    return static_cast<double>(roundToDecimals(n, ecmSum(milkKg, fatPercent, proteinPercent)));
}

// Solves the ecmSum formula for the milk, but without its rounding of fat and protein to
// hundredths, so a figure converted there and back can differ slightly.
double MilkKgFromEcm(int n, double ecmKg, double fatPercent, double proteinPercent)
{
    // A percentage below 1 counts as not measured and is replaced by a standard value. This also
    // keeps the divisor positive. With both standard values it is 0.488 + 0.25 + 0.2618 = 0.9998.
    const long double fat = fatPercent < 1 ? 4.0L : static_cast<long double>(fatPercent);
    const long double protein = proteinPercent < 1 ? 3.4L : static_cast<long double>(proteinPercent);
    const long double milk = ecmKg / (fat * 12.2L / 100 + 0.25L + protein * 7.7L / 100);
    return static_cast<double>(roundToDecimals(n, milk));
}

// --- Gestation and calving --------------------------------------------------------------

int GestationDays(int breed)
{
    // Every breed not named here, 0 included, gets 283 days.
    if (breed == 1 || breed == 4 || breed == 5) return 280;
    if (breed == 2) return 278;
    return 283;
}

QDate ExpectedCalvingDate(int breed, int serviceCount, int status, const QDate &serviceDate,
                          bool youngAnimal, const QDate &today)
{
    if (!serviceDate.isValid() || IsEjDrStatus(status)) return QDate();
    QDate expected = serviceDate.addDays(GestationDays(breed));
    // The service count 99 is a special mark, not a number of services: breed 1 then gets 280 + 15
    // = 295 days.
    if (serviceCount == 99) expected = expected.addDays(15);
    // A positive check shows the date whatever today is; the window below applies to the remaining
    // statuses.
    if (IsDrStatus(status)) return expected;
    // Uncertain or unchecked: show the date only once the calving draws near.
    const int window = youngAnimal ? 91 : 183;
    // The comparison is strict: for a young animal nothing is returned exactly 91 days ahead, and
    // the date appears from 90 days ahead. It stays visible after the expected day has passed.
    return today > expected.addDays(-window) ? expected : QDate();
}

// --- Live weight ------------------------------------------------------------------------

int GirthToWeight(int girthOrWeight, int sex, int breed)
{
    // An argument outside the girth range of its branch is returned unchanged, as is one with a
    // sex other than 1 or 2. The result does not tell whether a conversion took place.
    const int g = girthOrWeight;
    const long double x = g;
    const bool nordicBeef = inList(breed, {8, 11, 16, 17, 21, 31});
    const bool continentalBeef = inList(breed, {9, 12, 14, 18, 22});
    long double weight = 0;

    if (sex == 1) {
        if (g < 110 || g > 215) return g;
        // For girth 180 the first curve gives 10^2.685661, about 485 kg, and the square formula
        // for the remaining breeds gives 22.6 squared, 510.76, so 511 kg.
        if (nordicBeef)
            weight = std::pow(10.0L, 0.006341L * x + 1.544281L);
        else if (continentalBeef)
            weight = std::pow(10.0L, 0.006272L * x + 1.583058L);
        else
            weight = (0.17L * x - 8) * (0.17L * x - 8);
    } else if (sex == 2) {
        // The straight pieces meet at their limits: at 120 both 3 * 120 - 200 and 4 * 120 - 320
        // give 160, and at 150 both neighbours give 280. The next branch joins the same way at
        // 165, 185 and 310. Changing one piece means adjusting its neighbour, or the weight jumps.
        if (nordicBeef) {
            if (g < 100 || g > 220) return g;
            if (g <= 120) weight = 3 * x - 200;
            else if (g <= 150) weight = 4 * x - 320;
            else weight = 5 * x - 470;
        } else if (continentalBeef) {
            if (g < 100 || g > 220) return g;
            if (g <= 120) weight = 3 * x - 195;
            else if (g <= 125) weight = 4 * x - 315;
            else if (g <= 150) weight = 5 * x - 440;
            else weight = 6 * x - 590;
        } else if (inList(breed, {2, 3, 4})) {
            // Both parabolas turn at a girth of about 64 and 71, well below the limit 112, so
            // within the range weight rises with girth. Lowering the limit past the turning point
            // would give small girths growing weights. Girth 200 gives 594 kg here and 599 kg in
            // the last branch.
            if (g < 112 || g > 242) return g;
            weight = 167.5L - 3.7682L * x + 0.0295L * x * x;
        } else {
            if (g < 112 || g > 242) return g;
            weight = 239.2L - 4.4L * x + 0.031L * x * x;
        }
    } else {
        return g;
    }

    const int kg = roundToInt(weight);
    return (kg < 1 || kg > 1999) ? g : kg;
}

// --- Pregnancy-check and calf-use codes, production types ------------------------------

QString DrStatusText(int status)
{
    // Codes 4 and 22 share a text, as do 5 and 21, so the text cannot be turned back into its
    // code.
    switch (status) {
    case 1: return QStringLiteral("eDr U");
    case 2: return QStringLiteral("Dr U");
    case 3: return QStringLiteral("Dr? U");
    case 4: return QStringLiteral("Dr eU");
    case 5: return QStringLiteral("eDr eU");
    case 21: return QStringLiteral("eDr eU");
    case 22: return QStringLiteral("Dr eU");
    case 31: return QStringLiteral("eDr T");
    case 32: return QStringLiteral("Dr T");
    case 33: return QStringLiteral("Dr? T");
    case 41: return QStringLiteral("eDr");
    case 42: return QStringLiteral("Dr");
    case 43: return QStringLiteral("Dr?");
    case 51: return QStringLiteral("eDr A");
    case 52: return QStringLiteral("Dr A");
    case 53: return QStringLiteral("Dr? A");
    default: return QString();
    }
}

// The three status tests do not overlap, and together they cover exactly the codes DrStatusText
// has a text for. A new code must go into one of them as well; a code in none, such as 0, is
// treated by ExpectedCalvingDate like an uncertain one.
bool IsDrStatus(int status)
{
    return inList(status, {2, 4, 22, 32, 42, 52});
}

bool IsEjDrStatus(int status)
{
    return inList(status, {1, 5, 21, 31, 41, 51});
}

bool IsOsakerDrStatus(int status)
{
    return inList(status, {3, 33, 43, 53});
}

// 0 means neither category, and AnimalCategoryText then gives an empty text.
int AnimalCategory(int productionType)
{
    if (productionType == 1 || productionType == 3) return 1;
    if (productionType == 6 || productionType == 7) return 2;
    return 0;
}

QString AnimalCategoryText(int productionType)
{
    switch (AnimalCategory(productionType)) {
    case 1: return QStringLiteral("Mjölkdjur");
    case 2: return QStringLiteral("Köttdjur");
    default: return QString();
    }
}

QString KalvAnvShortText(int code)
{
    switch (code) {
    case 1: return QStringLiteral("Rekr");
    case 2: return QStringLiteral("Slakt");
    case 3: return QStringLiteral("Stut");
    default: return QString();
    }
}

int KalvAnvFromShortText(const QString &text)
{
    // Needed before the search: every text contains the empty one, so an empty field would
    // otherwise come back as code 1.
    if (text.isEmpty()) return 255;
    const QString wanted = text.toUpper();
    static const char *const codes[] = {"REKR", "SLAKT", "STUT"};
    // Any part of a word matches, in either case, and the first word wins: "st" gives 3, but "s"
    // and "t" give 2 because SLAKT is tried before STUT. The order of the array therefore fixes
    // both the codes and the ties.
    for (int i = 0; i < 3; ++i)
        if (QString::fromLatin1(codes[i]).contains(wanted)) return i + 1;
    return 255;
}

QString DivKodText(int yieldKind, int diverseCode, double milkKg)
{
    if (yieldKind == 1 || yieldKind == 2) {
        if (diverseCode == 4) return QStringLiteral("A");
        // For yield kinds 1 and 2 code 5 is shown when no milk was recorded; with 12 kg the text
        // is empty. Kind 3 below ignores the milk.
        if (diverseCode == 5 && milkKg == 0) return QStringLiteral("V");
        return QString();
    }
    if (yieldKind == 3) {
        switch (diverseCode) {
        case 2:
        case 93: return QStringLiteral("S");
        case 4: return QStringLiteral("A");
        case 5: return QStringLiteral("V");
        case 90:
        case 91: return QStringLiteral("F");
        default: return QString();
        }
    }
    return QString();
}

// --- Ages ---------------------------------------------------------------------------------

bool AgeMonthsDays(int &months, int &days, const QDate &birth, const QDate &date)
{
    if (!birth.isValid() || !date.isValid()) return false;
    int m = YearMonthsBetween(DateToYearMonth(date), DateToYearMonth(birth));
    // addMonths keeps the day or takes the month's last day (31 Jan + 1 month = 29 Feb).
    qint64 d = birth.addMonths(m).daysTo(date);
    // The month count takes no account of the day, so it can be one too high. From 20 March to 15
    // May it is 2, which lands on 20 May, 5 days past the date; with 1 month it lands on 20 April
    // and leaves 25 days. The second try starts from the birth date again, because stepping back
    // from a shortened month end could lose days.
    if (d < 0) {
        --m;
        d = birth.addMonths(m).daysTo(date);
    }
    // The outputs are written last, so after false the caller's values are untouched.
    months = m;
    days = static_cast<int>(d);
    return true;
}

bool AgeYearsMonthsDays(int &years, int &months, int &days, const QDate &birth,
                        const QDate &date)
{
    int m = 0;
    int d = 0;
    if (!AgeMonthsDays(m, d, birth, date)) return false;
    years = m / 12;
    months = m % 12;
    days = d;
    return true;
}

QString AgeMonthsDaysText(int width, const QDate &birth, const QDate &date)
{
    int months = 0;
    int days = 0;
    if (!AgeMonthsDays(months, days, birth, date)) return QString();
    // A width of 1 or more gives a fixed form: 3 months 5 days in width 2 is "03/05", and the day
    // of birth "00/00". Without a width leading zero units are dropped: "3/05", then "5" for days
    // alone, and an empty text on the day of birth.
    if (width >= 1) return zeroFilled(months, width) + QLatin1Char('/') + zeroFilled(days, 2);
    if (months > 0) return zeroFilled(months) + QLatin1Char('/') + zeroFilled(days, 2);
    if (days > 0) return zeroFilled(days);
    return QString();
}

QString AgeYearsMonthsDaysText(int width, const QDate &birth, const QDate &date)
{
    int years = 0;
    int months = 0;
    int days = 0;
    if (!AgeYearsMonthsDays(years, months, days, birth, date)) return QString();
    if (width >= 1)
        return zeroFilled(years, width) + QLatin1Char('/') + zeroFilled(months, 2)
               + QLatin1Char('/') + zeroFilled(days, 2);
    // Without a width the number of slashes shows the units present: "2/03/05" has years, "3/05"
    // starts with months and "5" is days.
    if (years > 0)
        return zeroFilled(years) + QLatin1Char('/') + zeroFilled(months, 2) + QLatin1Char('/')
               + zeroFilled(days, 2);
    if (months > 0) return zeroFilled(months) + QLatin1Char('/') + zeroFilled(days, 2);
    if (days > 0) return zeroFilled(days);
    return QString();
}

int MonthsDaysToDays(int months, int days, const QDate &date)
{
    // Months differ in length, so the answer depends on the date counted from: one month from 1
    // March is 31 days, from 1 April 30. The months are added before the days.
    return static_cast<int>(date.daysTo(date.addMonths(months).addDays(days)));
}

// --- Identities ---------------------------------------------------------------------------

int SeIdCheckDigit(const QString &tenDigits)
{
    // Longer text is accepted, but the first ten characters alone count; callers pad with zeros to
    // reach ten.
    if (tenDigits.size() < 10)
        throw NotValidError(tenDigits, ValueKind::Integer);
    // A Luhn sum that starts at 5 instead of 0. For "0123450001" the weighted digits add 17, the
    // sum is 22 and the check digit 8.
    int sum = 5;
    for (int i = 9; i >= 0; --i) {
        const QChar c = tenDigits[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw NotValidError(c, ValueKind::Integer);
        // The rightmost digit has weight 2, the next 1, and so on.
        const int weight = (9 - i) % 2 == 0 ? 2 : 1;
        const int product = (c.unicode() - '0') * weight;
        sum += product;
        // Taking 9 from a two-digit product equals adding its digits: 5 * 2 = 10 counts as 1.
        if (product > 9) sum -= 9;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10;
}

bool SplitFodId(const QString &fodId, int &association, int &herd, int &number,
                int &birthYear, int &sex)
{
    association = herd = number = birthYear = sex = -1;
    if (fodId.size() < 15) return false;
    const QStringView id(fodId);
    association = intOr(id.mid(0, 2), -1);
    herd = intOr(id.mid(2, 6), -1);
    number = intOr(id.mid(8, 4), -1);
    birthYear = intOr(id.mid(12, 2), -1);
    sex = intOr(id.mid(14, 1), -1);
    return association != -1 && herd != -1 && number != -1 && birthYear != -1 && sex != -1;
}

namespace {

// An identity is written into one buffer: the update passes form one for nearly every
// row they read, and joining five small strings cost five allocations each time.
// Each part reads as zeroFilled writes it (unsigned, left-filled to its width, never cut).
class TFodIdText {
public:
    TFodIdText &part(int value, int width)
    {
        // Ten places hold the largest 32-bit unsigned value, 4294967295. The digits come out
        // lowest first and are copied in reverse after the padding. The width must not exceed 10,
        // or five parts could overrun m_text.
        char16_t digits[10];
        int count = 0;
        auto rest = static_cast<quint32>(value);
        // The test stands at the end so that 0 still yields one digit.
        do {
            digits[count++] = char16_t(u'0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        for (int i = count; i < width; ++i) m_text[m_size++] = u'0';
        while (count > 0) m_text[m_size++] = digits[--count];
        return *this;
    }
    TFodIdText &birthYear(int year)
    {
        if (year != -1 && year != -2) return part(year, 2);
        const char16_t mark = year == -1 ? u'?' : u'_';
        m_text[m_size++] = mark;
        m_text[m_size++] = mark;
        return *this;
    }
    // The QString copies the characters, so it outlives the temporary object that the format
    // functions build in.
    QString text() const { return QString(reinterpret_cast<const QChar *>(m_text), m_size); }

private:
    char16_t m_text[5 * 10]; // five parts of at most ten digits
    qsizetype m_size = 0;
};

} // namespace

// 12, 12345, 1, 24 and 2 give "120123450001242", which SplitFodId reads back. A part too large for
// its width is not cut and shifts the fields after it.
QString FormatFodId(int association, int herd, int number, int birthYear, int sex)
{
    return TFodIdText().part(association, 2).part(herd, 6).part(number, 4).birthYear(birthYear).part(sex, 1).text();
}

// Takes association and herd as one number: 12012345 gives the same first eight characters as 12
// and 12345 in FormatFodId.
QString FormatFodIdLong(int associationHerd, int number, int birthYear, int sex)
{
    return TFodIdText().part(associationHerd, 8).part(number, 4).birthYear(birthYear).part(sex, 1).text();
}

QString FormatSeId(int association, int herd, int number, bool withCheckDigit)
{
    // With an association the form is "12-12345-1", and withCheckDigit has no effect.
    if (association != 0)
        return zeroFilled(association) + QLatin1Char('-') + zeroFilled(herd) + QLatin1Char('-')
               + zeroFilled(number);
    QString id = QStringLiteral("SE-") + zeroFilled(herd) + QLatin1Char('-') + zeroFilled(number);
    if (withCheckDigit) {
        // The check digit is computed from the zero-filled numbers although the text shows them
        // unfilled: herd 12345 and number 1 become "SE-12345-1-8".
        const int check = SeIdCheckDigit(zeroFilled(herd, 6) + zeroFilled(number, 4));
        id += QLatin1Char('-') + QString::number(check);
    }
    return id;
}

QString FodIdToSeId(const QString &fodId)
{
    int association, herd, number, year, sex;
    if (!SplitFodId(fodId, association, herd, number, year, sex)) return QString();
    return FormatSeId(association, herd, number, true);
}

// The whole identity must be readable: an unreadable birth year gives -1 here even when the sex
// digit is good.
int FodIdSex(const QString &fodId)
{
    int association, herd, number, year, sex;
    return SplitFodId(fodId, association, herd, number, year, sex) ? sex : -1;
}

int FodIdBirthYear(const QString &fodId)
{
    int association, herd, number, year, sex;
    return SplitFodId(fodId, association, herd, number, year, sex) ? year : -1;
}

// --- Breeds and indexes -------------------------------------------------------------------

bool ParseRasCrossText(const QString &text, int &breed1, int &breed2)
{
    breed1 = -1;
    breed2 = -1;
    // The longest valid cross, "99x99", has five characters. A blank text counts as valid and
    // leaves both breeds at -1.
    if (text.size() > 5) return false;
    if (IsBlank(text)) return true;

    const qsizetype x = text.indexOf(QLatin1Char('x'));
    if (x >= 0) {
        const QStringView t(text);
        // An unreadable first breed does not fail the text: "x3" returns true with -1 and 3. Only
        // a small x separates the two.
        breed1 = intOr(t.left(x), -1);
        int second = 0;
        if (!TryParseInt(t.mid(x + 1), second)) return false;
        breed2 = second;
        // Judged before an equal second breed is cleared, so "2x2" returns true with 2 and -1.
        const bool ok = breed2 >= 1 && breed2 <= 99;
        if (breed2 == breed1) breed2 = -1;
        return ok;
    }

    // A single breed goes into breed2, with 0 in breed1: "8" gives 0 and 8. An out-of-range number
    // stays in breed2 when false is returned, so check the result first.
    breed1 = 0;
    int single = 0;
    if (!TryParseInt(text, single)) return false;
    breed2 = single;
    return breed2 >= 1 && breed2 <= 99;
}

QString RasCrossText(int breed1, int breed2)
{
    QString text;
    // Values of 0 and below are left out, so 0 and 8 give "8", and 2 and -1 give "2".
    if (breed1 > 0) text = QString::number(breed1);
    if (breed2 > 0) {
        if (text.isEmpty())
            text = QString::number(breed2);
        else
            text += QLatin1Char('x') + QString::number(breed2);
    }
    return text;
}

int NonZeroOr(int first, int second)
{
    return first != 0 ? first : second;
}

QString MjIndexText(const QString &kind, int index)
{
    // The kind is compared in exact case: "H" with 105 gives "H 105", "O" gives "105", and any
    // other kind an empty text.
    if (kind == QLatin1String("H")) return QStringLiteral("H ") + QString::number(index);
    if (kind == QLatin1String("O")) return QString::number(index);
    return QString();
}
