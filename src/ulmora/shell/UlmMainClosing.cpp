// Closing Ulmora: the windows close, the placement and settings are kept in ulmora.ini,
// and the program that closes last makes the automatic backup. "Avsluta alla" first asks
// the other programs of the suite to close.
#include "UlmMainForm.h"

#include "Backup.h"
#include "DbDef.h"
#include "IniFile.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "StatusLine.h"
#include "TavoMsgh.h"
#include "UlmGlobals.h"
#include "VersionInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QTimer>

namespace Ulmora {

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!m_formClosed) {
        formClose();
        m_formClosed = true; // the backup is made once
    }
    event->accept();
}

void TMainForm::formClose()
{
    SetMainEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!MdiArea()->subWindowList().isEmpty())
        CloseAllChildren();
    Help::Viewer().ShutDown();
    try {
        IniFile ini(m_globals.IniFileName());
        const QString section = TGlobals::SectionWindow;
        const QRect bounds = normalGeometry().isValid() ? normalGeometry() : geometry();
        ini.WriteBool(section, QStringLiteral("Maximized"), isMaximized());
        ini.WriteInteger(section, QStringLiteral("Top"), bounds.top());
        ini.WriteInteger(section, QStringLiteral("Height"), bounds.height());
        ini.WriteInteger(section, QStringLiteral("Left"), bounds.left());
        ini.WriteInteger(section, QStringLiteral("Width"), bounds.width());
    } catch (...) {
        // The placement is a convenience; closing goes on without it.
    }
    m_globals.WriteSettings();
    if (!ZelTaVoMsgHandler || ZelTaVoMsgHandler->CountRunningApps(TZelTaVoMsgHandler::ApplicationHandle()) == 0)
        AutoBackup(m_globals.Db(), [this](const QString &text) { ::ShowStatusText(statusBar(), text); });
    QApplication::restoreOverrideCursor();
}

void TMainForm::FileExitAllClick()
{
    SetMainEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const quint32 own = TZelTaVoMsgHandler::ApplicationHandle();
    if (!ZelTaVoMsgHandler || ZelTaVoMsgHandler->CountRunningApps(own) <= 0) {
        QApplication::restoreOverrideCursor();
        close();
        return;
    }
    if (ZelTaVoMsgHandler->PrepareCloseApp(own, apAll)) {
        QApplication::restoreOverrideCursor();
        const QString text = QStringLiteral("Avsluta '") + TGlobals::ProductName() + QStringLiteral("' ?");
        if (ShowMessageBox(text, mtConfirmation, mbOK | mbCancel) == mrOk && ZelTaVoMsgHandler->CloseApp(own, apAll))
            m_closeAppTimer->start();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    SetMainEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TMainForm::CloseAppTimerTick()
{
    m_closeAppTimer->stop();
    close();
}

} // namespace Ulmora
