#pragma once
// The one message box of a program: a kind (icon), a set of buttons and a help context,
// shown in the middle of MessageBoxOwner with Swedish button captions.
//
// A program calls ShowMessageBox everywhere. At start it installs
// ShowHostMessageAsProgram as the host's message-box handler, so that the shared code's
// boxes look the same; once its main window exists it sets MessageBoxOwner to it.
// Tests answer every box whose buttons the shared code knows through the host's seam
// (Host::SetMessageBoxHandler).
#include "HostServices.h"

#include <QPointer>
#include <QString>
#include <QWidget>

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Buttons as a set of flags.
enum TMsgDlgBtn : int {
    mbYes = 0x001, mbNo = 0x002, mbOK = 0x004, mbCancel = 0x008, mbAbort = 0x010, mbRetry = 0x020,
    mbIgnore = 0x040, mbAll = 0x080, mbNoToAll = 0x100, mbYesToAll = 0x200, mbHelp = 0x400,
};

// The button that closed the box.
enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

// The window the boxes stand in the middle of (the main window once it exists).
inline QPointer<QWidget> MessageBoxOwner;

// The program's message box. The button sets the shared code knows (OK, OK Cancel, Yes
// No, Yes No Cancel) go through Host::ShowMessageBox, so tests record and answer them
// with the host's seam; other sets show the box directly.
int ShowMessageBox(const QString &text, TMsgDlgType kind, int buttons, int helpContext = 0);
// The box itself: kind, buttons and help context, over MessageBoxOwner, titled with the
// application's name.
int ShowProgramMessageBox(const QString &text, TMsgDlgType kind, int buttons, int helpContext = 0);
// Host::MessageBoxHandler that shows the shared code's boxes as the program's own.
int ShowHostMessageAsProgram(const Host::MessageBoxRequest &request);
