/*
 * Hands the program frame Dravell's start-up values and acts on the first command-line argument.
 * The parameters carry a factory whose settings object is also published through the Globals
 * pointer, so the later steps reach it there. The calendar data module is made on request and
 * owned here. On destruction both program-wide pointers are cleared if they still point at this
 * start's own objects.
 */
#include "DravellStartup.h"

#include "Globals.h"
#include "IndData.h"
#include "TavoMsgh.h"

#include <QChartView>
#include <QTextStream>

namespace Dravell {

namespace {

TProgramStartupParams DravellParams()
{
    TProgramStartupParams params;
    params.moduleName = QStringLiteral("Dravell");
    params.appId = apDravell;
    params.helpFile = QStringLiteral("Dravell.chm");
    params.databaseFirst = true;
    // The caller receives ownership; Globals only borrows the object, so the destructor has to
    // clear it.
    params.createSettings = [](TDbGlobals &db, TTavoGlobals &tavo) -> std::unique_ptr<Host::Services> {
        auto globals = std::make_unique<TGlobals>(db, tavo);
        Globals = globals.get();
        return globals;
    };
    return params;
}

} // namespace

bool ImportRequested(const QStringList &arguments)
{
    // Only the first argument counts and case matters: "/INL:07-123456" passes, "/inl:07-123456"
    // does not.
    return !arguments.isEmpty() && arguments.first().left(5) == QLatin1String("/INL:");
}

DravellStartup::DravellStartup(QStringList arguments) : TProgramStartup(DravellParams(), std::move(arguments)) {}

DravellStartup::~DravellStartup()
{
    // The data module's query reads the herd connection: it goes before the databases.
    if (IndDataDM == m_indData.get())
        IndDataDM = nullptr;
    m_indData.reset();
    if (Globals && Globals == Settings())
        Globals = nullptr;
}

TGlobals *DravellStartup::Settings() const
{
    // The cast holds because the factory in DravellParams makes a TGlobals and nothing else.
    return static_cast<TGlobals *>(ProgramSettings());
}

TIndDataDM *DravellStartup::CreateIndDataDM()
{
    if (!m_indData) {
        m_indData = std::make_unique<TIndDataDM>();
        IndDataDM = m_indData.get();
    }
    return m_indData.get();
}

void DravellStartup::PrepareLibraries()
{
    // The chart library must be usable before any window exists.
    QChartView probe;
}

void DravellStartup::OtherInstanceRuns()
{
    if (!ImportRequested(Arguments()))
        return;
    // A script that starts the import must not take "nothing imported" for success.
    SetExitCode(ExitImportNotRun);
    QTextStream(stderr) << QStringLiteral("Dravell körs redan; inläsningen (%1) gjordes inte.\n").arg(Arguments().first());
}

void DravellStartup::ExamineArguments()
{
    const QStringList &arguments = Arguments();
    if (arguments.isEmpty())
        return;
    TGlobals &globals = *Settings();
    const QString first = arguments.first();
    const QString prefix = first.left(5);
    // At most nine characters follow the five of the switch: "/BES:07-123456" gives "07-123456",
    // and anything after that is dropped.
    const QString herd = first.mid(5, 9);
    if (prefix == QLatin1String("/BES:")) {
        m_mode = Mode::SetHerd;
        // This only parses the text and sets the herd's fields; names stay empty and dates null,
        // and no database is opened.
        if (!globals.OpenHerdFromString(herd, QString(), QString(), QDate(), QDate(), false))
            ShowMessageBox(QStringLiteral("Kan inte öppna aktuell besättning!"), mtConfirmation, mbOK);
    } else if (prefix == QLatin1String("/INL:")) {
        m_mode = Mode::Import;
        m_importHerdParsed = globals.OpenHerdFromString(herd, QString(), QString(), QDate(), QDate(), false);
        globals.CheckHeader = false;
        if (!m_importHerdParsed) {
            // A script that starts the import must not take "nothing imported" for success.
            SetExitCode(ExitImportHerdUnreadable);
            QTextStream(stderr) << QStringLiteral("Besättningen i %1 kan inte tolkas (till exempel /INL:07-123456); "
                                                  "inläsningen gjordes inte.\n")
                                       .arg(first);
        }
    }
}

} // namespace Dravell
