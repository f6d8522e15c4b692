/*
 * Gives the base dialog a function that builds a fresh TBlkFskCalc on each call and runs it with
 * the progress window it is handed.
 */
#include "BlkFsk.h"

#include "BlkFskCalc.h"

namespace Dravell {

TBlkFskDlg::TBlkFskDlg(TGlobals &globals, QWidget *owner)
    : TBlkFpmDlg(globals, owner, Caption,
                 [](TGlobals &g, TGaugeProgressDlg *progress) { TBlkFskCalc(g, progress).Run(); })
{
    setObjectName(QStringLiteral("BlkFskDlg"));
}

bool ExecBlkFskDlg(QWidget *owner, TGlobals &globals)
{
    TBlkFskDlg dialog(globals, owner);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace Dravell
