/*
 * Runs the shared start-up with this program's parameters, then joins the main window and the data
 * module and enters the Qt event loop. The start-up object owns the settings and must outlive
 * both, which is why it is declared outside their block. A start that does not succeed ends the
 * program with its own exit code before a window is made.
 */
#include "UlmProgram.h"

#include "DbDef.h"
#include "FdmUlmor.h"
#include "ProgramMessageBox.h"
#include "TavoMsgh.h"
#include "UlmGlobals.h"
#include "UlmMainForm.h"

#include <QApplication>
#include <QTimer>

namespace Ulmora {

namespace {

TProgramStartupParams ulmoraParams()
{
    TProgramStartupParams params;
    params.moduleName = QStringLiteral("Ulmoran");
    params.appId = apUlmorat;
    params.helpFile = QStringLiteral("ulmora.chm");
    params.databaseFirst = false; // the suite settings first, then the database object
    params.createSettings = [](TDbGlobals &db, TTavoGlobals &tavo) -> std::unique_ptr<Host::Services> {
        auto globals = std::make_unique<TGlobals>(db, tavo);
        // Only a plain pointer is kept here; ownership goes to the caller with the returned
        // object.
        Globals = globals.get();
        return globals;
    };
    return params;
}

} // namespace

TUlmoraStartup::TUlmoraStartup(QStringList arguments) : TProgramStartup(ulmoraParams(), std::move(arguments)) {}

TUlmoraStartup::~TUlmoraStartup()
{
    // Cleared only while it still points to this object's settings, so a pointer set to another
    // object stays.
    if (Globals == Settings())
        Globals = nullptr;
}

TGlobals *TUlmoraStartup::Settings() const { return static_cast<TGlobals *>(ProgramSettings()); }

int RunProgram(const QStringList &arguments)
{
    TUlmoraStartup startup(arguments);
    if (!startup.Run())
        return startup.ExitCode();
    TGlobals &globals = *startup.Settings();
    int result = 0;
    {
        TMainForm mainForm(globals);
        TDMU dmu(*startup.Db(), globals);
        DMU = &dmu;
        dmu.NavigatorSource = [&mainForm] { return mainForm.NavigatorSource(); };
        mainForm.SetDataModule(&dmu);
        MessageBoxOwner = &mainForm;
        // From here on the other programs of the suite get Ulmora's answers.
        mainForm.InstallAppMessageHook();
        mainForm.ShowHerdInStatusBar();
        mainForm.SetMainEnabled(false); // until the first activation has chosen a herd
        mainForm.show();
        // The zero timer fires once the event loop runs, so FormActivate comes after show has
        // returned.
        QTimer::singleShot(0, &mainForm, &TMainForm::FormActivate);
        result = QApplication::exec();
        MessageBoxOwner = nullptr;
        // dmu is declared after mainForm and so destroyed before it; the window must let go of it
        // first.
        mainForm.SetDataModule(nullptr);
    }
    return result;
}

} // namespace Ulmora
