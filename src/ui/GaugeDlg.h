#pragma once
// The progress window of long jobs (backup, import): an information line in a bevel, a
// line above the bar and the bar. The caller steps it and lets the event loop run.
#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QFrame;
class QLabel;
class QProgressBar;

class TGaugeProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit TGaugeProgressDlg(QWidget *parent = nullptr);

    void ResetLayout(int width, int height);
    void SetMax(int n);
    int GetMax() const;
    int GetPosition() const;
    void ResetPosition();
    void StepIt();
    // Moves the bar to value, but paints it at most every few hundredths of a second unless
    // now is set: a bar paints itself at once whenever its value moves by a visible amount,
    // and in a loop over thousands of rows that costs more than the rows.
    void SetPositionPaced(int value, bool now = false);

    QFrame *BevelInfo;
    QLabel *LabelInfo;
    QLabel *LabelGauge;
    QProgressBar *ProgressBar;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void placeParts();

    QElapsedTimer m_sincePainted;
};

// Steps a progress window, when there is one, through a loop over many rows: the bar and
// the line above it are painted, and pending paint events run, a few times a second rather
// than at every row. Without a window every call does nothing, so a calculation runs the
// same where no window stands over it (a test, a benchmark).
class TGaugeSteps {
public:
    explicit TGaugeSteps(TGaugeProgressDlg *dialog) : m_dialog(dialog) {}

    // Caption (kept when empty), information line, the line above the bar and the bar's
    // maximum; the window is shown and painted.
    void Begin(const QString &caption, const QString &info, const QString &gauge, int maximum);
    // The line above the bar, painted at once.
    void SetGauge(const QString &text);
    // One row done. `gauge` gives the row's line above the bar; it is asked only when the
    // window is painted.
    void Step(const std::function<QString()> &gauge = {});

private:
    void paint();

    TGaugeProgressDlg *m_dialog;
    int m_position = 0;
    QElapsedTimer m_sincePainted;
};

// Places a dialog in the middle of the program's main window (or the screen).
void CenterOnMainWindow(QWidget *dialog);
