/*
 * Forwards each request to the main window it was constructed with, except the modal-dialog
 * question, which is answered from Qt's application-wide state.
 */
#include "MainFrameShell.h"

#include "MainFrame.h"

#include <QApplication>

void TMainFrameShell::BringToFront()
{
    m_frame.BringToFront();
}

bool TMainFrameShell::ModalDialogActive()
{
    return QApplication::activeModalWidget() != nullptr;
}

bool TMainFrameShell::CloseChildWindows()
{
    return m_frame.CloseChildWindows();
}

void TMainFrameShell::CloseProgram()
{
    m_frame.close();
}

bool TMainFrameShell::OtherMessage(quint32 msg)
{
    return m_frame.AppMessage(int(msg));
}
