/*
 * Shows how far a long job has come without slowing it much. The window places its parts by hand
 * from its own width, so a new size only needs a new placing. TGaugeSteps drives it from a loop:
 * Begin sets texts and range, Step counts rows, and paint draws at once and restarts the clock
 * that Step reads. It borrows the dialog, which may be null but otherwise has to outlive it.
 */
#include "GaugeDlg.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QScreen>

void CenterOnMainWindow(QWidget *dialog)
{
    QWidget *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) { main = w; break; }
    const QRect area = main ? main->frameGeometry()
                            : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect());
    // An area of 1000 by 800 at 0,0 has its centre at 499,399, so a dialog of 273 by 143 goes to
    // 363,328. With neither main window nor screen the area is invalid and the dialog is not
    // moved.
    if (area.isValid()) dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

TGaugeProgressDlg::TGaugeProgressDlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    BevelInfo = new QFrame(this);
    BevelInfo->setFrameShape(QFrame::Box);
    BevelInfo->setFrameShadow(QFrame::Sunken);
    LabelInfo = new QLabel(BevelInfo);
    LabelInfo->setAlignment(Qt::AlignCenter);
    LabelInfo->setWordWrap(true);
    LabelGauge = new QLabel(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    ResetLayout(273, 143);
    CenterOnMainWindow(this);
    m_sincePainted.start();
}

void TGaugeProgressDlg::ResetLayout(int width, int height)
{
    // The parts are placed before they are shown: a part shown without a place of its own
    // first works out its preferred size (text layout included), which placing overrides.
    resize(width, height);
    // A hidden window gets its resize event only when it is shown, so the parts are placed here as
    // well.
    placeParts();
    BevelInfo->show();
    LabelInfo->show();
    LabelInfo->clear();
    LabelGauge->show();
    LabelGauge->clear();
    ProgressBar->show();
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
}

void TGaugeProgressDlg::placeParts()
{
    const int w = width();
    BevelInfo->setGeometry(8, 8, w - 16, 49);
    LabelInfo->setGeometry(4, 4, w - 24, 41);
    LabelGauge->setGeometry(8, 66, w - 16, 17);
    ProgressBar->setGeometry(8, 88, w - 16, 18);
}

void TGaugeProgressDlg::resizeEvent(QResizeEvent *e)
{
    placeParts();
    QDialog::resizeEvent(e);
}

void TGaugeProgressDlg::SetMax(int n) { ProgressBar->setMaximum(n); }
int TGaugeProgressDlg::GetMax() const { return ProgressBar->maximum(); }
int TGaugeProgressDlg::GetPosition() const { return ProgressBar->value(); }
void TGaugeProgressDlg::ResetPosition() { ProgressBar->setValue(0); }
void TGaugeProgressDlg::SetPositionPaced(int value, bool now)
{
    // A value that comes too early is dropped, not kept for later, and GetPosition still gives the
    // older one. A value that must show, such as the last, needs now.
    if (!now && m_sincePainted.elapsed() < 40)
        return;
    ProgressBar->setValue(value);
    m_sincePainted.start();
}

void TGaugeProgressDlg::StepIt()
{
    ProgressBar->setValue(qMin(ProgressBar->maximum(), ProgressBar->value() + 1));
}

void TGaugeSteps::Begin(const QString &caption, const QString &info, const QString &gauge, int maximum)
{
    m_position = 0;
    if (!m_dialog)
        return;
    if (!caption.isEmpty())
        m_dialog->setWindowTitle(caption);
    m_dialog->LabelInfo->setText(info);
    m_dialog->LabelGauge->setText(gauge);
    m_dialog->ResetPosition();
    // A range of 0 to 0 would turn the bar into a busy indicator, so a job without rows gets a
    // maximum of 1.
    m_dialog->SetMax(maximum > 0 ? maximum : 1);
    m_dialog->show();
    paint();
}

void TGaugeSteps::SetGauge(const QString &text)
{
    if (!m_dialog)
        return;
    m_dialog->LabelGauge->setText(text);
    paint();
}

void TGaugeSteps::Step(const std::function<QString()> &gauge)
{
    // Rows are counted even when nothing is painted, so the next painted step jumps to the right
    // position.
    ++m_position;
    if (!m_dialog || (m_sincePainted.isValid() && m_sincePainted.elapsed() < 40))
        return;
    if (gauge)
        m_dialog->LabelGauge->setText(gauge());
    m_dialog->SetPositionPaced(m_position, true);
    paint();
}

void TGaugeSteps::paint()
{
    m_dialog->repaint();
    // Paint events only: the user's input waits until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Started after the painting, so that slow painting does not use up the 40 ms left to the job.
    m_sincePainted.start();
}
