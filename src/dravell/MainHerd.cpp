// The main window's herd commands: opening, choosing, creating, editing and removing a
// herd, with the other programs of the suite asked first and told afterwards.
#include "MainForm.h"

#include "Besbort.h"
#include "Bespick.h"
#include "Besupp.h"
#include "DbDef.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "Nybes.h"
#include "TavoMsgh.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

namespace {

// Moves the program from one herd to another through a chain of && steps: the message handler's
// prepare call, CloseHerdWindows, for a new herd AddBesSQLDatabase, then OpenHerd, and last
// ChangeClient. A step that returns false stops the chain, so ChangeClient goes out only once the
// herd is really open. The herd and association numbers come from the dialogs, while the current
// herd lives in m_globals, which OpenHerd updates and the edit command reads.
quint32 OwnHandle() { return TZelTaVoMsgHandler::ApplicationHandle(); }

// The hourglass while the main window is disabled; both return when the scope ends.
class BusyFrame {
public:
    // Create it after the dialog has been accepted, since it disables the main window. One per
    // scope: the destructor enables the window unconditionally, so an inner instance would enable
    // it while the outer one still runs.
    explicit BusyFrame(TMainForm &form) : m_form(form)
    {
        m_form.SetMainEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyFrame()
    {
        m_form.SetMainEnabled(true);
        // Qt keeps override cursors on a stack, so each set needs exactly one restore.
        QApplication::restoreOverrideCursor();
    }

private:
    TMainForm &m_form;
};

} // namespace

bool TMainForm::OpenHerd(int association, int herd, bool showErrors)
{
    QDir().mkpath(HerdFolder(m_globals.GetDataPath(), herd));
    m_globals.OpenHerd(association, herd, showErrors);
    m_globals.WriteSettings();
    bool opened = false;
    TDbGlobals &db = m_globals.Db();
    // The reload is tried only on a connected database; if either fails, the backup mark and the
    // herd's settings are left alone and the result is false.
    if (db.HerdDbConnected() && m_globals.ReloadHerd()) {
        MarkHerdForBackup(db, herd);
        m_globals.LoadIndexSettings();
        m_globals.LoadFeedFlags();
        m_globals.SaveFeedFlags();
        m_globals.LoadLatestTestDay();
        opened = true;
    }
    // Also runs after a failed opening, so that the status bar and menus are brought up to date
    // then too.
    UpdateStatusBar();
    UpdateMenuItems();
    return opened;
}

bool TMainForm::PickHerd(bool cancelAllowed)
{
    TBesPickDlg dialog(m_globals.Db(), this);
    dialog.Buttons.CancelBtn->setEnabled(cancelAllowed);
    if (dialog.ShowModal() != QDialog::Accepted)
        return false;
    const int herd = dialog.GetIdBesNr().toInt();
    const int association = dialog.GetIdForNr().toInt();
    BusyFrame busy(*this);
    bool result = false;
    if (ZelTaVoMsgHandler->PrepareChangeClient(OwnHandle(), 0, herd) && CloseHerdWindows()
        && OpenHerd(association, herd, true)) {
        ZelTaVoMsgHandler->ChangeClient(OwnHandle(), 0, herd);
        result = true;
    }
    return result;
}

bool TMainForm::NewHerd(bool cancelAllowed)
{
    // The inner block destroys the dialog and the BusyFrame before the edit dialog opens below;
    // without it that dialog would appear over a disabled window with the hourglass showing.
    bool result = false;
    {
        TNyBesDlg dialog(m_globals.Db(), this);
        dialog.Buttons.CancelBtn->setEnabled(cancelAllowed);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const int association = dialog.GetIdForText().toInt();
        const int herd = dialog.GetIdBesText().toInt();
        BusyFrame busy(*this);
        if (ZelTaVoMsgHandler->PrepareNewClient(OwnHandle(), 0, herd) && CloseHerdWindows()
            && AddBesSQLDatabase(m_globals.Db(), association, herd, dialog.GetKdMjolkPr(), dialog.GetKontroll(),
                                 dialog.GetHKontr(), dialog.GetSemin(), dialog.GetKdKottPr(), dialog.GetKottKon(),
                                 dialog.OpeningBalanceFile, true)
            && OpenHerd(association, herd, false)) {
            ZelTaVoMsgHandler->ChangeClient(OwnHandle(), 0, herd);
            result = true;
        }
    }
    if (result)
        FileBesUppItemClick();
    return result;
}

void TMainForm::FileBesValItemClick()
{
    if (!CanLeaveActiveChild() || !CheckBrowseMode())
        return;
    PickHerd(true);
    UpdateMenuItems();
}

void TMainForm::FileNyBesItemClick()
{
    NewHerd(true);
}

void TMainForm::FileBesUppItemClick()
{
    // Taken before the edit, because the choice below compares old and new association: 3 kept as
    // 3 only refreshes the other programs, while 3 changed to 5 runs the full change sequence with
    // the same herd number.
    const int before = m_globals.ForNr;
    const int herd = m_globals.BesNr;
    TBesUppDlg dialog(m_globals.Db(), this);
    if (dialog.ShowModal() != QDialog::Accepted)
        return;
    const int association = dialog.GetIdFor();
    m_globals.OpenHerd(association, herd, false);
    UpdateStatusBar();
    if (association == before) {
        ZelTaVoMsgHandler->RefreshClient(OwnHandle(), 0);
    } else if (ZelTaVoMsgHandler->PrepareChangeClient(OwnHandle(), 0, herd) && CloseHerdWindows()
               && OpenHerd(association, herd, false)) {
        ZelTaVoMsgHandler->ChangeClient(OwnHandle(), 0, herd);
    }
}

void TMainForm::FileTabortBesItemClick()
{
    TBesBortDlg dialog(m_globals.Db(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int herd = dialog.GetIdBesNr().toInt();
    const int association = dialog.GetIdForNr().toInt();
    BusyFrame busy(*this);
    // A refusal leaves before anything is deleted, and the BusyFrame enables the window again on
    // this path too.
    if (!ZelTaVoMsgHandler->PrepareDeleteClient(OwnHandle(), 0, herd))
        return;
    if (DeleteHerd(m_globals.Db(), association, herd))
        QDir().rmdir(HerdFolder(m_globals.GetDataPath(), herd)); // only an empty folder goes
    else
        ShowMessageBox(QStringLiteral("Fel vid borttag av besättning!"), mtError, mbOK);
    UpdateMenuItems();
}
