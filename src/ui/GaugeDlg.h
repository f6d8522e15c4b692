#pragma once
// The progress window of long jobs (backup, import): an information line in a bevel, a
// line above the bar and the bar. The caller steps it and lets the event loop run.
#include <QDialog>
#include <QElapsedTimer>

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

// Places a dialog in the middle of the program's main window (or the screen).
void CenterOnMainWindow(QWidget *dialog);
