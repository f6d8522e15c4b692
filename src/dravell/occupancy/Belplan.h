#pragma once
// "Beläggningsplan": the occupancy plan week by week in the main window's work area. From
// top to bottom, under a month and week header: the planned places the farmer edits (an
// edit carries forward to every later week), the calculated sums, and one row per plan
// animal with a status line per week and a picture for each event. The week area scrolls
// sideways in a box of its own; the animals scroll with their own bar, the window keeping
// only the rows shown.
//
// Every activation reloads the plan from the tables (calculating it first when it never
// was); every deactivation stores the planned and calculated counts and lets go of the
// tables. A new, changed or deleted animal is brought into the sums by counting that
// animal before and after the change, not the whole herd.
#include "BelplanAnimals.h"
#include "BelplanTables.h"
#include "BelplanWeeks.h"
#include "BelplberCalcCow.h"
#include "MainChildForm.h"

#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QScrollBar;
class QToolButton;
class TGaugeProgressDlg;

namespace Dravell {

class TBelGrid;
class TGlobals;

class TBelPlanForm : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 265;
    // The chart and recalculation buttons besides the standard ones.
    static constexpr int ToolButtons = 2816;
    static inline const QString Caption = QStringLiteral("Beläggningsplan");

    TBelPlanForm(TMainFrame &mainForm, TGlobals &globals);
    ~TBelPlanForm() override;

    static TBelPlanForm *Find(const TMainFrame &mainForm);
    // The menu command "&Beläggningsplan": the open window maximised; else, when the herd
    // has no plan, plan creation first and the window only after OK. Nullptr when no
    // window was opened.
    static TBelPlanForm *ShowPlan(TMainFrame &mainForm, TGlobals &globals);

    int Kind() const override;
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return ToolButtons; }
    void ChildActivate(QObject *sender) override;
    void ChildDeactivate(QObject *sender) override;

    // ---- What the main window calls ------------------------------------------------------
    // Recalculates the plan when the recalculation flag is set, then reads it into the
    // window. A failed calculation is shown and leaves the plan as it was.
    void PerformInit();
    void LayoutGrids();
    void SavePlannedCounts();
    void SaveWeeklyTotals();
    void ReloadProjColor();
    void NewAnimalProjection();
    void DeleteAnimalProjection();
    void EditAnimalProjection();
    // "Omräkning": the planned counts stored, plan creation, and on OK the plan
    // calculated anew and laid out.
    void Recalculate();
    bool RecalcFlag = false;

    // ---- State -------------------------------------------------------------------------
    const TBelPlanVariables &Variables() const { return m_vars; }
    const TBelpPlanWindow &PlanWindow() const { return m_window; }
    const TBelPlanWeeks &Weeks() const { return m_weeks; }
    const std::vector<int> &PlaceRows() const { return m_placeRows; }
    const std::vector<int> &SumRows() const { return m_sumRows; }
    bool PlacesShown() const { return m_placesShown; }
    bool SumsShown() const { return m_sumsShown; }
    bool ZoomMode() const { return m_zoom; }
    bool ColourMode() const { return m_colour; }
    int AnimalCount() const { return m_animalCount; }
    int FirstShown() const { return m_first; }
    const std::vector<TBelPlanAnimal> &ShownAnimals() const { return m_rows; }
    QString SelectedAnimal() const { return m_selected; }
    int CurrentWeek() const { return m_currentWeek; }
    QMdiSubWindow *SubWindow() const { return m_subWindow; }
    // The picture of an event mark (1..10), the row marker for 0.
    const QPixmap &Picture(int mark) const { return m_pictures[size_t(mark)]; }

    TBelGrid *HeaderTextGrid, *AarManadGrid, *PlatsTextGrid, *PlatsGrid, *SummaTextGrid, *SummaGrid, *BOnrGrid,
        *ProjGrid;
    QScrollArea *ScrollBox;
    QWidget *WeekArea;
    QScrollBar *ProjScrollBar;
    QToolButton *PlatsPlusBtn, *PlatsMinusBtn, *SummaPlusBtn, *SummaMinusBtn;
    QLabel *PlatsPanel, *SummaPanel, *OnrPanel;
    QLabel *BerDatumLabel, *AktDatumLabel;
    QWidget *LegendPanel, *HaendPanel, *StarPanel, *BerDatumPanel, *AktDatumPanel;
    QWidget *PaintBox; // the box with the three status lines

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building (BelplanView.cpp)
    void buildGrids();
    void buildLegends();
    void setWeekFonts();
    void paintProjCell(QPainter &painter, const QRect &cell, int row, int column) const;
    void paintAnimalCell(QPainter &painter, const QRect &cell, int row, int column) const;
    QColor weekColumnColor(int column) const;
    int weekColumnWidth() const;

    // Plan and tables (Belplan.cpp)
    void openTables();
    void closeTables();
    // The place and sum grids and their captions, one row per chosen row.
    void shapeRowGrids();
    void InitPlatsCols();
    void InitSumCols();
    void FillCowStrings();
    void ApplyRecount();
    void setNewDeleteItems(bool newEnabled, bool deleteEnabled);
    void refreshAll();

    // The farmer's actions (BelplanActions.cpp)
    void ProjGridSelectCell(int row, int column);
    void BOnrGridSelectCell(int row, int column);
    void PlatsGridSetEditText(int row, int column, const QString &text);
    void ChooseRows(int group);
    void FoldButtonClick(int group, bool show);
    void ToggleZoom();
    void ToggleColourMode();
    void ProjScrollBarChange(int position);
    void selectShownRow(int row);
    // Both animal grids on the row, without either taking it for a choice of the farmer's.
    void syncAnimalGrids(int row);
    void reselectCurrentRow();
    bool animalGridKey(QKeyEvent *key);
    void goToAnimal(const QString &fodId);

    TGlobals &m_globals;
    QPointer<QMdiSubWindow> m_subWindow;
    TGaugeProgressDlg *m_progress;
    std::unique_ptr<TBelpBlipps> m_events;
    std::unique_ptr<TBelpCalcCow> m_calcCow;
    std::array<QPixmap, 11> m_pictures;

    TBelPlanVariables m_vars;
    TBelpPlanWindow m_window;
    TBelPlanWeeks m_weeks;
    std::vector<int> m_placeRows;
    std::vector<int> m_sumRows;
    bool m_placesShown = true;
    bool m_sumsShown = true;
    bool m_zoom = false;
    bool m_colour = false;
    bool m_busy = false;
    bool m_closingWindow = false;
    bool m_tablesOpen = false;
    int m_animalCount = 0;
    int m_shownRows = 0;  // V
    int m_first = 0;      // the first animal shown, in ear-number order
    std::vector<TBelPlanAnimal> m_rows;
    std::vector<TBelAnimalWeeks> m_rowWeeks;
    QString m_selected;   // the selected animal's identity
    int m_selectedRow = 1; // row + 1
    int m_currentWeek = 0;
    bool m_syncingGrids = false;
};

} // namespace Dravell
