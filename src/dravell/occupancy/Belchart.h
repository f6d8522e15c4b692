#pragma once
// "Beläggningsdiagram": the weekly forecast of the occupancy plan as a bar chart, in total
// (used places with the free or over-filled places stacked on them) or per category (the
// planned less the used places, side by side), as dv_mjkprvar's chart settings say. It
// only reads, and reads again at every activation, so it shows the plan as the plan
// window last stored it. A right click on a bar puts its numbers in the title; a double
// click opens the chart settings.
#include "BelchartFigures.h"
#include "MainChildForm.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QtCharts/QChartView>

namespace Dravell {

class TGlobals;

class TBelChartView : public QChartView {
    Q_OBJECT
public:
    explicit TBelChartView(QWidget *parent = nullptr);

    // Draws the figures, keeping the title.
    void Draw(const TBelChartFigures &figures);
    // The title as set, its lines joined by "\r".
    QString Title() const { return m_title; }
    void SetTitle(const QString &title);
    // The week (point) and series of the bar at a position in the view; -1 where none.
    void HitTest(const QPoint &pos, int &series, int &point) const;
    // Where the middle of the bar of a series and week lies in the view.
    QPoint BarPosition(int series, int point) const;

signals:
    void RightButtonDown(int series, int point);
    void LeftDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TBelChartFigures m_figures;
    QString m_title;
};

class TBelPlanChartForm : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 275;
    static inline const QString Caption = QStringLiteral("Beläggningsdiagram");

    TBelPlanChartForm(TMainFrame &mainForm, TGlobals &globals);

    // The tool button "Diagram": the open chart maximised, else a new one.
    static TBelPlanChartForm *ShowChart(TMainFrame &mainForm, TGlobals &globals);
    static TBelPlanChartForm *Find(const TMainFrame &mainForm);

    int Kind() const override;
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    // Runs the chart settings and draws again, also after "Avbryt".
    void ShowChartSettings();

    int FChartType = 0;
    std::array<bool, 6> FShow{};
    int FStartWeek = 0;
    std::vector<TBelChartWeek> FWeeks;
    const TBelChartFigures &Figures() const { return m_figures; }
    TBelChartView *Chart1;
    QMdiSubWindow *SubWindow() const { return m_subWindow; }

private:
    void readSettings();
    void Draw();
    void ChartRButtonDown(int series, int point);

    TGlobals &m_globals;
    TBelChartFigures m_figures;
    QPointer<QMdiSubWindow> m_subWindow;
};

} // namespace Dravell
