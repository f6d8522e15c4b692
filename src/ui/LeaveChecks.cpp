/*
 * Runs a dialog's check when one of its boxes loses the focus. Add stores the check and makes this
 * object the box's event filter; eventFilter then calls Run, as LeaveFocused does for a button.
 * They share m_checking, which keeps the message box or focus change of a running check from
 * starting another.
 */
#include "LeaveChecks.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

TLeaveChecks::TLeaveChecks(QWidget *dialog) : QObject(dialog), m_dialog(dialog) {}

void TLeaveChecks::Add(QWidget *box, std::function<bool()> check)
{
    m_checks[box] = std::move(check);
    box->installEventFilter(this);
}

bool TLeaveChecks::Run(QWidget *box)
{
    const auto found = m_checks.find(box);
    if (found == m_checks.end() || m_checking)
        return true;
    m_checking = true;
    const bool passed = found->second();
    m_checking = false;
    if (!passed)
        FocusBack(box);
    return passed;
}

bool TLeaveChecks::LeaveFocused(QWidget *button)
{
    QWidget *box = m_dialog->focusWidget();
    if (box == button)
        return true;
    if (box && !Run(box))
        return false;
    // The focus moves on without running the check a second time.
    m_checking = true;
    if (button)
        button->setFocus(Qt::OtherFocusReason);
    m_checking = false;
    return true;
}

void TLeaveChecks::FocusBack(QWidget *box)
{
    auto focus = [box] {
        box->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            edit->selectAll();
    };
    focus();
    // The second call runs when the event loop is reached again, after a focus change still under
    // way. With box as context, it is dropped if the box is deleted first.
    QTimer::singleShot(0, box, focus);
}

bool TLeaveChecks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_checking && m_dialog->isVisible() && !(SkipWhen && SkipWhen())) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Run(static_cast<QWidget *>(watched));
    }
    return QObject::eventFilter(watched, event);
}
