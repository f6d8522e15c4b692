/*
 * Translates Ferbo's button bits and box kinds into the host's flags, and the host's answer back
 * into a TModalResult.
 */
#include "FerboMessageBox.h"

#include "HostServices.h"

namespace Ferbo {

int ShowMessageBox(const QString &text, int kind, int buttons, int helpContext)
{
    Q_UNUSED(helpContext); // the help viewer opens from the main window's F1
    int flags = Host::MbOk;
    const int set = buttons & (mbYes | mbNo | mbOK | mbCancel);
    // Sets without a counterpart fall to the nearest box: mbYes alone becomes Yes/No, and mbCancel
    // alone stays a plain OK.
    if (set == (mbYes | mbNo | mbCancel))
        flags = Host::MbYesNoCancel;
    else if ((set & (mbYes | mbNo)) != 0)
        flags = Host::MbYesNo;
    else if (set == (mbOK | mbCancel))
        flags = Host::MbOkCancel;
    // A kind outside these four gets no icon flag.
    switch (kind) {
    case mtWarning: flags |= Host::MbIconWarning; break;
    case mtError: flags |= Host::MbIconError; break;
    case mtInformation: flags |= Host::MbIconInformation; break;
    case mtConfirmation: flags |= Host::MbIconQuestion; break;
    default: break;
    }
    switch (Host::ShowMessageBox(text, QStringLiteral("Ferbo"), flags)) {
    case Host::IdOk: return mrOk;
    case Host::IdYes: return mrYes;
    case Host::IdNo: return mrNo;
    case Host::IdCancel: return mrCancel;
    default: return (set & mbCancel) ? mrCancel : (set & mbNo) ? mrNo : mrOk;
    }
}

} // namespace Ferbo
