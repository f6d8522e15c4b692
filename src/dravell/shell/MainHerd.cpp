// The main window's herd commands: opening, choosing, creating, editing and removing a
// herd, with the other programs of the suite asked first and told afterwards.
#include "MainForm.h"
#include "FailureLog.h"
#include "MainPlacement.h"
#include "MainBusyFrame.h"

#include "About.h"
#include "Besbort.h"
#include "IniFile.h"
#include "TavoDef.h"
#include "Bespick.h"
#include "Besupp.h"
#include "DamagedDatabase.h"
#include "DbDef.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "Nybes.h"
#include "TavoMsgh.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace Dravell {

namespace {

// Gives every call in this file that asks or tells the other programs the same first argument,
// this application's own handle.
quint32 HerdSwitchOwnHandle() { return TZelTaVoMsgHandler::ApplicationHandle(); }

} // namespace

// Returns true only when the globals now stand on the requested herd, its database is connected
// and its data reloaded. The status bar, notes and menus are brought up to date after a failure
// too, because the herd then open may be the previous one or none.
bool TMainForm::OpenHerd(int association, int herd, bool showErrors)
{
    // mkpath also creates missing parent folders and does nothing to a folder that already exists,
    // so it can run at every opening.
    QDir().mkpath(HerdFolder(m_globals.GetDataPath(), herd));
    m_globals.OpenHerd(association, herd, showErrors);
    m_globals.WriteSettings();
    bool opened = false;
    TDbGlobals &db = m_globals.Db();
    // A herd missing from the register leaves the previous herd open: that is no success.
    if (m_globals.BesNr == herd && db.HerdDbConnected() && m_globals.ReloadHerd()) {
        // The backup mark and the herd's settings come only after the checks have held; a failed
        // opening neither marks the requested herd nor loads settings for it.
        MarkHerdForBackup(db, herd);
        m_globals.LoadIndexSettings();
        m_globals.LoadFeedFlags();
        m_globals.SaveFeedFlags();
        m_globals.LoadLatestTestDay();
        opened = true;
    }
    UpdateStatusBar();
    openNotesWhenShown();
    UpdateMenuItems();
    return opened;
}

// Does nothing unless a herd database is connected and the setting to show notes is on. The catch
// takes exceptions of any type, so the callers go on with their menus and status bar.
void TMainForm::openNotesWhenShown()
{
    if (!m_globals.Db().HerdDbConnected() || !m_globals.OnTopFlags.ShowNotes)
        return;
    // The notes are a convenience at the herd's opening: a failure there does not stop it.
    try {
        OpenHerdNotes();
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Anteckningar"));
    }
}

// Returns false when the dialog is cancelled, when another program refuses, when a window will not
// close or when the opening fails. True means the herd is open and the others have been told.
bool TMainForm::PickHerd(bool cancelAllowed)
{
    TBesPickDlg dialog(m_globals.Db(), this);
    dialog.Buttons.CancelBtn->setEnabled(cancelAllowed);
    if (dialog.ShowModal() != QDialog::Accepted)
        return false;
    // toInt gives 0 for text that is not a number.
    const int herd = dialog.GetIdBesNr().toInt();
    const int association = dialog.GetIdForNr().toInt();
    TMainBusyFrame busy(*this);
    bool result = false;
    // The order matters and the chain stops at the first false: the other programs are asked
    // before a window closes, and the windows of the old herd are gone before the new one opens.
    // ChangeClient goes out only after a successful opening.
    if (ZelTaVoMsgHandler->PrepareChangeClient(HerdSwitchOwnHandle(), 0, herd) && CloseHerdWindows()
        && OpenHerd(association, herd, true)) {
        ZelTaVoMsgHandler->ChangeClient(HerdSwitchOwnHandle(), 0, herd);
        result = true;
    }
    return result;
}

// Works as PickHerd does, with one step more: the herd's database is added after the windows have
// closed and before the opening that needs it. After success the user goes straight on to the
// herd's details.
bool TMainForm::NewHerd(bool cancelAllowed)
{
    bool result = false;
    {
        TNyBesDlg dialog(m_globals.Db(), this);
        dialog.Buttons.CancelBtn->setEnabled(cancelAllowed);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const int association = dialog.GetIdForText().toInt();
        const int herd = dialog.GetIdBesText().toInt();
        TMainBusyFrame busy(*this);
        if (ZelTaVoMsgHandler->PrepareNewClient(HerdSwitchOwnHandle(), 0, herd) && CloseHerdWindows()
            && dialog.AddChosenHerdDatabase(m_globals.Db())
            && OpenHerd(association, herd, false)) {
            ZelTaVoMsgHandler->ChangeClient(HerdSwitchOwnHandle(), 0, herd);
            result = true;
        }
    }
    // The block above has ended, so the dialog and the busy frame are destroyed before the details
    // dialog opens.
    if (result)
        FileBesUppItemClick();
    return result;
}

// An active child that cannot be left, or a failed browse check, ends the command before the herd
// list appears. The result of the choice is not used: notes and menus are refreshed after a
// cancelled dialog as well.
void TMainForm::FileBesValItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    SaveCalendarColumns();
    if (!CheckBrowseMode())
        return;
    PickHerd(true);
    openNotesWhenShown();
    UpdateMenuItems();
}

// The hint may be asked for whatever the outcome, since FirstFetchHint itself returns when the
// command is unavailable or the herd has animals.
void TMainForm::FileNyBesItemClick()
{
    NewHerd(true);
    FirstFetchHint();
}

// Edits the current herd's details. The association decides what follows: if it was 3 and still is
// 3, the other programs only get a refresh; if it went from 3 to 5, the full switch runs, with the
// question, the closing of windows, the opening and the announcement.
void TMainForm::FileBesUppItemClick()
{
    // Read before the dialog and before the reopening below, so that the comparison is made with
    // the old association.
    const int before = m_globals.ForNr;
    const int herd = m_globals.BesNr;
    TBesUppDlg dialog(m_globals.Db(), this);
    if (dialog.ShowModal() != QDialog::Accepted)
        return;
    const int association = dialog.GetIdFor();
    // This is the opening in the globals, not the window's method of the same name, so the notes,
    // index settings and menus are not touched here.
    m_globals.OpenHerd(association, herd, false);
    UpdateStatusBar();
    if (association == before) {
        ZelTaVoMsgHandler->RefreshClient(HerdSwitchOwnHandle(), 0);
    } else if (ZelTaVoMsgHandler->PrepareChangeClient(HerdSwitchOwnHandle(), 0, herd) && CloseHerdWindows()
               && OpenHerd(association, herd, false)) {
        ZelTaVoMsgHandler->ChangeClient(HerdSwitchOwnHandle(), 0, herd);
    }
}

// Asks the other programs first; a refusal ends the command with the herd untouched. The folder is
// tried only once the herd itself has been deleted, and a failed deletion is reported to the user.
void TMainForm::FileTabortBesItemClick()
{
    TBesBortDlg dialog(m_globals.Db(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int herd = dialog.GetIdBesNr().toInt();
    const int association = dialog.GetIdForNr().toInt();
    TMainBusyFrame busy(*this);
    if (!ZelTaVoMsgHandler->PrepareDeleteClient(HerdSwitchOwnHandle(), 0, herd))
        return;
    if (DeleteHerd(m_globals.Db(), association, herd))
        QDir().rmdir(HerdFolder(m_globals.GetDataPath(), herd)); // only an empty folder goes
    else
        ShowMessageBox(QStringLiteral("Fel vid borttag av besättning!"), mtError, mbOK);
    UpdateMenuItems();
}

// Chooses the first dialog at start. No herds gives NewHerd, tested first because a list would
// have nothing to offer. Three herds with one opened give PickHerd when no other module was
// running, but None when one was. A single herd that opened gives None, and one that failed to
// open gives PickHerd.
TFirstHerdStep FirstActivationHerdStep(int herdCount, bool opened, int otherModulesAtStart)
{
    if (herdCount == 0)
        return TFirstHerdStep::NewHerd;
    if (!opened || (otherModulesAtStart == 0 && herdCount > 1))
        return TFirstHerdStep::PickHerd;
    return TFirstHerdStep::None;
}

// The long part runs at the first activation only: placement, splash, start information, then the
// herd. Later activations only clear leftover wait cursors.
void TMainForm::FormActivate()
{
    if (FirstActivation) {
        const IniFile ini(m_globals.GetIniFileName());
        const QRect workArea = this->screen() ? this->screen()->availableGeometry() : QRect();
        const TMainPlacement placement = MainWindowPlacement(ini, workArea);
        if (placement.Maximized) {
            // The normal bounds first: they are where the window goes when it is restored.
            setGeometry(placement.Bounds);
            showMaximized();
        } else {
            showNormal();
            setGeometry(placement.Bounds);
        }
        SetApplicationHints(ini.ReadBool(QStringLiteral("Övrigt"), QStringLiteral("Hints"), true));
        QApplication::processEvents();

        if (OtherModulesAtStart == 0) {
            // The splash frees itself when it closes.
            QPointer<TSplashDlg> splash = new TSplashDlg;
            splash->show();
            splash->repaint();
            // The QPointer turns null when the splash deletes itself, so it is tested before
            // isVisible. The loop holds the start back while events are still handled.
            while (splash && splash->isVisible())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        if (TavoGlobals)
            TavoGlobals->ShowStartInfo();

        const int herd = ZelTaVoMsgHandler ? ZelTaVoMsgHandler->GetCurrentClient() : 0;
        const int association = m_globals.FindHerdAssociation(herd);
        const bool exists = m_globals.HerdExists(association, herd);
        // A damaged database is named before any other window: opened silently, it would
        // only fail, and the herd list would come first with no word of why.
        const bool damaged = exists && !DatabaseDamage(m_globals.Db().DatabaseFolder(), DatabaseNameFor(herd)).isEmpty();
        // The damage flag doubles as showErrors: errors are shown for a damaged database, while
        // other failures stay silent and lead to the herd list.
        const bool opened = exists && OpenHerd(association, herd, damaged);
        const TFirstHerdStep step = FirstActivationHerdStep(m_globals.CountHerds(), opened, OtherModulesAtStart);
        switch (step) {
        case TFirstHerdStep::NewHerd: NewHerd(false); break;
        case TFirstHerdStep::PickHerd: PickHerd(false); break;
        case TFirstHerdStep::None: break;
        }
        // The hint belongs to a herd just created or picked, not to one opened without a question,
        // and only if a database was really connected.
        if (step != TFirstHerdStep::None && m_globals.Db().HerdDbConnected())
            FirstFetchHint();
        SetMainEnabled(true);
        TDbGlobals::ShowWrongDbVersion(QStringLiteral("Common"), m_globals.Db().CommonDbOutdated);
        UpdateMenuItems();
        QApplication::processEvents();
    }
    FirstActivation = false;
    // Qt stacks override cursors and each restore removes one, so the loop runs until the stack is
    // empty.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Runs the fetch itself once the message is closed, and only for a herd without animals; a herd
// that has some gets neither message nor fetch.
void TMainForm::FirstFetchHint()
{
    // The fetch is what the hint promises; without the fetch command there is no hint.
    QAction *fetch = Item(QStringLiteral("FileImportItem"));
    if (!fetch || !IsCommandAvailable(fetch->objectName()) || m_globals.HerdHasAnimals())
        return;
    ShowMessageBox(QStringLiteral("För att hämta provmjölkningsdata väljer man Arkiv och Hämta data...") + u'\n'
                       + QStringLiteral("eller trycker CTRL och H samtidigt. Denna första gång gör datorn det åt dig!"),
                   mtInformation, mbOK);
    FileImportItemClick();
}

} // namespace Dravell
