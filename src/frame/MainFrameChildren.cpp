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
    m_tabSet->addTab(form->windowTitle());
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

void TMainFrame::UpdateTabSet(QWidget *form)
{
    if (form && m_tabSet->count() > 0) {
        int found = -1;
        for (int i = m_tabSet->count() - 1; i >= 0; --i)
            if (m_tabSet->tabText(i) == form->windowTitle())
                found = i;
        if (found >= 0)
            m_tabSet->setCurrentIndex(found);
    }
    m_tabSet->setVisible(m_tabSet->count() > 0);
}

void TMainFrame::RemoveTab(QWidget *form)
{
    if (m_tabSet->currentIndex() < 0)
        return;
    for (int i = 0; i < m_tabSet->count(); ++i)
        if (m_tabSet->tabText(i) == form->windowTitle()) {
            m_tabSet->removeTab(i);
            break;
        }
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
    const QString caption = m_tabSet->tabText(index);
    try {
        for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
            if (sub->windowTitle() != caption)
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
        if (m_navigable && data == m_navigable.get() && m_navigable->Data())
            m_navigable->Data()->checkBrowseMode();
        else if (data->Editing())
            data->Post();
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
