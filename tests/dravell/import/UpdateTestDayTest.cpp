// The animals' test-day rows, control-year yields and body-condition scores of an import.
#include "DravellTestSupport.h"

#include "AnimalUpdate.h"

#include "Errors.h"
#include "SqliteDb.h"
#include "TestDayUpdate.h"
#include "YnkBer.h"

#include <sqlite3.h>

using namespace Dravell;

namespace {

class UpdateTestDayTest : public DravellHerdFixture {
protected:
    static constexpr int Key = 7123456;
    static inline const QString Cow = QStringLiteral("071234560012202");

    TTestDayUpdate update() { return TTestDayUpdate(herd(), common(), Key); }
    QVariant testDay(const QString &id, int testNo, const QString &column)
    {
        return SqliteDb::selectValue(herd(), QStringLiteral("SELECT %1 FROM dv_indpmfod WHERE IDFODID = ? AND IDPNR = ?").arg(column),
                                     {id, testNo});
    }
    QVariant yearRow(const QString &id, int year, const QString &column)
    {
        return SqliteDb::selectValue(herd(),
                                     QStringLiteral("SELECT %1 FROM dv_indpmaar WHERE IDFODID = ? AND IDKONAAR = ?").arg(column),
                                     {id, year});
    }
    void stage(const QString &table, const QString &columns, const QVariantList &values)
    {
        QStringList marks;
        for (int i = 0; i <= values.size(); ++i)
            marks << QStringLiteral("?");
        SqliteDb::exec(common(),
                       QStringLiteral("INSERT INTO %1 (IDBFORBES, %2) VALUES (%3)").arg(table, columns, marks.join(u',')),
                       QVariantList{Key} + values);
    }
};

TEST_F(UpdateTestDayTest, TestDayValuesByYieldCodeMilkAndUrea)
{
    struct Case {
        const char *name;
        int yieldCode;
        bool codeEmpty;
        double milk;
        double urea;
        bool otherHerd;
        const char *expected; // KDAVKAST|VIKGMJK|VIKGECM|PCFETT|ANCELL|KDJUVKLASS|UREA|KDANBES
    };
    const int ecm = EcmKg(20, 4.1, 3.4);
    const Case cases[] = {
        {"milking", 1, false, 20, 0, false, "1|20|%1|4.1|150|3|0|NULL"},
        {"dry cow", 5, false, 20, 30, false, "5|NULL|NULL|NULL|NULL|NULL|NULL|NULL"},
        {"code 8", 8, false, 20, 30, false, "8|NULL|NULL|NULL|NULL|NULL|NULL|NULL"},
        {"no code", 0, true, 20, 30, false, "NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"},
        {"no milk", 1, false, 0, 30, true, "1|NULL|NULL|4.1|150|3|NULL|1"},
        {"no urea", 1, false, 20, -1, false, "1|20|%1|4.1|150|3|NULL|NULL"},
    };
    int testNo = 202501;
    for (const Case &c : cases) {
        TTestDayUpdate u = update();
        ASSERT_TRUE(u.OpenTestDay(Cow, testNo));
        u.UpdateTestDayValues(c.yieldCode, 7, c.milk, 4.1, 3.4, 150, 140, QStringLiteral(" 3 "), c.urea, c.otherHerd,
                              c.codeEmpty);
        const QStringList got = rows(QStringLiteral("SELECT KDAVKAST, VIKGMJK, VIKGECM, PCFETT, ANCELL, KDJUVKLASS, UREA, "
                                                    "KDANBES FROM dv_indpmfod WHERE IDPNR = ?"),
                                     {testNo});
        ASSERT_EQ(got.size(), 1) << c.name;
        EXPECT_EQ(got[0], QString::fromLatin1(c.expected).replace(QStringLiteral("%1"), QString::number(ecm))) << c.name;
        EXPECT_EQ(testDay(Cow, testNo, "KDDIVMAS").toInt(), 7) << c.name;
        EXPECT_EQ(testDay(Cow, testNo, "IDDJGRP").toInt(), 0) << c.name;
        ++testNo;
    }
}

TEST_F(UpdateTestDayTest, OpenTestDayRefusesTestZeroAndAnUdderClassThatIsNoNumberFails)
{
    TTestDayUpdate u = update();
    EXPECT_FALSE(u.OpenTestDay(Cow, 0));
    ASSERT_TRUE(u.OpenTestDay(Cow, 202501));
    ASSERT_TRUE(u.OpenTestDay(Cow, 202501)); // the same row again, no second row
    EXPECT_EQ(SqliteDb::selectValue(herd(), QStringLiteral("SELECT count(*) FROM dv_indpmfod")).toInt(), 1);
    EXPECT_THROW(u.UpdateTestDayValues(1, QVariant(), 20, 4, 3, 100, 100, QStringLiteral("x"), 20, false, false),
                 ConvertError);
}

TEST_F(UpdateTestDayTest, YearYieldsAndTheRunningPeriodsDeviationFromTheHerd)
{
    const QString cols = QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDKONTAAR, KVDAGKAR, VIDKGMJ, "
                                        "VIDKGFETT, VIDKGPROT, VIDSKGECM, MEKGFETT, MEKGPROT");
    // Same days as the herd: ECM above the herd.
    stage("dv_b86060", cols, {7, 123456, 12, 20, 2, 12, 9999, 305, 9000.4, 380.5, 310, 9200, 4.2, 3.4});
    // Another number of days, and above a year.
    stage("dv_b86060", cols, {7, 123456, 13, 20, 2, 13, 9999, 300, 8000, 340, 270, 8100, 0, 0});
    stage("dv_b86060", cols, {7, 123456, 14, 20, 2, 14, 9999, 400, 8000, 340, 270, 8100, 0, 0});
    // A control year: no deviation; rows without year or days are passed over.
    stage("dv_b86060", cols, {7, 123456, 12, 20, 2, 12, 2024, 305, 9000, 380, 310, 9200, 0, 0});
    stage("dv_b86060", cols, {7, 123456, 15, 20, 2, 15, 2024, 0, 9000, 380, 310, 9200, 0, 0});
    stage("dv_b86060", cols, {7, 123456, 15, 20, 2, 15, 0, 305, 9000, 380, 310, 9200, 0, 0});
    TTestDayUpdate u = update();
    int steps = 0;
    u.Step = [&] { ++steps; };
    u.UpdateYearYields(202503, 305, 9000);
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(rows("SELECT PNRUPD, KVDAGKAR, VIDKGMJ, VIDKGFETT, VIDKGECM, MEKGFETT, KDAVBE, VIKGAVBE, PCFETT, PCPROT "
                   "FROM dv_indpmaar WHERE IDFODID = ? AND IDKONAAR = 9999",
                   {Cow}),
              QStringList{"202503|305|9000|380|9200|4|0|200|4.2|3.4"});
    EXPECT_EQ(yearRow("071234560013202", 9999, "KDAVBE").toInt(), 1);
    EXPECT_EQ(yearRow("071234560013202", 9999, "VIKGAVBE").toInt(), 300);
    EXPECT_EQ(yearRow("071234560014202", 9999, "KDAVBE").toInt(), 1);
    EXPECT_TRUE(yearRow("071234560014202", 9999, "VIKGAVBE").isNull());
    EXPECT_TRUE(yearRow(Cow, 2024, "KDAVBE").isNull());
    EXPECT_EQ(SqliteDb::selectValue(herd(), QStringLiteral("SELECT count(*) FROM dv_indpmaar")).toInt(), 4);
}

TEST_F(UpdateTestDayTest, YearYieldsTakenAgainKeepWhatTheRowDoesNotGive)
{
    // The herd has the years from an earlier file, with the running period's deviation.
    exec("INSERT INTO dv_indpmaar (IDFODID, IDKONAAR, PNRUPD, KVDAGKAR, VIDKGMJ, KDAVBE, VIKGAVBE, PCFETT, PCPROT) "
         "VALUES (?, 9999, 202502, 280, 8500, 0, 150, 4.1, 3.3), (?, 9999, 202502, 350, 8500, 0, 150, 4.1, 3.3), "
         "(?, 2024, 202502, 305, 8500, 7, 8, 9, 10)",
         {Cow, QStringLiteral("071234560013202"), Cow});
    const QString cols = QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDKONTAAR, KVDAGKAR, VIDKGMJ, "
                                        "VIDKGFETT, VIDKGPROT, VIDSKGECM, MEKGFETT, MEKGPROT");
    // No milk: the percentages stay; above a year: the deviation stays.
    stage("dv_b86060", cols, {7, 123456, 12, 20, 2, 12, 9999, 305, 0, 0, 0, 0, 0, 0});
    stage("dv_b86060", cols, {7, 123456, 13, 20, 2, 13, 9999, 400, 8000, 344, 272, 8100, 0, 0});
    // A control year twice: the later row's values stay; the columns it does not give too.
    stage("dv_b86060", cols, {7, 123456, 12, 20, 2, 12, 2024, 300, 9000, 380, 310, 9200, 0, 0});
    stage("dv_b86060", cols, {7, 123456, 12, 20, 2, 12, 2024, 310, 9100, 380, 310, 9200, 0, 0});
    update().UpdateYearYields(202503, 400, 9000);
    EXPECT_EQ(rows("SELECT IDFODID, IDKONAAR, PNRUPD, KVDAGKAR, VIDKGMJ, KDAVBE, VIKGAVBE, PCFETT, PCPROT "
                   "FROM dv_indpmaar ORDER BY IDFODID, IDKONAAR"),
              (QStringList{"071234560012202|2024|202503|310|9100|7|8|9|10",
                           "071234560012202|9999|202503|305|0|1|305|4.1|3.3",
                           "071234560013202|9999|202503|400|8000|0|-900|4.3|3.4"}));

    // Without the herd's days the running period takes only the yields.
    update().UpdateYearYields(202504, 0, 0);
    EXPECT_EQ(rows("SELECT PNRUPD, KDAVBE, VIKGAVBE, PCFETT FROM dv_indpmaar WHERE IDKONAAR = 9999 ORDER BY IDFODID"),
              (QStringList{"202504|1|305|4.1", "202504|0|-900|4.3"}));
}

TEST_F(UpdateTestDayTest, BodyConditionGoesToTheAnimalAndItsNearestTest)
{
    exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202502, '2025-10-10'), (202503, '2025-11-12'), (202504, NULL)");
    TTestDayUpdate u = update();
    struct Case {
        const char *date;
        int testNo;
    };
    for (const Case &c : {Case{"2025-10-20", 202502}, Case{"2025-10-30", 202503}, Case{"2025-11-26", 202503},
                          Case{"2025-11-27", 0}, Case{"2025-09-01", 202502}})
        EXPECT_EQ(u.FindTestNoByDate(D(c.date)), c.testNo) << c.date;

    const QString a = QStringLiteral("001234560021202"), b = QStringLiteral("001234560022202"),
                  c = QStringLiteral("001234560023202");
    exec("INSERT INTO dv_indakt (IDFODID) VALUES (?), (?)", {a, b});
    exec("INSERT INTO dv_indakt (IDFODID, KDHULL, DAHULL, KDHULLMAN) VALUES (?, 4.0, '2025-12-20', 1)", {c});
    const QString cols = QStringLiteral("IDBES, IDONR, IDFAAR, KDKOEN, DAHULL, KDHULL");
    stage("dv_b86021", cols, {123456, 21, 20, 2, "2025-10-30", 3.5});
    stage("dv_b86021", cols, {123456, 21, 20, 2, "2025-10-20", 3.0});
    stage("dv_b86021", cols, {123456, 22, 20, 2, "2025-10-20", 2.5});
    stage("dv_b86021", cols, {123456, 23, 20, 2, "2025-12-10", 3.25});

    u.UpdateBodyCondition(); // the herd does not take the scores
    EXPECT_TRUE(SqliteDb::selectValue(herd(), QStringLiteral("SELECT KDHULL FROM dv_indakt WHERE IDFODID = ?"), {a}).isNull());

    exec("UPDATE dv_besvar SET KDUPPDHULL = 1");
    ASSERT_EQ(SqliteDb::selectValue(herd(), QStringLiteral("SELECT count(*) FROM dv_besvar WHERE KDUPPDHULL = 1")).toInt(), 1);
    u.UpdateBodyCondition();
    EXPECT_EQ(rows("SELECT IDFODID, KDHULL, DAHULL, KDHULLMAN FROM dv_indakt ORDER BY IDFODID"),
              (QStringList{a + "|3.5|2025-10-30|0", b + "|2.5|2025-10-20|0", c + "|4|2025-12-20|1"}));
    EXPECT_EQ(rows("SELECT IDFODID, IDPNR, KDHULL, DAHULL, KDHULLMAN FROM dv_indpmfod ORDER BY IDFODID, IDPNR"),
              (QStringList{a + "|202503|3.5|2025-10-30|0", b + "|202502|2.5|2025-10-20|0"}));
}

TEST_F(UpdateTestDayTest, SummaryRowsGiveThePreviousAndCurrentTestOrARowForTheFilesTest)
{
    exec("INSERT INTO dv_indakt (IDFODID, KDAMKO, ANLAKT) VALUES (?, 1, 2)", {Cow});
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    animals.FileTestNo = 202503;
    animals.FileTestDate = D("2025-11-12");
    TTestDayUpdate u = update();

    // Bought after the previous test (2025-10-10), tested now: the previous test was taken
    // in another herd.
    TStagingRow row;
    row.values = {{"IDFOR", 7}, {"IDBES", 123456.0}, {"IDONR", 12}, {"IDFAAR", 20}, {"IDSENPNR", 202503.0},
                  {"DAINK", "2025-10-20"}, {"KDAVKASTF", 1}, {"VIKGMJF", 25.0}, {"PCFETTF", 4.0}, {"PCPROTF", 3.3},
                  {"UREAF", QVariant()}, {"KDAVKASTS", 5}, {"KDDIVMASS", 2}, {"VIKGMJS", 20.0}, {"UREAS", 30}};
    u.UpdateSummaryTestDays(row, animals, D("2025-10-10"));
    EXPECT_EQ(rows("SELECT IDPNR, KDAVKAST, KDDIVMAS, VIKGMJK, UREA, KDANBES, KDAMKO, ANLAKT FROM dv_indpmfod ORDER BY IDPNR"),
              (QStringList{"202502|1|NULL|25|NULL|1|NULL|NULL", "202503|5|2|NULL|NULL|NULL|1|2"}));

    // A cow whose latest test is older only gets the file's test with its yield code.
    const QString other = QStringLiteral("071234560013202");
    row.values.insert("IDONR", 13);
    row.values.insert("IDSENPNR", 202501.0);
    row.values.insert("KDAVKASTS", 1);
    u.UpdateSummaryTestDays(row, animals, D("2025-10-10"));
    EXPECT_EQ(rows("SELECT IDPNR, KDAVKAST, VIKGMJK FROM dv_indpmfod WHERE IDFODID = ?", {other}),
              QStringList{"202503|1|NULL"});
}

TEST_F(UpdateTestDayTest, SummaryRowsCurrentTestTakesTheWeightWithItsValuesAndKeepsItsGroup)
{
    exec("INSERT INTO dv_indakt (IDFODID, KDAMKO, ANLAKT) VALUES (?, 0, 3)", {Cow});
    exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP, VILEVVIKT, KDHULL) VALUES (?, 202503, 6, 500, 3.5)", {Cow});
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    animals.FileTestNo = 202503;
    animals.UpdWeightFromGirth = true;
    TStagingRow row;
    row.values = {{"IDFOR", 7}, {"IDBES", 123456.0}, {"IDONR", 12}, {"IDFAAR", 20}, {"IDSENPNR", 202503.0},
                  {"KDAVKASTF", 1}, {"VIKGMJF", 25.0}, {"KDAVKASTS", 1}, {"VIKGMJS", 30.0}, {"PCFETTS", 4.0},
                  {"PCPROTS", 3.4}, {"LAKTNR", 3}, {"LAKTNRBROM", 3}, {"VILEVVIKT", 612}};
    update().UpdateSummaryTestDays(row, animals, QDate());
    EXPECT_EQ(rows("SELECT IDPNR, IDDJGRP, KDAVKAST, VIKGMJK, VIKGECM, KDAMKO, ANLAKT, VILEVVIKT, KDHULL "
                   "FROM dv_indpmfod ORDER BY IDPNR"),
              (QStringList{QStringLiteral("202502|0|1|25|%1|NULL|NULL|NULL|NULL").arg(EcmKg(25, 0, 0)),
                           QStringLiteral("202503|6|1|30|%1|0|3|612|3.5").arg(EcmKg(30, 4, 3.4))}));
}

TEST_F(UpdateTestDayTest, SummaryTestDayThatCannotBeAppendedIsPassedOverAndAFailedWriteStopsTheRow)
{
    exec("INSERT INTO dv_indakt (IDFODID, KDAMKO, ANLAKT) VALUES (?, 0, 2)", {Cow});
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    animals.FileTestNo = 202503;
    TStagingRow row;
    row.values = {{"IDFOR", 7}, {"IDBES", 123456.0}, {"IDONR", 12}, {"IDFAAR", 20}, {"IDSENPNR", 202503.0},
                  {"KDAVKASTF", 1}, {"VIKGMJF", 25.0}, {"KDAVKASTS", 1}, {"VIKGMJS", 30.0}};

    // The previous test cannot be appended: as when its row cannot be opened, the cow
    // gets only the file's test with its yield code.
    exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON dv_indpmfod WHEN NEW.IDPNR = 202502 "
         "BEGIN SELECT RAISE(ABORT, 'nej'); END");
    update().UpdateSummaryTestDays(row, animals, QDate());
    EXPECT_EQ(rows("SELECT IDPNR, KDAVKAST, VIKGMJK, ANLAKT FROM dv_indpmfod"), QStringList{"202503|1|NULL|NULL"});

    // Both days are there now, but the current one refuses its new values: the failure
    // is the run's, and the day keeps what it had.
    exec("DROP TRIGGER refuse");
    exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP) VALUES (?, 202502, 4)", {Cow});
    exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON dv_indpmfod WHEN OLD.IDPNR = 202503 "
         "BEGIN SELECT RAISE(ABORT, 'nej'); END");
    EXPECT_THROW(update().UpdateSummaryTestDays(row, animals, QDate()), DbError);
    EXPECT_EQ(rows("SELECT IDPNR, IDDJGRP, KDAVKAST, VIKGMJK, ANLAKT FROM dv_indpmfod ORDER BY IDPNR"),
              (QStringList{"202502|4|1|25|NULL", "202503|0|1|NULL|NULL"}));
}

TEST_F(UpdateTestDayTest, SummaryTestDaysThatRefuseTheOneStatementWriteGoInThroughTheOpenedRow)
{
    exec("INSERT INTO dv_indakt (IDFODID, KDAMKO, ANLAKT) VALUES (?, 0, 2)", {Cow});
    // The previous test is there with a group of its own, the file's test is not.
    exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP, VIKGMJK) VALUES (?, 202502, 4, 99)", {Cow});
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    animals.FileTestNo = 202503;
    TStagingRow row;
    row.values = {{"IDFOR", 7}, {"IDBES", 123456.0}, {"IDONR", 12}, {"IDFAAR", 20}, {"IDSENPNR", 202503.0},
                  {"KDAVKASTF", 1}, {"VIKGMJF", 25.0}, {"UREAF", 20}, {"KDAVKASTS", 2}, {"VIKGMJS", 30.0},
                  {"PCFETTS", 4.0}, {"PCPROTS", 3.4}, {"KDJUVKLS", " 3 "}};
    // An append that brings values is refused, so each day is opened and then set.
    exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON dv_indpmfod WHEN NEW.KDAVKAST IS NOT NULL "
         "BEGIN SELECT RAISE(ABORT, 'nej'); END");
    update().UpdateSummaryTestDays(row, animals, QDate());
    EXPECT_EQ(rows("SELECT IDPNR, IDDJGRP, KDAVKAST, VIKGMJK, VIKGECM, PCFETT, KDJUVKLASS, UREA, KDAMKO, ANLAKT "
                   "FROM dv_indpmfod ORDER BY IDPNR"),
              (QStringList{QStringLiteral("202502|4|1|25|%1|NULL|NULL|20|NULL|NULL").arg(EcmKg(25, 0, 0)),
                           QStringLiteral("202503|0|2|30|%1|4|3|NULL|0|2").arg(EcmKg(30, 4, 3.4))}));
}

TEST_F(UpdateTestDayTest, SummaryTestDaysOfThePreviousTestAreSetByTheirKeyAsTheAppendSetsThem)
{
    // The summary rows of cows 12-18 (IDONR), the file's test 202503.
    const auto summaryRow = [](int number, const QVariantMap &values) {
        TStagingRow row;
        row.values = {{"IDFOR", 7}, {"IDBES", 123456.0}, {"IDONR", number}, {"IDFAAR", 20}, {"IDSENPNR", 202503.0},
                      {"KDAVKASTF", 1}, {"VIKGMJF", 25.0}, {"PCFETTF", 4.0}, {"PCPROTF", 3.3}, {"ANCELLF", 120.0},
                      {"KDAVKASTS", 1}, {"VIKGMJS", 30.0}, {"PCFETTS", 4.1}, {"PCPROTS", 3.4}, {"KDJUVKLS", " 3 "},
                      {"UREAS", 25}, {"KDDIVMASS", QStringLiteral("2")}, {"LAKTNR", 2}, {"LAKTNRBROM", 2},
                      {"VILEVVIKT", 600}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.values.insert(it.key(), it.value());
        return row;
    };
    const auto id = [](int number) { return QStringLiteral("0712345600%1").arg(number) + QStringLiteral("202"); };
    // The walk's statements that set a day by its key.
    struct TSets {
        QStringList statements;
        static int onStatement(unsigned, void *self, void *statement, void *)
        {
            const QString text = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
            if (text.startsWith(QLatin1String("UPDATE dv_indpmfod")))
                static_cast<TSets *>(self)->statements << text;
            return 0;
        }
    };
    // Every test day as stored, with its row id and each value's storage class.
    const auto testDays = [&] {
        QStringList columns;
        for (const QString &name : rows("SELECT name FROM pragma_table_info('dv_indpmfod')"))
            columns << QStringLiteral("quote(%1)").arg(name);
        return rows(QStringLiteral("SELECT rowid, %1 FROM dv_indpmfod ORDER BY rowid").arg(columns.join(u',')));
    };
    // byKey: 0 appends every day, 1 sets the previous test's days first, 2 those of the
    // file's test too.
    const auto walk = [&](int byKey, bool trigger, int *sets) {
        exec("DELETE FROM dv_indpmfod");
        exec("DELETE FROM dv_indakt");
        exec("DROP TABLE IF EXISTS temp.appended");
        exec("DROP TRIGGER IF EXISTS temp.counted");
        for (int number = 12; number <= 18; ++number)
            exec("INSERT INTO dv_indakt (IDFODID, KDAMKO, ANLAKT) VALUES (?, 1, ?)", {id(number), number % 3});
        // Cows 12, 13 and 16 have both days, 14 the previous one, 17 none; the previous
        // day of cow 15 and the file's of cow 18 are there under a blob of the identity.
        for (const int number : {12, 13, 14, 16})
            exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP, VIKGMJK, KDAVKAST) VALUES (?, 202502, 3, 11, 2)",
                 {id(number)});
        for (const int number : {12, 13, 16})
            exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP, VIKGMJK, KDDIVMAS) VALUES (?, 202503, 5, 12.5, 7)",
                 {id(number)});
        exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP) VALUES (CAST(? AS BLOB), 202502, 9)", {id(15)});
        exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP) VALUES (CAST(? AS BLOB), 202503, 8)", {id(18)});
        if (trigger) {
            exec("CREATE TEMP TABLE appended (IDFODID, IDPNR)");
            exec("CREATE TEMP TRIGGER counted BEFORE INSERT ON main.dv_indpmfod "
                 "BEGIN INSERT INTO appended VALUES (NEW.IDFODID, NEW.IDPNR); END");
        }
        TAnimalUpdate animals(*globals, herd(), common(), Key);
        animals.FileTestNo = 202503;
        animals.UpdWeightFromGirth = true;
        TTestDayUpdate u = update();
        // Cow 13's days already hold what her row brings; so does cow 12's previous day.
        u.UpdateSummaryTestDays(summaryRow(13, {}), animals, QDate());
        u.UpdateSummaryTestDays(summaryRow(12, {{"VIKGMJS", 31.0}}), animals, QDate());

        TSets traced;
        sqlite3 *handle = SqliteDb::handle(herd());
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &TSets::onStatement, &traced);
        if (byKey > 0)
            u.BeginSummaryTestDays(animals.FileTestNo, byKey == 2);
        // A day gone since the walk began is appended again.
        exec("DELETE FROM dv_indpmfod WHERE IDFODID = ? AND IDPNR = 202502", {id(14)});
        for (const TStagingRow &row :
             {summaryRow(12, {{"VIKGMJS", 32.5}, {"ANCELLS", 140.0}}), summaryRow(13, {}),
              summaryRow(14, {{"KDAVKASTF", 2}, {"VIKGMJF", 25}}), summaryRow(15, {{"UREAS", QVariant()}}),
              summaryRow(16, {{"IDSENPNR", 202501.0}, {"KDAVKASTS", 3}}), summaryRow(17, {{"VIKGMJS", 20.0}}),
              summaryRow(17, {{"VIKGMJS", 21.0}, {"KDAVKASTS", 5}}), summaryRow(18, {})})
            u.UpdateSummaryTestDays(row, animals, QDate());
        u.EndSummaryTestDays();
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        *sets = int(traced.statements.size());
        QStringList outcome = testDays();
        if (trigger)
            outcome << rows("SELECT quote(IDFODID), IDPNR FROM appended ORDER BY rowid");
        return outcome;
    };
    int sets = 0;
    const QStringList appended = walk(0, false, &sets);
    EXPECT_EQ(sets, 0);
    // Both days of each cow tested at the file's test are set first, and the file's day
    // of cow 16: all but the appends of cows 14, 15, 17 (her first row) and 18 find
    // their day.
    EXPECT_EQ(walk(2, false, &sets), appended);
    EXPECT_EQ(sets, 15);
    EXPECT_EQ(walk(1, false, &sets), appended);
    // The previous test's day of each cow tested at the file's test is set first: cows
    // 12 and 13, 14 (gone, so appended again), 15 and 18 (none under the text, so
    // appended), and 17 twice (appended by her first row).
    EXPECT_EQ(sets, 7);
    // The blob days stay, beside the new days.
    EXPECT_EQ(rows("SELECT IDPNR, typeof(IDFODID), IDDJGRP FROM dv_indpmfod WHERE CAST(IDFODID AS TEXT) IN (?, ?) "
                   "ORDER BY rowid",
                   {id(15), id(18)}),
              (QStringList{"202502|blob|9", "202503|blob|8", "202502|text|0", "202503|text|0", "202502|text|0",
                           "202503|text|0"}));

    // A trigger on the table sees each append, also one that finds its day there: the
    // walk appends then, as it always did.
    const QStringList appendedUnderTrigger = walk(0, true, &sets);
    EXPECT_EQ(walk(2, true, &sets), appendedUnderTrigger);
    EXPECT_EQ(sets, 0);
}

TEST_F(UpdateTestDayTest, TestDayRecordsWriteEveryTestAndTheCurrentYield)
{
    exec("INSERT INTO dv_indakt (IDFODID) VALUES (?)", {Cow});
    const QString cols = QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDPNR, KDAVKAST, VIKGMJ, PCFETT, "
                                        "PCPROT, ANCELL, KDJUVKL, UREA, KDANBES");
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202503, 1, 30.0, 4.0, 3.4, 120, "2", 25, 0});
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202502, 1, 28.0, 4.1, 3.3, 90, "", 0, 1});
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    animals.FileTestNo = 202503;
    TTestDayUpdate u = update();
    u.UpdateTestDayRecords(animals);
    EXPECT_EQ(rows("SELECT IDPNR, KDAVKAST, VIKGMJK, ANCELL, KDJUVKLASS, UREA, KDANBES FROM dv_indpmfod ORDER BY IDPNR"),
              (QStringList{"202502|1|28|90|NULL|0|1", "202503|1|30|120|2|25|NULL"}));
    EXPECT_EQ(rows("SELECT IDPNR FROM dv_bespm ORDER BY IDPNR"), (QStringList{"202502", "202503"}));
    EXPECT_EQ(rows("SELECT VIKGMJK, VIKGMJKMAL FROM dv_indakt"), QStringList{"30|30"});
}

} // namespace

namespace {

TEST_F(UpdateTestDayTest, TestDayRecordsOfOneTestTwiceAndWithoutYieldAndTestZero)
{
    // A test day the herd has keeps its animal group and takes the record's values.
    exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP, VIKGMJK, ANCELL) VALUES (?, 202501, 4, 31, 200)", {Cow});
    const QString cols = QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDPNR, KDAVKAST, VIKGMJ, PCFETT, "
                                        "PCPROT, ANCELL, KDJUVKL, UREA, KDANBES");
    // Cow 12: test 202501 reported by two records; the later one (as stored) wins.
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202501, 1, 30.0, 4.0, 3.4, 120, "2", 25, 0});
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202501, 1, 22.0, 4.0, 3.4, 90, " 3 ", QVariant(), 1});
    // A dry cow's record leaves the yields empty; a blank code too.
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202502, 5, 30.0, 4.0, 3.4, 120, "2", 25, 0});
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202503, QVariant(), 30.0, 4.0, 3.4, 120, "2", 25, 0});
    // Test 0 opens no test day but is a test of the herd.
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 0, 1, 30.0, 4.0, 3.4, 120, "2", 25, 0});
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    animals.FileTestNo = 202509;
    int steps = 0;
    TTestDayUpdate u = update();
    u.Step = [&steps] { ++steps; };
    u.UpdateTestDayRecords(animals);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(rows("SELECT IDPNR, IDDJGRP, KDAVKAST, VIKGMJK, VIKGECM, ANCELL, KDJUVKLASS, UREA, KDANBES "
                   "FROM dv_indpmfod ORDER BY IDPNR"),
              (QStringList{QStringLiteral("202501|4|1|22|%1|90|3|NULL|1").arg(EcmKg(22, 4, 3.4)),
                           "202502|0|5|NULL|NULL|NULL|NULL|NULL|NULL", "202503|0|NULL|NULL|NULL|NULL|NULL|NULL|NULL"}));
    EXPECT_EQ(rows("SELECT IDPNR FROM dv_bespm ORDER BY IDPNR"), (QStringList{"0", "202501", "202502", "202503"}));
}

TEST_F(UpdateTestDayTest, TestDayRecordsAppendOnlyTheTestsTheHerdLacks)
{
    // The herd has one test of the file already (with its date) and one the file lacks.
    exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202412, '2024-12-10'), (202502, '2025-02-11')");
    const QString cols = QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDPNR, KDAVKAST, VIKGMJ");
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202503, 1, 30.0});
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202502, 1, 28.0});
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202501, 1, 27.0});
    stage("dv_b86002", cols, {7, 123456, 13, 20, 2, 13, 202503.4, 1, 20.0});
    stage("dv_b86002", cols, {7, 123456, 13, 20, 2, 13, 202501, 1, 21.0});
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    animals.FileTestNo = 202503;
    TTestDayUpdate u = update();
    u.UpdateTestDayRecords(animals);
    EXPECT_EQ(rows("SELECT IDPNR, DAPROVMJK FROM dv_bespm ORDER BY rowid"),
              (QStringList{"202412|2024-12-10", "202502|2025-02-11", "202503|NULL", "202501|NULL"}));
}

TEST_F(UpdateTestDayTest, AStagingTableThatLostItsIndexGivesTheTestsAndRecordsInTheSameOrder)
{
    // Stored out of the order the records are applied in (animal, then test descending).
    SqliteDb::exec(common(), QStringLiteral("DROP INDEX dv_b86002_PRIMARY"));
    exec("INSERT INTO dv_indakt (IDFODID) VALUES (?)", {Cow});
    const QString cols = QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDPNR, KDAVKAST, VIKGMJ");
    stage("dv_b86002", cols, {7, 123456, 13, 20, 2, 13, 202504, 1, 20.0});
    stage("dv_b86002", cols, {7, 123456, 13, 20, 2, 13, 202502, 1, 21.0});
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202501, 1, 27.0});
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202503, 1, 30.0});
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    animals.FileTestNo = 202503;
    TTestDayUpdate u = update();
    u.UpdateTestDayRecords(animals);
    EXPECT_EQ(rows("SELECT IDPNR FROM dv_bespm ORDER BY rowid"), (QStringList{"202503", "202501", "202504", "202502"}));
    EXPECT_EQ(rows("SELECT IDPNR, VIKGMJK FROM dv_indpmfod WHERE IDFODID = ? ORDER BY rowid", {Cow}),
              (QStringList{"202503|30", "202501|27"}));
    EXPECT_EQ(rows("SELECT VIKGMJK FROM dv_indakt WHERE IDFODID = ?", {Cow}), QStringList{"30"});
}

TEST_F(UpdateTestDayTest, AnUdderClassThatIsNoNumberStopsTheTestDayRecordsUnlessTheRecordHasNoYield)
{
    const QString cols = QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDPNR, KDAVKAST, VIKGMJ, KDJUVKL");
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202502, 8, 30.0, "x"});
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    update().UpdateTestDayRecords(animals);
    EXPECT_EQ(testDay(Cow, 202502, "KDAVKAST").toInt(), 8);

    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202503, 1, 30.0, "x"});
    try {
        update().UpdateTestDayRecords(animals);
        ADD_FAILURE() << "no ConvertError";
    } catch (const ConvertError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("'x' är inte ett giltigt heltal"));
    }
}

TEST_F(UpdateTestDayTest, TheFirstBadUdderClassInTheOrderTheRecordsAreAppliedIsTheOneTold)
{
    // Applied by animal number, then the latest test first, then as stored; another
    // herd's records are not read at all.
    const QString cols = QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDPNR, KDAVKAST, VIKGMJ, KDJUVKL");
    stage("dv_b86002", cols, {7, 123456, 12, 20, 2, 12, 202503, 1, 30.0, "a"});
    stage("dv_b86002", cols, {7, 123456, 5, 20, 2, 5, 202501, 1, 30.0, "b"});
    stage("dv_b86002", cols, {7, 123456, 5, 20, 2, 5, 202502, 1, 30.0, " c "});
    stage("dv_b86002", cols, {7, 123456, 5, 20, 2, 5, 202502, 1, 30.0, "d"});
    stage("dv_b86002", cols, {7, 123456, 5, 20, 2, 5, 202502, 5, 30.0, "e"});
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_b86002 (IDBFORBES, IDBONR, IDPNR, KDAVKAST, KDJUVKL) "
                                            "VALUES (?, 1, 202502, 1, 'f')"),
                   {Key + 1});
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    try {
        update().UpdateTestDayRecords(animals);
        ADD_FAILURE() << "no ConvertError";
    } catch (const ConvertError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("'c' är inte ett giltigt heltal"));
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indpmfod"), QStringList{"0"});
}

TEST_F(UpdateTestDayTest, ARefusedUdderClassLeavesTheHerdsTestsAndTestDaysAsTheyWere)
{
    // The tests and test days of the records before the refused one are not kept, with the
    // herd outside a transaction too; classes that only read as numbers once trimmed, and
    // a number, do not stop the records.
    const QString cols = QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDPNR, KDAVKAST, VIKGMJ, KDJUVKL");
    stage("dv_b86002", cols, {7, 123456, 3, 20, 2, 3, 202504, 1, 30.0, " 12 "});
    stage("dv_b86002", cols, {7, 123456, 4, 20, 2, 4, 202504, 1, 30.0, 3});
    stage("dv_b86002", cols, {7, 123456, 5, 20, 2, 5, 202503, 1, 30.0, "-4"});
    stage("dv_b86002", cols, {7, 123456, 6, 20, 2, 6, 202503, 1, 30.0, "4x"});
    const QStringList tests = rows("SELECT IDPNR FROM dv_bespm ORDER BY rowid");
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    try {
        update().UpdateTestDayRecords(animals);
        ADD_FAILURE() << "no ConvertError";
    } catch (const ConvertError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("'4x' är inte ett giltigt heltal"));
    }
    EXPECT_EQ(rows("SELECT IDPNR FROM dv_bespm ORDER BY rowid"), tests);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indpmfod"), QStringList{"0"});

    SqliteDb::exec(common(), QStringLiteral("DELETE FROM dv_b86002 WHERE KDJUVKL = '4x'"));
    update().UpdateTestDayRecords(animals);
    EXPECT_EQ(rows("SELECT IDPNR, KDJUVKLASS FROM dv_indpmfod ORDER BY IDFODID"),
              (QStringList{"202504|12", "202504|3", "202503|-4"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_bespm WHERE IDPNR IN (202503, 202504)"), QStringList{"2"});
}

} // namespace

namespace {

TEST_F(UpdateTestDayTest, TestDayRecordsTakeOddStagingFormsAsTheRowByRowCodeDoes)
{
    // Values the reader does not store as plain numbers: a code with a fraction, or text,
    // or blanks; an udder class with blanks after it or a NUL inside; urea as text.
    struct Case {
        const char *name;
        QVariant testNo, code, milk, udder, urea;
        const char *expected; // test|typeof(KDAVKAST)|KDAVKAST|VIKGMJK|KDJUVKLASS|UREA; "" for no row
    };
    const Case cases[] = {
        {"code with a fraction", 202502, 4.9, 30.0, "2", 25, "202502|integer|4|30|2|25"},
        {"no-yield code with a fraction", 202502, 8.2, 30.0, "2", 25, "202502|integer|8|NULL|NULL|NULL"},
        {"code as text", 202502, "x", 30.0, "2", 25, "202502|integer|0|30|2|25"},
        {"blank code", 202502, " ", 30.0, "2", 25, "202502|null|NULL|NULL|NULL|NULL"},
        {"udder with blanks after it", 202502, 1, 30.0, QStringLiteral("4 \t"), 25, "202502|integer|1|30|4|25"},
        {"udder with a NUL", 202502, 1, 30.0, QString(QStringLiteral("9") + QChar(0)), 25, "202502|integer|1|30|9|25"},
        {"urea as text", 202502, 1, 30.0, "2", "a", "202502|integer|1|30|2|0"},
        {"urea below zero", 202502, 1, 30.0, "2", -1, "202502|integer|1|30|2|NULL"},
        {"urea without milk", 202502, 1, 0, "2", 25, "202502|integer|1|NULL|2|NULL"},
        {"test with a fraction", 202503.4, 1, 30.0, "2", 25, "202503|integer|1|30|2|25"},
        {"test rounding to 0", 0.4, 1, 30.0, "2", 25, ""},
    };
    const QString cols = QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDPNR, KDAVKAST, VIKGMJ, KDJUVKL, UREA");
    int number = 0;
    for (const Case &c : cases) {
        ++number;
        stage("dv_b86002", cols, {7, 123456, number, 20, 2, number, c.testNo, c.code, c.milk, c.udder, c.urea});
    }
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    update().UpdateTestDayRecords(animals);
    number = 0;
    for (const Case &c : cases) {
        ++number;
        const QStringList got = rows(QStringLiteral("SELECT IDPNR, typeof(KDAVKAST), KDAVKAST, VIKGMJK, KDJUVKLASS, UREA "
                                                    "FROM dv_indpmfod WHERE IDFODID = ?"),
                                     {FormatFodId(7, 123456, number, 20, 2)});
        EXPECT_EQ(got.join(u';'), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST_F(UpdateTestDayTest, TestDayRecordsTakeValuesAtTheEdgesOfTheirLimitsWithTheirTypes)
{
    // Each value at the limit that keeps or drops it, and the type it is stored with: cells
    // are kept from one, milk and fat above zero, urea from zero and only with milk; a
    // code is its whole number, and 5 or 8 leaves every yield out.
    struct Case {
        const char *name;
        QVariant code, milk, cells, corrected, udder, urea;
        const char *expected; // typeof/value of KDAVKAST, VIKGMJK, VIKGECM (set or not), ANCELL, ANCELLKORR, KDJUVKLASS, UREA
    };
    const Case cases[] = {
        {"cells just below one", 1, 30.0, 0.99, 1, "2", 25, "integer|1|30|1|NULL|1|integer|2|integer|25"},
        {"corrected cells below one", 1, 30.0, 1.0, 0.5, "2", 25, "integer|1|30|1|1|NULL|integer|2|integer|25"},
        {"urea with a fraction", 1, 30.0, 120, 110, "2", 3.7, "integer|1|30|1|120|110|integer|2|real|3.7"},
        {"urea of zero", 1, 30.0, 120, 110, "2", 0, "integer|1|30|1|120|110|integer|2|integer|0"},
        {"urea of zero below zero", 1, 30.0, 120, 110, "2", -0.0, "integer|1|30|1|120|110|integer|2|integer|0"},
        {"milk below zero", 1, -3.0, 120, 110, "2", 25, "integer|1|NULL|0|120|110|integer|2|null|NULL"},
        {"udder class with a NUL", 1, 30.0, 120, 110, QString(QStringLiteral("7") + QChar(0)), 25,
         "integer|1|30|1|120|110|integer|7|integer|25"},
        {"udder class with blanks", 1, 30.0, 120, 110, QStringLiteral(" 3 "), 25,
         "integer|1|30|1|120|110|integer|3|integer|25"},
        {"dry code with a fraction", 5.7, 30.0, 120, 110, "2", 25, "integer|5|NULL|0|NULL|NULL|null|NULL|null|NULL"},
        {"dry code as a real", 8.0, 30.0, 120, 110, "2", 25, "integer|8|NULL|0|NULL|NULL|null|NULL|null|NULL"},
        {"code below the dry codes", 4.99, 30.0, 120, 110, "2", 25, "integer|4|30|1|120|110|integer|2|integer|25"},
        {"code beyond the integers", 1e20, 30.0, 120, 110, "2", 25,
         "integer|9223372036854775807|30|1|120|110|integer|2|integer|25"},
        {"code as text", "x", 30.0, 120, 110, "2", 25, "integer|0|30|1|120|110|integer|2|integer|25"},
        {"no code", QVariant(), 30.0, 120, 110, "2", 25, "null|NULL|NULL|0|NULL|NULL|null|NULL|null|NULL"},
    };
    const QString cols =
        QStringLiteral("IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDPNR, KDAVKAST, VIKGMJ, PCFETT, PCPROT, ANCELL, "
                       "ANCELLK, KDJUVKL, UREA");
    int number = 0;
    for (const Case &c : cases) {
        ++number;
        stage("dv_b86002", cols,
              {7, 123456, number, 20, 2, number, 202502, c.code, c.milk, 4.0, 3.4, c.cells, c.corrected, c.udder, c.urea});
    }
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    update().UpdateTestDayRecords(animals);
    number = 0;
    for (const Case &c : cases) {
        ++number;
        const QStringList got = rows(
            QStringLiteral("SELECT typeof(KDAVKAST), KDAVKAST, VIKGMJK, VIKGECM IS NOT NULL, ANCELL, ANCELLKORR, "
                           "typeof(KDJUVKLASS), KDJUVKLASS, typeof(UREA), UREA FROM dv_indpmfod WHERE IDFODID = ?"),
            {FormatFodId(7, 123456, number, 20, 2)});
        EXPECT_EQ(got.join(u';'), QString::fromUtf8(c.expected)) << c.name;
    }
}

} // namespace
