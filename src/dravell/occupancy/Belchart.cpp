/*
 * Draws the herd's occupancy figures per week as a bar chart in a child window of the main window.
 * On activation the window reads the plan variables and the weeks from the database, has
 * BelChartFigures turn them into series, labels and a scale, and passes these to the chart view.
 * The view keeps a copy of the figures, so that a mouse position can be turned back into a series
 * and a week. A right click travels as a signal to the window, which sets the chart title for that
 * bar; a left double click opens the settings.
 */
#include "Belchart.h"

#include "BelplanTables.h"
#include "Belchins.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "MainFrame.h"
#include "MainMenuRules.h"
#include "OpenChildForm.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLegend>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <cmath>

namespace Dravell {

// ---- The chart ----------------------------------------------------------------------------

TBelChartView::TBelChartView(QWidget *parent) : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("Chart1"));
    setRenderHint(QPainter::Antialiasing, false);
    chart()->legend()->setVisible(true);
    chart()->legend()->setAlignment(Qt::AlignTop);
    chart()->setMargins(QMargins(25, 20, 25, 10));
}

// m_title keeps the text with its carriage returns; the chart gets a copy with <br>, because
// QString::replace changes the string in place.
void TBelChartView::SetTitle(const QString &title)
{
    m_title = title;
    QString shown = title;
    chart()->setTitle(shown.replace(u'\r', QStringLiteral("<br>")));
}

void TBelChartView::Draw(const TBelChartFigures &figures)
{
    m_figures = figures;
    QChart *c = chart();
    // The old series must go first: HitTest and BarPosition take the first series in the chart as
    // the current bars.
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);
    QAbstractBarSeries *series = figures.Stacked ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries)
                                                 : static_cast<QAbstractBarSeries *>(new QBarSeries);
    for (const TBelChartSeries &s : figures.Series) {
        auto *set = new QBarSet(s.Legend);
        set->setColor(s.Color);
        set->setBorderColor(Qt::black);
        // A hidden value draws no bar: a gap, never part of the scale.
        for (const std::optional<int> &value : s.Values)
            *set << (value ? *value : 0);
        series->append(set);
    }
    c->addSeries(series);
    auto *weeks = new QBarCategoryAxis;
    // Without weeks the axis still gets one category, with an empty label.
    weeks->append(figures.Labels.isEmpty() ? QStringList{QString()} : figures.Labels);
    auto *values = new QValueAxis;
    values->setRange(figures.Min, figures.Max);
    // Both ends carry a tick, hence the + 1: 0 to 50 in steps of 10 gives 6 ticks. Step must not
    // be 0.
    values->setTickCount((figures.Max - figures.Min) / figures.Step + 1);
    values->setLabelFormat(QStringLiteral("%d"));
    c->addAxis(weeks, Qt::AlignBottom);
    c->addAxis(values, Qt::AlignLeft);
    // An axis can be attached only when it and the series are already in the chart.
    series->attachAxis(weeks);
    series->attachAxis(values);
}

void TBelChartView::HitTest(const QPoint &pos, int &series, int &point) const
{
    series = point = -1;
    const QList<QAbstractSeries *> all = chart()->series();
    if (all.isEmpty() || m_figures.Labels.isEmpty())
        return;
    const QPointF value = chart()->mapToValue(chart()->mapFromScene(mapToScene(pos)), all.first());
    const int p = int(std::lround(value.x()));
    if (p < 0 || p >= m_figures.Labels.size() || !chart()->plotArea().contains(chart()->mapFromScene(mapToScene(pos))))
        return;
    point = p;
    const auto *bars = static_cast<const QAbstractBarSeries *>(all.first());
    if (m_figures.Stacked) {
        // A stacked column counts as one bar, whichever part was clicked.
        series = 0;
        return;
    }
    // The sets share the bar width of a week side by side, in series order.
    const double width = bars->barWidth();
    // Offset from the left edge of the week's bars. With two series and a width of 0.5, x = 3.1
    // gives 0.35, and 0.35 / 0.25 rounds down to series 1. At x = 2.6 the offset is -0.15; floor
    // makes that -1, where a plain cast would give series 0. The week stays set even when no
    // series is hit.
    const double offset = value.x() - (p - width / 2);
    const int s = int(std::floor(offset / (width / double(m_figures.Series.size()))));
    series = s >= 0 && s < int(m_figures.Series.size()) ? s : -1;
}

// The reverse of HitTest: a point halfway up the bar, in the view's coordinates. With two series
// and a width of 0.5, series 1 of week 3 is centred on x = 3.125. Both indexes must be valid for
// the drawn figures, as they are not checked.
QPoint TBelChartView::BarPosition(int series, int point) const
{
    const QList<QAbstractSeries *> all = chart()->series();
    if (all.isEmpty())
        return {};
    const auto *bars = static_cast<const QAbstractBarSeries *>(all.first());
    double x = point;
    if (!m_figures.Stacked) {
        const double slot = bars->barWidth() / double(m_figures.Series.size());
        x = point - bars->barWidth() / 2 + slot * (series + 0.5);
    }
    const std::optional<int> &v = m_figures.Series[series].Values[point];
    const QPointF inChart = chart()->mapToPosition(QPointF(x, v.value_or(0) / 2.0), all.first());
    return mapFromScene(chart()->mapToScene(inChart));
}

void TBelChartView::mousePressEvent(QMouseEvent *event)
{
    // The signal goes out even when nothing was hit, with -1 for both; the receiver has to sort
    // that out.
    if (event->button() == Qt::RightButton) {
        int series = -1, point = -1;
        HitTest(event->position().toPoint(), series, point);
        emit RightButtonDown(series, point);
        return;
    }
    QChartView::mousePressEvent(event);
}

void TBelChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit LeftDoubleClicked();
        return;
    }
    QChartView::mouseDoubleClickEvent(event);
}

// ---- The window -----------------------------------------------------------------------------

TBelPlanChartForm::TBelPlanChartForm(TMainFrame &mainForm, TGlobals &globals)
    : TMainChildForm(mainForm, Caption), m_globals(globals)
{
    setObjectName(QStringLiteral("BelPlanChartForm"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);
    Chart1 = new TBelChartView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Chart1);
    connect(Chart1, &TBelChartView::RightButtonDown, this, &TBelPlanChartForm::ChartRButtonDown);
    connect(Chart1, &TBelChartView::LeftDoubleClicked, this, &TBelPlanChartForm::ShowChartSettings);

    m_subWindow = mainForm.AddChildWindow(this);
    // With CustomizeWindowHint just the listed buttons appear, so the title bar has no close
    // button.
    m_subWindow->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowMinMaxButtonsHint);
    BringForward(mainForm, m_subWindow);
}

int TBelPlanChartForm::Kind() const { return int(TActiveChildKind::OccupancyChart); }

TBelPlanChartForm *TBelPlanChartForm::Find(const TMainFrame &mainForm) { return FindOpenChild<TBelPlanChartForm>(mainForm); }

TBelPlanChartForm *TBelPlanChartForm::ShowChart(TMainFrame &mainForm, TGlobals &globals)
{
    if (TBelPlanChartForm *open = Find(mainForm)) {
        BringForward(mainForm, open->SubWindow());
        return open;
    }
    return new TBelPlanChartForm(mainForm, globals);
}

// The variables come first because they hold the week range for the second read.
void TBelPlanChartForm::readSettings()
{
    const TBelPlanVariables v = ReadPlanVariables(m_globals.Db().HerdConnection());
    FStartWeek = v.StartWeek;
    FChartType = v.ChartType;
    FShow = v.ChartShow;
    FWeeks = ReadBelChartWeeks(m_globals.Db().HerdConnection(), v.StartWeek, v.EndWeek);
}

void TBelPlanChartForm::ChildActivate(QObject *sender)
{
    // While the main window is activating its children, its own call is ignored, which saves a
    // read and a redraw.
    if (sender == &Main() && Main().ActivatingChildren())
        return;
    TMainChildForm::ChildActivate(sender);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        readSettings();
    } catch (...) {
        // Override cursors stack, so the wait cursor must be taken off before the exception goes
        // on.
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    Draw();
    QGuiApplication::restoreOverrideCursor();
}

void TBelPlanChartForm::Draw()
{
    m_figures = BelChartFigures(FChartType, FShow, FWeeks);
    Chart1->Draw(m_figures);
}

void TBelPlanChartForm::ChartRButtonDown(int series, int point)
{
    // This also drops the -1 of a click outside the weeks; series may still be -1 in the title
    // call.
    if (point < 0 || point >= int(FWeeks.size()))
        return;
    Chart1->SetTitle(BelChartBarTitle(FChartType, FWeeks[size_t(point)], series));
}

void TBelPlanChartForm::ShowChartSettings()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TBelChartInst settings(m_globals.Db().HerdConnection(), this);
    // The wait cursor covers just the building of the dialog and must be gone before exec() hands
    // it to the user.
    QGuiApplication::restoreOverrideCursor();
    if (settings.exec() == QDialog::Accepted) {
        // Only the chart type and the shown series are read again; FWeeks stays as loaded at the
        // last activation.
        const TBelPlanVariables v = ReadPlanVariables(m_globals.Db().HerdConnection());
        FChartType = v.ChartType;
        FShow = v.ChartShow;
    }
    Draw();
}

} // namespace Dravell
