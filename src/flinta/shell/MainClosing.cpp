// Closing Flinta, "Avsluta alla", and Flinta's answers to the requests of the other
// programs of the suite.
#include "Main.h"

#include "Backup.h"
#include "Data.h"
#include "DbDef.h"
#include "IniFile.h"
#include "LumoHtmlHelp.h"
#include "MainBusyFrame.h"
#include "TavoMsgh.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace Flinta {

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A further close event finds the flag set and is accepted without running FormClose again.
    if (!m_formClosed) {
        FormClose();
        m_formClosed = true; // the automatic backup is not made twice
    }
    event->accept();
}

void TMainForm::FormClose()
{
    // The window takes no input while it closes, and the wait cursor set next is taken back by the
    // restore call at the end.
    SetMainEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A window that will not close holds the program no longer than CloseAllMDITimeout.
    if (!CloseAllChildren())
        MarkError(nullptr, nullptr, QStringLiteral("Problem vid stängning"));
    Help::Viewer().ShutDown();
    try {
        IniFile ini(m_globals.IniFileName());
        const QString section = QStringLiteral("Flinta");
        const QRect bounds = geometry();
        ini.WriteBool(section, QStringLiteral("Maximized"), isMaximized());
        ini.WriteInteger(section, QStringLiteral("Top"), bounds.top());
        ini.WriteInteger(section, QStringLiteral("Height"), bounds.height());
        ini.WriteInteger(section, QStringLiteral("Left"), bounds.left());
        ini.WriteInteger(section, QStringLiteral("Width"), bounds.width());
    } catch (const std::exception &) {
        // The placement is a convenience; closing goes on without it.
    }
    // The tables are closed ahead of the automatic backup, which works on the same databases.
    if (DataModule1)
        DataModule1->CloseTables();
    // The backup is made when the handler counts no running programs beside this one, or when
    // there is no handler. While another program of the suite is running, closing Flinta makes no
    // backup.
    if (!ZelTaVoMsgHandler || ZelTaVoMsgHandler->CountRunningApps(OwnHandle()) == 0)
        AutoBackup(m_globals.Db(), StatusText());
    QApplication::restoreOverrideCursor();
}

void TMainForm::FileExitAllItemClick()
{
    // The closing is only noted inside the block and carried out after it, so the busy frame is
    // gone before close() runs.
    bool closing = false;
    {
        TMainBusyFrame busy(*this);
        if (!ZelTaVoMsgHandler || ZelTaVoMsgHandler->CountRunningApps(OwnHandle()) == 0) {
            // With nothing else running there is nobody to ask, and Flinta closes without a
            // question.
            closing = true;
        } else if (ZelTaVoMsgHandler->PrepareCloseApp(OwnHandle(), apAll)) {
            busy.ShowDefaultCursor();
            const QString text = QStringLiteral("Avsluta '") + TGlobals::ProductName() + QStringLiteral("' ?");
            // CloseApp is called only after OK. Flinta itself closes later, from the timer, once
            // this command has returned; on Cancel or a refused request it stays open.
            if (ShowMessageBox(text, mtConfirmation, mbOKCancel) == mrOk
                && ZelTaVoMsgHandler->CloseApp(OwnHandle(), apAll))
                m_closeAllAppTimer->start();
        }
    }
    if (closing)
        close();
}

void TMainForm::CloseAppTimerTimer()
{
    // Stopped before close(), so that the timer cannot fire again while the closing is under way.
    m_closeAppTimer->stop();
    close();
}

void TMainForm::CloseAllAppTimerTimer()
{
    m_closeAllAppTimer->stop();
    close();
}

bool TMainForm::InstallAppMessageHook()
{
    return InstallProgramShell(std::make_unique<TFlintaShell>(*this));
}

// ---- Answers to the other programs --------------------------------------------------------

bool TFlintaShell::CloseChildWindows()
{
    return m_form.CloseAllChildren();
}

void TFlintaShell::reconnect()
{
    TDbGlobals &db = m_form.Settings().Db();
    // The common connection comes before the herd's, and each is opened only when it is down, so
    // repeated calls cost little. OpenHerdDb is called directly because Herd and Association are
    // still set. Results are not passed on; OpenClient asks for the connection afterwards.
    if (!db.CommonConnection().isOpen())
        db.OpenCommonConnection(false);
    const TGlobals &globals = m_form.Settings();
    if (!globals.Herd.isEmpty() && !db.HerdDbConnected())
        db.OpenHerdDb(globals.HerdDbName(), false);
}

bool TFlintaShell::DisconnectDatabase()
{
    // The tables go first, since they read the connections closed below.
    if (DataModule1)
        DataModule1->CloseTables();
    TDbGlobals &db = m_form.Settings().Db();
    // Both results are stored before they are combined; a direct && would leave the herd database
    // open when closing the common one fails.
    const bool common = db.CloseCommonDb();
    const bool herd = db.CloseHerdDb();
    return common && herd;
}

bool TFlintaShell::RefreshClient()
{
    // The connections must be back before the tables are opened and the herd is shown. OpenTables
    // then gets 2 when uteHarst is active at that moment, otherwise 1.
    reconnect();
    if (DataModule1)
        DataModule1->OpenTables(DataModule1->uteHarst.isActive() ? 2 : 1);
    m_form.ShowHerdInStatus();
    m_form.ReadOtherSettings();
    m_form.UpdateMenuItems();
    return true;
}

bool TFlintaShell::ClientExists(int herd)
{
    reconnect();
    // False also when there is no data module to ask, so that answer does not prove the herd
    // unregistered.
    return DataModule1 && DataModule1->HerdRegistered(QString::number(herd));
}

bool TFlintaShell::OpenClient(int herd)
{
    reconnect();
    // The herd is chosen without the version message, and the answer is true only when its
    // database is connected as well.
    return m_form.SelectHerd(QString::number(herd), false) && m_form.Settings().Db().HerdDbConnected();
}

} // namespace Flinta
