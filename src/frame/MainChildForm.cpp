/*
 * Ties a child window to the main frame: activation gives it the navigator, tool buttons and tab,
 * and deactivation or closing hands them back. The closing flag set in closeEvent lets
 * ReleasesFrame answer true even while the window is still the active child.
 */
#include "MainChildForm.h"

#include "MainFrame.h"

#include <QCloseEvent>

TMainChildForm::TMainChildForm(TMainFrame &mainForm, const QString &caption, bool *openFlag, int tag)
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
    if (sender == &m_main && m_main.ActivatingChildren())
        return;
    m_main.BindNavigator(this, NavDataSet(), NavMode(), NavFlags());
    m_main.SetToolButtons(ToolMask());
    m_main.UpdateTabSet(this);
}

bool TMainChildForm::ReleasesFrame(QObject *sender) const
{
    if (sender == &m_main && m_main.DeactivatingChildren())
        return false;
    if (m_main.KeepBinding())
        return false;
    // Still the active child: the focus went to a window outside the frame.
    return m_closing || m_main.ActiveChild() != this;
}

void TMainChildForm::ChildDeactivate(QObject *sender)
{
    if (!ReleasesFrame(sender))
        return;
    // Pending edits are posted while the navigator is still bound, since the check works on the
    // bound data set.
    m_main.CheckBrowseMode();
    m_main.UnbindNavigator();
    HideSideWindows();
}

void TMainChildForm::closeEvent(QCloseEvent *event)
{
    // Set before the base handler, so a deactivation during the close already releases the frame;
    // a refused close clears it.
    m_closing = true;
    QWidget::closeEvent(event);
    if (!event->isAccepted()) {
        m_closing = false;
        return;
    }
    // Closed by its own close box as well as by the frame: the frame forgets it.
    m_main.ForgetBoundForm(this);
    m_main.RemoveTab(this);
    m_main.DeactivateLastChild(this);
}

void TMainChildForm::HideSideWindows()
{
    m_main.HideSideWindows(*this);
}
