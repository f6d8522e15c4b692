#pragma once
#include <QtGlobal>

// What a program of the suite does when another program asks it something. Each program's
// main window implements this once and installs it with
// TZelTaVoMsgHandler::InstallMessageHook; the handler decodes the request, asks the
// program through these calls and answers the asker with the suite's statuses:
//
//   1 does the module run            reOk
//   2 come to the front              BringToFront, reOk
//   3, 5, 9, 12 may ... be closed    reCloseDialog while ModalDialogActive; otherwise
//                                    CloseChildWindows: reOk, or reCloseMDIChild
//   4 close the program              reOk, then CloseProgram after CloseAppTimeout
//   6 disconnect the databases       DisconnectDatabase: reOk, or reUnknownError
//   7 reload the current herd        RefreshClient: reOk, or reUnknownError
//   8 may the herd change            reCloseDialog while ModalDialogActive;
//                                    reClientDoesNotExists unless ClientExists(new herd);
//                                    otherwise as 3
//   10, 13                           reOk (13: as 12 where AnswerCloseFormsAsPrepare)
//   11 open the current herd         OpenClient(current herd): reOk, or reClientLoadError
//
// Any other message of another program goes to OtherMessage.
// A call that raises counts as failing: reUnknownError (reClientLoadError for 11).
class TZelTaVoProgramShell {
public:
    virtual ~TZelTaVoProgramShell() = default;

    // Restores the program and brings its main window to the front.
    virtual void BringToFront() = 0;
    // True while a modal dialog or message box of the program is open.
    virtual bool ModalDialogActive() = 0;
    // Tries to close the program's open child windows; true when all of them closed.
    virtual bool CloseChildWindows() = 0;
    // Ends the program (the answer has reached the asker by then).
    virtual void CloseProgram() = 0;
    // Closes the program's database connections; false when that failed.
    virtual bool DisconnectDatabase() = 0;
    // Reloads the current herd; false when that failed.
    virtual bool RefreshClient() = 0;
    // True when the herd (herd number) is in the herd register.
    virtual bool ClientExists(int herd) = 0;
    // Opens the herd (herd number) as the current one; false when that failed.
    virtual bool OpenClient(int herd) = 0;
    // True when request 13 (close the forms) is to be answered like request 12 (may they
    // be closed); by default it is simply agreed to.
    virtual bool AnswerCloseFormsAsPrepare() const { return false; }
    // A message of another sender that is none of the suite's requests (such as a
    // program's own bring-to-front message); true when the program handled it.
    virtual bool OtherMessage(quint32 msg)
    {
        Q_UNUSED(msg);
        return false;
    }
};
