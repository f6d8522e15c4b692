// The weekly totals of the occupancy plan and the event list of one animal, on a plan of
// ten weeks: week 10 (Monday 2024-03-04) to week 19 of 2024. Plan rows are written as the
// plan window's animal editor would leave them.
#include "OccupancyTestSupport.h"

#include "BelplberBlipps.h"
#include "DataSetSql.h"
#include "Errors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Checks the weekly totals by writing plan rows for a few animals, running the calculation over
// them and reading each counter back from dv_besprog as one comma-joined string. The first value
// of such a string is week 202410 and the last is week 202419. The same plan rows are also loaded
// into an animal's event list, whose mark and colour for a week are compared with what the
// counters say. A test therefore writes its rows first, then calls totals(), then reads series()
// and events(). Two tests stand apart: one runs the whole plan calculation into a failing write,
// the other checks the week arithmetic of the plan window without any rows.
class WeeklyTotalsTest : public OccupancyFixture {
protected:
    void SetUp() override
    {
        OccupancyFixture::SetUp();
        plan(StartWeek, 202419);
        // These 55 places come back as ANPLMLK in each plan week that has no typed figure, see
        // PlannedCountsTheFarmerTypedStay.
        update(QStringLiteral("dv_besupp"), {{"KOPLATSER", 55}});
    }
    void totals()
    {
        // A new calculation on each call, so nothing loaded for earlier rows or settings can
        // colour the result. The parameters have to be loaded before the totals are made from
        // them.
        TBelpBer calculation(*globals);
        calculation.LoadParameters();
        calculation.WeeklyTotals();
    }
    // A column of dv_besprog over the plan's ten weeks.
    std::string series(const char *column)
    {
        // BETWEEN takes in both end weeks and ORDER BY puts them in plan order, so position tells
        // the week: the fifth value is week 202414. A week without a row would shorten the string,
        // so a comparison also proves that all ten rows exist.
        return text(QStringLiteral("SELECT %1 FROM dv_besprog WHERE VENR BETWEEN 202410 AND 202419 ORDER BY VENR")
                        .arg(QString::fromLatin1(column)));
    }
    // The animal's event list.
    std::unique_ptr<TBelpBlipps> events(const QString &fodId)
    {
        // The caller owns the list. In a one-line check such as events(...)->WeekColor(...) the
        // temporary lives until the end of the expression, which is long enough to read one value.
        auto list = std::make_unique<TBelpBlipps>(herd());
        list->Clear();
        list->Load(fodId);
        return list;
    }
    // Expected colour of a week in which the animal is not in the herd. It is read from the
    // running palette, so the tests hold under a light or a dark theme.
    static QColor windowColour() { return QGuiApplication::palette().color(QPalette::Window); }
};

// Green is drawn for a milking cow, red for a dry one and blue for a heifer, pregnant or not.
const QColor Green(0, 255, 0), Red(255, 0, 0), Blue(0, 0, 255);

TEST_F(WeeklyTotalsTest, AnimalsWithoutEventsCountAsMilkingCowsAndOpenHeifers)
{
    // Neither row has a dated event, so the state comes from LAKTNR0 alone and holds for all ten
    // weeks: 2 gives a milking cow, a null number an open heifer.
    progRow(QStringLiteral("COW"), {{"LAKTNR0", 2}});
    progRow(QStringLiteral("HEIFER"), {{"LAKTNR0", QVariant()}});
    totals();
    EXPECT_EQ(series("ANMLK"), "1,1,1,1,1,1,1,1,1,1");
    EXPECT_EQ(series("ANEINSKV"), "1,1,1,1,1,1,1,1,1,1");
    EXPECT_EQ(series("ANSIN"), "0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(events(QStringLiteral("COW"))->WeekColor(202412), Green);
    EXPECT_EQ(events(QStringLiteral("HEIFER"))->WeekColor(202412), Blue);
    EXPECT_EQ(events(QStringLiteral("HEIFER"))->WeekMark(202412), 0);
}

TEST_F(WeeklyTotalsTest, ACowCountsUpToTheWeekBeforeHerExit)
{
    // 2024-03-27 is the Wednesday of week 13. The exit week itself no longer counts, which leaves
    // weeks 10, 11 and 12, yet that week still carries the exit's mark 10.
    progRow(QStringLiteral("COW"), {{"LAKTNR0", 2}, {"DAUTG", "2024-03-27"}, {"KDUTG", 0}});
    totals();
    EXPECT_EQ(series("ANMLK"), "1,1,1,0,0,0,0,0,0,0");
    const auto list = events(QStringLiteral("COW"));
    EXPECT_EQ(list->WeekMark(202413), 10);
    EXPECT_EQ(list->WeekColor(202412), Green);
    EXPECT_EQ(list->WeekColor(202413), windowColour());
}

TEST_F(WeeklyTotalsTest, CalvingAndSecondServiceInOneWeek)
{
    // Both dates lie in week 12, Monday to Friday. LAKTNR1 is 2, so the calving belongs to the
    // cows (ANKALVKO) and not to the heifers (ANKALVKV).
    progRow(QStringLiteral("COW"), {{"LAKTNR0", 1}, {"LAKTNR1", 2}, {"LAKTNR2", 3}, {"DAKALV1", "2024-03-18"},
                                    {"KDKALV1", 1}, {"DAINSBET2", "2024-03-22"}, {"KDINSBET2", 0}});
    totals();
    // The later event of the week decides the mark: a planned insemination.
    EXPECT_EQ(events(QStringLiteral("COW"))->WeekMark(202412), 5);
    // A week has one mark but its counters take in every event: the calving and the service each
    // add one in the third position.
    EXPECT_EQ(series("ANKALV"), "0,0,1,0,0,0,0,0,0,0");
    EXPECT_EQ(series("ANKALVKO"), "0,0,1,0,0,0,0,0,0,0");
    EXPECT_EQ(series("ANKALVKV"), "0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(series("ANINS"), "0,0,1,0,0,0,0,0,0,0");
    EXPECT_EQ(series("ANINSKV"), "0,0,0,0,0,0,0,0,0,0");
    // Dry before her calving, milking from its week on.
    EXPECT_EQ(series("ANSIN"), "1,1,0,0,0,0,0,0,0,0");
    EXPECT_EQ(series("ANMLK"), "0,0,1,1,1,1,1,1,1,1");
}

TEST_F(WeeklyTotalsTest, ACowsAndAHeifersCycle)
{
    // The cow's dates fall in weeks 11 (service), 13 (drying off), 16 (calving) and 18 (next
    // service); the heifer's in weeks 11 and 16.
    progRow(QStringLiteral("COW"), {{"LAKTNR0", 2}, {"DAINSBET1", "2024-03-12"}, {"KDINSBET1", 1}, {"DASIN1", "2024-03-26"},
                                    {"DAKALV1", "2024-04-16"}, {"LAKTNR1", 3}, {"DAINSBET2", "2024-04-30"}});
    progRow(QStringLiteral("HEIFER"), {{"DAINSBET1", "2024-03-12"}, {"KDINSBET1", 1}, {"DAKALV1", "2024-04-16"},
                                       {"LAKTNR1", 1}});
    totals();
    // The cow milks in weeks 10 to 12 and is dry in 13 to 15. From week 16 both animals have
    // calved, hence 2. A change of state counts from the week of its event.
    EXPECT_EQ(series("ANMLK"), "1,1,1,0,0,0,2,2,2,2");
    EXPECT_EQ(series("ANSIN"), "0,0,0,1,1,1,0,0,0,0");
    EXPECT_EQ(series("ANDRKV"), "0,1,1,1,1,1,0,0,0,0");
    // ANINS holds the services of cows and heifers together, so week 11 gives 2, while ANINSKV
    // holds the heifer's alone.
    EXPECT_EQ(series("ANINS"), "0,2,0,0,0,0,0,0,1,0");
    EXPECT_EQ(series("ANINSKV"), "0,1,0,0,0,0,0,0,0,0");
    EXPECT_EQ(series("ANKALVKV"), "0,0,0,0,0,0,1,0,0,0");
    EXPECT_EQ(series("ANKALVKO"), "0,0,0,0,0,0,1,0,0,0");
    EXPECT_EQ(series("ANEINSKV"), "0,0,0,0,0,0,0,0,0,0");
    const auto cow = events(QStringLiteral("COW"));
    const auto heifer = events(QStringLiteral("HEIFER"));
    EXPECT_EQ(cow->WeekColor(202414), Red);
    // A service with code 1 gets mark 2, where one with code 0 gets mark 5 in the test above.
    EXPECT_EQ(cow->WeekMark(202411), 2);
    EXPECT_EQ(cow->WeekMark(202413), 6);
    EXPECT_EQ(cow->WeekMark(202416), 7);
    // Before her first service a heifer is counted nowhere but drawn as a heifer.
    EXPECT_EQ(heifer->WeekColor(202410), Blue);
    EXPECT_EQ(heifer->WeekColor(202416), Green);
}

TEST_F(WeeklyTotalsTest, APurchasedAnimalCountsFromHerEntryWeekOnly)
{
    // Inseminated in week 11 in the herd she came from, entered in week 14.
    progRow(QStringLiteral("HEIFER"), {{"DAINSBET1", "2024-03-12"}, {"KDINSBET1", 1}, {"DAING", "2024-04-02"},
                                       {"KDING", 1}, {"DAKALV1", "2024-12-17"}, {"LAKTNR1", 1}});
    progRow(QStringLiteral("COW"), {{"LAKTNR0", 2}, {"DAINSBET1", "2024-03-12"}, {"KDINSBET1", 1}, {"DAING", "2024-04-02"},
                                    {"KDING", 1}, {"DASIN1", "2024-10-22"}, {"DAKALV1", "2024-12-17"}});
    totals();
    // Week 14 is the fifth position. Both calvings lie after the plan's end, so neither state
    // changes again: the heifer stays pregnant and the cow milking.
    EXPECT_EQ(series("ANDRKV"), "0,0,0,0,1,1,1,1,1,1");
    EXPECT_EQ(series("ANMLK"), "0,0,0,0,1,1,1,1,1,1");
    // The service of week 11 took place before the entry, so it adds nothing to the totals
    // although the event list still marks it.
    EXPECT_EQ(series("ANINS"), "0,0,0,0,0,0,0,0,0,0");
    const auto heifer = events(QStringLiteral("HEIFER"));
    const auto cow = events(QStringLiteral("COW"));
    for (const int week : {202410, 202412}) {
        EXPECT_EQ(heifer->WeekColor(week), windowColour()) << week;
        EXPECT_EQ(cow->WeekColor(week), windowColour()) << week;
    }
    EXPECT_EQ(heifer->WeekColor(202414), Blue);
    EXPECT_EQ(cow->WeekColor(202414), Green);
    // Mark 1 goes with entry code 1; an entry with code 0 gets mark 9.
    EXPECT_EQ(heifer->WeekMark(202414), 1);
    EXPECT_EQ(heifer->WeekMark(202411), 2);
}

TEST_F(WeeklyTotalsTest, APregnantHeiferTheHerdRecordsAsNotPregnantIsDrawnButNotCounted)
{
    // Served before the plan and calving after it, so by her dates the animal is pregnant in all
    // ten weeks.
    const QVariantMap pregnant{{"DAINSBET1", "2024-02-01"}, {"KDINSBET1", 1}, {"DAKALV1", "2024-11-07"}, {"LAKTNR1", 1}};
    const QString open = animal(1, {{"KDDRSTAT", 1}});
    const QString checked = animal(2, {{"KDDRSTAT", 2}});
    progRow(open, pregnant);
    progRow(checked, pregnant);
    progRow(QStringLiteral("PLANNED-NEW"), pregnant);
    totals();
    // Three rows carry the same dates but only two count. KDDRSTAT 1 in the herd record takes the
    // first out; the planned animal has no herd record that could contradict her dates.
    EXPECT_EQ(series("ANDRKV"), "2,2,2,2,2,2,2,2,2,2");
    EXPECT_EQ(events(open)->WeekColor(202415), Blue);
}

TEST_F(WeeklyTotalsTest, HeiferCalvingsByTheLactationNumberAfterTheCalving)
{
    // The calvings fall in weeks 11, 12 and 13. Calving 1 into lactation 1 and calving 2 into
    // lactation 2 are expected among the heifers, calving 2 into lactation 3 among the cows.
    progRow(QStringLiteral("FIRST"), {{"LAKTNR0", QVariant()}, {"DAKALV1", "2024-03-12"}, {"LAKTNR1", 1}});
    progRow(QStringLiteral("SECOND"), {{"LAKTNR0", 1}, {"LAKTNR1", 1}, {"DAKALV2", "2024-03-19"}, {"LAKTNR2", 2}});
    progRow(QStringLiteral("THIRD"), {{"LAKTNR0", 2}, {"LAKTNR1", 2}, {"DAKALV2", "2024-03-26"}, {"LAKTNR2", 3}});
    // Every lactation number below 1 is a heifer's, for her services as for her state.
    progRow(QStringLiteral("NEGATIVE"), {{"LAKTNR0", -1}, {"DAINSBET1", "2024-04-02"}, {"DAKALV1", "2025-01-10"}});
    totals();
    EXPECT_EQ(series("ANINSKV"), "0,0,0,0,1,0,0,0,0,0");
    // The first calver is a pregnant heifer before her calving, the other from her service.
    EXPECT_EQ(series("ANDRKV"), "1,0,0,0,1,1,1,1,1,1");
    EXPECT_EQ(series("ANKALV"), "0,1,1,1,0,0,0,0,0,0");
    EXPECT_EQ(series("ANKALVKV"), "0,1,1,0,0,0,0,0,0,0");
    EXPECT_EQ(series("ANKALVKO"), "0,0,0,1,0,0,0,0,0,0");
    // An animal whose only event is calving 2 is dry before it and milking from its week.
    const auto second = events(QStringLiteral("SECOND"));
    EXPECT_EQ(second->WeekColor(202411), Red);
    EXPECT_EQ(second->WeekColor(202412), Green);
}

TEST_F(WeeklyTotalsTest, CulledRemainderFallsWithEachCulledExitAndIsNotFloored)
{
    // Three culling-marked animals in the herd at the plan start, two leaving in weeks 2
    // and 5; two culling-marked planned new animals leave in weeks 7 and 8.
    const QString a = animal(1, {{"DAUTG", "2024-03-13"}});
    // The herd record and the plan row may disagree on the exit: b has one in the plan row only, c
    // in the herd record only. The weekly fall follows the plan rows.
    const QString b = animal(2, {});
    const QString c = animal(3, {{"DAUTG", "2024-12-01"}});
    progRow(a, {{"KDUTSLAG", 1}, {"LAKTNR0", 2}, {"DAUTG", "2024-03-13"}, {"KDUTG", 1}});
    progRow(b, {{"KDUTSLAG", 1}, {"LAKTNR0", 2}, {"DAUTG", "2024-04-03"}});
    progRow(c, {{"KDUTSLAG", 1}, {"LAKTNR0", 2}});
    progRow(QStringLiteral("NEW-1"), {{"KDUTSLAG", 1}, {"LAKTNR0", 2}, {"DAUTG", "2024-04-17"}});
    progRow(QStringLiteral("NEW-2"), {{"KDUTSLAG", 1}, {"LAKTNR0", 2}, {"DAUTG", "2024-04-24"}});
    // An exit of an animal without the culling mark lowers nothing.
    progRow(QStringLiteral("NEW-3"), {{"LAKTNR0", 2}, {"DAUTG", "2024-03-20"}});
    totals();
    // The start value 3 is a, b and c. NEW-1 and NEW-2 are not in it but lower it all the same: 3,
    // then 2 in week 11, 1 in week 14, 0 in week 16 and -1 in week 17.
    EXPECT_EQ(series("ANUTG"), "3,2,2,2,1,1,0,-1,-1,-1");
}

TEST_F(WeeklyTotalsTest, PlannedCountsTheFarmerTypedStay)
{
    // One typed row with a gap: 40 and 3 must survive, while the null ANPLSIN is filled with 0.
    exec(QStringLiteral("INSERT INTO dv_besprog (VENR, ANPLMLK, ANPLSIN, ANPLKALV) VALUES (202412, 40, NULL, 3)"));
    exec(QStringLiteral("INSERT INTO dv_besprog (VENR, ANMLK, ANPLMLK) VALUES (202450, 9, 41)"));
    // Cleared first, so the date found at the end can only come from this run.
    exec(QStringLiteral("UPDATE dv_mjkprvar SET DABELPLBER = NULL"));
    progRow(QStringLiteral("COW"), {{"LAKTNR0", 2}});
    totals();
    EXPECT_EQ(series("ANPLMLK"), "55,55,40,55,55,55,55,55,55,55");
    EXPECT_EQ(series("ANPLSIN"), "0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(series("ANPLKALV"), "0,0,3,0,0,0,0,0,0,0");
    EXPECT_EQ(series("ANPLEINSKV"), "0,0,0,0,0,0,0,0,0,0");
    // The existing week row is reused; a second row for 202412 would also upset the ten positions
    // of series().
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM dv_besprog WHERE VENR = 202412")), "1");
    // A week outside the plan is neither changed nor deleted.
    EXPECT_EQ(text(QStringLiteral("SELECT ANMLK, ANPLMLK FROM dv_besprog WHERE VENR = 202450")), "9|41");
    EXPECT_EQ(text(QStringLiteral("SELECT DABELPLBER FROM dv_mjkprvar")), "2024-03-01");
}

TEST_F(WeeklyTotalsTest, AHeiferWithOnlyAnEntryAndAnExitIsAnOpenHeiferWhileInTheHerd)
{
    // In the herd from week 12 to the week before her exit in week 15, so weeks 12 to 14. STAYS
    // adds weeks 16 to 19, which leaves the gap in week 15.
    progRow(QStringLiteral("BOUGHT"), {{"DAING", "2024-03-18"}, {"KDING", 1}, {"DAUTG", "2024-04-10"}});
    progRow(QStringLiteral("STAYS"), {{"DAING", "2024-04-16"}, {"KDING", 0}});
    totals();
    EXPECT_EQ(series("ANEINSKV"), "0,0,1,1,1,0,1,1,1,1");
    EXPECT_EQ(series("ANMLK"), "0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(events(QStringLiteral("STAYS"))->WeekMark(202416), 9);
}

TEST_F(WeeklyTotalsTest, ThePurgeTakesAnimalsThatLeftOnOrBeforeThePlanStart)
{
    // The limit is a date, not a week: an exit on Monday 2024-03-04 removes the row, one on the
    // Tuesday of the same week keeps it.
    const QString onStart = animal(1, {{"DAUTG", "2024-03-04"}});
    const QString dayAfter = animal(2, {{"DAUTG", "2024-03-05"}});
    // KDHKAT 7 in the herd record removes the plan row as well, without any exit date.
    const QString beef = animal(3, {{"KDHKAT", 7}});
    for (const QString &fodId : {onStart, dayAfter, beef})
        progRow(fodId, {{"LAKTNR0", 2}});
    // For planned new animals the exit date stands in the plan row, for the herd's own animals
    // above in the herd record. Both go through the same limit.
    progRow(QStringLiteral("NEW-ON-START"), {{"DAUTG", "2024-03-04"}});
    progRow(QStringLiteral("NEW-AFTER"), {{"DAUTG", "2024-03-05"}});
    totals();
    EXPECT_EQ(text(QStringLiteral("SELECT IDFODID FROM dv_indprog ORDER BY IDFODID")),
              dayAfter.toStdString() + ",NEW-AFTER");
}

TEST_F(WeeklyTotalsTest, APlanCalculationThatFailsHalfWayLeavesThePlanAsItWas)
{
    plan(StartWeek, 202419, true);
    const QString cow = animal(1, {{"ANLAKT", 2}, {"DAKALV", "2024-01-10"}, {"KDRAS1", 1}});
    const QString heifer = animal(2, {{"ANLAKT", 0}, {"DAINSBET", "2024-02-01"}});
    // Values the calculation would replace, like the 9 milking cows and the old date below.
    // Without such differences a half-written plan could look the same as the saved one.
    progRow(cow, {{"LAKTNR0", 7}, {"DAUTG", "2030-01-01"}});
    exec(QStringLiteral("INSERT INTO dv_besprog (VENR, ANMLK, ANPLMLK) VALUES (202410, 9, 40)"));
    exec(QStringLiteral("UPDATE dv_mjkprvar SET DABELPLBER = '2024-01-01'"));
    // The snapshots are taken after all the seeding and before the trigger, so they hold exactly
    // what the failed run has to leave behind.
    const QStringList planBefore = rows(QStringLiteral("SELECT * FROM dv_indprog ORDER BY IDFODID"));
    const QStringList weeksBefore = rows(QStringLiteral("SELECT * FROM dv_besprog ORDER BY VENR"));
    // The fifth plan week cannot be written.
    exec(QStringLiteral("CREATE TRIGGER belp_fail BEFORE INSERT ON dv_besprog WHEN NEW.VENR = 202414 "
                        "BEGIN SELECT RAISE(ABORT, 'no room'); END"));

    TBelpBer calculation(*globals);
    EXPECT_THROW(calculation.CalculatePlan(), std::exception);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM dv_indprog ORDER BY IDFODID")), planBefore);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM dv_besprog ORDER BY VENR")), weeksBefore);
    EXPECT_EQ(text(QStringLiteral("SELECT DABELPLBER FROM dv_mjkprvar")), "2024-01-01");
    // The heifer had no plan row before, so her row must be gone too, not just the changed values
    // put back.
    EXPECT_EQ(prog(heifer, QStringLiteral("COUNT(*)")), "0");

    // Once the week can be written, the same calculation goes through.
    exec(QStringLiteral("DROP TRIGGER belp_fail"));
    // The same object is used again, so the failed run may leave neither an open transaction nor
    // half-built lists in it.
    calculation.CalculatePlan();
    EXPECT_EQ(prog(heifer, QStringLiteral("DAINSBET1")), "2024-02-01");
    EXPECT_EQ(series("ANMLK"), "1,1,1,1,1,1,1,1,1,1");
    EXPECT_EQ(text(QStringLiteral("SELECT DABELPLBER FROM dv_mjkprvar")), "2024-03-01");
}

TEST_F(WeeklyTotalsTest, PlanWindowWeeksAcrossTheYearEnd)
{
    // 2026 has 53 weeks; week 1 of 2027 starts on Monday 2027-01-04.
    const TBelpPlanWindow w = TBelpPlanWindow::FromWeeks(202651, 202702);
    // A window runs from the Monday of its first week to the Sunday of its last. Weeks 51, 52, 53,
    // 1 and 2 make five, and Week() counts from 1.
    EXPECT_EQ(w.StartDate, QDate(2026, 12, 14));
    EXPECT_EQ(w.EndDate, QDate(2027, 1, 17));
    EXPECT_EQ(w.Weeks, 5);
    EXPECT_EQ(w.Week(3), 202653);
    EXPECT_EQ(w.Week(4), 202701);
    EXPECT_EQ(TBelpPlanWindow::FromWeeks(202410, 202410).Weeks, 1);
    // A stored window longer than the plan's 78 weeks is counted over its first 78.
    EXPECT_EQ(TBelpPlanWindow::FromWeeks(202401, 202652).Weeks, BelpMaxWeeks);
    // A first week of 0 gives an empty window instead of an error.
    EXPECT_EQ(TBelpPlanWindow::FromWeeks(0, 202410).Weeks, 0);
    EXPECT_FALSE(w.Contains(QDate(2026, 12, 13)));
    EXPECT_TRUE(w.Contains(QDate(2027, 1, 17)));
    // InRange() also accepts days before the window, unlike Contains(), but not an invalid date.
    EXPECT_TRUE(w.InRange(QDate(2020, 1, 1)));
    EXPECT_FALSE(w.InRange(QDate()));
}

} // namespace
