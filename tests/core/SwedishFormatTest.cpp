// Numbers and dates in the programs' own form, whatever the machine's locale.
#include "Clock.h"
#include "SwedishFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SwedishFormatTest, NumbersShowADecimalComma)
{
    struct Case { double value; int decimals; const char *text; };
    // The value -0.04 rounds to zero at one decimal and must not keep its minus sign; 1234567 gets
    // no thousands separator.
    const Case cases[] = {
        {25.5, 1, "25,5"}, {3.5, 2, "3,50"}, {-3.25, 2, "-3,25"}, {0.0, 1, "0,0"},
        {-0.04, 1, "0,0"}, {1234567.0, 0, "1234567"}, {2.675, 0, "3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SwedishFormat::Number(c.value, c.decimals), QString::fromUtf8(c.text)) << c.value;
    EXPECT_EQ(SwedishFormat::Number(std::numeric_limits<double>::quiet_NaN(), 1), QString());
    // The second argument is an upper limit here: 100,00 loses both zeros and the comma, 99,50
    // only its last zero.
    EXPECT_EQ(SwedishFormat::NumberTrimmed(100, 2), QStringLiteral("100"));
    EXPECT_EQ(SwedishFormat::NumberTrimmed(99.5, 2), QStringLiteral("99,5"));
    EXPECT_EQ(SwedishFormat::NumberTrimmed(0.25, 2), QStringLiteral("0,25"));
    EXPECT_EQ(SwedishFormat::Date(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(SwedishFormat::Date(QDate()), QString());
}

TEST(SwedishFormatTest, TypedNumbersTakeACommaOrAPoint)
{
    struct Case { const char *text; bool ok; double value; };
    // One separator of either kind is taken, and a digit may be missing before it but not
    // altogether: ",5" is 0.5, "," is refused. Exponents are refused too.
    const Case cases[] = {
        {"25,5", true, 25.5}, {"25.5", true, 25.5}, {" -3,5 ", true, -3.5}, {"+7", true, 7},
        {",5", true, 0.5}, {"", false, 0}, {"   ", false, 0}, {"1e+03", false, 0},
        {"1,2,3", false, 0}, {"1.2,3", false, 0}, {"abc", false, 0}, {"-", false, 0},
        {"5-", false, 0}, {",", false, 0},
    };
    for (const Case &c : cases) {
        // No case expects -999, so a parser that reports success without storing a number is
        // caught.
        double value = -999;
        EXPECT_EQ(SwedishFormat::ParseNumber(QString::fromUtf8(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(SwedishFormatTest, AFixedClockGivesTheSameDayUntilReleased)
{
    {
        // The inner block ends the life of the fixed day, and with it the hold on the clock.
        Clock::FixedDay day(QDate(2023, 2, 28));
        EXPECT_EQ(Clock::Today(), QDate(2023, 2, 28));
    }
    EXPECT_EQ(Clock::Today(), QDate::currentDate());
}
