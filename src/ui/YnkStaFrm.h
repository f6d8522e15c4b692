#pragma once
// The print-status window of a report run: shows the report's status texts
// ("Skriver sidan %p") and cancels the run; after the run it can wait for OK.
#include "ReportSystem.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TYnkStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TYnkStatusForm(ReportSystem &rs, QWidget *parent = nullptr);

    enum class ButtonKind { Cancel, Ok };
    void setButtonKind(ButtonKind kind);
    ButtonKind buttonKind() const { return m_kind; }
    // Runs the event loop until OK has been pressed.
    void waitForOk();

    QLabel *StatusLabel;
    QPushButton *CancelButton;
    bool done = false;

private:
    ReportSystem &m_rs;
    ButtonKind m_kind = ButtonKind::Cancel;
};

// The status override of a report run (see OverrideMode); nothing without soShowStatus.
void YnkOverrideStatus(ReportSystem &rs, OverrideMode mode, QPointer<QWidget> &window);
