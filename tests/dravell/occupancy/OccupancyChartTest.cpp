// The occupancy chart: its series, scale and bar titles computed from plan weeks, then the
// window on a herd's dv_besprog driven by the mouse, and its settings dialog.
#include "OccupancyTestSupport.h"

#include "Belchart.h"
#include "Belchins.h"
#include "ModalAnswerer.h"
#include "MainForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// A week with the used and planned counts of the six chart categories (milking, dry,
// pregnant heifers, calving, inseminated heifers, not inseminated); -1 leaves a count empty.
TBelChartWeek week(int venr, std::array<int, 6> used, std::array<int, 6> planned)
{
    TBelChartWeek w;
    w.Venr = venr;
    for (int c = 0; c < 6; ++c) {
        // Zero is a real count and is stored; only a negative one leaves the optional unset, which
        // the bar titles show as an empty number.
        if (used[c] >= 0)
            w.Used[c] = used[c];
        if (planned[c] >= 0)
            w.Planned[c] = planned[c];
    }
    return w;
}

// Flattens a series for comparison. A week without a bar becomes -999, a number none of these
// weeks gives, so that a missing bar can't be mistaken for one of height 0.
std::vector<int> values(const TBelChartSeries &series)
{
    std::vector<int> v;
    for (const auto &value : series.Values)
        v.push_back(value.value_or(-999));
    return v;
}

TEST(BelChartFigures, TotalChartStacksFreeOrOverfilledPlacesOnTheUsedOnes)
{
    // Calving animals are left out of the used places; the calving places are counted.
    const std::vector<TBelChartWeek> weeks{week(202405, {80, 10, 5, 7, -1, 0}, {70, 10, 5, 15, 0, 0}),
                                           week(202406, {90, 10, 4, 0, 0, 0}, {80, 20, -1, 0, 0, 0})};
    // Week 5 uses 80 + 10 + 5 = 95 of 70 + 10 + 5 + 15 = 100 places, so 5 are free. Week 6 uses
    // 104 of 100: the first bar stops at the 100 places and the other 4 go into the third series.
    // The highest stack, 104, takes the scale to 110.
    const TBelChartFigures f = BelChartFigures(0, {}, weeks);
    EXPECT_TRUE(f.Stacked);
    ASSERT_EQ(f.Series.size(), 3u);
    EXPECT_EQ(f.Series[0].Legend, "Använda platser");
    EXPECT_EQ(f.Series[1].Color, QColor(0, 255, 0));
    EXPECT_EQ(values(f.Series[0]), (std::vector<int>{95, 100}));
    EXPECT_EQ(values(f.Series[1]), (std::vector<int>{5, -999}));
    EXPECT_EQ(values(f.Series[2]), (std::vector<int>{-999, 4}));
    EXPECT_EQ(f.Labels, QStringList({"5", "6"}));
    EXPECT_EQ(f.Min, 0);
    EXPECT_EQ(f.Max, 110);

    // The upper end is the highest stack rounded up to a whole ten, where an exact ten stays and
    // the least is 10. No places are planned in these weeks, so all the animals count as
    // overfilled.
    const struct {
        int largest, upper;
    } ends[] = {{104, 110}, {100, 100}, {0, 10}, {1, 10}, {11, 20}};
    for (const auto &e : ends)
        EXPECT_EQ(BelChartFigures(0, {}, {week(202405, {e.largest, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0})}).Max, e.upper)
            << e.largest;
    // Without weeks the scale still has a height.
    EXPECT_EQ(BelChartFigures(0, {}, {}).Max, 10);
}

TEST(BelChartFigures, OverUnderScaleFollowsTheSmallestAndLargestDifference)
{
    // The upper end is 10 in each case, also when no difference is positive. The lower end is more
    // than the next ten down: -9 and -10 both give -20, and -19 gives -30, while -15 stays at -20.
    // It is -10 even when nothing is below zero or there are no weeks.
    const struct {
        std::vector<int> differences;
        int lower, upper;
    } cases[] = {
        {{-15, -3, 0}, -20, 10}, {{0, 7}, -10, 10}, {{-9}, -20, 10}, {{-10}, -20, 10}, {{-19, 5}, -30, 10}, {{}, -10, 10},
    };
    for (const auto &c : cases) {
        std::vector<TBelChartWeek> weeks;
        // The difference is planned minus used, so with 50 used, 50 + d places give exactly d; a
        // negative one means too many animals.
        for (int d : c.differences)
            weeks.push_back(week(202410, {50, 0, 0, 0, 0, 0}, {50 + d, 0, 0, 0, 0, 0}));
        // Only the milking category is on, so the other five can't affect the scale.
        const TBelChartFigures f = BelChartFigures(1, {true, false, false, false, false, false}, weeks);
        EXPECT_EQ(f.Min, c.lower) << c.differences.size();
        EXPECT_EQ(f.Max, c.upper) << c.differences.size();
    }
    // All six categories off: six legend entries and no bars.
    const TBelChartFigures none = BelChartFigures(1, {}, {week(202410, {5, 5, 5, 5, 5, 5}, {1, 1, 1, 1, 1, 1})});
    ASSERT_EQ(none.Series.size(), 6u);
    EXPECT_EQ(none.Series[5].Legend, "Ej ins/bet kvigor");
    EXPECT_EQ(none.Series[3].Color, QColor(255, 0, 255));
    for (const TBelChartSeries &s : none.Series)
        EXPECT_EQ(values(s), std::vector<int>{-999});
    EXPECT_FALSE(none.Stacked);
}

// Covers the total title, then the single categories with free places, too many animals, an empty
// count, zeros and an index past the last category.
TEST(BelChartFigures, TheTitleOfABarNamesItsWeekAndNumbers)
{
    const TBelChartWeek w = week(202405, {95, 3, -1, 2, 0, 0}, {100, 2, 4, 5, 0, 0});
    // The used sum is 95 + 3 = 98, without the 2 calving animals, but their 5 places are in 100 +
    // 2 + 4 + 5 = 111. The title covers the whole week, whichever series was hit.
    EXPECT_EQ(BelChartBarTitle(0, w, 2), "Vecka 5, 2024\rAntal djur = 98\rAntal platser = 111");
    EXPECT_EQ(BelChartBarTitle(1, w, 0), "Vecka 5, 2024\rMjölkande kor = 95\rKoplatser = 100\rUnderbel = 5");
    // With 3 animals on 2 places the last line changes its word and shows the excess as a positive
    // number.
    EXPECT_EQ(BelChartBarTitle(1, w, 1), "Vecka 5, 2024\rSinlagda kor = 3\rSinplatser = 2\rÖverbel = 1");
    // The empty count is printed as nothing but reckoned as zero, hence 4 - 0 = 4.
    EXPECT_EQ(BelChartBarTitle(1, w, 2), "Vecka 5, 2024\rDräktiga kvigor = \rPlatser = 4\rUnderbel = 4");
    EXPECT_EQ(BelChartBarTitle(1, w, 4), "Vecka 5, 2024\rIns/bet kvigor = 0\rPlatser = 0\rUnderbel = 0");
    // Index 6 lies past the six categories: the week line remains, without numbers.
    EXPECT_EQ(BelChartBarTitle(1, w, 6), "Vecka 5, 2024\r");
}

// Puts a main window over a herd whose plan covers weeks 4 to 6 of 2024. The rows and the global
// pointer are set before the window is built, and the window is destroyed before either goes away.
class OccupancyChartTest : public OccupancyFixture {
protected:
    void SetUp() override
    {
        OccupancyFixture::SetUp();
        plan(202404, 202406);
        Globals = globals.get();
        // Weeks 202403 and 202407 lie just outside the plan. The 300 animals of the latter would
        // push the scale far above 100 if that week were drawn.
        exec(QStringLiteral("INSERT INTO dv_besprog (VENR, ANMLK, ANSIN, ANDRKV, ANKALV, ANINSKV, ANEINSKV, ANPLMLK, "
                            "ANPLSIN, ANPLKALV, ANPLDRKV, ANPLINSKV, ANPLEINSKV) VALUES "
                            "(202403, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1), (202404, 90, 5, 0, 0, 0, 0, 80, 5, 0, 0, 0, 0), "
                            "(202405, 95, 0, 0, 3, 0, 0, 100, 0, 0, 0, 0, 0), (202406, 60, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0), "
                            "(202407, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
        main = std::make_unique<TMainForm>(*globals);
        main->resize(1000, 700);
        main->show();
        QApplication::setActiveWindow(main.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window holds a reference to the globals, so it goes first.
        main.reset();
        Globals = nullptr;
        OccupancyFixture::TearDown();
    }
    std::unique_ptr<TMainForm> main;
};

TEST_F(OccupancyChartTest, ARightClickOnABarShowsItsNumbersInTheTitle)
{
    TBelPlanChartForm *chart = TBelPlanChartForm::ShowChart(*main, *globals);
    QApplication::processEvents();
    EXPECT_EQ(chart->windowTitle(), "Beläggningsdiagram");
    // The plan's three weeks only: not the week before, nor one left after its end.
    EXPECT_EQ(chart->Figures().Labels, QStringList({"4", "5", "6"}));
    // The stacks are 95, 100 and 100: week 4 has 85 places and 10 animals too many, weeks 5 and 6
    // are filled up to their 100 places by free ones.
    EXPECT_EQ(chart->Figures().Max, 100);
    // BarPosition takes the series first and then the week, both from 0, so this is the used bar
    // of week 5.
    QTest::mouseClick(chart->Chart1->viewport(), Qt::RightButton, {}, chart->Chart1->BarPosition(0, 1));
    EXPECT_EQ(chart->Chart1->Title(), "Vecka 5, 2024\rAntal djur = 95\rAntal platser = 100");
    // The title stays when the chart is drawn again.
    EXPECT_EQ(TBelPlanChartForm::ShowChart(*main, *globals), chart);
    EXPECT_EQ(chart->Chart1->Title(), "Vecka 5, 2024\rAntal djur = 95\rAntal platser = 100");

    // The settings are changed behind the window's back; activating it makes it read them again
    // and switch to the chart by category.
    exec(QStringLiteral("UPDATE dv_mjkprvar SET BCHTYP = 1, BCHMJK = 1, BCHSIN = 1"));
    chart->ChildActivate(chart);
    // Week 4 has 5 dry cows on 5 places. Even with a difference of 0 the position answers to the
    // click.
    QTest::mouseClick(chart->Chart1->viewport(), Qt::RightButton, {}, chart->Chart1->BarPosition(1, 0));
    EXPECT_EQ(chart->Chart1->Title(), "Vecka 4, 2024\rSinlagda kor = 5\rSinplatser = 5\rUnderbel = 0");
    QTest::mouseClick(chart->Chart1->viewport(), Qt::RightButton, {}, chart->Chart1->BarPosition(0, 2));
    EXPECT_EQ(chart->Chart1->Title(), "Vecka 6, 2024\rMjölkande kor = 60\rKoplatser = 100\rUnderbel = 40");
}

TEST_F(OccupancyChartTest, SettingsStoreTheHiddenCategoriesOnOkAndNothingOnAvbryt)
{
    exec(QStringLiteral("UPDATE dv_mjkprvar SET BCHTYP = 1, BCHSIN = 1"));
    TBelPlanChartForm *chart = TBelPlanChartForm::ShowChart(*main, *globals);
    QApplication::processEvents();
    ASSERT_EQ(chart->Figures().Series.size(), 6u);

    bool boxesShown = false;
    {
        // The answerer has to be in place before the double click, because the dialog is worked
        // while that call is still running. Returning false passes over a window that isn't the
        // settings dialog.
        ModalAnswerer answer([&](QWidget *w) {
            auto *settings = qobject_cast<TBelChartInst *>(w);
            if (!settings)
                return false;
            boxesShown = settings->CategoryBoxes[0]->isVisible();
            QTest::mouseClick(settings->CategoryBoxes[0], Qt::LeftButton);
            QTest::mouseClick(settings->RadioButtonTotal, Qt::LeftButton);
            QTest::mouseClick(settings->CancelBtn, Qt::LeftButton);
            return true;
        });
        QTest::mouseDClick(chart->Chart1->viewport(), Qt::LeftButton, {}, chart->Chart1->rect().center());
    }
    EXPECT_TRUE(boxesShown);
    // The ticked box and the changed chart type were both dropped: BCHMJK is still empty, not 0.
    EXPECT_EQ(text(QStringLiteral("SELECT BCHTYP, BCHMJK, BCHSIN FROM dv_mjkprvar")), "1||1");
    EXPECT_EQ(chart->Figures().Series.size(), 6u);

    bool boxesHidden = false;
    {
        ModalAnswerer answer([&](QWidget *w) {
            auto *settings = qobject_cast<TBelChartInst *>(w);
            if (!settings)
                return false;
            // The box is clicked while it can still be seen, since choosing the total chart hides
            // the category boxes.
            QTest::mouseClick(settings->CategoryBoxes[0], Qt::LeftButton);
            QTest::mouseClick(settings->RadioButtonTotal, Qt::LeftButton);
            boxesHidden = !settings->CategoryBoxes[0]->isVisible();
            QTest::mouseClick(settings->OKBtn, Qt::LeftButton);
            return true;
        });
        chart->ShowChartSettings();
    }
    EXPECT_TRUE(boxesHidden);
    // OK also stores the categories hidden by the total chart: the newly ticked one as 1, an
    // unticked one as 0.
    EXPECT_EQ(text(QStringLiteral("SELECT BCHTYP, BCHMJK, BCHSIN, BCHDR FROM dv_mjkprvar")), "0|1|1|0");
    EXPECT_EQ(chart->Figures().Series.size(), 3u);
}

} // namespace
