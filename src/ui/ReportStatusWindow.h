#pragma once
// The window "Utskriftstatus" that a report form of every program is: a status line and
// "Avbryt". It starts the report once it is first shown; the report lets the window handle
// its events before each row (the canvas's updateStatus), so that "Avbryt" is heard while
// it runs. At the first tick of Timer1 after the run the window closes itself: Rejected
// (Cancel) when the run was stopped or failed, else Accepted (OK). A tick during the run,
// or "Avbryt" pressed, closes it as soon as the run is over.
//
// The programs' forms differ in names and end texts; a form sets them when it is made.
// A form may also make the window tick from its making (TickFromCreation) and end with
// OK however the run went (AcceptWhenStopped).
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;
class ReportCanvas;

class TReportStatusWindow : public QDialog {
    Q_OBJECT
public:
    ~TReportStatusWindow() override;

    QLabel *StatusLabel;
    QPushButton *BitBtn1;
    // Closes the window after the run; one second unless a form or a test changes it.
    QTimer *Timer1;
    bool Aborted() const { return m_aborted; }
    // Whether the run has ended (completed, stopped or failed).
    bool Finished() const { return m_finished; }

    // Stops the run ("Avbryt"); pressed after the run it still makes the result Cancel.
    void BitBtn1Click();

    // The status texts of the end of a run ("\r" breaks the line, as in a status format).
    QString DoneText = QStringLiteral("\rRapporten klar!");
    QString AbortedText = QStringLiteral("\rRapporten avbruten!");
    QString AbortingText = QStringLiteral("Rapportutskrift avbruten!");
    // The window ends with OK also after a stopped or failed run.
    bool AcceptWhenStopped = false;

protected:
    // labelName: the object name of the status label.
    TReportStatusWindow(const QString &objectName, const QString &labelName, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    // Sets up and draws the report on the canvas; a stop or failure sets m_aborted.
    virtual void runReport(ReportCanvas &canvas) = 0;
    // Shows DoneText or AbortedText as the canvas's status.
    void showEndText(ReportCanvas &canvas);
    // Makes Timer1 tick every second from now on (call it in the constructor): ticks during
    // the run are lost, the first tick after it closes the window, so a short run stays up
    // until one second after the window was made. "Avbryt" after the run closes it at once.
    void TickFromCreation();

    bool m_aborted = false;

private:
    void run();
    void closeWhenFinished();

    ReportCanvas *m_canvas = nullptr;
    bool m_started = false;
    bool m_finished = false;
    bool m_closeWanted = false;
    bool m_ticksFromCreation = false;
};
