#include "ProgramStartup.h"

#include "DbDef.h"
#include "DbStartup.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QGuiApplication>

namespace {

const QString kRebuildTool = QStringLiteral("Rekonstruera databas");

} // namespace

QString RebuildToolMutexName()
{
    return kRebuildTool + QStringLiteral(" - ") + GetFileVersionValue(QStringLiteral("ProductName"));
}

TProgramStartup::TProgramStartup(TProgramStartupParams params, QStringList arguments)
    : m_params(std::move(params)), m_arguments(std::move(arguments))
{
}

TProgramStartup::~TProgramStartup()
{
    if (m_cursorSet)
        QGuiApplication::restoreOverrideCursor();
    if (m_servicesInstalled)
        Host::SetServices(m_previousServices);
    m_settings.reset();
    if (TavoGlobals == m_tavo.get())
        TavoGlobals = nullptr;
    m_tavo.reset();
    if (DbGlobals == m_db.get())
        DbGlobals = nullptr;
    m_db.reset();
    if (ZelTaVoMsgHandler == m_handler.get())
        ZelTaVoMsgHandler = nullptr;
    m_handler.reset();
}

bool TProgramStartup::Fail(const QString &text, int kind)
{
    ShowMessageBox(text, TMsgDlgType(kind), mbOK);
    m_exitCode = 1;
    return false;
}

bool TProgramStartup::Run()
{
    try {
        return runSteps();
    } catch (const std::exception &error) {
        // A failure no step expects (a herd text that is no number, a broken file): its
        // text, and the start ends with what was made so far freed by the destructor.
        return Fail(QString::fromUtf8(error.what()), mtError);
    }
}

bool TProgramStartup::runSteps()
{
    // The program's name is its title in message boxes and captions, also in the boxes of
    // the first steps. It is not set as the display name: the window system would add that
    // to every title that does not end with it, and "Dravell - [Kokalender]" would read
    // "Dravell - [Kokalender] — Dravell".
    QCoreApplication::setApplicationName(m_params.moduleName);
    if (!IsSupportedWindows())
        return Fail(QStringLiteral("Programmet kan inte startas under detta operativsystem!"), mtInformation);
    DisableWindowsGhosting();
    PrepareLibraries();

    m_handler = std::make_unique<TZelTaVoMsgHandler>();
    ZelTaVoMsgHandler = m_handler.get();
    if (!m_handler->ErrorText.isEmpty())
        return Fail(m_handler->ErrorText, mtError);
    m_handler->AppId = m_params.appId;

    if (!m_handler->AcquireSingleInstance(TZelTaVoMsgHandler::ApplicationHandle())) {
        m_otherInstance = true; // the running copy comes to the front
        m_exitCode = 0;
        OtherInstanceRuns();
        return false;
    }

    if (MutexExists(RebuildToolMutexName())) {
        const QString &module = m_params.moduleName;
        return Fail(QStringLiteral("Modulen '") + module + QStringLiteral("' ") + m_params.rebuildRefusalWords + QStringLiteral(" '") + kRebuildTool
                        + QStringLiteral("' körs.\n\nAvsluta '") + kRebuildTool + QStringLiteral("' och försök igen!\n"),
                    mtInformation);
    }

    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    m_cursorSet = true;
    Help::SetHelpFile(GetProgramFolder() + m_params.helpFile);

    if (m_params.databaseFirst) {
        m_db = std::make_unique<TDbGlobals>();
        DbGlobals = m_db.get();
    }
    m_tavo = std::make_unique<TTavoGlobals>(m_params.appId, m_handler.get());
    TavoGlobals = m_tavo.get();
    if (!m_db) {
        m_db = std::make_unique<TDbGlobals>();
        DbGlobals = m_db.get();
    }

    // The database folder, the former herd register's rebuild and the common database;
    // each failure has shown its reason.
    if (!StartDatabases(*m_db, m_tavo->GetFerboDataFolder())) {
        m_exitCode = 1;
        return false;
    }

    if (m_params.createSettings)
        m_settings = m_params.createSettings(*m_db, *m_tavo);
    if (m_settings) {
        m_previousServices = Host::SetServices(m_settings.get());
        m_servicesInstalled = true;
    }

    ExamineArguments();
    QGuiApplication::restoreOverrideCursor();
    m_cursorSet = false;
    return true;
}
