/*
 * Pins down a set of free calculation and formatting functions for dairy herd data: milk yield,
 * calving dates, weight from girth, status codes, ages, birth identities and breed crosses. The
 * tests share no fixture or state, so they can run in any order. Larger groups of cases sit in
 * local tables run by one loop, which streams the input into the failure message so that a broken
 * row can be found. Out-parameters are preset to odd values such as -7 or 7, to show whether a
 * call wrote to them. Expected numbers are literals or small sums worked out beside the call.
 */
#include "YnkBer.h"
#include "Errors.h"

#include <gtest/gtest.h>

#include <climits>

TEST(YnkBerMilk, EcmRoundsFatAndProteinToHundredthsThenHalfToEven)
{
    // 336 kg fat, 272 kg protein: 2000 + 4099.2 + 2094.4 = 8193.6.
    EXPECT_EQ(EcmKg(8000, 4.2, 3.4), 8194);
    EXPECT_NEAR(EcmKgDecimals(1, 8000, 4.2, 3.4), 8193.6, 1e-9);
    // Zero decimals gives the same whole number as EcmKg, 8193.6 to 8194, but as a floating-point
    // value.
    EXPECT_NEAR(EcmKgDecimals(0, 8000, 4.2, 3.4), 8194, 1e-9);
    // 1 kg at 4 % / 3.4 %: round(4) / 100 = 0.04 and round(3.4) / 100 = 0.03 kg.
    EXPECT_NEAR(EcmKgDecimals(3, 1, 4.0, 3.4), 0.25 + 12.2 * 0.04 + 7.7 * 0.03, 1e-9);
    // 10 kg, 0 %: a sum of exactly 2.5 goes to 2 and 3.5 (14 kg) to 4.
    EXPECT_EQ(EcmKg(10, 0, 0), 2);
    EXPECT_EQ(EcmKg(14, 0, 0), 4);
    EXPECT_EQ(EcmKg(0, 4.2, 3.4), 0);
    // 12.5 kg at 1 % fat: 12.5 hundredths go to 12, so 3.125 + 12.2 * 0.12.
    EXPECT_NEAR(EcmKgDecimals(3, 12.5, 1.0, 0), 4.589, 1e-9);
    // The odd partner of the case above: 13.5 hundredths go up to the even 14, where 12.5 went
    // down to 12. Rounding halves upwards would pass here and fail there.
    EXPECT_NEAR(EcmKgDecimals(3, 13.5, 1.0, 0), 3.375 + 12.2 * 0.14, 1e-9);
}

TEST(YnkBerMilk, ExactHalvesAtTwoAndThreeDecimalsGoToTheEvenNeighbour)
{
    // 0.25 * 1.5 kg = 0.375 exactly: 0.38, not 0.37; 0.25 * 0.25 kg = 0.0625: 0.062.
    EXPECT_EQ(EcmKgDecimals(2, 1.5, 0, 0), 0.38);
    // 0.125 lies exactly between 0.12 and 0.13 and goes to the even 2. The inputs are binary
    // fractions, so the halves are exact, and EXPECT_EQ demands the very double that the literal
    // denotes.
    EXPECT_EQ(EcmKgDecimals(2, 0.5, 0, 0), 0.12);
    EXPECT_EQ(EcmKgDecimals(3, 0.25, 0, 0), 0.062);
    // 0.1875 goes up to 0.188 because 7 is odd, while 0.0625 above goes down because 2 is even.
    EXPECT_EQ(EcmKgDecimals(3, 0.75, 0, 0), 0.188);
}

TEST(YnkBerMilk, MilkFromEcmReplacesMissingPercentages)
{
    // Divisor 0.488 + 0.25 + 0.2618 = 0.9998.
    EXPECT_NEAR(MilkKgFromEcm(2, 9998, 0, 0), 10000.0, 1e-9);
    // Passing 4.0 and 3.4 outright gives the same result as the zeros above, which shows that
    // these are the replacement values.
    EXPECT_NEAR(MilkKgFromEcm(2, 9998, 4.0, 3.4), 10000.0, 1e-9);
    // Low percentages count as missing too. Used as they stand, 0.99 and 0.5 would give a divisor
    // of about 0.409 and some 24,400 kg.
    EXPECT_NEAR(MilkKgFromEcm(2, 9998, 0.99, 0.5), 10000.0, 1e-9);
    EXPECT_NEAR(MilkKgFromEcm(0, 8194, 4.2, 3.4), 8000.0, 1e-9);
    // The extra 0.39 kg comes from starting at the rounded 8194; the unrounded 8193.6 divided by
    // 1.0242 is 8000.
    EXPECT_NEAR(MilkKgFromEcm(2, 8194, 4.2, 3.4), 8000.39, 1e-9);  // divisor 1.0242
}

TEST(YnkBerCalving, GestationByBreed)
{
    for (int breed : {1, 4, 5}) EXPECT_EQ(GestationDays(breed), 280) << breed;
    EXPECT_EQ(GestationDays(2), 278);
    // Codes without a length of their own, 0 and 99 among them, fall back to 283 days.
    for (int breed : {0, 3, 6, 99}) EXPECT_EQ(GestationDays(breed), 283) << breed;
}

TEST(YnkBerCalving, ExpectedCalvingDependsOnStatusAndWindow)
{
    // A fixed today is passed in, so the results don't depend on the day the test runs. Service
    // then falls on 2024-02-22, and 280 days later is 2024-11-28.
    const QDate today(2024, 6, 1);
    const QDate service = today.addDays(-100);

    // Pregnant: the date however far ahead.
    const QDate future(2024, 5, 30);
    // Service was two days before today, so 278 days remain. That is far outside the 91 days of a
    // young animal, yet status 2 gives the date.
    EXPECT_EQ(ExpectedCalvingDate(1, 1, 2, future, true, today), future.addDays(280));
    EXPECT_EQ(ExpectedCalvingDate(2, 1, 42, service, false, today), service.addDays(278));
    // Not pregnant or no service: no date.
    EXPECT_FALSE(ExpectedCalvingDate(1, 1, 1, service, false, today).isValid());
    EXPECT_FALSE(ExpectedCalvingDate(1, 1, 51, service, false, today).isValid());
    EXPECT_FALSE(ExpectedCalvingDate(1, 1, 2, QDate(), false, today).isValid());
    // No status, 100 days after service: 180 days to go; inside a cow's 183-day window,
    // outside a young animal's 91 days.
    EXPECT_EQ(ExpectedCalvingDate(1, 1, 0, service, false, today), service.addDays(280));
    EXPECT_FALSE(ExpectedCalvingDate(1, 1, 0, service, true, today).isValid());
    // Status 3, uncertain, is held to the window just as a missing status is.
    EXPECT_FALSE(ExpectedCalvingDate(1, 1, 3, service, true, today).isValid());
    // The window is open only strictly after its first day.
    const QDate windowStart = service.addDays(280 - 91);
    // On this day, 2024-08-29, exactly 91 days remain and there is still no date; a day later,
    // with 90 left, there is one.
    EXPECT_FALSE(ExpectedCalvingDate(1, 1, 0, service, true, windowStart).isValid());
    EXPECT_TRUE(ExpectedCalvingDate(1, 1, 0, service, true, windowStart.addDays(1)).isValid());
    // Service count 99 adds 15 days.
    EXPECT_EQ(ExpectedCalvingDate(3, 99, 2, service, false, today), service.addDays(283 + 15));
}

TEST(YnkBerWeight, GirthBandsAndFormulas)
{
    struct Case { int g, sex, breed, expected; };
    // Sex 2, breed 1 follows 239.2 - 4.4 g + 0.031 g², so 150 gives 239.2 - 660 + 697.5 = 276.7.
    // Sex 1, breed 1 follows (0.17 g - 8)², so 150 gives 17.5² = 306.25. Results are rounded to
    // whole numbers. Rows whose expected value equals the girth lie outside the band or have an
    // unknown sex. For breed 11 the slope changes from 4 to 5 after 150; for breed 12 it goes from
    // 4 to 5 after 125 and to 6 after 150.
    const Case cases[] = {
        {150, 2, 1, 277},  // 276.7
        {150, 2, 2, 266},
        {150, 1, 8, 313},
        {150, 1, 9, 334},
        {150, 1, 1, 306},  // 306.25
        {110, 2, 8, 130},
        {450, 2, 1, 450},  // outside the band: taken as a weight
        {150, 3, 1, 150},  // unknown sex
        // Band edges, inclusive.
        {110, 1, 1, 114},  // (18.7 - 8)^2 = 114.49
        {215, 1, 8, 808},
        {215, 1, 9, 854},
        {109, 1, 1, 109},
        {216, 1, 1, 216},
        {112, 2, 1, 135},  // 239.2 - 492.8 + 388.864 = 135.264
        {111, 2, 1, 111},
        {243, 2, 2, 243},
        {99, 2, 8, 99},
        {221, 2, 9, 221},
        // Piecewise lines for the beef breeds of sex 2.
        {120, 2, 11, 160},
        {121, 2, 11, 164},
        {150, 2, 11, 280},
        {151, 2, 11, 285},
        {120, 2, 12, 165},
        {121, 2, 12, 169},
        {125, 2, 12, 185},
        {126, 2, 12, 190},
        {150, 2, 12, 310},
        {151, 2, 12, 316},
        {220, 2, 22, 730},
        // Sex 2 breeds 3 and 4 use the second formula, other unlisted codes the first.
        {150, 2, 4, 266},
        {150, 2, 7, 277},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GirthToWeight(c.g, c.sex, c.breed), c.expected)
            << "g " << c.g << " sex " << c.sex << " breed " << c.breed;
}

TEST(YnkBerCodes, PregnancyStatusTextsAndSets)
{
    struct Case { int code; const char *text; int set; };  // set: 1 pregnant, 2 not, 3 uncertain
    // Codes 5 and 21 share one text and one set, so a text can't be turned back into a unique
    // code. The last row holds unknown codes, with set 0 and an empty text.
    const Case cases[] = {
        {1, "eDr U", 2},   {2, "Dr U", 1},   {3, "Dr? U", 3},  {4, "Dr eU", 1},
        {5, "eDr eU", 2},  {21, "eDr eU", 2}, {22, "Dr eU", 1}, {31, "eDr T", 2},
        {32, "Dr T", 1},   {33, "Dr? T", 3},  {41, "eDr", 2},   {42, "Dr", 1},
        {43, "Dr?", 3},    {51, "eDr A", 2},  {52, "Dr A", 1},  {53, "Dr? A", 3},
        {0, "", 0},        {6, "", 0},        {60, "", 0},      {-2, "", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DrStatusText(c.code), QString::fromUtf8(c.text)) << c.code;
        // Comparing each predicate with the one set number also proves that the sets don't
        // overlap, and that an unknown code belongs to none of them.
        EXPECT_EQ(IsDrStatus(c.code), c.set == 1) << c.code;
        EXPECT_EQ(IsEjDrStatus(c.code), c.set == 2) << c.code;
        EXPECT_EQ(IsOsakerDrStatus(c.code), c.set == 3) << c.code;
    }
}

TEST(YnkBerCodes, CategoriesCalfUseAndTestMilkingLetters)
{
    EXPECT_EQ(AnimalCategory(1), 1);
    EXPECT_EQ(AnimalCategory(3), 1);
    EXPECT_EQ(AnimalCategory(6), 2);
    EXPECT_EQ(AnimalCategory(7), 2);
    EXPECT_EQ(AnimalCategory(2), 0);
    EXPECT_EQ(AnimalCategoryText(3), QStringLiteral("Mjölkdjur"));
    EXPECT_EQ(AnimalCategoryText(7), QStringLiteral("Köttdjur"));
    // A code outside both categories gives an empty text, not a default name.
    EXPECT_EQ(AnimalCategoryText(5), QString());

    EXPECT_EQ(KalvAnvShortText(1), QStringLiteral("Rekr"));
    EXPECT_EQ(KalvAnvShortText(2), QStringLiteral("Slakt"));
    EXPECT_EQ(KalvAnvShortText(3), QStringLiteral("Stut"));
    // 255 stands for no use: it prints as nothing here, and the parser below returns it for texts
    // it can't match.
    EXPECT_EQ(KalvAnvShortText(255), QString());

    struct Text { const char *text; int code; };
    // The rows fit a search for the typed letters anywhere in Rekr, Slakt and Stut, ignoring case
    // and taking the lowest code that matches. "T" occurs in both Slakt and Stut and gives 2, "ST"
    // only in Stut and gives 3. "Rekrytering" is longer than the short text it begins with and
    // finds nothing.
    const Text texts[] = {{"Slakt", 2}, {"stu", 3}, {"Rekrytering", 255}, {"r", 1},
                          {"S", 2},     {"ST", 3},  {"", 255},           {"kr", 1},
                          {"T", 2},     {"UT", 3},  {"x", 255}};
    for (const Text &t : texts)
        EXPECT_EQ(KalvAnvFromShortText(QString::fromUtf8(t.text)), t.code) << t.text;

    struct Div { int kind, code; double milk; const char *letter; };
    // The same code can give different letters by kind. With kind 2, code 5 gives V at no milk and
    // nothing at 3.5, while kind 3 gives V even with 9.
    const Div divs[] = {{1, 4, 12, "A"}, {2, 5, 0, "V"},  {2, 5, 3.5, ""}, {1, 2, 0, ""},
                        {3, 2, 9, "S"},  {3, 93, 9, "S"}, {3, 4, 9, "A"},  {3, 5, 9, "V"},
                        {3, 90, 9, "F"}, {3, 91, 9, "F"}, {3, 92, 9, ""},  {4, 4, 0, ""}};
    for (const Div &d : divs)
        EXPECT_EQ(DivKodText(d.kind, d.code, d.milk), QString::fromUtf8(d.letter))
            << d.kind << "/" << d.code;
}

TEST(YnkBerAge, MonthsAndDaysAcrossMonthEnds)
{
    int months = -7, days = -7;
    // Two months would reach 31 March; one month reaches 29 February and leaves one day.
    ASSERT_TRUE(AgeMonthsDays(months, days, QDate(2004, 1, 31), QDate(2004, 3, 1)));
    EXPECT_EQ(months, 1);
    EXPECT_EQ(days, 1);
    EXPECT_EQ(AgeMonthsDaysText(0, QDate(2004, 1, 31), QDate(2004, 3, 1)), QStringLiteral("1/01"));

    months = days = -7;
    EXPECT_FALSE(AgeMonthsDays(months, days, QDate(), QDate(2004, 3, 1)));
    // A failed call leaves the out-parameters as they were, so callers must test the return value
    // before using them.
    EXPECT_EQ(months, -7);
    EXPECT_EQ(days, -7);

    int years = 0;
    ASSERT_TRUE(AgeYearsMonthsDays(years, months, days, QDate(2001, 5, 10), QDate(2004, 7, 17)));
    EXPECT_EQ(years, 3);
    // Months here are what remains after whole years, 2 and not 38.
    EXPECT_EQ(months, 2);
    EXPECT_EQ(days, 7);
}

TEST(YnkBerAge, AgeTexts)
{
    const QDate birth(2004, 1, 10);
    struct Case { int width; QDate date; const char *monthsDays; const char *yearsMonthsDays; };
    // Width zero-fills the first part only: months in one text, years in the other. Width 0 drops
    // leading parts that are zero, so seven days print as "7" and an age of nothing as an empty
    // text, but later zeros stay, as in "26/00". From width 1 on, every part is printed.
    const Case cases[] = {
        {3, QDate(2004, 6, 17), "005/07", "000/05/07"},
        {0, QDate(2004, 6, 17), "5/07", "5/07"},
        {0, QDate(2004, 1, 17), "7", "7"},
        {0, QDate(2004, 1, 10), "", ""},
        {1, QDate(2004, 1, 10), "0/00", "0/00/00"},
        {0, QDate(2006, 3, 10), "26/00", "2/02/00"},
        {2, QDate(2006, 3, 11), "26/01", "02/02/01"},
        {1, QDate(2016, 3, 11), "146/01", "12/02/01"},  // wider than the field: in full
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AgeMonthsDaysText(c.width, birth, c.date), QString::fromUtf8(c.monthsDays))
            << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(AgeYearsMonthsDaysText(c.width, birth, c.date),
                  QString::fromUtf8(c.yearsMonthsDays))
            << c.date.toString(Qt::ISODate).toStdString();
    }
    // Without a birth date the text is empty even at width 3, not a row of zeros.
    EXPECT_EQ(AgeMonthsDaysText(3, QDate(), QDate(2004, 1, 1)), QString());
    EXPECT_EQ(AgeYearsMonthsDaysText(0, QDate(), QDate(2004, 1, 1)), QString());
}

TEST(YnkBerAge, MonthsDaysToDays)
{
    EXPECT_EQ(MonthsDaysToDays(1, 0, QDate(2004, 1, 31)), 29);  // to 29 February
    // The month is stepped first and the days added after: 10 February to 10 March is 29 days in a
    // leap year, plus 5.
    EXPECT_EQ(MonthsDaysToDays(1, 5, QDate(2004, 2, 10)), 34);
    EXPECT_EQ(MonthsDaysToDays(0, 10, QDate(2004, 2, 25)), 10);
    // Going back from 31 March stops at 29 February, the last day of that month, hence -31.
    EXPECT_EQ(MonthsDaysToDays(-1, 0, QDate(2004, 3, 31)), -31);
}

TEST(YnkBerIdentity, CheckDigit)
{
    EXPECT_EQ(SeIdCheckDigit(QStringLiteral("0001230045")), 0);
    EXPECT_EQ(SeIdCheckDigit(QStringLiteral("0012340056")), 1);
    // Ten zeros give 5, so the calculation has a constant part besides the digits.
    EXPECT_EQ(SeIdCheckDigit(QStringLiteral("0000000000")), 5);
    // Only the first ten characters count.
    EXPECT_EQ(SeIdCheckDigit(QStringLiteral("0012340056xyz")), 1);
    EXPECT_THROW(SeIdCheckDigit(QStringLiteral("001234005")), ConvertError);
    // A non-digit among the first ten characters throws, unlike the letters after them in the case
    // above.
    EXPECT_THROW(SeIdCheckDigit(QStringLiteral("00123400a6")), ConvertError);
    EXPECT_THROW(SeIdCheckDigit(QStringLiteral("00NULL0056")), ConvertError);
}

TEST(YnkBerIdentity, SplitBirthIdentity)
{
    int a = 0, h = 0, n = 0, y = 0, s = 0;
    // The fifteen characters are cut as 2 + 6 + 4 + 2 + 1: 06, 001234, 0056, 03 and 2.
    ASSERT_TRUE(SplitFodId(QStringLiteral("060012340056032"), a, h, n, y, s));
    EXPECT_EQ(a, 6);
    EXPECT_EQ(h, 1234);
    EXPECT_EQ(n, 56);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(s, 2);

    EXPECT_FALSE(SplitFodId(QStringLiteral("06001234005603"), a, h, n, y, s));
    // A wrong length sets every part to -1, overwriting the good values left by the first call.
    EXPECT_EQ(QList<int>({a, h, n, y, s}), QList<int>({-1, -1, -1, -1, -1}));

    // A letter in position 10 spoils only the animal number.
    EXPECT_FALSE(SplitFodId(QStringLiteral("060012340x56032"), a, h, n, y, s));
    EXPECT_EQ(QList<int>({a, h, n, y, s}), QList<int>({6, 1234, -1, 3, 2}));

    EXPECT_EQ(FodIdSex(QStringLiteral("060012340056031")), 1);
    EXPECT_EQ(FodIdBirthYear(QStringLiteral("060012340056981")), 98);
    EXPECT_EQ(FodIdSex(QStringLiteral("0600123400560")), -1);
    // The year digits are intact here, but the bad animal number still gives -1. This is stricter
    // than SplitFodId, which keeps the readable parts.
    EXPECT_EQ(FodIdBirthYear(QStringLiteral("06001234005x981")), -1);
}

TEST(YnkBerIdentity, PrintedForms)
{
    EXPECT_EQ(FormatFodId(6, 1234, 56, 3, 2), QStringLiteral("060012340056032"));
    EXPECT_EQ(FormatFodId(6, 1234, 56, -1, 2), QStringLiteral("060012340056??2"));
    EXPECT_EQ(FormatFodId(6, 1234, 56, -2, 2), QStringLiteral("060012340056__2"));
    // A seven-digit herd number is printed whole, so the identity grows to 16 characters and its
    // later parts shift.
    EXPECT_EQ(FormatFodId(0, 1234567, 56, 3, 2), QStringLiteral("0012345670056032"));
    // The first argument joins the two leading parts: 6 * 1000000 + 1234, filled to eight digits.
    EXPECT_EQ(FormatFodIdLong(6001234, 56, 3, 2), QStringLiteral("060012340056032"));
    EXPECT_EQ(FormatFodIdLong(6001234, 56, -1, 1), QStringLiteral("060012340056??1"));
    EXPECT_EQ(FormatFodIdLong(6001234, 56, -2, 1), QStringLiteral("060012340056__1"));

    // Every part as an unsigned number left-filled to its width and never cut, whatever
    // the value: overlong, negative (as its unsigned form), the extremes.
    const auto filled = [](int value, int width) {
        // The cast turns -3 into 4294967293, and rightJustified leaves a text that is longer than
        // the width uncut.
        return QString::number(static_cast<quint32>(value)).rightJustified(width, QLatin1Char('0'));
    };
    for (const int v : {0, 1, 9, 10, 99, 100, 9999, 123456, 9999999, -1, -2, -3, -10, INT_MIN, INT_MAX}) {
        // Only the year has the special marks for -1 and -2; the other parts print those values as
        // 4294967295 and 4294967294.
        const QString year = v == -1 ? QStringLiteral("??") : v == -2 ? QStringLiteral("__") : filled(v, 2);
        EXPECT_EQ(FormatFodId(v, v, v, v, v), filled(v, 2) + filled(v, 6) + filled(v, 4) + year + filled(v, 1)) << v;
        EXPECT_EQ(FormatFodIdLong(v, v, v, v), filled(v, 8) + filled(v, 4) + year + filled(v, 1)) << v;
    }

    // The last digit is SeIdCheckDigit of "0012340056", the herd and animal digits. A leading part
    // of 0 becomes SE; another number is printed as it is, without a check digit.
    EXPECT_EQ(FodIdToSeId(QStringLiteral("000012340056032")), QStringLiteral("SE-1234-56-1"));
    EXPECT_EQ(FodIdToSeId(QStringLiteral("060012340056032")), QStringLiteral("6-1234-56"));
    EXPECT_EQ(FodIdToSeId(QStringLiteral("06001234005603")), QString());
    EXPECT_EQ(FormatSeId(0, 123, 45, true), QStringLiteral("SE-123-45-0"));
    EXPECT_EQ(FormatSeId(0, 123, 45, false), QStringLiteral("SE-123-45"));
    // The check digit is left out even though it is asked for, because the first part is not 0.
    EXPECT_EQ(FormatSeId(7, 123, 45, true), QStringLiteral("7-123-45"));
}

TEST(YnkBerBreed, ParseAndPrintBreedCrosses)
{
    struct Case { const char *text; bool ok; int b1, b2; };
    // A single breed goes into b2 with b1 set to 0, and equal halves leave b2 at -1. The second
    // breed must lie in 1 to 99, while the first may be 150. A capital X does not separate.
    // Refused texts can still leave numbers behind, such as 1 and 100, so the return value decides
    // whether they may be used.
    const Case cases[] = {
        {"12x21", true, 12, 21},  {"12x12", true, 12, -1}, {"12", true, 0, 12},
        {"123456", false, -1, -1}, {"12X21", false, 0, -1}, {"", true, -1, -1},
        {"   ", true, -1, -1},     {"x21", true, -1, 21},   {"12x", false, 12, -1},
        {"12xab", false, 12, -1},  {"12x0", false, 12, 0},  {"1x100", false, 1, 100},
        {"100", false, 0, 100},    {"0", false, 0, 0},      {"ab", false, 0, -1},
        {"150x3", true, 150, 3},
    };
    for (const Case &c : cases) {
        int b1 = 7, b2 = 7;
        EXPECT_EQ(ParseRasCrossText(QString::fromUtf8(c.text), b1, b2), c.ok) << c.text;
        EXPECT_EQ(b1, c.b1) << c.text;
        EXPECT_EQ(b2, c.b2) << c.text;
    }

    EXPECT_EQ(RasCrossText(12, 0), QStringLiteral("12"));
    EXPECT_EQ(RasCrossText(0, 12), QStringLiteral("12"));
    EXPECT_EQ(RasCrossText(12, 21), QStringLiteral("12x21"));
    EXPECT_EQ(RasCrossText(-1, -1), QString());
    EXPECT_EQ(NonZeroOr(0, 12), 12);
    EXPECT_EQ(NonZeroOr(5, 12), 5);
    EXPECT_EQ(MjIndexText(QStringLiteral("H"), 105), QStringLiteral("H 105"));
    EXPECT_EQ(MjIndexText(QStringLiteral("O"), 98), QStringLiteral("98"));
    // The letter is case-sensitive: "h" gives an empty text, where "H" is printed before the
    // number and "O" gives the number alone.
    EXPECT_EQ(MjIndexText(QStringLiteral("h"), 98), QString());
}
