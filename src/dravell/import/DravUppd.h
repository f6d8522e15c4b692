#pragma once
// The dialog "Uppdatera från dravell": runs the update of the current herd from the
// staging rows once, as soon as it is shown, and shows its progress and outcome. OKBtn
// appears when the run has ended; the dialog has no other way to close.
#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Dravell {

class TGlobals;
class TUpdateRun;

class TDravUppdDlg : public QDialog {
    Q_OBJECT
public:
    TDravUppdDlg(TGlobals &globals, QWidget *parent = nullptr);
    ~TDravUppdDlg() override;

    QLabel *LabelInfo = nullptr;
    QLabel *LabelGauge = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *OKBtn = nullptr;

    TUpdateRun &Run() { return *m_run; }
    // True once the run has ended (OKBtn shown).
    bool Finished() const { return m_finished; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tmrExecuteTimer();

    TGlobals &m_globals;
    std::unique_ptr<TUpdateRun> m_run;
    bool m_started = false;
    bool m_finished = false;
};

// The update command's dialog: shows TDravUppdDlg modally over parent and returns true
// when it ended with "Uppdatering klar".
bool ExecDravUppdDlg(QWidget *parent, TGlobals &globals);

} // namespace Dravell
