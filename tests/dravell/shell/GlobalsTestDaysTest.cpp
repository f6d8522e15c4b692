// Test numbers, test periods and the lookups of the herd's test days.
#include "DravellTestSupport.h"

#include "ExtUtils.h"

using namespace Dravell;

namespace {

TEST(TestNumbers, Arithmetic)
{
    // September is period 1 of the next recording year; August its period 12.
    EXPECT_EQ(YearMonthToPnr(202309), 202401);
    EXPECT_EQ(YearMonthToPnr(202408), 202412);
    EXPECT_EQ(YearMonthToPnr(202401), 202405);
    EXPECT_EQ(PnrToYearMonth(202401), 202309);
    EXPECT_EQ(PnrToYearMonth(202412), 202408);
    EXPECT_EQ(PnrToYearMonth(0), 0);
    EXPECT_EQ(DecYearMonth(202401, 1), 202312);
    EXPECT_EQ(IncYearMonth(202412, 1), 202501);
    EXPECT_EQ(IncYearMonth(202401, 15), 202504);
    EXPECT_EQ(YearMonthsBetween(202504, 202401), 15);
}

class GlobalsTestDaysTest : public DravellHerdFixture {
protected:
    void test(int pnr, const char *date, const char *start, const char *end)
    {
        auto v = [](const char *d) { return d ? QVariant(QString::fromLatin1(d)) : QVariant(); };
        exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK, DAPERSTART, DAPERSLUT) VALUES (?, ?, ?, ?)"),
             {pnr, v(date), v(start), v(end)});
    }
    void result(const char *id, int pnr, const QVariant &code)
    {
        exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDAVKAST) VALUES (?, ?, ?)"),
             {QString::fromLatin1(id), pnr, code});
    }
};

TEST_F(GlobalsTestDaysTest, NoTestDays)
{
    EXPECT_FALSE(globals->LoadLatestTestDay());
    EXPECT_EQ(globals->LatestTestNo, 0);
    EXPECT_EQ(GetPreviousTestDate(herd()), QDate());
    EXPECT_EQ(globals->GetLatestTestMonth(), 0);
    EXPECT_EQ(globals->GetTestPeriodDays(202401), 0);
}

TEST_F(GlobalsTestDaysTest, LatestAndPreviousTestDay)
{
    test(202405, "2024-01-15", "2024-01-01", "2024-01-31");
    EXPECT_EQ(GetPreviousTestDate(herd()), D("2024-01-15")); // a single test day gives its own date
    test(202406, "2024-02-14", "2024-02-01", "2024-02-29");
    ASSERT_TRUE(globals->LoadLatestTestDay());
    EXPECT_EQ(globals->LatestTestNo, 202406);
    EXPECT_EQ(globals->LatestTestDate, D("2024-02-14"));
    EXPECT_EQ(globals->PeriodStart, D("2024-02-01"));
    EXPECT_EQ(globals->PeriodEnd, D("2024-02-29"));
    EXPECT_EQ(globals->GetLatestTestMonth(), 202402);
    EXPECT_EQ(globals->GetPreviousTestNo(), 202405);
    EXPECT_EQ(GetPreviousTestDate(herd()), D("2024-01-15"));
}

TEST_F(GlobalsTestDaysTest, TestPeriodDays)
{
    // October: a period that starts inside the month and ends with it. November: no
    // period dates, the older and newer test days hold them. December: both dates inside
    // the month. January: no test row.
    test(202402, "2023-10-15", "2023-10-03", "2023-10-31");
    test(202403, "2023-11-15", nullptr, nullptr);
    test(202404, "2023-12-14", "2023-12-01", "2023-12-20");
    struct Case { const char *name; int month; int days; };
    const Case cases[] = {
        {"start inside, end with the month", 202310, 29},
        {"dates of the neighbours", 202311, 30},
        {"both dates inside the month", 202312, 20},
        {"no test row", 202401, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(globals->GetTestPeriodDays(c.month), c.days) << c.name;
    // A test whose period has no end, with no newer test day: no period.
    test(202405, "2024-01-15", "2024-01-02", nullptr);
    EXPECT_EQ(globals->GetTestPeriodDays(202401), 0);
}

TEST_F(GlobalsTestDaysTest, LactationStartTestNo)
{
    int start = -1;
    // Code 1 at a test: the lactation starts there.
    result("A", 202402, 0);
    result("A", 202403, 1);
    result("A", 202404, 0);
    EXPECT_TRUE(globals->GetLactationStartTestNo(202405, QStringLiteral("A"), 1, 0, QDate(), start));
    EXPECT_EQ(start, 202403);

    // Code 2 at testNo itself is skipped; an older code 2 starts at the next test.
    result("B", 202401, 2);
    result("B", 202405, 2);
    EXPECT_TRUE(globals->GetLactationStartTestNo(202405, QStringLiteral("B"), 1, 0, QDate(), start));
    EXPECT_EQ(start, 202402);

    // 15 months or more after the start: a dry period followed by milking shows a later
    // start without a code.
    result("C", 202301, 1);
    result("C", 202302, 0);
    result("C", 202310, 3);
    result("C", 202311, 3);
    result("C", 202312, 0);
    result("C", 202404, 0);
    EXPECT_TRUE(globals->GetLactationStartTestNo(202404, QStringLiteral("C"), 1, 0, QDate(), start));
    EXPECT_EQ(start, 202312); // YearMonthsBetween(202404, 202301) = 15
    // 14 months: the coded start stands.
    EXPECT_TRUE(globals->GetLactationStartTestNo(202403, QStringLiteral("C"), 1, 0, QDate(), start));
    EXPECT_EQ(start, 202301);

    // No start code, mode 1: the first test day four or more days after the calving.
    test(202405, "2024-01-15", nullptr, nullptr);
    test(202406, "2024-02-14", nullptr, nullptr);
    EXPECT_FALSE(globals->GetLactationStartTestNo(202406, QStringLiteral("D"), 1, 0, D("2024-01-12"), start));
    EXPECT_EQ(start, 202406);
    EXPECT_FALSE(globals->GetLactationStartTestNo(202406, QStringLiteral("D"), 1, 0, D("2024-01-11"), start));
    EXPECT_EQ(start, 202405);
    EXPECT_FALSE(globals->GetLactationStartTestNo(202406, QStringLiteral("D"), 1, 0, QDate(), start));
    EXPECT_EQ(start, 0);

    // Mode 0: the oldest ordinary test, when it lies fewer than 16 months back.
    result("E", 202301, 0);
    result("E", 202310, 0);
    EXPECT_FALSE(globals->GetLactationStartTestNo(202404, QStringLiteral("E"), 0, 0, QDate(), start));
    EXPECT_EQ(start, 202301);
    EXPECT_FALSE(globals->GetLactationStartTestNo(202405, QStringLiteral("E"), 0, 0, QDate(), start));
    EXPECT_EQ(start, 0);
}

TEST_F(GlobalsTestDaysTest, AnimalLookups)
{
    test(202405, "2024-01-15", nullptr, nullptr);
    test(202406, "2024-02-14", nullptr, nullptr);
    test(202407, "2024-03-15", nullptr, nullptr);
    result("A", 202405, 0);
    result("A", 202406, 4); // code 4 and above is no test of the animal
    EXPECT_EQ(globals->GetLastTestDateOfAnimal(QStringLiteral("A")), D("2024-01-15"));
    EXPECT_EQ(globals->GetLastTestDateOfAnimal(QStringLiteral("X")), QDate());

    ASSERT_TRUE(globals->LoadLatestTestDay());
    exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDHULL, DAHULL) VALUES ('B', 202407, 3.5, NULL)"));
    float score = 0;
    QDate date;
    EXPECT_FALSE(globals->GetLatestBodyCondition(QStringLiteral("B"), score, date));
    EXPECT_FLOAT_EQ(score, 3.5f);

    // Two diseases at the same distance from the test date: the later one, with "+ ".
    SqliteDb::exec(common(), QStringLiteral("INSERT OR REPLACE INTO dv_diagnkod (KDDIAGN, BEDIAGNKOD) VALUES (91, 'Mastit'), (92, 'Hälta')"));
    exec(QStringLiteral("INSERT INTO dv_indsjukd (IDFODID, DASJUKD, KDDIAGN, KDURSPR) VALUES "
                        "('A', '2024-02-10', 91, 'DV'), ('A', '2024-02-18', 92, ''), ('A', '2024-01-01', 91, 'DV')"));
    int code = 0;
    QString text, origin;
    ASSERT_TRUE(globals->GetDiseaseList(QStringLiteral("A"), 202406, code, text, origin));
    EXPECT_EQ(code, 92);
    EXPECT_EQ(text, QStringLiteral("+ Hälta"));
    EXPECT_EQ(origin, QString());
    EXPECT_FALSE(globals->GetDiseaseList(QStringLiteral("A"), 209901, code, text, origin));

    SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_b86012 (IDBFORBES, IDPNR, DAPROVNSEN) VALUES "
                                            "(7123456, 202406, '2024-02-14'), (7123456, 202406, '2024-02-16'), "
                                            "(8123456, 202406, '2024-05-01')"));
    EXPECT_EQ(globals->GetLatestImportedTestDate(), D("2024-02-16"));
}

} // namespace
