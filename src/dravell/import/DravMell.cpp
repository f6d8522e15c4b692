/*
 * Runs a file read behind a small modal progress window. The constructor builds the widgets and
 * hooks the reader's callbacks to them, so the reader drives label and bar without knowing the
 * dialog. The first show queues execute(), which runs the whole read in one call on the GUI thread
 * and then ends the dialog with the outcome.
 */
#include "DravMell.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Dravell {

TDravMellDlg::TDravMellDlg(ResultReadContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_read(context)
{
    setObjectName(QStringLiteral("DravMellDlg"));
    setWindowTitle(QStringLiteral("Data från dravell"));
    setModal(true);
    setFixedSize(257, 113);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Panel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    LabelInfo = new QLabel(QStringLiteral("Vänta..."), Bevel1);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setAlignment(Qt::AlignCenter);
    auto *bevelLayout = new QVBoxLayout(Bevel1);
    bevelLayout->addWidget(LabelInfo);

    LabelGauge = new QLabel(QStringLiteral("Läser in data..."), this);
    LabelGauge->setObjectName(QStringLiteral("LabelGauge"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setVisible(false);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Bevel1);
    layout->addWidget(LabelGauge);
    layout->addWidget(ProgressBar);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);

    // The callbacks capture this; m_read is a member, so it doesn't outlive the dialog they point
    // to.
    m_read.OnInfo = [this](const QString &text) {
        LabelInfo->setText(text);
        // setText() only schedules a paint, and execute() holds the event loop during the read, so
        // the label is painted at once.
        LabelInfo->repaint();
    };
    m_read.OnStopped = [this] {
        LabelGauge->hide();
        ProgressBar->hide();
        OKBtn->show();
    };
    // A range of 0 to 0 would turn the bar into a busy indicator, so a maximum of 0 becomes 1.
    m_read.OnProgressMax = [this](int maximum) { ProgressBar->setMaximum(qMax(1, maximum)); };
    m_read.OnProgress = [this](int position) { ProgressBar->setValue(position); };
}

TDravMellDlg::~TDravMellDlg()
{
    // Still set only when execute() did not get past the read, for example after an exception;
    // override cursors stack, so each needs its own restore.
    if (m_cursorSet) QApplication::restoreOverrideCursor();
}

void TDravMellDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started) return;
    m_started = true;
    // The read starts once the dialog is on screen; message boxes it shows later bring
    // no second read.
    QTimer::singleShot(0, this, &TDravMellDlg::execute);
}

void TDravMellDlg::execute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
    LabelGauge->setText(QStringLiteral("Läser in data..."));
    repaint();
    m_read.FileName = FileName;
    m_read.Execute();
    QApplication::restoreOverrideCursor();
    m_cursorSet = false;
    // mrCancel is 2, unlike QDialog::Rejected, which is 0.
    done(m_read.ReadSucceeded ? mrOk : mrCancel);
}

} // namespace Dravell
