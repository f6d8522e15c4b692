// The dialog of the update run.
#include "DravUppd.h"

#include "DbDef.h"
#include "Globals.h"
#include "UpdateRun.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Dravell {

TDravUppdDlg::TDravUppdDlg(TGlobals &globals, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_globals(globals)
{
    setObjectName(QStringLiteral("DravUppdDlg"));
    setWindowTitle(QStringLiteral("Uppdatera från dravell"));
    setModal(true);

    LabelInfo = new QLabel(QStringLiteral("Vänta..."), this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LabelInfo->setAlignment(Qt::AlignCenter);
    LabelInfo->setMinimumHeight(40);
    LabelGauge = new QLabel(QStringLiteral("Uppdaterar data..."), this);
    LabelGauge->setObjectName(QStringLiteral("LabelGauge"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 0);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setVisible(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelInfo);
    layout->addWidget(LabelGauge);
    layout->addWidget(ProgressBar);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
    setMinimumWidth(360);

    m_run = std::make_unique<TUpdateRun>(m_globals, m_globals.Db().HerdConnection(), m_globals.Db().CommonConnection());
    m_run->ProgressOwner = this;
    m_run->ProgressMaximum = [this](int maximum) {
        LabelGauge->setText(QStringLiteral("Uppdaterar data..."));
        LabelGauge->repaint();
        ProgressBar->setRange(0, maximum);
        ProgressBar->setValue(0);
    };
    m_run->ProgressStep = [this] {
        // Only the bar is kept alive while the run holds the herd's transaction; it
        // repaints itself when the step shows.
        if (ProgressBar->value() < ProgressBar->maximum())
            ProgressBar->setValue(ProgressBar->value() + 1);
    };
}

TDravUppdDlg::~TDravUppdDlg() = default;

void TDravUppdDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // The run starts once the window is on the screen.
    QTimer::singleShot(1, this, &TDravUppdDlg::tmrExecuteTimer);
}

void TDravUppdDlg::tmrExecuteTimer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    repaint();
    const bool done = m_run->Execute();
    QApplication::restoreOverrideCursor();

    LabelInfo->setText(done ? QStringLiteral("Uppdatering klar") : QStringLiteral("Uppdatering avbruten"));
    LabelGauge->hide();
    ProgressBar->hide();
    m_run->PrintDeviations(this);
    m_finished = true;
    OKBtn->show();
    OKBtn->setDefault(true);
    OKBtn->setFocus();
}

void TDravUppdDlg::closeEvent(QCloseEvent *event)
{
    // The window has no close button: it ends only with OKBtn, once the run has ended.
    event->ignore();
}

void TDravUppdDlg::keyPressEvent(QKeyEvent *event)
{
    // The dialog has no Cancel: Escape neither stops the run nor closes the window.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ExecDravUppdDlg(QWidget *parent, TGlobals &globals)
{
    TDravUppdDlg dialog(globals, parent);
    dialog.exec();
    return dialog.Run().Outcome;
}

} // namespace Dravell
