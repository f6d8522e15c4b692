// The herd's test days, key figures, cell average and urea from the staging rows of a
// result file.
#include "DravellTestSupport.h"

#include "ExtUtils.h"
#include "HerdFigures.h"
#include "SqliteDb.h"
#include "YnkBer.h"

#include <QSqlQuery>

using namespace Dravell;

namespace {

// Staging rows go in through common() and the results are read back through herd(), so a test
// shows what THerdFigures carries from the one connection to the other. stage() fills the first
// side, while bespm() and bespmaar() read single values from the second.
class HerdFiguresTest : public DravellHerdFixture {
protected:
    // Written as IDBFORBES on the staged rows and handed to THerdFigures by figures(). The two
    // must stay the same number, or the staged rows would belong to another herd.
    static constexpr int Key = 7123456;

    // One staging row of the herd; the column names are the test's own.
    void stage(const QString &table, const QVariantMap &columns)
    {
        // Names, marks and values grow in step, so the nth mark binds the nth column. The table
        // and column names go into the SQL text because a placeholder cannot stand for an
        // identifier; the values themselves are bound.
        QStringList names{QStringLiteral("IDBFORBES")};
        QStringList marks{QStringLiteral("?")};
        QVariantList values{Key};
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            names << it.key();
            marks << QStringLiteral("?");
            values << it.value();
        }
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
                       values);
    }
    QVariant bespm(int testNo, const QString &column)
    {
        // A test number picks the row here, while bespmaar() picks it by result type. The value
        // comes back as a QVariant so that a test can tell NULL from 0.
        return SqliteDb::selectValue(herd(), QStringLiteral("SELECT %1 FROM dv_bespm WHERE IDPNR = ?").arg(column), {testNo});
    }
    QVariant bespmaar(int type, const QString &column)
    {
        return SqliteDb::selectValue(herd(), QStringLiteral("SELECT %1 FROM dv_bespmaar WHERE KDRESTYP = ?").arg(column),
                                     {type});
    }
    // The figures inside a transaction of the herd connection, as the update run has them.
    template <typename F>
    void inTransaction(F &&work)
    {
        // A QSqlDatabase copy refers to the same connection, so the transaction begun on this copy
        // also covers what the figures write through the herd() handle they were given.
        QSqlDatabase db = herd();
        SqliteDb::beginImmediate(db);
        work();
        SqliteDb::commit(db);
    }
    // latestTestNo is the newest test the herd had before the file. Tests above it count as new,
    // and 0 stands for a herd without tests.
    THerdFigures figures(int latestTestNo) { return THerdFigures(herd(), common(), Key, latestTestNo); }
};

TEST_F(HerdFiguresTest, TestDaysOfAHerdWithoutTestsMarkOnlyTheNewestAndComputeTheMeans)
{
    // The classes add up in groups: 0 to 2 give 2 + 1 = 3, 3 to 5 give 5, and 6 to 9 give 1. The
    // means follow from 20 cows and 600 kg: 600 / 20 = 30 kg milk, 24 / 600 = 4.0 % fat and 20 /
    // 600 = 3.33 % protein, stored as 3.3.
    stage(QStringLiteral("dv_b86012"),
          {{"IDPNR", 202503}, {"DAPROVNSEN", "2025-11-12"}, {"ANKOR", 20}, {"VIBSKGMD", 600.0}, {"VIBSKGFD", 24.0},
           {"VIBSKGPD", 20.0}, {"ANJUVHKL0", 2}, {"ANJUVHKL1", 1}, {"ANJUVHKL4", 5}, {"ANJUVHKL9", 1}});
    stage(QStringLiteral("dv_b86012"), {{"IDPNR", 202502}, {"DAPROVNSEN", "2025-10-10"}, {"ANKOR", 0},
                                        {"VIBSKGMD", 500.0}, {"ANJUVHKL0", 0}, {"ANJUVHKL5", 0}});
    // The older test is already in the herd with its own count of cows.
    exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, ANPRDJUR) VALUES (202502, 10)"));

    THerdFigures f = figures(0);
    ASSERT_TRUE(f.FindFileTest());
    EXPECT_EQ(f.FileTestNo, 202503);
    EXPECT_EQ(f.FileTestDate, D("2025-11-12"));
    inTransaction([&] { f.WriteTestDays(); });

    // Both staged tests are newer than 0, yet the older one must stay NULL: without an earlier
    // test in the herd, the mark goes to the newest test alone.
    EXPECT_EQ(bespm(202503, "KDNORFOR").toInt(), 1);
    EXPECT_TRUE(bespm(202502, "KDNORFOR").isNull());
    EXPECT_EQ(bespm(202503, "DAPROVMJK").toString(), "2025-11-12");
    EXPECT_EQ(bespm(202503, "ANJUVHKL02").toInt(), 3);
    EXPECT_EQ(bespm(202503, "ANJUVHKL35").toInt(), 5);
    EXPECT_EQ(bespm(202503, "ANJUVHKL69").toInt(), 1);
    EXPECT_DOUBLE_EQ(bespm(202503, "MEVIKGMJD").toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(bespm(202503, "MEPCFETT").toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(bespm(202503, "MEPCPROT").toDouble(), 3.3);
    // The protein share goes in unrounded, as 3.33..., and not as the stored 3.3. The herd's total
    // is divided by the 20 cows before the one rounding to a decimal, so rounding earlier could
    // change the last digit.
    EXPECT_DOUBLE_EQ(bespm(202503, "MEVIKGECM").toDouble(),
                     RoundToDecimals(1, EcmKgDecimals(2, 600, 4.0, 20.0 / 600 * 100) / 20));

    // ANKOR 0 keeps the herd's count, which the mean then uses; classes all 0 stay empty.
    EXPECT_EQ(bespm(202502, "ANPRDJUR").toInt(), 10);
    // The staged row has 500 kg and ANKOR 0, so the divisor is the 10 cows already in the herd:
    // 500 / 10 = 50. A mean of ECM needs fat and protein too, which this row lacks.
    EXPECT_DOUBLE_EQ(bespm(202502, "MEVIKGMJD").toDouble(), 50.0);
    for (const char *column : {"ANJUVHKL02", "ANJUVHKL35", "ANJUVHKL69", "MEVIKGECM"})
        EXPECT_TRUE(bespm(202502, column).isNull()) << column;
}

TEST_F(HerdFiguresTest, TestDaysMarkOnlyTestsNewerThanTheHerdsAndNeverClearTheMark)
{
    // The herd's newest test is 202501 and carries the mark. 202502 is above it and gets the mark;
    // 202501 is staged again but is not newer, so it must neither be marked anew nor lose the 1 it
    // has.
    exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, KDNORFOR) VALUES (202501, 1)"));
    stage(QStringLiteral("dv_b86012"), {{"IDPNR", 202502}, {"DAPROVNSEN", "2025-10-10"}});
    stage(QStringLiteral("dv_b86012"), {{"IDPNR", 202501}, {"DAPROVNSEN", "2025-09-10"}});
    THerdFigures f = figures(202501);
    inTransaction([&] { f.WriteTestDays(); });
    EXPECT_EQ(bespm(202502, "KDNORFOR").toInt(), 1);
    EXPECT_EQ(bespm(202501, "KDNORFOR").toInt(), 1);
    EXPECT_TRUE(bespm(202502, "MEVIKGMJD").isNull()); // no cows, no mean
}

TEST_F(HerdFiguresTest, PreviousTestDateComesFromTheNewestRow)
{
    stage(QStringLiteral("dv_b86012"), {{"IDPNR", 202501}, {"DAPROVNSEN", "2025-09-15"}, {"DAPROVNF", "2025-08-14"}});
    // This row's own DAPROVNF, 2025-07-10, is the date that must not win. The newer row's
    // DAPROVNF, 2025-08-14, agrees with the date this test has itself.
    stage(QStringLiteral("dv_b86012"), {{"IDPNR", 202412}, {"DAPROVNSEN", "2025-08-14"}, {"DAPROVNF", "2025-07-10"}});
    THerdFigures f = figures(0);
    f.FindFileTest();
    inTransaction([&] {
        f.WriteTestDays();
        f.SetPreviousTestDate();
    });
    // The test before 202501 is 202412 (the year carried); the older row's date does not
    // overwrite it.
    EXPECT_EQ(f.PrevTestDate, D("2025-08-14"));
    EXPECT_EQ(bespm(202412, "DAPROVMJK").toString(), "2025-08-14");
}

TEST_F(HerdFiguresTest, WithoutAPreviousDateTheHerdKeepsItsRowAndItsPreviousTest)
{
    exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202501, '2025-09-12')"));
    // No DAPROVNF is staged, so PrevTestDate has to come from the herd's own row for 202501, and
    // that row must come out with its date unchanged.
    stage(QStringLiteral("dv_b86012"), {{"IDPNR", 202502}, {"DAPROVNSEN", "2025-10-11"}});
    THerdFigures f = figures(202501);
    f.FindFileTest();
    inTransaction([&] {
        f.WriteTestDays();
        f.SetPreviousTestDate();
    });
    EXPECT_EQ(f.PrevTestDate, D("2025-09-12"));
    EXPECT_EQ(bespm(202501, "DAPROVMJK").toString(), "2025-09-12");
}

TEST_F(HerdFiguresTest, KeyFiguresPerResultType)
{
    exec(QStringLiteral("INSERT INTO dv_bespmaar (KDRESTYP, IDPNR) VALUES (9, 1)")); // emptied first
    exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR) VALUES (202503)"));
    // Cows are SUFDAG / ANBFD = 1200 / 30 = 40, the divisor of the yields: 36000 / 40 = 900 kg
    // milk and 37000 / 40 = 925 kg ECM. Cells are 5000000 / 30000 = 166.7, stored as 167. ANTOT3
    // is 5 + 4 + 2 = 11, ANEJOM3 is 1 + 1 + 0 = 2, and PCEJOM3 is 2 out of 4 + 3 + 1 = 8, or 25 %.
    // ANINPD12 is (6 + 7 + 2) / (4 + 4 + 2) = 1.5.
    stage(QStringLiteral("dv_b86503"),
          {{"IDPNR", 202503}, {"KDRESTYP", 1}, {"ANBFD", 30}, {"ANKOR", 40}, {"ANKORMJ", 37.5}, {"SUFDAG", 1200},
           {"VIBSKGMD", 36000.0}, {"VIBSKGFD", 1500.0}, {"VIBSKGPD", 1200.0}, {"SUECMKG", 37000.0}, {"VIBSKGC", 5000000.0},
           {"VIBSKGMJC", 30000.0}, {"ANRESKV3", 4}, {"ANRESKA3", 3}, {"ANRESKO3", 1}, {"ANEJOMKV", 1}, {"ANEJOMKA", 1},
           {"ANEJOMKO", 0}, {"ANINSKV3", 5}, {"ANINSKA3", 4}, {"ANINSKO3", 2}, {"ANDJURKV", 4}, {"ANDJURKA", 4},
           {"ANDJURKO", 2}, {"ANINKV12", 6}, {"ANINKA12", 7}, {"ANINKO12", 2}, {"PCFEJOML", 12.5}, {"KDMEJ3", 2},
           {"ANKALVS1", 2.5}, {"ANKALVK12", 3.5}});
    stage(QStringLiteral("dv_b86503"), {{"IDPNR", 202503}, {"KDRESTYP", 2}, {"ANBFD", 365}, {"SUFDAG", 14600},
                                        {"SUECMKG", 380000.0}, {"VIBSKGMD", 0.0}});
    stage(QStringLiteral("dv_b86503"), {{"IDPNR", 202503}, {"KDRESTYP", 0}, {"ANBFD", 1}});
    THerdFigures f = figures(202502);
    // Set by hand because no dv_b86012 rows are staged here from which FindFileTest could take it.
    f.FileTestNo = 202503;
    int steps = 0;
    f.Step = [&] { ++steps; };
    inTransaction([&] { f.UpdateHerdFigures(); });

    // Type 0 counts as a step but leaves no row, hence three steps and two types. The type 9 row
    // from before is gone as well.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(SqliteDb::selectValue(herd(), QStringLiteral("SELECT group_concat(KDRESTYP) FROM dv_bespmaar")).toString(),
              "1,2");
    EXPECT_DOUBLE_EQ(bespmaar(1, "ANMEKO").toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(bespmaar(1, "VIBSKGM").toDouble(), 900);
    EXPECT_DOUBLE_EQ(bespmaar(1, "VIBSKGECM").toDouble(), 925);
    EXPECT_NEAR(bespmaar(1, "PCFETT").toDouble(), 1500.0 / 36000 * 100, 1e-9);
    EXPECT_DOUBLE_EQ(bespmaar(1, "ANCELLPK").toDouble(), 167);
    EXPECT_DOUBLE_EQ(bespmaar(1, "ANKORMJ").toDouble(), 38); // 37.5 to the even neighbour
    EXPECT_DOUBLE_EQ(bespmaar(1, "ANTOT3").toDouble(), 11);
    EXPECT_DOUBLE_EQ(bespmaar(1, "ANEJOM3").toDouble(), 2);
    EXPECT_DOUBLE_EQ(bespmaar(1, "PCEJOM3").toDouble(), 25);
    EXPECT_DOUBLE_EQ(bespmaar(1, "ANINPD12").toDouble(), 1.5);
    // Halves go to the even neighbour: 12.5 becomes 12 and 2.5 becomes 2, while 3.5 becomes 4.
    // Rounding halves upwards would give 13 and 3.
    EXPECT_DOUBLE_EQ(bespmaar(1, "PCFEJOML").toDouble(), 12);
    EXPECT_DOUBLE_EQ(bespmaar(1, "ANKALVS1").toDouble(), 2);
    EXPECT_DOUBLE_EQ(bespmaar(1, "ANKALVK12").toDouble(), 4);
    EXPECT_EQ(bespmaar(1, "KDMEJ3").toInt(), 2);
    EXPECT_DOUBLE_EQ(bespm(202503, "ANKORMJ").toDouble(), 38);
    EXPECT_DOUBLE_EQ(bespm(202503, "MEVIKGECM").toDouble(), 925.0);
    // Type 2: no milk, so no percentages; its days and ECM per cow go to the yields.
    EXPECT_TRUE(bespmaar(2, "PCFETT").isNull());
    // Type 2 has 14600 / 365 = 40 cows, so 380000 / 40 = 9500 kg ECM per cow.
    EXPECT_EQ(f.HerdDays, 365);
    EXPECT_EQ(f.HerdEcm, 9500);
}

TEST_F(HerdFiguresTest, CellAverageOnlyWithAllTwelveTests)
{
    // The twelve tests run back from 202503 to 202404. Together they hold 2400000 over 12000,
    // which gives the expected 200.
    for (int i = 0; i < 12; ++i)
        exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, VIKGCELLMJ, VIKGMJKMCE) VALUES (?, ?, ?)"),
             {DecYearMonth(202503, i), 200000.0, 1000.0});
    // A thirteenth test, 202403, with a far higher count. Were it taken in, the average would be
    // 11400000 / 13000, about 877 instead of 200.
    exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, VIKGCELLMJ, VIKGMJKMCE) VALUES (?, 9000000, 1000)"),
         {DecYearMonth(202503, 12)});
    // Both types start at 1, so a value still at 1 shows that the call wrote nothing.
    exec(QStringLiteral("INSERT INTO dv_bespmaar (KDRESTYP, ANCELLPK) VALUES (2, 1), (5, 1)"));
    THerdFigures f = figures(202503);
    f.FileTestNo = 202503;
    inTransaction([&] {
        f.UpdateCellAverage(202503, 2);                     // twelve tests
        f.UpdateCellAverage(DecYearMonth(202503, 12), 5); // only one test
    });
    EXPECT_DOUBLE_EQ(bespmaar(2, "ANCELLPK").toDouble(), 200);
    EXPECT_DOUBLE_EQ(bespmaar(5, "ANCELLPK").toDouble(), 1);

    // Twelve rows remain in the table, but 202403 lies before the twelve tests ending at 202503,
    // so just eleven count. A check of the number of rows in the table alone would let this case
    // through.
    exec(QStringLiteral("DELETE FROM dv_bespm WHERE IDPNR = ?"), {DecYearMonth(202503, 5)});
    inTransaction([&] { f.UpdateCellAverage(202503, 5); });
    EXPECT_DOUBLE_EQ(bespmaar(5, "ANCELLPK").toDouble(), 1);
}

TEST_F(HerdFiguresTest, HerdUreaPerGroupWithAMeanFromThreeAnimals)
{
    exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR) VALUES (202503)"));
    struct Cow {
        const char *id;
        QVariant lactation;
        const char *calving;
        const char *exit;
        QVariant urea;
        double milk;
    };
    // Days run from the calving to FileTestDate, 2025-11-12. The two groups get three animals
    // each, the smallest number that still gives a mean; the other three rows each fail one
    // condition.
    const Cow cows[] = {
        {"070000010001232", 1, "2025-10-20", nullptr, 20, 30},    // first calver, 23 days
        {"070000010002232", 1, "2025-10-01", nullptr, 30, 10},    // first calver, 42 days
        {"070000010003232", 0, "2025-10-10", nullptr, 40, 20},    // no lactation number: first calver
        {"070000010004232", 3, "2025-06-01", nullptr, 25, 20},    // cow, more than 110 days
        {"070000010005232", 2, "2025-05-01", nullptr, 0, 20},     // cow, urea 0 weighs in
        {"070000010006232", 2, nullptr, nullptr, 50, 20},         // no calving: left out
        {"070000010007232", 2, "2025-05-01", "2025-11-11", 50, 20}, // left the day before
        {"070000010008232", 2, "2025-05-01", "2025-11-12", 30, 0},  // leaves on the day: counts, no milk
        {"070000010009232", 2, "2025-05-01", nullptr, QVariant(), 20}, // no urea
    };
    for (const Cow &c : cows) {
        exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, ANLAKT, DAKALV, DAUTG) VALUES (?, ?, ?, ?)"),
             {c.id, c.lactation, c.calving ? QVariant(c.calving) : QVariant(), c.exit ? QVariant(c.exit) : QVariant()});
        exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, UREA, VIKGMJK) VALUES (?, 202503, ?, ?)"),
             {c.id, c.urea, c.milk});
    }
    THerdFigures f = figures(202503);
    f.FileTestNo = 202503;
    f.FileTestDate = D("2025-11-12");
    inTransaction([&] { f.UpdateHerdUrea(); });

    EXPECT_EQ(bespm(202503, "ANUREAFK").toInt(), 3);
    // The mean is weighted by milk: (20 x 30 + 30 x 10 + 40 x 20) / (30 + 10 + 20) = 1700 / 60,
    // stored as 28.3. An unweighted mean would be 30.
    EXPECT_DOUBLE_EQ(bespm(202503, "UREAFK").toDouble(), RoundToDecimals(1, (600.0 + 300 + 800) / 60));
    EXPECT_EQ(bespm(202503, "ANUREAFK1").toInt(), 3);
    EXPECT_EQ(bespm(202503, "ANUREAKO").toInt(), 3);
    // (25 x 20 + 0 x 20 + 30 x 0) / 40 = 12.5. Urea 0 pulls the mean down through its milk, and
    // the animal without milk adds to the count but not to the mean.
    EXPECT_DOUBLE_EQ(bespm(202503, "UREAKO").toDouble(), 12.5);
    EXPECT_EQ(bespm(202503, "ANUREAKO3").toInt(), 3);
    // A class without animals gets the count 0, not NULL, while its mean stays NULL.
    EXPECT_EQ(bespm(202503, "ANUREAKO1").toInt(), 0);
    EXPECT_TRUE(bespm(202503, "UREAKO1").isNull());
    EXPECT_EQ(bespm(202503, "ANUREA").toInt(), 6);

    // Two animals in a group give their count but no mean.
    exec(QStringLiteral("DELETE FROM dv_indakt WHERE IDFODID = '070000010003232'"));
    // The second call must also clear what the first one stored: UREAFK goes from 28.3 back to
    // NULL. The deleted animal's test row is still there, but does not count without her row in
    // dv_indakt.
    inTransaction([&] { f.UpdateHerdUrea(); });
    EXPECT_EQ(bespm(202503, "ANUREAFK").toInt(), 2);
    EXPECT_TRUE(bespm(202503, "UREAFK").isNull());
}

} // namespace
