// The main window's side of its child windows: the work area and the tab set, binding the
// navigator to the active child's data set, and relaying the program's activation to the
// active child.
#include "MainFrame.h"

#include "DataSet.h"
#include "Errors.h"
#include "FailureLog.h"
#include "MainChildForm.h"
#include "MainNavigable.h"
#include "NewCtrls.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>

QMdiSubWindow *TMainFrame::AddChildWindow(TMainChildForm *form)
{
    // A tab belongs to its window, not to its caption: a window may change its caption
    // after it opened, and two windows may share one.
    const int tab = m_tabSet->addTab(form->windowTitle());
    m_tabSet->setTabData(tab, QVariant::fromValue(static_cast<QObject *>(form)));
    connect(form, &QWidget::windowTitleChanged, m_tabSet, [this, form](const QString &title) {
        const int at = tabOf(form);
        if (at >= 0)
            m_tabSet->setTabText(at, title);
    });
    // A window that goes without its close event still takes its tab along.
    connect(form, &QObject::destroyed, m_tabSet, [this](QObject *gone) {
        const int at = tabOf(gone);
        if (at >= 0)
            m_tabSet->removeTab(at);
        m_tabSet->setVisible(m_tabSet->count() > 0);
    });
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    UpdateTabSet(form);
    return sub;
}

QWidget *TMainFrame::ActiveChild() const
{
    QMdiSubWindow *sub = m_mdiArea->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

bool TMainFrame::IsMDIChild(QWidget *form) const
{
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        if (sub == form || sub->widget() == form)
            return true;
    return false;
}

int TMainFrame::KindOf(const QWidget *form)
{
    const auto *child = qobject_cast<const TMainChildForm *>(form);
    return child ? child->Kind() : 0;
}

bool TMainFrame::HasChildOfKind(int kind) const
{
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        if (KindOf(sub->widget()) == kind)
            return true;
    return false;
}

void TMainFrame::childActivated(QMdiSubWindow *sub)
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

bool TMainFrame::ChildClosing(QWidget *form)
{
    if (!form)
        return true;
    auto *sub = qobject_cast<QMdiSubWindow *>(form);
    ForgetBoundForm(form);
    if (sub)
        ForgetBoundForm(sub->widget());
    try {
        return form->close();
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Stäng fönster"));
        return true;
    }
}

bool TMainFrame::CloseChildWindows()
{
    try {
        const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            QWidget *form = (*it)->widget();
            if (form && form->property("tag").toInt() == 1) {
                // A window that keeps what it could not save stops the command that
                // wanted it closed.
                const bool closed = ChildClosing(*it);
                QApplication::processEvents();
                if (!closed)
                    return false;
            }
        }
        return true;
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Stäng besättningens fönster"));
        UpdateTabSet(nullptr);
        return false;
    }
}

void TMainFrame::CloseActiveChild()
{
    if (!CanLeaveActiveChild())
        return;
    ChildClosing(m_mdiArea->activeSubWindow());
    UpdateTabSet(nullptr);
}

void TMainFrame::CloseAllChildren()
{
    if (!CanLeaveActiveChild())
        return;
    while (!m_mdiArea->subWindowList().isEmpty()) {
        QMdiSubWindow *active = m_mdiArea->activeSubWindow();
        if (!active)
            active = m_mdiArea->subWindowList().first();
        const int before = int(m_mdiArea->subWindowList().size());
        ChildClosing(active);
        QApplication::processEvents();
        if (int(m_mdiArea->subWindowList().size()) >= before)
            break; // the window refused to close
    }
    UpdateTabSet(nullptr);
}

bool TMainFrame::CanLeaveActiveChild()
{
    auto *child = qobject_cast<TMainChildForm *>(ActiveChild());
    if (!child)
        return true;
    try {
        return child->SaveEdits();
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Spara ändringar i fönstret"));
        return true;
    }
}

int TMainFrame::tabOf(const QObject *form) const
{
    if (!form)
        return -1;
    // A sub-window stands for the window inside it.
    const auto *sub = qobject_cast<const QMdiSubWindow *>(form);
    const QObject *window = sub ? sub->widget() : form;
    for (int i = 0; i < m_tabSet->count(); ++i)
        if (m_tabSet->tabData(i).value<QObject *>() == window)
            return i;
    // A tab added without its window is known by its caption alone.
    if (const auto *widget = qobject_cast<const QWidget *>(form))
        for (int i = 0; i < m_tabSet->count(); ++i)
            if (!m_tabSet->tabData(i).isValid() && m_tabSet->tabText(i) == widget->windowTitle())
                return i;
    return -1;
}

void TMainFrame::UpdateTabSet(QWidget *form)
{
    if (form) {
        const int found = tabOf(form);
        if (found >= 0)
            m_tabSet->setCurrentIndex(found);
    }
    m_tabSet->setVisible(m_tabSet->count() > 0);
}

void TMainFrame::RemoveTab(QWidget *form)
{
    const int found = tabOf(form);
    if (found >= 0)
        m_tabSet->removeTab(found);
    m_tabSet->setVisible(m_tabSet->count() > 0);
}

void TMainFrame::TabSetClick(int index)
{
    if (index < 0)
        return;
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
    const QObject *form = m_tabSet->tabData(index).value<QObject *>();
    try {
        for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
            if (sub->widget() != form)
                continue;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            sub->showMaximized();
            m_mdiArea->setActiveSubWindow(sub);
            QApplication::restoreOverrideCursor();
            if (auto *child = qobject_cast<TMainChildForm *>(sub->widget()))
                ShowSideWindows(*child);
        }
    } catch (...) {
        // A window that cannot come back stays where it is.
        LogCurrentFailure(QStringLiteral("Byte av fönster"));
    }
}

void TMainFrame::SetChildBusy(bool busy)
{
    Q_UNUSED(busy);
}

// ---- The navigator ----------------------------------------------------------------------

bool TMainFrame::BindNavigator(QWidget *form, DataSet *dataSet, int mode, int flags)
{
    bool positioned = false;
    if (m_boundForm && m_boundDataSet && dataSet && m_boundDataSet != dataSet) {
        try {
            GoToCurrent(*dataSet, *m_boundDataSet);
            positioned = true;
        } catch (const DbError &error) {
            if (!error.message().contains(QLatin1String("current")))
                throw;
            // No record to take over: a window in mode 1 (the cow card) still moves once,
            // so that what it draws for the record it stands on is drawn.
            if (mode == 1) {
                if (dataSet->eof())
                    dataSet->prior();
                else
                    dataSet->next();
            }
        }
    }
    m_navigable = std::make_unique<TDataSetNavigable>(dataSet, m_navigator);
    if (auto *child = qobject_cast<TMainChildForm *>(form))
        child->PrepareNavigable(*m_navigable);
    m_navigator->SetDataSource(dataSet ? m_navigable.get() : nullptr);
    m_navMode = quint8(mode);
    m_navFlags = quint8(flags);
    m_boundForm = form;
    m_boundDataSet = dataSet;
    UpdateMenuItems();
    return positioned;
}

void TMainFrame::UnbindNavigator()
{
    m_navigator->SetDataSource(nullptr);
    m_navFlags = 0;
    m_navMode = 0;
    UpdateMenuItems();
}

bool TMainFrame::CheckBrowseMode()
{
    INavigable *data = m_navigator->DataSource();
    if (!data)
        return true;
    try {
        // A closed data set holds no edit to save (a window may open its table only once
        // an animal is chosen).
        if (m_navigable && data == m_navigable.get() && m_navigable->Data()) {
            if (m_navigable->Data()->isActive())
                m_navigable->Data()->checkBrowseMode();
        } else if (data->Editing()) {
            data->Post();
        }
        return !data->Editing();
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Spara raden"));
        return false;
    }
}

void TMainFrame::RefreshNavigatorData()
{
    if (INavigable *data = m_navigator->DataSource())
        data->Refresh();
}

void TMainFrame::DeactivateLastChild(QWidget *form)
{
    const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList();
    if (children.size() != 1 || (children.first() != form && children.first()->widget() != form))
        return;
    if (auto *child = qobject_cast<TMainChildForm *>(children.first()->widget()))
        child->ChildDeactivate(child);
    m_activeChild = nullptr;
}

// ---- The program's activation -----------------------------------------------------------

void TMainFrame::AppActivate()
{
    ProgramActivating();
    m_activatingChildren = true;
    try {
        if (auto *child = qobject_cast<TMainChildForm *>(ActiveChild()))
            child->ChildActivate(this);
    } catch (...) {
        m_activatingChildren = false;
        throw;
    }
    m_activatingChildren = false;
}

bool TMainFrame::AppDeactivate()
{
    m_deactivatingChildren = true;
    try {
        if (auto *child = qobject_cast<TMainChildForm *>(ActiveChild()))
            child->ChildDeactivate(this);
    } catch (...) {
        m_deactivatingChildren = false;
        throw;
    }
    m_deactivatingChildren = false;
    return ProgramDeactivated();
}
