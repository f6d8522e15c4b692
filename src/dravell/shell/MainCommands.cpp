// The main window's commands that open the program's own windows and dialogs: the herd
// notes, the fetch of a result file, the update from the result file (and after it the
// lactation curves), the cow calendar and the two settings dialogs.
#include "MainForm.h"
#include "Medlakt.h"
#include "Bespm.h"
#include "Besurea.h"
#include "Belchart.h"
#include "Belplan.h"
#include "BlkFpm.h"
#include "IndDjUpp.h"
#include "IndFst.h"

#include "DravUppd.h"
#include "Globals.h"
#include "DataSetRoutines.h"
#include "ImportDlg.h"
#include "IndKstSj.h"
#include "KalInst.h"
#include "KoKalForm.h"
#include "KoKalFormGrid.h"
#include "MemoForm.h"
#include "OvrInstDv.h"
#include "TavoDef.h"
#include "UdKal.h"
#include "PmList.h"
#include "UppdDV.h"

#include <QApplication>

namespace Dravell {

void TMainForm::FileMemoItemClick()
{
    if (!CanLeaveActiveChild() || !CheckBrowseMode())
        return;
    OpenHerdNotes();
}

void TMainForm::OpenHerdNotes()
{
    MemoForm = OpenMemoForm(this, m_globals);
}

// TavoGlobals is tested last but before the dialog is built, since the dialog takes it by
// reference.
void TMainForm::FileImportItemClick()
{
    if (!CanLeaveActiveChild() || !CheckBrowseMode() || !TavoGlobals)
        return;
    TImportDlg dialog(m_globals, *TavoGlobals, this);
    // The dialog gets the window's own commands as callbacks, so an update started from it runs
    // the same steps as the menu item. The lambdas capture this window, which outlives the modal
    // dialog.
    dialog.RunUpdate = [this] { FuncDravUppdItemClick(); };
    dialog.RefreshNavigator = [this] { RefreshNavigatorData(); };
    dialog.exec();
    if (dialog.Imported) {
        RefreshNavigatorData();
        UpdateMenuItems();
    }
}

// Hands the order of work to FuncDravUppdCommand as four callbacks: the update, the refresh after
// it, the curve computation and the refresh after that. What belongs to this window stays here.
void TMainForm::FuncDravUppdItemClick()
{
    TDravUppdSteps steps;
    steps.runUpdate = [this] { return ExecDravUppdDlg(this, m_globals); };
    steps.afterUpdate = [this] {
        RefreshNavigatorData();
        UpdateStatusBar();
        // Lets the new status texts be painted and waiting events run before the menu states are
        // worked out from the result.
        QApplication::processEvents();
        UpdateMenuItems();
    };
    steps.computeCurves = [this] { return ExecBlkFpmDlg(this, m_globals); };
    steps.afterCurves = [this] { RefreshNavigatorData(); };
    FuncDravUppdCommand(this, m_globals, steps);
}

void TMainForm::RegKoKalItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    TKoKalForm::ShowCowCalendar(*this);
}

void TMainForm::RegUdKalItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    TUdKalForm::ShowYoungStockCalendar(*this);
}

void TMainForm::RegIndKstSjItemClick()
{
    if (!CanLeaveActiveChild() || !CheckBrowseMode())
        return;
    // The dialog starts on the active window's animal and gives its own back.
    DataSet *data = BoundDataSet();
    // Decided before the dialog opens and used again after it. A data set that is closed or lacks
    // IDFODID is neither read for the start animal nor moved afterwards.
    const bool hasAnimal = data && data->isActive() && data->hasField(QStringLiteral("IDFODID"));
    try {
        TIndKstSjukdDlg dialog(m_globals, this);
        // An empty data set has no current animal to start on, but the dialog still opens.
        if (hasAnimal && !data->isEmpty())
            dialog.LocateAnimal(data->value(QStringLiteral("IDFODID")).toString());
        dialog.exec();
        const QString animal = dialog.CurrentAnimalId();
        // An empty id means the dialog has no current animal, and the active window then keeps its
        // record.
        if (hasAnimal && !animal.isEmpty())
            LocateRecord(*data, QStringLiteral("IDFODID"), {animal});
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

void TMainForm::FuncIndFstItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    TIndFstForm::ShowCowCard(*this);
}

// No CanLeaveActiveChild here, unlike its neighbours: the data sheet is a window of its own beside
// the work area, so the active child is not left.
void TMainForm::RegIndDjurUppItemClick()
{
    TIndDjurUppForm::ShowDataSheet(*this);
}

void TMainForm::RegPmListItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    TPmListForm::ShowPmList(*this);
}

void TMainForm::InstUppdDVItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    ExecUppdDVDlg(this, m_globals);
}

void TMainForm::InstOvrItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    // False ends the command before the stay-on-top flags are applied to open windows.
    if (!ExecOvrInstDlg(this, m_globals, IsCowCardOpen(), IsMedLaktOpen()))
        return;
    // The new flags are applied at once to the notes and the data sheet if they are open. A closed
    // one gives null here and is skipped.
    if (TMemoForm *notes = TMemoForm::Instance())
        notes->SetStayOnTop(m_globals.OnTopFlags.NotesOnTop);
    if (auto *sheet = qobject_cast<TIndDjurUppForm *>(DataSheetForm.data()))
        sheet->SetStayOnTop(m_globals.OnTopFlags.AnimalDataOnTop);
}

void TMainForm::InstKalItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    // An active cow calendar shows the settings itself. The dialog below serves the other cases
    // and needs DbGlobals.
    if (auto *calendar = qobject_cast<TKoKalForm *>(ActiveChild())) {
        calendar->ShowCalendarSettings();
        return;
    }
    if (!DbGlobals)
        return;
    // The wait cursor covers the building of the dialog only. It is taken away before exec so that
    // the user meets a normal pointer.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TKalInstDlg dialog(m_globals, *DbGlobals, this);
        QApplication::restoreOverrideCursor();
        dialog.exec();
    } catch (const std::exception &error) {
        // The error may come from the constructor, with the wait cursor still set, or from exec,
        // when it is already restored. The test keeps the restore from being done twice.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
}

void TMainForm::RegBesPmItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    TBesPmDlg dialog(m_globals, this);
    dialog.exec();
}

void TMainForm::RegBesUreaItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    TBesUreaDlg dialog(m_globals, this);
    dialog.exec();
}

void TMainForm::InstBtnClick()
{
    // The settings of the active child; the calendars have theirs in "Kalendrar".
    if (qobject_cast<TKoKalForm *>(ActiveChild()))
        InstKalItemClick();
    else if (qobject_cast<TBelPlanForm *>(ActiveChild()))
        InstBelPlanItemClick();
    else if (auto *chart = qobject_cast<TBelPlanChartForm *>(ActiveChild()))
        chart->ShowChartSettings();
    else if (auto *curves = qobject_cast<TMedLaktForm *>(ActiveChild()))
        curves->ShowChartSettings();
    else
        InstOvrItemClick();
}

void TMainForm::EditMoveItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    if (auto *calendar = qobject_cast<TKoKalForm *>(ActiveChild()))
        calendar->ChangeRunningNumber();
}

// Does nothing unless the cow calendar is the active child, because the grid and its key are read
// from that window.
void TMainForm::SaveCalendarColumns()
{
    if (auto *calendar = qobject_cast<TKoKalForm *>(ActiveChild()))
        m_globals.SaveGridColumns(*calendar->Grid(), calendar->CalendarGridKey(), 1);
}

} // namespace Dravell
