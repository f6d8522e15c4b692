/*
 * Takes the program from its command line to the point where the main window can be made, and
 * undoes the same steps at the end. Run wraps runSteps, which makes the message handler, then the
 * databases, then TGlobals on top of both, and reads the arguments last because they need
 * TGlobals. A step that cannot go on returns false with the exit code set, and the destructor
 * frees whatever exists by then. Each shared object is also published through a program-wide
 * pointer.
 */
#include "DravellStartup.h"

#include "DbDef.h"
#include "DbStartup.h"
#include "Errors.h"
#include "Globals.h"
#include "IndData.h"
#include "LumoHtmlHelp.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QApplication>
#include <QChartView>
#include <QCursor>
#include <QGuiApplication>
#include <QTextStream>

namespace {

const QString kModuleName = QStringLiteral("Dravell");
// Part of the mutex name as well as of the message: rewording it also changes which mutex is
// looked for.
const QString kRebuildTool = QStringLiteral("Rekonstruera databas");

} // namespace

QString RebuildToolMutexName()
{
    return kRebuildTool + QStringLiteral(" - ") + TGlobals::GetProductName();
}

// The match is case-sensitive and looks at the first argument only; "/INL:" with no herd after it
// still counts.
bool ImportRequested(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first().left(5) == QLatin1String("/INL:");
}

DravellStartup::DravellStartup(QStringList arguments) : m_arguments(std::move(arguments)) {}

// Frees users before what they use: TGlobals was built on m_db and m_tavo, and m_tavo on the
// handler. A program-wide pointer is cleared only while it still names this object's own instance.
DravellStartup::~DravellStartup()
{
    // The data module's query reads the herd connection: it goes before the databases.
    if (IndDataDM == m_indData.get())
        IndDataDM = nullptr;
    m_indData.reset();
    if (m_cursorSet)
        QGuiApplication::restoreOverrideCursor();
    // The host must let go of TGlobals before it is freed below.
    if (m_servicesInstalled)
        Host::SetServices(static_cast<Host::Services *>(m_previousServices));
    if (Globals == m_globals.get())
        Globals = nullptr;
    m_globals.reset();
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

TIndDataDM *DravellStartup::CreateIndDataDM()
{
    if (!m_indData) {
        m_indData = std::make_unique<TIndDataDM>();
        IndDataDM = m_indData.get();
    }
    return m_indData.get();
}

// Returns false so that a step can show its message, set the exit code and leave in one statement.
bool DravellStartup::fail(const QString &text, int kind)
{
    ShowMessageBox(text, TMsgDlgType(kind), mbOK);
    m_exitCode = 1;
    return false;
}

bool DravellStartup::Run()
{
    try {
        return runSteps();
    } catch (const std::exception &error) {
        // A failure no step expects (a herd text that is no number, a broken file): its
        // text, and the start ends with what was made so far freed by the destructor.
        return fail(QString::fromUtf8(error.what()), mtError);
    }
}

bool DravellStartup::runSteps()
{
    if (!IsSupportedWindows())
        return fail(QStringLiteral("Programmet kan inte startas under detta operativsystem!"), mtInformation);
    DisableWindowsGhosting();
    {
        // The chart library must be usable before any window exists.
        QChartView probe;
    }

    m_handler = std::make_unique<TZelTaVoMsgHandler>();
    ZelTaVoMsgHandler = m_handler.get();
    if (!m_handler->ErrorText.isEmpty())
        return fail(m_handler->ErrorText, mtError);
    m_handler->AppId = apDravell;

    // Tested before any database is opened, so a second copy ends without touching them.
    if (!m_handler->AcquireSingleInstance(TZelTaVoMsgHandler::ApplicationHandle())) {
        m_otherInstance = true; // the running copy comes to the front
        m_exitCode = 0;
        if (ImportRequested(m_arguments)) {
            // A script that starts the import must not take "nothing imported" for success.
            m_exitCode = ExitImportNotRun;
            QTextStream(stderr) << QStringLiteral("Dravell körs redan; inläsningen (%1) gjordes inte.\n")
                                       .arg(m_arguments.first());
        }
        return false;
    }

    if (MutexExists(RebuildToolMutexName())) {
        return fail(QStringLiteral("Modulen '") + kModuleName + QStringLiteral("' kan ej startas då '") + kRebuildTool
                        + QStringLiteral("' körs.\n\nAvsluta '") + kRebuildTool + QStringLiteral("' och försök igen!\n"),
                    mtInformation);
    }

    // Override cursors stack, so this one needs exactly one restore: at the end of the steps, or
    // in the destructor when a later step fails.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    m_cursorSet = true;
    QGuiApplication::setApplicationDisplayName(kModuleName);
    Help::SetHelpFile(GetProgramFolder() + QStringLiteral("Dravell.chm"));

    m_db = std::make_unique<TDbGlobals>();
    DbGlobals = m_db.get();
    m_tavo = std::make_unique<TTavoGlobals>(apDravell, m_handler.get());
    TavoGlobals = m_tavo.get();

    // The database folder, the former herd register's rebuild and the common database;
    // each failure has shown its reason.
    if (!StartDatabases(*m_db, m_tavo->GetFerboDataFolder())) {
        m_exitCode = 1;
        return false;
    }

    m_globals = std::make_unique<TGlobals>(*m_db, *m_tavo);
    Globals = m_globals.get();
    m_previousServices = Host::SetServices(m_globals.get());
    // A null m_previousServices could not tell whether the services were replaced, hence the flag.
    m_servicesInstalled = true;

    examineArguments();
    QGuiApplication::restoreOverrideCursor();
    m_cursorSet = false;
    return true;
}

void DravellStartup::examineArguments()
{
    if (m_arguments.isEmpty())
        return;
    const QString first = m_arguments.first();
    const QString prefix = first.left(5);
    // At most nine characters after the prefix are kept: "/BES:1234567890" gives "123456789".
    const QString herd = first.mid(5, 9);
    if (prefix == QLatin1String("/BES:")) {
        m_mode = Mode::SetHerd;
        // A herd that cannot be opened does not stop the start; the user is told and the main
        // window follows.
        if (!m_globals->OpenHerdFromString(herd, QString(), QString(), QDate(), QDate(), false))
            ShowMessageBox(QStringLiteral("Kan inte öppna aktuell besättning!"), mtConfirmation, mbOK);
    } else if (prefix == QLatin1String("/INL:")) {
        m_mode = Mode::Import;
        // Failure shows no message here, as nobody may be there to close it; the result is kept
        // for ImportHerdParsed.
        m_importHerdParsed = m_globals->OpenHerdFromString(herd, QString(), QString(), QDate(), QDate(), false);
        m_globals->CheckHeader = false;
    }
}
