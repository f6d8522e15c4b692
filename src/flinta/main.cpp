// Flinta, the herd register: the start-up sequence, then the main window.
#include "FlintaStartup.h"
#include "Main.h"
#include "ProgramApplication.h"
#include "ProgramMessageBox.h"
#include "SysHelpers.h"

#include <QTimer>

int main(int argc, char **argv)
{
    TProgramApplication app(argc, argv);
    SetFileDescription(QStringLiteral("Flinta"));
    // Every message box of the shared code appears as Flinta's own.
    Host::SetMessageBoxHandler(ShowHostMessageAsProgram);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    Flinta::TFlintaStartup startup(arguments);
    if (!startup.Run())
        return startup.ExitCode();

    Flinta::TMainForm &mainForm = startup.CreateMainWindow();
    startup.CreateDataModule();
    MessageBoxOwner = &mainForm;
    // From here on the other programs of the suite get Flinta's answers.
    mainForm.InstallAppMessageHook();
    mainForm.SetMainEnabled(false); // until the first activation has chosen a herd
    mainForm.show();
    QTimer::singleShot(0, &mainForm, &Flinta::TMainForm::FormActivate);
    const int result = app.exec();
    MessageBoxOwner = nullptr;
    return result;
}
