// The main window's side of the fetched milk-recording data: opening the window
// "Dravelluppgifter" on complete rows, and the command that opens it or shows its
// complete rows again.
#include "UlmMainForm.h"

#include "FdmUlmor.h"
#include "ImpHandForm.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

namespace Ulmora {

// Finds the window in the same way as CorrectionForm: a window that is closing counts as none, and
// the result is then null.
TImpHandForm *TMainForm::FetchedDataForm() const
{
    for (QMdiSubWindow *sub : MdiArea()->subWindowList())
        if (auto *form = qobject_cast<TImpHandForm *>(sub->widget()); form && !form->Closing())
            return form;
    return nullptr;
}

// Only the fetched-data window can forbid a delete, and only while it is the active child. With
// another window in front the answer is true, and the delete is left to that window's own rules.
bool TMainForm::FetchedDataDeletable() const
{
    TImpHandForm *form = FetchedDataForm();
    return !form || ActiveChild() != form || form->DeleteAllowed();
}

// Opens the window on its first tab and returns the status it was given, or -1 if the window is
// already open or there is no data module.
int TMainForm::ShowFetchedDataForm(int status)
{
    if (FetchedDataForm() || !m_dmu)
        return -1;
    auto *form = new TImpHandForm(*this, *m_dmu, m_globals);
    form->SetStatusFilter(2);
    {
        // The signals are held back so that choosing the tab does not load the rows by itself; the
        // direct call below loads them once, even when the tab was already the first.
        const QSignalBlocker block(form->tctHand);
        form->tctHand->setCurrentIndex(0);
    }
    form->tctHandChange();
    QMdiSubWindow *sub = AddChildWindow(form);
    sub->resize(form->size());
    sub->showMaximized();
    return status;
}

void TMainForm::FetchedDataClick()
{
    const QAction *complete = Item(QStringLiteral("mimShowOkNotTransfered"));
    TImpHandForm *form = FetchedDataForm();
    int shown = -1;
    // An open, active window gets its complete rows again only if the menu does not already mark
    // them as shown. An open window behind another is left as it is.
    if (!(complete && complete->isChecked()) && form && ActiveChild() == form)
        form->SetStatusFilter(2);
    else if (!form)
        shown = ShowFetchedDataForm(isComplete);
    // Presses the middle filter button but leaves the menu marks alone, since those belong to the
    // correction window's filters.
    if (FetchedDataForm() || shown == isComplete)
        ShowStatButtons(2, false);
    UpdateMenuState();
}

void TMainForm::wireFetchedDataCommands()
{
    if (QAction *item = Item(QStringLiteral("mimShowHamtDvUppg")))
        connect(item, &QAction::triggered, this, [this] { FetchedDataClick(); });
}

} // namespace Ulmora
