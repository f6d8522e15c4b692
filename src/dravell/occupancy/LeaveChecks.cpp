/*
 * Runs a box's check when focus leaves it, either through the event filter or ahead of a button
 * through LeaveFocused. Both paths go through run, and m_checking keeps focus changes made
 * meanwhile from starting another check.
 */
#include "LeaveChecks.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace Dravell {

TLeaveChecks::TLeaveChecks(QWidget *dialog) : QObject(dialog), m_dialog(dialog) {}

void TLeaveChecks::Add(QLineEdit *box, std::function<bool()> check)
{
    m_checks[box] = std::move(check);
    box->installEventFilter(this);
}

bool TLeaveChecks::run(QLineEdit *box)
{
    const auto found = m_checks.find(box);
    // A box without a check passes, as does a nested call while a check is running, for instance
    // when its message moves the focus.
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
    // Focus on anything but a line edit leaves nothing to check.
    auto *box = qobject_cast<QLineEdit *>(m_dialog->focusWidget());
    if (box && !run(box))
        return false;
    // The focus moves on without running the check a second time.
    m_checking = true;
    button->setFocus(Qt::OtherFocusReason);
    m_checking = false;
    return true;
}

void TLeaveChecks::FocusBack(QLineEdit *box)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    // The second round runs once pending events are handled, so it wins over a click that moved
    // the focus. Passing the box as context drops the call if the box is destroyed first.
    QTimer::singleShot(0, box, [box] {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    });
}

bool TLeaveChecks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_checking && m_dialog->isVisible()) {
        // A message box or another window taking the focus does not leave the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            run(static_cast<QLineEdit *>(watched));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Dravell
