// The registration window's side of the registration in a receiving herd: what the
// window adds to the movement the press hands over, where the messages go, and the panel
// that switches the setting.
#include "RegMottDlg.h"

#include "Errors.h"
#include "FerboGlobals.h"
#include "FerboMainForm.h"
#include "ProgramMessageBox.h"
#include "RegDlg.h"
#include "RegMott.h"

#include <QPlainTextEdit>
#include <QRadioButton>

namespace Ferbo {

namespace {

TMottContext mottContextOf(TRegistreringDlg &dlg)
{
    TMottContext c;
    c.AllOK = dlg.State().AllOK;
    c.RecipientText = dlg.SupplierHerdText();
    c.OwnHerd = dlg.MainForm().Globals().Herd;
    c.Note = dlg.NoteLines().join(QStringLiteral("\r\n"));
    c.Transport = dlg.TransportLines().join(QStringLiteral("\r\n"));
    c.Reporter = dlg.Reporter();
    // A single animal is told at once; a group's messages are shown after its last member.
    if (dlg.rbnIndivid->isChecked())
        c.Message = [](const QString &text) { ShowMessageBox(text, mtInformation, mbOK); };
    else
        c.Message = [&dlg](const QString &text) { dlg.State().GroupMsg << text; };
    return c;
}

template <typename Operation>
bool mottRun(TRegistreringDlg &dlg, const TMottMovement &movement, Operation operation)
{
    TDataModule2 *data2 = dlg.MainForm().DataModule2();
    if (!data2) return false;
    return operation(*data2, dlg.MainForm().Db(), mottContextOf(dlg), movement);
}

} // namespace

bool RegInsertMottInk(TRegistreringDlg &dlg, const TMottMovement &movement)
{
    return mottRun(dlg, movement, InsertMottInk);
}

bool RegInsertMottTI(TRegistreringDlg &dlg, const TMottMovement &movement)
{
    return mottRun(dlg, movement, InsertMottTI);
}

bool RegInsertMottRet(TRegistreringDlg &dlg, const TMottMovement &movement)
{
    return mottRun(dlg, movement, InsertMottRet);
}

void TRegistreringDlg::pnlMottRegBtnClick()
{
    TGlobals &globals = m_main.Globals();
    try {
        const bool on = !globals.GetMottReg();
        globals.SetMottReg(on);
        IsMovementToOwnDbHerd(on);
    } catch (const TavoError &e) {
        // The setting stays as it was; the panel keeps showing it.
        ShowMessageBox(QStringLiteral("Inställningen för registrering hos mottagare kunde inte ändras.\r\r") + e.message(),
                       mtError, mbOK);
    }
}

} // namespace Ferbo
