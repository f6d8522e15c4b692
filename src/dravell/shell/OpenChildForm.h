#pragma once
// Most windows of the work area are one of a kind: their command finds the open window
// and brings it forward instead of opening a second one.
#include "MainFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace Dravell {

// The open window of the form's kind, or nullptr.
template <class TForm>
TForm *FindOpenChild(const TMainFrame &mainForm)
{
    for (QMdiSubWindow *sub : mainForm.MdiArea()->subWindowList())
        if (auto *form = qobject_cast<TForm *>(sub->widget()))
            return form;
    return nullptr;
}

// An open window maximised and made the active one.
inline void BringForward(const TMainFrame &mainForm, QMdiSubWindow *sub)
{
    sub->showMaximized();
    mainForm.MdiArea()->setActiveSubWindow(sub);
}

} // namespace Dravell
