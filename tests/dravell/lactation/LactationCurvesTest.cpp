// The herd's average lactation curves and milk indexes from its test milkings. Today is
// 2024-12-01; the newest test day is 202503 (November 2024) unless a test says otherwise.
#include "LactationTestSupport.h"

#include "DataSetSql.h"

using namespace Dravell;

namespace {

class LactationCurvesTest : public LactationFixture {
protected:
    void SetUp() override
    {
        LactationFixture::SetUp();
        testDays(202301, 202503);
    }
    std::string plan(const QString &fodId) { return text(QStringLiteral("SELECT PRINDEX, ANMANPI, ENDMONTH FROM dv_indprog WHERE IDFODID = ?"), {fodId}); }
    std::string herdIndex(const QString &fodId) { return text(QStringLiteral("SELECT MJKPRINDEX FROM dv_indakt WHERE IDFODID = ?"), {fodId}); }
};

TEST_F(LactationCurvesTest, ALactationBeginningAtTheNextTestGivesNoCurrentMonthsAndIndexOne)
{
    // She calved after her latest test: that test is the last of her previous lactation.
    const QString c = cow(1, 2, {{"MJKPRINDEX", 105}});
    tests(c, {{202501, 1, 30.0}, {202502, 0, 29.0}, {202503, 2, 28.0}});
    run();
    EXPECT_EQ(plan(c), "1|0|0");
    EXPECT_EQ(herdIndex(c), "");
    EXPECT_EQ(months(1, "KGMLKMAN"), "30|29|28|0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(months(2, "ANTDJUR"), "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
}

TEST_F(LactationCurvesTest, ALongLactationUsesMonthsFourToFifteen)
{
    const QString c = cow(1, 1);
    lactation(c, 202311, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26});
    run();
    EXPECT_EQ(months(1, "KGMLKMAN"), "0|0|0|13|14|15|16|17|18|19|20|21|22|23|24");
    EXPECT_EQ(months(1, "ANTDJUR"), "0|0|0|1|1|1|1|1|1|1|1|1|1|1|1");
    EXPECT_EQ(months(0, "KGMLKMAN"), months(1, "KGMLKMAN"));
    // Her sum of months 4..15 against the same months of the curve.
    EXPECT_EQ(text(QStringLiteral("SELECT ANMANPI, ENDMONTH FROM dv_indprog")), "12|15");
    EXPECT_EQ(plan(c), "1|12|15");
    EXPECT_EQ(herdIndex(c), "100");
}

TEST_F(LactationCurvesTest, ThePreviousLactationGoesToTheGroupBefore)
{
    // First calver: her tests before the lactation start are not looked at.
    const QString first = cow(1, 1);
    lactation(first, 202409, {40, 40, 40});
    lactation(first, 202412, {30, 31, 32, 33});
    // Fourth lactation: the previous one is a third or later one too.
    const QString fourth = cow(2, 4);
    lactation(fourth, 202409, {20, 21, 22});
    lactation(fourth, 202412, {36, 35, 34, 33});
    run();
    EXPECT_EQ(months(1, "ANTDJUR"), "1|1|1|1|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(months(2, "ANTDJUR"), "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(months(3, "ANTDJUR"), "2|2|2|1|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(months(3, "KGMLKMAN"), "28|28|28|33|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(months(0, "ANTDJUR"), "3|3|3|2|0|0|0|0|0|0|0|0|0|0|0");
    // The previous lactation adds nothing to her own sums.
    EXPECT_EQ(plan(fourth).substr(plan(fourth).find('|')), "|4|4");
}

TEST_F(LactationCurvesTest, ANurseCowsTestWithoutMilkIsNotADryTest)
{
    const QString nurse = cow(1, 1);
    tests(nurse, {{202501, 1, 30.0}, {202502, 3, QVariant(), QVariant(), true}, {202503, 0, 28.0}});
    const QString dried = cow(2, 2);
    tests(dried, {{202501, 1, 30.0}, {202502, 3, QVariant()}, {202503, 0, 28.0}});
    run();
    EXPECT_EQ(curve(1, 1, QStringLiteral("ANTSIN")), "0");
    EXPECT_EQ(curve(1, 2, QStringLiteral("ANTSIN")), "1");
    EXPECT_EQ(curve(1, 0, QStringLiteral("ANTSIN")), "0");
    EXPECT_EQ(months(1, "ANTDJUR"), "1|0|1|0|0|0|0|0|0|0|0|0|0|0|0");
}

TEST_F(LactationCurvesTest, AnAnimalThatLeftAYearAgoTakesNoPart)
{
    const QString stayed = cow(1, 1, {{"DAUTG", "2024-01-01"}});
    const QString gone = cow(2, 1, {{"DAUTG", "2023-12-01"}});
    const QString heifer = cow(3, 0);
    for (const QString &c : {stayed, gone, heifer})
        lactation(c, 202303, {30, 29, 28});
    run();
    EXPECT_EQ(text(QStringLiteral("SELECT IDFODID, DAUTG, ANMANPI FROM dv_indprog")),
              stayed.toStdString() + "|2024-01-01|3");
    EXPECT_EQ(months(1, "ANTDJUR"), "1|1|1|0|0|0|0|0|0|0|0|0|0|0|0");
}

TEST_F(LactationCurvesTest, BothKindsOfCurveGetTheSameValuesAndAnEmptyGroupGetsNoShares)
{
    exec(QStringLiteral("INSERT INTO dv_beslaktk (KDDJUR, KDBER, KGMLKMAN1, ANTDJUR1, PRVIMAN1, UREA1, KDGRAYED) "
                        "VALUES (2, 1, 31, 3, 0.5, 6, 1), (1, 1, 25, 1, 1, 9, 0)"));
    const QString c = cow(1, 1);
    tests(c, {{202412, 1, 32.0, 4, false, 4.2, 3.3, 1.5},
              {202501, 0, 30.0, QVariant(), false, 4.0, 3.5},
              {202502, 0, 28.0, 6, false, 4.4, 3.6, 2.5},
              {202503, 0, 26.0, QVariant()}});
    run();
    QStringList columns{QStringLiteral("DAPRSENBER, PCSANKHEL, PCSANK150, PCSANKFETT, ANTSIN")};
    for (const char *prefix : {"KGMLKMAN", "PCFETT", "PCPROT", "ANTDJUR", "PRVIMAN", "UREA", "PCNEFF"})
        for (int n = 1; n <= 15; ++n)
            columns << QString::fromLatin1(prefix) + QString::number(n);
    for (int group = 0; group <= 3; ++group)
        EXPECT_EQ(curve(0, group, columns.join(u',')), curve(1, group, columns.join(u','))) << group;
    EXPECT_EQ(curve(1, 1, QStringLiteral("DAPRSENBER, PCSANKHEL, PCSANK150, PCSANKFETT")), "2024-11-15|100|100|100");
    EXPECT_EQ(months(1, "KGMLKMAN"), "32|30|28|26|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(months(1, "PCFETT"), "4.2|4|4.4|4|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(months(1, "PRVIMAN"), "0.25|0.25|0.25|0.25|0|0|0|0|0|0|0|0|0|0|0");
    // Urea and PCNEFF where a test had them; the months without get 0, not an earlier value.
    EXPECT_EQ(months(1, "UREA"), "4|0|6|0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(months(1, "PCNEFF"), "1.5|0|2.5|0|0|0|0|0|0|0|0|0|0|0|0");
    // The second calvers have no test: no shares of the earlier run, and the hand-edit mark stays.
    EXPECT_EQ(curve(1, 2, QStringLiteral("KGMLKMAN1, ANTDJUR1, PRVIMAN1, UREA1, KDGRAYED")), "0|0|0|0|1");
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM dv_beslaktk")), "8");
}

TEST_F(LactationCurvesTest, MilkIndexAgainstTheWorkingCurveRoundsHalvesToEven)
{
    const QString above = cow(1, 1);
    lactation(above, 202502, {41, 41});
    const QString below = cow(2, 1);
    lactation(below, 202502, {39, 39});
    // A single test gives no index.
    const QString single = cow(3, 2, {{"MJKPRINDEX", 99}});
    lactation(single, 202503, {40});
    // Sums a run left behind for a heifer no longer walked, and for a planned new animal.
    const QString heifer = cow(4, 0, {{"MJKPRINDEX", 120}});
    exec(QStringLiteral("INSERT INTO dv_indprog (IDFODID, PRINDEX, ANMANPI, ENDMONTH) VALUES (?, 1.3, 4, 4), "
                        "('PLANNED-NEW', 200, 3, 3)"),
         {heifer});
    run();
    EXPECT_EQ(plan(above), "1.025|2|2");
    EXPECT_EQ(herdIndex(above), "102");
    EXPECT_EQ(plan(below), "0.975|2|2");
    EXPECT_EQ(herdIndex(below), "98");
    EXPECT_EQ(plan(single), "1|1|1");
    EXPECT_EQ(herdIndex(single), "");
    EXPECT_EQ(plan(heifer), "1|0|0");
    EXPECT_EQ(herdIndex(heifer), "");
    EXPECT_EQ(plan(QStringLiteral("PLANNED-NEW")), "1|0|0");
}

TEST_F(LactationCurvesTest, AFailedRunLeavesCurvesIndexesAndPlanRowsAsTheyWere)
{
    exec(QStringLiteral("INSERT INTO dv_beslaktk (KDDJUR, KDBER, KGMLKMAN1) VALUES (1, 1, 25)"));
    const QString c = cow(1, 1, {{"MJKPRINDEX", 107}});
    lactation(c, 202501, {30, 29, 28});
    exec(QStringLiteral("INSERT INTO dv_indprog (IDFODID, PRINDEX, ANMANPI, ENDMONTH) VALUES ('PLANNED-NEW', 1.1, 3, 3)"));
    exec(QStringLiteral("CREATE TRIGGER curves_fail BEFORE UPDATE ON dv_beslaktk WHEN NEW.KDDJUR = 3 "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    exec(QStringLiteral("INSERT INTO dv_beslaktk (KDDJUR, KDBER) VALUES (3, 0)"));
    const std::string before = text(QStringLiteral("SELECT * FROM dv_beslaktk ORDER BY KDBER, KDDJUR")) + "/"
                               + text(QStringLiteral("SELECT * FROM dv_indprog ORDER BY IDFODID")) + "/" + herdIndex(c);
    EXPECT_THROW(run(), std::exception);
    EXPECT_EQ(text(QStringLiteral("SELECT * FROM dv_beslaktk ORDER BY KDBER, KDDJUR")) + "/"
                  + text(QStringLiteral("SELECT * FROM dv_indprog ORDER BY IDFODID")) + "/" + herdIndex(c),
              before);
}

// ---- A herd that skipped its July test -------------------------------------------------------

class SkippedTestTest : public LactationFixture {
protected:
    void SetUp() override
    {
        LactationFixture::SetUp();
        // July 2024 (202411) has no date: 2024-06-15 and 2024-08-15 stand on either side,
        // 61 days apart, so the substitute date is 2024-08-15 - 30 + 1 = 2024-07-17.
        testDays(202401, 202503, 202411);
    }
};

TEST_F(SkippedTestTest, FindsTheGapAndItsSubstituteDate)
{
    TBlkFpmCalc calculation(*globals);
    calculation.FindSkippedTestGap();
    EXPECT_TRUE(calculation.SkippedTestFound());
    EXPECT_EQ(calculation.SubstituteDate(), QDate(2024, 7, 17));
    EXPECT_EQ(calculation.DateBeforeGap(), QDate(2024, 6, 15));
}

TEST_F(SkippedTestTest, TheSearchEndsAtTheNewestUndatedJulyTest)
{
    // This July's test is the newest and has no newer neighbour: a gap without dates,
    // even though last July's gap had dated neighbours.
    exec(QStringLiteral("DELETE FROM dv_bespm WHERE IDPNR > 202412"));
    exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202501, '2024-09-15'), (202502, '2024-10-15'), "
                        "(202503, '2024-11-15'), (202504, '2024-12-15'), (202505, '2025-01-15'), "
                        "(202506, '2025-02-15'), (202507, '2025-03-15'), (202508, '2025-04-15'), (202509, '2025-05-15'), "
                        "(202510, '2025-06-15'), (202511, NULL)"));
    TBlkFpmCalc calculation(*globals);
    calculation.FindSkippedTestGap();
    EXPECT_TRUE(calculation.SkippedTestFound());
    EXPECT_FALSE(calculation.SubstituteDate().isValid());
    EXPECT_FALSE(calculation.DateBeforeGap().isValid());

    exec(QStringLiteral("UPDATE dv_bespm SET DAPROVMJK = '2025-07-15' WHERE IDPNR = 202511"));
    exec(QStringLiteral("UPDATE dv_bespm SET DAPROVMJK = '2024-07-15' WHERE IDPNR = 202411"));
    TBlkFpmCalc dated(*globals);
    dated.FindSkippedTestGap();
    EXPECT_FALSE(dated.SkippedTestFound());
}

TEST_F(SkippedTestTest, TheSkippedTestIsInterpolatedFromTheTestsOnEitherSide)
{
    const QString first = cow(1, 1, {{"DAKALV", "2024-03-01"}});
    tests(first, {{202408, 1, 32.0}, {202409, 0, 31.0}, {202410, 0, 30.0, 5, false, 4.0, 3.4},
                  {202411, 8, QVariant()}, {202412, 0, 26.0, QVariant(), false, 4.4, 3.6},
                  {202501, 0, 25.0}, {202502, 0, 24.0}, {202503, 0, 23.0}});
    // A third lactation that began at the test after the gap, the calving before the
    // substitute date: the gap belongs to her previous lactation, whose values are the
    // average of both sides, not their sum.
    const QString third = cow(2, 3, {{"DAKALV", "2024-07-10"}});
    lactation(third, 202405, {25, 24, 23, 22, 21, 20});
    tests(third, {{202411, 8, QVariant()}});
    lactation(third, 202412, {36, 35, 34, 33});
    // A nurse cow's skipped test is not interpolated: her month 2 stays empty.
    const QString nurse = cow(3, 1, {{"DAKALV", "2024-03-01"}});
    tests(nurse, {{202410, 1, 30.0}, {202411, 8, QVariant(), QVariant(), true}, {202412, 0, 26.0}});
    run();

    // The first calver's months 1..8 with the nurse cow's months 1 and 3; the skipped
    // test is month 4: milk (30 + 26) / 2, fat (4.0 + 4.4) / 2, protein (3.4 + 3.6) / 2, and
    // the urea of the one side that has it.
    EXPECT_EQ(months(1, "KGMLKMAN"), "31|31|28|28|26|25|24|23|0|0|0|0|0|0|0");
    EXPECT_EQ(months(1, "ANTDJUR"), "2|1|2|1|1|1|1|1|0|0|0|0|0|0|0");
    EXPECT_EQ(curve(1, 1, QStringLiteral("PCFETT4, PCPROT4, UREA4, UREA3")), "4.2|3.5|5|5");
    EXPECT_EQ(curve(1, 1, QStringLiteral("ANTSIN")), "0");
    EXPECT_EQ(text(QStringLiteral("SELECT ANMANPI, ENDMONTH FROM dv_indprog WHERE IDFODID = ?"), {first}), "8|8");
    EXPECT_EQ(months(2, "KGMLKMAN"), "25|24|23|22|21|20|28|0|0|0|0|0|0|0|0");
    EXPECT_EQ(months(3, "KGMLKMAN"), "36|35|34|33|0|0|0|0|0|0|0|0|0|0|0");
}

TEST_F(SkippedTestTest, ALactationBeginningAtTheSkippedTestBeforeItsDateStartsATestEarlier)
{
    // Calved before the substitute date: the skipped test is her first month, so her
    // lactation is taken to begin a test earlier.
    const QString early = cow(1, 1, {{"DAKALV", "2024-07-01"}});
    tests(early, {{202410, 3, QVariant()}, {202411, 1, QVariant()}, {202412, 0, 30.0}, {202501, 0, 29.0},
                  {202502, 0, 28.0}, {202503, 0, 27.0}});
    const QString late = cow(2, 2, {{"DAKALV", "2024-07-20"}});
    tests(late, {{202410, 3, QVariant()}, {202411, 1, QVariant()}, {202412, 0, 30.0}, {202501, 0, 29.0},
                 {202502, 0, 28.0}, {202503, 0, 27.0}});
    run();
    EXPECT_EQ(months(1, "KGMLKMAN"), "0|0|30|29|28|27|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(curve(1, 1, QStringLiteral("ANTSIN")), "1");
    EXPECT_EQ(months(2, "KGMLKMAN"), "0|30|29|28|27|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(curve(1, 2, QStringLiteral("ANTSIN")), "0");
}

TEST_F(SkippedTestTest, APreviousLactationKeepsItsJulyStartWhateverTheCurrentCalving)
{
    // Her previous lactation began at last July's (dated) test; her current calving
    // before this summer's substitute date says nothing about it.
    const QString c = cow(1, 2, {{"DAKALV", "2024-07-10"}});
    lactation(c, 202311, {30, 29, 28, 27, 26, 25});
    tests(c, {{202405, 3, QVariant()}});
    lactation(c, 202412, {36, 35, 34, 33});
    run();
    // Months 6 and 7 of the previous lactation lie within 12 months of her latest test.
    EXPECT_EQ(months(1, "KGMLKMAN"), "0|0|0|0|0|25|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(curve(1, 1, QStringLiteral("ANTSIN")), "1");
}

} // namespace
