#pragma once
// A program's answers to the requests of the other programs of the suite, for the part
// every main window answers the same way: coming to the front, whether a modal dialog is
// open, closing the herd's windows, closing the program and handing other messages to
// the window. A program derives from it, adds its database and herd answers, and installs
// it with TMainFrame::InstallProgramShell.
#include "TavoMsgShell.h"

class TMainFrame;

class TMainFrameShell : public TZelTaVoProgramShell {
public:
    explicit TMainFrameShell(TMainFrame &frame) : m_frame(frame) {}

    void BringToFront() override;
    // A modal dialog or message box of the program is the active window.
    bool ModalDialogActive() override;
    // TMainFrame::CloseChildWindows.
    bool CloseChildWindows() override;
    // Closes the main window.
    void CloseProgram() override;
    // TMainFrame::AppMessage.
    bool OtherMessage(quint32 msg) override;

protected:
    TMainFrame &Frame() const { return m_frame; }

private:
    TMainFrame &m_frame;
};
