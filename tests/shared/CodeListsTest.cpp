// The code lists on a small common database: what the fillers read, the list objects'
// lookups, the breed routines (a typed breed never changes the statement), the journal's
// check digit, identity texts and the breed combo box.
#include "CodeListCombos.h"
#include "CodeListRoutines.h"
#include "CodeLists.h"

#include "Errors.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "SourceTree.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>

namespace {

// The path goes through SourceTreePath, so the tests build their tables from the scripts in the
// source tree's sql folder, and a changed column there shows up here as a failing insert.
QString script(const char *name)
{
    return ReadSqlScriptFile(SourceTreePath(QStringLiteral("sql/")) + QLatin1String(name));
}

// "text|value" of every item, so a failing comparison shows the whole list.
QStringList dump(const TCodeItemList &list)
{
    QStringList out;
    for (const TCodeItem &item : list) out << QStringLiteral("%1|%2").arg(item.text).arg(item.value);
    return out;
}

// Writes the same form as dump(), so a filled combo box can be compared directly with the list it
// came from. An item without data reads as 0, because toInt() on an empty QVariant gives 0.
QStringList comboDump(const QComboBox &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << QStringLiteral("%1|%2").arg(combo.itemText(i)).arg(combo.itemData(i).toInt());
    return out;
}

// A common database made by the suite's own creation script, with a few codes of each
// kind. Flags follow each table's bits: 16 active, then 1, 2, 4, 8 as the table has them.
class CodeListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test body, but TearDown still runs, so TearDown must also
        // cope with a connection that was not opened.
        ASSERT_TRUE(dir.isValid());
        common = SqliteDb::open(QStringLiteral("codelists_common"), dir.filePath(QStringLiteral("Common.db")), true);
        RunSqlScript(common, script("CreateCommonDbDefaultItems.sql"));
        // IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDSALDLIV, KDSALDSLAKT, KDREGBIORS, KDREGMOTT
        insert("yr_utgorsak", {1, "Såld för liv", "SL", 1, 1, 0, 0, 1});
        // By the bit order above, this row's flags add up to 16 + 2 + 4 = 22, and those of code 1
        // to 16 + 1 + 8 = 25. The filler tests expect these sums as item values.
        insert("yr_utgorsak", {2, "Slakt", "SLA", 1, 0, 1, 1, 0});
        // Inactive but with the four other flags set (1 + 2 + 4 + 8 = 15), so a filler that took
        // another flag for the active one would list it.
        insert("yr_utgorsak", {3, "Gammal orsak", "GAM", 0, 1, 1, 1, 1});
        insert("yr_utgorsak", {10, "Död", "DÖD", 1, 0, 0, 1, 1});
        insert("yr_utgbiorsak", {1, "Mastit", "MAS", 1});
        // The inactive row lies between two active ones, so a position in the active list differs
        // from the one in the full list: code 3 is at index 1 in the first and at 2 in the second.
        insert("yr_utgbiorsak", {2, "Ben", "BEN", 0});
        insert("yr_utgbiorsak", {3, "Klöv", "KLÖ", 1});
        // IDRAS, BETEXTL, BETEXTK, ANKODRTI, ANKODRTF, KDAKTIV
        insert("yr_ras", {1, "Svensk röd och vit boskap", "SRB", 0, 0, 1});
        insert("yr_ras", {2, "Svensk låglandsboskap", "SLB", 0, 0, 1});
        insert("yr_ras", {5, "Jersey", "JER", 0, 0, 1});
        insert("yr_ras", {7, "Gammal ras", "GR", 0, 0, 0});
        // The apostrophe in both texts would break a statement that pasted the breed text between
        // quotes.
        insert("yr_ras", {12, "O'Brien", "O'B", 0, 0, 1});
        // IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDLEVANDE
        insert("yr_kalvanv", {1, "Kvar i besättningen", "KVA", 1, 1});
        insert("yr_kalvanv", {2, "Död vid födseln", "DÖD", 0, 0});
        insert("yr_kalvanv", {3, "Såld levande", "SÅL", 1, 1});
        insert("yr_kalvanv", {4, "Slaktad", "SLK", 1, 0});
        // IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDKASTNING, KDTIDIGKLV
        insert("yr_floss", {8, "Kastning", "KAS", 1, 1, 0});
        // With codes 8, 9, 11 and 12, plain code order and order by last digit give different
        // lists, which is what the sorting test needs.
        insert("yr_floss", {9, "Gammal kalvning", "GAK", 0, 0, 1});
        insert("yr_floss", {11, "Lätt", "LÄT", 1, 0, 0});
        insert("yr_floss", {12, "Tidig kalvning", "TID", 1, 0, 1});
    }

    void TearDown() override
    {
        // Tests hand over the address of a TRas local to the test body, and that object is gone by
        // now. Clearing the pointer keeps the next test from reaching it, and
        // BreedRoutinesUseTheDataModulesBreeds needs to start with no breeds set.
        SetDataModuleRas(nullptr);
        common.close();
        // Qt wants no QSqlDatabase copy of a connection left when it is removed, so the member is
        // emptied before removeDatabase. Otherwise Qt warns that the connection is still in use.
        common = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("codelists_common"));
    }

    // Inserts one row by position: the statement names no columns, so values must hold one entry
    // for each column in table order. Three values give "VALUES (?,?,?)". The table name goes into
    // the statement text because SQLite cannot bind a name.
    void insert(const char *table, const QVariantList &values)
    {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
        SqliteDb::exec(common, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(QLatin1String(table), marks.join(u',')),
                       values);
    }

    // Holds the database file. It is declared before the connection and so is destroyed after it,
    // when TearDown has already closed the file.
    QTemporaryDir dir;
    QSqlDatabase common;
};

// ---- Fillers ----------------------------------------------------------------------------

TEST_F(CodeListsTest, FillersGiveTextsAndFlagsByOptions)
{
    // The stale entry must be gone after the first fill, which shows that a filler replaces the
    // list's contents and does not append to them.
    TCodeItemList list{{QStringLiteral("stale"), 99}};
    TDDItems::FillUtgOrsak(common, list, 0);
    // Without options only active rows come, as code and long text. Code 10 stands after 2, so the
    // order is by number; sorted as text, "10" would come before "2".
    EXPECT_EQ(dump(list), (QStringList{"1 Såld för liv|25", "2 Slakt|22", "10 Död|28"}));

    TDDItems::FillUtgOrsak(common, list, TDDItems::AllRows);
    // AllRows adds code 3, whose value 15 lacks the 16 of an active row, so a caller can still
    // tell it apart.
    EXPECT_EQ(dump(list), (QStringList{"1 Såld för liv|25", "2 Slakt|22", "3 Gammal orsak|15", "10 Död|28"}));

    TDDItems::FillUtgOrsak(common, list, TDDItems::AllRows | TDDItems::ShortText);
    EXPECT_EQ(ItemTexts(list), (QStringList{"1 SL", "2 SLA", "3 GAM", "10 DÖD"}));

    // TextOnly drops the leading code. AllRows is not given here, so the inactive GAM is missing
    // again.
    TDDItems::FillUtgOrsak(common, list, TDDItems::TextOnly | TDDItems::ShortText);
    EXPECT_EQ(ItemTexts(list), (QStringList{"SL", "SLA", "DÖD"}));

    TDDItems::FillUtgBiorsak(common, list, 0);
    EXPECT_EQ(dump(list), (QStringList{"1 Mastit|16", "3 Klöv|16"}));
    TDDItems::FillKalvAnv(common, list, TDDItems::AllRows);
    // This table has one flag besides the active one: a living use gives 16 + 1 = 17, and the
    // inactive, not living code 2 gives 0.
    EXPECT_EQ(dump(list), (QStringList{"1 Kvar i besättningen|17", "2 Död vid födseln|0", "3 Såld levande|17",
                                       "4 Slaktad|16"}));
    TDDItems::FillRas(common, list, TDDItems::ShortText);
    EXPECT_EQ(dump(list), (QStringList{"1 SRB|16", "2 SLB|16", "5 JER|16", "12 O'B|16"}));
}

TEST_F(CodeListsTest, CalvingCoursesComeByTheirLastDigit)
{
    TCodeItemList list;
    TDDItems::FillFloss(common, list, TDDItems::AllRows);
    // The last digits are 1, 2, 8 and 9, so 11 and 12 come before 8 and 9. The values follow the
    // columns: 12 is active and early (16 + 2 = 18), 8 is active and an abortion (16 + 1 = 17).
    EXPECT_EQ(dump(list), (QStringList{"11 Lätt|16", "12 Tidig kalvning|18", "8 Kastning|17", "9 Gammal kalvning|2"}));
}

TEST_F(CodeListsTest, EmptyAndInactiveTables)
{
    SqliteDb::exec(common, QStringLiteral("UPDATE yr_utgbiorsak SET kdaktiv = 0"));
    TCodeItemList list;
    TDDItems::FillUtgBiorsak(common, list, 0);
    EXPECT_TRUE(list.isEmpty());
    TDDItems::FillUtgBiorsak(common, list, TDDItems::AllRows);
    EXPECT_EQ(list.size(), 3);

    SqliteDb::exec(common, QStringLiteral("DELETE FROM yr_ras"));
    const TRas ras(common);
    EXPECT_TRUE(ras.AllItems.isEmpty());
    // The pick list keeps its blank first item with value 0 even when the table has no breeds, so
    // a combo box filled from it still offers an empty choice.
    EXPECT_EQ(dump(ras.PickList), QStringList{"|0"});
}

TEST_F(CodeListsTest, FillerFailureReachesTheCallerWithAnEmptyList)
{
    SqliteDb::exec(common, QStringLiteral("DROP TABLE yr_floss"));
    // The list starts filled, so finding it empty after the exception shows that a failed read
    // leaves no old codes behind.
    TCodeItemList list{{QStringLiteral("8 Kastning"), 17}};
    EXPECT_THROW(TDDItems::FillFloss(common, list, 0), DbError);
    EXPECT_TRUE(list.isEmpty());
    // The braces matter: TFloss(common); as a statement would declare a new variable named common
    // instead of building a list from the database.
    EXPECT_THROW(TFloss{common}, DbError);
}

TEST_F(CodeListsTest, FlagReadersByItemIndex)
{
    TCodeItemList list;
    TDDItems::FillUtgOrsak(common, list, 0); // flags 25, 22, 28
    struct Case { int index; bool f0, f1, f2, f3; };
    // Bits 1, 2, 4 and 8 are flags 0 to 3: 25 = 16 + 8 + 1 sets flags 0 and 3, 22 = 16 + 4 + 2
    // sets 1 and 2, 28 = 16 + 8 + 4 sets 2 and 3. Index -1, a combo box with nothing chosen, and
    // index 3, one past the end, read as all false.
    for (const Case &c : {Case{0, true, false, false, true}, Case{1, false, true, true, false},
                          Case{2, false, false, true, true}, Case{-1, false, false, false, false},
                          Case{3, false, false, false, false}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(TDDItems::ItemFlag0(list, c.index), c.f0);
        EXPECT_EQ(TDDItems::ItemFlag1(list, c.index), c.f1);
        EXPECT_EQ(TDDItems::ItemFlag2(list, c.index), c.f2);
        EXPECT_EQ(TDDItems::ItemFlag3(list, c.index), c.f3);
    }
}

// ---- List objects -----------------------------------------------------------------------

TEST_F(CodeListsTest, DepartureCauses)
{
    const TUtgOrsak orsak(common);
    EXPECT_EQ(ItemTexts(orsak.OrsakActive), (QStringList{"1 Såld för liv", "2 Slakt", "10 Död"}));
    EXPECT_EQ(orsak.OrsakAllShort.size(), 4);
    // Indexes count in the active list (1, 2, 10), so code 10 is at 2; in the list of all causes
    // it would be at 3.
    EXPECT_EQ(orsak.OrsakIndexOfCode(10), 2);
    EXPECT_EQ(orsak.OrsakIndexOfCode(3), -1); // inactive: not offered
    EXPECT_EQ(orsak.OrsakCodeAt(2), 10);
    EXPECT_EQ(orsak.OrsakCodeAt(-1), -1);
    EXPECT_EQ(orsak.OrsakText(3, true), "3 Gammal orsak"); // old data still readable
    EXPECT_EQ(orsak.OrsakText(3, false), "Gammal orsak");
    EXPECT_EQ(orsak.OrsakText(99, true), "");
    EXPECT_EQ(orsak.OrsakShortText(10, false), "DÖD");
    EXPECT_EQ(orsak.OrsakShortText(10, true), "10 DÖD");
    // Index 0 is code 1 with value 25, which has the recipient bit 8 but not the secondary cause
    // bit 4. Index 1 is code 2 with value 22, where it is the other way round.
    EXPECT_TRUE(orsak.NeedsRecipient(0));
    EXPECT_FALSE(orsak.NeedsBiorsak(0));
    EXPECT_TRUE(orsak.NeedsBiorsak(1));
    EXPECT_FALSE(orsak.NeedsRecipient(1));
    EXPECT_FALSE(orsak.NeedsBiorsak(5));
    EXPECT_EQ(ItemTexts(orsak.BiorsakAllShort), (QStringList{"1 MAS", "2 BEN", "3 KLÖ"}));
    // Code 2 is inactive and skipped, so code 3 is at index 1, although BiorsakAllShort still
    // lists all three.
    EXPECT_EQ(orsak.BiorsakIndexOfCode(3), 1);
    EXPECT_EQ(orsak.BiorsakCodeAt(1), 3);
    EXPECT_EQ(orsak.BiorsakCodeAt(-1), -1);
}

TEST_F(CodeListsTest, CalvingCoursesAndCalfUsesByComboIndex)
{
    const TFloss floss(common);
    EXPECT_EQ(ItemTexts(floss.ActiveItems), (QStringList{"11 Lätt", "12 Tidig kalvning", "8 Kastning"}));
    EXPECT_EQ(ItemTexts(floss.AllShortItems), (QStringList{"11 LÄT", "12 TID", "8 KAS", "9 GAK"}));
    EXPECT_EQ(floss.IndexOfCode(8), 2);
    EXPECT_EQ(floss.IndexOfCode(9), -1);
    EXPECT_EQ(floss.CodeAt(2), 8);
    // Index 2 is code 8 with value 17, whose bit 1 marks an abortion. Index 1 is code 12 with
    // value 18, whose bit 2 marks an early calving.
    EXPECT_TRUE(floss.IsAbortion(2));
    EXPECT_FALSE(floss.IsEarlyCalving(2));
    EXPECT_TRUE(floss.IsEarlyCalving(1));
    EXPECT_FALSE(floss.IsAbortion(3)); // the inactive early calving is never seen
    EXPECT_FALSE(floss.IsEarlyCalving(3));

    // An inactive calf use precedes: code and flag of one index still describe one use.
    const TKalvAnv kalv(common);
    // AllItems keeps four uses, but CodeAt and IsLiving count only the active ones 1, 3 and 4.
    // Index 1 is therefore code 3; counted in AllItems it would be code 2, which is not living.
    EXPECT_EQ(kalv.AllItems.size(), 4);
    struct Case { int index, code; bool living; };
    for (const Case &c : {Case{0, 1, true}, Case{1, 3, true}, Case{2, 4, false}, Case{-1, -1, false}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(kalv.CodeAt(c.index), c.code);
        EXPECT_EQ(kalv.IsLiving(c.index), c.living);
    }
}

TEST_F(CodeListsTest, BreedPickListAndLookups)
{
    const TRas ras(common);
    EXPECT_EQ(ItemTexts(ras.AllItems).first(), "1 Svensk röd och vit boskap");
    // Unlike the fillers' lists, the pick list carries the breed code itself as its value, not the
    // flags, and it shows short texts.
    EXPECT_EQ(dump(ras.PickList), (QStringList{"|0", "1 SRB|1", "2 SLB|2", "5 JER|5", "12 O'B|12"}));
    EXPECT_EQ(ras.CodeOfText(QStringLiteral("5 jer")), 5);
    // An empty text gives -1, not the 0 that the blank first item carries, so a caller can't take
    // the blank for a breed code.
    EXPECT_EQ(ras.CodeOfText(QString()), -1);
    EXPECT_EQ(ras.CodeOfText(QStringLiteral("7 GR")), -1); // inactive: not in the pick list
    EXPECT_EQ(ras.RasText(7, false), "GR");
    EXPECT_EQ(ras.RasText(12, true), "12 O'B");
    EXPECT_EQ(ras.RasText(99, true), "");
}

// ---- Breed routines ---------------------------------------------------------------------

TEST_F(CodeListsTest, BreedRoutinesUseTheDataModulesBreeds)
{
    // No breeds have been handed over yet, and the routine throws instead of answering with an
    // empty text.
    EXPECT_THROW(RasText(1), TavoError);
    const TRas ras(common);
    SetDataModuleRas(&ras);
    // The code comes back as two digits, 5 as "05", the form in which breed codes stand in the
    // bull identities that BullIdText reads.
    EXPECT_EQ(RasCodeOfText(QStringLiteral("5 jer")), "05");
    EXPECT_EQ(RasCodeOfText(QStringLiteral("12 o'b")), "12");
    EXPECT_EQ(RasCodeOfText(QString()), "");
    // The whole pick list text is needed here: "JER" without its code finds nothing, whereas
    // LookupRasEntry accepts a short text alone.
    EXPECT_EQ(RasCodeOfText(QStringLiteral("JER")), "");
    EXPECT_EQ(RasTextWithCode(1), "1 SRB");
    // An unknown code gives "?" here, while TRas::RasText gives an empty text for the same code.
    EXPECT_EQ(RasTextWithCode(99), "?");
    EXPECT_EQ(RasText(7), "GR");
    EXPECT_EQ(RasText(99), "?");
}

TEST_F(CodeListsTest, LookupRasEntryTakesTypedTextAsAValueOnly)
{
    struct Case { const char *typed, *expected; };
    // A short text matches alone or behind its own code, in either case, and the answer is the
    // entry as the list writes it. "2 SRB" fails because code and text belong to different breeds,
    // and GR because it is inactive. Texts holding SQL match no breed.
    for (const Case &c : {Case{"SRB", "1 SRB"}, Case{"1 SRB", "1 SRB"}, Case{"srb", "1 SRB"},
                          Case{"2 slb", "2 SLB"}, Case{"2 SRB", ""}, Case{"GR", ""}, Case{"7 GR", ""},
                          Case{"", ""}, Case{"O'B", "12 O'B"}, Case{"12 O'B", "12 O'B"},
                          Case{"x' OR '1'='1", ""}, Case{"1 SRB' OR betextk <> '", ""},
                          Case{"SRB'; DROP TABLE yr_ras; --", ""}, Case{"'; DELETE FROM yr_ras; --", ""}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(LookupRasEntry(common, QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected));
    }
    // All five breeds, the inactive one included, are still there after the typed statements.
    EXPECT_EQ(SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM yr_ras")).toInt(), 5);
}

TEST_F(CodeListsTest, CalfUseAndCalvingCourseTextsIncludeInactiveCodes)
{
    EXPECT_EQ(KalvAnvText(common, 2), "2 DÖD");
    EXPECT_EQ(KalvAnvText(common, 4), "4 SLK");
    EXPECT_EQ(KalvAnvText(common, 99), "");
    EXPECT_EQ(FlossText(common, 9), "9 GAK");
    EXPECT_EQ(FlossText(common, 5), "");
    // Read anew on every call.
    SqliteDb::exec(common, QStringLiteral("UPDATE yr_floss SET betextk = 'NY' WHERE idkod = 9"));
    EXPECT_EQ(FlossText(common, 9), "9 NY");
}

// ---- Identities -------------------------------------------------------------------------

TEST(CodeListIds, IsValidIdFor)
{
    struct Case { const char *text; bool valid; };
    // Valid is either two letters in any case or a number from 0 to 99. A mix such as "S1", a
    // single letter and the numbers 100 and -1 just outside the range are refused.
    for (const Case &c : {Case{"SE", true}, Case{"se", true}, Case{"Se", true}, Case{"0", true}, Case{"99", true},
                          Case{"7", true}, Case{"100", false}, Case{"-1", false}, Case{"S1", false},
                          Case{"", false}, Case{"SE1", false}, Case{"S", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidIdFor(QString::fromUtf8(c.text)), c.valid);
    }
}

TEST(CodeListIds, SwedishCheckDigitTexts)
{
    EXPECT_EQ(SeIdentityCheckDigit(QStringLiteral("1234"), QStringLiteral("56")), "1");
    // 0 is a real check digit, so it can't stand for "no digit"; other routines use an empty text
    // or "-1" for that.
    EXPECT_EQ(SeIdentityCheckDigit(QStringLiteral("123"), QStringLiteral("45")), "0");
    EXPECT_THROW(SeIdentityCheckDigit(QStringLiteral("12a4"), QStringLiteral("56")), ConvertError);
    EXPECT_EQ(SeCheckDigitText("SE", "1234", "56", "2020", "2", false), "1");
    EXPECT_EQ(SeCheckDigitText("SE", "1234", "56", "", "", true), "-1");
    // The association must be written exactly "SE" to get a digit: "Se" gives an empty text,
    // although IsValidIdFor accepts that spelling.
    EXPECT_EQ(SeCheckDigitText("Se", "1234", "56", "2020", "2", true), "");
    EXPECT_EQ(SeCheckDigitText("07", "1234", "56", "2020", "2", true), "");
}

TEST(CodeListIds, NumberTextOf)
{
    EXPECT_EQ(NumberTextOf(" 00123 "), "123");
    // An empty text counts as 0 but an unreadable one as -1, so the two stay apart.
    EXPECT_EQ(NumberTextOf(""), "0");
    EXPECT_EQ(NumberTextOf("12a"), "-1");
}

TEST_F(CodeListsTest, BullIdTexts)
{
    const TRas ras(common);
    SetDataModuleRas(&ras);
    struct Case { const char *identity, *kind, *expected; };
    // The kind decides how the identity is cut. For F, "SWE00123456-7890" splits into SWE, 00,
    // 123456 and 7890; 00 shows as SE, while 01 or 07 shows as itself. For S, breed 01 becomes SRB
    // and the next three characters are skipped; an unknown breed leaves just the space. For O,
    // the tail ABCD appears only when both breeds are known. For T, the last digit is left out.
    // Other kinds give an empty text.
    for (const Case &c : {Case{"SWE00123456-7890", "F", "SE - 123456 - 7890"},
                          Case{"SE 01123456-7890", "F", "01 - 123456 - 7890"},
                          Case{"SWE07654321 0001", "F", "07 - 654321 - 0001"},
                          Case{"DNK12345678 9012", "F", "DNK 12345678 - 9012"},
                          Case{"01xxx123456", "S", "SRB 123456"},
                          Case{"99xxx123456", "S", " 123456"},
                          Case{"0105ABCD", "O", "SRB JER ABCD"},
                          Case{"05  ABCD", "O", "JER"},
                          Case{"0199ABCD", "O", "SRB"},
                          Case{"SE12345678901", "T", "SE - 1234 - 567890"},
                          Case{"SWE00123456-7890", "X", ""},
                          Case{"SWE00123456-7890", "", ""}}) {
        SCOPED_TRACE(std::string(c.identity) + " " + c.kind);
        EXPECT_EQ(BullIdText(QString::fromUtf8(c.identity), QString::fromUtf8(c.kind)), QString::fromUtf8(c.expected));
    }
}

// ---- Journal check digit ----------------------------------------------------------------

TEST_F(CodeListsTest, JournalCheckDigitFromIncomingRows)
{
    QSqlDatabase herd = SqliteDb::open(QStringLiteral("codelists_herd"), dir.filePath(QStringLiteral("SE123456.db")), true);
    // Only the journal table is created from the herd script. The space after the name keeps out
    // tables whose names merely begin with yr_journal.
    for (const QString &statement : SqliteDb::splitStatements(script("CreateSeDbDefaultItems.sql")))
        if (statement.contains(QLatin1String("TABLE yr_journal "))) SqliteDb::exec(herd, statement);
    const QString insert = QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idfor, idbes, idonr, kdkoen, "
                                          "idfaar, idkontsiff) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    SqliteDb::exec(herd, insert, {1, "+", "SE", 123456, 42, 2, 2020, 7});
    SqliteDb::exec(herd, insert, {2, "-", "SE", 123456, 42, 2, 2020, 7});
    SqliteDb::exec(herd, insert, {3, "-", "SE", 123456, 43, 2, 2020, 5}); // leaving only
    // An incoming row whose check digit is null must give an empty text, not "0".
    SqliteDb::exec(herd, insert, {4, "+", "07", 654321, 1, 1, 2019, QVariant()});

    struct Case { const char *association, *herd, *number; int sex, year; const char *expected; };
    // Herd and animal number are compared as numbers, so "0123456" and " 0042 " still find the
    // row. Sex and birth year must match too: changing either one gives an empty text. Animal 43
    // has only a leaving row, so its digit 5 is not used.
    for (const Case &c : {Case{"SE", "123456", "42", 2, 2020, "7"}, Case{"SE", "0123456", " 0042 ", 2, 2020, "7"},
                          Case{"SE", "123456", "42", 1, 2020, ""}, Case{"SE", "123456", "42", 2, 2021, ""},
                          Case{"SE", "123456", "43", 2, 2020, ""}, Case{"07", "654321", "1", 1, 2019, ""},
                          Case{"SE' OR '1'='1", "123456", "42", 2, 2020, ""},
                          Case{"SE", "123456 OR 1=1", "42", 2, 2020, ""}}) {
        SCOPED_TRACE(std::string(c.association) + "/" + c.herd + "/" + c.number);
        EXPECT_EQ(JournalCheckDigit(herd, c.association, c.herd, c.number, c.sex, c.year), c.expected);
    }
    // TearDown handles only the common database, so this connection is closed, its handle emptied
    // and its name removed here, in that order.
    herd.close();
    herd = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("codelists_herd"));
}

// ---- Combo boxes ------------------------------------------------------------------------

TEST_F(CodeListsTest, ComboItemsKeepTheirValuesAndTheShownText)
{
    const TUtgOrsak orsak(common);
    QComboBox combo;
    SetComboItemsKeepText(&combo, orsak.OrsakActive);
    EXPECT_EQ(comboDump(combo), dump(orsak.OrsakActive));
    // A QComboBox selects the first item added to an empty box by itself, so -1 shows that the
    // routine takes this back and no cause is chosen unasked.
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.setCurrentIndex(2);
    SetComboItemsKeepText(&combo, orsak.OrsakAll);
    EXPECT_EQ(combo.currentIndex(), 3); // "10 Död" is the fourth of all causes
    // NeedsBiorsak takes an index of the active list, where "10 Död" is 2, not the combo box's 3.
    // With all causes in the box the flag must come from the item's own value instead: 28 contains
    // 4.
    EXPECT_TRUE(orsak.NeedsBiorsak(2));
    EXPECT_EQ(combo.itemData(combo.currentIndex()).toInt() & TDDItems::Flag2, TDDItems::Flag2);
}

TEST_F(CodeListsTest, BreedComboPutsTheMainBreedSecond)
{
    const TRas ras(common);
    SetDataModuleRas(&ras);
    QComboBox combo;
    // Only an editable box can hold a typed text, here set while the list is still empty, as the
    // text the fill has to keep.
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("5 JER"));

    FillRasCombo(&combo, QStringLiteral("2 slb"));
    EXPECT_EQ(comboDump(combo), (QStringList{"|0", "2 SLB|2", "1 SRB|1", "5 JER|5", "12 O'B|12"}));
    // The main breed moves up behind the blank item, which pushes 1 SRB to index 2 and leaves 5
    // JER at 3. The selection follows the text and not an old position.
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.currentText(), "5 JER");
    const QFontMetrics metrics(combo.font());
    // The text width depends on the font of the machine, so only a lower limit is checked: the
    // widest entry plus 8 pixels.
    EXPECT_GE(combo.view()->minimumWidth(), metrics.horizontalAdvance(QStringLiteral("12 O'B")) + 8);

    FillRasCombo(&combo, QString());
    EXPECT_EQ(ItemTexts(ras.PickList), [&] {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
        return texts;
    }());
    EXPECT_EQ(combo.currentText(), "5 JER");

    FillRasCombo(&combo, QStringLiteral("99 XX")); // no such breed: code order
    EXPECT_EQ(combo.itemText(1), "1 SRB");

    combo.setEditText(QStringLiteral("JERSEY"));
    FillRasCombo(&combo, QString());
    // Texts are compared whole: "JERSEY" merely begins like the short text JER and so selects
    // nothing.
    EXPECT_EQ(combo.currentIndex(), -1);
}

} // namespace
