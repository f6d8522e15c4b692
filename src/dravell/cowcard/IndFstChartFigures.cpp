/*
 * Works out in memory what the cow card's charts plot, without touching a widget or the database.
 * A drawing asks Sources for the start test of a lactation, walks the rows from there and puts a
 * value at the point given by its distance from the start, so that two lactations overlay from
 * point 0. Rows must therefore come in ascending test-number order. The urea and yield-and-feed
 * drawings also leave bytes in a shared array that RightClickValue reads with the same offsets,
 * and the urea day offset feeds UreaBandLines. ApplyMenuChoice edits the settings the drawings
 * read.
 */
#include "IndFstChartFigures.h"

#include "ExtUtils.h"
#include "YnkBer.h"

#include <cmath>

namespace Dravell {

namespace IndFstChart {

namespace {

// These colours have a zero alpha byte, unlike PlotBackground. QColor's QRgb constructor ignores
// alpha and gives them opaque, while QColor::fromRgba would make them fully transparent.
constexpr QRgb ChartLime = 0x00FF00;
constexpr QRgb ChartBlue = 0x0000FF;
constexpr QRgb ChartTeal = 0x008080;
constexpr QRgb ChartRed = 0xFF0000;
constexpr QRgb ChartYellow = 0xFFFF00;
constexpr QRgb ChartWhite = 0xFFFFFF;
constexpr QRgb ChartAqua = 0x00FFFF;
constexpr QRgb ChartOlive = 0x808000;
constexpr QRgb ChartFuchsia = 0xFF00FF;

std::array<QString, PointCount> chartNumberLabels()
{
    std::array<QString, PointCount> labels;
    for (int i = 0; i < PointCount; ++i) labels[i] = QString::number(i + 1);
    return labels;
}

// Walks the rows of one lactation: from the first row at or after the start test, while
// the row's test number is not above the limit and its point lies in 0..14. A start of 0
// or below gives no rows. Returns the position after the walk.
template <typename Visit>
std::size_t chartWalkLactation(const std::vector<TestRow> &rows, int start, int limit, Visit visit)
{
    if (start <= 0) return rows.size();
    std::size_t i = 0;
    while (i < rows.size() && rows[i].TestNo < start) ++i;
    for (; i < rows.size(); ++i) {
        const TestRow &row = rows[i];
        // The point comes from the distance in periods, not from a counter, so a missed test
        // leaves a gap. With start 202403 a row of 202405 lands on point 2 even when 202404 is
        // missing.
        const int point = YearMonthsBetween(row.TestNo, start);
        // Stopping at the first row outside is enough because the rows ascend: the later ones lie
        // outside too.
        if (row.TestNo > limit || point < 0 || point >= PointCount) break;
        visit(row, point);
    }
    return i;
}

// Without a callback the start stays 0, which chartWalkLactation takes as no lactation, so callers
// need no check of their own.
int chartLactationStart(const Sources &sources, int limit, int mode, bool *fromStartCode = nullptr)
{
    int start = 0;
    bool fromCode = false;
    if (sources.LactationStart) fromCode = sources.LactationStart(limit, mode, start);
    if (fromStartCode) *fromStartCode = fromCode;
    return start;
}

// The limit of the previous lactation: the test before the current one's start, negative
// when that start is unknown so that no row lies within it.
int chartPreviousLimit(int currentStart)
{
    return currentStart > 0 ? DecYearMonth(currentStart, 1) : -1;
}

// Keeps a missing value apart from a stored 0: the first stays a gap, the second becomes a plotted
// zero.
template <typename T>
std::optional<double> chartOptionalValue(const std::optional<T> &value)
{
    if (!value) return std::nullopt;
    return static_cast<double>(*value);
}

const AverageLactation *chartAverageOf(const Sources &sources, int group)
{
    return sources.Average ? sources.Average(group) : nullptr;
}

} // namespace

int DefaultGallery(int kind)
{
    return (kind == 0 || kind == 1 || kind == 6) ? GalleryBars : GalleryLines;
}

// Lactations 3 and above share one curve, so 5 gives 3. A 0 passes through unchanged and would
// select group 0, the one DrawUrea uses as the herd average.
int LactationGroup(int lactationNo)
{
    return lactationNo < 3 ? lactationNo : 3;
}

// The known values are not a continuous range: 3 and 5 lie between them and are refused, so a
// simple bounds check would not do.
bool IsKnownGallery(int gallery)
{
    return gallery == GalleryLines || gallery == GalleryBars || gallery == GalleryPoints || gallery == GalleryAreas;
}

ChartSetup SetUpChart(const TBesFstChart &settings, int valueAxisTop, int kind6Bottom, int kind6Top)
{
    ChartSetup setup;
    const int kind = settings.KDTYPG;
    // A stored type is passed on as it stands, also one the menu never offers.
    setup.Gallery = settings.KDGALG >= 1 ? settings.KDGALG : DefaultGallery(kind);
    setup.Chart3D = settings.KDC3DG;
    setup.LegendBox = settings.KDSLBG;
    if (kind == 0 || kind == 1) {
        setup.ValueMax = valueAxisTop;
        setup.ValueStep = 20;
        setup.ValueMinorStep = 10;
        setup.SecondMax = 1000;
        setup.SecondStep = 200;
        setup.SecondMinorStep = 100;
        // The third series goes to the second axis already here, in agreement with the cell series
        // of DrawEcm. For kind 1 the axes depend on the chosen flags, and DrawMilk sets them.
        if (kind == 0) setup.SeriesAxis = {0, 0, 1, 0};
    } else if (kind == 6) {
        setup.ValueMin = kind6Bottom;
        setup.ValueMax = kind6Top;
        setup.ValueStep = 50;
        setup.ValueMinorStep = 25;
    }
    // Other kinds leave the value limits unset here; the urea and yield-and-feed drawings bring
    // their own in the Figure.
    return setup;
}

// Without a value, or with one that fits, the top is unchanged. With top 80 and step 20 a largest
// value of 85 gives ceil(4.25) * 20 = 100. With step 0 and top 60 the unit is 6, so 61 gives 66.
double AxisTopHolding(double top, double step, std::optional<double> largest)
{
    if (!largest || *largest <= top) return top;
    const double unit = step > 0 ? step : (top > 0 ? top / 10 : 1);
    return std::ceil(*largest / unit) * unit;
}

// Hidden series are left out so that they do not stretch the axis. The result is nullopt when
// nothing is plotted there, and AxisTopHolding then keeps its top.
std::optional<double> LargestValue(const std::array<ChartSeries, SeriesCount> &series,
                                   const std::array<bool, SeriesCount> &shown, int axis)
{
    std::optional<double> largest;
    for (int s = 0; s < SeriesCount; ++s) {
        if (!shown[s] || series[s].Axis != axis) continue;
        for (const std::optional<double> &value : series[s].Points)
            if (value && (!largest || *value > *largest)) largest = value;
    }
    return largest;
}

// Series 0 holds the comparison curve, 1 the current lactation and 2 the cell counts on the second
// axis; series 3 is hidden. KDMAEG decides whether the comparison is the herd average or the cow's
// previous lactation.
Figure DrawEcm(const TBesFstChart &settings, const CowRecord &cow, const std::vector<TestRow> &rows,
               const Sources &sources)
{
    Figure figure;
    if (rows.empty()) return figure;
    figure.Decorate = true;
    ChartSeries &previous = figure.Series[0];
    ChartSeries &current = figure.Series[1];
    ChartSeries &cells = figure.Series[2];
    cells.Axis = 1;

    const int start = chartLactationStart(sources, sources.LatestTestNo, 1);
    chartWalkLactation(rows, start, sources.LatestTestNo, [&](const TestRow &row, int p) {
        current.Points[p] = chartOptionalValue(row.EcmKg);
        // The uncorrected count decides whether there is a point at all: a row without it stays a
        // gap even when the corrected count is the one plotted.
        if (row.Cell) cells.Points[p] = sources.CellMode == 1 ? chartOptionalValue(row.CellCorrected) : chartOptionalValue(row.Cell);
    });
    cells.Legend = sources.CellMode == 1 ? QStringLiteral("Cell korr") : QStringLiteral("Cell okorr");

    if (settings.KDMAEG == 1) {
        previous.Legend = QStringLiteral("ECM Medel");
        if (const AverageLactation *average = chartAverageOf(sources, LactationGroup(cow.LactationNo))) {
            for (int m = 0; m < PointCount; ++m) {
                // The averages hold no ECM, so it is computed month by month from milk, fat and
                // protein. A result of 0 is taken as no data and leaves a gap, so the curve does
                // not drop to the axis.
                const int ecm = EcmKg(average->MilkKg[m], average->FatPercent[m], average->ProteinPercent[m]);
                if (ecm != 0) previous.Points[m] = ecm;
            }
        }
        previous.Colour = ChartTeal;
    } else {
        // The legend is set also for a first-calver, whose series stays empty, so that
        // the legend of an average curve shown before does not linger in the new colour.
        previous.Legend = QStringLiteral("ECM föreg");
        if (cow.LactationNo != 1) {
            // The previous lactation is found backwards from the current one: its limit is the
            // test before the current start, 202402 for a start of 202403, and mode 0 then asks
            // for the start belonging to that limit.
            const int limit = chartPreviousLimit(start);
            const int previousStart = chartLactationStart(sources, limit, 0);
            // Points are counted from the previous lactation's own start, which puts both curves
            // on the same 0..14 scale.
            chartWalkLactation(rows, previousStart, limit,
                          [&](const TestRow &row, int p) { previous.Points[p] = chartOptionalValue(row.EcmKg); });
        }
        previous.Colour = ChartLime;
    }
    current.Legend = QStringLiteral("ECM nuv");
    current.Colour = ChartBlue;
    cells.Colour = ChartRed;
    for (int s = 0; s < 3; ++s) figure.Series[s].Shown = true;
    figure.Series[3].Shown = false;
    figure.PointLabels = chartNumberLabels();
    return figure;
}

// Flag i gives code i + 1, and the codes fill the series from the front. With KDAMMFG, KDAMFNG and
// KDAMCNG set the result is 1, 4, 8, 0. A fifth set flag finds no free series and is dropped.
std::array<int, SeriesCount> MilkSeriesCodes(const TBesFstChart &settings)
{
    const std::array<bool, 8> flags{settings.KDAMMFG, settings.KDAMMNG, settings.KDAMFFG, settings.KDAMFNG,
                                    settings.KDAMPFG, settings.KDAMPNG, settings.KDAMCFG, settings.KDAMCNG};
    std::array<int, SeriesCount> codes{};
    int taken = 0;
    for (int i = 0; i < 8 && taken < SeriesCount; ++i)
        if (flags[i]) codes[taken++] = i + 1;
    return codes;
}

Figure DrawMilk(const TBesFstChart &settings, const CowRecord &cow, const std::vector<TestRow> &rows,
                const Sources &sources)
{
    Figure figure;
    const std::array<int, SeriesCount> codes = MilkSeriesCodes(settings);
    // The axes are set before the return for a cow without rows, so the figure carries the right
    // axis for the cell codes 7 and 8 in that case too.
    for (int s = 0; s < SeriesCount; ++s) figure.Series[s].Axis = (codes[s] == 7 || codes[s] == 8) ? 1 : 0;
    if (rows.empty()) return figure;
    figure.Decorate = true;

    // Odd codes belong to the previous lactation, even codes to the current one.
    auto writeRow = [&](const TestRow &row, int p, bool currentLactation) {
        for (int s = 0; s < SeriesCount; ++s) {
            const int code = codes[s];
            // One row is offered to all series, and this test keeps the two walks apart: without
            // it the previous lactation would overwrite the points of the current one.
            if (code == 0 || (code % 2 == 0) != currentLactation) continue;
            std::optional<double> value;
            // Pairs of codes share a measure: 1 and 2 give 1 for milk, 3 and 4 give 2 for fat, 7
            // and 8 give 4 for cells.
            switch ((code + 1) / 2) {
            case 1: value = row.MilkKg; break;
            // Percent times ten is grams per kilo, as the legends say: 4.2 percent is plotted as
            // 42.
            case 2: if (row.FatPercent) value = *row.FatPercent * 10; break;
            case 3: if (row.ProteinPercent) value = *row.ProteinPercent * 10; break;
            // The uncorrected count is used whatever CellMode says, which matches the "okorr"
            // legends.
            case 4: value = chartOptionalValue(row.Cell); break;
            }
            figure.Series[s].Points[p] = value;
        }
    };
    const int start = chartLactationStart(sources, sources.LatestTestNo, 1);
    chartWalkLactation(rows, start, sources.LatestTestNo, [&](const TestRow &row, int p) { writeRow(row, p, true); });
    // A cow in her first lactation has no earlier one to look for, so the odd codes stay as gaps.
    if (cow.LactationNo != 1) {
        const int limit = chartPreviousLimit(start);
        chartWalkLactation(rows, chartLactationStart(sources, limit, 0), limit,
                      [&](const TestRow &row, int p) { writeRow(row, p, false); });
    }

    // Legends and colours are indexed by code - 1, so both lists must keep the flag order of
    // MilkSeriesCodes.
    static const std::array<QString, 8> legends{
        QStringLiteral("Mjölk kg föreg"), QStringLiteral("Mjölk kg nuv"), QStringLiteral("Fett g/kg föreg"),
        QStringLiteral("Fett g/kg nuv"), QStringLiteral("Protein g/kg föreg"), QStringLiteral("Protein g/kg nuv"),
        QStringLiteral("Cell okorr föreg"), QStringLiteral("Cell okorr nuv")};
    static const std::array<QRgb, 8> colours{ChartLime, ChartBlue, ChartYellow, ChartWhite,
                                             ChartAqua, ChartOlive, ChartFuchsia, ChartRed};
    for (int s = 0; s < SeriesCount; ++s) {
        ChartSeries &series = figure.Series[s];
        series.Shown = codes[s] != 0;
        // An unused series is only hidden; its legend and colour stay unset, and the chart keeps
        // those it had.
        if (codes[s] == 0) continue;
        series.Legend = legends[codes[s] - 1];
        series.Colour = colours[codes[s] - 1];
    }
    figure.PointLabels = chartNumberLabels();
    return figure;
}

Figure DrawUrea(int averageKind, const CowRecord &cow, const std::vector<TestRow> &rows, const Sources &sources,
                std::array<quint8, PlottedCount> &plotted, int &firstTestDayOffset)
{
    Figure figure;
    figure.ValueMax = 12;
    figure.ValueStep = 4;
    figure.ValueMinorStep = 2;
    for (int v = 0; v <= 12; v += 4) figure.ValueLabels.push_back({double(v), QString::number(v)});
    // The offset is reset before the early return, so that a cow without rows does not inherit the
    // target band position of the cow drawn before.
    firstTestDayOffset = -1;
    if (rows.empty()) return figure;
    figure.Decorate = true;

    bool fromStartCode = false;
    const int start = chartLactationStart(sources, sources.LatestTestNo, 1, &fromStartCode);
    auto writeLactation = [&](int lactationStart, int limit, int index) {
        chartWalkLactation(rows, lactationStart, limit, [&](const TestRow &row, int p) {
            figure.Series[index].Points[p] = chartOptionalValue(row.Urea);
            // Series 0 fills slots 30 to 44 and series 1 slots 45 to 59, the offsets
            // RightClickValue reads. A missing value is stored as 0, and only the low byte is
            // kept, so the array suits values of 0 to 255.
            plotted[30 + 15 * index + p] = static_cast<quint8>(row.Urea.value_or(0) & 0xFF);
        });
    };
    writeLactation(start, sources.LatestTestNo, 1);
    const int limit = chartPreviousLimit(start);
    // There is no test for a first lactation here as in the other drawings; when no earlier start
    // is found, the walk visits nothing.
    writeLactation(chartLactationStart(sources, limit, 0), limit, 0);

    // Days from the calving to the first test of the current lactation, when that test is
    // known and lies on or after the calving. A period-11 test without a date of its own
    // is judged by the next test.
    if (fromStartCode && cow.CalvingDate.isValid() && sources.TestDate && start > 0) {
        QDate testDate;
        bool found = sources.TestDate(start, testDate);
        if (found && !testDate.isValid() && start % 100 == 11) found = sources.TestDate(IncYearMonth(start, 1), testDate);
        // A test on the calving day gives 0, which is a known offset; -1 alone stands for unknown.
        // A calving on 3 March and a test on 20 March give 17.
        if (found && testDate.isValid() && testDate >= cow.CalvingDate)
            firstTestDayOffset = int(cow.CalvingDate.daysTo(testDate));
    }

    ChartSeries &average = figure.Series[2];
    if (cow.LactationNo > 0) {
        // Kind 1 compares with cows of the same lactation group, other kinds with group 0. The
        // lactation number must be above 0 for either curve, so an unknown lactation shows no
        // average.
        const int group = averageKind == 1 ? LactationGroup(cow.LactationNo) : 0;
        if (const AverageLactation *curve = chartAverageOf(sources, group)) {
            for (int m = 0; m < PointCount; ++m)
                if (curve->Urea[m] != 0) average.Points[m] = curve->Urea[m];
        }
    }

    figure.Series[0].Legend = QStringLiteral("Urea föreg");
    figure.Series[1].Legend = QStringLiteral("Urea nuv");
    average.Legend = averageKind == 1 ? QStringLiteral("Medel lakt") : QStringLiteral("Medel bes");
    figure.Series[3].Legend = QString();
    figure.Series[0].Colour = ChartLime;
    figure.Series[1].Colour = ChartBlue;
    average.Colour = ChartTeal;
    for (int s = 0; s < 3; ++s) figure.Series[s].Shown = true;
    figure.Series[3].Shown = false;
    figure.PointLabels = chartNumberLabels();
    return figure;
}

Figure DrawYieldFeed(int valueAxisTop, const CowRecord &cow, const std::vector<TestRow> &rows,
                     const Sources &sources, std::array<quint8, PlottedCount> &plotted)
{
    Figure figure;
    figure.ValueMax = valueAxisTop;
    figure.ValueStep = 20;
    figure.ValueMinorStep = 10;
    // The labels run to 80 whatever the axis top is, and they are set before the check for rows,
    // so an empty chart has its scale too.
    for (int v = 0; v <= 80; v += 20) figure.ValueLabels.push_back({double(v), QString::number(v)});
    if (rows.empty()) return figure;
    figure.Decorate = true;

    // At most the 14 newest test numbers, up to the latest test.
    int start = chartLactationStart(sources, sources.LatestTestNo, 1);
    // A distance of 13 periods gives 14 tests on points 0 to 13. That leaves point 14 free for the
    // current ration when the cow has been milked for longer than the chart can show.
    if (start > 0 && YearMonthsBetween(sources.LatestTestNo, start) > 13) start = DecYearMonth(sources.LatestTestNo, 13);

    if (start > 0) {
        std::size_t i = 0;
        while (i < rows.size() && rows[i].TestNo < start) ++i;
        int lastPoint = -1;
        bool beyondLastPoint = false;
        for (; i < rows.size(); ++i) {
            const TestRow &row = rows[i];
            const int p = YearMonthsBetween(row.TestNo, start);
            if (p < 0 || p >= PointCount) {
                // A row past the last column means the newest test is not on the chart, so the
                // ration must not be drawn as if it followed it.
                beyondLastPoint = true;
                break;
            }
            figure.Series[0].Points[p] = chartOptionalValue(row.EcmKg);
            // Slots 0 to 14 belong to series 0 and 15 to 29 to series 1, below the urea slots.
            // RightClickValue relies on this split. The feed series leave no bytes.
            plotted[p] = static_cast<quint8>(row.EcmKg.value_or(0) & 0xFF);
            figure.Series[1].Points[p] = chartOptionalValue(row.UtfEcm);
            plotted[15 + p] = static_cast<quint8>(row.UtfEcm.value_or(0) & 0xFF);
            if (row.FeedTs != 0) figure.Series[2].Points[p] = row.FeedTs;
            // Roughage is what remains of the total feed after the concentrate: 20.5 less 8 gives
            // 12.5.
            const float roughage = float(row.FeedTs - row.ConcentrateTs);
            if (roughage != 0) figure.Series[3].Points[p] = roughage;
            lastPoint = p;
        }
        // The current ration follows the newest test, unless the cow has left the herd
        // within the period or the chart is full.
        const int q = lastPoint + 1;
        // An exit after the end of the period does not count yet. When the period end is unknown,
        // a valid exit date counts as having left.
        const bool exited = cow.ExitDate.isValid() && !(sources.PeriodEnd.isValid() && cow.ExitDate > sources.PeriodEnd);
        // With no test plotted lastPoint is -1 and the ration goes to point 0. With a test on
        // point 14 the position would be 15, outside the arrays, so it is left out.
        if (!beyondLastPoint && !exited && q <= 14) {
            if (cow.RationTotal != 0) figure.Series[2].Points[q] = cow.RationTotal;
            if (cow.RationRoughage != 0) figure.Series[3].Points[q] = cow.RationRoughage;
        }
        std::array<QString, PointCount> labels;
        for (int p = 0; p < PointCount; ++p) {
            // Each column takes the first letter of its month, counted on from the start test, so
            // columns without a test are labelled too. A month below 1 gives an empty label, which
            // also avoids a negative index.
            const int month = PnrToMonth(IncYearMonth(start, p));
            labels[p] = month >= 1 ? sources.MonthNames[month - 1].left(1) : QString();
        }
        figure.PointLabels = labels;
    }

    static const std::array<QString, SeriesCount> legends{QStringLiteral("Avk ECM"), QStringLiteral("Utf ECM"),
                                                          QStringLiteral("Tot Kg ts"), QStringLiteral("Grf Kg ts")};
    static const std::array<QRgb, SeriesCount> colours{ChartBlue, ChartAqua, ChartFuchsia, ChartYellow};
    for (int s = 0; s < SeriesCount; ++s) {
        figure.Series[s].Legend = legends[s];
        figure.Series[s].Colour = colours[s];
        figure.Series[s].Shown = true;
    }
    return figure;
}

// ---- Menu --------------------------------------------------------------------------------

namespace {

// The order must agree with MilkSeriesCodes and with the milk entries of MenuItem, since all three
// are matched by position. The pointers lead into the settings passed in, so writing through them
// changes those settings.
std::array<bool *, 8> chartMilkFlags(TBesFstChart &settings)
{
    return {&settings.KDAMMFG, &settings.KDAMMNG, &settings.KDAMFFG, &settings.KDAMFNG,
            &settings.KDAMPFG, &settings.KDAMPNG, &settings.KDAMCFG, &settings.KDAMCNG};
}

} // namespace

MenuState MenuChecks(const TBesFstChart &settings, const ChartLook &look)
{
    MenuState state;
    state.EcmChecked = settings.KDTYPG == KindEcm;
    state.MilkChecked = settings.KDTYPG == KindMilk;
    state.UreaChecked = settings.KDTYPG == KindUrea;
    state.EcmPrevious = state.EcmChecked && settings.KDMAEG == 0;
    state.EcmAverage = state.EcmChecked && settings.KDMAEG == 1;
    // The flag helper needs settings it may write to, so a copy serves for reading and the
    // caller's settings stay untouched.
    TBesFstChart copy = settings;
    const auto flags = chartMilkFlags(copy);
    int set = 0;
    for (int i = 0; i < 8; ++i) {
        state.MilkChecks[i] = *flags[i];
        if (*flags[i]) ++set;
    }
    // Four series are all the chart has: with four chosen only those can be taken away.
    for (int i = 0; i < 8; ++i) state.MilkEnabled[i] = set > 3 ? state.MilkChecks[i] : true;
    // The urea checks stay off for other kinds, whatever KDMBLG and KDTGUG hold. That lets
    // ApplyMenuChoice treat a click on them as a change of kind.
    if (state.UreaChecked) {
        state.UreaHerd = settings.KDMBLG == 0;
        state.UreaLactation = settings.KDMBLG == 1;
        state.UreaGuide = settings.KDTGUG;
    }
    state.Legend = look.LegendBox;
    // A gallery outside these four leaves all the type entries unchecked.
    state.Bars = look.Gallery == GalleryBars;
    state.Lines = look.Gallery == GalleryLines;
    state.Points = look.Gallery == GalleryPoints;
    state.Areas = look.Gallery == GalleryAreas;
    state.ThreeD = look.Chart3D;
    return state;
}

// The checks are taken once, before anything changes, and decide whether a choice is new. Settings
// and look are edited in place; the result tells the caller whether to save and whether to draw
// again.
MenuChoice ApplyMenuChoice(MenuItem item, TBesFstChart &settings, ChartLook &look)
{
    const MenuState state = MenuChecks(settings, look);
    MenuChoice choice;
    auto kindChoice = [&](bool checked, int kind, auto apply) {
        // Choosing what is already checked leaves both result flags false, so nothing is saved or
        // redrawn. From a urea chart, EcmAverage sets KDTYPG to 0 and KDMAEG to 1 and asks for
        // both.
        if (checked) return;
        settings.KDTYPG = quint8(kind);
        apply();
        choice = {true, true};
    };
    // The type goes to the look and to the settings, so that the menu checks and the stored choice
    // agree. The points are the same in any type, so no redraw is asked for.
    auto setGallery = [&](int gallery) {
        look.Gallery = gallery;
        settings.KDGALG = gallery;
        choice = {true, false};
    };
    switch (item) {
    case MenuItem::EcmPrevious: kindChoice(state.EcmPrevious, KindEcm, [&] { settings.KDMAEG = 0; }); break;
    case MenuItem::EcmAverage: kindChoice(state.EcmAverage, KindEcm, [&] { settings.KDMAEG = 1; }); break;
    case MenuItem::MilkPrevious:
    case MenuItem::MilkCurrent:
    case MenuItem::FatPrevious:
    case MenuItem::FatCurrent:
    case MenuItem::ProteinPrevious:
    case MenuItem::ProteinCurrent:
    case MenuItem::CellPrevious:
    case MenuItem::CellCurrent: {
        // This needs the eight milk entries to be consecutive in MenuItem and in flag order:
        // FatCurrent gives 3, which is KDAMFNG.
        const int index = int(item) - int(MenuItem::MilkPrevious);
        // A click from another kind only switches to the milk chart and leaves the stored flags
        // alone; the flag is toggled once that chart is showing. The limit of four is not checked
        // here but rests on MilkEnabled.
        if (settings.KDTYPG == KindMilk) *chartMilkFlags(settings)[index] = !*chartMilkFlags(settings)[index];
        else settings.KDTYPG = KindMilk;
        choice = {true, true};
        break;
    }
    case MenuItem::UreaHerd: kindChoice(state.UreaHerd, KindUrea, [&] { settings.KDMBLG = 0; }); break;
    case MenuItem::UreaLactation: kindChoice(state.UreaLactation, KindUrea, [&] { settings.KDMBLG = 1; }); break;
    case MenuItem::UreaGuide: kindChoice(state.UreaGuide, KindUrea, [&] { settings.KDTGUG = true; }); break;
    case MenuItem::Legend:
        look.LegendBox = !look.LegendBox;
        // The setting copies the new look instead of being flipped itself, so the two agree
        // afterwards even if they differed before.
        settings.KDSLBG = look.LegendBox;
        choice = {true, false};
        break;
    case MenuItem::Bars: setGallery(GalleryBars); break;
    case MenuItem::Lines: setGallery(GalleryLines); break;
    case MenuItem::Points: setGallery(GalleryPoints); break;
    case MenuItem::Areas: setGallery(GalleryAreas); break;
    case MenuItem::ThreeD:
        look.Chart3D = !look.Chart3D;
        settings.KDC3DG = look.Chart3D;
        choice = {true, false};
        break;
    }
    return choice;
}

// ---- Right click and band ------------------------------------------------------------------

std::optional<int> RightClickValue(int kind, int series, int point, const std::array<quint8, PlottedCount> &plotted)
{
    if (point < 0 || point >= PointCount) return std::nullopt;
    // Point 4 of series 1 is read from slot 49. A gap reads as 0, since the drawing stored it that
    // way, and the average curve has no slot and gives nullopt.
    if (kind == KindUrea && (series == 0 || series == 1)) return plotted[30 + 15 * series + point];
    if (kind == KindYieldFeed && series == 0) return plotted[point];
    if (kind == KindYieldFeed && series == 1) return plotted[15 + point];
    return std::nullopt;
}

// Taking only the first two lines makes a new click replace the value of the former one instead of
// adding a line.
QString RightClickTitle(const QString &title, int value)
{
    return GetDelimitedPart(title, QLatin1Char('\n'), 1) + QLatin1Char('\n') +
           GetDelimitedPart(title, QLatin1Char('\n'), 2) + QLatin1Char('\n') + QString::number(value);
}

std::array<BandLine, 2> UreaBandLines(const TTgUrea &band, int x0, int x14, int firstTestDayOffset,
                                      const std::function<double(double)> &valueToRow)
{
    std::array<BandLine, 2> lines;
    // Count is capped at the size of the point array before it is used as a loop bound.
    const int count = std::min(band.Count, int(TTgUrea::MaxPoints));
    if (firstTestDayOffset < 0 || count <= 0) return lines;
    // Fifteen points have 14 intervals between them, so a span of 420 pixels gives 30 per period.
    // An offset of 15 days then shifts the band by -15 pixels, to the left.
    const int periodWidth = (x14 - x0) / 14;
    // The band counts days from the calving, the chart from the first test.
    const int shift = (-firstTestDayOffset * periodWidth) / 30;
    for (int line = 0; line < 2; ++line) {
        auto row = [&](int k) {
            const TTgUreaPoint &point = band.Points[k];
            // The band is widened by half a unit on both sides, so values equal to a limit fall
            // inside it: limits of 3 and 6 are drawn at 2.5 and 6.5.
            return valueToRow(line == 0 ? point.Min - 0.5 : point.Max + 0.5);
        };
        auto column = [&](int k) { return std::lround(band.Points[k].Day / 30.44 * periodWidth) + x0; };
        std::vector<QPointF> &points = lines[line].Points;
        points.emplace_back(double(column(0)), row(0));
        // Each further band point adds two corners: along the old level to the new column, then
        // straight to the new level. This makes steps instead of slopes, and three band points
        // give six corners with the first and last.
        for (int k = 1; k < count; ++k) {
            const double x = double(column(k) + shift);
            points.emplace_back(x, points.back().y());
            points.emplace_back(x, row(k));
        }
        // The last level is carried on to the column of point 14, so the line ends at the chart's
        // last point.
        points.emplace_back(double(x14), points.back().y());
    }
    return lines;
}

} // namespace IndFstChart

} // namespace Dravell
