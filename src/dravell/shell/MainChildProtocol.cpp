// Dravell's side of its child windows: which kind each one is, the side windows (the cow
// card's two chart windows, the data sheet) that follow the window that shows them, and
// the idle moment at which the data sheet catches up with the current animal.
#include "MainForm.h"

#include "FailureLog.h"
#include "Globals.h"
#include "MainChildForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace Dravell {

namespace {

// The windows the data sheet follows, moving to their current animal.
bool FollowsAnimal(TActiveChildKind kind)
{
    return kind == TActiveChildKind::CowCard || kind == TActiveChildKind::CowCalendar
        || kind == TActiveChildKind::YoungStockCalendar || kind == TActiveChildKind::TestMilkingList;
}

} // namespace

bool TMainForm::ProgramDeactivated()
{
    return m_globals.WriteSettings();
}

void TMainForm::IdleSync()
{
    if (m_inIdleSync || !DataSheetNeedsSync || !m_globals.Db().HerdDbConnected())
        return;
    m_inIdleSync = true;
    if (DataSheetForm && DataSheetOpen) {
        try {
            if (auto *sheet = dynamic_cast<IDataSheetSync *>(DataSheetForm.data()))
                sheet->SyncToCurrentAnimal();
        } catch (...) {
            LogCurrentFailure(QStringLiteral("Djuruppgifter"));
            m_inIdleSync = false;
            return; // tried again at the next idle moment
        }
    }
    DataSheetNeedsSync = false;
    m_inIdleSync = false;
}

void TMainForm::HideSideWindows(TMainChildForm &child)
{
    const TActiveChildKind kind = KindOfChild(&child);
    if (kind == TActiveChildKind::CowCard) {
        ChartWindow1Shown = ChartWindow1Form && ChartWindow1Form->isVisible();
        ChartWindow2Shown = ChartWindow2Form && ChartWindow2Form->isVisible();
        if (ChartWindow1Form)
            ChartWindow1Form->hide();
        if (ChartWindow2Form)
            ChartWindow2Form->hide();
    }
    if (FollowsAnimal(kind)) {
        DataSheetShown = DataSheetForm && DataSheetForm->isVisible();
        if (DataSheetForm)
            DataSheetForm->hide();
    }
}

void TMainForm::ShowSideWindows(TMainChildForm &child)
{
    const TActiveChildKind kind = KindOfChild(&child);
    if (kind == TActiveChildKind::CowCard) {
        const std::pair<bool, QWidget *> charts[] = {{ChartWindow1Shown, ChartWindow1Form},
                                                     {ChartWindow2Shown, ChartWindow2Form}};
        for (const auto &[shown, window] : charts)
            if (shown && window) {
                SetKeepBinding(true);
                window->show();
            }
    }
    if (FollowsAnimal(kind) && DataSheetShown && DataSheetOpen && DataSheetForm) {
        SetKeepBinding(true);
        DataSheetForm->show();
    }
}

TActiveChildKind TMainForm::KindOfChild(const QWidget *form)
{
    if (!form)
        return TActiveChildKind::None;
    const int kind = KindOf(form);
    return kind == 0 ? TActiveChildKind::Other : TActiveChildKind(kind);
}

bool TMainForm::IsCowCardOpen() const { return HasChildOfKind(int(TActiveChildKind::CowCard)); }
bool TMainForm::IsMedLaktOpen() const { return HasChildOfKind(int(TActiveChildKind::LactationCurves)); }
bool TMainForm::IsBelPlanOpen() const { return HasChildOfKind(int(TActiveChildKind::OccupancyPlan)); }
bool TMainForm::IsBelPlanChartOpen() const { return HasChildOfKind(int(TActiveChildKind::OccupancyChart)); }
bool TMainForm::IsCowCalendarOpen() const { return HasChildOfKind(int(TActiveChildKind::CowCalendar)); }
bool TMainForm::IsYoungStockCalendarOpen() const
{
    return HasChildOfKind(int(TActiveChildKind::YoungStockCalendar));
}
bool TMainForm::IsPmListOpen() const { return HasChildOfKind(int(TActiveChildKind::TestMilkingList)); }

} // namespace Dravell
