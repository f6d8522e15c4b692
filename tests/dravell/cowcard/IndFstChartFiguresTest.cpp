// The figures of the cow card's charts, computed without a chart: the lactation walks,
// the average curves, the ration point, the milk series codes, the menu rules, the urea
// band in pixels and the right-click values.
#include "IndFstChartFigures.h"

#include "ExtUtils.h"
#include "YnkBer.h"

#include <gtest/gtest.h>

#include <map>

using namespace Dravell;

using namespace IndFstChart;

namespace {

// A cow's rows from a first test number on, one test a period, with values that tell the
// test apart: ECM and urea are the period count from the first row plus an offset.
struct ChartCowFixture {
    std::vector<TestRow> rows;
    std::vector<int> starts; // lactation starts, oldest first
    std::map<int, AverageLactation> averages;
    std::map<int, QDate> testDates;
    std::array<quint8, PlottedCount> plotted{};
    CowRecord cow;
    Sources sources;

    // The lambdas capture this and read the containers when they are called, so a test may fill
    // starts, averages and testDates after construction. A copy of the fixture would still read
    // the original's containers.
    ChartCowFixture()
    {
        // Test numbers hold year and month as one integer, so 202606 is June 2026. A test whose
        // rows end elsewhere sets its own latest number.
        sources.LatestTestNo = 202606;
        sources.PeriodEnd = QDate(2026, 2, 28);
        for (int m = 0; m < 12; ++m) sources.MonthNames[m] = QLocale(QLocale::Swedish).monthName(m + 1);
        // Answers with the newest start at or before limit: the loop runs oldest first and lets a
        // later match overwrite an earlier one. With starts 202403 and 202509, a limit of 202508
        // gives 202403; a limit before 202403 leaves start at 0 and returns false.
        sources.LactationStart = [this](int limit, int, int &start) {
            start = 0;
            for (int s : starts)
                if (s <= limit) start = s;
            return start > 0;
        };
        // The pointer leads into the map and stays valid while that entry lives; a group without
        // averages gives null.
        sources.Average = [this](int group) -> const AverageLactation * {
            auto it = averages.find(group);
            return it == averages.end() ? nullptr : &it->second;
        };
        // Keeps an unknown test apart from an undated one: a number missing from the map returns
        // false, while a stored null date returns true together with that null date.
        sources.TestDate = [this](int testNo, QDate &date) {
            auto it = testDates.find(testNo);
            if (it == testDates.end()) return false;
            date = it->second;
            return true;
        };
        cow.AnimalId = QStringLiteral("052345600121182");
        cow.LactationNo = 2;
        cow.CalvingDate = QDate(2025, 6, 1);
    }

    // Appends, so a second call puts the next lactation behind the first. IncYearMonth carries the
    // number over the year end: addTests(202509, 10, 50) ends at 202606 with an ECM of 59. Cells,
    // corrected cells and UtfEcm start at 100, 200 and 300, so a plotted value tells its column as
    // well as its test.
    void addTests(int first, int count, int valueBase)
    {
        for (int i = 0; i < count; ++i) {
            TestRow row;
            row.TestNo = IncYearMonth(first, i);
            row.EcmKg = valueBase + i;
            row.MilkKg = valueBase + i + 0.5;
            row.FatPercent = 4.1;
            row.ProteinPercent = 3.4;
            row.Cell = 100 + i;
            row.CellCorrected = 200 + i;
            row.Urea = valueBase + i;
            row.UtfEcm = 300 + i;
            row.FeedTs = 20;
            row.ConcentrateTs = 8;
            rows.push_back(row);
        }
    }
};

// Collects indexes by presence, not by value: the points are optionals, so a plotted 0 counts as
// shown and an empty optional is a gap.
std::vector<int> shownPoints(const ChartSeries &series)
{
    std::vector<int> points;
    for (int p = 0; p < PointCount; ++p)
        if (series.Points[p]) points.push_back(p);
    return points;
}

} // namespace

TEST(IndFstChartFigures, CowWithoutRowsHidesEveryPointAndKeepsTheDecoration)
{
    ChartCowFixture fixture;
    TBesFstChart settings;
    // Starts at something other than -1, so the check at the end proves that DrawUrea resets it
    // even without rows.
    int offset = 5;
    const std::array<Figure, 4> figures{
        DrawEcm(settings, fixture.cow, {}, fixture.sources), DrawMilk(settings, fixture.cow, {}, fixture.sources),
        DrawUrea(0, fixture.cow, {}, fixture.sources, fixture.plotted, offset),
        DrawYieldFeed(80, fixture.cow, {}, fixture.sources, fixture.plotted)};
    for (const Figure &figure : figures) {
        // An undecorated figure brings no legend, colour or labels of its own, which leaves the
        // chart with those it had before.
        EXPECT_FALSE(figure.Decorate);
        EXPECT_FALSE(figure.PointLabels);
        for (const ChartSeries &series : figure.Series) {
            EXPECT_TRUE(shownPoints(series).empty());
            EXPECT_FALSE(series.Legend);
            EXPECT_FALSE(series.Colour);
        }
    }
    EXPECT_EQ(offset, -1);
}

TEST(IndFstChartFigures, EcmChartPlotsBothLactationsAndKeepsThemApart)
{
    ChartCowFixture fixture;
    // The previous lactation gives the values 10 to 23 and the current one 50 to 59, so the value
    // alone shows which lactation a point came from.
    fixture.starts = {202403, 202509};
    fixture.addTests(202403, 14, 10); // previous lactation: 202403 .. 202504
    fixture.addTests(202509, 10, 50); // current: 202509 .. 202606
    TBesFstChart settings;
    Figure figure = DrawEcm(settings, fixture.cow, fixture.rows, fixture.sources);
    ASSERT_TRUE(figure.Decorate);
    EXPECT_EQ(shownPoints(figure.Series[1]).size(), 10u);
    EXPECT_EQ(figure.Series[1].Points[0], 50);
    EXPECT_EQ(figure.Series[2].Points[3], 103); // uncorrected cells by default
    // Axis 1 is the second value axis. SetUpChart gives it a top of 1000, which leaves room for
    // cell counts beside the much smaller yields.
    EXPECT_EQ(figure.Series[2].Axis, 1);
    // The previous lactation ends before the current one starts.
    EXPECT_EQ(shownPoints(figure.Series[0]).size(), 14u);
    for (int p : shownPoints(figure.Series[0])) EXPECT_LT(*figure.Series[0].Points[p], 50);
    EXPECT_EQ(figure.Series[0].Legend, QStringLiteral("ECM föreg"));
    EXPECT_EQ(figure.Series[0].Colour, 0x00FF00u);
    EXPECT_EQ(figure.Series[1].Legend, QStringLiteral("ECM nuv"));
    EXPECT_EQ(figure.Series[2].Legend, QStringLiteral("Cell okorr"));
    EXPECT_EQ(figure.Series[2].Colour, 0xFF0000u);
    EXPECT_EQ(figure.Series[3].Shown, false);
    // Labels count tests from 1, so point p carries p + 1, and they cover all fifteen points
    // although the current lactation has ten tests.
    EXPECT_EQ((*figure.PointLabels)[0], QStringLiteral("1"));
    EXPECT_EQ((*figure.PointLabels)[14], QStringLiteral("15"));

    // Mode 1 takes CellCorrected in place of Cell, so the fourth test gives 200 + 3 instead of 100
    // + 3.
    fixture.sources.CellMode = 1;
    figure = DrawEcm(settings, fixture.cow, fixture.rows, fixture.sources);
    EXPECT_EQ(figure.Series[2].Points[3], 203);
    EXPECT_EQ(figure.Series[2].Legend, QStringLiteral("Cell korr"));

    // A first-calver has no previous series in the ECM and the milk chart.
    fixture.cow.LactationNo = 1;
    figure = DrawEcm(settings, fixture.cow, fixture.rows, fixture.sources);
    EXPECT_TRUE(shownPoints(figure.Series[0]).empty());
    // With both flags set, series 0 belongs to the previous lactation and series 1 to the current
    // one. Series 0 keeps its slot when it stays empty, so the current lactation does not move up.
    settings.KDAMMFG = settings.KDAMMNG = true;
    const Figure milk = DrawMilk(settings, fixture.cow, fixture.rows, fixture.sources);
    EXPECT_TRUE(shownPoints(milk.Series[0]).empty());
    EXPECT_EQ(shownPoints(milk.Series[1]).size(), 10u);
    // ... while the urea chart still walks it.
    int offset = 0;
    const Figure urea = DrawUrea(0, fixture.cow, fixture.rows, fixture.sources, fixture.plotted, offset);
    EXPECT_EQ(shownPoints(urea.Series[0]).size(), 14u);
}

TEST(IndFstChartFigures, AverageCurvesComeFromTheLactationGroupAndHideZeroMonths)
{
    // The group is the lactation number capped at 3: 5 and 3 both read group 3, 2 reads group 2,
    // and 0 reads group 0, which holds the averages of the whole herd.
    struct Case {
        int lactationNo;
        int group;
    };
    for (const Case c : {Case{5, 3}, Case{3, 3}, Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.lactationNo);
        ChartCowFixture fixture;
        fixture.starts = {202509};
        fixture.addTests(202509, 3, 30);
        for (int group = 0; group <= 3; ++group) {
            AverageLactation average;
            for (int m = 0; m < PointCount; ++m) {
                // The group number is part of the value, so the first plotted point reveals which
                // group was read: 22 kg for group 2, 23 kg for group 3.
                average.MilkKg[m] = 20 + group;
                average.FatPercent[m] = 4.0;
                average.ProteinPercent[m] = 3.3;
                average.Urea[m] = 4 + group;
            }
            average.MilkKg[6] = 0; // a month without average
            average.Urea[6] = 0;
            fixture.averages[group] = average;
        }
        fixture.cow.LactationNo = c.lactationNo;
        TBesFstChart settings;
        // With 1 the average curve takes series 0, the place the previous lactation has otherwise.
        settings.KDMAEG = 1;
        const Figure ecm = DrawEcm(settings, fixture.cow, fixture.rows, fixture.sources);
        EXPECT_EQ(ecm.Series[0].Legend, QStringLiteral("ECM Medel"));
        EXPECT_EQ(ecm.Series[0].Colour, 0x008080u);
        // The averages hold milk, fat and protein but no ECM, so the expected point goes through
        // the EcmKg conversion.
        EXPECT_EQ(ecm.Series[0].Points[0], EcmKg(20 + c.group, 4.0, 3.3));
        EXPECT_FALSE(ecm.Series[0].Points[6]);
        // Fifteen months less the zero one: the curve follows the stored averages and does not
        // stop after the cow's three tests.
        EXPECT_EQ(shownPoints(ecm.Series[0]).size(), 14u);

        int offset = 0;
        // The first argument picks the average curve: 1 reads the cow's lactation group, 0 reads
        // group 0 for the herd.
        const Figure urea = DrawUrea(1, fixture.cow, fixture.rows, fixture.sources, fixture.plotted, offset);
        if (c.lactationNo == 0) {
            EXPECT_TRUE(shownPoints(urea.Series[2]).empty()); // no lactation, no average
        } else {
            EXPECT_EQ(urea.Series[2].Points[0], 4 + c.group);
            EXPECT_FALSE(urea.Series[2].Points[6]);
        }
        EXPECT_EQ(urea.Series[2].Legend, QStringLiteral("Medel lakt"));
        const Figure herdUrea = DrawUrea(0, fixture.cow, fixture.rows, fixture.sources, fixture.plotted, offset);
        EXPECT_EQ(herdUrea.Series[2].Legend, QStringLiteral("Medel bes"));
        // Group 0 holds 4 + 0, so the herd curve starts at 4 for lactations 2, 3 and 5 alike.
        if (c.lactationNo > 0) {
            EXPECT_EQ(herdUrea.Series[2].Points[0], 4);
        }
    }
    // Without a row of the group the average series stays empty.
    ChartCowFixture fixture;
    fixture.starts = {202509};
    fixture.addTests(202509, 3, 30);
    TBesFstChart settings;
    settings.KDMAEG = 1;
    EXPECT_TRUE(shownPoints(DrawEcm(settings, fixture.cow, fixture.rows, fixture.sources).Series[0]).empty());
}

TEST(IndFstChartFigures, LongLactationShowsItsFirstFifteenTestsAndYieldFeedTheNewest)
{
    ChartCowFixture fixture;
    fixture.sources.LatestTestNo = 202606;
    // Twenty periods before 202606 is 202410. That gives 21 tests with the values 10 to 30, more
    // than the fifteen points of a chart can hold.
    const int start = DecYearMonth(202606, 20);
    fixture.starts = {start};
    fixture.addTests(start, 21, 10);
    TBesFstChart settings;
    const Figure ecm = DrawEcm(settings, fixture.cow, fixture.rows, fixture.sources);
    EXPECT_EQ(shownPoints(ecm.Series[1]).size(), 15u);
    // The fifteenth test has 10 + 14 = 24; the six newer ones find no point in this chart.
    EXPECT_EQ(ecm.Series[1].Points[14], 24);

    int offset = 0;
    const Figure urea = DrawUrea(0, fixture.cow, fixture.rows, fixture.sources, fixture.plotted, offset);
    EXPECT_EQ(shownPoints(urea.Series[1]).size(), 15u);
    // The plotted array is laid out in blocks of fifteen, and the current lactation's urea starts
    // at 45. RightClickValue reads the same layout, so the two must agree on it.
    EXPECT_EQ(fixture.plotted[45 + 14], 24);

    fixture.cow.RationTotal = 21.5;
    fixture.cow.RationRoughage = 13;
    fixture.cow.RationConcentrate = 8.5;
    const Figure feed = DrawYieldFeed(80, fixture.cow, fixture.rows, fixture.sources, fixture.plotted);
    // 13 periods before the latest test up to the latest test: points 0 .. 13.
    EXPECT_EQ(shownPoints(feed.Series[0]), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // The window opens at 202505, thirteen periods before the latest test. That is the eighth row,
    // so its value is 10 + 7.
    EXPECT_EQ(feed.Series[0].Points[0], 10 + 7);
    EXPECT_EQ(feed.Series[0].Points[13], 10 + 20);
    EXPECT_EQ(fixture.plotted[13], 30);
    // The array holds bytes, so the newest row's 320 is kept as its low eight bits, which is 64.
    EXPECT_EQ(fixture.plotted[15 + 13], (300 + 20) & 0xFF);
    // Roughage is the row's total feed less its concentrate, 20 - 8.
    EXPECT_EQ(feed.Series[3].Points[0], 12.0);
    // The ration follows the newest test.
    EXPECT_EQ(feed.Series[2].Points[14], 21.5);
    EXPECT_EQ(feed.Series[3].Points[14], 13.0);
    // Month initials from the first shown test on.
    const int firstMonth = PnrToMonth(DecYearMonth(202606, 13));
    EXPECT_EQ((*feed.PointLabels)[0], fixture.sources.MonthNames[firstMonth - 1].left(1));
    EXPECT_EQ(feed.Series[0].Legend, QStringLiteral("Avk ECM"));
    EXPECT_EQ(feed.Series[3].Legend, QStringLiteral("Grf Kg ts"));
    EXPECT_EQ(feed.Series[1].Colour, 0x00FFFFu);
}

TEST(IndFstChartFigures, RationPointOnlyForACowStillInTheHerdWithRoomLeft)
{
    struct Case {
        const char *name;
        int tests;
        QDate exit;
        bool ration;
    };
    const QDate periodEnd(2026, 2, 28);
    // An exit on the last day of the period already drops the ration, while one a day later keeps
    // it. In the last two cases the tests have used up the points.
    for (const Case &c : {Case{"in herd", 5, QDate(), true}, Case{"exit at period end", 5, periodEnd, false},
                          Case{"exit before", 5, periodEnd.addDays(-3), false},
                          Case{"exit after", 5, periodEnd.addDays(1), true},
                          Case{"point 14 filled", 15, QDate(), false},
                          Case{"rows beyond point 14", 16, QDate(), false}}) {
        SCOPED_TRACE(c.name);
        ChartCowFixture fixture;
        fixture.sources.PeriodEnd = periodEnd;
        fixture.starts = {202509};
        // The latest test is held at most 13 periods after the start, so the window does not open
        // later than 202509 and the first test stays at point 0. With 15 tests the last row,
        // 202611, lies one period past the latest test and fills point 14.
        fixture.sources.LatestTestNo = IncYearMonth(202509, std::min(c.tests - 1, 13));
        fixture.addTests(202509, c.tests, 10);
        fixture.cow.ExitDate = c.exit;
        fixture.cow.RationTotal = 19;
        fixture.cow.RationRoughage = 11;
        const Figure feed = DrawYieldFeed(80, fixture.cow, fixture.rows, fixture.sources, fixture.plotted);
        EXPECT_EQ(shownPoints(feed.Series[0]).size(), std::size_t(std::min(c.tests, 15)));
        // Tests fill the points from 0 on, so the next free index equals their count: five tests
        // use 0 to 4 and the ration goes to 5. From 15 on that index would lie outside the points,
        // hence the guard.
        const int q = c.tests;
        if (q <= 14) {
            EXPECT_EQ(bool(feed.Series[2].Points[q]), c.ration);
            EXPECT_EQ(bool(feed.Series[3].Points[q]), c.ration);
        }
        // From fifteen tests on, point 14 holds the row's feed of 20, and the ration total of 19
        // must not replace it. With five tests the ration sits at point 5 and leaves 14 empty.
        EXPECT_EQ(feed.Series[2].Points[14], c.tests >= 15 ? std::optional<double>(20) : std::nullopt);
    }
}

TEST(IndFstChartFigures, MilkSeriesTakeTheFirstFourFlagsInTheirFixedOrder)
{
    ChartCowFixture fixture;
    fixture.starts = {202403, 202509};
    fixture.addTests(202403, 12, 10);
    fixture.addTests(202509, 10, 50);
    TBesFstChart settings;
    settings.KDTYPG = KindMilk;
    // The order of assignment does not matter: the codes run from 1 to 8 in a fixed order and the
    // lowest four are taken. KDAMCNG has code 8, so it is the one that drops out although it is
    // set first.
    settings.KDAMCNG = true;
    settings.KDAMMNG = true;
    settings.KDAMFFG = true;
    settings.KDAMPNG = true;
    settings.KDAMCFG = true; // a fifth flag: left out
    EXPECT_EQ(MilkSeriesCodes(settings), (std::array<int, 4>{2, 3, 6, 7}));
    const Figure milk = DrawMilk(settings, fixture.cow, fixture.rows, fixture.sources);
    EXPECT_EQ(milk.Series[0].Legend, QStringLiteral("Mjölk kg nuv"));
    // The fixture's milk lies half a kilo above its ECM, so 50.5 shows that the milk column was
    // read.
    EXPECT_EQ(milk.Series[0].Points[0], 50.5);
    EXPECT_EQ(milk.Series[1].Legend, QStringLiteral("Fett g/kg föreg"));
    // Percent becomes grams per kilo by a factor of ten, 4.1 to 41. The product need not be exact
    // in binary, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(*milk.Series[1].Points[0], 41.0);
    EXPECT_EQ(milk.Series[2].Legend, QStringLiteral("Protein g/kg nuv"));
    EXPECT_EQ(milk.Series[2].Colour, 0x808000u);
    EXPECT_EQ(milk.Series[3].Legend, QStringLiteral("Cell okorr föreg"));
    EXPECT_EQ(milk.Series[3].Axis, 1);
    EXPECT_EQ(milk.Series[3].Points[2], 102);
    // Both lactations have 102 cells at their third test, so it is the count of 12 rather than 10
    // points that shows the previous one was read.
    EXPECT_EQ(shownPoints(milk.Series[3]).size(), 12u);

    // A single flag fills series 0; the slot behind it is hidden and gets no legend.
    TBesFstChart one;
    one.KDAMFNG = true;
    const Figure single = DrawMilk(one, fixture.cow, fixture.rows, fixture.sources);
    EXPECT_EQ(single.Series[0].Colour, 0xFFFFFFu);
    EXPECT_EQ(single.Series[1].Shown, false);
    EXPECT_FALSE(single.Series[1].Legend);
}

TEST(IndFstChartFigures, FirstTestOffsetNeedsAKnownTestOnOrAfterTheCalving)
{
    struct Case {
        const char *name;
        int start;
        std::map<int, QDate> dates;
        int offset;
    };
    // The offset counts days from here: 23 September gives 20 and 10 September gives 7. A test on
    // 1 September lies before the calving and gives -1, the mark for no offset.
    const QDate calving(2025, 9, 3);
    // For the start 202601 an undated test gives -1 even though the next test is dated, while for
    // 202511 the date of 202512 is used instead.
    const std::vector<Case> cases{
        {"dated test", 202601, {{202601, QDate(2025, 9, 23)}}, 20},
        {"test before calving", 202601, {{202601, QDate(2025, 9, 1)}}, -1},
        {"test unknown", 202601, {}, -1},
        {"undated test", 202601, {{202601, QDate()}, {202602, QDate(2025, 10, 10)}}, -1},
        {"undated period 11 judged by the next", 202511, {{202511, QDate()}, {202512, QDate(2025, 9, 10)}}, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChartCowFixture fixture;
        fixture.cow.CalvingDate = calving;
        fixture.starts = {c.start};
        fixture.testDates = c.dates;
        fixture.addTests(c.start, 2, 5);
        fixture.sources.LatestTestNo = IncYearMonth(c.start, 1);
        // 99 is none of the expected results, so DrawUrea must have written the value compared
        // below, also when that is -1.
        int offset = 99;
        DrawUrea(0, fixture.cow, fixture.rows, fixture.sources, fixture.plotted, offset);
        EXPECT_EQ(offset, c.offset);
    }
}

TEST(IndFstChartFigures, SetUpPassesStoredTypesOnAndDefaultsByKind)
{
    struct Case {
        int kind;
        int stored;
        int gallery;
    };
    // A stored type above 0 is passed on as it is, even 3, which IsKnownGallery refuses. 0 and -1
    // count as no choice and give the kind's default: 1 for kinds 2 and 5, 2 for kinds 0, 1 and 6.
    for (const Case c : {Case{0, 0, 2}, Case{1, -1, 2}, Case{2, 0, 1}, Case{5, 0, 1}, Case{6, 0, 2}, Case{2, 3, 3},
                         Case{0, 6, 6}}) {
        TBesFstChart settings;
        settings.KDTYPG = quint8(c.kind);
        settings.KDGALG = c.stored;
        EXPECT_EQ(SetUpChart(settings, 80).Gallery, c.gallery) << c.kind << " " << c.stored;
    }
    TBesFstChart ecm;
    ecm.KDC3DG = true;
    ecm.KDSLBG = true;
    // The second argument becomes the top of the value axis. The second axis has a top of its own
    // and carries series 2, the cells of the ECM chart.
    const ChartSetup setup = SetUpChart(ecm, 70);
    EXPECT_TRUE(setup.Chart3D);
    EXPECT_TRUE(setup.LegendBox);
    EXPECT_EQ(setup.ValueMax, 70);
    EXPECT_EQ(setup.SecondMax, 1000);
    EXPECT_EQ(setup.SeriesAxis[2], 1);
    TBesFstChart six;
    six.KDTYPG = 6;
    // Kind 6 has a fixed range, so the 80 passed in has no effect on it.
    EXPECT_EQ(SetUpChart(six, 80).ValueMin, -20);
    EXPECT_EQ(SetUpChart(six, 80).ValueMax, 220);
    // A type read from the ini file counts only when the chart knows it.
    for (int g : {1, 2, 4, 6}) EXPECT_TRUE(IsKnownGallery(g));
    for (int g : {0, 3, 5, 7}) EXPECT_FALSE(IsKnownGallery(g));
}

TEST(IndFstChartFigures, MenuChecksAndChoices)
{
    TBesFstChart settings;
    ChartLook look{GalleryBars, false, false};
    settings.KDTYPG = KindMilk;
    // A milk chart holds four series, so with four flags set the unset entries are disabled. The
    // set ones, codes 1, 2, 3 and 8 here, stay enabled, since otherwise none could be cleared to
    // make room.
    settings.KDAMMFG = settings.KDAMMNG = settings.KDAMFFG = settings.KDAMCNG = true;
    MenuState state = MenuChecks(settings, look);
    EXPECT_TRUE(state.MilkChecked);
    EXPECT_FALSE(state.EcmPrevious);
    EXPECT_EQ(state.MilkEnabled, (std::array<bool, 8>{true, true, true, false, false, false, false, true}));
    // Clearing one of the four enables all eight.
    MenuChoice choice = ApplyMenuChoice(MenuItem::FatPrevious, settings, look);
    EXPECT_TRUE(choice.Changed && choice.Redraw);
    EXPECT_FALSE(settings.KDAMFFG);
    state = MenuChecks(settings, look);
    for (bool enabled : state.MilkEnabled) EXPECT_TRUE(enabled);

    // A milk entry from another kind only switches the kind.
    settings.KDTYPG = KindEcm;
    // Had the milk kind been chosen already, this would have toggled the flag to true. Coming from
    // the ECM kind, the stored selection of series survives the switch unchanged.
    ApplyMenuChoice(MenuItem::ProteinCurrent, settings, look);
    EXPECT_EQ(settings.KDTYPG, KindMilk);
    EXPECT_FALSE(settings.KDAMPNG);

    // A checked kind entry does nothing.
    settings.KDTYPG = KindEcm;
    // A KDMAEG of 0 makes the previous lactation the checked entry, so choosing it again reports
    // no change; the average entry then sets 1.
    settings.KDMAEG = 0;
    EXPECT_FALSE(ApplyMenuChoice(MenuItem::EcmPrevious, settings, look).Changed);
    ApplyMenuChoice(MenuItem::EcmAverage, settings, look);
    EXPECT_EQ(settings.KDMAEG, 1);
    EXPECT_TRUE(MenuChecks(settings, look).EcmAverage);

    // The urea entries show their values only while the urea kind is chosen.
    settings.KDTGUG = true;
    EXPECT_FALSE(MenuChecks(settings, look).UreaGuide);
    ApplyMenuChoice(MenuItem::UreaLactation, settings, look);
    state = MenuChecks(settings, look);
    EXPECT_TRUE(state.UreaChecked && state.UreaLactation && state.UreaGuide);
    EXPECT_FALSE(state.UreaHerd);

    // Type, legend and 3D act on the look and are stored, without a redraw.
    choice = ApplyMenuChoice(MenuItem::Areas, settings, look);
    EXPECT_TRUE(choice.Changed);
    EXPECT_FALSE(choice.Redraw);
    EXPECT_EQ(look.Gallery, GalleryAreas);
    EXPECT_EQ(settings.KDGALG, GalleryAreas);
    EXPECT_TRUE(MenuChecks(settings, look).Areas);
    // These two entries toggle, and one choice turns the flag on in the settings and in the look
    // together.
    ApplyMenuChoice(MenuItem::ThreeD, settings, look);
    ApplyMenuChoice(MenuItem::Legend, settings, look);
    EXPECT_TRUE(settings.KDC3DG && look.Chart3D && settings.KDSLBG && look.LegendBox);
}

TEST(IndFstChartFigures, RightClickValuesAndTitle)
{
    std::array<quint8, PlottedCount> plotted{};
    // A value is its index plus 100, so each result reveals the slot read: 133 is slot 33. The
    // blocks of fifteen start at 0 and 15 for series 0 and 1 of yield and feed, and at 30 and 45
    // for those of urea.
    for (int i = 0; i < PlottedCount; ++i) plotted[i] = quint8(i + 100);
    EXPECT_EQ(RightClickValue(KindUrea, 0, 3, plotted), 133);
    EXPECT_EQ(RightClickValue(KindUrea, 1, 3, plotted), 148);
    EXPECT_EQ(RightClickValue(KindYieldFeed, 0, 4, plotted), 104);
    EXPECT_EQ(RightClickValue(KindYieldFeed, 1, 4, plotted), 119);
    // The urea average, the feed series and the ECM kind have no block in the array, so the answer
    // is empty rather than a number.
    EXPECT_FALSE(RightClickValue(KindUrea, 2, 4, plotted));
    EXPECT_FALSE(RightClickValue(KindEcm, 0, 4, plotted));
    EXPECT_FALSE(RightClickValue(KindYieldFeed, 2, 4, plotted));

    // The value stands on the third line behind two empty ones. Handing the old title back
    // replaces that line, so repeated clicks do not pile up values.
    const QString first = RightClickTitle(QString(), 12);
    EXPECT_EQ(first, QStringLiteral("\n\n12"));
    EXPECT_EQ(RightClickTitle(first, 7), QStringLiteral("\n\n7"));
}

TEST(IndFstChartFigures, UreaBandIsShiftedByTheFirstTestDay)
{
    TTgUrea band(nullptr);
    band.Count = 3;
    // A band point holds a day, a lower and an upper limit, and its limits hold until the day of
    // the next point.
    band.Points[0] = {0, 3, 6};
    band.Points[1] = {61, 4, 7};
    band.Points[2] = {122, 3, 5};
    const auto row = [](double value) { return 200 - value * 10; };
    // 30 pixels a period, first test 20 days after the calving: 20 pixels to the left.
    const auto lines = UreaBandLines(band, 40, 40 + 14 * 30, 20, row);
    // The lower line runs half a unit below its limit and the upper one half a unit above: 3 gives
    // row(2.5) = 175 and 6 gives row(6.5) = 135. A change of limit adds two points at one x, a
    // vertical step. Day 61 lies 60 pixels in and the shift brings it to x = 80; day 0 would fall
    // left of the plot and is held at its edge, 40.
    const std::vector<QPointF> lower{{40, 175}, {40 + 60 - 20, 175}, {40 + 60 - 20, 165}, {40 + 120 - 20, 165},
                                     {40 + 120 - 20, 175}, {460, 175}};
    EXPECT_EQ(lines[0].Points, lower);
    EXPECT_EQ(lines[1].Points.front(), QPointF(40, 135));
    EXPECT_EQ(lines[1].Points.back(), QPointF(460, 145));

    // Without a usable first test, marked by -1, or without band points there is nothing to place,
    // so the lines come back empty.
    EXPECT_TRUE(UreaBandLines(band, 40, 460, -1, row)[0].Points.empty());
    band.Count = 0;
    EXPECT_TRUE(UreaBandLines(band, 40, 460, 20, row)[1].Points.empty());
}

// A value axis keeps its top while the values fit under it and otherwise rises to the
// next whole step above the largest value.
TEST(IndFstChartFigures, AxisTopHoldsTheLargestValue)
{
    struct Case { double top, step; std::optional<double> largest; double expected; };
    // No value keeps the top, and a value equal to the top still fits. 37 with a step of 4 rises
    // to 40, and 1450 with a step of 200 to 1600. A step of 0 rounds up to the next whole number,
    // 23.5 to 24.
    const Case cases[] = {
        {12, 4, std::nullopt, 12}, {12, 4, 11, 12}, {12, 4, 12, 12}, {12, 4, 37, 40},
        {80, 20, 81, 100},         {1000, 200, 1450, 1600},         {10, 0, 23.5, 24},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AxisTopHolding(c.top, c.step, c.largest), c.expected) << c.top << ' ' << c.largest.value_or(-1);
    std::array<ChartSeries, SeriesCount> series{};
    series[0].Points[3] = 30;
    series[1].Points[1] = 900;
    series[1].Axis = 1;
    series[2].Points[2] = 50; // hidden
    // The hidden 50 would win on axis 0 if it counted, so 30 remains. The 900 is larger still but
    // belongs to axis 1.
    EXPECT_EQ(LargestValue(series, {true, true, false, true}, 0), 30);
    EXPECT_EQ(LargestValue(series, {true, true, false, true}, 1), 900);
    // With no shown series the result is empty, which is the input that makes AxisTopHolding keep
    // its top.
    EXPECT_FALSE(LargestValue(series, {false, false, false, false}, 0));
}
