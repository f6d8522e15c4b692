// The rules of a test milking that need no table: the codes a row is offered, the time
// and yield checks, the tank kinds, the bottle-number check and the home consumption.
#include "PrmRules.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace Flinta;

namespace {

// Checks the test-milking rules as plain functions, with no database or window behind them. Most
// tests run a table of cases through one function and name the failing case in the output. This
// helper builds the row state that decides which codes are offered; its yields come in the order
// morning, midday, evening, and its defaults describe an ordinary test with two milkings and no
// sample flag. Functions that depend on the current day get it as an argument, so the results do
// not change with the calendar.
TPrmRowState row(double morning, double midday, double evening, bool flag = false, bool ordinary = true,
                 bool three = false)
{
    TPrmRowState r;
    r.Morning = morning;
    r.Midday = midday;
    r.Evening = evening;
    r.SampleFlag = flag;
    r.Ordinary = ordinary;
    r.ThreeMilkings = three;
    return r;
}

TEST(PrmCodes, TheFirstListFollowsTheYieldsTheFlagAndTheKindOfTest)
{
    // The list opens with a blank item of three spaces, which stands for no code. The comparison
    // is exact, so the number of spaces matters.
    const QString blank = QStringLiteral("   ");
    const struct {
        // Shown on failure to tell which case broke.
        const char *name;
        TPrmRowState state;
        // The order counts as well as the content. Code 5 changes its text with the yields: "Får
        // ej mjölkas" when there are none, "Produktionsstörning" when there is one. Code 3 takes
        // the place of 4 when two milkings have yields, and 20 needs a yield in an ordinary test.
        // Code 31 appears here only with the sample flag set in an ordinary test, so the last case
        // lacks it in spite of its flag.
        QStringList items;
    } cases[] = {
        {"morning and evening", row(12.0, 0, 10.5, true),
         {blank, "2 Sinläggning", "3 Provtagningsfel", "5 Produktionsstörning", "20 Konstruerade halter",
          "31 PCR-/Mastitanalys"}},
        {"no yields", row(0, 0, 0), {blank, "2 Sinläggning", "4 Amko", "5 Får ej mjölkas"}},
        {"midday only, two milkings", row(0, 8, 0), {blank, "2 Sinläggning", "4 Amko", "5 Produktionsstörning",
                                                     "20 Konstruerade halter"}},
        {"morning and midday, three milkings", row(5, 5, 0, false, true, true),
         {blank, "2 Sinläggning", "3 Provtagningsfel", "5 Produktionsstörning", "20 Konstruerade halter"}},
        {"without analyses", row(12, 0, 10, true, false),
         {blank, "2 Sinläggning", "3 Provtagningsfel", "5 Produktionsstörning"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DivCodeItems(c.state, 1), c.items) << c.name;

    TPrmRowState male = row(10, 0, 10, true);
    // A male gets the blank and one code, even with the yields and flag that would give a cow six
    // items, and both lists agree.
    male.Male = true;
    EXPECT_EQ(DivCodeItems(male, 1), (QStringList{blank, QStringLiteral("7 Best H-bevis handjur (mjölk)")}));
    EXPECT_EQ(DivCodeItems(male, 2), DivCodeItems(male, 1));
    EXPECT_EQ(DivCodeItems(row(0, 0, 0), 2).size(), 6);
    // The second list has its own codes: position 3 holds 10, where the first list has code 5 for
    // the same state.
    EXPECT_EQ(DivCodeItems(row(0, 0, 0), 2).at(3), QStringLiteral("10 Ej dräktig"));
}

TEST(PrmCodes, TextsEntryAndLeavingTheList)
{
    // The last argument chooses between the two texts of code 5.
    EXPECT_EQ(DivCodeText(5, false, true), QStringLiteral("5 Produktionsstörning"));
    EXPECT_EQ(DivCodeText(5, false, false), QStringLiteral("5 Får ej mjölkas"));
    // The second argument switches to the texts for males. There code 7 is known and code 2 is
    // not, while for the others code 7 is unknown; an unknown or null code gives an empty text.
    EXPECT_EQ(DivCodeText(7, true, false), QStringLiteral("07 Best H-bevis handjur"));
    EXPECT_EQ(DivCodeText(7, false, false), QString());
    EXPECT_EQ(DivCodeText(2, true, false), QString());
    EXPECT_EQ(DivCodeText(QVariant(), false, false), QString());

    // The code is the number in front of the text, two digits included, and the blank item gives
    // null rather than 0.
    EXPECT_EQ(DivCodeOfItem(QStringLiteral("10 Ej dräktig")), QVariant(10));
    EXPECT_EQ(DivCodeOfItem(QStringLiteral("2 Sinläggning")), QVariant(2));
    EXPECT_TRUE(DivCodeOfItem(QStringLiteral("   ")).isNull());

    const QStringList noYield = DivCodeItems(row(0, 0, 0), 1);
    EXPECT_TRUE(DivCodePasses(QStringLiteral("   "), noYield));
    // Either the full item text or the bare number is accepted, as long as the code is in the list
    // given.
    EXPECT_TRUE(DivCodePasses(QStringLiteral("4 Amko"), noYield));
    EXPECT_TRUE(DivCodePasses(QStringLiteral("4"), noYield));
    // A code an earlier state allowed fails once the yields are gone.
    EXPECT_FALSE(DivCodePasses(QStringLiteral("20 Konstruerade halter"), noYield));
    EXPECT_FALSE(DivCodePasses(QStringLiteral("9"), noYield));
}

TEST(PrmCodes, CodesThatClearTheSampleFlag)
{
    const struct {
        // An empty pair of braces is a null code. Codes 2 and 4 clear the flag from the first
        // field, and 4 and 5 from the second, with yields present. Code 5 in the first field does
        // so only without a yield. Code 3 does not, and neither does a missing yield by itself.
        QVariant div1, div2;
        bool noYield, clears;
    } cases[] = {
        {2, {}, false, true}, {4, {}, false, true},  {{}, 4, false, true}, {{}, 5, false, true},
        {5, {}, true, true},  {5, {}, false, false}, {3, {}, true, false}, {{}, {}, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CodesClearSampleFlag(c.div1, c.div2, c.noYield), c.clears)
            << c.div1.toInt() << "/" << c.div2.toInt() << "/" << c.noYield;
}

TEST(PrmChecks, TimesKgAndYieldTotals)
{
    const struct {
        // Short forms pass, so 530 and 5 are valid. The upper limit is 2400 itself, with 2401
        // refused; 0560 fails on its minutes, 12a0 on the letter and 12345 on its length.
        const char *text;
        bool ok;
    } times[] = {{"0530", true}, {"530", true}, {"5", true},     {"2400", true}, {"2401", false},
                 {"0560", false}, {"12a0", false}, {"12345", false}, {"0059", true}};
    for (const auto &t : times)
        EXPECT_EQ(TidKoll(QString::fromLatin1(t.text)), t.ok) << t.text;
    EXPECT_TRUE(Numtest(QStringLiteral("120")));
    EXPECT_FALSE(Numtest(QStringLiteral("12x")));
    // The limit lies at 100: 54.5 + 45.5 is too high, while 99.9 passes, whether it comes from two
    // milkings or from three.
    EXPECT_TRUE(YieldTooHigh(54.5, 0, 45.5));
    EXPECT_FALSE(YieldTooHigh(54.5, 0, 45.4));
    EXPECT_FALSE(YieldTooHigh(33.3, 33.3, 33.3));
}

TEST(PrmChecks, ExactlyOneAnalysisNeedsBothTimes)
{
    const struct {
        // When exactly one of these is set, both times are required, whichever analysis it is.
        bool evening, morning;
        const char *eveningTime, *morningTime;
        // Names the first time found missing, evening before morning; empty means the check
        // passes. A time of zeros counts as missing, with or without spaces around it, while 1 or
        // 0001 is enough.
        const char *missing;
    } cases[] = {
        {false, false, "", "", ""},               // no analysis: no time check
        {true, true, "", "", ""},                 // both analyses: none either
        {true, false, "", "0600", "EveningTime"}, // an empty time pads to 0000
        {true, false, " 0 ", "0600", "EveningTime"},
        {true, false, "1800", "", "MorningTime"}, // the other time is asked as well
        {false, true, "1800", "000", "MorningTime"},
        {false, true, "", "", "EveningTime"},     // the evening time first
        {false, true, "1", "600", ""},
        {true, false, "2400", "0001", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MissingAnalysisTime(c.evening, c.morning, QString::fromLatin1(c.eveningTime),
                                      QString::fromLatin1(c.morningTime)),
                  QString::fromLatin1(c.missing))
            << c.evening << c.morning << " '" << c.eveningTime << "' '" << c.morningTime << "'";
}

TEST(PrmChecks, TankKindsMapBothWays)
{
    // The six items are positions 0 to 5, where 0 means that no kind is chosen.
    EXPECT_EQ(TankKindItems().size(), 6);
    const struct {
        // The same position can have a different code for each tank: position 4 is 44 for tank 1
        // and 48 for tank 2, while position 5 is 31 for both. The tank number must therefore go
        // along in both directions.
        int position, tank1, tank2;
    } kinds[] = {{1, 41, 45}, {4, 44, 48}, {5, 31, 31}};
    for (const auto &k : kinds) {
        EXPECT_EQ(TankKindCode(k.position, 1), QVariant(k.tank1));
        EXPECT_EQ(TankKindCode(k.position, 2), QVariant(k.tank2));
        EXPECT_EQ(TankPositionOf(k.tank1, 1), k.position);
        EXPECT_EQ(TankPositionOf(k.tank2, 2), k.position);
    }
    EXPECT_TRUE(TankKindCode(0, 1).isNull());
    // A code outside the table and a null code both fall back to position 0.
    EXPECT_EQ(TankPositionOf(30, 1), 0);
    EXPECT_EQ(TankPositionOf(QVariant(), 2), 0);
}

TEST(PrmChecks, BottleNumbersByMethod)
{
    const QString none;
    const struct {
        const char *name;
        // Methods 0 and 1 want the numbers to run from 1 without a gap. Method 2 allows gaps, so
        // 1, 2, 4 passes there, but a duplicate or a cow without a number still fails.
        int method;
        // Need not be sorted: 4, 1, 2 gives the same message as 1, 2, 4.
        std::vector<double> numbers;
        // A tank bottle in use continues the cows' series. With cows 1 to 3 the tank should have
        // 4, so 5 is reported as number 4 missing, on tank 1.
        bool tank1;
        QString bottle1;
        bool tank2;
        QString bottle2;
        QString message; // empty: passes
        // The tank whose bottle failed, 1 or 2. It is 0 when the check passes and also when a
        // cow's number is at fault.
        int tank;
    } cases[] = {
        {"1 2 4 create", 0, {1, 2, 4}, false, none, false, none, "Koppnummer 3 saknas", 0},
        {"1 2 4 read/write", 1, {4, 1, 2}, false, none, false, none, "Koppnummer 3 saknas", 0},
        {"1 2 4 bar codes", 2, {1, 2, 4}, false, none, false, none, none, 0},
        {"1 2 2 create", 0, {1, 2, 2}, false, none, false, none, "Dubblett av koppnummer 2", 0},
        {"1 2 2 bar codes", 2, {1, 2, 2}, false, none, false, none, "Dubblett av koppnummer 2", 0},
        {"first is 2", 1, {2, 3}, false, none, false, none, "Koppnummer 1 saknas", 0},
        {"a cow without a number", 2, {5, 0}, false, none, false, none, "Koppnummer saknas", 0},
        {"tank n+1", 0, {1, 2, 3}, true, "4", false, none, none, 0},
        {"tanks n+1 and n+2", 1, {1, 2, 3}, true, "4", true, "5", none, 0},
        {"tank n+2", 0, {1, 2, 3}, true, "5", false, none, "Koppnummer 4 saknas", 1},
        {"tank n+2 bar codes", 2, {1, 2, 3}, true, "5", false, none, none, 0},
        {"tank equal to the last cow", 2, {1, 2, 3}, true, "3", false, none, "Dubblett av koppnummer 3", 1},
        {"tank 2 of value 0", 0, {1}, false, none, true, "0", "Koppnummer saknas", 2},
        {"no bottles at all", 0, {}, false, none, false, none, none, 0},
        {"no cows, a tank bottle 1", 0, {}, true, "1", false, none, none, 0},
    };
    for (const auto &c : cases) {
        const TBottleCheck check = CheckBottleNumbers(c.method, c.numbers, c.tank1, c.bottle1, c.tank2, c.bottle2);
        // Ok and Message must agree: a check passes exactly when it has no message.
        EXPECT_EQ(check.Ok, c.message.isEmpty()) << c.name;
        EXPECT_EQ(check.Message, c.message) << c.name;
        EXPECT_EQ(check.Tank, c.tank) << c.name;
    }
    // The failing cow is named by its place in the rows given.
    EXPECT_EQ(CheckBottleNumbers(0, {4, 1, 2}, false, none, false, none).Row, 0);
}

TEST(PrmHomeConsumption, TheTwoLatestMonthsBeforeTheCurrentOne)
{
    const QDate today(2024, 5, 15);
    // Fills two of the five quantities and leaves the other three empty, which must not disturb
    // the sums.
    const auto day = [](int y, int m, int d, double hush, double ovr = 0) {
        return THomeDay{QDate(y, m, d), {}, {}, hush, {}, ovr};
    };
    // Rows of the current month only: both slots empty.
    THomeConsumption result = BerHemfbr({day(2024, 5, 1, 10), day(2024, 5, 2, 5)}, today);
    EXPECT_FALSE(result.Month1 || result.Kg1 || result.Month2 || result.Kg2);

    // April and March: each field rounded to whole kilograms before adding.
    result = BerHemfbr({day(2024, 3, 31, 2.4), day(2024, 4, 1, 3.6, 1.5), day(2024, 4, 30, 1), day(2024, 5, 1, 9)},
                       today);
    // Stops the test here if a slot is empty, as the lines below read through both.
    ASSERT_TRUE(result.Month1 && result.Month2);
    EXPECT_EQ(*result.Month1, 4);
    // 3.6, 1.5 and 1 become 4, 2 and 1. Rounding the sum of 6.1 instead would give 6, so the case
    // tells the two ways apart.
    EXPECT_DOUBLE_EQ(*result.Kg1, 7); // 4 + 2 + 1
    EXPECT_EQ(*result.Month2, 3);
    EXPECT_DOUBLE_EQ(*result.Kg2, 2);

    // April summing to 0.4 kg leaves slot 1 empty; slot 2 is still the month before it.
    result = BerHemfbr({day(2024, 1, 10, 20), day(2024, 4, 3, 0.2), day(2024, 4, 4, 0.2)}, today);
    EXPECT_FALSE(result.Month1 || result.Kg1);
    ASSERT_TRUE(result.Month2);
    // Slot 2 goes to January, the next earlier month that has rows, although February and March
    // lie between.
    EXPECT_EQ(*result.Month2, 1);
    EXPECT_DOUBLE_EQ(*result.Kg2, 20);

    // The latest month with rows lies further back: slot 2 is the one before it, and the
    // year turns.
    result = BerHemfbr({day(2023, 11, 5, 3), day(2024, 2, 1, 4)}, today);
    EXPECT_EQ(*result.Month1, 2);
    // Only the month number is returned, so November 2023 appears as 11 with no year.
    EXPECT_EQ(*result.Month2, 11);
    // With no rows at all the first slot stays empty.
    EXPECT_FALSE(BerHemfbr({}, today).Month1);
}

} // namespace
