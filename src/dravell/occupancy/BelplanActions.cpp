// What the farmer does in the plan window: choosing cells and animals, typing planned
// counts, choosing and folding rows, zoom and colours, the keys of the animal grids, and
// adding, changing and deleting animals.
#include "Belplan.h"

#include "BelplanGrid.h"
#include "BelplanLayout.h"
#include "Djuppg.h"
#include "Globals.h"
#include "PRepDef.h"
#include "SwedishFormat.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace Dravell {

using namespace BelPlanSizes;

// ---- Cells and animals ------------------------------------------------------------------------

void TBelPlanForm::ProjGridSelectCell(int row, int column)
{
    // SetCurrent makes a grid report its new cell just as a click does, so a move made by
    // syncAnimalGrids must be ignored here or it would be handled as a second choice.
    if (m_syncingGrids)
        return;
    if (size_t(row) < m_rows.size())
        m_selected = m_rows[size_t(row)].FodId;
    setNewDeleteItems(true, size_t(row) < m_rows.size());
    AktDatumLabel->setText(SwedishFormat::Date(BelWeekDate(m_window.StartDate, column)));
    // m_selectedRow counts from 1, so row 0 is kept as 1 and reselectCurrentRow takes the 1 off
    // again.
    m_selectedRow = row + 1;
    syncAnimalGrids(row);
    ProjGrid->Repaint();
}

void TBelPlanForm::BOnrGridSelectCell(int row, int)
{
    if (m_syncingGrids || size_t(row) >= m_rows.size())
        return;
    m_selected = m_rows[size_t(row)].FodId;
    m_selectedRow = row + 1;
    // Only a planned animal can be deleted here; the herd's own leave the plan with the herd.
    setNewDeleteItems(true, !m_rows[size_t(row)].Planned.isEmpty());
    syncAnimalGrids(row);
}

void TBelPlanForm::syncAnimalGrids(int row)
{
    // The flag must cover both SetCurrent calls, since each reports its cell before it returns. A
    // grid already on the row is left alone.
    m_syncingGrids = true;
    // SetCurrent ignores a negative column, so a grid that has no current cell yet starts in
    // column 0.
    if (ProjGrid->CurrentRow() != row)
        ProjGrid->SetCurrent(row, std::max(ProjGrid->CurrentColumn(), 0));
    if (BOnrGrid->CurrentRow() != row)
        BOnrGrid->SetCurrent(row, 1);
    m_syncingGrids = false;
    BOnrGrid->Repaint();
}

void TBelPlanForm::selectShownRow(int row)
{
    // Without shown rows the upper bound below would be -1, and std::clamp is undefined when the
    // bounds are crossed. With 5 shown rows, a wanted row 9 becomes 4.
    if (m_shownRows <= 0)
        return;
    row = std::clamp(row, 0, m_shownRows - 1);
    if (size_t(row) < m_rows.size())
        m_selected = m_rows[size_t(row)].FodId;
    m_selectedRow = row + 1;
    syncAnimalGrids(row);
}

void TBelPlanForm::reselectCurrentRow() { selectShownRow(m_selectedRow - 1); }

void TBelPlanForm::ProjScrollBarChange(int position)
{
    m_first = BelFirstShown(position, m_animalCount, m_shownRows);
    FillCowStrings();
    // The marked row stays put on the screen while the animals move under it, so the selection
    // passes to the animal now in that row. This has to follow the refill of m_rows.
    if (m_selectedRow >= 1 && size_t(m_selectedRow - 1) < m_rows.size())
        m_selected = m_rows[size_t(m_selectedRow - 1)].FodId;
    BOnrGrid->Repaint();
    ProjGrid->Repaint();
}

void TBelPlanForm::goToAnimal(const QString &fodId)
{
    const int position = PlanAnimalPosition(m_globals.Db().HerdConnection(), fodId);
    if (position < 0)
        return;
    // An animal already in view is not scrolled to. Otherwise it becomes the top row, except near
    // the end of the list, where the bar stops at its maximum: with m_first at 40, position 47 is
    // selected in row 7.
    if (position < m_first || position >= m_first + m_shownRows)
        ProjScrollBar->setValue(std::min(position, ProjScrollBar->maximum()));
    selectShownRow(position - m_first);
}

// ---- Planned counts ----------------------------------------------------------------------------

void TBelPlanForm::PlatsGridSetEditText(int row, int column, const QString &text)
{
    // Row 0 holds no counts, so row r belongs to m_placeRows[r - 1], whose value is the index in
    // Planned. With chosen rows 0 and 2, grid row 2 edits Planned[2].
    if (row < 1 || size_t(row - 1) >= m_placeRows.size())
        return;
    TBelpWeekCounts &counts = m_weeks.Planned[size_t(m_placeRows[size_t(row - 1)])];
    if (EditPlannedCount(counts, m_weeks.Count, column, text) == TPlannedEdit::Refused)
        ShowMessageBox(BelPlannedLimitMessage, mtError, mbOK);
    PlatsGrid->Repaint();
}

// ---- Rows, folds, zoom, colours ------------------------------------------------------------------

void TBelPlanForm::ChooseRows(int group)
{
    const bool places = group == BelPlaceGroup;
    const QStringList &captions = places ? BelPlaceCaptions() : BelSumCaptions();
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    TPrintDefDlg chooser(this, &m_globals.Db());
    chooser.SetHelpContext(places ? 272 : 273);
    QList<TReportColumns::TColumn> offered, chosen;
    for (int i = 0; i < captions.size(); ++i)
        offered.append({captions[i], i});
    for (int number : LoadSelColumns(herd, group, int(captions.size())))
        if (number < captions.size())
            chosen.append({captions[number], number});
    chooser.ReportName = places ? QStringLiteral("Platser") : QStringLiteral("Summa");
    chooser.Mode = 1;
    chooser.SetColumns(offered);
    chooser.SetChosen(chosen);
    if (chooser.exec() == QDialog::Accepted) {
        // The dialog answers with captions, which are turned back into their indexes in the order
        // it returns them; that order is kept for the rows and stored with them.
        std::vector<int> rows;
        for (const QString &caption : chooser.ChosenCaptions())
            if (captions.contains(caption))
                rows.push_back(int(captions.indexOf(caption)));
        (places ? m_placeRows : m_sumRows) = rows;
        bool &shown = places ? m_placesShown : m_sumsShown;
        shown = !rows.empty();
        shapeRowGrids();
        LayoutGrids();
        SaveSelColumns(herd, group, rows, int(captions.size()));
    }
    refreshAll();
}

void TBelPlanForm::FoldButtonClick(int group, bool show)
{
    const bool places = group == BelPlaceGroup;
    // A section without rows has nothing to unfold: its rows are chosen first.
    if (show && (places ? m_placeRows.empty() : m_sumRows.empty())) {
        // ChooseRows sets the fold flag and lays out by itself on OK; after Cancel the section
        // stays as it was.
        ChooseRows(group);
        return;
    }
    (places ? m_placesShown : m_sumsShown) = show;
    LayoutGrids();
}

void TBelPlanForm::ToggleZoom()
{
    m_zoom = !m_zoom;
    ScrollBox->horizontalScrollBar()->setValue(0);
    setWeekFonts();
    LayoutGrids();
}

void TBelPlanForm::ToggleColourMode()
{
    m_colour = !m_colour;
    WritePlanVariables(m_globals.Db().HerdConnection(), {{"PROJCOLOR", m_colour ? 1 : 0}});
    PaintBox->update();
    ProjGrid->Repaint();
}

// ---- Keys ----------------------------------------------------------------------------------------------

bool TBelPlanForm::eventFilter(QObject *watched, QEvent *event)
{
    // The type test comes first because the cast to QWidget is valid just for widgets. Child
    // widgets of the legend count as the legend.
    if (event->type() == QEvent::MouseButtonDblClick && watched->isWidgetType()
        && (watched == LegendPanel || LegendPanel->isAncestorOf(static_cast<QWidget *>(watched)))) {
        ToggleColourMode();
        return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == ProjGrid || watched == BOnrGrid))
        return animalGridKey(static_cast<QKeyEvent *>(event));
    return TMainChildForm::eventFilter(watched, event);
}

bool TBelPlanForm::animalGridKey(QKeyEvent *key)
{
    // Equality means Ctrl alone: Ctrl+Shift+Delete counts as Delete without Ctrl and does nothing.
    const bool ctrl = key->modifiers() == Qt::ControlModifier;
    const int row = std::max(ProjGrid->CurrentRow(), 0);
    const int last = m_shownRows - 1;
    auto scrollBy = [this](int rows) { ProjScrollBar->setValue(ProjScrollBar->value() + rows); };
    switch (key->key()) {
    case Qt::Key_PageUp:
        ctrl ? selectShownRow(0) : scrollBy(-ProjScrollBar->pageStep());
        return true;
    case Qt::Key_PageDown:
        ctrl ? selectShownRow(last) : scrollBy(ProjScrollBar->pageStep());
        return true;
    case Qt::Key_Home:
        if (!ctrl)
            return false;
        ProjScrollBar->setValue(0);
        return true;
    case Qt::Key_End:
        if (!ctrl)
            return false;
        ProjScrollBar->setValue(ProjScrollBar->maximum());
        return true;
    case Qt::Key_Up:
        // Within the rows the grid moves by itself. At the top row the list scrolls by one
        // instead, and the mark stays on row 0.
        if (ctrl)
            selectShownRow(0);
        else if (row == 0)
            scrollBy(-1);
        else
            return false;
        return true;
    case Qt::Key_Down:
        if (ctrl)
            selectShownRow(last);
        else if (row == last)
            scrollBy(1);
        else
            return false;
        return true;
    case Qt::Key_Insert:
        NewAnimalProjection();
        return true;
    case Qt::Key_Delete:
        // Delete without Ctrl is consumed without deleting.
        if (ctrl)
            DeleteAnimalProjection();
        return true;
    default:
        return false;
    }
}

// ---- Animals ---------------------------------------------------------------------------------------

void TBelPlanForm::EditAnimalProjection()
{
    if (m_selected.isEmpty())
        return;
    // Both counts must concern the same animal, so its identity is copied before the dialog can
    // run other events.
    const QString animal = m_selected;
    m_calcCow->ZeroCounters();
    // Count 1 takes the animal as it stands before the dialog and count 2 as it is afterwards;
    // ApplyRecount follows once both are made. Zeroing first keeps an earlier change out of the
    // counters.
    m_calcCow->Recount(animal, 1);
    {
        TDjurUppDlg dialog(m_globals, this);
        dialog.FMode = 1;
        dialog.FPlanStart = m_window.StartDate;
        dialog.FPlanEnd = m_window.EndDate;
        dialog.SelectedFodId = animal;
        if (dialog.exec() == QDialog::Accepted) {
            m_events->Reopen();
            m_calcCow->ReopenEvents();
        }
    }
    // After Cancel this counts unchanged data, and the rest runs as after OK.
    m_calcCow->Recount(animal, 2);
    ApplyRecount();
    FillCowStrings();
    ProjGrid->Repaint();
    SummaGrid->Repaint();
    reselectCurrentRow();
}

void TBelPlanForm::NewAnimalProjection()
{
    m_calcCow->ZeroCounters();
    QString added;
    {
        TDjurUppDlg dialog(m_globals, this);
        dialog.FMode = 0;
        dialog.FPlanStart = m_window.StartDate;
        dialog.FPlanEnd = m_window.EndDate;
        if (dialog.exec() == QDialog::Accepted)
            added = dialog.GetFodId();
    }
    if (added.isEmpty()) {
        reselectCurrentRow();
        return;
    }
    m_calcCow->ReopenEvents();
    // A new animal has nothing to count beforehand, so there is no count 1.
    m_calcCow->Recount(added, 2);
    ApplyRecount();
    LayoutGrids();
    m_events->Reopen();
    FillCowStrings();
    refreshAll();
    goToAnimal(added);
}

void TBelPlanForm::DeleteAnimalProjection()
{
    m_calcCow->ZeroCounters();
    const QString animal = m_selected;
    if (animal.isEmpty())
        return;
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    if (InDairyHerd(herd, animal)) {
        ShowMessageBox(QStringLiteral("Djuret kan inte raderas eftersom det finns med i kokalendern!"), mtInformation,
                       mbOK);
        return;
    }
    // The count before the change has to precede the deletion, since afterwards the plan row is
    // gone.
    m_calcCow->Recount(animal, 1);
    // Answering No deletes nothing, yet the steps below still run, with both counts taken of the
    // same animal data.
    if (PlanAnimalExists(herd, animal)
        && ShowMessageBox(QStringLiteral("Radera djur?"), mtConfirmation, mbYes | mbNo) == mrYes)
        DeletePlanAnimal(herd, animal);
    LayoutGrids();
    m_calcCow->ReopenEvents();
    m_calcCow->Recount(animal, 2);
    ApplyRecount();
    m_events->Reopen();
    FillCowStrings();
    refreshAll();
    // After a deletion the marked row holds the animal that followed the deleted one, and
    // m_selected moves on to it.
    reselectCurrentRow();
    setNewDeleteItems(true, !m_selected.isEmpty());
}

} // namespace Dravell
