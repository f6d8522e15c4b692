// The bull identities of matings and inseminations written and read back, the leaving
// checks of the code lists and the date checks of a female's event.
#include "BetInsRules.h"

#include <gtest/gtest.h>

using namespace Flinta;

namespace {

// Checks rules that need neither a database nor a window: bull identities, code lists and event
// dates. An identity is built from the typed fields, compared as text, and taken apart again, so
// both directions must agree on the same fixed positions. The code rules return the text to keep
// and report through a flag whether it is accepted. The date rule returns a message, empty when
// the date will do.
TEST(BetInsRules, MatingBullIdentitiesAndTheirReadBack)
{
    // What is read back can differ from what was typed. Association 5 returns as 05, herd 1234567
    // as 123456, and SE or DK stays as letters. A breed of 0 means none.
    const struct {
        const char *association, *herd, *earNo, *breed, *herdBook, *kind, *id;
        const char *readAssociation, *readHerd, *readEarNo, *readBook;
        int readBreed;
    } cases[] = {
        {"5", "1234", "56", "", "", "F", "SE 0500123410056", "05", "1234", "56", "", 0},
        {"SE", "1234", "56", "", "", "F", "SE 0000123410056", "SE", "1234", "56", "", 0},
        {"DK", "12", "7", "", "", "F", "DK 0000001210007", "DK", "12", "7", "", 0},
        // A longer herd text is cut to its first digits.
        {"13", "1234567", "1", "", "", "F", "SE 1312345610001", "13", "123456", "1", "", 0},
        {"", "", "", "01", "4711", "S", "01SWE004711", "", "", "", "4711", 1},
        {"", "", "", "01", "", "S", "01SWE", "", "", "", "", 1},
        {"", "", "", "", "4711", "S", "00SWE004711", "", "", "", "4711", 0},
        {"", "", "", "", "000", "", "", "", "", "", "", 0},
        {"", "", "", "", "", "", "", "", "", "", "", 0},
    };
    for (const auto &c : cases) {
        // The parts are padded with zeros to fixed widths: association 5, herd 1234 and ear 56
        // give SE 05 001234 1 0056 without the inner blanks. Breed 01 and book 4711 give 01 SWE
        // 004711, again run together. A book number of zeros without a breed counts as nothing
        // entered.
        const TBullIdentity identity = MatingBullIdentity(QString::fromLatin1(c.association), QString::fromLatin1(c.herd),
                                                          QString::fromLatin1(c.earNo), QString::fromLatin1(c.breed),
                                                          QString::fromLatin1(c.herdBook));
        EXPECT_EQ(identity.Kind, QString::fromLatin1(c.kind)) << c.id;
        EXPECT_EQ(identity.Id, QString::fromLatin1(c.id));
        // Reading needs the kind as well, since F and S lay out the text differently.
        const TMatingBullFields read = ReadMatingBullIdentity(identity.Id, identity.Kind);
        EXPECT_EQ(read.Association, QString::fromLatin1(c.readAssociation)) << c.id;
        EXPECT_EQ(read.Herd, QString::fromLatin1(c.readHerd)) << c.id;
        EXPECT_EQ(read.EarNo, QString::fromLatin1(c.readEarNo)) << c.id;
        EXPECT_EQ(read.HerdBook, QString::fromLatin1(c.readBook)) << c.id;
        EXPECT_EQ(read.Breed, c.readBreed) << c.id;
    }
}

TEST(BetInsRules, InseminationBullIdentities)
{
    // Two, four and six digits: 05, 0100 and 000012.
    EXPECT_EQ(InseminationBullIdentity("5", "100", "12").Id, QStringLiteral("050100000012"));
    EXPECT_EQ(InseminationBullIdentity("5", "100", "12").Kind, QStringLiteral("T"));
    EXPECT_EQ(InseminationBullIdentity("", "", "").Kind, QString());
    // Nothing but zeros gives no identity, the same as empty fields.
    EXPECT_EQ(InseminationBullIdentity("0", "0", "0").Id, QString());
    const TInseminationBullFields read = ReadInseminationBullIdentity(QStringLiteral("050100000012"));
    EXPECT_EQ(read.Station, QStringLiteral("5"));
    EXPECT_EQ(read.CodeNo, QStringLiteral("100"));
    EXPECT_EQ(read.OperationNo, QStringLiteral("12"));
    // A station of zeros within a real identity reads back as 0, not as an empty text.
    EXPECT_EQ(ReadInseminationBullIdentity(QStringLiteral("000100000000")).Station, QStringLiteral("0"));
}

TEST(BetInsRules, CodesOnLeaving)
{
    bool ok = false;
    // An empty code becomes one blank and is accepted. Otherwise the first character is kept, even
    // when it is refused as 4 is.
    EXPECT_EQ(MatingCodeOnExit(QString(), ok), QStringLiteral(" "));
    EXPECT_TRUE(ok);
    EXPECT_EQ(MatingCodeOnExit(QStringLiteral("3 Fribetäckning"), ok), QStringLiteral("3"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(MatingCodeOnExit(QStringLiteral("4"), ok), QStringLiteral("4"));
    EXPECT_FALSE(ok);

    // A refused text is still returned, so the field can keep it. Blanks count as empty, and 9 2
    // shrinks to 9, which is no item. The pregnancy flag picks the list to search.
    const struct {
        const char *typed, *kept;
        bool pregnancy, ok;
    } cases[] = {
        {"", "", false, true},     {"  ", "", false, true},   {"7", "7", false, false},
        {"71", "71", false, true}, {"92", "92", false, true}, {"9 2", "9", false, false},
        {"1", "1", true, true},    {"3", "3", true, true},    {"21", "21", true, true},
        {"4", "4", true, false},   {"44", "44", true, false},
    };
    for (const auto &c : cases) {
        const QString kept =
            TwoCharCodeOnExit(QString::fromLatin1(c.typed), c.pregnancy ? PregnancyItems() : RemarkItems(), ok);
        EXPECT_EQ(kept, QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_EQ(ok, c.ok) << c.typed;
    }
    EXPECT_TRUE(HeatAccepted(QStringLiteral(" ")));
    EXPECT_TRUE(HeatAccepted(QStringLiteral("5")));
    EXPECT_FALSE(HeatAccepted(QStringLiteral("6")));
}

TEST(BetInsRules, EventDatesAgainstTheFemalesLife)
{
    // A fixed current day keeps the results independent of the clock.
    const QDate today(2024, 6, 1);
    const TFemaleDates cow{QStringLiteral("2020-01-01"), QString(), QStringLiteral("A")};
    // This female and the next have the same departure date and differ only in status. With U the
    // date limits later events, with T it does not.
    const TFemaleDates departed{QStringLiteral("2020-01-01"), QStringLiteral("2023-01-10"), QStringLiteral("U")};
    const TFemaleDates away{QStringLiteral("2020-01-01"), QStringLiteral("2023-01-10"), QStringLiteral("T")};
    const TFemaleDates noBirth{QString(), QString(), QStringLiteral("A")};
    EXPECT_EQ(EventDateError(QDate(2024, 5, 10), cow, today), QString());
    // An invalid date gives no error, so an empty date field has to be caught elsewhere.
    EXPECT_EQ(EventDateError(QDate(), cow, today), QString());
    EXPECT_EQ(EventDateError(QDate(2019, 12, 31), cow, today), QStringLiteral("Datum före födelsedatum"));
    // Without a birth date there is no lower limit.
    EXPECT_EQ(EventDateError(QDate(2019, 12, 31), noBirth, today), QString());
    EXPECT_EQ(EventDateError(QDate(2023, 1, 11), departed, today), QStringLiteral("Datum efter utgångsdatum"));
    EXPECT_EQ(EventDateError(QDate(2023, 1, 11), away, today), QString());
    EXPECT_EQ(EventDateError(today, cow, today), QString());
    // The last failing check is the one reported.
    EXPECT_EQ(EventDateError(QDate(2024, 6, 2), departed, today), QStringLiteral("Datum efter dagens datum"));
}

} // namespace
