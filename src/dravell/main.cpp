// Dravell, the main program: the start-up sequence, then the main window.
#include "DravellStartup.h"
#include "Globals.h"
#include "ImportUnattended.h"
#include "MainForm.h"
#include "SysHelpers.h"

#include <QTimer>

#include "DravellApplication.h"

using namespace Dravell;

int main(int argc, char **argv)
{
    KeepFreedMemoryForReuse();
    DravellApplication app(argc, argv);
    SetFileDescription(QStringLiteral("Dravell"));
    // Every message box of the shared code appears as Dravell's own.
    Host::SetMessageBoxHandler(ShowHostMessageAsDravell);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    DravellStartup startup(arguments);
    if (!startup.Run())
        return startup.ExitCode();

    TMainForm mainForm(*startup.Settings());
    startup.CreateIndDataDM();
    if (startup.CommandMode() == DravellStartup::Mode::Import) {
        // The unattended result import: the main window exists but is never shown, so its
        // first activation and closing (placement, automatic backup) do not take place.
        if (!startup.ImportHerdParsed())
            return startup.ExitCode();
        TGlobals &globals = *startup.Settings();
        return RunUnattendedImport(globals, UnattendedImportFile(globals));
    }
    MessageBoxOwner = &mainForm;
    // From here on the other programs of the suite get Dravell's answers.
    mainForm.InstallAppMessageHook();
    mainForm.UpdateStatusBar();
    mainForm.UpdateMenuItems();
    mainForm.SetMainEnabled(false); // until the first activation has chosen a herd
    mainForm.show();
    QTimer::singleShot(0, &mainForm, &TMainForm::FormActivate);
    const int result = app.exec();
    MessageBoxOwner = nullptr;
    return result;
}
