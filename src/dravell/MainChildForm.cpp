/*
 * Base class of the windows that live inside the main frame. It tells the frame when the window
 * becomes active, stops being active and closes. Activation hands over the window's data set,
 * mode, flags and tool mask; deactivation saves the pending row, unbinds the navigator and hides
 * the side windows, in that order. ReleasesFrame decides whether a deactivation counts at all. The
 * constructor sets the caller's open flag and the destructor clears it, so the flag must outlive
 * the window.
 */
#include "MainChildForm.h"

#include "MainForm.h"

#include <QCloseEvent>
#include <QMdiArea>

TMainChildForm::TMainChildForm(TMainForm &mainForm, const QString &caption, bool *openFlag, int tag)
    : QWidget(nullptr), m_main(mainForm), m_openFlag(openFlag)
{
    setWindowTitle(caption);
    setProperty("tag", tag);
    setAttribute(Qt::WA_DeleteOnClose);
    if (m_openFlag)
        *m_openFlag = true;
}

TMainChildForm::~TMainChildForm()
{
    if (m_openFlag)
        *m_openFlag = false;
}

void TMainChildForm::ChildActivate(QObject *sender)
{
    // The frame is the sender when the whole program is reactivated. The binding was kept during
    // that absence, so nothing needs binding again.
    if (sender == &m_main && m_main.ActivatingChildren)
        return;
    m_main.BindNavigator(this, NavDataSet(), NavMode(), NavFlags());
    m_main.SetToolButtons(ToolMask());
    m_main.UpdateTabSet(this);
}

bool TMainChildForm::ReleasesFrame(QObject *sender) const
{
    if (sender == &m_main && m_main.DeactivatingChildren)
        return false;
    if (m_main.KeepBinding)
        return false;
    // Still the active child: the focus went to a window outside the frame.
    return m_closing || m_main.ActiveChild() != this;
}

void TMainChildForm::ChildDeactivate(QObject *sender)
{
    if (!ReleasesFrame(sender))
        return;
    m_main.CheckBrowseMode();
    m_main.UnbindNavigator();
    HideSideWindows();
}

void TMainChildForm::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    QWidget::closeEvent(event);
    if (!event->isAccepted()) {
        m_closing = false;
        return;
    }
    // Closed by its own close box as well as by the frame: the frame forgets it.
    if (m_main.BoundForm == this) {
        m_main.BoundForm = nullptr;
        m_main.BoundDataSet = nullptr;
    }
    // The tab goes while the title can still be read, since tabs are matched by title.
    m_main.RemoveTab(this);
    m_main.DeactivateLastChild(this);
}

void TMainChildForm::HideSideWindows()
{
    const TActiveChildKind kind = TMainForm::KindOfChild(this);
    if (kind == TActiveChildKind::CowCard) {
        // Visibility is noted before hiding, because TabSetClick uses it to decide which charts to
        // show again.
        m_main.ChartWindow1Shown = m_main.ChartWindow1Form && m_main.ChartWindow1Form->isVisible();
        m_main.ChartWindow2Shown = m_main.ChartWindow2Form && m_main.ChartWindow2Form->isVisible();
        if (m_main.ChartWindow1Form)
            m_main.ChartWindow1Form->hide();
        if (m_main.ChartWindow2Form)
            m_main.ChartWindow2Form->hide();
    }
    if (kind == TActiveChildKind::CowCard || kind == TActiveChildKind::CowCalendar
        || kind == TActiveChildKind::YoungStockCalendar || kind == TActiveChildKind::TestMilkingList) {
        m_main.DataSheetShown = m_main.DataSheetForm && m_main.DataSheetForm->isVisible();
        if (m_main.DataSheetForm)
            m_main.DataSheetForm->hide();
    }
}
