// The plan window: opening, activation and deactivation, reading and storing the plan,
// and its layout.
#include "Belplan.h"

#include "Belchart.h"
#include "BelplanGrid.h"
#include "BelplanLayout.h"
#include "Belplber.h"
#include "Clock.h"
#include "ExtUtils.h"
#include "FailureLog.h"
#include "GaugeDlg.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "MainFrame.h"
#include "MainMenuRules.h"
#include "OpenChildForm.h"
#include "SkapBelp.h"
#include "SwedishFormat.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace Dravell {

using namespace BelPlanSizes;

namespace {

constexpr int BelLeftWidth = 200;   // the captions, legends and animal numbers
constexpr int BelStripWidth = 18;   // the fold buttons and the animal scroll bar
// One count row and its grid line. The place grid starts directly below it.
constexpr int BelMonthHeight = CountRow + 1;

} // namespace

// Creates the helpers, the grids and their signal wiring, then hands the window to the main frame.
// The plan's figures come later, when ChildActivate runs PerformInit and LayoutGrids. buildGrids
// must come before the connections, which use the grid pointers.
TBelPlanForm::TBelPlanForm(TMainFrame &mainForm, TGlobals &globals)
    : TMainChildForm(mainForm, Caption), m_globals(globals), m_progress(new TGaugeProgressDlg(this))
{
    setObjectName(QStringLiteral("BelPlanForm"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    m_events = std::make_unique<TBelpBlipps>(herd);
    m_calcCow = std::make_unique<TBelpCalcCow>(herd);
    buildGrids();
    buildLegends();

    connect(ProjGrid, &TBelGrid::CellSelected, this, &TBelPlanForm::ProjGridSelectCell);
    connect(BOnrGrid, &TBelGrid::CellSelected, this, &TBelPlanForm::BOnrGridSelectCell);
    // A click on the number already current moves no cell, yet it chooses that animal too:
    // what may be deleted then follows the numbers' rule, whatever the window set before.
    connect(BOnrGrid, &TBelGrid::Clicked, this, [this] { BOnrGridSelectCell(BOnrGrid->CurrentRow(), 1); });
    // Likewise a click on the week already current chooses that week again.
    connect(ProjGrid, &TBelGrid::Clicked, this, [this] {
        if (ProjGrid->CurrentRow() >= 0)
            ProjGridSelectCell(ProjGrid->CurrentRow(), std::max(ProjGrid->CurrentColumn(), 0));
    });
    for (TBelGrid *animals : {ProjGrid, BOnrGrid}) {
        connect(animals, &TBelGrid::CellDoubleClicked, this, &TBelPlanForm::EditAnimalProjection);
        connect(animals, &TBelGrid::Clicked, BOnrGrid, &TBelGrid::Repaint);
        animals->installEventFilter(this);
    }
    for (TBelGrid *weeks : {ProjGrid, PlatsGrid, SummaGrid})
        connect(weeks, &TBelGrid::RightReleased, this, &TBelPlanForm::ToggleZoom);
    for (TBelGrid *places : {PlatsGrid, PlatsTextGrid})
        connect(places, &TBelGrid::CellDoubleClicked, this, [this] { ChooseRows(BelPlaceGroup); });
    for (TBelGrid *sums : {SummaGrid, SummaTextGrid})
        connect(sums, &TBelGrid::CellDoubleClicked, this, [this] { ChooseRows(BelSumGroup); });
    connect(PlatsPlusBtn, &QToolButton::clicked, this, [this] { FoldButtonClick(BelPlaceGroup, true); });
    connect(PlatsMinusBtn, &QToolButton::clicked, this, [this] { FoldButtonClick(BelPlaceGroup, false); });
    connect(SummaPlusBtn, &QToolButton::clicked, this, [this] { FoldButtonClick(BelSumGroup, true); });
    connect(SummaMinusBtn, &QToolButton::clicked, this, [this] { FoldButtonClick(BelSumGroup, false); });
    connect(ProjScrollBar, &QScrollBar::valueChanged, this, &TBelPlanForm::ProjScrollBarChange);

    // Place and sum grids wait for the first initialisation.
    for (TBelGrid *grid : {PlatsGrid, SummaGrid, PlatsTextGrid, SummaTextGrid}) {
        grid->hide();
        grid->setEnabled(false);
    }

    m_subWindow = mainForm.AddChildWindow(this);
    // CustomizeWindowHint drops the default title bar buttons, so the window gets a title and the
    // minimise and maximise buttons but no close button.
    m_subWindow->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowMinMaxButtonsHint);
    BringForward(mainForm, m_subWindow);
}

TBelPlanForm::~TBelPlanForm()
{
    // A window destroyed without closing (the program ends) keeps what was typed.
    if (m_tablesOpen) {
        // An exception leaving a destructor would end the program, so any failure is logged and
        // goes no further. After a successful ChildDeactivate m_tablesOpen is false and nothing is
        // stored a second time.
        try {
            SavePlannedCounts();
            SaveWeeklyTotals();
        } catch (...) {
            LogCurrentFailure(Caption);
        }
    }
}

TBelPlanForm *TBelPlanForm::Find(const TMainFrame &mainForm) { return FindOpenChild<TBelPlanForm>(mainForm); }

// Keeps to one plan window: an open one is brought forward and returned. Without a plan the create
// dialog runs first, and cancelling it returns nullptr, which callers must expect.
TBelPlanForm *TBelPlanForm::ShowPlan(TMainFrame &mainForm, TGlobals &globals)
{
    if (TBelPlanForm *open = Find(mainForm)) {
        BringForward(mainForm, open->SubWindow());
        return open;
    }
    if (!globals.HasOccupancyPlan()) {
        TSkapaBelPlanDlg create(globals, &mainForm);
        if (create.exec() != QDialog::Accepted)
            return nullptr;
    }
    return new TBelPlanForm(mainForm, globals);
}

int TBelPlanForm::Kind() const { return int(TActiveChildKind::OccupancyPlan); }

// ---- Activation -----------------------------------------------------------------------------

void TBelPlanForm::openTables()
{
    // The flag also tells ChildDeactivate and the destructor that this window may hold counts to
    // be stored.
    m_tablesOpen = true;
    m_events->Reopen();
}

void TBelPlanForm::closeTables()
{
    m_tablesOpen = false;
    m_events->CloseTable();
}

void TBelPlanForm::ChildActivate(QObject *sender)
{
    // PerformInit holds m_busy while the plan is calculated; an activation arriving then must not
    // start a second initialisation on half-finished data.
    if (m_busy || (sender == &Main() && Main().ActivatingChildren()))
        return;
    TMainChildForm::ChildActivate(sender);
    // The plan's widgets are hidden and disabled until the data is read again. PerformInit shows
    // the grids, and LayoutGrids afterwards settles the fold buttons and the scroll bar from the
    // fold state and the number of rows.
    for (QWidget *w : std::initializer_list<QWidget *>{ScrollBox, PlatsPlusBtn, PlatsMinusBtn, SummaPlusBtn,
                                                       SummaMinusBtn, ProjScrollBar, AarManadGrid})
        w->hide();
    for (TBelGrid *grid : {PlatsGrid, SummaGrid, ProjGrid}) {
        grid->setEnabled(false);
        grid->hide();
    }
    BOnrGrid->setEnabled(false);

    openTables();
    m_currentWeek = DateToYearWeek(Clock::Today());
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    m_vars = ReadPlanVariables(herd);
    if (!m_vars.Created) {
        TSkapaBelPlanDlg create(m_globals, this);
        if (create.exec() == QDialog::Accepted)
            m_vars = ReadPlanVariables(herd);
    }
    // A plan without a calculation date has not been calculated yet, so PerformInit must do that
    // before reading the weeks. LayoutGrids has to follow PerformInit, because it works from the
    // window, weeks and chosen rows set there.
    RecalcFlag = !m_vars.Calculated.isValid();
    PerformInit();
    LayoutGrids();
    m_events->Reopen();
    m_calcCow->LoadPlanWindow();
    PaintBox->update();

    setNewDeleteItems(true, !m_selected.isEmpty());
    // The animal grid takes the focus once the window has settled.
    QTimer::singleShot(1, this, [this] {
        if (BOnrGrid->isEnabled())
            BOnrGrid->setFocus();
        reselectCurrentRow();
    });
}

void TBelPlanForm::ChildDeactivate(QObject *sender)
{
    // While the frame is not released, or a calculation is running, only the base class is told;
    // nothing is stored and the tables stay as they are.
    if (!ReleasesFrame(sender) || m_busy) {
        TMainChildForm::ChildDeactivate(sender);
        return;
    }
    if (m_tablesOpen) {
        try {
            SavePlannedCounts();
            SaveWeeklyTotals();
            // Closing comes after both saves on purpose. If either throws, m_tablesOpen stays
            // true, so the destructor still sees a window with something to store.
            closeTables();
        } catch (const std::exception &error) {
            // What could not be stored stays in the window until its next deactivation.
            LogFailure(Caption, error);
        }
    }
    setNewDeleteItems(false, false);
    TMainChildForm::ChildDeactivate(sender);
}

void TBelPlanForm::setNewDeleteItems(bool newEnabled, bool deleteEnabled)
{
    for (const char *name : {"EditNewItem", "NewBtn"})
        if (QAction *item = Main().Item(QString::fromLatin1(name)))
            item->setEnabled(newEnabled);
    for (const char *name : {"EditDeleteItem", "DeleteBtn"})
        if (QAction *item = Main().Item(QString::fromLatin1(name)))
            item->setEnabled(deleteEnabled);
}

// ---- The plan ---------------------------------------------------------------------------------

void TBelPlanForm::PerformInit()
{
    // Override cursors form a stack, so each one set here must be restored on every way out. The
    // failed calculation restores it before its message box, to show a normal cursor there, and
    // sets it again for the reading that follows.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    ProjScrollBar->setValue(0);
    m_first = 0;
    if (RecalcFlag) {
        m_busy = true;
        try {
            // A failed calculation does not end the method: after the message the plan is read and
            // shown as it stands in the database.
            TBelpBer calculation(m_globals, m_progress);
            calculation.CalculatePlan();
        } catch (const std::exception &error) {
            // The calculation ran in one transaction: the plan stays as it was.
            m_progress->hide();
            m_busy = false;
            QApplication::restoreOverrideCursor();
            LogFailure(Caption, error);
            ShowMessageBox(QStringLiteral("Beläggningsplanen kunde inte beräknas: ") + QString::fromUtf8(error.what()),
                           mtError, mbOK);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        m_events->Reopen();
        m_progress->hide();
        m_busy = false;
    }
    try {
        // Read again after the calculation, so that the weeks, colour and date shown are the ones
        // now stored. The window dates and ReadPlanWeeks both depend on the start and end week
        // taken here.
        m_vars = ReadPlanVariables(herd);
        m_window = TBelpPlanWindow::FromWeeks(m_vars.StartWeek, m_vars.EndWeek);
        m_colour = m_vars.ProjColor;
        BerDatumLabel->setText(SwedishFormat::Date(m_vars.Calculated));
        m_animalCount = CountPlanAnimals(herd);
        InitPlatsCols();
        InitSumCols();
        m_weeks = ReadPlanWeeks(herd, m_vars.StartWeek, m_vars.EndWeek);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    shapeRowGrids();
    // Only the number of weeks is known here; LayoutGrids sets the number of animal rows once it
    // has worked out the free height.
    ProjGrid->SetShape(ProjGrid->Rows(), m_weeks.Count);
    for (TBelGrid *grid : {PlatsGrid, SummaGrid, PlatsTextGrid, SummaTextGrid, ProjGrid}) {
        grid->setEnabled(true);
        grid->show();
    }
    ScrollBox->show();
    // With no animals in the plan the month row is hidden and both animal grids are disabled,
    // overriding what the loop above did to ProjGrid.
    AarManadGrid->setVisible(m_animalCount > 0);
    ProjGrid->setEnabled(m_animalCount > 0);
    BOnrGrid->setEnabled(m_animalCount > 0);
    QApplication::restoreOverrideCursor();
}

void TBelPlanForm::shapeRowGrids()
{
    // The place grid has one row more than its captions, and never fewer than two: three chosen
    // rows give four, none gives two. The extra first row is the one the header captions cover in
    // LayoutGrids.
    PlatsGrid->SetShape(std::max(int(m_placeRows.size()) + 1, 2), m_weeks.Count);
    SummaGrid->SetShape(int(m_sumRows.size()), m_weeks.Count);
    PlatsTextGrid->SetShape(int(m_placeRows.size()), 1);
    SummaTextGrid->SetShape(int(m_sumRows.size()), 1);
}

void TBelPlanForm::InitPlatsCols()
{
    m_placeRows = ReadChosenRows(m_globals.Db().HerdConnection(), BelPlaceGroup, int(BelPlaceCaptions().size()));
    // With no rows chosen the section is folded. Choosing rows later does not unfold it here; the
    // flag is only ever cleared in this method.
    if (m_placeRows.empty())
        m_placesShown = false;
}

void TBelPlanForm::InitSumCols()
{
    m_sumRows = ReadChosenRows(m_globals.Db().HerdConnection(), BelSumGroup, int(BelSumCaptions().size()));
    if (m_sumRows.empty())
        m_sumsShown = false;
}

// The Dravell:: is required: inside the class the plain name finds this member, which takes no
// arguments and hides the free function.
void TBelPlanForm::SavePlannedCounts() { Dravell::SavePlannedCounts(m_globals.Db().HerdConnection(), m_weeks); }

void TBelPlanForm::SaveWeeklyTotals() { Dravell::SaveWeeklyTotals(m_globals.Db().HerdConnection(), m_weeks); }

void TBelPlanForm::ReloadProjColor()
{
    // Takes the colour alone and leaves m_vars and m_weeks untouched, so counts typed but not yet
    // stored survive a change of colour.
    m_colour = ReadPlanVariables(m_globals.Db().HerdConnection()).ProjColor;
    PaintBox->update();
    ProjGrid->Repaint();
}

void TBelPlanForm::Recalculate()
{
    // Stored first because PerformInit replaces m_weeks with what the database holds, and typed
    // counts would be lost. They are therefore stored even if the dialog is then cancelled.
    SavePlannedCounts();
    TSkapaBelPlanDlg create(m_globals, this);
    if (create.exec() != QDialog::Accepted)
        return;
    RecalcFlag = true;
    PerformInit();
    LayoutGrids();
    m_calcCow->LoadPlanWindow();
}

void TBelPlanForm::ApplyRecount() { m_calcCow->ApplyDifference(m_weeks.Totals); }

// ---- Layout -------------------------------------------------------------------------------------

void TBelPlanForm::resizeEvent(QResizeEvent *event)
{
    TMainChildForm::resizeEvent(event);
    // Resize events also arrive before PerformInit has set a start date, when there are no weeks
    // to lay out, and during closing.
    if (!m_closingWindow && m_window.StartDate.isValid())
        LayoutGrids();
}

void TBelPlanForm::LayoutGrids()
{
    // A resize can reach a window whose tables ChildDeactivate has closed. FillCowStrings below
    // loads events through m_events, so they must be open first.
    if (!m_tablesOpen)
        openTables();
    const int places = int(m_placeRows.size());
    const int sums = int(m_sumRows.size());
    PlatsPlusBtn->setVisible(!m_placesShown);
    PlatsMinusBtn->setVisible(m_placesShown);
    SummaPlusBtn->setVisible(!m_sumsShown);
    SummaMinusBtn->setVisible(m_sumsShown);

    const int column = weekColumnWidth();
    const int weeks = m_weeks.Count;
    // Each week takes its column plus one pixel of grid line: 52 weeks of 14 pixels need 15 * 52 =
    // 780.
    const int gridWidth = (column + 1) * weeks;
    const int placeHeight = BelPlaceGridHeight(m_placesShown, places);
    const int sumHeight = BelSumGridHeight(m_sumsShown, sums);
    const int sumTop = BelMonthHeight + placeHeight;
    const int animalTop = sumTop + sumHeight;

    // The week area: the box right of the captions, its client height less its scroll bar
    // when the weeks are wider than it.
    const int boxWidth = std::max(0, width() - BelLeftWidth - BelStripWidth);
    ScrollBox->setGeometry(BelLeftWidth, 0, boxWidth, height());
    // Worked out from the widths, not from whether the bar is visible, since the week area gets
    // its new size further down. A box 782 wide with a frame of 1 has 780 inside: 52 weeks of 15
    // pixels fit, 53 need 795 and cost the bar's height.
    const int barHeight =
        gridWidth > boxWidth - 2 * ScrollBox->frameWidth() ? ScrollBox->horizontalScrollBar()->sizeHint().height() : 0;
    const int clientHeight = height() - 2 * ScrollBox->frameWidth() - barHeight;
    m_animalCount = CountPlanAnimals(m_globals.Db().HerdConnection());
    m_shownRows = BelAnimalRowsShown(clientHeight, BelMonthHeight, placeHeight, m_sumsShown ? sumHeight : 0, m_animalCount);
    const int animalHeight = m_shownRows * (AnimalRow + 1);

    AarManadGrid->SetShape(1, MonthColumns);
    const auto months = BelMonthColumns(m_window.StartDate, column, m_globals.MonthNames);
    for (int i = 0; i < int(months.size()); ++i)
        AarManadGrid->SetColumnWidth(i, std::max(months[size_t(i)].Width, 1));
    // The grid calls this on later repaints, after the method has returned, so months is captured
    // by copy. A name wider than its column less 2 pixels is left out instead of being cut, and
    // columns past the last month stay empty.
    AarManadGrid->CellText = [this, months](int, int c) {
        if (size_t(c) >= months.size())
            return QString();
        const QString &text = months[size_t(c)].Text;
        return AarManadGrid->fontMetrics().horizontalAdvance(text) <= months[size_t(c)].Width - 2 ? text : QString();
    };
    AarManadGrid->setGeometry(0, 0, gridWidth, BelMonthHeight);
    for (TBelGrid *grid : {PlatsGrid, SummaGrid, ProjGrid})
        grid->SetAllColumnWidths(column);
    ProjGrid->SetShape(m_shownRows, weeks);
    BOnrGrid->SetShape(m_shownRows, 2);
    PlatsGrid->setGeometry(0, BelMonthHeight, gridWidth, placeHeight);
    SummaGrid->setGeometry(0, sumTop, gridWidth, sumHeight);
    SummaGrid->setVisible(m_sumsShown && sums > 0);
    ProjGrid->setGeometry(0, animalTop, gridWidth, animalHeight);
    WeekArea->resize(gridWidth, animalTop + animalHeight);

    // The captions beside their rows.
    HeaderTextGrid->SetAllColumnWidths(BelLeftWidth - 1);
    // Two rows high: the month row and the place grid's extra first row. That is why the place
    // captions start at 2 * (CountRow + 1), level with the second row of PlatsGrid.
    HeaderTextGrid->setGeometry(0, 0, BelLeftWidth, 2 * (CountRow + 1));
    const int captionWidth = BelLeftWidth - 16;
    PlatsPanel->setGeometry(0, 2 * (CountRow + 1), 16, (CountRow + 1) * places);
    PlatsTextGrid->SetAllColumnWidths(captionWidth - 1);
    PlatsTextGrid->setGeometry(16, 2 * (CountRow + 1), captionWidth, (CountRow + 1) * places);
    for (QWidget *w : std::initializer_list<QWidget *>{PlatsPanel, PlatsTextGrid})
        w->setVisible(m_placesShown && places > 0);
    SummaPanel->setGeometry(0, sumTop, 16, sumHeight);
    SummaTextGrid->SetAllColumnWidths(captionWidth - 1);
    SummaTextGrid->setGeometry(16, sumTop, captionWidth, sumHeight);
    for (QWidget *w : std::initializer_list<QWidget *>{SummaPanel, SummaTextGrid})
        w->setVisible(m_sumsShown && sums > 0);

    // The animal numbers beside their rows, the legends stacked left of them.
    const int numbersWidth = BOnrGrid->ContentSize().width();
    // Placed from the right, so that the numbers end where the week area begins. At a width of 60
    // they start at 140, the panel beside them at 124, and the legends get 122 pixels.
    BOnrGrid->setGeometry(BelLeftWidth - numbersWidth, animalTop, numbersWidth, animalHeight);
    OnrPanel->setGeometry(BelLeftWidth - numbersWidth - 16, animalTop, 16, animalHeight);
    OnrPanel->setVisible(m_shownRows > 0);
    int y = animalTop + 2;
    const int legendWidth = BelLeftWidth - numbersWidth - 18;
    for (QWidget *panel : {BerDatumPanel, AktDatumPanel, HaendPanel, LegendPanel, StarPanel}) {
        const int h = panel->layout() ? panel->sizeHint().height() : panel->minimumHeight();
        panel->setGeometry(0, y, legendWidth, h);
        y += h + 2;
    }

    // Fold buttons at the right edge, level with their sections; the scroll bar below them.
    const int strip = width() - BelStripWidth + 1;
    PlatsPlusBtn->move(strip, BelMonthHeight);
    PlatsMinusBtn->move(strip, BelMonthHeight);
    // When the place section takes no height, both sections start at the same y and the two plus
    // buttons would cover each other, so this one moves 16 pixels down.
    SummaPlusBtn->move(strip, sumTop + (sumTop == BelMonthHeight ? 16 : 0));
    SummaMinusBtn->move(strip, sumTop);
    const int barTop = std::max(animalTop, SummaPlusBtn->isVisible() ? SummaPlusBtn->y() + 16 : 0);
    ProjScrollBar->setGeometry(strip, barTop, 16, std::max(0, animalTop + animalHeight - barTop));
    ProjScrollBar->setVisible(m_shownRows > 0);
    const TBelAnimalScroll scroll = BelAnimalScroll(m_animalCount, m_shownRows);
    {
        // setRange can pull the current value into the new range and emit valueChanged, which
        // would run ProjScrollBarChange in the middle of the layout. The value is read just below
        // instead, once the range is right.
        const QSignalBlocker quiet(ProjScrollBar);
        ProjScrollBar->setRange(0, scroll.Maximum);
        ProjScrollBar->setPageStep(scroll.PageStep);
    }
    m_first = BelFirstShown(ProjScrollBar->value(), m_animalCount, m_shownRows);

    FillCowStrings();
    if (RecalcFlag) {
        // After a recalculation other animals may stand in the rows, so the selection keeps its
        // row and takes the animal now there. m_selectedRow counts from 1: row 3 takes m_rows[2],
        // while 0 or a row past the list clears the selection.
        m_selected = m_selectedRow - 1 < int(m_rows.size()) && m_selectedRow >= 1
                         ? m_rows[size_t(m_selectedRow - 1)].FodId
                         : QString();
        ScrollBox->horizontalScrollBar()->setValue(0);
        refreshAll();
        QApplication::processEvents();
        RecalcFlag = false;
    }
    refreshAll();
}

// Reads just the animals in view, from m_first on, so it must run again whenever m_first or
// m_shownRows changes. m_rowWeeks is filled in step with m_rows: the same index means the same
// animal.
void TBelPlanForm::FillCowStrings()
{
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    m_rows = ReadPlanAnimals(herd, m_first, std::min(m_shownRows, MaxAnimalRows));
    m_rowWeeks.clear();
    for (const TBelPlanAnimal &animal : m_rows) {
        // One event helper serves all rows, so it is cleared before each animal to keep the
        // previous one's events out of its weeks.
        m_events->Clear();
        m_events->Load(animal.FodId);
        m_rowWeeks.push_back(BelAnimalWeeks(*m_events, m_window.StartDate, m_weeks.Count));
    }
}

void TBelPlanForm::refreshAll()
{
    for (TBelGrid *grid : {HeaderTextGrid, AarManadGrid, PlatsTextGrid, PlatsGrid, SummaTextGrid, SummaGrid, BOnrGrid,
                           ProjGrid})
        grid->Repaint();
    PaintBox->update();
}

// ---- Closing --------------------------------------------------------------------------------------

void TBelPlanForm::closeEvent(QCloseEvent *event)
{
    if (TBelPlanChartForm *chart = TBelPlanChartForm::Find(Main())) {
        Main().ChildClosing(chart->SubWindow());
        Main().UpdateTabSet(nullptr);
    }
    // Set before the base class handles the event, so that a resize during closing does not lay
    // out the window, which would reopen the tables and read the database. A refused close clears
    // it again, or the window would stop following its size.
    m_closingWindow = true;
    TMainChildForm::closeEvent(event);
    if (!event->isAccepted())
        m_closingWindow = false;
}

} // namespace Dravell
