#pragma once
// The window "Utskriftstatus" of a report run: the status line and "Avbryt". It starts the
// run once it is first shown, lets "Avbryt" stop the canvas, and closes itself a second
// after the run (Rejected when the run was stopped or failed, else Accepted).
#include <QDialog>

class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;
class ReportCanvas;

namespace Flinta {

class TReportStatusForm : public QDialog {
    Q_OBJECT
public:
    ~TReportStatusForm() override;

    QLabel *lblStatus;
    QPushButton *BitBtn1;
    QTimer *Timer1;
    bool Aborted() const { return m_aborted; }

    void BitBtn1Click();

protected:
    TReportStatusForm(const QString &objectName, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    // Sets up and draws the report on the canvas; a stop or failure sets m_aborted.
    virtual void runReport(ReportCanvas &canvas) = 0;

    bool m_aborted = false;

private:
    void run();

    ReportCanvas *m_canvas = nullptr;
    bool m_started = false;
    bool m_finished = false;
    bool m_closeWanted = false;
};

} // namespace Flinta
