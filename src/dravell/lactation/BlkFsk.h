#pragma once
// "Beräkna laktationskurvor" from the breed's standard curves (TBlkFskCalc): it runs by
// itself once shown and closes, like the window of the calculation from test milkings.
#include "BlkFpm.h"

namespace Dravell {

class TBlkFskDlg : public TBlkFpmDlg {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Beräkna laktationskurvor");
    TBlkFskDlg(TGlobals &globals, QWidget *owner);
};

bool ExecBlkFskDlg(QWidget *owner, TGlobals &globals);

} // namespace Dravell
