// The main window's herd commands: choosing, creating, editing and removing a herd, with
// the other programs of the suite asked first and told afterwards, and the first
// activation that chooses the herd to start with.
#include "Main.h"

#include "About.h"
#include "Besbort.h"
#include "Bespick.h"
#include "Besupp.h"
#include "Data.h"
#include "DbDef.h"
#include "HerdDatabases.h"
#include "IniFile.h"
#include "MainBusyFrame.h"
#include "Nybes.h"
#include "Ovrinst.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace Flinta {

namespace {

// The ini section that holds the window's position, size and maximized state.
const QString kPlacement = QStringLiteral("Flinta");

} // namespace

// Switches the program to a herd and returns false if an exception was thrown on the way. True
// does not promise an open database, so FormActivate also asks HerdDbConnected.
bool TMainForm::SelectHerd(const QString &herd, bool showVersionMessage)
{
    bool result = false;
    // The herd's folder is made first, so that it exists when the database in it is opened.
    QDir().mkpath(HerdFolder(m_globals.DataPath(), herd.toInt()));
    try {
        m_globals.SelectHerd(herd, showVersionMessage);
        if (m_globals.Db().HerdDbConnected()) {
            if (DataModule1)
                DataModule1->OpenTables(1);
            MarkHerdForBackup(m_globals.Db(), m_globals.Herd.toInt());
        }
        // Reached only when nothing above has thrown, so a herd that failed to open is not
        // remembered as the current one.
        IniFile(m_globals.IniFileName())
            .WriteString(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), m_globals.Herd);
        result = true;
    } catch (const std::exception &) {
        result = false;
    }
    // Done after a failure too, as the herd or the connection may have changed before the
    // exception.
    ShowHerdInStatus();
    UpdateMenuItems();
    return result;
}

void TMainForm::ShowHerdInStatus()
{
    const QString text = m_globals.HerdText();
    // Without a herd number the panel is emptied, rather than showing a lone blank and a name.
    StatusPanel(1)->setText(text.trimmed().isEmpty() ? QString() : text + u' ' + m_globals.HerdName());
}

// Creates a herd, switches to it and then opens its details. Returns false if the user cancels or
// a step fails; the outcome of the details dialog does not matter.
bool TMainForm::NewHerd(bool cancelAllowed)
{
    bool result = false;
    {
        TNyBesDlg dialog(m_globals.Db(), this);
        dialog.Buttons.CancelBtn->setEnabled(cancelAllowed);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const int herd = dialog.GetIdBesText().toInt();
        TMainBusyFrame busy(*this);
        // The other programs are asked before anything is changed here, and a no from them leaves
        // the child windows open. The tables are closed only after both conditions hold.
        if (ZelTaVoMsgHandler->PrepareNewClient(OwnHandle(), apAll, herd) && CloseAllChildren()) {
            if (DataModule1)
                DataModule1->CloseTables();
            if (dialog.AddChosenHerdDatabase(m_globals.Db())) {
                if (SelectHerd(QString::number(herd), false)) {
                    // Sent only once this program has switched, so the others do not follow to a
                    // herd that could not be opened.
                    ZelTaVoMsgHandler->ChangeClient(OwnHandle(), apAll, herd);
                    result = true;
                }
            } else {
                busy.ShowDefaultCursor();
                ShowMessageBox(QStringLiteral("Fel vid skapande av ny besättning"), mtError, mbOK);
            }
        }
    }
    // Waits until the block above has ended, so that the dialog and the busy state are gone before
    // the next dialog opens.
    if (result)
        FileBesUppItemClick();
    return result;
}

bool TMainForm::PickHerd(bool cancelAllowed)
{
    TBesPickDlg dialog(m_globals.Db(), this);
    dialog.Buttons.CancelBtn->setEnabled(cancelAllowed);
    if (dialog.ShowModal() != QDialog::Accepted)
        return false;
    const QString herd = dialog.GetIdBesNr();
    TMainBusyFrame busy(*this);
    // The order matters: ask the others, close the child windows, then switch. The first step that
    // fails stops the rest, and ChangeClient is not sent.
    if (ZelTaVoMsgHandler->PrepareChangeClient(OwnHandle(), apAll, herd.toInt()) && CloseAllChildren()
        && SelectHerd(herd, true)) {
        ZelTaVoMsgHandler->ChangeClient(OwnHandle(), apAll, herd.toInt());
        return true;
    }
    return false;
}

void TMainForm::FileBesValItemClick()
{
    PickHerd(true);
}

void TMainForm::FileNyBesItemClick()
{
    NewHerd(true);
}

void TMainForm::FileBesUppItemClick()
{
    // Kept for the comparison below: an unchanged association needs only a refresh in the other
    // programs, a changed one the full change of herd, with asking, closing and reopening.
    const QString before = m_globals.Association;
    TBesUppDlg dialog(m_globals.Db(), this);
    if (dialog.ShowModal() != QDialog::Accepted)
        return;
    // The association may have changed: the herd register knows the new one.
    m_globals.Association = QString::number(dialog.GetIdFor());
    ShowHerdInStatus();
    if (DataModule1)
        DataModule1->OpenTables(2);
    if (m_globals.Association == before) {
        ZelTaVoMsgHandler->RefreshClient(OwnHandle(), apAll);
    } else if (ZelTaVoMsgHandler->PrepareChangeClient(OwnHandle(), apAll, m_globals.Herd.toInt())
               && CloseAllChildren() && SelectHerd(m_globals.Herd, false)) {
        ZelTaVoMsgHandler->ChangeClient(OwnHandle(), apAll, m_globals.Herd.toInt());
    }
}

void TMainForm::FileTabortBesItemClick()
{
    TBesBortDlg dialog(m_globals.Db(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int herd = dialog.GetIdBesNr().toInt();
    const int association = dialog.GetIdForNr().toInt();
    TMainBusyFrame busy(*this);
    // Nothing has been deleted yet, so a refusal from another program leaves the herd as it was.
    if (!ZelTaVoMsgHandler->PrepareDeleteClient(OwnHandle(), apAll, herd))
        return;
    if (DeleteHerd(m_globals.Db(), association, herd)) {
        QDir().rmdir(HerdFolder(m_globals.DataPath(), herd)); // only an empty folder goes
    } else {
        busy.ShowDefaultCursor();
        ShowMessageBox(QStringLiteral("Fel vid borttag av besättning!"), mtError, mbOK);
    }
    UpdateMenuItems();
}

// On the first activation this performs the rest of the start: placement, settings, splash, then
// the choice of herd. Later activations only clear leftover wait cursors.
void TMainForm::FormActivate()
{
    if (!FirstActivation) {
        // Override cursors are stacked and each call removes one, hence the loop.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return;
    }
    try {
        const IniFile ini(m_globals.IniFileName());
        if (ini.ReadBool(kPlacement, QStringLiteral("Maximized"), false)) {
            showMaximized();
        } else {
            const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 800, 600);
            // Without stored values the window is 800 by 600 and centred. On an available area of
            // 1920 by 1040 that gives left (1920 - 800) / 2 = 560 and top (1040 - 600) / 2 = 220;
            // on a smaller screen qMax keeps both at 0.
            const int top = ini.ReadInteger(kPlacement, QStringLiteral("Top"), qMax(0, (screen.height() - 600) / 2));
            const int height = ini.ReadInteger(kPlacement, QStringLiteral("Height"), 600);
            const int left = ini.ReadInteger(kPlacement, QStringLiteral("Left"), qMax(0, (screen.width() - 800) / 2));
            const int width = ini.ReadInteger(kPlacement, QStringLiteral("Width"), 800);
            showNormal();
            setGeometry(left, top, width, height);
        }
        SetApplicationShowHint(ini.ReadBool(QStringLiteral("Övrigt"), QStringLiteral("Hints"), true));
    } catch (const std::exception &) {
        // The placement is a convenience; the start goes on without it.
    }
    QApplication::processEvents();
    ReadOtherSettings();

    if (OtherModulesRunning == 0) {
        // QPointer becomes null if the splash window is deleted while events run, so the loop ends
        // whether it is hidden or deleted.
        QPointer<TSplashDlg> splash = new TSplashDlg;
        splash->show();
        splash->repaint();
        while (splash && splash->isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (TavoGlobals)
        TavoGlobals->ShowStartInfo();

    // Starts with the herd the message handler names as current; without a handler the candidate
    // is 0.
    const QString candidate = QString::number(ZelTaVoMsgHandler ? ZelTaVoMsgHandler->GetCurrentClient() : 0);
    bool selected = false;
    if (DataModule1 && DataModule1->HerdRegistered(candidate))
        selected = SelectHerd(candidate, false) && m_globals.Db().HerdDbConnected();
    const int herdCount = DataModule1 ? DataModule1->HerdCount() : 0;
    switch (FirstActivationHerdStep(herdCount, selected, OtherModulesRunning)) {
    // Cancel is disabled in both dialogs here, because there is no herd yet to fall back on.
    case TFirstHerdStep::NewHerd: NewHerd(false); break;
    case TFirstHerdStep::PickHerd: PickHerd(false); break;
    case TFirstHerdStep::None: break;
    }
    FirstActivation = false;

    // The window is enabled only after the herd step, so the user cannot start a command before it
    // is done.
    SetMainEnabled(true);
    TDbGlobals::ShowWrongDbVersion(TDbGlobals::CommonDbName, m_globals.Db().CommonDbOutdated);
    UpdateMenuItems();
    QApplication::processEvents();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace Flinta
