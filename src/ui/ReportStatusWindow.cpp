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
        // A tick while the report runs closes the window once the run is over.
        if (!m_finished)
            m_closeWanted = true;
        else
            closeWhenFinished();
    });
}

TReportStatusWindow::~TReportStatusWindow() = default;

void TReportStatusWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterOnMainWindow(this);
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &TReportStatusWindow::run);
    }
}

void TReportStatusWindow::BitBtn1Click()
{
    m_aborted = true;
    if (m_canvas && m_canvas->running())
        m_canvas->abort();
    StatusLabel->setText(AbortingText);
    StatusLabel->repaint();
    Timer1->start();
}

void TReportStatusWindow::showEndText(ReportCanvas &canvas)
{
    canvas.setStatusFormat(m_aborted ? AbortedText : DoneText);
    canvas.updateStatus();
}

void TReportStatusWindow::run()
{
    ReportCanvas canvas;
    m_canvas = &canvas;
    runReport(canvas);
    m_canvas = nullptr;
    m_finished = true;
    if (m_closeWanted)
        closeWhenFinished();
    else
        Timer1->start();
}

void TReportStatusWindow::closeWhenFinished()
{
    done(m_aborted ? QDialog::Rejected : QDialog::Accepted);
}
