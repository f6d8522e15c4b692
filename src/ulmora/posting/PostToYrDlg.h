#pragma once
// The progress dialog "Uppdatera Ferbo/Flinta": it posts the complete imported events the
// first time it shows (one run per dialog), says how the run went and closes on OK. The
// run itself is TPostToYr.
#include "PostToYr.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Ulmora {

class TPostToYrDlg : public QDialog {
    Q_OBJECT
public:
    // Opens the tables the run uses (FormCreate).
    TPostToYrDlg(TDMU &dmu, TGlobals &globals, QWidget *parent = nullptr);
    ~TPostToYrDlg() override;

    TPostToYr &Posting() { return *m_posting; }
    // The milk-data choice, set before the dialog shows.
    void SetMilkChoice(bool sevenDay, bool individual, bool afterEvening);
    bool PostingDone = false;
    bool PostEvents(QString &errorText) { return m_posting->PostEvents(errorText); }

    QLabel *LabelInfo;
    QLabel *LabelGauge;
    QProgressBar *ProgressBar;
    QPushButton *OKBtn;

    // The run, the first time the dialog is activated; later activations do nothing.
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    // Closes the tables and hands RejectedEvents to the main window (FormClose).
    void done(int result) override;

private:
    std::unique_ptr<TPostToYr> m_posting;
    bool m_closed = false;
};

} // namespace Ulmora
