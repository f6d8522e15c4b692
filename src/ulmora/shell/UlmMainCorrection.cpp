// The main window's side of the correction window, the transfer statistics and the
// clean-up: opening the correction window on the first event type with rows to show, the
// three status filters, the edit commands the window answers, and the two dialogs.
#include "UlmMainForm.h"

#include "DbDef.h"
#include "FdmUlmor.h"
#include "HandKorrForm.h"
#include "HerdDatabases.h"
#include "ImpStatDlg.h"
#include "ProgramMessageBox.h"
#include "RensaRegDlg.h"
#include "UlmGlobals.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace Ulmora {

namespace {

// Entry i in both lists belongs to filter code i + 1: code 1 is the erroneous rows, 2 the complete
// ones and 3 the transferred ones. The two lists must keep the same order, since the wiring below
// pairs the menu item and the button by index.
const char *const kFilterItems[3] = {"mimShowError", "mimShowOkNotTransfered", "mimShowTransfered"};
const char *const kFilterButtons[3] = {"tbnError", "tbnOkNotTransfered", "tbnTransfered"};

} // namespace

// Looks the window up among the MDI children each time instead of keeping a pointer, so there is
// nothing to reset when it closes. A window that is already closing counts as gone, and the result
// is then null.
THandKorrForm *TMainForm::CorrectionForm() const
{
    for (QMdiSubWindow *sub : MdiArea()->subWindowList())
        if (auto *form = qobject_cast<THandKorrForm *>(sub->widget()); form && !form->Closing())
            return form;
    return nullptr;
}

// The edit commands and the filters act on the correction window only while it is the active
// child, not merely open behind another window.
bool TMainForm::CorrectionActive() const
{
    THandKorrForm *form = CorrectionForm();
    return form && ActiveChild() == form;
}

// Returns the status whose rows the new window shows, or -1 when no window was opened: one is
// already open, there is no data module, or no rows were found. Callers hand the result to
// SyncStatButtons, which leaves the buttons alone on -1.
int TMainForm::ShowCorrectionForm(int status, bool thenTransferred, bool thenComplete)
{
    HourglassCursor wait; // while the window looks for rows
    if (CorrectionForm() || !m_dmu)
        return -1;
    // A bit mask with one bit for each kind of event that has a tab, tested by the lambda below.
    const quint16 tabs = KindsOfTabPositions(m_globals.AllowedCorrectionTabs());
    // Only an event type whose kind has a tab in this herd can be shown; the window then
    // selects that tab by its kind, never by a position.
    const TCorrectionStart start = FindCorrectionStart(
        [this](int &kind, int wanted) { return m_dmu->CountImported(kind, wanted); }, status, thenTransferred,
        thenComplete, [tabs](int kind) {
            // An event type without a kind gives a negative number, which must be refused before
            // it is used as a shift count.
            const int tabKind = KindOfEventType(kind);
            return tabKind >= 0 && (tabs & (1 << tabKind));
        });
    int result = -1;
    if (start.position >= 0) {
        auto *form = new THandKorrForm(*this, *m_dmu, m_globals);
        // The status is set before the tab is chosen and tctHandChange runs, so the first load
        // already uses it.
        form->ShownStatus = start.status;
        const int tab = form->TabOfEventType(start.kind);
        // If the window has no tab for the event type, its last tab is chosen instead.
        form->SelectTab(tab >= 0 ? tab : form->tctHand->count() - 1);
        form->tctHandChange();
        QMdiSubWindow *sub = AddChildWindow(form);
        sub->resize(form->size());
        sub->showMaximized();
        result = start.status;
    }
    // The message can also appear with the window open: with no erroneous but some complete rows,
    // the window shows the complete ones and the text says that there are no "felaktiga".
    if (!start.missingWords.isEmpty())
        ShowMessageBox(NoRecordsText(start.missingWords), mtInformation, mbOK);
    return result;
}

void TMainForm::OpenCorrectionWhenPending()
{
    if (!CorrectionRefreshPending)
        return;
    // Cleared before the window opens, so one import leads to one attempt even if no rows are
    // found.
    CorrectionRefreshPending = false;
    // Tries erroneous rows, then complete ones; transferred rows are not looked for here, unlike
    // in KorrHandClick.
    const int shown = ShowCorrectionForm(isErroneous, false, true);
    UpdateMenuState();
    SyncStatButtons(shown, CorrectionActive());
}

// Searches all three statuses in turn: erroneous, complete, transferred. With the window already
// open the search does not run, and only the menu state is brought up to date.
void TMainForm::KorrHandClick()
{
    const int shown = ShowCorrectionForm(isErroneous, true, true);
    UpdateMenuState();
    SyncStatButtons(shown, CorrectionActive());
}

// Takes the filter code and the mark the menu item had before the click. An unmarked filter is
// applied to the active correction window; without a window, one is opened on that status alone.
// In other cases, such as a click on the filter already in force, only the marks are set again.
void TMainForm::StatusFilterClick(int code, bool menuItemWasChecked)
{
    const int status = StatusOfFilterCode(code);
    THandKorrForm *form = CorrectionForm();
    int shown = -1;
    try {
        if (!menuItemWasChecked && form && CorrectionActive()) {
            form->SetStatus(code);
            if (code == 1)
                form->UpdateTabCaptions();
        } else if (!form) {
            shown = ShowCorrectionForm(status, false, false);
        }
    } catch (const SilentAbort &) {
    }
    // Looked up again, because the branch above may have opened a window and an aborted change
    // leaves the old status in place. The marks then follow what the window really shows, undoing
    // the toggle that the click itself made.
    form = CorrectionForm();
    if (form || shown == status)
        ShowStatButtons(form ? FilterCodeOfStatus(form->ShownStatus) : code, CorrectionActive());
    else
        ShowStatButtons(0, true);
    UpdateMenuState();
}

void TMainForm::ShowStatisticsClick()
{
    if (!m_dmu)
        return;
    TImpStatDlg dialog(*m_dmu, m_globals, this);
    dialog.exec();
}

// The child windows must agree to close first; if one refuses, the dialog does not open.
void TMainForm::CleanupClick()
{
    if (!m_dmu || !CloseTaggedChildren())
        return;
    TDlgRensaReg dialog(*m_dmu, this);
    dialog.exec();
    UpdateMenuState();
}

// Connects the commands by object name, so the menus and toolbars must be built before this is
// called. A name that is not found is skipped without a word.
void TMainForm::wireCorrectionCommands()
{
    auto onAction = [this](const char *name, auto handler) {
        if (QAction *action = Item(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    // What the correction window answers; a Cancel or a refused save ends silently.
    auto withForm = [this](auto operation) {
        // The window is looked up when the command fires, not when it is connected, so the same
        // handler works for each correction window opened later.
        return [this, operation] {
            THandKorrForm *form = CorrectionForm();
            if (!form || !CorrectionActive())
                return;
            try {
                operation(*form);
            } catch (const SilentAbort &) {
            }
        };
    };
    // Edit and Cancel share one operation: showing the record again also drops what was typed.
    const auto show = withForm([](THandKorrForm &form) { form.ShowRecord(); });
    onAction("mimEditEdit", show);
    onAction("tbnEdit", show);
    onAction("mimEditCancel", show);
    onAction("tbnCancel", show);
    const auto save = withForm([](THandKorrForm &form) { form.SaveRecord(true); });
    onAction("mimEditSave", save);
    onAction("tbnSave", save);
    const auto clear = withForm([](THandKorrForm &form) { form.ClearPanels(); });
    onAction("mimEditClear", clear);
    onAction("tbnClear", clear);
    const auto refresh = withForm([](THandKorrForm &form) { form.ConfirmSave(true); });
    onAction("mimEditRefresh", refresh);
    onAction("tbnRefresh", refresh);

    onAction("tbnKorrHand", [this] { KorrHandClick(); });
    for (int i = 0; i < 3; ++i) {
        const int code = i + 1;
        QAction *item = Item(QString::fromLatin1(kFilterItems[i]));
        // The menu item has already toggled its mark when it fires.
        if (item)
            connect(item, &QAction::triggered, this, [this, code](bool checked) { StatusFilterClick(code, !checked); });
        if (QAction *button = Item(QString::fromLatin1(kFilterButtons[i])))
            connect(button, &QAction::triggered, this, [this, code, item] {
                // The button does not toggle the menu item, so the item's present mark is still
                // the one from before the click and is passed as it is, not inverted as for the
                // menu item.
                StatusFilterClick(code, item && item->isChecked());
            });
    }
    onAction("mimShowStatistics", [this] { ShowStatisticsClick(); });
    onAction("tbnStatistics", [this] { ShowStatisticsClick(); });
    onAction("mimRegVardCleanup", [this] { CleanupClick(); });
}

} // namespace Ulmora
