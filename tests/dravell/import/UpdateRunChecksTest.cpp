// The herd, age and sequence checks at the start of an update run.
#include "DravellTestSupport.h"

#include "SqliteDb.h"
#include "UpdateRunChecks.h"

using namespace Dravell;

namespace {

// Fills dv_b86012 with the tests of a file and dv_bespm with those the herd already has, sets
// LatestTestNo, and checks the messages and results of the two checks. CheckFileForHerd decides
// whether the file may be read in and fills in a TFileTest; CheckTestGaps looks for tests missing
// between the herd's latest and the file's. The message texts pile up in boxes, so they are
// cleared between steps.
class UpdateRunChecksTest : public DravellHerdFixture {
protected:
    // A null date is stored as NULL, the case of a test without a date.
    void fileTest(int testNo, const char *date)
    {
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_b86012 (IDBFORBES, IDPNR, DAPROVNSEN) VALUES (?, ?, ?)"),
                       {globals->GetForBesKey(), testNo, date ? QVariant(date) : QVariant()});
    }
};

TEST_F(UpdateRunChecksTest, AFileWithoutTheHerdsRowsOrWithAnOldTestIsRefused)
{
    TFileTest test;
    // Rows of another herd do not count.
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_b86012 (IDBFORBES, IDPNR) VALUES (7000001, 202503)"));
    EXPECT_FALSE(CheckFileForHerd(*globals, common(), test));
    EXPECT_EQ(boxes.texts(), QStringList{"Hämtad/angiven fil innehåller inga resultat för besättningen: " +
                                         globals->GetHerdDisplayId() +
                                         "\nKontrollera besättningsnummer i Arkiv-Välj besättning. Inläsningen avbryts!"});
    boxes.clear();

    globals->LatestTestNo = 202503;
    fileTest(202502, "2025-10-10");
    fileTest(202501, "2025-09-12");
    // Both tests are below 202503, so the file is refused. The date in the message, 250912, is
    // that of test 202501 written as yymmdd.
    EXPECT_FALSE(CheckFileForHerd(*globals, common(), test));
    EXPECT_EQ(boxes.texts(), QStringList{"Hämtad/angiven fil innehåller en gammal provmjölkning (250912) Inläsningen avbryts!"});
    boxes.clear();

    // The herd's own latest test again is accepted; without animals it counts as new.
    fileTest(202503, nullptr);
    // The older rows are still there, but 202503 is now the highest test and equals the latest.
    // Having no date, it gets the current one.
    EXPECT_TRUE(CheckFileForHerd(*globals, common(), test));
    EXPECT_EQ(test.FileTestNo, 202503);
    EXPECT_EQ(test.FileTestDate, QDate::currentDate());
    EXPECT_TRUE(test.NewTestInFile);
    exec("INSERT INTO dv_indakt (IDFODID) VALUES ('071234560012202')");
    EXPECT_TRUE(CheckFileForHerd(*globals, common(), test));
    EXPECT_FALSE(test.NewTestInFile);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(UpdateRunChecksTest, GapsInTheTestSequenceAndAMissingJulyTest)
{
    exec("INSERT INTO dv_bespm (IDPNR) VALUES (202412), (202503)");
    globals->LatestTestNo = 202412;
    fileTest(202503, "2025-11-12");
    // Twelve tests make a year, so 202412 is followed by 202501: two are missing before 202503,
    // each with its own message.
    CheckTestGaps(*globals, herd(), common());
    const QString gap = QStringLiteral("Det finns antingen ett glapp i provmjölkningsuppgifterna\n"
                                       "eller så saknas datum för provning nr: %1\n"
                                       "Fler provmjölkningar bakåt i tiden bör hämtas för att undvika fel!");
    EXPECT_EQ(boxes.texts(), (QStringList{gap.arg(202501), gap.arg(202502)}));
    boxes.clear();

    // Period 11 is the July test: reported and filled with an empty test day.
    SqliteDb::exec(common(), QStringLiteral("DELETE FROM dv_b86012"));
    exec("INSERT INTO dv_bespm (IDPNR) VALUES (202410)");
    globals->LatestTestNo = 202410;
    // From 202410 to 202412 only 202411 is missing.
    fileTest(202412, "2025-08-12");
    CheckTestGaps(*globals, herd(), common());
    EXPECT_EQ(boxes.texts(), QStringList{"Provmjölkning för Juli (202411) saknas !"});
    EXPECT_EQ(rows("SELECT IDPNR, DAPROVMJK FROM dv_bespm WHERE IDPNR = 202411"), QStringList{"202411|NULL"});
}

} // namespace
