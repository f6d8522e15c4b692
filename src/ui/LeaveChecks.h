#pragma once
// The checks a dialog runs when the user leaves one of its boxes: a refused check has
// shown its message and the box gets the focus back with its text selected. OK (and,
// where the dialog says so, "Avbryt") takes the focus itself first (LeaveFocused), so that
// the check of the box being left runs once before the dialog decides whether it closes.
//
// A check decides itself whether it has anything to do (many look only at a box whose
// text the user changed: QLineEdit::isModified). Focus that goes to a message box or
// another window leaves no box.
#include <QObject>

#include <functional>
#include <map>

class QWidget;

class TLeaveChecks : public QObject {
    Q_OBJECT
public:
    explicit TLeaveChecks(QWidget *dialog);

    // The check run when the box is left; false when it refused the box's text.
    void Add(QWidget *box, std::function<bool()> check);
    // While this holds, leaving a box checks nothing (a dialog whose "Avbryt" just closes).
    std::function<bool()> SkipWhen;
    // Runs the box's check as leaving it would; true when it passed or the box has none.
    bool Run(QWidget *box);
    // Runs the check of the box that has the focus, then gives the focus to the button
    // when the check passed. False when the check refused.
    bool LeaveFocused(QWidget *button);
    // Gives the box the focus again with its text selected, also after a click elsewhere
    // that is still on its way.
    static void FocusBack(QWidget *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_dialog;
    std::map<QWidget *, std::function<bool()>> m_checks;
    bool m_checking = false;
};
