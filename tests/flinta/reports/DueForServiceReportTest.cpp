// "Djur att betäcka/seminera": which females the limits and sort orders let in, the
// service lines since the latest calving with their bulls and statuses, the expected
// calving, the group numbers, and a golden dump of a page.
#include "ReportsTestSupport.h"

#include "Betlrapp.h"
#include "PRepDef.h"

using namespace Flinta;

// Fills the herd's tables with females, calvings, services and group memberships, prints the
// report from them and checks the drawn texts. SetUp selects report 4 of group 1 and sets wide
// limits. A test then adds its rows, narrows or clears limits in the shared params, stores a
// column choice where it needs one, and calls texts() or barnNumbers(). Each of those draws the
// report anew, so a change to the rows or params must come before the call it should affect.
class DueForService : public FlintaReportsFixture {
protected:
    void SetUp() override
    {
        FlintaReportsFixture::SetUp();
        // Breed 1 is the default breed of female(), and the expected calving test adds these same
        // 280 days to a service date, so the two numbers must change together.
        SqliteDb::exec(common(), QStringLiteral("UPDATE yr_ras SET ANKODRTF = 280 WHERE IDRAS = 1"));
        params.Group = 1;
        params.Report = 4;
        // The print central's defaults of this report.
        params.Values.EditLow1 = QStringLiteral("2000-01-01");
        params.Values.EditHigh1 = QStringLiteral("2024-03-20");
        // The second pair limits the barn number. It is kept as text, and 0 to 9999 lets in every
        // animal these tests make.
        params.Values.EditLow2 = QStringLiteral("0");
        params.Values.EditHigh2 = QStringLiteral("9999");
        // The third pair limits the latest calving. While it is filled in, a heifer without a
        // calving date falls outside it.
        params.Values.EditLow3 = QStringLiteral("2000-01-01");
        params.Values.EditHigh3 = QStringLiteral("2024-03-20");
    }
    // The ear number is also the barn number and part of the name, so one number finds an animal
    // in any of the tables. The count of calvings and the latest date are set independently of
    // each other.
    void female(int ear, const char *birth, int calvings = 0, const char *latestCalving = nullptr, int breed = 1,
                const char *active = "A")
    {
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED, KVKALV,"
                            " DASENKALVN, KDRASD1, KDRASD2, BEDJUR) VALUES ('SE', ?, ?, 2, 20, ?, ?, ?, ?, ?, 0, ?, ?)"),
             {Herd, ear, ear, QString::fromLatin1(active), QString::fromLatin1(birth), calvings,
              latestCalving ? QVariant(QString::fromLatin1(latestCalving)) : QVariant(), breed,
              QStringLiteral("Ko %1").arg(ear)});
        // A calving date goes both to the register and to a calving row of its own. Without a date
        // neither is written.
        if (latestCalving)
            exec(QStringLiteral("INSERT INTO yr_kalvning (IDBONRM, IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN, KDKOEN)"
                                " VALUES (?, 'SE', ?, ?, 20, ?, 1)"),
                 {ear, QString::number(Herd), QString::number(ear), QString::fromLatin1(latestCalving)});
    }
    // As the tests below show, kind 1 prints as "Ins", kind 2 as "Bet", kind 3 is a mating period
    // that may have an end date, and kind 5 is a check, which may lack a bull.
    void service(int ear, const char *date, int kind, const char *bull = "SE 00123456 0042", int status = 0,
                 const char *idKind = "F", const char *end = nullptr)
    {
        exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET, KDREDRHU,"
                            " BETJURID, KDTYPIDF, DASDATBP) VALUES ('SE', ?, ?, 20, ?, ?, ?, ?, ?, ?, ?)"),
             {Herd, ear, ear, QString::fromLatin1(date), kind, status, QString::fromLatin1(bull),
              QString::fromLatin1(idKind), end ? QVariant(QString::fromLatin1(end)) : QVariant()});
    }
    void member(int group, int ear)
    {
        exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR)"
                            " VALUES (?, 'SE', ?, ?, 2, 20, ?)"),
             {group, Herd, ear, ear});
    }
    // Group 1 and report 4 here must match those in SetUp, or the draw would not use the stored
    // columns.
    void choose(const QList<int> &columns) { RappDef::SaveChoice(herd(), 1, 4, columns, 15); }
    QStringList texts() { return DrawnTexts(draw<TBetlRappForm>()); }
    // The barn numbers printed (the first cell of each animal line).
    QStringList barnNumbers()
    {
        // An animal line is recognised by a plain-style text that starts between 20 and 26 and
        // reads as a positive number; toInt() gives 0 for names and dates, which drops them.
        // Repeats are kept, since the group order prints an animal more than once.
        QStringList numbers;
        const ReportDocument doc = draw<TBetlRappForm>();
        for (const ReportPage &page : doc.pages)
            for (const ReportOp &op : page.ops)
                if (op.kind == ReportOp::Text && op.font.style == 0 && op.x1 > 20 && op.x1 < 26
                    && op.text.toInt() > 0)
                    numbers << op.text;
        return numbers;
    }
};

TEST_F(DueForService, TheDefaultLimitsLeaveOutNeverCalvedAnimalsAndEveryLimitHoldsInEverySort)
{
    female(1, "2019-01-01", 1, "2023-01-10");
    female(2, "2022-05-01");                      // a heifer
    female(5, "2018-01-01", 2, "2022-11-11");
    female(13, "2018-01-01", 2, "2022-11-11");
    female(7, "2018-01-01", 2, "2022-11-11", 1, "U"); // departed
    // A bull with an otherwise acceptable barn number, to show that sex alone keeps him out.
    exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED)"
                        " VALUES ('SE', ?, 8, 1, 20, 8, 'A', '2018-01-01')"),
         {Herd});
    // Membership gives the group order, sort 2 in the loop below, a group to print these animals
    // under.
    for (int ear : {1, 2, 5, 13})
        member(1, ear);
    // Animal 2 has no calving date to fall within the limits, 7 has departed and 8 is a bull.
    EXPECT_EQ(barnNumbers(), QStringList({"1", "5", "13"}));
    // With both ends empty the calving date no longer selects, so heifer 2 comes in while 7 and 8
    // stay out.
    params.Values.EditLow3.clear();
    params.Values.EditHigh3.clear();
    EXPECT_EQ(barnNumbers(), QStringList({"1", "2", "5", "13"}));
    // The range has to be compared as numbers: as text, "5" sorts after "12" and animal 5 would be
    // lost.
    params.Values.EditLow2 = QStringLiteral("1");
    params.Values.EditHigh2 = QStringLiteral("12");
    for (int sort = 0; sort < 4; ++sort) {
        params.Values.lbxSort = sort;
        EXPECT_TRUE(barnNumbers().contains(QStringLiteral("5"))) << sort;
        EXPECT_FALSE(barnNumbers().contains(QStringLiteral("13"))) << sort;
    }
}

TEST_F(DueForService, ServicesSinceTheLatestCalvingAndTheExpectedCalving)
{
    female(1, "2018-01-01", 2, "2023-03-01");
    service(1, "2022-05-10", 1);
    service(1, "2023-04-20", 1);
    // A cow without a calving row on her latest calving gets all her services.
    female(2, "2018-01-01", 2, nullptr);
    // Only the register gets the date here, so there is no calving row to match it.
    exec(QStringLiteral("UPDATE yr_harst SET DASENKALVN = '2023-03-01' WHERE IDBONR = 2"));
    service(2, "2022-05-11", 2);
    service(2, "2023-04-21", 2);
    params.Values.EditLow3.clear();
    params.Values.EditHigh3.clear();
    choose({10});
    const QStringList drawn = texts();
    // The service of May 2022 lies before the calving of 2023-03-01 and belongs to the previous
    // lactation.
    EXPECT_FALSE(drawn.contains(QStringLiteral("Ins 2022-05-10")));
    EXPECT_TRUE(drawn.contains(QStringLiteral("Ins 2023-04-20")));
    // 2023-04-20 plus the 280 days of breed 1 gives 2024-01-25.
    EXPECT_TRUE(drawn.contains(QDate(2023, 4, 20).addDays(280).toString(Qt::ISODate)));
    EXPECT_TRUE(drawn.contains(QStringLiteral("Bet 2022-05-11")) && drawn.contains(QStringLiteral("Bet 2023-04-21")));
    // The bull: herd identity with its check digit.
    EXPECT_TRUE(drawn.contains(QStringLiteral("SE 123456 0042-") + SeIdentityCheckDigit("123456", "0042")));
}

TEST_F(DueForService, StatusLinesKindsAndMatingPeriods)
{
    female(1, "2018-01-01", 1, "2023-01-01");
    service(1, "2023-02-01", 5, "", 0, "");          // a check without status or bull: no line
    service(1, "2023-03-01", 5, "", 2, "");          // a check with status
    service(1, "2023-04-01", 3, "", 0, "", nullptr); // a mating period without end
    params.Values.EditLow3.clear();
    params.Values.EditHigh3.clear();
    choose({0});
    QStringList drawn = texts();
    // Without column 4 the check has no line at all, so both its status and its date are missing.
    EXPECT_FALSE(drawn.contains(QStringLiteral("Dräktig, undersökt")));
    EXPECT_FALSE(drawn.contains(QStringLiteral("2023-03-01")));
    // The missing end is printed as ten spaces, the width of an ISO date.
    EXPECT_TRUE(drawn.contains(QStringLiteral("2023-04-01 - ") + QString(10, u' ')));
    // "Dräktighetsstatus" at any place: every line has its status, and no heading.
    for (const QList<int> &columns : {QList<int>{4, 0}, QList<int>{0, 4}}) {
        // Column 4 is tried both first and last, because its place must not decide which lines are
        // drawn.
        choose(columns);
        drawn = texts();
        EXPECT_TRUE(drawn.contains(QStringLiteral("Dräktig, undersökt")));
        EXPECT_TRUE(drawn.contains(QStringLiteral("2023-03-01")));
        EXPECT_FALSE(drawn.contains(QStringLiteral("Dräktighetsstatus")));
        EXPECT_EQ(drawn.count(QStringLiteral("2023-02-01")), 0);
    }
}

TEST_F(DueForService, GroupNumbersAndTheGroupOrder)
{
    female(1, "2018-01-01", 1, "2023-01-01");
    female(2, "2018-01-01", 1, "2023-01-01");
    // Five groups against three: the cell has room for three numbers, so only animal 1 gets the
    // "x" that marks more.
    for (int group : {1, 2, 3, 4, 5})
        member(group, 1);
    for (int group : {1, 2, 3})
        member(group, 2);
    choose({5});
    const QStringList drawn = texts();
    EXPECT_TRUE(drawn.contains(QStringLiteral("1, 2, 3 x")));
    EXPECT_TRUE(drawn.contains(QStringLiteral("1, 2, 3")));
    // Sorted by group: once under each group row.
    params.Values.lbxSort = 2;
    // Groups 1, 2 and 3 each list both animals, then groups 4 and 5 list animal 1 alone, which
    // makes eight lines.
    EXPECT_EQ(barnNumbers(), QStringList({"1", "2", "1", "2", "1", "2", "1", "1"}));
}

TEST_F(DueForService, GoldenDump)
{
    female(1, "2018-01-01", 2, "2023-03-01");
    // Breed 2 differs from the breed whose days SetUp sets.
    female(2, "2019-06-01", 1, "2023-05-05", 2);
    female(3, "2017-02-02", 3, "2023-01-20");
    service(1, "2023-04-20", 1, "SE 00123456 0042", 2);
    service(1, "2023-05-20", 5, "", 2, "");
    service(2, "2023-06-01", 3, "", 0, "", "2023-06-30");
    // This bull has identity kind S and 19 digits, unlike the herd identity of kind F above.
    service(3, "2023-02-15", 1, "0123456789012345678", 0, "S");
    member(7, 1);
    choose({0, 1, 2, 4, 5, 10, 14});
    params.Values.DBCheckSkugg = true;
    // The whole dump is compared, so a shift in layout or shading shows up even where the texts
    // are unchanged.
    ExpectDumpGolden(QStringLiteral("due-for-service.txt"), draw<TBetlRappForm>().dump());
}
