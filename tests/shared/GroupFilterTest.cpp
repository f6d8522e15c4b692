// The pure rules of the animal groups: the filter the criteria make, the number a new
// group is offered, the date normaliser of the date fields and the display texts.
#include "CodeListRoutines.h"
#include "ExtUtils.h"
#include "GroupFilter.h"

#include <gtest/gtest.h>

using namespace Groups;

// Checks the group rules as plain calls with known results, without a window or a database.
// Criteria holds the choices; ApplyUnsavedDefaults fills limits into it and FilterText turns it
// into conditions joined by AND, so the defaults must be applied before the text is made. The
// filter strings are compared whole, which fixes the order of the conditions as well as their
// content.
TEST(GroupFilter, DefaultCriteriaWithoutMalesGiveTheKnownFilter)
{
    Criteria c;
    c.males = false;
    const QDate today(2026, 12, 16);
    // Fills 1 to 9999 into both number ranges and the given day into the two upper date limits.
    // Passing the day in keeps the expected text independent of the clock.
    ApplyUnsavedDefaults(c, today);
    EXPECT_EQ(FilterText(c),
              QStringLiteral("KDKOEN <> 1 AND KDAKTIV <> 'U' AND KDAKTIV <> 'T' AND IDONR >= 1 AND IDONR <= 9999 "
                             "AND IDBONR >= 1 AND IDBONR <= 9999 AND DAFOED <= '2026-12-16' AND DAINGANG <= '2026-12-16'"));
}

TEST(GroupFilter, EveryCriterionInItsPlace)
{
    Criteria c;
    c.females = false;
    c.active = false;
    c.departed = true;
    c.tempOut = true;
    // The blank is dropped, giving IDONR >= 7; limits left empty add no condition.
    c.idonrL = QStringLiteral(" 7");
    c.kvkalvH = QStringLiteral("3");
    c.dautgL = QStringLiteral("2025-01-01");
    c.dainkH = QStringLiteral("2025-06-30");
    EXPECT_EQ(FilterText(c), QStringLiteral("KDKOEN <> 2 AND KDAKTIV <> 'A' AND IDONR >= 7 AND DAINGANG <= '2025-06-30' "
                                            "AND DAUTGANG >= '2025-01-01' AND KVKALV <= 3"));
}

TEST(GroupFilter, BreedConditions)
{
    struct Case {
        int b1, b2;
        const char *expected;
    };
    // A lone breed is matched against KDRASD2, whichever field holds it, and the same breed twice
    // counts as one. Two different breeds need both columns.
    const Case cases[] = {
        {1, 0, "KDRASD2 = 1"},        {1, 1, "KDRASD2 = 1"}, {1, 2, "KDRASD1 = 1 AND KDRASD2 = 2"},
        {0, 2, "KDRASD2 = 2"},        {0, 0, ""},
    };
    for (const Case &k : cases) {
        Criteria c;
        c.departed = c.tempOut = true; // nothing but the breeds
        c.breed1 = k.b1;
        c.breed2 = k.b2;
        EXPECT_EQ(FilterText(c), QString::fromLatin1(k.expected)) << k.b1 << "x" << k.b2;
    }
}

TEST(GroupFilter, SourceGroupConditionBindsTheNumber)
{
    const SqlCondition c = SourceGroupCondition(12);
    EXPECT_EQ(c.values, QVariantList{12});
    EXPECT_FALSE(c.sql.contains(QLatin1String("12")));
    EXPECT_TRUE(c.text.startsWith(QLatin1String("EXISTS(SELECT * FROM yr_grpdjur g WHERE g.idgrpnr = 12 ")));
}

TEST(GroupFilter, SuggestNumber)
{
    // For ascending lists without repeats the result is the smallest number from 1 up that is
    // absent: 1, 2, 4 gives 3, and the full run 1, 2, 3 gives 4.
    const std::pair<QList<int>, int> cases[] = {
        {{}, 1}, {{1, 2, 4}, 3}, {{2, 3}, 1}, {{1, 2, 3}, 4}, {{1, 1, 2}, 2},
    };
    for (const auto &[numbers, expected] : cases) EXPECT_EQ(SuggestNumber(numbers), expected) << numbers.size();
}

TEST(GroupFilter, NormalizeDateText)
{
    // Two-digit years turn at 50: 49 becomes 2049, 50 becomes 1950. A year alone means its first
    // of January. "Fel" answers a known shape with an impossible date, such as month 13 in 991332;
    // "FEL" answers a text of no known shape, such as five digits.
    const std::pair<const char *, const char *> cases[] = {
        {"98", "1998-01-01"},        {"49", "2049-01-01"},         {"50", "1950-01-01"},
        {"2024", "2024-01-01"},      {"980315", "1998-03-15"},     {"24-02-29", "2024-02-29"},
        {"20240229", "2024-02-29"},  {" 2024-02-29 ", "2024-02-29"}, {"2023-02-29", "Fel"},
        {"991332", "Fel"},           {"12345", "FEL"},             {"", "FEL"},
        {"2024-2-3", "FEL"},
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(NormalizeDateText(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(GroupFilter, ShellHelpers)
{
    EXPECT_EQ(NumberTextOf(QString()), QStringLiteral("0"));
    EXPECT_EQ(NumberTextOf(QStringLiteral(" 0012 ")), QStringLiteral("12"));
    EXPECT_EQ(NumberTextOf(QStringLiteral("  ")), QStringLiteral("0"));
    EXPECT_EQ(NumberTextOf(QStringLiteral("1a")), QStringLiteral("-1"));
    QString text;
    // The text is still empty here, so no separator is added; the second call puts AND in between.
    AppendWithSeparator(text, QStringLiteral("A = 1"), QStringLiteral("AND"));
    AppendWithSeparator(text, QStringLiteral("B = 2"), QStringLiteral("AND"));
    EXPECT_EQ(text, QStringLiteral("A = 1 AND B = 2"));
}

TEST(GroupFilter, DisplayTexts)
{
    // 1234561011: the check digit of herd 123456 and animal 101.
    const QString digit = SeCheckDigitText(QStringLiteral("SE"), QStringLiteral("123456"), QStringLiteral("101"), QString(), QString(), false);
    ASSERT_EQ(digit.size(), 1);
    EXPECT_EQ(AnimalIdText(QStringLiteral("SE"), 123456, 101), QStringLiteral("SE-123456-101-") + digit);
    EXPECT_EQ(AnimalIdText(QStringLiteral("07"), 4567, 12), QStringLiteral("07-4567-12"));
    EXPECT_EQ(SeCheckDigitText(QStringLiteral("Se"), QStringLiteral("123456"), QStringLiteral("101"), QString(), QString(), true), QString());

    const std::tuple<int, int, int, const char *> types[] = {
        {8, 2, 3, "Am-/diko"}, {1, 2, 0, "Kviga"}, {1, 2, 1, "Ko"},   {0, 1, 0, "Tjur"},
        {4, 1, 0, "Stut"},     {5, 1, 0, "Avelstjur"}, {3, 1, 0, ""},
    };
    for (const auto &[type, sex, calvings, text] : types)
        EXPECT_EQ(AnimalTypeText(type, sex, calvings), QString::fromUtf8(text)) << type << sex << calvings;

    EXPECT_EQ(SortFields(0), QStringLiteral("IDFOR;IDBES;IDONR;IDFAAR;KDKOEN"));
    EXPECT_EQ(SortChoices().value(6), QStringLiteral("Ras"));
    // Choice 6 puts the two breed columns ahead of the complete order of choice 0, which then
    // settles ties.
    EXPECT_EQ(SortFields(6), QStringLiteral("KDRASD1;KDRASD2;IDFOR;IDBES;IDONR;IDFAAR;KDKOEN"));
}
