/*
 * Keeps the state of one chart in members and builds a fresh QChart from them when the data,
 * set-up or gallery changes. SetUpChart stores the settings, and ShowFigure then lays a figure's
 * points, decoration and axis values over them; both end in rebuild, which makes the axes, the
 * series and an empty anchor series. Hit testing and band painting turn values into pixels through
 * that anchor, so they depend on what the latest rebuild left behind. Title, legend, shadow and
 * band changes reach the existing chart or viewport without a rebuild.
 */
#include "IndFstChartView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <cmath>

namespace Dravell {

using namespace IndFstChart;

namespace {

// Runs of consecutive points with values: a line or an area never bridges a gap.
std::vector<std::vector<QPointF>> chartViewRuns(const ChartSeries &series)
{
    std::vector<std::vector<QPointF>> runs;
    bool inRun = false;
    for (int p = 0; p < PointCount; ++p) {
        if (!series.Points[p]) {
            inRun = false;
            continue;
        }
        if (!inRun) runs.emplace_back();
        // The x of a point is its index, so values at points 0, 1 and 3 give two runs, {0, 1} and
        // {3}. A series without values gives no runs.
        runs.back().emplace_back(p, *series.Points[p]);
        inRun = true;
    }
    return runs;
}

// The legend makes a series' markers when the series joins the chart, so this must run after
// addSeries.
void chartViewHideMarker(QChart *chart, QAbstractSeries *series)
{
    for (QLegendMarker *marker : chart->legend()->markers(series)) marker->setVisible(false);
}

} // namespace

TIndFstChartView::TIndFstChartView(int slot, QWidget *parent) : QChartView(parent), m_slot(slot)
{
    setRenderHint(QPainter::Antialiasing, false);
    for (int p = 0; p < PointCount; ++p) m_labels[p] = QString::number(p + 1);
    rebuild();
}

// Returns the look and the value axis to the stored settings but leaves points, legends, colours
// and labels alone. Axis values from an earlier figure are lost, so ShowFigure has to follow this
// call, not precede it.
void TIndFstChartView::SetUpChart(int kind, const ChartSetup &setup)
{
    m_kind = kind;
    m_setup = setup;
    m_gallery = setup.Gallery;
    m_chart3D = setup.Chart3D;
    m_legendBox = setup.LegendBox;
    m_valueMax = setup.ValueMax;
    m_valueStep = setup.ValueStep > 0 ? std::optional<double>(setup.ValueStep) : std::nullopt;
    m_valueMinorStep = setup.ValueMinorStep > 0 ? std::optional<double>(setup.ValueMinorStep) : std::nullopt;
    m_valueLabels.clear();
    for (int s = 0; s < SeriesCount; ++s) m_series[s].Axis = setup.SeriesAxis[s];
    rebuild();
}

// Points and axis are replaced outright, so a missing value clears the old one. Legend, colour,
// visibility and labels change only when the figure decorates and supplies them; the axis maximum
// and steps do not depend on Decorate.
void TIndFstChartView::ShowFigure(const Figure &figure)
{
    for (int s = 0; s < SeriesCount; ++s) {
        const ChartSeries &in = figure.Series[s];
        ChartSeries &kept = m_series[s];
        kept.Points = in.Points;
        kept.Axis = in.Axis;
        if (!figure.Decorate) continue;
        if (in.Legend) kept.Legend = in.Legend;
        if (in.Colour) kept.Colour = in.Colour;
        if (in.Shown) m_shown[s] = *in.Shown;
    }
    if (figure.Decorate && figure.PointLabels) m_labels = *figure.PointLabels;
    if (figure.ValueMax) m_valueMax = figure.ValueMax;
    if (figure.ValueStep) m_valueStep = figure.ValueStep;
    if (figure.ValueMinorStep) m_valueMinorStep = figure.ValueMinorStep;
    if (!figure.ValueLabels.empty()) m_valueLabels = figure.ValueLabels;
    rebuild();
}

void TIndFstChartView::SetGallery(int gallery)
{
    m_gallery = gallery;
    rebuild();
}

void TIndFstChartView::SetLegendBox(bool shown)
{
    m_legendBox = shown;
    chart()->legend()->setVisible(shown);
}

void TIndFstChartView::SetChart3D(bool on)
{
    m_chart3D = on;
    chart()->setDropShadowEnabled(on);
}

void TIndFstChartView::SetTitle(const QString &title)
{
    m_title = title;
    // The chart shows its title as rich text, which needs a break tag for a new line. m_title
    // keeps the plain text for Title() and for the next rebuild.
    chart()->setTitle(title.trimmed().isEmpty() ? QString() : title.split(QLatin1Char('\n')).join(QStringLiteral("<br>")));
}

// Keeps the pointer, not a copy, so the band must outlive its use here. It is read at paint time,
// which is why a repaint is enough.
void TIndFstChartView::SetBand(const TTgUrea *band, int firstTestDayOffset)
{
    m_band = band;
    m_bandOffset = firstTestDayOffset;
    viewport()->update();
}

// Completes the new chart before it replaces the old one. Until setChart, m_anchor already belongs
// to the new chart while chart() still returns the old, so nothing in between may map positions.
void TIndFstChartView::rebuild()
{
    auto *chart = new QChart;
    chart->setMargins(QMargins(6, 6, 6, 6));
    chart->legend()->setVisible(m_legendBox);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setDropShadowEnabled(m_chart3D);
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundBrush(QColor::fromRgb(PlotBackground));
    chart->setPlotAreaBackgroundVisible(true);

    // X axis: one category per point, with the point labels under them. Equal labels
    // (month initials) are told apart by invisible marks, as the axis wants them unique.
    auto *xAxis = new QCategoryAxis;
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    // Points sit at whole x values and category p ends at p + 0.5, so point 3 stands in the middle
    // of the stretch from 2.5 to 3.5.
    xAxis->setRange(-0.5, PointCount - 0.5);
    QStringList used;
    for (int p = 0; p < PointCount; ++p) {
        QString label = m_labels[p];
        while (used.contains(label)) label += QChar(0x200B);
        used << label;
        xAxis->append(label, p + 0.5);
    }
    xAxis->setGridLineVisible(false);
    chart->addAxis(xAxis, Qt::AlignBottom);

    // The value axes hold the data: a top that would cut bars or hide a line's points
    // rises to the next whole step above the largest value.
    const double bottom = m_setup.ValueMin.value_or(0);
    double top = m_valueMax.value_or(0);
    if (!m_valueMax) top = 10;
    top = AxisTopHolding(top, m_valueStep.value_or(0), LargestValue(m_series, m_shown, 0));
    m_axisTop = top;
    auto *valueAxis = new QValueAxis;
    valueAxis->setLabelFormat(QStringLiteral("%d"));
    valueAxis->setRange(bottom, top);
    if (m_valueStep && *m_valueStep > 0) {
        valueAxis->setTickType(QValueAxis::TicksFixed);
        // Both ends carry a tick: 0 to 50 in steps of 10 gives 5 + 1 = 6. Minor ticks count the
        // marks between two major ones, so a minor step of 5 gives 2 - 1 = 1. A minor step of 30
        // would give 0 - 1, which is held at 0.
        valueAxis->setTickCount(int(std::lround((top - bottom) / *m_valueStep)) + 1);
        if (m_valueMinorStep && *m_valueMinorStep > 0)
            valueAxis->setMinorTickCount(std::max(0, int(std::lround(*m_valueStep / *m_valueMinorStep)) - 1));
    }
    chart->addAxis(valueAxis, Qt::AlignLeft);

    // The second axis only labels its scale: the left axis draws the one grid.
    QValueAxis *secondAxis = nullptr;
    // Zero tells onLeftScale and PointPosition that there is no second axis, so a value from the
    // previous build must not survive.
    m_secondTop = 0;
    if (m_setup.SecondMax > 0) {
        m_secondTop = AxisTopHolding(m_setup.SecondMax, m_setup.SecondStep, LargestValue(m_series, m_shown, 1));
        secondAxis = new QValueAxis;
        secondAxis->setLabelFormat(QStringLiteral("%d"));
        secondAxis->setRange(0, m_secondTop);
        secondAxis->setGridLineVisible(false);
        secondAxis->setMinorGridLineVisible(false);
        if (m_setup.SecondStep > 0) {
            secondAxis->setTickCount(int(std::lround(m_secondTop / m_setup.SecondStep)) + 1);
            if (m_setup.SecondMinorStep > 0)
                secondAxis->setMinorTickCount(int(std::lround(m_setup.SecondStep / m_setup.SecondMinorStep)) - 1);
        }
        chart->addAxis(secondAxis, Qt::AlignRight);
    }

    m_anchor = new QLineSeries;
    chart->addSeries(m_anchor);
    m_anchor->attachAxis(xAxis);
    m_anchor->attachAxis(valueAxis);
    chartViewHideMarker(chart, m_anchor);
    if (secondAxis) {
        // Bars are attached to the left axis whatever their own axis is, so in the bar gallery
        // this is the one series attached to the second axis.
        auto *secondAnchor = new QLineSeries;
        chart->addSeries(secondAnchor);
        secondAnchor->attachAxis(xAxis);
        secondAnchor->attachAxis(secondAxis);
        chartViewHideMarker(chart, secondAnchor);
    }

    auto attach = [&](QAbstractSeries *series, int axis) {
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(axis == 1 && secondAxis ? secondAxis : valueAxis);
    };
    // Every bar of a point stands in one group centred over the point's label: the bars of
    // the second axis are drawn in the left axis's scale, at the height their own axis
    // gives them.
    QBarSeries *bars = nullptr;
    // Carries a second-axis value to the same height on the left axis. With a left axis from 10 to
    // 50 and a second top of 200, the value 100 becomes 10 + 100 * 40 / 200 = 30, halfway up both.
    // PointPosition repeats this formula, so the two must change together.
    const auto onLeftScale = [&](double value, int axis) {
        return axis == 1 && m_secondTop > 0 ? bottom + value * (top - bottom) / m_secondTop : value;
    };
    const QPen outline(QColor(0, 0, 0), 1);
    for (int s = 0; s < SeriesCount; ++s) {
        if (!m_shown[s]) continue;
        const ChartSeries &data = m_series[s];
        const QColor colour = data.Colour ? QColor::fromRgb(*data.Colour) : QColor(Qt::gray);
        const QString name = data.Legend.value_or(QString());
        const int axis = data.Axis == 1 && secondAxis ? 1 : 0;
        if (m_gallery == GalleryBars) {
            if (!bars) {
                bars = new QBarSeries;
                attach(bars, 0);
            }
            auto *set = new QBarSet(name);
            set->setColor(colour);
            set->setBorderColor(outline.color());
            // A bar set places values by their order in the list, so a missing point still has to
            // take a place; skipping it would shift the later bars to the left.
            for (int p = 0; p < PointCount; ++p) set->append(data.Points[p] ? onLeftScale(*data.Points[p], axis) : 0.0);
            bars->append(set);
        } else if (m_gallery == GalleryPoints) {
            auto *scatter = new QScatterSeries;
            scatter->setName(name);
            scatter->setColor(colour);
            scatter->setBorderColor(outline.color());
            scatter->setMarkerSize(8);
            for (int p = 0; p < PointCount; ++p)
                if (data.Points[p]) scatter->append(p, *data.Points[p]);
            attach(scatter, axis);
        } else {
            // Lines, and for every other stored type too; areas fill under their runs.
            bool first = true;
            const auto runs = chartViewRuns(data);
            // A series without values still gets an empty line, so that its name and colour stay
            // in the legend.
            if (runs.empty()) {
                auto *empty = new QLineSeries;
                empty->setName(name);
                empty->setColor(colour);
                attach(empty, axis);
            }
            for (const auto &run : runs) {
                auto *line = new QLineSeries;
                line->setName(name);
                line->setPen(QPen(colour, 2));
                line->setPointsVisible(true);
                for (const QPointF &point : run) line->append(point);
                if (m_gallery == GalleryAreas) {
                    auto *area = new QAreaSeries(line);
                    area->setName(name);
                    area->setColor(colour);
                    area->setBorderColor(outline.color());
                    attach(area, axis);
                    // The runs of one series share its name, so from the second run on the marker
                    // is hidden to leave a single legend entry.
                    if (!first) chartViewHideMarker(chart, area);
                } else {
                    attach(line, axis);
                    if (!first) chartViewHideMarker(chart, line);
                }
                first = false;
            }
        }
    }
    // setChart gives the previous chart back to the caller, so it is deleted here, once the view
    // has let go of it.
    QChart *old = this->chart();
    setChart(chart);
    delete old;
    SetTitle(m_title);
}

QPointF TIndFstChartView::ValuePosition(double x, double value) const
{
    return chart()->mapToPosition(QPointF(x, value), m_anchor);
}

// The anchor knows the left axis alone, so second-axis values are converted to its scale first. A
// point out of range or without a value gives (0, 0); the series index must be valid. The result
// is in chart coordinates, not scene coordinates.
QPointF TIndFstChartView::PointPosition(int series, int point) const
{
    const ChartSeries &data = m_series[series];
    if (point < 0 || point >= PointCount || !data.Points[point]) return {};
    if (data.Axis == 1 && m_secondTop > 0) {
        const double bottom = m_setup.ValueMin.value_or(0);
        return ValuePosition(point, bottom + *data.Points[point] * (m_axisTop - bottom) / m_secondTop);
    }
    return ValuePosition(point, *data.Points[point]);
}

// Picks the point by column and then the series by height: x is rounded, so 4.6 tests point 5, and
// the value closest vertically within 8 pixels wins, the later series on a tie. For bars this
// tests the height of the top, not the body. Without a hit both results stay -1.
void TIndFstChartView::hitTest(const QPointF &pos, int &series, int &point) const
{
    series = -1;
    point = -1;
    const QPointF scenePos = mapToScene(pos.toPoint());
    const double x = chart()->mapToValue(chart()->mapFromScene(scenePos), m_anchor).x();
    const int nearest = int(std::lround(x));
    if (nearest < 0 || nearest >= PointCount) return;
    double best = 8; // pixels
    for (int s = 0; s < SeriesCount; ++s) {
        if (!m_shown[s] || !m_series[s].Points[nearest]) continue;
        const QPointF at = chart()->mapToScene(PointPosition(s, nearest));
        const double dy = std::abs(at.y() - scenePos.y());
        if (dy <= best) {
            best = dy;
            series = s;
            point = nearest;
        }
    }
}

// A right click is reported even when nothing was hit, because TIndFstCharts opens its menu on a
// series of -1. Other buttons keep QChartView's handling.
void TIndFstChartView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        int series = -1, point = -1;
        hitTest(event->position(), series, point);
        emit RightClicked(event->position().toPoint(), series, point);
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void TIndFstChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit DoubleClicked();
        event->accept();
        return;
    }
    QChartView::mouseDoubleClickEvent(event);
}

// The painter works in scene coordinates, so chart positions are mapped to the scene first. They
// are worked out at each paint, which lets the band follow a resize or a new axis top.
void TIndFstChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (!m_band || m_kind != KindUrea || m_bandOffset < 0) return;
    const int x0 = int(std::lround(chart()->mapToScene(ValuePosition(0, 0)).x()));
    const int x14 = int(std::lround(chart()->mapToScene(ValuePosition(14, 0)).x()));
    const auto lines = UreaBandLines(*m_band, x0, x14, m_bandOffset, [this](double value) {
        return chart()->mapToScene(ValuePosition(0, value)).y();
    });
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(0xFF, 0, 0), 1, Qt::DotLine));
    for (const BandLine &line : lines)
        if (line.Points.size() > 1) painter->drawPolyline(line.Points.data(), int(line.Points.size()));
    painter->restore();
}

} // namespace Dravell
