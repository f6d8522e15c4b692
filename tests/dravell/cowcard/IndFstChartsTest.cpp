// The cow card's charts on a fixture herd: what a chart shows for a cow, the band, the
// chart menu with its saving, the right-click value, the ini keys and the chart windows.
#include "DravellTestSupport.h"
#include "IndFstCharts.h"
#include "IniFile.h"
#include "YnkBer.h"

#include <QFontMetrics>
#include <QImage>
#include <QtCharts/QAbstractAxis>
#include <QTest>

using namespace Dravell;

using namespace IndFstChart;

namespace {

constexpr const char *ChartCowId = "071234560012211";

// SetUp leaves charts null. A test first prepares the settings, the averages or the ini file and
// then calls makeCharts.
class IndFstChartsTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the globals and the databases used below come from
        // it.
        DravellHerdFixture::SetUp();
        globals->LatestTestNo = 202606;
        globals->PeriodEnd = D("2026-02-28");
        // Calved 2025-08-20; first test 202509 (a start code) 10 days after; nine tests.
        for (int i = 0; i < 10; ++i) {
            // The numbers jump from 202512 to 202601 at the fifth row, and the ten rows end at the
            // latest test, 202606. The dates advance by 30 days from 30 August, whatever month the
            // number names.
            const int testNo = i < 4 ? 202509 + i : 202601 + (i - 4);
            exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (?, ?)"),
                 {testNo, QDate(2025, 8, 30).addDays(30 * i)});
            // ECM runs from 30 to 39 with a NULL at the fourth test, urea repeats 4, 5, 6, and
            // UTFAVK runs from 33 to 42. The different ranges let a test tell which column a point
            // was read from.
            exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDAVKAST, VIKGECM, VIKGMJK, PCFETT, PCPROT, "
                                "ANCELL, ANCELLKORR, UREA, UTFAVK, VIFODKGTS, VIKRFKGTS) "
                                "VALUES (?, ?, ?, ?, ?, 4.2, 3.5, ?, ?, ?, ?, 21, 9)"),
                 {QString::fromLatin1(ChartCowId), testNo, i == 0 ? 1 : 0, i == 3 ? QVariant() : QVariant(30 + i),
                  28.0 + i, 90 + i, 95 + i, 4 + i % 3, 33 + i});
        }
        cow.AnimalId = QString::fromLatin1(ChartCowId);
        cow.LactationNo = 2;
        cow.CalvingDate = D("2025-08-20");
        settings = std::make_unique<TBesFst>(nullptr, herd());
        band = std::make_unique<TTgUrea>(nullptr, common());
        // Count says how many of the points are in use. The limits are 3 to 5 from day 0 and 4 to
        // 6 from day 90.
        band->Count = 2;
        band->Points[0] = {0, 3, 5};
        band->Points[1] = {90, 4, 6};
        owner = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        // The charts go first: they write their ini keys when destroyed and were built on the
        // owner widget and the herd, so those must still exist at that moment.
        charts.reset();
        owner.reset();
        DravellHerdFixture::TearDown();
    }
    // The charts work on the settings object itself, so a test can change it afterwards and
    // redraw. The ini file is read during construction, so its keys must be written before this
    // call.
    void makeCharts()
    {
        charts = std::make_unique<TIndFstCharts>(*globals, herd(), *settings, *band, globals->GetIniFileName(),
                                                 owner.get());
    }
    // The mask drops the alpha byte and the match is exact, so the blended edge pixels of a
    // smoothed line do not count. The tests therefore ask for a modest minimum or for 0.
    static int pixelsOf(const QImage &image, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == colour) ++n;
        return n;
    }

    CowRecord cow;
    std::unique_ptr<TBesFst> settings;
    std::unique_ptr<TTgUrea> band;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<TIndFstCharts> charts;
};

} // namespace

TEST_F(IndFstChartsTest, EcmChartOfAFixtureCowRendersItsSeriesWithGaps)
{
    // Charts counts from 0: Charts[0] drives ChartFX1 and Charts[1] drives ChartFX2.
    settings->Charts[0].KDTYPG = KindEcm;
    settings->Charts[0].KDSLBG = true;
    makeCharts();
    charts->SetCow(cow);
    TIndFstChartView *chart = charts->ChartFX1;
    EXPECT_EQ(chart->SeriesState(1).Legend, QStringLiteral("ECM nuv"));
    EXPECT_EQ(chart->SeriesState(2).Legend, QStringLiteral("Cell okorr"));
    // The fixture has rows for one lactation, but the series of the previous one gets its legend
    // all the same.
    EXPECT_EQ(chart->SeriesState(0).Legend, QStringLiteral("ECM föreg"));
    EXPECT_FALSE(chart->SeriesShown(3));
    // The test with no ECM is a gap, not a zero.
    EXPECT_EQ(chart->SeriesState(1).Points[0], 30);
    EXPECT_FALSE(chart->SeriesState(1).Points[3]);
    // The tenth test stays at point 9: the missing value leaves a hole and does not pull the later
    // tests forward.
    EXPECT_EQ(chart->SeriesState(1).Points[9], 39);
    EXPECT_EQ(chart->Gallery(), GalleryBars);

    chart->resize(434, 303);
    // Type and size are fixed before the grab, because the pixel counts depend on both.
    chart->SetGallery(GalleryLines);
    const QImage image = chart->grab().toImage();
    EXPECT_GT(pixelsOf(image, 0x0000FF), 20); // the current lactation
    EXPECT_GT(pixelsOf(image, 0xFF0000), 20); // the cells
    // Grabs the view a second time and expects the same amount of green, the previous lactation's
    // colour, in both pictures.
    EXPECT_EQ(pixelsOf(image, 0x00FF00), pixelsOf(chart->grab().toImage(), 0x00FF00));

    // A cow without test rows: no points, the decoration stays.
    CowRecord empty;
    // No rows exist for this id, so the figure comes undecorated: the view clears its points and
    // keeps the legend of the cow before.
    empty.AnimalId = QStringLiteral("071234560099211");
    charts->SetCow(empty);
    EXPECT_FALSE(chart->SeriesState(1).Points[0]);
    EXPECT_EQ(chart->SeriesState(1).Legend, QStringLiteral("ECM nuv"));
}

TEST_F(IndFstChartsTest, UreaChartDrawsTheBandShiftedByTheFirstTest)
{
    settings->Charts[1].KDTYPG = KindUrea;
    settings->Charts[1].KDTGUG = true;
    makeCharts();
    charts->SetCow(cow);
    // Ten days lie between the calving on 20 August and the first test on 30 August. With an
    // offset of -1 there would be no band lines to draw.
    EXPECT_EQ(charts->Data().FirstTestDayOffset, 10);
    TIndFstChartView *chart = charts->ChartFX2;
    EXPECT_EQ(chart->SeriesState(1).Legend, QStringLiteral("Urea nuv"));
    EXPECT_EQ(chart->SeriesState(2).Legend, QStringLiteral("Medel bes"));
    chart->resize(434, 303);
    const QImage image = chart->grab().toImage();
    EXPECT_GT(pixelsOf(image, 0xFF0000), 30); // the dotted band

    // Without the guide there is no red on the urea chart.
    settings->Charts[1].KDTGUG = false;
    // The changed flag takes effect through this redraw. DrawChartSlot counts from 1, so 2 means
    // ChartFX2.
    charts->DrawChartSlot(2);
    EXPECT_EQ(pixelsOf(chart->grab().toImage(), 0xFF0000), 0);
}

TEST_F(IndFstChartsTest, MenuChoicesAreSavedAndAFailedSaveIsTold)
{
    settings->Charts[0].KDTYPG = KindMilk;
    // Four flags fill the chart, so the unset protein entry is disabled below while the set fat
    // entry can still be cleared.
    settings->Charts[0].KDAMMFG = settings->Charts[0].KDAMMNG = settings->Charts[0].KDAMFNG =
        settings->Charts[0].KDAMCNG = true;
    makeCharts();
    charts->SetCow(cow);
    // The actions take their checked and enabled state from the chart handed in, so this must run
    // before they are looked at.
    charts->PrepareMenu(charts->ChartFX1);
    EXPECT_FALSE(charts->MenuAction(MenuItem::ProteinCurrent)->isEnabled());
    EXPECT_TRUE(charts->MenuAction(MenuItem::FatCurrent)->isEnabled());
    EXPECT_TRUE(charts->MenuAction(MenuItem::FatCurrent)->isChecked());

    // A saved choice reaches BESVAR.
    charts->ChooseMenuItem(charts->ChartFX1, MenuItem::FatCurrent);
    // A second settings object loads from the herd database, so the cleared flag proves that the
    // choice was stored and not just changed in memory.
    TBesFst reloaded(nullptr, herd());
    EXPECT_FALSE(reloaded.Charts[0].KDAMFNG);
    // The two milk yields come before fat in the fixed series order, so they remain series 0 and 1
    // once fat has gone.
    EXPECT_EQ(charts->ChartFX1->SeriesState(1).Legend, QStringLiteral("Mjölk kg nuv"));

    int saves = 0;
    // The hook takes the place of the real save, and returning false reports a failure. Clearing
    // the boxes afterwards ties the single message to the choice that follows.
    charts->SaveSettings = [&] {
        ++saves;
        return false;
    };
    boxes.clear();
    charts->ChooseMenuItem(charts->ChartFX1, MenuItem::Areas);
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("kunde inte sparas")));
    EXPECT_EQ(charts->ChartFX1->Gallery(), GalleryAreas); // the chart keeps the choice
}

TEST_F(IndFstChartsTest, RightClickShowsThePlottedValueAsTheThirdTitleLine)
{
    settings->Charts[1].KDTYPG = KindUrea;
    settings->Charts[0].KDTYPG = KindYieldFeed;
    makeCharts();
    charts->SetCow(cow);
    // The last two arguments are the series and the point. The third test has a urea of 4 + 2 % 3
    // = 6 and the second one 4 + 1 = 5.
    charts->ChartRightClick(charts->ChartFX2, QPoint(10, 10), 1, 2);
    EXPECT_EQ(charts->ChartFX2->Title(), QStringLiteral("\n\n6"));
    charts->ChartRightClick(charts->ChartFX2, QPoint(10, 10), 1, 1);
    EXPECT_EQ(charts->ChartFX2->Title(), QStringLiteral("\n\n5"));
    // Series 1 of the yield and feed chart is UTFAVK. The window opens before the first test, but
    // 202509 still lands on point 0, so the value is 33 + 0.
    charts->ChartRightClick(charts->ChartFX1, QPoint(10, 10), 1, 0);
    EXPECT_EQ(charts->ChartFX1->Title(), QStringLiteral("\n\n33"));
    charts->ChartRightClick(charts->ChartFX2, QPoint(10, 10), 2, 0); // the average: nothing
    EXPECT_EQ(charts->ChartFX2->Title(), QStringLiteral("\n\n5"));
}

TEST_F(IndFstChartsTest, IniKeysAndStoredTypesAndWindows)
{
    {
        // The inner scope ends this writer before the charts open the same file.
        IniFile ini(globals->GetIniFileName());
        ini.WriteInteger(QStringLiteral("Foderstatsberäkning"), QStringLiteral("Chart1ChartType"), 3);
        ini.WriteInteger(QStringLiteral("Foderstatsberäkning"), QStringLiteral("Chart2ChartType"), 4);
        ini.WriteInteger(QStringLiteral("Diagram1"), QStringLiteral("Width"), 500);
    }
    makeCharts();
    EXPECT_EQ(charts->ChartFX1->Gallery(), GalleryBars); // 3 from the ini file is ignored
    EXPECT_EQ(charts->ChartFX2->Gallery(), GalleryPoints);
    settings->Charts[0].KDGALG = 3; // a stored 3 is passed on
    // SetCow redraws from the settings, so the stored type replaces the one the chart had from its
    // construction.
    charts->SetCow(cow);
    EXPECT_EQ(charts->ChartFX1->Gallery(), 3);

    EXPECT_FALSE(charts->Window1->isVisible());
    EXPECT_EQ(charts->Window1->width(), 500);
    EXPECT_TRUE(charts->Window1->windowFlags() & Qt::WindowStaysOnTopHint);
    bool kept = false;
    charts->WindowOpened = [&] { kept = true; };
    // The click goes to the viewport, because a graphics view receives its mouse events through
    // that child widget.
    QTest::mouseDClick(charts->ChartFX1->viewport(), Qt::LeftButton);
    EXPECT_TRUE(charts->Window1->isVisible());
    EXPECT_TRUE(kept);
    EXPECT_EQ(charts->Window1->ChartFX->SeriesState(1).Legend, QStringLiteral("ECM nuv"));
    QTest::mouseDClick(charts->Window1->ChartFX->viewport(), Qt::LeftButton);
    EXPECT_FALSE(charts->Window1->isVisible());

    // Destroying the charts writes their keys, so the file is read after this. The test did not
    // write Chart2TgUrea itself and the default is false, so a true was stored by the charts.
    charts.reset();
    const IniFile ini(globals->GetIniFileName());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Foderstatsberäkning"), QStringLiteral("Chart1ChartType"), 0), 3);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Foderstatsberäkning"), QStringLiteral("Chart2TgUrea"), false));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Diagram1"), QStringLiteral("Width"), 0), 500);
}

TEST_F(IndFstChartsTest, AverageCurvesAreReadForTheLactationGroup)
{
    // KDDJUR is the lactation group and becomes part of the values. The second row of a group
    // differs in KDBER and carries 99, so a curve that starts at 99 would have read the wrong row.
    for (int group : {0, 3}) {
        exec(QStringLiteral("INSERT INTO dv_beslaktk (KDDJUR, KDBER, KGMLKMAN1, PCFETT1, PCPROT1, UREA1, KGMLKMAN2, "
                            "PCFETT2, PCPROT2, UREA2, UREA15) VALUES (?, 0, ?, 4.0, 3.3, ?, 0, 0, 0, 0, ?)"),
             {group, 20 + group, 4 + group, 7 + group});
        exec(QStringLiteral("INSERT INTO dv_beslaktk (KDDJUR, KDBER, KGMLKMAN1, UREA1) VALUES (?, 1, 99, 99)"), {group});
    }
    settings->Charts[0].KDTYPG = KindEcm;
    settings->Charts[0].KDMAEG = 1;
    settings->Charts[1].KDTYPG = KindUrea;
    settings->Charts[1].KDMBLG = 1;
    makeCharts();
    // Lactation 5 reads group 3: 20 + 3 kg of milk and a urea of 4 + 3 in the first month, 7 + 3
    // in the fifteenth.
    cow.LactationNo = 5;
    charts->SetCow(cow);
    EXPECT_EQ(charts->ChartFX1->SeriesState(0).Points[0], EcmKg(23, 4.0, 3.3));
    EXPECT_FALSE(charts->ChartFX1->SeriesState(0).Points[1]); // a month average of 0
    EXPECT_EQ(charts->ChartFX2->SeriesState(2).Points[0], 7);
    EXPECT_EQ(charts->ChartFX2->SeriesState(2).Points[14], 10);
    EXPECT_EQ(charts->ChartFX2->SeriesState(2).Legend, QStringLiteral("Medel lakt"));

    cow.LactationNo = 0; // a heifer's ECM average is the whole herd's
    charts->SetCow(cow);
    EXPECT_EQ(charts->ChartFX1->SeriesState(0).Points[0], EcmKg(20, 4.0, 3.3));
    // The urea curve by lactation has nothing to show for lactation 0, even though group 0 has a
    // row.
    EXPECT_FALSE(charts->ChartFX2->SeriesState(2).Points[0]);
}

// Every chart is readable with the Part's colours: the white "Fett g/kg nuv" shows on the
// plot, the urea axis holds urea values of 11 to 37, the bars of both value axes stand in
// one group centred over their label, the second axis draws no grid of its own, and
// "Diagram 1" opens at a size that shows its labels whole.
TEST_F(IndFstChartsTest, EveryChartShowsItsSeriesAndLabelsWhole)
{
    // IDPNR % 100 is the month, so the values go from 14 in January to 47 in December.
    exec(QStringLiteral("UPDATE dv_indpmfod SET UREA = 11 + 3 * (IDPNR % 100) WHERE IDFODID = ?"), {QString::fromLatin1(ChartCowId)});
    settings->Charts[0].KDTYPG = KindMilk;
    settings->Charts[0].KDAMFNG = true; // white
    settings->Charts[0].KDAMCNG = true; // red, on the cell axis
    settings->Charts[1].KDTYPG = KindUrea;
    makeCharts();
    charts->SetCow(cow);

    TIndFstChartView *milk = charts->ChartFX1;
    milk->resize(434, 303);
    const QImage image = milk->grab().toImage();
    // Chart coordinates pass through the scene to view pixels, the system of the grabbed image;
    // reading the image at raw chart coordinates could miss the bar.
    const auto pixel = [&](QPointF at) { return QColor(image.pixel(milk->mapFromScene(milk->chart()->mapToScene(at)))); };
    ASSERT_EQ(milk->SeriesState(0).Legend, QStringLiteral("Fett g/kg nuv"));
    const QPointF fatTop = milk->PointPosition(0, 2);
    EXPECT_EQ(pixel(fatTop + QPointF(0, 4)), QColor(Qt::white)); // inside the bar
    // Near the top of the axis, above the bars, the pixel shows the bare plot. This colour also
    // serves as the background in the bar scan below.
    const QColor plot = pixel(milk->ValuePosition(2, milk->ValueAxisTop() * 0.98));
    EXPECT_LT(plot.lightness(), 200) << plot.name().toStdString(); // white shows on it

    // The two bars of a point: one group, centred under the point's label.
    const QPointF base = milk->ValuePosition(2, 0);
    // Three pixels above the base line the row still crosses the cell bar, which is short: about
    // 92 on an axis that reaches 1000.
    const QPoint row = milk->mapFromScene(milk->chart()->mapToScene(base - QPointF(0, 3)));
    // Half the distance to the next point, less one pixel, keeps the scan inside this point's own
    // category, so no neighbouring bar is counted.
    const int half = int((milk->ValuePosition(3, 0).x() - base.x()) / 2) - 1;
    int left = -1, right = -1;
    // The first and the last pixel that differ from the plot colour bound the group. If no bar is
    // found, left stays -1 and the assertion stops the test before the centre is computed.
    for (int x = row.x() - half; x <= row.x() + half; ++x)
        if (QColor(image.pixel(x, row.y())) != plot) {
            if (left < 0) left = x;
            right = x;
        }
    ASSERT_GE(left, 0);
    EXPECT_NEAR((left + right) / 2.0, row.x(), 2.0);
    for (QAbstractAxis *axis : milk->chart()->axes(Qt::Vertical)) {
        if (axis->alignment() == Qt::AlignRight) {
            EXPECT_FALSE(axis->isGridLineVisible());
        }
    }

    // Urea of 11 to 37: the axis rises to hold them, every point inside the plot.
    TIndFstChartView *urea = charts->ChartFX2;
    urea->resize(434, 303);
    EXPECT_GE(urea->ValueAxisTop(), 37);
    const QRectF area = urea->chart()->plotArea();
    for (int p = 0; p < PointCount; ++p)
        if (urea->SeriesState(1).Points[p]) {
            // The margin of one pixel allows for rounding at the plot's edge.
            EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(urea->PointPosition(1, p))) << p;
        }

    // "Diagram 1" at its first size: room for every label under its point.
    QTest::mouseDClick(milk->viewport(), Qt::LeftButton);
    ASSERT_TRUE(charts->Window1->isVisible());
    // Pending layout events must be handled first, since the positions measured below depend on
    // the window's final size.
    QApplication::processEvents();
    TIndFstChartView *large = charts->Window1->ChartFX;
    // The distance between two neighbouring points is the room one label has. It must hold a
    // two-digit label and 8 pixels of space.
    const double category = large->ValuePosition(1, 0).x() - large->ValuePosition(0, 0).x();
    EXPECT_GE(category, QFontMetrics(large->chart()->font()).horizontalAdvance(QStringLiteral("15")) + 8);
    EXPECT_GE(charts->Window1->height(), 300);
}
