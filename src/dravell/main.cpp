// Dravell, the main program: the start-up sequence, then the main window.
#include "DravellStartup.h"
#include "Globals.h"
#include "MainForm.h"
#include "SysHelpers.h"

#include <QTimer>

#include "DravellApplication.h"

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
