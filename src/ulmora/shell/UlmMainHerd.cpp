// The main window's herd commands and its first activation: the herd is chosen, added,
// edited or removed with the other programs of the suite asked first and told afterwards.
#include "UlmMainForm.h"

#include "About.h"
#include "Besbort.h"
#include "Bespick.h"
#include "Besupp.h"
#include "DamagedDatabase.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "FdmUlmor.h"
#include "HerdDatabases.h"
#include "IniFile.h"
#include "MainBusyFrame.h"
#include "Nybes.h"
#include "Ovrinst.h"
#include "ProgramMessageBox.h"
#include "StatusLine.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "UlmGlobals.h"
#include "UlmRoutines.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace Ulmora {

namespace {

// Names this program as the sender in each announcement below, whether it prepares, makes or
// refreshes a change.
quint32 OwnHandle() { return TZelTaVoMsgHandler::ApplicationHandle(); }

// The herd-details dialog with this program's closing step: the association number is
// stored only while its field is shown.
class TUlmBesUppDlg : public TBesUppDlg {
public:
    using TBesUppDlg::TBesUppDlg;
    void accept() override
    {
        // isVisibleTo asks whether the box is hidden within the dialog itself, so the answer
        // doesn't depend on the dialog being on screen. The number is zeroed before the inherited
        // accept runs, which therefore works with 0.
        if (!gbxIdFor->isVisibleTo(this))
            SetIdFor(0);
        TBesUppDlg::accept();
    }
};

} // namespace

// Makes a herd current and reports whether it can be worked with. A failure is not rolled back:
// settings, status bar and menus follow m_globals in either case. It neither asks nor tells the
// other programs, so callers do their Prepare call before it and announce the change only when it
// returns true.
bool TMainForm::SelectHerd(int herd, bool showMessages)
{
    EnsureDirectory(HerdFolder(m_globals.DataPath(), herd));
    bool opened = m_globals.SelectHerd(herd, showMessages);
    // HerdDbName takes no herd number and goes by m_globals, so the damage check runs only if the
    // failed herd did become the current one. After an accepted restore the opening is tried once
    // more, and that result counts.
    if (!opened && !showMessages && m_globals.Herd == herd) {
        // Even the quiet first activation names a damaged herd database and offers its
        // backup: a herd that silently stays closed looks like a herd without data.
        const QString name = m_globals.HerdDbName();
        const QString damage = DatabaseDamage(m_globals.Db().DatabaseFolder(), name);
        if (!damage.isEmpty() && OfferRestoreOfDamaged(m_globals.Db(), name, DamageMessage(name, damage)))
            opened = m_globals.SelectHerd(herd, showMessages);
    }
    m_globals.WriteSettings();
    // Success is the herd being the barn journal's and its database open.
    const bool success = opened && m_globals.CurrentHerdRegistered();
    // A herd that failed to open, or is not registered, is not marked.
    if (success)
        MarkHerdForBackup(m_globals.Db(), m_globals.Herd);
    ShowHerdInStatusBar();
    UpdateMenuState();
    return success;
}

// Adds a herd and switches to it. False means cancelled, refused or failed; the details dialog
// that follows a success doesn't alter the result.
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
        // The order matters, as each step runs only if the one before succeeded: the other
        // programs agree, the child windows close, the database is added, and the herd is
        // selected. A refusal from another program thus comes before any window is closed or
        // database added.
        if (ZelTaVoMsgHandler->PrepareNewClient(OwnHandle(), 0, herd) && CloseTaggedChildren()
            && dialog.AddChosenHerdDatabase(m_globals.Db())
            && SelectHerd(herd, false)) {
            ZelTaVoMsgHandler->ChangeClient(OwnHandle(), 0, herd);
            result = true;
        }
    }
    // The inner block has ended by now, so the herd dialog and the busy frame are gone before the
    // next modal dialog opens.
    if (result)
        FileBesUppClick();
    return result;
}

bool TMainForm::PickHerd(bool cancelAllowed)
{
    TBesPickDlg dialog(m_globals.Db(), this);
    dialog.Buttons.CancelBtn->setEnabled(cancelAllowed);
    if (dialog.ShowModal() != QDialog::Accepted)
        return false;
    const int herd = dialog.GetIdBesNr().toInt();
    TMainBusyFrame busy(*this);
    // Same chain as for a new herd, but with messages on, so SelectHerd skips its own damage check
    // here.
    if (ZelTaVoMsgHandler->PrepareChangeClient(OwnHandle(), 0, herd) && CloseTaggedChildren() && SelectHerd(herd, true)) {
        ZelTaVoMsgHandler->ChangeClient(OwnHandle(), 0, herd);
        return true;
    }
    return false;
}

void TMainForm::FileBesValClick()
{
    if (CheckBrowseMode())
        PickHerd(true);
}

void TMainForm::FileNyBesClick() { NewHerd(true); }

void TMainForm::FileBesUppClick()
{
    // Both values are taken before the dialog, since the selection afterwards reads the herd's
    // data again.
    const int before = m_globals.Association;
    const int herd = m_globals.Herd;
    TUlmBesUppDlg dialog(m_globals.Db(), this);
    const int answer = dialog.ShowModal();
    // The herd's rows may have changed: the data module's copies follow, on their rows.
    if (m_dmu) {
        // This is done even after a cancelled dialog.
        RefreshTable(*m_dmu->uteMedReg, true);
        RefreshTable(*m_dmu->uteBesJourn, true);
    }
    if (answer != QDialog::Accepted)
        return;
    // Goes to m_globals directly, which avoids writing the settings and marking the herd for
    // backup for a mere re-read.
    m_globals.SelectHerd(herd, false); // the scheme flags are read again
    ShowHerdInStatusBar();
    // An unchanged association needs only a refresh in the other programs. A changed one, say 12
    // to 15, is handled as a change of herd although the herd number is the same: permission,
    // closed child windows, a full selection, then the announcement.
    if (m_globals.Association == before) {
        ZelTaVoMsgHandler->RefreshClient(OwnHandle(), 0);
    } else if (ZelTaVoMsgHandler->PrepareChangeClient(OwnHandle(), 0, herd) && CloseTaggedChildren()) {
        TMainBusyFrame busy(*this);
        if (SelectHerd(herd, false))
            ZelTaVoMsgHandler->ChangeClient(OwnHandle(), 0, herd);
    }
}

void TMainForm::FileTabortBesClick()
{
    TBesBortDlg dialog(m_globals.Db(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int herd = dialog.GetIdBesNr().toInt();
    const int association = dialog.GetIdForNr().toInt();
    TMainBusyFrame busy(*this);
    // A refusal ends the command before anything is deleted.
    if (!ZelTaVoMsgHandler->PrepareDeleteClient(OwnHandle(), 0, herd))
        return;
    if (DeleteHerd(m_globals.Db(), association, herd)) {
        QDir().rmdir(HerdFolder(m_globals.DataPath(), herd)); // only an empty folder goes
    } else {
        // The busy frame lives until the method returns, so the normal cursor is brought back for
        // the message box.
        busy.ShowDefaultCursor();
        ShowMessageBox(QStringLiteral("Fel vid borttag av besättning!"), mtError, mbOK);
    }
    UpdateMenuState();
}

void TMainForm::ShowHerdInStatusBar()
{
    QString text;
    // With no herd, number 0, the panel is emptied.
    if (m_globals.Herd > 0)
        text = m_globals.HerdText() + QLatin1Char(' ') + m_globals.HerdName();
    StatusPanel(1)->setText(text);
}

void TMainForm::FormActivate()
{
    if (FirstActivation) {
        const IniFile ini(m_globals.IniFileName());
        const QString section = TGlobals::SectionWindow;
        if (ini.ReadBool(section, QStringLiteral("Maximized"), false)) {
            showMaximized();
        } else {
            const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 800, 600);
            // The default size is cut to the screen and serves for values missing from the
            // settings. With 800 by 600 on a 1920 by 1080 area, Left becomes 560 and Top 240.
            const QSize size = DefaultSize().boundedTo(screen.size());
            const int top = ini.ReadInteger(section, QStringLiteral("Top"), qMax(0, (screen.height() - size.height()) / 2));
            const int height = ini.ReadInteger(section, QStringLiteral("Height"), size.height());
            const int left = ini.ReadInteger(section, QStringLiteral("Left"), qMax(0, (screen.width() - size.width()) / 2));
            const int width = ini.ReadInteger(section, QStringLiteral("Width"), size.width());
            showNormal();
            setGeometry(left, top, width, height);
        }
        SetApplicationShowHint(ini.ReadBool(TGlobals::SectionOther, QStringLiteral("Hints"), true));
        QApplication::processEvents();

        if (RunningModules == 0) {
            QPointer<TSplashDlg> splash = new TSplashDlg;
            splash->LogoIndex = 2;
            splash->show();
            splash->repaint();
            // The QPointer turns null if the dialog is deleted while events run, so the loop ends
            // whether the splash is hidden or destroyed.
            while (splash && splash->isVisible())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        if (TavoGlobals)
            TavoGlobals->ShowStartInfo();

        const int herd = ZelTaVoMsgHandler ? ZelTaVoMsgHandler->GetCurrentClient() : 0;
        bool opened = false;
        // Without a message handler the herd is 0. A herd that is not registered is not tried, and
        // opened stays false for the choice below.
        if (m_globals.HerdRegistered(herd))
            opened = SelectHerd(herd, false);
        switch (FirstActivationHerdStep(m_globals.HerdCount(), opened, RunningModules)) {
        // False disables the Cancel button in this dialog and in the herd choice.
        case TFirstHerdStep::NewHerd: NewHerd(false); break;
        case TFirstHerdStep::PickHerd: PickHerd(false); break;
        case TFirstHerdStep::None: break;
        }
        SetMainEnabled(true);
        TDbGlobals::ShowWrongDbVersion(QStringLiteral("Common"), m_globals.Db().CommonDbOutdated);
        UpdateMenuState();
        QApplication::processEvents();
    }
    FirstActivation = false;
    // Override cursors form a stack and each restore removes one, hence the loop until none is
    // left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TMainForm::ProgramActivating()
{
    // Changes the other programs made show when the user comes back.
    if (!FirstActivation && m_dmu && m_globals.Db().HerdDbConnected()) {
        try {
            m_dmu->RefreshHerdTables();
        } catch (const std::exception &) {
            // A table that cannot be read now is read at its next opening.
        }
    }
}

} // namespace Ulmora
