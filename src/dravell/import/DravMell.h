#pragma once
// The dialog that reads a result file into the staging tables: shown modally, it starts
// the read once, right after it first shows, and closes itself with mrOk when the read
// succeeded, else mrCancel. The read itself is TDravMellRead (ResultFileReader.h).
#include "ResultFileReader.h"

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace Dravell {

class TDravMellDlg : public QDialog {
    Q_OBJECT
public:
    // The modal results the callers test.
    enum ModalResult { mrOk = 1, mrCancel = 2 };

    TDravMellDlg(ResultReadContext &context, QWidget *parent = nullptr);
    ~TDravMellDlg() override;

    // Full name of the file; empty: "B86CA2.DAT" in the communication folder. Set before
    // the dialog is shown.
    QString FileName;
    bool ReadSucceeded() const { return m_read.ReadSucceeded; }
    TDravMellRead &Read() { return m_read; }

    QFrame *Bevel1 = nullptr;
    QLabel *LabelInfo = nullptr;
    QLabel *LabelGauge = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *OKBtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void execute();

    TDravMellRead m_read;
    bool m_started = false;
    bool m_cursorSet = false;
};

} // namespace Dravell
