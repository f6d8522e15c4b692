#pragma once
// The charts of the cow card: the card's two charts (slots 1 and 2), the two chart windows
// (slots 4 and 5), their drawing for the current cow, the chart menu and its choices,
// the right-click value and the chart keys of dravell.ini.
#include "IndFstChartData.h"
#include "IndLakt.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace Dravell {

class TIndFstCharts : public QObject {
    Q_OBJECT
public:
    // settings and band belong to the card; windowOwner owns the two chart windows.
    TIndFstCharts(TGlobals &globals, const QSqlDatabase &herd, TBesFst &settings, TTgUrea &band,
                  const QString &iniFileName, QWidget *windowOwner);
    // Writes the chart keys of the ini file; the windows write their placement.
    ~TIndFstCharts() override;

    TIndFstChartView *ChartFX1 = nullptr;
    TIndFstChartView *ChartFX2 = nullptr;
    TIndLaktChartForm *Window1 = nullptr;
    TIndLaktChartForm *Window2 = nullptr;
    QMenu *PopupChart = nullptr;

    // Moves to another cow and draws slots 1 to 6.
    void SetCow(const IndFstChart::CowRecord &cow);
    void DrawAllSlots();
    void DrawChartSlot(int slot);
    void ChartRightClick(TIndFstChartView *chart, QPoint pos, int series, int point);
    // Shows window 1 or 2 and draws its slot.
    void OpenWindow(int number);

    // Saves the herd settings after a menu choice; a failure is told, the chart keeps
    // showing the choice. Replaceable for tests.
    std::function<bool()> SaveSettings;
    // Called after a window was opened (the main window keeps its binding).
    std::function<void()> WindowOpened;
    // Called when a chart window becomes active.
    std::function<void()> WindowActivated;

    TIndFstChartData &Data() { return m_data; }
    TIndFstChartView *ChartOfSlot(int slot) const;
    // Builds the menu's checks for the chart, as when it pops up.
    void PrepareMenu(TIndFstChartView *chart);
    QAction *MenuAction(IndFstChart::MenuItem item) const { return m_actions.at(int(item)); }
    void ChooseMenuItem(TIndFstChartView *chart, IndFstChart::MenuItem item);

private:
    void buildMenu();
    void readIniKeys();
    TGlobals &m_globals;
    TBesFst &m_settings;
    TTgUrea &m_band;
    QString m_iniFileName;
    TIndFstChartData m_data;
    std::vector<QAction *> m_actions;
    QPointer<TIndFstChartView> m_popupChart;
    bool m_chart1MedLakt = false;
    bool m_chart2TgUrea = true;
    std::array<QMenu *, 3> m_kindMenus{};
};

} // namespace Dravell
