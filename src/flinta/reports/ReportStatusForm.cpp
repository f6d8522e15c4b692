/*
 * Runs one report behind a small status window and closes the window when the report is over. The
 * first show queues run(), which keeps a canvas on its stack and lends it to the cancel button
 * through m_canvas while runReport works. The flags m_finished and m_closeWanted settle whether
 * the timer or run() calls done(), so the window is not closed under a running report.
 */
#include "ReportStatusForm.h"

#include "GaugeDlg.h"
#include "ReportCanvas.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace Flinta {

TReportStatusForm::TReportStatusForm(const QString &objectName, QWidget *parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Utskriftstatus"));
    lblStatus = new QLabel(QStringLiteral("Skrivarstatus"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumWidth(260);
    BitBtn1 = new QPushButton(QStringLiteral("Avbryt"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &TReportStatusForm::BitBtn1Click);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        // A tick while the report runs closes the window once the run is over.
        if (!m_finished)
            m_closeWanted = true;
        else
            done(m_aborted ? QDialog::Rejected : QDialog::Accepted);
    });
}

TReportStatusForm::~TReportStatusForm() = default;

void TReportStatusForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterOnMainWindow(this);
    if (!m_started) {
        m_started = true;
        // Queued so that showEvent returns before the report starts; m_started keeps a later show
        // from starting a second run.
        QTimer::singleShot(0, this, &TReportStatusForm::run);
    }
}

void TReportStatusForm::BitBtn1Click()
{
    m_aborted = true;
    if (m_canvas && m_canvas->running())
        m_canvas->abort();
    lblStatus->setText(QStringLiteral("Rapportutskrift avbruten!"));
    lblStatus->repaint();
    Timer1->start();
}

void TReportStatusForm::run()
{
    ReportCanvas canvas;
    m_canvas = &canvas;
    runReport(canvas);
    m_canvas = nullptr;
    m_finished = true;
    // If the cancel timer already ticked during the run, close at once; otherwise start it again,
    // so the last status text stays up for a second.
    if (m_closeWanted)
        done(m_aborted ? QDialog::Rejected : QDialog::Accepted);
    else
        Timer1->start();
}

} // namespace Flinta
