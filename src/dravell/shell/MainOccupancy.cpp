// The main window's commands of the occupancy plan (the plan window and its creation, the
// plan settings, the chart and the recalculation) and of the average lactation curves.
#include "MainForm.h"

#include "BelInst.h"
#include "Belchart.h"
#include "Belplan.h"
#include "Globals.h"
#include "Medlakt.h"

namespace Dravell {

void TMainForm::FuncBelPlanItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    TBelPlanForm::ShowPlan(*this, m_globals);
}

// An open plan reloads its colours only after the settings were accepted; with no plan open there
// is nothing to update.
void TMainForm::InstBelPlanItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    TBelPlanInstDlg settings(m_globals, this);
    if (settings.exec() != QDialog::Accepted)
        return;
    if (TBelPlanForm *plan = TBelPlanForm::Find(*this))
        plan->ReloadProjColor();
}

// The chart opens only from the plan: with any other active child, or none, the cast gives null
// and the click does nothing.
void TMainForm::GraphBtnClick()
{
    if (qobject_cast<TBelPlanForm *>(ActiveChild()))
        TBelPlanChartForm::ShowChart(*this, m_globals);
}

void TMainForm::FuncMedLaktItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    TMedLaktForm::ShowCurves(*this, m_globals);
}

// Serves two kinds of window. Lactation curves are tried first; otherwise the command goes to the
// occupancy plan, and has no effect if that is not active either.
void TMainForm::CalcBtnClick()
{
    if (!CanLeaveActiveChild() || !CheckBrowseMode())
        return;
    if (auto *curves = qobject_cast<TMedLaktForm *>(ActiveChild())) {
        curves->Recalculate();
        return;
    }
    OccupancyPlanCommand(&TBelPlanForm::Recalculate);
}

// Runs the given member function on the active plan window. Returns false, with nothing called,
// when the active child is not a plan.
bool TMainForm::OccupancyPlanCommand(void (TBelPlanForm::*command)())
{
    auto *plan = qobject_cast<TBelPlanForm *>(ActiveChild());
    if (!plan)
        return false;
    (plan->*command)();
    return true;
}

// These are the four names MainMenuEnabling leaves out while the occupancy plan is active, so the
// two lists must be changed together.
bool TMainForm::KeepsOwnState(const QString &name) const
{
    static const QStringList names{QStringLiteral("EditNewItem"), QStringLiteral("NewBtn"),
                                   QStringLiteral("EditDeleteItem"), QStringLiteral("DeleteBtn")};
    return qobject_cast<TBelPlanForm *>(ActiveChild()) && names.contains(name);
}

} // namespace Dravell
