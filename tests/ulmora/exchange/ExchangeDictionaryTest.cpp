// The dictionary of exchanged items: identities and herd texts, entities, the fixed code
// lists, the code tables read from the common database and the per-system renumbering.
#include "AdisLines.h"
#include "ExchangeCodeLists.h"
#include "ExchangeItems.h"
#include "UlmoraTestSupport.h"

#include <QComboBox>

using namespace Ulmora;

// Herd texts are read with or without SE and lose their leading zeros; writing pads to six digits
// again. Text without a usable number gives -1, while number 0 is written as an empty text.
TEST(ExchangeDictionary, HerdTextsAndSex)
{
    EXPECT_EQ(TDDItems::SeTextToNumber(QStringLiteral("SE012345")), 12345);
    EXPECT_EQ(TDDItems::SeTextToNumber(QStringLiteral(" 012345")), 12345);
    EXPECT_EQ(TDDItems::SeTextToNumber(QStringLiteral("SE??????")), -1);
    EXPECT_EQ(TDDItems::SeTextToNumber(QString()), -1);
    // One wrong character spoils the whole text; the digits before it are not used.
    EXPECT_EQ(TDDItems::SeTextToNumber(QStringLiteral("SE01x345")), -1);
    EXPECT_EQ(TDDItems::NumberToSeText(12345), QStringLiteral("SE012345"));
    EXPECT_EQ(TDDItems::NumberToSeText(0), QString());
    // The letter m gives 255 but the digit 1 stays 1, so code that looks for males can meet both
    // values.
    EXPECT_EQ(TDDItems::SexCode(QStringLiteral("m")), 255);
    EXPECT_EQ(TDDItems::SexCode(QStringLiteral("F")), 2);
    EXPECT_EQ(TDDItems::SexCode(QStringLiteral("1")), 1);
}

TEST(ExchangeDictionary, Identities)
{
    QString country, herd, number;
    // A one-digit country is padded to two on splitting, so 7 becomes 07.
    ASSERT_TRUE(TDDItems::SplitIdText(QStringLiteral("7-123456-1234"), country, herd, number));
    EXPECT_EQ(country, QStringLiteral("07"));
    EXPECT_EQ(herd, QStringLiteral("123456"));
    EXPECT_EQ(number, QStringLiteral("1234"));
    EXPECT_FALSE(TDDItems::SplitIdText(QStringLiteral("   "), country, herd, number));
    EXPECT_EQ(TDDItems::BuildIdText(QStringLiteral("SE"), QStringLiteral("12345"), QStringLiteral("12")),
              QStringLiteral("SE-012345-0012"));
    // Parts that are too long are cut on the right: 1234567 becomes 123456 and 123456 becomes
    // 1234. Two long numbers with the same first digits therefore give the same identity.
    EXPECT_EQ(TDDItems::BuildIdText(QStringLiteral("SE"), QStringLiteral("1234567"), QStringLiteral("123456")),
              QStringLiteral("SE-123456-1234"));
}

// The check rewrites its argument when the identity is valid and leaves it alone otherwise. In the
// rows, 33-1-123456 gets its herd padded to 000001 and its number cut to 1234, and a fourth part,
// as in SE-12-3-9, is dropped. Unlike SplitIdText, it keeps country 7 as one digit.
TEST(ExchangeDictionary, AnimalIdentitiesAreCheckedAndNormalised)
{
    struct Case {
        const char *text;
        bool valid;
        const char *after;
    } cases[] = {
        {"SE-12345-12", true, "SE-012345-0012"},
        {"7-123456-1234", true, "7-123456-1234"},
        {"33-1-123456", true, "33-000001-1234"},
        {"SE-12-3-9", true, "SE-000012-0003"},
        {"A-123456-1234", false, "A-123456-1234"},
        {"0-123456-1234", false, "0-123456-1234"},
        {"05-123456-1234", false, "05-123456-1234"},
        {"SE123456-1234", false, "SE123456-1234"},
        {"SE-123456", false, "SE-123456"},
        {"SE-12x456-1234", false, "SE-12x456-1234"},
        {"SE--1234", false, "SE--1234"},
        {"   ", false, "   "},
    };
    for (const Case &c : cases) {
        // A fresh copy for each row, since the call may change it.
        QString id = QString::fromUtf8(c.text);
        EXPECT_EQ(IsValidAnimalId(id), c.valid) << c.text;
        EXPECT_EQ(id, QString::fromUtf8(c.after)) << c.text;
    }
}

TEST(ExchangeDictionary, Entities)
{
    EXPECT_EQ(TDDEventItems::EventTypeOf(QStringLiteral("055021")), 1);
    // Type 18 is the answer both for an unknown number and for text that is no number.
    EXPECT_EQ(TDDEventItems::EventTypeOf(QStringLiteral("99")), 18);
    EXPECT_EQ(TDDEventItems::EventTypeOf(QStringLiteral("abc")), 18);
    EXPECT_EQ(TDDEventItems::EventTypeOf(QStringLiteral("055051")), 22);
    // The starting text is a marker: type 18 has no name and must leave the variable as it was, so
    // callers have to preset it.
    QString name = QStringLiteral("oförändrat");
    TDDEventItems::EventName(18, name);
    EXPECT_EQ(name, QStringLiteral("oförändrat"));
    TDDEventItems::EventName(5, name);
    EXPECT_EQ(name, QStringLiteral("Åter från tillfälligt ute"));
    EXPECT_EQ(TDDEventItems::JournalCategory(1), QStringLiteral("FÖD"));
    EXPECT_EQ(TDDEventItems::JournalCategory(6), QString());
    EXPECT_EQ(TDDEventItems::JournalEventCode(22), QStringLiteral("HU"));
    EXPECT_EQ(TDDEventItems::InsBetKindCodes(6), QStringLiteral("1,4,6"));
    EXPECT_EQ(TDDEventItems::InsBetKindCodes(9), QString());
    QString table = QStringLiteral("um_aktind");
    ImportTableName(14, table);
    EXPECT_EQ(table, QStringLiteral("um_aktind"));
    // The variable still holds um_aktind from the call before, so type 20 has to replace it.
    ImportTableName(20, table);
    EXPECT_EQ(table, QStringLiteral("um_impink"));
}

TEST(ExchangeDictionary, FixedListsAndTheirTests)
{
    // The old entry shows that the list is emptied before it is filled; with it kept, the size
    // would be 15 and SE not first. The second call reuses the filled list for the same reason.
    QStringList list{QStringLiteral("gammalt")};
    TDDCodeLists::GetIdPrefixList(list);
    EXPECT_EQ(list.size(), 14);
    EXPECT_EQ(list.first(), QStringLiteral("SE"));
    TDDCodeLists::GetPregnancyResultList(list);
    EXPECT_EQ(list.size(), 11);
    EXPECT_TRUE(TDDCodeLists::IsPregnancyResult(43));
    EXPECT_FALSE(TDDCodeLists::IsPregnancyResult(4));
    // The valid remarks are not one unbroken range: 99 belongs to them and 75 does not.
    EXPECT_TRUE(TDDCodeLists::IsInseminationRemark(99));
    EXPECT_FALSE(TDDCodeLists::IsInseminationRemark(75));
    EXPECT_TRUE(TDDCodeLists::IsDiseaseCode(79));
    EXPECT_FALSE(TDDCodeLists::IsHeatStrength(0));
    EXPECT_TRUE(TDDCodeLists::IsCalfSex(2));
    EXPECT_FALSE(TDDCodeLists::IsPregnancyStatus(4));
}

TEST(ExchangeDictionary, EventTypeListInJournalOrder)
{
    QComboBox box;
    box.addItem(QStringLiteral("gammal"));
    TDDCodeLists::FillEventTypeList(box);
    // The old entry must be gone, or there would be 16. ASSERT stops here on a wrong count, as the
    // positions below mean nothing then.
    ASSERT_EQ(box.count(), 15);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Födelse"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("Inköp"));
    EXPECT_EQ(box.itemText(14), QStringLiteral("Mjölkuppgifter individuell mjölkning"));
}

// Adds nothing to the herd fixture; it gives these tests a suite name of their own.
class ExchangeCodeTables : public UlmoraHerdFixture {};

TEST_F(ExchangeCodeTables, ActiveRowsOnlyAndFlagsFromColumns)
{
    // Each table is emptied before its rows are inserted, so the exact sizes and orders below do
    // not depend on what the fixture put there.
    exec(QStringLiteral("DELETE FROM Common.yr_ras"));
    exec(QStringLiteral("INSERT INTO Common.yr_ras (IDRAS, BETEXTL, BETEXTK, KDAKTIV) VALUES (1, 'Svensk röd', 'SRB', 1), "
                        "(9, 'Gammal ras', 'GAM', 0)"));
    EXPECT_TRUE(TDDCodeLists::IsBreed(herd(), 1));
    EXPECT_FALSE(TDDCodeLists::IsBreed(herd(), 9));
    TCodeList list;
    // With both options the inactive breed 9 is listed too, recognisable by flags 0, and the text
    // is the code followed by the short name. With clNoCode alone the list holds only active rows
    // with their long names.
    TDDCodeLists::GetBreedList(herd(), list, clShortText | clWithInactive);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].text, QStringLiteral("1 SRB"));
    EXPECT_EQ(list[1].flags, 0);
    TDDCodeLists::GetBreedList(herd(), list, clNoCode);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].text, QStringLiteral("Svensk röd"));
    EXPECT_EQ(list[0].flags, cfActive);

    exec(QStringLiteral("DELETE FROM Common.yr_utgorsak"));
    // KDREGMOTT decides the recipient and KDREGBIORS the sub-cause, so causes 2 and 5 are
    // opposites. Cause 7 has both set but is inactive, which means its false answers can only come
    // from KDAKTIV.
    exec(QStringLiteral("INSERT INTO Common.yr_utgorsak (IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDSALDLIV, KDREGBIORS, KDREGMOTT) "
                        "VALUES (2, 'Såld', 'SÅL', 1, 1, 0, 1), (5, 'Död', 'DÖD', 1, 0, 1, 0), (7, 'Ur bruk', 'URB', 0, 0, 1, 1)"));
    EXPECT_TRUE(TDDCodeLists::CauseNeedsRecipient(herd(), 2));
    EXPECT_FALSE(TDDCodeLists::CauseNeedsSubCause(herd(), 2));
    EXPECT_TRUE(TDDCodeLists::CauseNeedsSubCause(herd(), 5));
    EXPECT_FALSE(TDDCodeLists::CauseNeedsSubCause(herd(), 7)); // inactive
    EXPECT_FALSE(TDDCodeLists::IsDepartureCause(herd(), 7));

    exec(QStringLiteral("DELETE FROM Common.yr_kalvanv"));
    exec(QStringLiteral("INSERT INTO Common.yr_kalvanv (IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDLEVANDE) VALUES (1, 'Liv', 'LIV', 1, 1), "
                        "(3, 'Död', 'DÖD', 1, 0)"));
    // Being a valid code and having the flag are separate questions: use 3 is a valid calf use,
    // but its KDLEVANDE is 0.
    EXPECT_TRUE(TDDCodeLists::CalfUseFlag(herd(), 1));
    EXPECT_FALSE(TDDCodeLists::CalfUseFlag(herd(), 3));
    EXPECT_TRUE(TDDCodeLists::IsCalfUse(herd(), 3));

    exec(QStringLiteral("DELETE FROM Common.yr_floss"));
    // Chosen so that the two orders differ: by whole code 12 comes first, by last digit 21 does,
    // as 1 is less than 2.
    exec(QStringLiteral("INSERT INTO Common.yr_floss (IDKOD, BETEXTL, BETEXTK, KDAKTIV) VALUES (12, 'B', 'B', 1), (21, 'A', 'A', 1)"));
    TDDCodeLists::GetCalvingEaseList(herd(), list, 0);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].text, QStringLiteral("21 A")); // sorted on the last digit
}

// On an invalid connection the yes/no tests swallow the error, so their callers cannot tell an
// unknown code from a failed read. The list functions throw instead.
TEST_F(ExchangeCodeTables, ATestAnswersFalseOnAnyError)
{
    EXPECT_FALSE(TDDCodeLists::IsBreed(QSqlDatabase(), 1));
    EXPECT_FALSE(TDDCodeLists::CauseNeedsRecipient(QSqlDatabase(), 2));
    TCodeList list;
    EXPECT_ANY_THROW(TDDCodeLists::GetBreedList(QSqlDatabase(), list, 0));
}

TEST_F(ExchangeCodeTables, StoredImportNumberRenumbersOnlyImports)
{
    // System 3 gets number 917053 for imports and, with EXPNR null, none for exports.
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO um_specddnr (ID, DDNR, EXPNR, IMPNR) VALUES (?, ?, ?, ?)"),
                   {3, 900053, QVariant(), 917053});
    // DefinitionText and LocateItems take no database, so the global is pointed at the fixture and
    // put back at the end for later tests. Use EXPECT in between: a failing ASSERT would return
    // before the old value is restored.
    TDMU *const previous = DMU;
    DMU = dmu.get();
    // Only the six digits in the middle change, from 900053 to 917053. Direction 0 and system 4,
    // which has no row, keep the standard number.
    EXPECT_EQ(TDDItems::DefinitionText(3, 21, 1), QStringLiteral("00917053080"));
    EXPECT_EQ(TDDItems::DefinitionText(3, 21, 0), QStringLiteral("00900053080"));
    EXPECT_EQ(TDDItems::DefinitionText(4, 21, 1), QStringLiteral("00900053080"));
    // A partner of system 3 writes its own number; the birth date is found under it.
    QList<Adis::TSlot> slotList{Adis::TSlot{21, true}};
    // DN and the entity 055021 take eight characters, so the first item starts at column 9,
    // counted from 1.
    Adis::LocateItems(QStringLiteral("DN05502100917053080"), slotList, 3);
    EXPECT_EQ(slotList[0].column, 9);
    DMU = previous;
}
