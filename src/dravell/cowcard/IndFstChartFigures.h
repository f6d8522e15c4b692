#pragma once
// The figures behind the two charts of the cow card and its chart windows: which of the
// 4 x 15 points each chart kind plots for one cow, with the legends, colours, axes and
// labels that go with them, the check and enable rules of the chart menu, the urea target
// band in pixels and the value shown on a right click. Everything here is plain C++ over
// the cow's rows as the card reads them, so the drawing code only copies the result onto
// the chart.
#include "FStat.h"

#include <QDate>
#include <QPointF>
#include <QRgb>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace Dravell {

namespace IndFstChart {

constexpr int SeriesCount = 4;
constexpr int PointCount = 15;
constexpr int PlottedCount = 60;

// Chart kinds of KDTYPG.
enum Kind : int { KindEcm = 0, KindMilk = 1, KindUrea = 2, KindYieldFeed = 5 };

// Chart types of KDGALG and the chart's Gallery value.
enum Gallery : int { GalleryLines = 1, GalleryBars = 2, GalleryPoints = 4, GalleryAreas = 6 };

// One test-day row of the cow (DV_INDPMFOD), in test-number order.
struct TestRow {
    int TestNo = 0; // year * 100 + period
    std::optional<int> EcmKg;
    std::optional<double> MilkKg;
    std::optional<double> FatPercent;
    std::optional<double> ProteinPercent;
    std::optional<int> Cell;
    std::optional<int> CellCorrected;
    std::optional<int> Urea;
    std::optional<int> UtfEcm;
    double FeedTs = 0; // a NULL feed counts as 0, which plots nothing
    double ConcentrateTs = 0;
};

// The herd's average lactation of one lactation group (DV_BESLAKTK, KDBER 0), month 1..15.
struct AverageLactation {
    std::array<double, PointCount> MilkKg{};
    std::array<double, PointCount> FatPercent{};
    std::array<double, PointCount> ProteinPercent{};
    std::array<double, PointCount> Urea{};
};

// The cow's current record (DV_INDAKT).
struct CowRecord {
    QString AnimalId;
    int LactationNo = 0;
    QDate CalvingDate;
    QDate ExitDate;
    double RationTotal = 0;
    double RationConcentrate = 0;
    double RationRoughage = 0;
};

// What the figures need from outside the cow's rows.
struct Sources {
    int LatestTestNo = 0;
    QDate PeriodEnd;
    std::array<QString, 12> MonthNames;
    int CellMode = 0; // KDGRAFCELL: 1 plots the corrected cell count
    // The start test of the lactation that ends at the limit (mode 1: the one holding the
    // limit's test, 0: the one before); true when a start code of the rows gave it.
    std::function<bool(int limit, int mode, int &startTestNo)> LactationStart;
    // The average lactation of a lactation group (KDDJUR 0..3); nullptr when the herd has none.
    std::function<const AverageLactation *(int group)> Average;
    // The test date of a test number of the herd (DV_BESPM): false when the herd has no
    // such test; a null date when the test has none.
    std::function<bool(int testNo, QDate &date)> TestDate;
};

struct ChartSeries {
    std::array<std::optional<double>, PointCount> Points{}; // nullopt: a gap
    std::optional<QString> Legend;                          // nullopt: keep what the chart shows
    std::optional<QRgb> Colour;
    std::optional<bool> Shown;
    int Axis = 0; // 0 the left value axis, 1 the second value axis
};

struct AxisLabel {
    double Value = 0;
    QString Text;
};

// One drawing of a chart kind for one cow.
struct Figure {
    std::array<ChartSeries, SeriesCount> Series;
    // False for a cow without test rows: every point is a gap and the chart keeps the
    // legends, colours and labels it had.
    bool Decorate = false;
    std::optional<std::array<QString, PointCount>> PointLabels;
    std::vector<AxisLabel> ValueLabels; // labels on the left value axis, when the kind has them
    std::optional<double> ValueMax, ValueStep, ValueMinorStep;
};

// The set-up of a chart before any drawing.
struct ChartSetup {
    int Gallery = GalleryBars;
    bool Chart3D = false;
    bool LegendBox = false;
    std::optional<double> ValueMin, ValueMax;
    double ValueStep = 0, ValueMinorStep = 0;
    double SecondMax = 0, SecondStep = 0, SecondMinorStep = 0;
    std::array<int, SeriesCount> SeriesAxis{}; // axis of each series before the drawing
};

ChartSetup SetUpChart(const TBesFstChart &settings, int valueAxisTop, int kind6Bottom = -20, int kind6Top = 220);

// The top of a value axis that holds the data: the top the set-up or the drawing gives
// while every value lies at or below it, else the next whole step above the largest value
// (a step of 0 takes a tenth of the top), so that no bar is cut off and no line runs
// outside the plot unseen.
double AxisTopHolding(double top, double step, std::optional<double> largest);
// The largest value the shown series plot on the axis (0 the left, 1 the second).
std::optional<double> LargestValue(const std::array<ChartSeries, SeriesCount> &series,
                                   const std::array<bool, SeriesCount> &shown, int axis);

// The colour of the plot area: a silver grey on which every colour the charts use shows,
// the white and yellow of the milk chart as well as the blue and red.
constexpr QRgb PlotBackground = 0xFFA8A8A8;
// The default chart type of a kind: bars for kinds 0, 1 and 6, lines for the others.
int DefaultGallery(int kind);

// The drawings of one kind. plotted is the card's PlottedValues: the urea and the
// yield-and-feed drawings leave their values there for the right-click display.
Figure DrawEcm(const TBesFstChart &settings, const CowRecord &cow, const std::vector<TestRow> &rows,
               const Sources &sources);
Figure DrawMilk(const TBesFstChart &settings, const CowRecord &cow, const std::vector<TestRow> &rows,
                const Sources &sources);
// firstTestDayOffset: days from the calving to the first test of the current lactation,
// -1 when unknown.
Figure DrawUrea(int averageKind, const CowRecord &cow, const std::vector<TestRow> &rows, const Sources &sources,
                std::array<quint8, PlottedCount> &plotted, int &firstTestDayOffset);
Figure DrawYieldFeed(int valueAxisTop, const CowRecord &cow, const std::vector<TestRow> &rows,
                     const Sources &sources, std::array<quint8, PlottedCount> &plotted);

// The series codes of the milk chart (1 milk previous, 2 milk current, 3 fat previous, ...
// 8 cells current), at most four in their fixed order; 0 for a series without one.
std::array<int, SeriesCount> MilkSeriesCodes(const TBesFstChart &settings);
// The lactation group of the average curves: the lactation number up to 3.
int LactationGroup(int lactationNo);

// ---- The chart menu --------------------------------------------------------------------

enum class MenuItem {
    EcmPrevious, EcmAverage,
    MilkPrevious, MilkCurrent, FatPrevious, FatCurrent, ProteinPrevious, ProteinCurrent, CellPrevious,
    CellCurrent,
    UreaHerd, UreaLactation, UreaGuide,
    Legend, Bars, Lines, Points, Areas, ThreeD
};

// What the chart itself shows now (type, legend box, 3D).
struct ChartLook {
    int Gallery = GalleryBars;
    bool LegendBox = false;
    bool Chart3D = false;
};

struct MenuState {
    bool EcmChecked = false, MilkChecked = false, UreaChecked = false;
    bool EcmPrevious = false, EcmAverage = false;
    std::array<bool, 8> MilkChecks{}; // in menu order: milk previous, milk current, fat ...
    std::array<bool, 8> MilkEnabled{};
    bool UreaHerd = false, UreaLactation = false, UreaGuide = false;
    bool Legend = false, Bars = false, Lines = false, Points = false, Areas = false, ThreeD = false;
};

MenuState MenuChecks(const TBesFstChart &settings, const ChartLook &look);

struct MenuChoice {
    bool Changed = false; // the settings changed: they are saved
    bool Redraw = false;  // the slot is drawn again
};
// Applies a menu choice to the slot's settings and the chart's look.
MenuChoice ApplyMenuChoice(MenuItem item, TBesFstChart &settings, ChartLook &look);

// ---- Right click and the urea target band -------------------------------------------------

// The plotted value of a point that a right click shows, when the kind and series have one.
std::optional<int> RightClickValue(int kind, int series, int point, const std::array<quint8, PlottedCount> &plotted);
// The title after a right click: its first two lines kept, the value as the third.
QString RightClickTitle(const QString &title, int value);

struct BandLine {
    std::vector<QPointF> Points;
};
// The two step lines of the target band (lower, upper) in pixels: x0 and x14 are the
// columns of points 0 and 14, valueToRow the pixel row of a value. Empty without band
// points or with an unknown first test.
std::array<BandLine, 2> UreaBandLines(const TTgUrea &band, int x0, int x14, int firstTestDayOffset,
                                      const std::function<double(double)> &valueToRow);

// ---- The chart keys of the ini file ------------------------------------------------------

// A stored chart type of the ini file applies only when it is one the chart knows.
bool IsKnownGallery(int gallery);

} // namespace IndFstChart

} // namespace Dravell
