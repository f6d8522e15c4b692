#pragma once
// Ferbo's one message box: every question and message of the program goes through it.
// It rides on the host's message box (Host::ShowMessageBox), whose handler the tests
// replace to answer and record the boxes.
#include <QString>

namespace Ferbo {

// Kind of box.
enum TMsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3 };
// Buttons, as bits.
enum TMsgDlgBtn : int { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
// The button that closed the box.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Shows the text with the kind's icon and the buttons (OK when none is given) in the
// middle of the main window; the button that closed it. A box closed without a button
// answers Cancel where there is one, else No, else OK.
int ShowMessageBox(const QString &text, int kind, int buttons, int helpContext = 0);

} // namespace Ferbo
