// The animal snapshot: stays rebuilt from the barn journal, calving numbers per day, age
// windows and the selection of animals, on a small herd.
#include "AnalysisTestSupport.h"

#include "Analys.h"
#include "DataSetMem.h"

using namespace Flinta;

class FlintaSnapshot : public FlintaAnalysisFixture {
protected:
    // The snapshot rows as "day ear", in order of appending.
    QStringList run(int periods, const TAnimalSelection &sel, const char *start, const char *end)
    {
        // A failed build marks the test, but the rows are still read. The data set is a member so
        // that a test can look at further fields after the call.
        EXPECT_TRUE(BuildAnimalSnapshot(herd(), periods, sel, snapshot, D(start), D(end), nullptr));
        QStringList out;
        // The loop ends past the last row, with that row's values still readable. Tests with a
        // single row read their fields straight away; those with several move with first() or
        // last().
        for (snapshot.first(); !snapshot.eof(); snapshot.next())
            out << snapshot.fieldByName(QStringLiteral("DAAKT")).asString() + QLatin1Char(' ')
                       + snapshot.fieldByName(QStringLiteral("IDONR")).asString();
        return out;
    }
    QStringList day(const TAnimalSelection &sel, const char *date) { return run(1, sel, date, date); }

    MemDataSet snapshot;
};

TEST_F(FlintaSnapshot, TheCalvingNumberCountsCalvingsBeforeTheDayAndTwinsOnce)
{
    // Cow 1 calved once each year; cow 2 had twins at her first calving.
    animal(1, 2, "2008-01-01", 2);
    calving(1, "2010-04-01");
    calving(1, "2011-05-01");
    animal(2, 2, "2008-01-01", 2);
    calving(2, "2010-04-01");
    calving(2, "2010-04-01");
    calving(2, "2011-05-01");
    for (int ear : {1, 2}) {
        // A calving on the day itself does not count yet: on 2011-05-01 the number is 1, and it
        // becomes 2 the day after. Cow 2 has three calving rows but gets the same numbers, since
        // two of them share a date.
        const struct {
            const char *day;
            bool found;
            const char *last;
            int number;
        } cases[] = {
            {"2010-04-01", false, "", 0},
            {"2011-05-01", true, "2010-04-01", 1},
            {"2011-05-02", true, "2011-05-01", 2},
        };
        for (const auto &c : cases) {
            QDate last;
            // Starting at -1 proves that the call writes the 0 itself when it finds no calving.
            int number = -1;
            EXPECT_EQ(CallGetKalvn(herd(), QStringLiteral("SE"), Herd, ear, 20, D(c.day), last, number), c.found)
                << ear << " " << c.day;
            EXPECT_EQ(last.toString(Qt::ISODate).toStdString(), c.last) << ear << " " << c.day;
            EXPECT_EQ(number, c.number) << ear << " " << c.day;
        }
    }
    QDate last;
    int number = -1;
    // An ear number with no calvings at all gives false and 0, not an error.
    EXPECT_FALSE(CallGetKalvn(herd(), QStringLiteral("SE"), Herd, 99, 20, D("2012-01-01"), last, number));
    EXPECT_EQ(number, 0);

    // The snapshot carries the same numbers on its days.
    journal(1, 2, "+", "FÖD", "2008-01-01");
    // Cow 2 has no journal entry and so no stay, which leaves cow 1 as the one row.
    const QStringList rows = run(1, TAnimalSelection{}, "2011-05-02", "2011-05-02");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("KVKALV")).asInteger(), 2);
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("DASENKALVN")).asDate(), D("2011-05-01"));
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("BEDJURTYP")).asString(), QStringLiteral("Ko"));
    // On the day of her first calving she is still a heifer with both calving fields null. The
    // register's number 2 does not step in, because calvings are recorded for her.
    run(1, TAnimalSelection{}, "2010-04-01", "2010-04-01");
    EXPECT_TRUE(snapshot.fieldByName(QStringLiteral("KVKALV")).isNull());
    EXPECT_TRUE(snapshot.fieldByName(QStringLiteral("DASENKALVN")).isNull());
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("BEDJURTYP")).asString(), QStringLiteral("Kviga"));
}

TEST_F(FlintaSnapshot, ABoughtCowKeepsHerRegisterNumberWithoutRecordedCalvings)
{
    animal(1, 2, "2007-03-01", 3, "A", nullptr, "2010-06-01");
    journal(1, 2, "+", "INK", "2010-06-01");
    // With no calving rows to count, the number 3 comes from the register. The stay starts at the
    // purchase, but the age runs from birth: 1402 days on 2011-01-01.
    day(TAnimalSelection{}, "2011-01-01");
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("KVKALV")).asInteger(), 3);
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("DAFPLUS")).asDate(), D("2010-06-01"));
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("ANAALDER")).asInteger(), D("2007-03-01").daysTo(D("2011-01-01")));
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("IDKONTSIFF")).asInteger(), 3);
}

TEST_F(FlintaSnapshot, AgeBoundsCountTheBirthdayAsTheFirstDay)
{
    // The bound is the date plus the amount, plus the offset, less one day. Nine months from
    // 2001-01-15 is 2001-10-15, less one gives 10-14; 22 months with offset -1 goes two days back
    // from 2002-11-15 to 11-13. A blank unit returns the date unchanged.
    const struct {
        char unit;
        int amount, offset;
        const char *date;
    } cases[] = {
        {'m', 9, 0, "2001-10-14"},   // Fr o m 9 months
        {'m', 9, 1, "2001-10-15"},   // Äldre än 9 months
        {'m', 22, -1, "2002-11-13"}, // Yngre än 22 months
        {'m', 22, 0, "2002-11-14"},  // T o m 22 months
        {'d', 10, 0, "2001-01-24"},
        {'y', 2, 1, "2003-01-15"},
        {' ', 5, 1, "2001-01-15"},   // no bound
    };
    for (const auto &c : cases)
        EXPECT_EQ(AgeBoundDate(TAgeBound{QLatin1Char(c.unit), c.amount, c.offset}, D("2001-01-15")), D(c.date))
            << c.unit << c.amount << " " << c.offset;
}

TEST_F(FlintaSnapshot, HeiferModeCutsTheWindowAtTheFirstCalvingUnlessTheNumberIs99)
{
    // 1: number 99, no calving; 2: number 2 without a calving row; 3: calved 2010-06-01.
    animal(1, 2, "2008-01-01", 99);
    animal(2, 2, "2008-01-01", 2);
    animal(3, 2, "2008-01-01", 1);
    calving(3, "2010-06-01");
    for (int ear : {1, 2, 3})
        journal(ear, 2, "+", "FÖD", "2008-01-01");
    TAnimalSelection heifers;
    heifers.CalvingMode = 1;
    // Animal 2 is missing because its register number 2 marks it as calved, although no calving
    // row says when. Number 99 does not have that effect, so animal 1 stays a heifer.
    EXPECT_EQ(day(heifers, "2010-05-31"), QStringList({"2010-05-31 1", "2010-05-31 3"}));
    // The window of a heifer ends the day before her first calving.
    EXPECT_EQ(day(heifers, "2010-06-01"), QStringList({"2010-06-01 1"}));
    TAnimalSelection cows;
    cows.CalvingMode = 2;
    // Here a recorded calving is needed: animal 3 is listed, while neither the number 99 nor the
    // number 2 brings in the other two.
    EXPECT_EQ(day(cows, "2010-06-02"), QStringList({"2010-06-02 3"}));
}

TEST_F(FlintaSnapshot, StaysComeFromArrivalsAndDeparturesOnly)
{
    // 1 left and came back; 2 only went out on a temporary move and returned.
    animal(1, 1, "2009-01-01");
    journal(1, 1, "+", "FÖD", "2009-01-01");
    journal(1, 1, "-", "UTG", "2010-06-01");
    journal(1, 1, "+", "INK", "2010-09-01");
    animal(2, 1, "2009-01-01");
    journal(2, 1, "-", "TUT", "2010-03-01");
    journal(2, 1, "+", "TIN", "2010-04-01");
    // Animal 1 is away at the ends of June, July and August, so those months give no row. Animal 2
    // has nothing but temporary moves, which neither open nor close a stay, so it does not appear
    // at all.
    const QStringList rows = run(12, TAnimalSelection{}, "2010-12-31", "2010-12-31");
    EXPECT_EQ(rows, QStringList({"2010-01-31 1", "2010-02-28 1", "2010-03-31 1", "2010-04-30 1", "2010-05-31 1",
                                 "2010-09-30 1", "2010-10-31 1", "2010-11-30 1", "2010-12-31 1"}));
    // The last row belongs to the second stay, which has no end yet; the first row belongs to the
    // stay that ended on 2010-06-01.
    snapshot.last();
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("DAFPLUS")).asDate(), D("2010-09-01"));
    EXPECT_TRUE(snapshot.fieldByName(QStringLiteral("DASPLUS")).isNull());
    snapshot.first();
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("DASPLUS")).asDate(), D("2010-06-01"));
}

TEST_F(FlintaSnapshot, ADepartedRunTakesDeparturesStrictlyBeforeTheEnd)
{
    animal(1, 1, "2010-09-10", 0, "U", "2011-03-30");
    animal(2, 1, "2010-09-10", 0, "U", "2011-03-31");
    for (int ear : {1, 2}) {
        journal(ear, 1, "+", "FÖD", "2010-09-10");
        journal(ear, 1, "-", "UTG", ear == 1 ? "2011-03-30" : "2011-03-31");
    }
    TAnimalSelection departed;
    departed.Departed = true;
    // Zero periods goes with a departed run, whose rows carry the end of the range as their day.
    // Leaving on 03-30 counts, leaving on 03-31 does not.
    EXPECT_EQ(run(0, departed, "2011-01-01", "2011-03-31"), QStringList({"2011-03-31 1"}));
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("DAFDJUR")).asDate(), D("2011-03-30"));
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("DASTART")).asDate(), D("2011-01-01"));
}

TEST_F(FlintaSnapshot, AStayCountsFromItsEntryDayAndAfterTheHoldingTime)
{
    animal(1, 1, "2009-05-01", 0, "A", nullptr, "2011-03-15");
    journal(1, 1, "+", "INK", "2011-03-15");
    animal(2, 1, "2009-05-01", 0, "A", nullptr, "2011-03-10");
    journal(2, 1, "+", "INK", "2011-03-10");
    // Bought within the last month of a 12-month run: counted on its last day only.
    EXPECT_EQ(run(12, TAnimalSelection{}, "2011-03-31", "2011-03-31"),
              QStringList({"2011-03-31 1", "2011-03-31 2"}));
    // The day before its purchase animal 1 is not there; on the purchase day it already counts.
    EXPECT_EQ(day(TAnimalSelection{}, "2011-03-14"), QStringList({"2011-03-14 2"}));
    EXPECT_EQ(day(TAnimalSelection{}, "2011-03-15"), QStringList({"2011-03-15 1", "2011-03-15 2"}));

    TAnimalSelection holding;
    // The entry day is the first day of the holding time, so two months from 2011-03-10 are
    // complete on 2011-05-09. Animal 1 came five days later and is not due yet.
    holding.HoldingMonths = 2;
    EXPECT_EQ(day(holding, "2011-05-08"), QStringList());
    EXPECT_EQ(day(holding, "2011-05-09"), QStringList({"2011-05-09 2"}));
}

TEST_F(FlintaSnapshot, TheSelectionFiltersSexAndSucklerCows)
{
    animal(1, 2, "2008-01-01", 1, "A", nullptr, nullptr, 8); // suckler cow
    calving(1, "2010-01-01");
    animal(2, 2, "2008-01-01", 1);                            // milk cow
    calving(2, "2010-01-01");
    animal(3, 1, "2008-01-01", 0, "A", nullptr, nullptr, 4);  // steer
    animal(4, 2, "", 0);                                       // no birth date
    // Every animal has an arrival, so a missing row below comes from the selection or, for animal
    // 4, from the lack of a birth date.
    for (int ear : {1, 2, 3, 4})
        journal(ear, ear == 3 ? 1 : 2, "+", "FÖD", "2008-01-01");
    const auto sel = [](bool suckler, int mode, int sex) {
        TAnimalSelection s;
        s.SucklerFilter = suckler;
        s.SucklerMode = mode;
        s.SexMode = sex;
        return s;
    };
    // With the filter off both kinds of cow pass. Mode 0 then drops the milk cow but leaves the
    // steer alone, and mode 1 drops the suckler cow.
    EXPECT_EQ(day(sel(false, 0, 0), "2011-01-01"), QStringList({"2011-01-01 1", "2011-01-01 2", "2011-01-01 3"}));
    EXPECT_EQ(day(sel(true, 0, 0), "2011-01-01"), QStringList({"2011-01-01 1", "2011-01-01 3"}));
    EXPECT_EQ(day(sel(true, 1, 2), "2011-01-01"), QStringList({"2011-01-01 2"}));
    EXPECT_EQ(day(sel(false, 0, 1), "2011-01-01"), QStringList({"2011-01-01 3"}));
    snapshot.first();
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("BEDJURTYP")).asString(), QStringLiteral("Stut"));
    day(sel(true, 0, 2), "2011-01-01");
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("BEDJURTYP")).asString(), QStringLiteral("Am-/diko"));
}

TEST(FlintaSnapshotTexts, AnimalTypeAndBreedTexts)
{
    const QDate day = D("2011-01-01");
    // The number 1 alone does not make a cow when the calving date lies after the day. With no
    // date at all, as two lines down, the number decides.
    EXPECT_EQ(AnimalTypeText(0, 2, D("2011-02-01"), 1, day), QStringLiteral("Kviga")); // calved after the day
    EXPECT_EQ(AnimalTypeText(0, 2, D("2010-12-01"), 1, day), QStringLiteral("Ko"));
    EXPECT_EQ(AnimalTypeText(0, 2, QDate(), 2, day), QStringLiteral("Ko"));
    EXPECT_EQ(AnimalTypeText(5, 1, QDate(), 0, day), QStringLiteral("Avelstjur"));
    // Type 3 has no text for a male, so the result is empty, as it is for a breed with both values
    // missing.
    EXPECT_EQ(AnimalTypeText(3, 1, QDate(), 0, day), QString());
    EXPECT_EQ(SnapshotBreedText(QVariant(), QVariant()), QString());
}
