#pragma once
// The main window disabled, with the hourglass, for the length of a scope: herd changes,
// restores and backups run so, and the window comes back whichever way the scope ends.
#include "MainFrame.h"

#include <QApplication>

class TMainBusyFrame {
public:
    explicit TMainBusyFrame(TMainFrame &form) : m_form(form)
    {
        m_form.SetMainEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TMainBusyFrame()
    {
        m_form.SetMainEnabled(true);
        ShowDefaultCursor();
    }
    TMainBusyFrame(const TMainBusyFrame &) = delete;
    TMainBusyFrame &operator=(const TMainBusyFrame &) = delete;

    // The default cursor from here on (before a message box, for example).
    void ShowDefaultCursor()
    {
        if (m_cursorSet)
            QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }

private:
    TMainFrame &m_form;
    bool m_cursorSet = true;
};
