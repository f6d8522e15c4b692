// Text and number helpers: fitting texts to fields, splitting, counting, keys, rounding
// and the range messages.
#include "ExtUtils.h"
#include "TestSupport.h"

#include <QLocale>
#include <cfenv>
#include <gtest/gtest.h>

// The helpers run while the table is built and the loop only compares, so a failing row does not
// name the helper that gave it.
TEST(ExtUtilsText, FitsTextsToFields)
{
    struct Case { QString got; QString expected; };
    // The padding helpers also cut, so their result has exactly the asked width, and they keep the
    // left end even when they fill on the left. CutToLength never fills. Mind the difference
    // between the trimming helpers: from a text of spaces only, TrimLeadingSpaces leaves one
    // space, while TrimTrailingSpaces and TrimSpaces leave nothing.
    const Case cases[] = {
        {PadLeftZeros(QStringLiteral("12345"), 3), QStringLiteral("123")}, // the right end is cut
        {PadLeftZeros(QStringLiteral("7"), 3), QStringLiteral("007")},
        {PadLeftZeros(QStringLiteral("123"), 3), QStringLiteral("123")},
        {PadLeft(QStringLiteral("12345678"), 6), QStringLiteral("123456")},
        {PadLeft(QStringLiteral("7"), 4), QStringLiteral("   7")},
        {PadRight(QStringLiteral("ab"), 4), QStringLiteral("ab  ")},
        {PadRight(QStringLiteral("abcdef"), 4), QStringLiteral("abcd")},
        {CutToLength(QStringLiteral("abcdef"), 2), QStringLiteral("ab")},
        {CutToLength(QStringLiteral("ab"), 5), QStringLiteral("ab")},
        {RepeatChar(QLatin1Char('x'), 3), QStringLiteral("xxx")},
        {RepeatChar(QLatin1Char('x'), -2), QString()},
        {ZeroString(4), QStringLiteral("0000")},
        {SpaceString(2), QStringLiteral("  ")},
        {SpacesToZeros(QStringLiteral(" 1 2")), QStringLiteral("0102")},
        {TrimLeadingSpaces(QStringLiteral("   ")), QStringLiteral(" ")},
        {TrimLeadingSpaces(QStringLiteral("  a ")), QStringLiteral("a ")},
        {TrimTrailingSpaces(QStringLiteral("   ")), QString()},
        {TrimTrailingSpaces(QStringLiteral(" a  ")), QStringLiteral(" a")},
        {TrimSpaces(QStringLiteral("   ")), QString()},
        {TrimSpaces(QStringLiteral(" \ta\t ")), QStringLiteral("\ta\t")}, // tabs stay
        {CapitalizeFirst(QStringLiteral("ÖSTRA gÅRDEN")), QStringLiteral("Östra gården")},
        {StripLeadingZeros(QStringLiteral("000123")), QStringLiteral("123")},
        {StripLeadingZeros(QStringLiteral("000000")), QStringLiteral("0")}, // the last character stays
        {StripLeadingZeros(QStringLiteral("001020")), QStringLiteral("1020")},
        {StripLeadingZeros(QString()), QString()},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(ExtUtilsText, BlankMeansOnlySpacesAndControlCharacters)
{
    EXPECT_TRUE(IsBlank(QString()));
    EXPECT_TRUE(IsBlank(QStringLiteral("   ")));
    EXPECT_TRUE(IsBlank(QStringLiteral("\t\r\n ")));
    EXPECT_FALSE(IsBlank(QStringLiteral("  .")));
    // QString::trimmed() would remove this character, so IsBlank cannot be replaced by a test on
    // the trimmed text.
    EXPECT_FALSE(IsBlank(QStringLiteral("\xA0"))); // a no-break space is a character
}

// Parts are numbered from 1. A part past the end and an empty part between two delimiters both
// give an empty text, so the result alone does not tell whether the part exists.
TEST(ExtUtilsText, GetDelimitedPart)
{
    const QString abc = QStringLiteral("a;b;c");
    const QChar semi = QLatin1Char(';');
    EXPECT_EQ(GetDelimitedPart(abc, semi, 1), QStringLiteral("a"));
    EXPECT_EQ(GetDelimitedPart(abc, semi, 2), QStringLiteral("b"));
    EXPECT_EQ(GetDelimitedPart(abc, semi, 3), QStringLiteral("c"));
    EXPECT_EQ(GetDelimitedPart(abc, semi, 4), QString());
    EXPECT_EQ(GetDelimitedPart(abc, semi, 0), QString());
    // A negative number gives the first part, whereas 0 gives nothing.
    EXPECT_EQ(GetDelimitedPart(abc, semi, -3), QStringLiteral("a"));
    // A text without the delimiter is a single part, the whole text.
    EXPECT_EQ(GetDelimitedPart(QStringLiteral("abc"), semi, 1), QStringLiteral("abc"));
    EXPECT_EQ(GetDelimitedPart(QStringLiteral("a;;c"), semi, 2), QString());
}

TEST(ExtUtilsText, CountOccurrencesCountsEveryHitHoweverFar)
{
    // The two hits stand at positions 0 and 300, so a search that gives up after a short stretch,
    // or keeps the position in one byte, finds only the first.
    const QString text = QLatin1Char('a') + QString(299, QLatin1Char('-')) + QLatin1Char('a');
    EXPECT_EQ(CountOccurrences(text, QStringLiteral("a")), 2);
    QString row;
    // Each round adds 13 characters with one tab at the end, so the text grows to 1300 characters
    // with 100 hits.
    for (int i = 0; i < 100; ++i) row += QStringLiteral("column value\t");
    EXPECT_EQ(CountOccurrences(row, QStringLiteral("\t")), 100);
    // Hits may overlap: "aa" is found at positions 0 and 1 of "aaa".
    EXPECT_EQ(CountOccurrences(QStringLiteral("aaa"), QStringLiteral("aa")), 2);
    // An empty search text counts as no hit at all.
    EXPECT_EQ(CountOccurrences(QStringLiteral("abc"), QString()), 0);
}

TEST(ExtUtilsText, ReplaceRoutinesChangeTheirInput)
{
    // Both routines change the variable and also return the new text. The steps build on each
    // other, so their order matters. Only the first colon goes at first, the one after "Nr".
    QString text = QStringLiteral("Nr: 12: a");
    EXPECT_EQ(ReplaceFirst(text, QStringLiteral(":"), QString()), QStringLiteral("Nr 12: a"));
    EXPECT_EQ(text, QStringLiteral("Nr 12: a"));
    // Without a hit the text stays as it was.
    EXPECT_EQ(ReplaceFirst(text, QStringLiteral("x"), QStringLiteral("y")), QStringLiteral("Nr 12: a"));
    // ReplaceChar, unlike ReplaceFirst, takes every occurrence.
    EXPECT_EQ(ReplaceChar(text, QLatin1Char(' '), QLatin1Char('_')), QStringLiteral("Nr_12:_a"));
    EXPECT_EQ(text, QStringLiteral("Nr_12:_a"));
}

TEST(ExtUtilsText, SplitRangeText)
{
    QString from, to;
    // The first dash divides and later ones belong to the second part, so "30-4" stays whole.
    // Spaces around both parts are removed.
    SplitRangeText(QStringLiteral(" 12 - 30-4 "), from, to);
    EXPECT_EQ(from, QStringLiteral("12"));
    EXPECT_EQ(to, QStringLiteral("30-4"));
    // Without a dash both ends get the same text, and here the spaces are kept. The variables
    // still hold the earlier range, so this also shows that both are overwritten.
    SplitRangeText(QStringLiteral(" 17 "), from, to);
    EXPECT_EQ(from, QStringLiteral(" 17 "));
    EXPECT_EQ(to, QStringLiteral(" 17 "));
}

TEST(ExtUtilsText, TextToStringListFollowsDelimitedTextRules)
{
    struct Case { const char *text; QStringList expected; };
    // Within quotes, commas and spaces are plain text and a doubled quote stands for one. Outside
    // them, spaces around a part disappear. Two commas in a row, or one at the end, give an empty
    // part, while an empty text gives no parts at all.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a b,c", {"a", "b", "c"}}, // outside quotes a space ends a part
        {"\"x, y\",z", {"x, y", "z"}},
        {"\"say \"\"hi\"\"\",2", {"say \"hi\"", "2"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  a , b  ", {"a", "b"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        // The old entry must be gone afterwards: the list is replaced, not added to.
        QStringList list{QStringLiteral("old")};
        TextToStringList(list, QString::fromUtf8(c.text), QLatin1Char(','));
        EXPECT_EQ(list, c.expected) << c.text;
    }
}

TEST(ExtUtilsText, LeadingIntAndHerdKeys)
{
    // The number has to be followed by a space or the end of the text: "12 kor" gives 12 but "12a
    // b" gives -1. The value -1 stands for no number found.
    EXPECT_EQ(LeadingInt(QStringLiteral("12 kor")), 12);
    EXPECT_EQ(LeadingInt(QStringLiteral("345")), 345);
    EXPECT_EQ(LeadingInt(QStringLiteral("x 1")), -1);
    EXPECT_EQ(LeadingInt(QString()), -1);
    EXPECT_EQ(LeadingInt(QStringLiteral("12a b")), -1);

    // The part before the dash is filled with zeros to two digits and the part after it to six:
    // 7-1234 becomes 07-001234. A text without a dash gives eight zeros and no error.
    EXPECT_EQ(ExpandForBesText(QStringLiteral("7-1234")), QStringLiteral("07-001234"));
    EXPECT_EQ(ExpandForBesText(QStringLiteral("12-123456")), QStringLiteral("12-123456"));
    EXPECT_EQ(ExpandForBesText(QStringLiteral("12-5")), QStringLiteral("12-000005"));
    EXPECT_EQ(ExpandForBesText(QStringLiteral("123456")), QStringLiteral("00000000"));
}

TEST(ExtUtilsText, VarArrayAppend)
{
    QVariant unassigned;
    // An unassigned variant becomes a list with this one element.
    VarArrayAppend(unassigned, 5);
    EXPECT_EQ(unassigned.toList(), QVariantList{5});

    QVariant array = QVariantList{1, 2};
    // A null text still takes up a place in the list, as a null entry, so the positions of later
    // entries stay right.
    VarArrayAppend(array, QString());
    const QVariantList list = array.toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(1), 2);
    EXPECT_TRUE(list.at(2).isNull());

    QVariant empty;
    VarArrayAppend(empty, QStringLiteral(""));
    ASSERT_EQ(empty.toList().size(), 1);
    EXPECT_EQ(empty.toList().at(0).typeId(), QMetaType::QString); // kept as it is

    // A single value is not taken over as the first element: the 7 is lost and only the 8 remains.
    QVariant scalar = 7;
    VarArrayAppend(scalar, 8);
    EXPECT_EQ(scalar.toList(), QVariantList{8});
}

TEST(ExtUtilsNumbers, RoundToDecimalsHalvesToEven)
{
    struct Case { int n; long double x; double expected; };
    // A half goes to the even neighbour: 2.5 to 2, but 3.5 to 4. A negative count of decimals
    // rounds to the left of the decimal point: with -1, 25 lies midway between 20 and 30 and goes
    // to 20, while 35 goes to 40.
    const Case cases[] = {
        {0, 2.5L, 2.0}, {0, 3.5L, 4.0}, {0, -2.5L, -2.0}, {0, 0.5L, 0.0}, {0, 2.6L, 3.0},
        {2, 1.2345678L, 1.23}, {1, 0.25L, 0.2}, {-1, 25.0L, 20.0}, {-1, 35.0L, 40.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.n, c.x), c.expected) << c.n << " " << double(c.x);
    // The rule holds whatever rounding mode a library may have left behind.
    std::fesetround(FE_UPWARD);
    // The result is only stored here and checked after the mode is set back, so that the
    // comparison does not itself run under upward rounding.
    const double up = RoundToDecimals(0, 2.5L);
    // The rounding mode belongs to the thread and outlasts this test, so it has to be put back for
    // the tests that follow.
    std::fesetround(FE_TONEAREST);
    EXPECT_DOUBLE_EQ(up, 2.0);
    EXPECT_DOUBLE_EQ(PowerOf(2, 10), 1024.0);
    EXPECT_EQ(IntMax(3, -4), 3);
    EXPECT_EQ(IntMin(3, -4), -4);
}

// Every exact half at 0 to 4 decimals (5^n * m / (2 * 10^n) for odd m, which binary
// floating point holds exactly) goes to its even neighbour, on both sides of zero.
TEST(ExtUtilsNumbers, RoundToDecimalsTakesEveryExactHalfToTheEvenNeighbour)
{
    long double five = 1.0L, ten = 1.0L;
    // The two powers move along with n, so that at n = 2 they are 25 and 100.
    for (int n = 0; n <= 4; ++n, five *= 5.0L, ten *= 10.0L) {
        for (int m = 1; m < 60; m += 2) {
            // Example with n = 2 and m = 3: scaled is 75, x is 75 / 200 = 0.375, and below is 37.
            // As 37 is odd, the even neighbour is 38 and the expected value 0.38.
            const long double scaled = five * m;           // x * 10^n: odd, so a half less one
            // The powers of five cancel out and leave m / 2^(n + 1), here 3 / 8, which a binary
            // number holds without error. Only then is x a true half and not a value close to one.
            const long double x = scaled / (2.0L * ten);  // exact
            const long long below = (static_cast<long long>(scaled) - 1) / 2;
            const long long even = below % 2 == 0 ? below : below + 1;
            const double expected = double(even) / double(ten);
            // Compared with EXPECT_EQ and no tolerance: the result has to be the very double that
            // the division gives.
            EXPECT_EQ(RoundToDecimals(n, x), expected) << n << " " << double(x);
            EXPECT_EQ(RoundToDecimals(n, -x), -expected) << n << " " << -double(x);
        }
    }
    EXPECT_EQ(RoundToDecimals(2, 0.375L), 0.38);
    EXPECT_EQ(RoundToDecimals(3, 0.0625L), 0.062);
    EXPECT_EQ(RoundToDecimals(3, 0.1875L), 0.188);
}

TEST(ExtUtilsMessages, FormatRangeError)
{
    // The last argument decides about quotes: values are quoted for ftUnknown and ftString, but
    // not for type 3 in the third call. A quote within a value is doubled, as in O''Hara, and an
    // empty field name drops the words about the field.
    EXPECT_EQ(FormatRangeError(QStringLiteral("0"), QStringLiteral("Nr"), QStringLiteral("1"),
                               QStringLiteral("9999"), ftUnknown),
              QStringLiteral("'0' är inte ett giltigt värde för fältet 'Nr'. Giltigt område är '1' till '9999'"));
    EXPECT_EQ(FormatRangeError(QStringLiteral("O'Hara"), QString(), QStringLiteral("a"),
                               QStringLiteral("z"), ftString),
              QStringLiteral("'O''Hara' är inte ett giltigt värde. Giltigt område är 'a' till 'z'"));
    EXPECT_EQ(FormatRangeError(QStringLiteral("5"), QStringLiteral("Kg"), QStringLiteral("1"),
                               QStringLiteral("3"), 3),
              QStringLiteral("5 är inte ett giltigt värde för fältet 'Kg'. Giltigt område är 1 till 3"));
}

TEST(ExtUtilsMessages, ShowFloatRangeErrorUsesLocaleDecimalSeparator)
{
    // The default locale is shared by the whole program. It is saved here and put back before the
    // first ASSERT, because a failing ASSERT leaves the test at once and later tests would run
    // with Swedish settings.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    TestSupport::MessageBoxRecorder boxes;
    ShowFloatRangeError(QStringLiteral("120"), QStringLiteral("Mjölk kg"), 3, 0, 99.9, 1, ftUnknown);
    QLocale::setDefault(previous);
    ASSERT_EQ(boxes.shown().size(), 1);
    // Both limits have one decimal, so 0 is shown as 0,0 and gets the decimal comma just like
    // 99,9.
    EXPECT_EQ(boxes.shown().at(0).text,
              QStringLiteral("'120' är inte ett giltigt värde för fältet 'Mjölk kg'. Giltigt område är '0,0' till '99,9'"));
    EXPECT_EQ(boxes.shown().at(0).flags, Host::MbOk | Host::MbIconInformation);
}

TEST(ExtUtilsMessages, LocalizeFieldMessage)
{
    struct Case { const char *text; const char *expected; };
    // A lone tilde becomes a space. A hyphen before it disappears together with it, with or
    // without a space between them: "Kalv-~vikt" joins to one word, while "Mjölk- ~mängd" keeps
    // its space. A space after the tilde goes too, so "Sista~ dag" becomes "Sistadag". The English
    // opening is replaced by a Swedish one.
    const Case cases[] = {
        {"Mjölk- ~mängd", "Mjölk mängd"},
        {"Kalv-~vikt", "Kalvvikt"},
        {"Field value required: Födelse~datum", "Fältet måste ha ett värde: Födelse datum"},
        {"Sista~ dag", "Sistadag"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocalizeFieldMessage(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
}
