// Closing Dravell: the active child may refuse, the windows close, the placement is kept
// in dravell.ini, and the program that closes last makes the automatic backup. "Avsluta
// alla" first closes the other programs of the suite, each on its own timer.
#include "MainForm.h"
#include "FailureLog.h"

#include "Backup.h"
#include "Globals.h"
#include "IniFile.h"
#include "LumoHtmlHelp.h"
#include "TavoMsgh.h"
#include "VersionInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QTimer>

namespace Dravell {

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (m_formClosed) {
        event->accept(); // closed already; the backup is not made twice
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    m_formClosed = true;
    event->accept();
}

bool TMainForm::FormCloseQuery()
{
    return CanLeaveActiveChild();
}

void TMainForm::FormClose()
{
    SetMainEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!MdiArea()->subWindowList().isEmpty())
        FileCloseAllItemClick();
    try {
        if (DataSheetForm && DataSheetOpen)
            DataSheetForm->close();
        if (MemoForm)
            MemoForm->close();
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Avslutning"));
    }
    Help::Viewer().ShutDown();
    try {
        IniFile ini(m_globals.GetIniFileName());
        const QString section = QStringLiteral("Fönster");
        const QRect bounds = geometry();
        ini.WriteBool(section, QStringLiteral("Maximized"), isMaximized());
        ini.WriteInteger(section, QStringLiteral("Top"), bounds.top());
        ini.WriteInteger(section, QStringLiteral("Height"), bounds.height());
        ini.WriteInteger(section, QStringLiteral("Left"), bounds.left());
        ini.WriteInteger(section, QStringLiteral("Width"), bounds.width());
    } catch (...) {
        // The placement is a convenience; closing goes on without it.
        LogCurrentFailure(QStringLiteral("Fönsterplacering"));
    }
    if (!ZelTaVoMsgHandler || ZelTaVoMsgHandler->CountRunningApps(TZelTaVoMsgHandler::ApplicationHandle()) == 0)
        AutoBackup(m_globals.Db(), statusText());
    QApplication::restoreOverrideCursor();
}

void TMainForm::FileExitAllItemClick()
{
    SetMainEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const quint32 own = TZelTaVoMsgHandler::ApplicationHandle();
    if (!ZelTaVoMsgHandler || ZelTaVoMsgHandler->CountRunningApps(own) == 0) {
        close();
    } else if (ZelTaVoMsgHandler->PrepareCloseApp(own, apAll)) {
        const QString text = QStringLiteral("Avsluta '") + QString::fromUtf8(VersionInfo::ProductName)
            + QStringLiteral("' ?");
        if (ShowMessageBox(text, mtConfirmation, mbOK | mbCancel) == mrOk && ZelTaVoMsgHandler->CloseApp(own, apAll))
            m_closeAllAppTimer->start();
    }
    SetMainEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TMainForm::CloseAppTimerTimer()
{
    close();
}

void TMainForm::CloseAllAppTimerTimer()
{
    m_closeAllAppTimer->stop();
    close();
}

std::function<void(const QString &)> TMainForm::statusText()
{
    return [this](const QString &text) { ShowStatusText(statusBar(), text); };
}

} // namespace Dravell
