// The projection of the herd's animals into the occupancy plan, on a herd whose plan runs
// from week 10 of 2024 (Monday 2024-03-04) to week 30 of 2025 (Sunday 2025-07-27). Every
// expected date is worked out by hand from the herd's parameters.
#include "OccupancyTestSupport.h"

namespace {

// Most dates are followed by their flag, 1 for a registered event and 0 for a planned one; drying
// off 2 and calving 2 are checked without. A missing date shows as nothing while its flag still
// shows 0, so an event that is absent reads "|0".
const QString Checked = QStringLiteral("DAINSBET1, KDINSBET1, DASIN1, KDSIN1, DAKALV1, KDKALV1, DAINSBET2, KDINSBET2, "
                                       "DASIN2, DAKALV2, DAUTG, KDUTG, DAKALV0, KDKALV0, LAKTNR0, LAKTNR1, LAKTNR2");

// Builds the same '|' joined form that prog() returns, so a whole row is compared at once and a
// failure shows all its columns.
std::string expected(std::initializer_list<const char *> values)
{
    std::string joined;
    // A flag of its own is needed because the first value may be empty. Testing whether the result
    // is still empty would drop the separator after it, and "", "0" would give "0" instead of
    // "|0".
    bool first = true;
    for (const char *v : values) {
        if (!first)
            joined.push_back('|');
        joined.append(v);
        first = false;
    }
    return joined;
}

class ProjectionTest : public OccupancyFixture {
protected:
    // A new calculation object for each run means that nothing but the database carries over, so a
    // test can change settings or rows between two runs.
    void project()
    {
        TBelpBer calculation(*globals);
        calculation.ProjectAnimals();
    }
};

struct ProjectionCase {
    const char *name;
    QVariantMap animal;
    // A row given here shows what the run overwrites, clears or keeps; without one the run has to
    // create the row itself.
    QVariantMap present; // the animal's plan row before the run; empty: none
    // The lactation numbers depend on where the last calving lies. Before the plan it is calving
    // 0, and lactation 2 gives 2, 3, 4. Within the plan it is calving 1, so lactation 3 belongs to
    // that one and the numbers are 2, 3, 4 as well.
    std::string expected; // the Checked columns
};

// The herd's parameters all empty: 112 days to insemination, 56 dry days.
TEST_F(ProjectionTest, ProjectsEachCaseFromTheRegisteredDates)
{
    // Traced for the first case: the calving on 2024-01-10 plus 112 days gives insemination 1 on
    // 2024-05-01, 280 days for breed 1 give calving 1 on 2025-02-05, and 56 days back is the
    // drying off on 2024-12-11. Another 112 days lead to 2025-05-28. Calving 2 would fall in March
    // 2026, past the plan end, so it and its drying off are empty.
    const std::vector<ProjectionCase> cases = {
        {"calved before the plan, no later service: +112 days to insemination, -56 dry days",
         {{"ANLAKT", 2}, {"DAKALV", "2024-01-10"}, {"KDRAS1", 1}}, {},
         expected({"2024-05-01", "0", "2024-12-11", "0", "2025-02-05", "0", "2025-05-28", "0", "", "", "", "0",
                   "2024-01-10", "1", "2", "3", "4"})},
        {"calving in the plan, service before it: a real insemination 1, insemination 2 planned",
         {{"ANLAKT", 3}, {"DAKALV", "2024-04-15"}, {"DAINSBET", "2023-07-10"}, {"KDRAS1", 2}}, {},
         expected({"2023-07-10", "1", "", "0", "2024-04-15", "1", "2024-08-05", "0", "2025-03-15", "2025-05-10", "", "0",
                   "", "0", "2", "3", "4"})},
        {"a service on the calving day is neither insemination",
         {{"ANLAKT", 1}, {"DAKALV", "2024-05-06"}, {"DAINSBET", "2024-05-06"}, {"KDRAS1", 5}}, {},
         expected({"", "0", "", "0", "2024-05-06", "1", "2024-08-26", "0", "2025-04-07", "2025-06-02", "", "0", "", "0",
                   "", "1", "2"})},
        {"left the day after the plan start: a real exit, every later event cleared",
         {{"ANLAKT", 2}, {"DAKALV", "2024-01-10"}, {"KDRAS1", 1}, {"DAUTG", "2024-03-05"}}, {},
         expected({"", "0", "", "0", "", "0", "", "0", "", "", "2024-03-05", "1", "2024-01-10", "1", "2", "3", "4"})},
        {"an exit on the drying-off day keeps the drying off and clears what follows",
         {{"ANLAKT", 2}, {"DAKALV", "2024-01-10"}, {"KDRAS1", 1}, {"DAUTG", "2024-12-11"}}, {},
         expected({"2024-05-01", "0", "2024-12-11", "0", "", "0", "", "0", "", "", "2024-12-11", "1", "2024-01-10", "1",
                   "2", "3", "4"})},
        {"not pregnant: calving 1, both drying offs and the second cycle go, also a registered calving",
         {{"ANLAKT", 2}, {"DAKALV", "2024-04-15"}, {"DAINSBET", "2023-07-10"}, {"KDRAS1", 2}, {"KDDRSTAT", 1}}, {},
         expected({"2023-07-10", "1", "", "0", "", "0", "", "0", "", "", "", "0", "", "0", "1", "2", "3"})},
        {"culling-marked without a pregnancy status and without months: no events, no flag without its date",
         {{"ANLAKT", 2}, {"DAKALV", "2024-04-15"}, {"KDUTSLAG", 1}}, {},
         expected({"", "0", "", "0", "", "0", "", "0", "", "", "", "0", "", "0", "1", "2", "3"})},
        {"lactation 99 gives 99 in all three numbers",
         {{"ANLAKT", 99}, {"DAKALV", "2024-01-10"}, {"KDRAS1", 1}}, {{"LAKTNR0", 5}},
         expected({"2024-05-01", "0", "2024-12-11", "0", "2025-02-05", "0", "2025-05-28", "0", "", "", "", "0",
                   "2024-01-10", "1", "99", "99", "99"})},
        {"lactation 98 outside the plan's calving keeps the numbers as they were",
         {{"ANLAKT", 98}, {"DAKALV", "2024-01-10"}, {"KDRAS1", 1}},
         {{"LAKTNR0", 5}, {"LAKTNR1", 6}, {"LAKTNR2", 7}},
         expected({"2024-05-01", "0", "2024-12-11", "0", "2025-02-05", "0", "2025-05-28", "0", "", "", "", "0",
                   "2024-01-10", "1", "5", "6", "7"})},
        {"a cow with a lactation number but no calving or service date is a cow without events",
         {{"ANLAKT", 3}}, {},
         expected({"", "0", "", "0", "", "0", "", "0", "", "", "", "0", "", "0", "3", "4", "5"})},
        {"a heifer kept for recruitment, never inseminated: no events, and no numbers of an earlier run",
         {{"ANLAKT", 0}, {"KDANV", 1}, {"DAFOED", "2022-01-01"}},
         {{"LAKTNR0", 0}, {"LAKTNR1", 1}, {"LAKTNR2", 2}, {"DAINSBET1", "2023-12-01"}},
         expected({"", "0", "", "0", "", "0", "", "0", "", "", "", "0", "", "0", "", "", ""})},
    };
    // Every case becomes an animal of its own, numbered from 1, and one run projects them all. The
    // loop after the run finds each row again by the same number, so the order of the cases has to
    // stay the same.
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString fodId = animal(int(i) + 1, cases[i].animal);
        if (!cases[i].present.isEmpty())
            progRow(fodId, cases[i].present);
    }
    project();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(prog(id(int(i) + 1), Checked), cases[i].expected) << cases[i].name;
}

TEST_F(ProjectionTest, GestationFollowsTheBreedAndAServiceCountOf99)
{
    // The services are on 2024-02-01 throughout, so the calving date shows the length directly:
    // 278 days reach 2024-11-05. With no breed given the length is 283 days, and a service count
    // of 99 adds 15.
    struct Gestation {
        QVariant breed1, breed2, services;
        const char *calving;
    } const cases[] = {
        {2, QVariant(), 1, "2024-11-05"}, // 278 days
        {1, QVariant(), 1, "2024-11-07"}, // 280
        {4, QVariant(), 1, "2024-11-07"},
        {9, QVariant(), 1, "2024-11-10"}, // 283
        {QVariant(), QVariant(), 1, "2024-11-10"},
        {0, 2, 1, "2024-11-05"},          // the second breed when the first is 0
        {1, QVariant(), 99, "2024-11-22"}, // 280 + 15
    };
    int n = 0;
    for (const Gestation &g : cases)
        animal(++n, {{"ANLAKT", 0}, {"DAINSBET", "2024-02-01"}, {"ANINSBET", g.services}, {"KDRAS1", g.breed1},
                     {"KDRAS2", g.breed2}});
    project();
    // The counter starts again so that each case meets the animal inserted for it.
    n = 0;
    for (const Gestation &g : cases)
        EXPECT_EQ(prog(id(++n), QStringLiteral("DAKALV1")), g.calving) << n;
    // An inseminated heifer: a real insemination 1, no drying off 1, the next cycle planned
    // 112 days after her calving, and lactation numbers 1 and 2 after it.
    EXPECT_EQ(prog(id(2), QStringLiteral("DAINSBET1, KDINSBET1, DASIN1, KDKALV1, DAINSBET2, LAKTNR0, LAKTNR1, LAKTNR2")),
              "2024-02-01|1||0|2025-02-27||1|2");
}

TEST_F(ProjectionTest, CullingMarkedPregnantCowKeepsHerFirstCycleAndLeavesMonthsAfterCalving)
{
    // This is the number of months a culling-marked cow stays after calving. The exit is worked
    // out from it and so carries flag 0, as a planned one.
    settings({{"ANMANFKUKO", 3}});
    const QVariantMap culled{{"ANLAKT", 2}, {"KDUTSLAG", 1}, {"KDDRSTAT", 2}, {"KDRAS1", 1}, {"ANINSBET", 1}};
    // Both cows are marked for culling and pregnant and differ just in their dates: one calves
    // within the plan, the other before its start, where three months later is still too early for
    // an exit.
    QVariantMap late = culled, early = culled;
    late.insert(QStringLiteral("DAKALV"), QStringLiteral("2023-11-20"));
    late.insert(QStringLiteral("DAINSBET"), QStringLiteral("2024-02-10"));
    early.insert(QStringLiteral("DAKALV"), QStringLiteral("2022-12-01"));
    early.insert(QStringLiteral("DAINSBET"), QStringLiteral("2023-02-20"));
    animal(1, late);
    animal(2, early);
    project();
    const QString columns = QStringLiteral("DAINSBET1, DASIN1, DAKALV1, DAINSBET2, DAKALV2, DAUTG, KDUTG");
    // Three calendar months after calving 1 (2024-11-16).
    EXPECT_EQ(prog(id(1), columns), "2024-02-10|2024-09-21|2024-11-16|||2025-02-16|0");
    // Calving 1 on 2023-11-27 gives 2024-02-27, which is not after the plan start: the day after it.
    EXPECT_EQ(prog(id(2), columns), "2023-02-20|2023-10-02|2023-11-27|||2024-03-05|0");
}

TEST_F(ProjectionTest, CullingMarkedCowNotPregnantLeavesMonthsAfterHerCalvingOrNotAtAll)
{
    // Not pregnant, she has no coming calving to count from, so the months run from her last one:
    // 2023-12-15 gives 2024-03-15. That calving is not written as an event of the plan.
    const QString fodId = animal(1, {{"ANLAKT", 3}, {"DAKALV", "2023-12-15"}, {"KDUTSLAG", 1}, {"KDDRSTAT", 1}});
    const QString columns = QStringLiteral("DAINSBET1, DASIN1, DAKALV1, DAUTG, KDUTG");
    settings({{"ANMANFKUKO", 3}});
    project();
    EXPECT_EQ(prog(fodId, columns), "|||2024-03-15|0");
    // The second run meets the row of the first, which still holds the exit of 2024-03-15. The
    // empty result shows that it is cleared when no months are set.
    settings({{"ANMANFKUKO", QVariant()}});
    project();
    EXPECT_EQ(prog(fodId, columns), "||||0");
}

TEST_F(ProjectionTest, RemovesLeavesOrSkipsRowsAsTheAnimalRequires)
{
    settings({{"ANALDERMKV", 15}, {"ANALDERDKV", 0}});
    // The exit date in 2030 lies far past the plan end and serves as a mark: where it is still
    // there after the run, the row was left alone.
    const QVariantMap marker{{"DAUTG", "2030-01-01"}};
    const QVariantMap cow{{"ANLAKT", 2}, {"DAKALV", "2024-01-10"}};
    // Born 2023-01-10: 419 days old at the plan start, below 15 months (456 days).
    const QString young = animal(1, {{"ANLAKT", 0}, {"KDANV", 1}, {"DAFOED", "2023-01-10"}});
    const QString youngNotKept = animal(2, {{"ANLAKT", 0}, {"KDANV", 2}, {"DAFOED", "2023-01-10"}});
    // Leaving on the plan start itself counts as gone and the row is deleted, whereas an exit one
    // day later, 2024-03-05, is projected.
    QVariantMap leftOnStart = cow;
    leftOnStart.insert(QStringLiteral("DAUTG"), QStringLiteral("2024-03-04"));
    const QString left = animal(3, leftOnStart);
    // A male is never inserted, updated or deleted, also when he left before the plan.
    QVariantMap maleLeft = cow;
    maleLeft.insert(QStringLiteral("DAUTG"), QStringLiteral("2024-01-01"));
    const QString male = animal(4, maleLeft, 1);
    const QString maleWithoutRow = animal(5, cow, 1);
    const QString beef = animal(6, {{"ANLAKT", 2}, {"DAKALV", "2024-01-10"}, {"KDHKAT", 6}});
    // The male without a row is left out on purpose: he shows that none is inserted, while the
    // other male shows that an existing row is neither changed nor deleted.
    for (const QString &fodId : {young, youngNotKept, left, male, beef})
        progRow(fodId, marker);
    // This row has no animal in the herd's table and stands for a planned new one, so it has to
    // survive. The two rows below it have a blank identity and are removed.
    progRow(QStringLiteral("PLANNED-NEW"), {{"DAINSBET1", "2024-06-03"}, {"IDBONR", 900}});
    progRow(QStringLiteral(""), {{"IDBONR", 901}});
    progRow(QStringLiteral("   "), {{"IDBONR", 902}});

    project();
    EXPECT_EQ(prog(young, QStringLiteral("COUNT(*)")), "0");
    EXPECT_EQ(prog(youngNotKept, QStringLiteral("DAUTG")), "2030-01-01");
    EXPECT_EQ(prog(left, QStringLiteral("COUNT(*)")), "0");
    EXPECT_EQ(prog(male, QStringLiteral("DAUTG")), "2030-01-01");
    EXPECT_EQ(prog(maleWithoutRow, QStringLiteral("COUNT(*)")), "0");
    // Only dairy animals are projected; the purge of the weekly totals removes the others.
    EXPECT_EQ(prog(beef, QStringLiteral("DAUTG")), "2030-01-01");
    EXPECT_EQ(prog(QStringLiteral("PLANNED-NEW"), QStringLiteral("DAINSBET1")), "2024-06-03");
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM dv_indprog WHERE TRIM(IDFODID) = ''")), "0");
}

TEST_F(ProjectionTest, AKeptPlannedExitSurvivesButNeverARegisteredExit)
{
    // The last argument is the keep switch: with it on, a planned exit already in the row is taken
    // over if it fits.
    plan(StartWeek, 202530, true);
    const QVariantMap cow{{"ANLAKT", 2}, {"DAKALV", "2023-12-01"}, {"DAINSBET", "2024-02-20"}, {"KDRAS1", 1}};
    const QString kept = animal(1, cow);
    const QString beforeService = animal(2, cow);
    QVariantMap registered = cow;
    registered.insert(QStringLiteral("DAUTG"), QStringLiteral("2024-06-01"));
    const QString leaving = animal(3, registered);
    // The four rows differ in the exit they hold: one fits, one lies before the service of
    // 2024-02-20, one goes with an animal that has a registered exit, and one lies past the plan
    // end on 2025-07-27.
    const QString beyondPlan = animal(4, cow);
    progRow(kept, {{"DAUTG", "2025-01-15"}});
    progRow(beforeService, {{"DAUTG", "2024-02-01"}});
    progRow(leaving, {{"DAUTG", "2025-01-15"}});
    progRow(beyondPlan, {{"DAUTG", "2025-08-01"}});
    project();
    const QString columns = QStringLiteral("DAINSBET1, KDINSBET1, DAKALV1, DAINSBET2, DAUTG, KDUTG");
    // After the real insemination and within the plan: kept; the second service planned
    // after it (2025-03-18) is cleared by it.
    EXPECT_EQ(prog(kept, columns), "2024-02-20|1|2024-11-26||2025-01-15|0");
    // An exit that does not fit is dropped, not moved, and the full cycle is planned as if there
    // had been none.
    EXPECT_EQ(prog(beforeService, columns), "2024-02-20|1|2024-11-26|2025-03-18||0");
    EXPECT_EQ(prog(beyondPlan, columns), "2024-02-20|1|2024-11-26|2025-03-18||0");
    // The registered exit replaces the planned one of 2025-01-15, and calving 1 on 2024-11-26
    // falls after it and is cleared.
    EXPECT_EQ(prog(leaving, columns), "2024-02-20|1|||2024-06-01|1");

    // A second calculation keeps the kept exit again.
    project();
    EXPECT_EQ(prog(kept, QStringLiteral("DAUTG, KDUTG")), "2025-01-15|0");
    // Without the keep switch every exit is computed anew.
    plan(StartWeek, 202530, false);
    // The row still holds 2025-01-15 when this run starts, so the empty exit afterwards comes from
    // the switch and not from a missing date.
    project();
    EXPECT_EQ(prog(kept, QStringLiteral("DAUTG")), "");
}

TEST_F(ProjectionTest, KeepsTheMilkIndexColumnsOfTheLactationCurves)
{
    const QString fodId = animal(1, {{"ANLAKT", 2}, {"DAKALV", "2024-01-10"}});
    progRow(fodId, {{"PRINDEX", 1.25}, {"ANMANPI", 7}, {"ENDMONTH", 9}, {"KDANDRAD", 1}});
    project();
    // The first three columns have to come through unchanged, so a run that replaced the row by a
    // new one without them would lose the values. KDANDRAD, in contrast, is set back from 1 to 0.
    EXPECT_EQ(prog(fodId, QStringLiteral("PRINDEX, ANMANPI, ENDMONTH, KDANDRAD, IDBONR")), "1.25|7|9|0|1");
}

} // namespace
