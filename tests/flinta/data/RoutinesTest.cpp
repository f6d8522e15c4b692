// Flinta's pure routines: typed dates, the chosen one of equal combo items, calving and
// identity arithmetic, code texts and the text helpers shared with the barn journal.
#include "CodeTexts.h"
#include "Data.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "HerdCodes.h"
#include "TextRoutines.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Flinta;

namespace {
// Text that does not parse as an ISO date gives a null QDate, which equals the QDate() expected as
// "no date" below, so a slip in a literal can hide.
QDate Day(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }
} // namespace

TEST(FlintaRoutines, NormalizeDateTextFollowsTheTypedForm)
{
    // Two-digit years turn at 50: "50" is 1950 and "49" is 2049, and the six-digit form follows
    // the same rule ("990315" is 1999). A bare year becomes 1 January. A date that does not exist,
    // such as 31 February, gives "Fel", and so do one digit, empty text and a month or day without
    // its leading zero.
    const struct {
        const char *typed;
        const char *expected;
    } cases[] = {
        {"99", "1999-01-01"},     {"00", "2000-01-01"},     {"50", "1950-01-01"},     {"49", "2049-01-01"},
        {"7", "Fel"},             {"2024", "2024-01-01"},   {"240315", "2024-03-15"}, {"990315", "1999-03-15"},
        {"20240315", "2024-03-15"}, {"24-03-15", "2024-03-15"}, {"2024-03-15", "2024-03-15"},
        {"20240231", "Fel"},      {"240231", "Fel"},        {"ab", "Fel"},            {"", "Fel"},
        {"2024-3-5", "Fel"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFlintaObject::NormalizeDateText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected))
            << c.typed;
}

TEST(FlintaRoutines, ComboItemOccurrenceCountsOnlyTheEqualItemsDirectlyBefore)
{
    QComboBox combo;
    EXPECT_EQ(ComboItemOccurrence(&combo), 1); // nothing selected
    combo.addItems({QStringLiteral("12"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("12")});
    // The run is counted backwards from the chosen item and ends at the first different text. The
    // last "12" stands after "13", so it is 1 again and not 3.
    const int expected[] = {1, 2, 1, 1};
    for (int i = 0; i < 4; ++i) {
        combo.setCurrentIndex(i);
        EXPECT_EQ(ComboItemOccurrence(&combo), expected[i]) << i;
    }
    EXPECT_EQ(ComboItemOccurrence(nullptr), 1);
}

TEST(FlintaRoutines, ExpectedCalvingDateByCodeAndWindow)
{
    const QDate service = Day("2024-01-10");
    // Breed 2 carries 278 days; a service count of 99 adds 15.
    EXPECT_EQ(ExpectedCalvingDate(2, 99, 2, service, false, Day("2024-01-11")), service.addDays(293));
    // Code 22 gives a date the day after the service just as code 2 does, so no window holds it
    // back; 278 days from 10 January 2024 is 14 October.
    EXPECT_EQ(ExpectedCalvingDate(2, 1, 22, service, false, Day("2024-01-11")), service.addDays(278));
    EXPECT_EQ(ExpectedCalvingDate(1, 1, 1, service, false, Day("2024-09-01")), QDate()); // not pregnant
    EXPECT_EQ(ExpectedCalvingDate(1, 1, 2, QDate(), false, Day("2024-09-01")), QDate()); // no service
    // An unchecked service (code 3) shows its date only near the calving: 91 days before
    // it in the short window, 183 in the long one.
    const QDate expected = service.addDays(280);
    for (const bool shortWindow : {true, false}) {
        // The limit itself is outside the window. The expected date is 16 October 2024, so the
        // short window shows it from 18 July (90 days before) but not on 17 July (91 days before).
        const int window = shortWindow ? 91 : 183;
        EXPECT_EQ(ExpectedCalvingDate(1, 1, 3, service, shortWindow, expected.addDays(-window + 1)), expected);
        EXPECT_EQ(ExpectedCalvingDate(1, 1, 3, service, shortWindow, expected.addDays(-window)), QDate());
        EXPECT_EQ(ExpectedCalvingDate(1, 1, 60, service, shortWindow, expected.addDays(-window)), QDate());
    }
    EXPECT_EQ(GestationDays(4), 280);
    EXPECT_EQ(GestationDays(9), 283);
}

TEST(FlintaRoutines, AnimalNumbersAndCheckDigits)
{
    // Ten zeros give 5 and not 0, so a routine that summed just the digits passed in would fail
    // here.
    EXPECT_EQ(CheckDigitMod10(QStringLiteral("0000000000")), 5);
    const QString herd6 = QStringLiteral("123456"), ear4 = QStringLiteral("0789");
    // The digit comes from the routine under test, so the checks that use it prove that the
    // routines agree with each other, not that the digit itself is right.
    const int digit = CheckDigitMod10(herd6 + ear4);
    // The number has 16 characters: 0752, the herd padded to seven digits, the ear number padded
    // to four, and the check digit. That digit is worked out from the six-digit herd, without the
    // seventh place.
    EXPECT_EQ(BuildIsoAnimalNumber(123456, 789), QStringLiteral("0752") + QStringLiteral("0123456") + ear4
                                                     + QString::number(digit));
    EXPECT_THROW(CheckDigitMod10(QStringLiteral("12345A7890")), std::exception);

    // The values start at 0 so that the -1 expected below shows that a failed parse overwrites all
    // four. The text fails because it has 15 characters: the check digit is left out.
    int country = 0, herd = 0, ear = 0, check = 0;
    EXPECT_FALSE(ParseIsoAnimalNumber(QStringLiteral("075201234560789"), country, herd, ear, check));
    EXPECT_EQ(country, -1);
    EXPECT_EQ(herd, -1);
    EXPECT_EQ(ear, -1);
    EXPECT_EQ(check, -1);
    const QString number = BuildIsoAnimalNumber(123456, 789);
    EXPECT_TRUE(ParseIsoAnimalNumber(number, country, herd, ear, check));
    EXPECT_EQ(country, 0);
    EXPECT_EQ(herd, 123456);
    EXPECT_EQ(ear, 789);
    EXPECT_EQ(check, digit);
    // A foreign number parses (country stays -1) but has no Swedish identity.
    EXPECT_TRUE(ParseIsoAnimalNumber(QStringLiteral("0208012345607891"), country, herd, ear, check));
    // The return value alone does not tell a Swedish number from a foreign one; a caller has to
    // look at the country too, which is 0 for 0752.
    EXPECT_EQ(country, -1);
    EXPECT_EQ(IsoNumberToSeIdentity(QStringLiteral("0208012345607891")), QString());
    EXPECT_EQ(IsoNumberToSeIdentity(number), QStringLiteral("SE-123456-0789"));
    EXPECT_EQ(FormatSeIdentity(7, 12, 3), QStringLiteral("07-000012-0003"));

    EXPECT_EQ(SeIdentityCheckDigit12(QStringLiteral("SE"), herd6, ear4), QString::number(digit));
    // A country given as digits, or an empty herd, yields empty text instead of a digit.
    // SeCheckDigitText puts its hyphen in front only when there is a digit, so no lone "-"
    // appears.
    EXPECT_EQ(SeIdentityCheckDigit12(QStringLiteral("12"), herd6, ear4), QString());
    EXPECT_EQ(SeIdentityCheckDigit12(QStringLiteral("SE"), QString(), ear4), QString());
    EXPECT_EQ(SeCheckDigitText(QStringLiteral("12"), herd6, ear4, QString(), QString(), true), QString());
    EXPECT_EQ(SeCheckDigitText(QStringLiteral("SE"), herd6, ear4, QString(), QString(), true),
              u'-' + QString::number(digit));
}

TEST(FlintaRoutines, AgeTextsAndPairs)
{
    const QDate birth = Day("2023-01-01");
    EXPECT_EQ(AgeMonthsDaysText(0, birth, birth.addDays(20)), QStringLiteral("20"));
    // From 1 January 2023 to 4 March 2024 is 14 whole months and 3 days. Below one month the days
    // stand alone, and a first argument of 3 pads the months to three places.
    EXPECT_EQ(AgeMonthsDaysText(0, birth, Day("2024-03-04")), QStringLiteral("14/03"));
    EXPECT_EQ(AgeMonthsDaysText(3, birth, Day("2024-03-04")), QStringLiteral("014/03"));
    EXPECT_EQ(AgeMonthsDaysText(0, QDate(), Day("2024-03-04")), QString());
    EXPECT_EQ(PairText(3, 0), QStringLiteral("3"));
    EXPECT_EQ(PairText(0, 4), QStringLiteral("4"));
    EXPECT_EQ(PairText(3, 4), QStringLiteral("3x4"));
    // A negative part counts as missing, just like 0.
    EXPECT_EQ(PairText(0, -1), QString());
}

TEST(FlintaRoutines, CodeTexts)
{
    EXPECT_EQ(HeatIntensityText(QStringLiteral("3")), QStringLiteral("Tydliga"));
    EXPECT_EQ(HeatIntensityText(QStringLiteral("8")), QStringLiteral("8")); // unknown: the code itself
    EXPECT_EQ(HeatIntensityText(QStringLiteral("0")), QString());
    EXPECT_EQ(HeatSignText(QStringLiteral("77")), QStringLiteral("Diarré"));
    EXPECT_EQ(PregnancyCheckText(QStringLiteral("53")), QStringLiteral("Dräktig? PAG"));
    EXPECT_EQ(PregnancyCheckText(QStringLiteral("54")), QString());
    EXPECT_EQ(PregnancyCheckText(QString()), QString());
    // A default-constructed QSqlDatabase is no usable connection, so this text has to come without
    // a query.
    EXPECT_EQ(CalvingEaseText(QSqlDatabase(), 6, false), QStringLiteral("Kejsarsnitt"));
    EXPECT_EQ(CalvingEaseText(QSqlDatabase(), 8, false), QString());
    EXPECT_EQ(WeighingOccasionText(QStringLiteral("365")), QStringLiteral("365-dagar"));
    EXPECT_EQ(WeighingOccasionText(QStringLiteral("7")), QString());
    EXPECT_EQ(StrawColourText(13), QStringLiteral("Turkos"));
    // 13 has a colour and 14 has none; codes on either side of the range must give empty text and
    // not read outside it.
    EXPECT_EQ(StrawColourText(14), QString());
    EXPECT_EQ(StrawColourText(-1), QString());
}

TEST(FlintaRoutines, TextRoutines)
{
    EXPECT_EQ(NumberTextOf(QString()), QStringLiteral("0"));
    EXPECT_EQ(NumberTextOf(QStringLiteral(" 12 ")), QStringLiteral("12"));
    EXPECT_EQ(NumberTextOf(QStringLiteral("1a2")), QStringLiteral("-1"));
    // Blanks and empty text differ here: blanks are -1, empty text is 0.
    EXPECT_EQ(TextToIntOrMinus1(QStringLiteral("   ")), -1);
    EXPECT_EQ(TextToIntOrMinus1(QString()), 0);

    QString filter;
    // The text is changed in place, and an empty one gets no separator, so a filter can be built
    // without treating its first condition apart.
    AppendWithSeparator(filter, QStringLiteral("KDKOEN = 2"), QStringLiteral("AND"));
    EXPECT_EQ(filter, QStringLiteral("KDKOEN = 2"));
    AppendWithSeparator(filter, QStringLiteral("IDBONR > 5"), QStringLiteral("AND"));
    EXPECT_EQ(filter, QStringLiteral("KDKOEN = 2 AND IDBONR > 5"));

    EXPECT_EQ(CapitalizeWords(QStringLiteral("anna-lena åkesson")), QStringLiteral("Anna-Lena Åkesson"));
    EXPECT_EQ(CapitalizeWords(QStringLiteral("ÖSTRA.GÅRDEN")), QStringLiteral("Östra.Gården"));
    EXPECT_EQ(TextAfterFirstSpace(QStringLiteral("12 SRB ")), QStringLiteral("SRB"));
    EXPECT_EQ(TextAfterFirstSpace(QStringLiteral(" SRB ")), QStringLiteral("SRB"));
    EXPECT_EQ(IfThenStr(true, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));

    // "120" stands first on purpose: a search for texts that merely begin with "12" would stop at
    // index 0 instead of 2.
    const QStringList items{QStringLiteral("120 Långt"), QStringLiteral("1 Ett"), QStringLiteral("12 Tolv")};
    EXPECT_EQ(IndexOfCode(items, 12), 2);
    EXPECT_EQ(IndexOfCode(items, 120), 0);
    EXPECT_EQ(IndexOfCode(items, 13), -1);

    QGroupBox box;
    auto *edit = new QLineEdit(&box);
    // Qt keeps a child that was disabled by its own call disabled even when its parent is enabled,
    // so the routine has to reach the child itself.
    edit->setEnabled(false);
    EnableGroupBoxControls(&box);
    EXPECT_TRUE(edit->isEnabled());
}
