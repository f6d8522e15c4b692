#pragma once
// The main program's dialogs check a box when the user leaves it: a refused check shows
// its message and gives the box the focus back with its text selected. OK and "Avbryt"
// take the focus themselves first (LeaveFocused), so the check of the box being left
// runs once before the dialog decides whether it closes.
//
// A check decides itself whether it has anything to do (most look only at a box whose
// text the user changed: QLineEdit::isModified).
#include <QObject>

#include <functional>
#include <map>

class QLineEdit;
class QWidget;

namespace Dravell {

class TLeaveChecks : public QObject {
    Q_OBJECT
public:
    explicit TLeaveChecks(QWidget *dialog);

    // The check run when the box is left; false when it refused the box's text.
    void Add(QLineEdit *box, std::function<bool()> check);
    // Runs the check of the box that has the focus, as leaving it would, then gives
    // the focus to the button when the check passed. False when the check refused.
    bool LeaveFocused(QWidget *button);
    // Gives the box the focus again with its text selected, also after a click elsewhere
    // that is still on its way.
    static void FocusBack(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool run(QLineEdit *box);

    QWidget *m_dialog;
    std::map<QLineEdit *, std::function<bool()>> m_checks;
    bool m_checking = false;
};

} // namespace Dravell
