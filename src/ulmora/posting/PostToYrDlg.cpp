/*
 * Runs one posting behind a modal progress dialog. The constructor builds the widgets, ties the
 * run's progress callbacks to the bar and opens the tables; showing the dialog queues
 * FormActivate, which calls PostEvents once and swaps the gauge for a result text and the OK
 * button. Closing goes through done(), which closes the tables and passes RejectedEvents on. The
 * flag m_closed is shared by done() and the destructor, so whichever comes first closes the tables
 * and the other leaves them alone.
 */
#include "PostToYrDlg.h"

#include "ProgramMessageBox.h"
#include "UlmMainForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Ulmora {

TPostToYrDlg::TPostToYrDlg(TDMU &dmu, TGlobals &globals, QWidget *parent)
    : QDialog(parent), m_posting(std::make_unique<TPostToYr>(dmu, globals))
{
    setObjectName(QStringLiteral("PostToYrDlg"));
    setWindowTitle(QStringLiteral("Uppdatera Ferbo/Flinta"));
    setModal(true);
    LabelInfo = new QLabel(QStringLiteral("Vänta..."), this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelGauge = new QLabel(QStringLiteral("Uppdaterar..."), this);
    LabelGauge->setObjectName(QStringLiteral("LabelGauge"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // An empty range makes Qt show a busy bar until the run reports its maximum.
    ProgressBar->setRange(0, 0);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->hide();
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelInfo);
    layout->addWidget(LabelGauge);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    m_posting->Progress.SetMaximum = [this](int maximum) {
        // At least 1, since a range of 0 to 0 would turn the bar back into a busy one: a maximum
        // of 0 gives 0 to 1.
        ProgressBar->setRange(0, std::max(maximum, 1));
        ProgressBar->setValue(0);
    };
    // The bar stops at its end: body-condition rows are not part of the maximum.
    m_posting->Progress.Step = [this] {
        if (ProgressBar->value() < ProgressBar->maximum())
            ProgressBar->setValue(ProgressBar->value() + 1);
    };
    m_posting->OpenTables();
}

TPostToYrDlg::~TPostToYrDlg()
{
    // Covers a dialog that is destroyed without having passed through done().
    if (!m_closed)
        m_posting->CloseTables();
}

void TPostToYrDlg::SetMilkChoice(bool sevenDay, bool individual, bool afterEvening)
{
    m_posting->SevenDayChosen = sevenDay;
    m_posting->IndividualChosen = individual;
    m_posting->AfterEvening = afterEvening;
}

void TPostToYrDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog paints before the run starts.
    QTimer::singleShot(0, this, &TPostToYrDlg::FormActivate);
}

void TPostToYrDlg::FormActivate()
{
    if (PostingDone)
        return;
    QCoreApplication::processEvents();
    // Set before the run, so that an activation arriving while PostEvents works returns at the
    // top.
    PostingDone = true;
    QString errorText;
    // False with an empty text means there was nothing to post; false with a text is a failure.
    const bool posted = PostEvents(errorText);
    if (posted)
        LabelInfo->setText(QStringLiteral("Uppdatering är klar!"));
    else if (errorText.isEmpty())
        LabelInfo->setText(QStringLiteral("Det finns inga poster att uppdatera!"));
    else
        LabelInfo->setText(QStringLiteral("Uppdatering misslyckades!"));
    LabelGauge->hide();
    ProgressBar->hide();
    OKBtn->show();
    OKBtn->setFocus();
    if (!posted && !errorText.isEmpty())
        ShowMessageBox(errorText, mtError, mbOK);
}

void TPostToYrDlg::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        m_posting->CloseTables();
        if (MainForm)
            MainForm->CorrectionRefreshPending = m_posting->RejectedEvents;
    }
    QDialog::done(result);
}

} // namespace Ulmora
