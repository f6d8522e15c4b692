// The main window's herd commands: the first activation, opening, choosing, creating,
// editing and removing a herd, with the other programs of the suite asked first and told
// afterwards.
#include "FerboMainForm.h"
#include "WindowPlacement.h"

#include "About.h"
#include "Besbort.h"
#include "Bespick.h"
#include "Besupp.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "ProgramMessageBox.h"
#include "HerdDatabases.h"
#include "IniFile.h"
#include "MainBusyFrame.h"
#include "Nybes.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>

namespace Ferbo {

namespace {

// An application-wide event filter that swallows tooltip events: returning true from eventFilter
// ends the delivery, so no widget gets the chance to show its hint. Other events pass on
// untouched.
class HintSwitch : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::ToolTip || QObject::eventFilter(watched, event);
    }
};

// The static pointer doubles as the state: while it is set, hints are off. A repeated call with
// the same value therefore does nothing, and the filter is never installed twice. Switching on
// removes and deletes it.
void SetHints(bool on)
{
    static HintSwitch *filter = nullptr;
    if (on && filter) {
        qApp->removeEventFilter(filter);
        delete filter;
        filter = nullptr;
    } else if (!on && !filter) {
        filter = new HintSwitch;
        qApp->installEventFilter(filter);
    }
}
} // namespace

// True only when the herd's database is open at the end. An exception on the way counts as a
// failure and is not passed on, so callers need only test the result.
bool TMainForm::SelectHerd(const QString &herd, bool showVersion)
{
    bool result = false;
    // mkpath also succeeds when the folder is already there, so this serves new and existing herds
    // alike. It comes first so that the folder is in place when the herd is selected.
    QDir().mkpath(HerdFolder(m_globals.DataPath(), herd.toInt()));
    try {
        m_globals.SelectHerd(herd, showVersion);
        if (m_db.HerdDbConnected()) {
            if (m_data) m_data->OpenTables(1);
            MarkHerdForBackup(m_db, m_globals.Herd.toInt());
            if (!m_globals.MoveSendingFilesToDb())
                ShowMessageBox(QStringLiteral("Fel vid flytt av sändningsfiler till databas"), mtError, mbOK);
        }
        // Reached even when the database did not open, so the ini file can name a herd that is
        // chosen but not open. An exception above skips it and leaves the earlier entry.
        IniFile(m_globals.IniFileName()).WriteString(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), m_globals.Herd);
        // A herd whose database did not open (damaged, or of another version) is chosen but
        // not opened: no success, so that the caller offers the choice of herds again.
        result = m_db.HerdDbConnected();
    } catch (const std::exception &) {
        result = false;
    }
    // Done after a failure too, so that the panel and the menus follow the state actually reached.
    ShowHerdInStatus();
    UpdateMenuItems();
    return result;
}

// The result tells whether the herd's database was added, not whether it could be opened: if
// SelectHerd fails, the other programs are not told of a change, yet the result is still true and
// the herd's details are offered for editing.
bool TMainForm::NewHerd(bool cancelAllowed)
{
    bool result = false;
    {
        // The inner block ends the life of the dialog and the busy frame before
        // FileBesUppItemClick opens the next dialog.
        TNyBesDlg dialog(m_db, this);
        dialog.Buttons.CancelBtn->setEnabled(cancelAllowed);
        if (dialog.exec() != QDialog::Accepted) return false;
        const int herd = dialog.GetIdBesText().toInt();
        TMainBusyFrame busy(*this);
        // The other programs are asked first; if they refuse, the short circuit leaves this
        // program's own windows open.
        if (ZelTaVoMsgHandler->PrepareNewClient(OwnHandle(), apAll, herd) && CloseAllChildren()) {
            if (m_data) m_data->CloseTables();
            if (dialog.AddChosenHerdDatabase(m_db)) {
                if (SelectHerd(QString::number(herd), false)) ZelTaVoMsgHandler->ChangeClient(OwnHandle(), apAll, herd);
                result = true;
            } else {
                busy.ShowDefaultCursor();
                ShowMessageBox(QStringLiteral("Fel vid skapande av ny besättning"), mtError, mbOK);
            }
        }
    }
    if (result) FileBesUppItemClick();
    return result;
}

bool TMainForm::PickHerd(bool cancelAllowed)
{
    TBesPickDlg dialog(m_db, this);
    dialog.Buttons.CancelBtn->setEnabled(cancelAllowed);
    if (dialog.ShowModal() != QDialog::Accepted) return false;
    const QString herd = dialog.GetIdBesNr();
    TMainBusyFrame busy(*this);
    bool result = false;
    // Each step runs only if the one before succeeded: consent, closing the windows, opening the
    // herd. The others hear of the change only after all three.
    if (ZelTaVoMsgHandler->PrepareChangeClient(OwnHandle(), apAll, herd.toInt()) && CloseAllChildren()
        && SelectHerd(herd, true)) {
        ZelTaVoMsgHandler->ChangeClient(OwnHandle(), apAll, herd.toInt());
        result = true;
    }
    return result;
}

void TMainForm::FileBesUppItemClick()
{
    const QString before = m_globals.Association;
    int association = 0;
    {
        TBesUppDlg dialog(m_db, this);
        const int result = dialog.ShowModal();
        association = dialog.GetIdFor();
        // The dialog may have saved part of its rows before it failed: the shared tables
        // are read again either way.
        if (m_data) {
            for (TableDataSet *table : {&m_data->uteMedReg, &m_data->uteBesJourn})
                if (table->isActive()) RefreshTable(*table, true);
        }
        if (result != QDialog::Accepted) return;
    }
    ShowHerdInStatus();
    if (m_data) m_data->OpenTables(2);
    const int herd = m_globals.Herd.toInt();
    // With an unchanged association, for example 7 against the stored "7", the others only
    // refresh. A changed one takes the full route of a herd switch, though the herd number is the
    // same: consent, closed windows, the herd selected anew, then the announcement.
    if (QString::number(association) == before) {
        ZelTaVoMsgHandler->RefreshClient(OwnHandle(), apAll);
    } else if (ZelTaVoMsgHandler->PrepareChangeClient(OwnHandle(), apAll, herd) && CloseAllChildren()) {
        TMainBusyFrame busy(*this);
        if (SelectHerd(m_globals.Herd, false)) ZelTaVoMsgHandler->ChangeClient(OwnHandle(), apAll, herd);
    }
}

void TMainForm::FileTabortBesItemClick()
{
    TBesBortDlg dialog(m_db, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const int herd = dialog.GetIdBesNr().toInt();
    const int association = dialog.GetIdForNr().toInt();
    TMainBusyFrame busy(*this);
    // A refusal ends the command before anything is deleted.
    if (!ZelTaVoMsgHandler->PrepareDeleteClient(OwnHandle(), apAll, herd)) return;
    if (DeleteHerd(m_db, association, herd)) {
        QDir().rmdir(HerdFolder(m_globals.DataPath(), herd)); // only an empty folder goes
    } else {
        busy.ShowDefaultCursor();
        ShowMessageBox(QStringLiteral("Fel vid borttag av besättning!"), mtError, mbOK);
    }
    UpdateMenuItems();
}

void TMainForm::FormActivate()
{
    if (!FirstActivation) return;
    struct Cursor {
        // Unwinds the whole stack of override cursors on every way out, exceptions included. The
        // wait cursor set near the end relies on this, as nothing else here restores it.
        ~Cursor()
        {
            while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        }
    } cursor;
    const IniFile ini(m_globals.IniFileName());
    const QString section = QStringLiteral("Ferbo");
    if (ini.ReadBool(section, QStringLiteral("Maximized"), false)) {
        showMaximized();
    } else {
        // Without stored values the window is 800 by 600 and centred: a work area of 1920 by 1040
        // gives left 560 and top 220. On a smaller area qMax keeps the offsets at 0.
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 800, 600);
        const int top = ini.ReadInteger(section, QStringLiteral("Top"), qMax(0, (screen.height() - 600) / 2));
        const int height = ini.ReadInteger(section, QStringLiteral("Height"), 600);
        const int left = ini.ReadInteger(section, QStringLiteral("Left"), qMax(0, (screen.width() - 800) / 2));
        const int width = ini.ReadInteger(section, QStringLiteral("Width"), 800);
        // A size kept from a larger screen is not taken as it is: the window stays in sight.
        const QRect stored(left, top, width > 0 ? width : 800, height > 0 ? height : 600);
        // Shown before measuring, because the frame's size is known only once the window system
        // has decorated the window.
        showNormal();
        // The frame around the window must fit too.
        const QRect outer = frameGeometry(), inner = geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        // setGeometry takes the area inside the frame, so the margins are added for the fitting
        // and taken off again. With margins of 8, 30, 8 and 8, a stored 800 by 600 is fitted as
        // 816 by 638.
        setGeometry(FitIntoWorkArea(stored.marginsAdded(frame), screen).marginsRemoved(frame));
    }
    SetHints(ini.ReadBool(QStringLiteral("Övrigt"), QStringLiteral("Hints"), true));
    QApplication::processEvents();
    ReadOtherSettings();
    ReadJournalFilter();
    if (OtherModulesRunning == 0 && ShowSplash) {
        // The splash frees itself when it closes.
        QPointer<TSplashDlg> splash = new TSplashDlg;
        splash->show();
        splash->repaint();
        while (splash && splash->isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (TavoGlobals) TavoGlobals->ShowStartInfo();

    bool opened = false;
    const QString herd = ZelTaVoMsgHandler ? QString::number(ZelTaVoMsgHandler->GetCurrentClient()) : QString();
    if (m_data && m_data->HerdRegistered(herd)) opened = SelectHerd(herd, false);
    const int herds = m_data ? m_data->HerdCount() : 0;
    // No herds: one must be created, without a cancel button. One herd that opened: no question.
    // Three herds: the choice is shown if this program runs alone, even though one opened; with
    // others running, only if opening failed.
    if (herds == 0)
        NewHerd(false);
    else if (!opened || (OtherModulesRunning == 0 && herds > 1))
        PickHerd(false);
    FirstActivation = false;
    if (m_db.HerdDbConnected() && OtherModulesRunning == 0 && m_data && m_data->HerdCount() > 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_data->OpenTables(1);
        ShowHerdInStatus();
    }
    SetMainEnabled(true);
    TDbGlobals::ShowWrongDbVersion(TDbGlobals::CommonDbName, m_db.CommonDbOutdated);
    // Comes after the herd choice and the enabling of the window, so the menus reflect the final
    // state.
    UpdateMenuItems();
    QApplication::processEvents();
}

} // namespace Ferbo
