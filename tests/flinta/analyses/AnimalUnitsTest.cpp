// Animal units over a period: stays from the barn journal split into three age bands.
#include "FlintaTestSupport.h"

#include "AnimalUnits.h"

using namespace Flinta;

class FlintaAnimalUnits : public FlintaHerdFixture {
protected:
    void SetUp() override
    {
        FlintaHerdFixture::SetUp();
        // Band A up to 6 months, band B up to 24 months; factors 0.1, 0.5 and 1.
        exec(QStringLiteral("UPDATE yr_dje SET AALDER = 6, BALDER = 24, AFAKTOR = 0.1, BFAKTOR = 0.5, CFAKTOR = 1"));
    }
    void journal(int handling, int ear, const char *side, const char *kind, const char *date, int shown = 1)
    {
        exec(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRVISA, DAHAND, IDFOR, IDBES, KDKATJ, IDONR,"
                            " KDKOEN, IDFAAR) VALUES (?, ?, ?, ?, 'SE', ?, ?, ?, 2, 20)"),
             {handling, QString::fromLatin1(side), shown, QString::fromLatin1(date), Herd, QString::fromUtf8(kind), ear});
    }
};

TEST_F(FlintaAnimalUnits, ACalfBornAndGoneBeforeLimitACountsOnlyInBandA)
{
    addAnimal(1, 1, 2, QStringLiteral("U"), QStringLiteral("2024-02-01"));
    exec(QStringLiteral("UPDATE yr_harst SET DAUTGANG = '2024-03-01' WHERE IDONR = 1"));
    journal(1, 1, "+", "FÖD", "2024-02-01");
    journal(2, 1, "-", "UTG", "2024-03-01");
    const TAnimalUnits units = CalcAnimalUnits(herd(), D("2024-01-01"), D("2024-12-31"), 10, 0);
    EXPECT_EQ(units.AnimalsA, 1);
    EXPECT_EQ(units.AnimalsB, 0);
    EXPECT_EQ(units.AnimalsC, 0);
    // Born 1 February, counted from the next day up to and with 1 March: 29 days.
    EXPECT_NEAR(units.UnitsA, 0.1 * 29 / 366.0, 1e-9);
    EXPECT_DOUBLE_EQ(units.UnitsB + units.UnitsC, 0);
}

TEST_F(FlintaAnimalUnits, ADepartureWithoutAnEarlierArrivalCountsFromThePeriodStart)
{
    // The first animal's arrival must not carry over to the second, whose only counted row
    // is its departure.
    addAnimal(1, 1, 2, QStringLiteral("A"), QStringLiteral("2019-01-01"));
    journal(1, 1, "+", "INK", "2024-06-30");
    addAnimal(2, 2, 2, QStringLiteral("U"), QStringLiteral("2019-01-01"));
    exec(QStringLiteral("UPDATE yr_harst SET DAUTGANG = '2024-01-10' WHERE IDONR = 2"));
    journal(2, 2, "-", "UTG", "2024-01-10");
    journal(3, 2, "+", "IB", "2024-01-05", 0); // removed: does not count
    const TAnimalUnits units = CalcAnimalUnits(herd(), D("2024-01-01"), D("2024-12-31"), 0, 4);
    EXPECT_EQ(units.AnimalsC, 2);
    // Animal 1 from 1 July to the end (184 days), animal 2 from 1 to 10 January.
    EXPECT_NEAR(units.UnitsC, (184 + 10) / 366.0, 1e-9);
    EXPECT_NEAR(units.EweUnits, 0.6, 1e-9);
    EXPECT_EQ(units.Ewes, 4);
    EXPECT_NEAR(units.Total, units.UnitsC + 0.6, 1e-9);
    EXPECT_DOUBLE_EQ(units.PerHectare, 0); // no area
}

TEST(FlintaAnimalUnitTotals, BandDaysBecomeUnitsPerPeriodDay)
{
    const TAnimalUnitFactors standard;
    TAnimalUnitFactors own;
    own.FactorA = 0.1;
    own.FactorB = 0.5;
    own.FactorC = 2;
    const struct {
        const TAnimalUnitFactors &factors;
        qint64 daysA, daysB, daysC, period;
        double ewes, area;
        double a, b, c, eweUnits, total, perHectare;
        int eweCount;
    } cases[] = {
        {standard, 366, 366, 366, 366, 0, 1, 0, 0.6, 1, 0, 1.6, 1.6, 0},
        {standard, 0, 0, 732, 366, 10, 4, 0, 0, 2, 1.5, 3.5, 0.875, 10},
        {own, 10, 20, 30, 10, 2.6, 0, 0.1, 1, 6, 0.39, 7.49, 0, 3},      // no area: no units per hectare
        {own, 10, 20, 30, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0},                 // an empty period counts nothing
        {standard, 31, 0, 31, 31, 0.4, 0.5, 0, 0, 1, 0.06, 1.06, 2.12, 0}, // a single month, a small area
    };
    for (const auto &c : cases) {
        TAnimalUnitBands bands;
        bands.DaysA = c.daysA;
        bands.DaysB = c.daysB;
        bands.DaysC = c.daysC;
        bands.AnimalsA = 1;
        bands.AnimalsC = 3;
        const TAnimalUnits units = AnimalUnitTotals(bands, c.factors, c.period, c.ewes, c.area);
        const auto where = testing::Message() << c.daysA << "/" << c.daysB << "/" << c.daysC << " over " << c.period;
        EXPECT_NEAR(units.UnitsA, c.a, 1e-9) << where;
        EXPECT_NEAR(units.UnitsB, c.b, 1e-9) << where;
        EXPECT_NEAR(units.UnitsC, c.c, 1e-9) << where;
        EXPECT_NEAR(units.EweUnits, c.eweUnits, 1e-9) << where;
        EXPECT_NEAR(units.Total, c.total, 1e-9) << where;
        EXPECT_NEAR(units.PerHectare, c.perHectare, 1e-9) << where;
        EXPECT_EQ(units.Ewes, c.eweCount) << where;
        EXPECT_EQ(units.AnimalsA + units.AnimalsB + units.AnimalsC, 4) << where;
    }
}

TEST_F(FlintaAnimalUnits, AStayIsSplitAtTheLimitsAndTheFirstCalving)
{
    TAnimalUnitBands bands;
    bands.PeriodStart = D("2024-01-01");
    bands.PeriodEnd = D("2024-12-31");
    bands.LimitA = D("2024-03-01");
    bands.LimitB = D("2024-05-01");
    AnimalUnitPeriodDays(bands, D("2024-12-31"), D("2023-06-01"));
    EXPECT_EQ(bands.DaysA, 60);  // 1 January to 29 February
    EXPECT_EQ(bands.DaysB, 61);  // March and April
    EXPECT_EQ(bands.DaysC, 245); // May to December
    EXPECT_EQ(bands.AnimalsA + bands.AnimalsB + bands.AnimalsC, 3);
    AnimalUnitPeriodDays(bands, D("2023-12-31"), D("2023-06-01")); // before the period
    AnimalUnitPeriodDays(bands, D("2025-02-01"), D("2025-01-01")); // after it
    EXPECT_EQ(bands.DaysA + bands.DaysB + bands.DaysC, 366);

    // A heifer that calved before limit B leaves band B at her first calving.
    addAnimal(1, 1, 2, QStringLiteral("A"), QStringLiteral("2022-06-15"));
    exec(QStringLiteral("UPDATE yr_harst SET KVKALV = 1 WHERE IDONR = 1"));
    exec(QStringLiteral("INSERT INTO yr_kalvning (IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN) VALUES"
                        " ('SE', ?, '1', 20, '2024-04-01'), ('SE', ?, '1', 20, '2024-11-01')"),
         {QString::number(Herd), QString::number(Herd)});
    journal(1, 1, "+", "FÖD", "2022-06-15");
    const TAnimalUnits units = CalcAnimalUnits(herd(), D("2024-01-01"), D("2024-12-31"), 2, 0);
    EXPECT_NEAR(units.UnitsB, 0.5 * 91 / 366.0, 1e-9);  // 1 January to 31 March
    EXPECT_NEAR(units.UnitsC, 1.0 * 275 / 366.0, 1e-9); // from the calving
    EXPECT_NEAR(units.PerHectare, units.Total / 2, 1e-9);
}
