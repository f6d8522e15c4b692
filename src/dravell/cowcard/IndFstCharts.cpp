/*
 * Connects the herd's chart settings and the current cow's data to four chart views, two on the
 * card and two in windows. Drawing runs by slot number: the slot selects both the view and its
 * settings entry, the set-up goes to the view first, then the figure, then the band. One popup
 * menu serves the four views; it is prepared for the clicked view, and a choice changes the shared
 * settings, updates that view and saves. Views read from the ini file start with its look until
 * the first draw applies the settings.
 */
#include "IndFstCharts.h"

#include "Globals.h"
#include "IniFile.h"
#include "ProgramMessageBox.h"

#include <QApplication>

namespace Dravell {

using namespace IndFstChart;

namespace {

// The destructor writes and readIniKeys reads under this name, so changing it would lose the
// values already stored.
const QString ChartIniSection = QStringLiteral("Foderstatsberäkning");

} // namespace

// The order matters: readIniKeys sets up ChartFX1 and ChartFX2, and the connections below reach
// into both windows, so these objects have to exist first.
TIndFstCharts::TIndFstCharts(TGlobals &globals, const QSqlDatabase &herd, TBesFst &settings, TTgUrea &band,
                             const QString &iniFileName, QWidget *windowOwner)
    : QObject(windowOwner), m_globals(globals), m_settings(settings), m_band(band), m_iniFileName(iniFileName),
      m_data(globals, herd)
{
    SaveSettings = [this] { return m_settings.Save(); };
    ChartFX1 = new TIndFstChartView(1);
    ChartFX2 = new TIndFstChartView(2);
    readIniKeys();
    Window1 = new TIndLaktChartForm(1, iniFileName, windowOwner);
    Window2 = new TIndLaktChartForm(2, iniFileName, windowOwner);
    buildMenu();
    for (TIndFstChartView *chart : {ChartFX1, ChartFX2, Window1->ChartFX, Window2->ChartFX})
        connect(chart, &TIndFstChartView::RightClicked, this,
                [this, chart](QPoint pos, int series, int point) { ChartRightClick(chart, pos, series, point); });
    connect(ChartFX1, &TIndFstChartView::DoubleClicked, this, [this] { OpenWindow(1); });
    connect(ChartFX2, &TIndFstChartView::DoubleClicked, this, [this] { OpenWindow(2); });
    // WindowActivated is tested when the signal arrives, not here, because the owner can assign it
    // only after construction.
    for (TIndLaktChartForm *window : {Window1, Window2})
        connect(window, &TIndLaktChartForm::Activated, this, [this] {
            if (WindowActivated) WindowActivated();
        });
}

TIndFstCharts::~TIndFstCharts()
{
    delete Window1;
    delete Window2;
    // The card's two views must still exist here, since their present look is what gets written.
    // An exception leaving a destructor would end the program, so a failed write is swallowed.
    try {
        IniFile ini(m_iniFileName);
        ini.WriteBool(ChartIniSection, QStringLiteral("Chart1MedLakt"), m_chart1MedLakt);
        ini.WriteBool(ChartIniSection, QStringLiteral("Chart1SerLeg"), ChartFX1->LegendBox());
        ini.WriteInteger(ChartIniSection, QStringLiteral("Chart1ChartType"), ChartFX1->Gallery());
        ini.WriteBool(ChartIniSection, QStringLiteral("Chart1Chart3D"), ChartFX1->Chart3D());
        ini.WriteBool(ChartIniSection, QStringLiteral("Chart2SerLeg"), ChartFX2->LegendBox());
        ini.WriteInteger(ChartIniSection, QStringLiteral("Chart2ChartType"), ChartFX2->Gallery());
        ini.WriteBool(ChartIniSection, QStringLiteral("Chart2Chart3D"), ChartFX2->Chart3D());
        ini.WriteBool(ChartIniSection, QStringLiteral("Chart2TgUrea"), m_chart2TgUrea);
    } catch (...) {
        // The herd settings decide what the charts show; the ini copy is only a default.
    }
}

// An unknown chart type is ignored and the view keeps its bars. What is set on the views here
// lasts until DrawChartSlot calls SetUpChart, which replaces gallery and 3D with the herd
// settings.
void TIndFstCharts::readIniKeys()
{
    const IniFile ini(m_iniFileName);
    m_chart1MedLakt = ini.ReadBool(ChartIniSection, QStringLiteral("Chart1MedLakt"), false);
    m_chart2TgUrea = ini.ReadBool(ChartIniSection, QStringLiteral("Chart2TgUrea"), true);
    struct Keys {
        TIndFstChartView *chart;
        QString prefix;
        int defaultType;
    };
    for (const Keys &k : {Keys{ChartFX1, QStringLiteral("Chart1"), 2}, Keys{ChartFX2, QStringLiteral("Chart2"), 1}}) {
        const int type = ini.ReadInteger(ChartIniSection, k.prefix + QStringLiteral("ChartType"), k.defaultType);
        if (IsKnownGallery(type)) k.chart->SetGallery(type);
        k.chart->SetChart3D(ini.ReadBool(ChartIniSection, k.prefix + QStringLiteral("Chart3D"), false));
    }
}

TIndFstChartView *TIndFstCharts::ChartOfSlot(int slot) const
{
    switch (slot) {
    case 1: return ChartFX1;
    case 2: return ChartFX2;
    case 4: return Window1->ChartFX;
    case 5: return Window2->ChartFX;
    default: return nullptr;
    }
}

void TIndFstCharts::SetCow(const CowRecord &cow)
{
    m_data.SetCow(cow);
    DrawAllSlots();
}

void TIndFstCharts::DrawAllSlots()
{
    // Slots 3 and 6 have no view, so DrawChartSlot returns at once for them.
    for (int slot = 1; slot <= 6; ++slot) DrawChartSlot(slot);
}

void TIndFstCharts::DrawChartSlot(int slot)
{
    TIndFstChartView *chart = ChartOfSlot(slot);
    if (!chart) return;
    const TBesFstChart &settings = m_settings.Charts[slot - 1];
    // The set-up has to come before the figure: it resets the axis maximum and steps, which the
    // figure may then override. In the other order the figure's values would be lost. Without a
    // figure only the set-up changes.
    chart->SetUpChart(settings.KDTYPG, SetUpChart(settings, m_settings.VIKGGRAFY));
    if (const std::optional<Figure> figure = m_data.Draw(m_settings, slot)) chart->ShowFigure(*figure);
    // The band belongs to the card's own charts only.
    const bool band = (slot == 1 || slot == 2) && settings.KDTYPG == KindUrea && settings.KDTGUG;
    // Called on each draw, also with null, so that a band from an earlier chart kind disappears.
    chart->SetBand(band ? &m_band : nullptr, m_data.FirstTestDayOffset);
}

void TIndFstCharts::OpenWindow(int number)
{
    // Override cursors stack, so this call needs its matching restore below. WindowOpened runs
    // last, when the chart is drawn and the cursor is back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TIndLaktChartForm *window = number == 1 ? Window1 : Window2;
    window->show();
    DrawChartSlot(number == 1 ? 4 : 5);
    QApplication::restoreOverrideCursor();
    if (WindowOpened) WindowOpened();
}

void TIndFstCharts::buildMenu()
{
    PopupChart = new QMenu;
    // A QMenu can have only a widget as parent and this object is none, so the menu's deletion is
    // tied to the destroyed signal instead.
    connect(this, &QObject::destroyed, PopupChart, &QObject::deleteLater);
    // The list is indexed by the enum value, so ThreeD must remain the highest MenuItem.
    m_actions.assign(int(MenuItem::ThreeD) + 1, nullptr);
    auto add = [this](QMenu *menu, MenuItem item, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        // The triggered signal is used because setChecked does not emit it, so PrepareMenu can set
        // checks without making a choice. m_popupChart becomes null if the view is deleted while
        // the menu is open, and the choice is then dropped.
        connect(action, &QAction::triggered, this, [this, item] {
            if (m_popupChart) ChooseMenuItem(m_popupChart, item);
        });
        m_actions[int(item)] = action;
    };
    QMenu *ecm = PopupChart->addMenu(QStringLiteral("&Avkastning kg ECM"));
    add(ecm, MenuItem::EcmPrevious, QStringLiteral("&ECM föreg laktation"));
    add(ecm, MenuItem::EcmAverage, QStringLiteral("&Medellaktationskurva"));
    QMenu *milk = PopupChart->addMenu(QStringLiteral("A&vkastning kg mjölk"));
    add(milk, MenuItem::MilkPrevious, QStringLiteral("A&vk kg mjölk föreg"));
    add(milk, MenuItem::MilkCurrent, QStringLiteral("&Avk kg mjölk nuv"));
    add(milk, MenuItem::FatPrevious, QStringLiteral("F&ett g/kg föreg"));
    add(milk, MenuItem::FatCurrent, QStringLiteral("&Fett g/kg nuv"));
    add(milk, MenuItem::ProteinPrevious, QStringLiteral("P&rot g/kg föreg"));
    add(milk, MenuItem::ProteinCurrent, QStringLiteral("&Prot g/kg nuv"));
    add(milk, MenuItem::CellPrevious, QStringLiteral("Ce&ll okorr föreg"));
    add(milk, MenuItem::CellCurrent, QStringLiteral("&Cell okorr nuv"));
    QMenu *urea = PopupChart->addMenu(QStringLiteral("Mjölk&urea"));
    add(urea, MenuItem::UreaHerd, QStringLiteral("Medeltal &besättning"));
    add(urea, MenuItem::UreaLactation, QStringLiteral("Medeltal &laktation"));
    urea->addSeparator();
    add(urea, MenuItem::UreaGuide, QStringLiteral("&Tolkningsguide"));
    PopupChart->addSeparator();
    add(PopupChart, MenuItem::Legend, QStringLiteral("&Förklaring"));
    PopupChart->addSeparator();
    add(PopupChart, MenuItem::Bars, QStringLiteral("&Stapel"));
    add(PopupChart, MenuItem::Lines, QStringLiteral("&Linje"));
    add(PopupChart, MenuItem::Points, QStringLiteral("&Punkt"));
    add(PopupChart, MenuItem::Areas, QStringLiteral("&Yta"));
    PopupChart->addSeparator();
    add(PopupChart, MenuItem::ThreeD, QStringLiteral("&3D"));
    m_kindMenus = {ecm, milk, urea};
}

// Must run before the menu is shown: it records which view the choice applies to and resets the
// checks, including those Qt flipped by itself on an earlier click.
void TIndFstCharts::PrepareMenu(TIndFstChartView *chart)
{
    m_popupChart = chart;
    const TBesFstChart &settings = m_settings.Charts[chart->Slot() - 1];
    const MenuState state = MenuChecks(settings, {chart->Gallery(), chart->LegendBox(), chart->Chart3D()});
    auto set = [this](MenuItem item, bool checked, bool enabled = true) {
        m_actions[int(item)]->setChecked(checked);
        m_actions[int(item)]->setEnabled(enabled);
    };
    m_kindMenus[0]->menuAction()->setCheckable(true);
    m_kindMenus[0]->menuAction()->setChecked(state.EcmChecked);
    m_kindMenus[1]->menuAction()->setCheckable(true);
    m_kindMenus[1]->menuAction()->setChecked(state.MilkChecked);
    m_kindMenus[2]->menuAction()->setCheckable(true);
    m_kindMenus[2]->menuAction()->setChecked(state.UreaChecked);
    set(MenuItem::EcmPrevious, state.EcmPrevious);
    set(MenuItem::EcmAverage, state.EcmAverage);
    // Relies on the eight milk items having consecutive enum values in the same order as the state
    // arrays.
    for (int i = 0; i < 8; ++i)
        set(MenuItem(int(MenuItem::MilkPrevious) + i), state.MilkChecks[i], state.MilkEnabled[i]);
    set(MenuItem::UreaHerd, state.UreaHerd);
    set(MenuItem::UreaLactation, state.UreaLactation);
    set(MenuItem::UreaGuide, state.UreaGuide);
    set(MenuItem::Legend, state.Legend);
    set(MenuItem::Bars, state.Bars);
    set(MenuItem::Lines, state.Lines);
    set(MenuItem::Points, state.Points);
    set(MenuItem::Areas, state.Areas);
    set(MenuItem::ThreeD, state.ThreeD);
}

// ApplyMenuChoice works on the stored settings and on a copy of the view's look. Comparing the
// copy with the view avoids a needless rebuild. If saving fails, the changed settings stay in
// memory, so later draws still follow the choice.
void TIndFstCharts::ChooseMenuItem(TIndFstChartView *chart, MenuItem item)
{
    const int slot = chart->Slot();
    TBesFstChart &settings = m_settings.Charts[slot - 1];
    ChartLook look{chart->Gallery(), chart->LegendBox(), chart->Chart3D()};
    const MenuChoice choice = ApplyMenuChoice(item, settings, look);
    if (!choice.Changed) return;
    if (look.Gallery != chart->Gallery()) chart->SetGallery(look.Gallery);
    if (look.LegendBox != chart->LegendBox()) chart->SetLegendBox(look.LegendBox);
    if (look.Chart3D != chart->Chart3D()) chart->SetChart3D(look.Chart3D);
    if (choice.Redraw) DrawChartSlot(slot);
    if (!SaveSettings())
        ShowMessageBox(QStringLiteral("Diagraminställningen kunde inte sparas. Diagrammet visar valet tills vidare, "
                                      "men det gäller inte nästa gång."),
                       mtError, mbOK);
}

// A click beside the points opens the menu; a click on one puts its value in the title, if there
// is one. popup returns at once, so the choice arrives later through m_popupChart.
void TIndFstCharts::ChartRightClick(TIndFstChartView *chart, QPoint pos, int series, int point)
{
    if (series < 0) {
        PrepareMenu(chart);
        PopupChart->popup(chart->mapToGlobal(pos));
        return;
    }
    const std::optional<int> value = RightClickValue(chart->Kind(), series, point, m_data.PlottedValues);
    if (value) chart->SetTitle(RightClickTitle(chart->Title(), *value));
}

} // namespace Dravell
