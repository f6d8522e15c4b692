#pragma once
// "Beräknar laktationskurvor": the progress window that computes the herd's lactation
// curves from its test milkings (TBlkFpmCalc) by itself as soon as it is shown, and
// closes. It has no buttons. A run that fails is rolled back, logged and shown; the
// window then closes without OK.
#include "GaugeDlg.h"

#include <functional>

class QTimer;

namespace Dravell {

class TGlobals;

class TBlkFpmDlg : public TGaugeProgressDlg {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Beräknar laktationskurvor");

    TBlkFpmDlg(TGlobals &globals, QWidget *owner);

protected:
    // A window of the same kind that runs another calculation of the curves.
    using TRun = std::function<void(TGlobals &, TGaugeProgressDlg *)>;
    TBlkFpmDlg(TGlobals &globals, QWidget *owner, const QString &caption, TRun run);

    void showEvent(QShowEvent *event) override;
    // Escape and the close box wait for the run: it ends the window itself.
    void reject() override;

private:
    void tmrExecuteTimer();

    TGlobals &m_globals;
    TRun m_run;
    QTimer *tmrExecute;
    bool m_started = false;
    bool m_running = false;
};

// Shows the window modally over the owner; true when the curves were computed.
bool ExecBlkFpmDlg(QWidget *owner, TGlobals &globals);

} // namespace Dravell
