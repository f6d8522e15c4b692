/*
 * Runs a report from inside its own status dialog and closes the dialog when the run is over. The
 * first show event queues run, which hands a canvas to the derived form's runReport. Timer1, the
 * button and the end of the run meet in closeWhenFinished, steered by the m_finished,
 * m_closeWanted and m_ticksFromCreation flags. m_aborted decides the dialog's result, unless
 * AcceptWhenStopped is set.
 */
#include "ReportStatusWindow.h"

#include "GaugeDlg.h"
#include "ReportCanvas.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

TReportStatusWindow::TReportStatusWindow(const QString &objectName, const QString &labelName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Utskriftstatus"));
    StatusLabel = new QLabel(QStringLiteral("Skrivarstatus"), this);
    StatusLabel->setObjectName(labelName);
    StatusLabel->setMinimumWidth(260);
    BitBtn1 = new QPushButton(QStringLiteral("Avbryt"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StatusLabel);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &TReportStatusWindow::BitBtn1Click);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        // A tick while the report runs closes the window once the run is over (a ticking
        // window waits for its next tick instead).
        if (m_finished)
            closeWhenFinished();
        else if (!m_ticksFromCreation)
            m_closeWanted = true;
    });
}

TReportStatusWindow::~TReportStatusWindow() = default;

void TReportStatusWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterOnMainWindow(this);
    if (!m_started) {
        m_started = true;
        // Queued rather than called, so the show event is finished before the report takes over;
        // m_started keeps a second show from running it again.
        QTimer::singleShot(0, this, &TReportStatusWindow::run);
    }
}

void TReportStatusWindow::TickFromCreation()
{
    m_ticksFromCreation = true;
    // A coarse timer may tick a little early; the window must stay up a full second.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setSingleShot(false);
    Timer1->start();
}

// During a run this stops the canvas, and the tick it starts asks for closing. After a run it
// makes the result Cancel and closes a second later; a window ticking from its creation closes at
// once and keeps its result.
void TReportStatusWindow::BitBtn1Click()
{
    if (m_ticksFromCreation && m_finished) {
        closeWhenFinished();
        return;
    }
    m_aborted = true;
    if (m_canvas && m_canvas->running())
        m_canvas->abort();
    StatusLabel->setText(AbortingText);
    // Painted at once, as the running report may not return to the event loop soon.
    StatusLabel->repaint();
    if (!m_ticksFromCreation)
        Timer1->start();
}

void TReportStatusWindow::showEndText(ReportCanvas &canvas)
{
    // m_aborted has to be settled before this call, since it picks the text.
    canvas.setStatusFormat(m_aborted ? AbortedText : DoneText);
    canvas.updateStatus();
}

void TReportStatusWindow::run()
{
    ReportCanvas canvas;
    m_canvas = &canvas;
    runReport(canvas);
    // The canvas lives on this function's stack, so the pointer is cleared before a later button
    // press could use it.
    m_canvas = nullptr;
    m_finished = true;
    if (m_closeWanted)
        closeWhenFinished();
    else if (!m_ticksFromCreation)
        Timer1->start();
}

void TReportStatusWindow::closeWhenFinished()
{
    // A ticking window's timer repeats and would otherwise fire again after the close.
    Timer1->stop();
    done(m_aborted && !AcceptWhenStopped ? QDialog::Rejected : QDialog::Accepted);
}
