#pragma once
// The progress window of long jobs (backup, import): an information line in a bevel, a
// line above the bar and the bar. The caller steps it and lets the event loop run.
#include <QDialog>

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

    QFrame *BevelInfo;
    QLabel *LabelInfo;
    QLabel *LabelGauge;
    QProgressBar *ProgressBar;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void placeParts();
};

// Places a dialog in the middle of the program's main window (or the screen).
void CenterOnMainWindow(QWidget *dialog);
