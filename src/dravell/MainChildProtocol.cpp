// The main window's side of its child windows: binding the navigator to the active
// child's data set, relaying the program's activation to the active child, and the idle
// moment at which the data sheet catches up with the current animal.
#include "MainForm.h"
#include "FailureLog.h"

#include "DataSet.h"
#include "Errors.h"
#include "Globals.h"
#include "MainChildForm.h"
#include "MainNavigable.h"
#include "NewCtrls.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>

QMdiSubWindow *TMainForm::AddChildWindow(TMainChildForm *form)
{
    // The tab is added before the window, so that UpdateTabSet can find it by title and select it.
    m_tabSet->addTab(form->windowTitle());
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    UpdateTabSet(form);
    return sub;
}

QWidget *TMainForm::ActiveChild() const
{
    QMdiSubWindow *sub = m_mdiArea->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

// The old child is deactivated before the new one is activated. In the opposite order the old
// child's UnbindNavigator would clear the binding that the new child had just made. When no window
// is active any more, the old child is passed as its own sender.
void TMainForm::childActivated(QMdiSubWindow *sub)
{
    QWidget *now = sub ? sub->widget() : nullptr;
    if (now == m_activeChild)
        return; // the same child again (the frame itself was reactivated)
    if (auto *previous = qobject_cast<TMainChildForm *>(m_activeChild.data()))
        previous->ChildDeactivate(now ? static_cast<QObject *>(now) : previous);
    m_activeChild = now;
    if (auto *child = qobject_cast<TMainChildForm *>(now))
        child->ChildActivate(child);
}

// Makes the form's data set the one the navigator works on. If another data set was bound before,
// the new one is first moved to the same current record. The result is true only when that move
// succeeded; a first binding, a null data set or the same data set again gives false.
bool TMainForm::BindNavigator(QWidget *form, DataSet *dataSet, int mode, int flags)
{
    bool positioned = false;
    if (BoundForm && BoundDataSet && dataSet && BoundDataSet != dataSet) {
        try {
            GoToCurrent(*dataSet, *BoundDataSet);
            positioned = true;
        } catch (const DbError &error) {
            // Only the error whose text mentions "current" is taken to mean that there is no
            // record to take over. Other database errors go on to the caller, and the old binding
            // stays as it was.
            if (!error.message().contains(QLatin1String("current")))
                throw;
            // No record to take over: the cow card still moves once, so that its
            // pictures are drawn for the record it stands on.
            if (mode == 1) {
                if (dataSet->eof())
                    dataSet->prior();
                else
                    dataSet->next();
            }
        }
    }
    m_navigable = std::make_unique<TDataSetNavigable>(dataSet, m_navigator);
    // The child may adjust the adapter before the navigator is attached to it.
    if (auto *child = qobject_cast<TMainChildForm *>(form))
        child->PrepareNavigable(*m_navigable);
    // Without a data set the navigator gets a null source, which the menu rules and the move items
    // read as "nothing bound".
    m_navigator->SetDataSource(dataSet ? m_navigable.get() : nullptr);
    NavMode = quint8(mode);
    NavFlags = quint8(flags);
    BoundForm = form;
    BoundDataSet = dataSet;
    UpdateMenuItems();
    return positioned;
}

// Acts only when the closing window is the sole one left. With others present, the activation of
// the next window deactivates this one through childActivated. The form may be given as the
// subwindow or as the widget inside it.
void TMainForm::DeactivateLastChild(QWidget *form)
{
    const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList();
    if (children.size() != 1 || (children.first() != form && children.first()->widget() != form))
        return;
    if (auto *child = qobject_cast<TMainChildForm *>(children.first()->widget()))
        child->ChildDeactivate(child);
    m_activeChild = nullptr;
}

void TMainForm::AppActivate()
{
    // The flag tells ChildActivate that the whole program came to the front. It is cleared on the
    // error path too, since a flag left set would make later calls from the frame look like a
    // program activation.
    ActivatingChildren = true;
    try {
        if (auto *child = qobject_cast<TMainChildForm *>(ActiveChild()))
            child->ChildActivate(this);
    } catch (...) {
        ActivatingChildren = false;
        throw;
    }
    ActivatingChildren = false;
}

bool TMainForm::AppDeactivate()
{
    // While this flag is set, ReleasesFrame refuses the frame as sender, so the child keeps its
    // navigator and side windows when the user switches to another program.
    DeactivatingChildren = true;
    try {
        if (auto *child = qobject_cast<TMainChildForm *>(ActiveChild()))
            child->ChildDeactivate(this);
    } catch (...) {
        DeactivatingChildren = false;
        throw;
    }
    DeactivatingChildren = false;
    return m_globals.WriteSettings();
}

void TMainForm::IdleSync()
{
    // Runs each time the event loop is about to wait, so it must return quickly when there is
    // nothing to do. m_inIdleSync stops a second entry if the sync itself lets the event loop run.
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
    // The request is also dropped when the data sheet is not open, as there is nothing to bring up
    // to date.
    DataSheetNeedsSync = false;
    m_inIdleSync = false;
}

void TMainForm::BringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

TActiveChildKind TMainForm::KindOfChild(const QWidget *form)
{
    if (!form)
        return TActiveChildKind::None;
    static const std::pair<const char *, TActiveChildKind> kinds[] = {
        {"TIndFstForm", TActiveChildKind::CowCard},
        {"TKoKalForm", TActiveChildKind::CowCalendar},
        {"TUdKalForm", TActiveChildKind::YoungStockCalendar},
        {"TPmListForm", TActiveChildKind::TestMilkingList},
        {"TBelPlanForm", TActiveChildKind::OccupancyPlan},
        {"TBelPlanChartForm", TActiveChildKind::OccupancyChart},
        {"TMedLaktForm", TActiveChildKind::LactationCurves},
    };
    // The class's own name, without the namespace it may live in.
    QLatin1String name(form->metaObject()->className());
    // For "Dravell::TIndFstForm" the last "::" is at index 7, so the name is cut from index 9 and
    // "TIndFstForm" remains. A name without "::" is compared whole.
    if (const qsizetype colons = name.lastIndexOf(QLatin1String("::")); colons >= 0)
        name = name.sliced(colons + 2);
    for (const auto &[className, kind] : kinds)
        if (name == QLatin1String(className))
            return kind;
    return TActiveChildKind::Other;
}

bool TMainForm::hasChildOfKind(TActiveChildKind kind) const
{
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        if (KindOfChild(sub->widget()) == kind)
            return true;
    return false;
}

bool TMainForm::IsCowCardOpen() const { return hasChildOfKind(TActiveChildKind::CowCard); }
bool TMainForm::IsMedLaktOpen() const { return hasChildOfKind(TActiveChildKind::LactationCurves); }
bool TMainForm::IsBelPlanOpen() const { return hasChildOfKind(TActiveChildKind::OccupancyPlan); }
bool TMainForm::IsBelPlanChartOpen() const { return hasChildOfKind(TActiveChildKind::OccupancyChart); }
bool TMainForm::IsCowCalendarOpen() const { return hasChildOfKind(TActiveChildKind::CowCalendar); }
bool TMainForm::IsYoungStockCalendarOpen() const { return hasChildOfKind(TActiveChildKind::YoungStockCalendar); }
bool TMainForm::IsPmListOpen() const { return hasChildOfKind(TActiveChildKind::TestMilkingList); }

void TMainForm::SetChildBusy(bool busy)
{
    Q_UNUSED(busy);
}

void TMainForm::TabSetClick(int index)
{
    if (index < 0)
        return;
    // The bar still reports the tab being left, because the click signal comes before the bar
    // changes its current tab. A click on the current tab skips the save check.
    const int before = m_tabSet->currentIndex();
    if (index != before) {
        bool allowed = true;
        try {
            allowed = CanLeaveActiveChild();
        } catch (...) {
            LogCurrentFailure(QStringLiteral("Byte av fönster"));
        }
        if (!allowed) {
            // The bar moves to the clicked tab after this signal; it goes back.
            QTimer::singleShot(0, this, [this, before] { m_tabSet->setCurrentIndex(before); });
            return;
        }
    }
    // Tab and window are linked by title alone, so a window that changes its title must have its
    // tab text changed as well.
    const QString caption = m_tabSet->tabText(index);
    try {
        for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
            if (sub->windowTitle() != caption)
                continue;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            sub->showMaximized();
            m_mdiArea->setActiveSubWindow(sub);
            QApplication::restoreOverrideCursor();
            const TActiveChildKind kind = KindOfChild(sub->widget());
            if (kind == TActiveChildKind::CowCard) {
                const std::pair<bool, QWidget *> charts[] = {{ChartWindow1Shown, ChartWindow1Form},
                                                             {ChartWindow2Shown, ChartWindow2Form}};
                for (const auto &[shown, window] : charts)
                    if (shown && window) {
                        // Set before the chart is shown: the chart may take the focus, and with
                        // KeepBinding set ReleasesFrame keeps the cow card bound to the navigator.
                        KeepBinding = true;
                        window->show();
                    }
            }
            const bool followsAnimal = kind == TActiveChildKind::CowCard || kind == TActiveChildKind::CowCalendar
                || kind == TActiveChildKind::YoungStockCalendar || kind == TActiveChildKind::TestMilkingList;
            // DataSheetShown is what HideSideWindows noted when the last animal-following window
            // was left, so a sheet the user had already hidden stays hidden.
            if (followsAnimal && DataSheetShown && DataSheetOpen && DataSheetForm) {
                KeepBinding = true;
                DataSheetForm->show();
            }
        }
    } catch (...) {
        // A window that cannot come back stays where it is.
        LogCurrentFailure(QStringLiteral("Byte av fönster"));
    }
}
