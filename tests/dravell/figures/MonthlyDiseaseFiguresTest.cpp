// The monthly disease and cost figures rebuilt from a small herd's per-animal records:
// eligible months, animal kinds, empty values, rounding, what survives a run, and the
// update run that recomputes them inside its own transaction.
#include "UpdateRunTestSupport.h"

#include "Berkstsj.h"
#include "UpdateRun.h"

using namespace Dravell;

namespace {

std::string figureLines(const QStringList &lines) { return lines.join(u'\n').toStdString(); }

class MonthlyDiseaseFiguresTest : public UpdateRunFixture {
protected:
    void SetUp() override
    {
        UpdateRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec("DELETE FROM dv_bespm");
        exec("DELETE FROM dv_indakt");
        // September and November cover their months; October has no test, so no test period.
        exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK, DAPERSTART, DAPERSLUT) VALUES "
             "(202601, '2025-09-15', '2025-09-01', '2025-09-30'), "
             "(202603, '2025-11-14', '2025-11-01', '2025-11-30')");
        globals->LoadLatestTestDay();
        // A cow, a heifer and a suckler cow.
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, ANLAKT, KDAMKO) VALUES "
             "('SE1', 1, 2, 0), ('SE2', 2, 0, 0), ('SE3', 3, 1, 1)");
        exec("INSERT INTO dv_indresm (IDFODID, IDMANAD, KDDJURSLAG, ANFODDAG, ANMJKDAG, VIKGMJK, MJKINT) VALUES "
             "('SE1', 202509, 2, 30, 30, 900, 3600), ('SE2', 202509, 1, 30, 0, 0, 0)");
        exec("INSERT INTO dv_besresm (IDMANAD, KDDJURSLAG, VIKGMJK, MJKINT) VALUES "
             "(202509, 2, 9000, 32850), (202511, 3, 1000, 4125)");
        exec("INSERT INTO dv_besman (IDMANAD, PRARBTIM2) VALUES (202509, 150)");

        exec("INSERT INTO dv_inddiv (IDFODID, DADIVKST, KDDIV, ANENH, PRDIVTOT) VALUES "
             "('SE1', '2025-09-10', 5, 2, 100), ('SE1', '2025-09-20', 5, 3, 50), "
             "('SE2', '2025-09-11', 7, 0, 40), ('SE2', '2025-09-12', 7, 4, 60), "
             "('SE3', '2025-09-05', 5, 1, 10), ('SE3', '2025-11-05', 5, 1, 25), "
             "('SE1', '2025-10-05', 5, 1, 70), ('SE1', '2025-12-01', 5, 1, 80)");
        exec("INSERT INTO dv_besdiv (IDMANAD, KDDJURSLAG, KDDIV, ANENH, PRDIVTOT, ANENHK, PRPERENHK, PRDIVTOTK) VALUES "
             "(202509, 2, 5, 99, 999, 6, 30, 180), (202509, 2, 8, 3, 30, NULL, NULL, NULL), "
             "(202510, 1, 3, 1, 10, NULL, NULL, 0), (202510, 2, 9, NULL, NULL, 2, 5, 10)");

        exec("INSERT INTO dv_indsjukd (IDFODID, DASJUKD, KDDIAGN, PRVETMTOT, ANARBTIMSJ, VIMJKKASSJ, PROVRSJTOT, "
             "PRSJUKDTOT) VALUES "
             "('SE1', '2025-09-03', 10, 500, 2, 30, 20, NULL), ('SE1', '2025-09-18', 10, 100, NULL, 15, NULL, NULL), "
             "('SE2', '2025-09-07', 10, 50, NULL, 10, NULL, 77), ('SE2', '2025-09-08', 20, 80, NULL, NULL, NULL, NULL), "
             "('SE2', '2025-09-09', 30, NULL, 1, NULL, NULL, NULL), ('SE3', '2025-11-10', 10, 40, NULL, NULL, NULL, NULL), "
             "('SE1', '2025-10-10', 10, 1, NULL, NULL, NULL, 123), ('SE1', '2025-12-10', 10, 1, NULL, NULL, NULL, 456), "
             "('SE9', '2025-09-10', 10, 1, NULL, NULL, NULL, 5)");
        exec("INSERT INTO dv_bessjukd (IDMANAD, KDDJURSLAG, KDDIAGN, ANKOR, ANSJUKD, PRVETMTOT, ANARBTIMSJ, VIMJKKASSJ, "
             "PROREKGMJK, PROVRSJTOT, PRSJUKDTOT) VALUES "
             "(202509, 2, 999, 4, 1, 200, 1, NULL, NULL, NULL, NULL), (202509, 2, 10, 9, 9, 9, 9, 9, 9, 9, 9), "
             "(202510, 1, 999, 2, NULL, 10, NULL, NULL, NULL, NULL, 11), "
             "(202511, 3, 999, NULL, NULL, NULL, NULL, 100, 1, NULL, NULL)");
    }

    QStringList costs()
    {
        return rows("SELECT IDMANAD, KDDJURSLAG, KDDIV, ANENH, PRDIVTOT, ANENHK, PRPERENHK, PRDIVTOTK FROM dv_besdiv "
                    "ORDER BY IDMANAD, KDDJURSLAG, KDDIV");
    }
    QStringList diseases()
    {
        return rows("SELECT IDMANAD, KDDJURSLAG, KDDIAGN, ANKOR, ANSJUKD, PRVETMTOT, ANARBTIMSJ, VIMJKKASSJ, PROREKGMJK, "
                    "PROVRSJTOT, PRSJUKDTOT FROM dv_bessjukd ORDER BY IDMANAD, KDDJURSLAG, KDDIAGN");
    }
    QStringList recordTotals()
    {
        return rows("SELECT IDFODID, DASJUKD, PRSJUKDTOT FROM dv_indsjukd ORDER BY DASJUKD, IDFODID");
    }
    QStringList months() { return rows("SELECT * FROM dv_besman ORDER BY IDMANAD"); }
    bool run()
    {
        update = std::make_unique<TUpdateRun>(*globals, herd(), common());
        update->PrintList = [](QWidget *) {};
        return update->Execute();
    }

    std::unique_ptr<TUpdateRun> update;
};

const QStringList ExpectedCosts{
    "202509|1|0|0|100|NULL|NULL|100",    // the heifers' group holds a record without count
    "202509|1|7|0|100|NULL|NULL|NULL",
    "202509|2|0|5|150|NULL|NULL|180",    // the corrected total counts in the month's sum
    "202509|2|5|5|150|6|30|180",         // rebuilt, its corrections kept
    "202510|2|9|NULL|NULL|2|5|10",       // corrected, in a month that takes no part
    "202511|3|0|1|25|NULL|NULL|25",
    "202511|3|5|1|25|NULL|NULL|NULL",    // the latest month takes the kind of the active animal
};

const QStringList ExpectedDiseases{
    "202509|1|0|NULL|NULL|130|1|0|NULL|0|NULL", // incomplete rows leave the sum without total
    "202509|1|10|1|1|50|0|10|NULL|0|NULL",      // discarded milk without any price
    "202509|1|20|1|1|80|0|0|NULL|0|80",
    "202509|1|30|1|1|0|1|0|NULL|0|NULL",        // work hours without an hourly price
    "202509|1|999|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
    "202509|2|0|NULL|NULL|600|2|45|400|20|1100",
    "202509|2|10|1|2|600|2|45|400|20|1100",     // two cases of one animal
    "202509|2|999|4|1|200|1|NULL|NULL|NULL|350",
    "202509|3|0|NULL|NULL|0|0|0|NULL|0|0",
    "202509|3|999|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
    "202510|1|999|2|NULL|10|NULL|NULL|NULL|NULL|11",
    "202511|1|0|NULL|NULL|0|0|0|NULL|0|0",
    "202511|1|999|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
    "202511|2|0|NULL|NULL|0|0|0|NULL|0|0",
    "202511|2|999|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
    "202511|3|0|NULL|NULL|40|0|0|NULL|0|40",
    "202511|3|10|1|1|40|0|0|NULL|0|40",
    "202511|3|999|NULL|NULL|NULL|NULL|100|1|NULL|412", // the herd's price 412.5 rounds to even
};

const QStringList ExpectedRecordTotals{
    "SE1|2025-09-03|940", "SE2|2025-09-07|NULL", "SE2|2025-09-08|80", "SE2|2025-09-09|NULL",
    "SE9|2025-09-10|5", // an animal nowhere in the herd keeps its total
    "SE1|2025-09-18|160",
    "SE1|2025-10-10|123", // no test period covers October
    "SE3|2025-11-10|40",  "SE1|2025-12-10|456", // a month after the latest test
};

TEST_F(MonthlyDiseaseFiguresTest, FiguresOfAFixtureHerdAndTheSameAgainOnASecondRun)
{
    for (int run = 1; run <= 2; ++run) {
        TBerKstSjukdDlg figures(*globals, herd());
        figures.Execute();
        EXPECT_EQ(figureLines(costs()), figureLines(ExpectedCosts)) << "run " << run;
        EXPECT_EQ(figureLines(diseases()), figureLines(ExpectedDiseases)) << "run " << run;
        EXPECT_EQ(figureLines(recordTotals()), figureLines(ExpectedRecordTotals)) << "run " << run;
        // Test months covering their month get a row; the hourly price stays.
        EXPECT_EQ(figureLines(months()), "202509|NULL|150|NULL\n202511|NULL|NULL|NULL") << "run " << run;
    }
}

TEST_F(MonthlyDiseaseFiguresTest, AnimalKindsAndRounding)
{
    EXPECT_EQ(TBerKstSjukdDlg::AnimalKind(0, true), 1);
    EXPECT_EQ(TBerKstSjukdDlg::AnimalKind(QVariant(), false), 1);
    EXPECT_EQ(TBerKstSjukdDlg::AnimalKind(3, false), 2);
    EXPECT_EQ(TBerKstSjukdDlg::AnimalKind(1, true), 3);
    const std::pair<double, double> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.4999, 2}, {2.51, 3}};
    for (const auto &[value, rounded] : cases)
        EXPECT_EQ(TBerKstSjukdDlg::RoundHalfEven(value), rounded) << value;
}

TEST_F(MonthlyDiseaseFiguresTest, AnAcceptedUpdateRunRecomputesTheFigures)
{
    stageTests(202603);
    stageSummary(12, {{"IDSENPNR", 202603}});
    ASSERT_TRUE(run()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(update->RunDiseaseFigures);
    // The file's test days may move the periods of later months; September stays.
    EXPECT_EQ(figureLines(costs().mid(0, 4)), figureLines(ExpectedCosts.mid(0, 4)));
    EXPECT_EQ(recordTotals().first().toStdString(), "SE1|2025-09-03|940");
}

TEST_F(MonthlyDiseaseFiguresTest, AFailureInTheFiguresRollsTheWholeRunBack)
{
    stageTests(202603);
    stageSummary(12, {{"IDSENPNR", 202603}});
    exec("CREATE TRIGGER refuse_figures BEFORE INSERT ON dv_bessjukd BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const int staged = stagingRows();
    EXPECT_FALSE(run());
    EXPECT_EQ(stagingRows(), staged);
    EXPECT_TRUE(rows("SELECT IDFODID FROM dv_indakt WHERE IDBONR = 12").isEmpty());
    EXPECT_EQ(figureLines(rows("SELECT PRSJUKDTOT FROM dv_indsjukd WHERE DASJUKD = '2025-09-07'")), "77");
    EXPECT_EQ(costs().size(), 4);
}

} // namespace
