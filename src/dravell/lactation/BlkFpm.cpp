#include "BlkFpm.h"

#include "BlkFpmCalc.h"
#include "FailureLog.h"
#include "Globals.h"

#include <QApplication>
#include <QTimer>

namespace Dravell {

TBlkFpmDlg::TBlkFpmDlg(TGlobals &globals, QWidget *owner)
    : TBlkFpmDlg(globals, owner, Caption, [](TGlobals &g, TGaugeProgressDlg *progress) { TBlkFpmCalc(g, progress).Run(); })
{
}

TBlkFpmDlg::TBlkFpmDlg(TGlobals &globals, QWidget *owner, const QString &caption, TRun run)
    : TGaugeProgressDlg(owner), m_globals(globals), m_run(std::move(run))
{
    setWindowTitle(caption);
    setModal(true);
    tmrExecute = new QTimer(this);
    tmrExecute->setSingleShot(true);
    tmrExecute->setInterval(1);
    connect(tmrExecute, &QTimer::timeout, this, &TBlkFpmDlg::tmrExecuteTimer);
}

void TBlkFpmDlg::showEvent(QShowEvent *event)
{
    TGaugeProgressDlg::showEvent(event);
    // The run starts once the window stands on the screen.
    if (!m_started) {
        m_started = true;
        tmrExecute->start();
    }
}

void TBlkFpmDlg::reject()
{
    if (!m_running && !tmrExecute->isActive())
        TGaugeProgressDlg::reject();
}

void TBlkFpmDlg::tmrExecuteTimer()
{
    m_running = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool computed = false;
    QString failure;
    try {
        m_run(m_globals, this);
        computed = true;
    } catch (const std::exception &error) {
        LogFailure(windowTitle(), error);
        failure = QString::fromUtf8(error.what());
    }
    QApplication::restoreOverrideCursor();
    m_running = false;
    if (!computed)
        ShowMessageBox(QStringLiteral("Laktationskurvorna kunde inte beräknas. Kurvorna och mjölkindex är "
                                             "oförändrade.\n\n")
                                  + failure,
                              mtError, mbOK);
    done(computed ? QDialog::Accepted : QDialog::Rejected);
}

bool ExecBlkFpmDlg(QWidget *owner, TGlobals &globals)
{
    TBlkFpmDlg dialog(globals, owner);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace Dravell
