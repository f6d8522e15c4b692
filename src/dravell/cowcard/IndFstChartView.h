#pragma once
// One chart of the cow card or of its chart windows on Qt Charts: it shows the set-up and
// the figures of IndFstChartFigures and keeps what the figures leave unchanged (legends,
// colours, labels), so a cow without test rows leaves the chart's decoration as it was.
// A point without a value is a gap, never a zero. Qt Charts draws no three-dimensional
// look: with the 3D flag on, the chart gets a drop shadow instead.
#include "IndFstChartFigures.h"

#include <QtCharts/QChartView>

class QAbstractSeries;
class QLineSeries;

namespace Dravell {

class TIndFstChartView : public QChartView {
    Q_OBJECT
public:
    explicit TIndFstChartView(int slot, QWidget *parent = nullptr);

    int Slot() const { return m_slot; }
    int Kind() const { return m_kind; }

    void SetUpChart(int kind, const IndFstChart::ChartSetup &setup);
    void ShowFigure(const IndFstChart::Figure &figure);

    int Gallery() const { return m_gallery; }
    void SetGallery(int gallery);
    bool LegendBox() const { return m_legendBox; }
    void SetLegendBox(bool shown);
    bool Chart3D() const { return m_chart3D; }
    void SetChart3D(bool on);
    QString Title() const { return m_title; }
    void SetTitle(const QString &title);

    // The urea target band, drawn over the plot after it is painted; empty: none.
    void SetBand(const TTgUrea *band, int firstTestDayOffset);

    // What the chart shows now, for the menu and for tests.
    const IndFstChart::ChartSeries &SeriesState(int series) const { return m_series[series]; }
    bool SeriesShown(int series) const { return m_shown[series]; }
    QString PointLabel(int point) const { return m_labels[point]; }
    // Pixel position of a point of a series inside the view; the point of a value axis.
    QPointF PointPosition(int series, int point) const;
    QPointF ValuePosition(double x, double value) const;
    // The tops the value axes show now (0 for a chart without a second axis).
    double ValueAxisTop() const { return m_axisTop; }
    double SecondAxisTop() const { return m_secondTop; }

signals:
    // series -1 when no point was hit
    void RightClicked(QPoint pos, int series, int point);
    void DoubleClicked();

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void rebuild();
    void hitTest(const QPointF &pos, int &series, int &point) const;

    int m_slot;
    int m_kind = 0;
    int m_gallery = IndFstChart::GalleryBars;
    bool m_legendBox = false;
    bool m_chart3D = false;
    QString m_title;
    IndFstChart::ChartSetup m_setup;
    std::array<IndFstChart::ChartSeries, IndFstChart::SeriesCount> m_series{};
    std::array<bool, IndFstChart::SeriesCount> m_shown{true, true, true, true};
    std::array<QString, IndFstChart::PointCount> m_labels{};
    std::vector<IndFstChart::AxisLabel> m_valueLabels;
    std::optional<double> m_valueMax, m_valueStep, m_valueMinorStep;
    const TTgUrea *m_band = nullptr;
    int m_bandOffset = -1;
    QLineSeries *m_anchor = nullptr; // an empty series that gives the axes' pixel mapping
    double m_axisTop = 0;
    double m_secondTop = 0;
};

} // namespace Dravell
