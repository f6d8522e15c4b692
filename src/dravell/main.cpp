// Dravell, the main program: the start-up sequence, then the main window.
#include "DravellStartup.h"
#include "Globals.h"
#include "SysHelpers.h"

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

    // The main window is not part of this version: say so and end cleanly.
    ShowMessageBox(QStringLiteral("Dravells huvudfönster finns inte i denna version; programmet avslutas."),
                   mtInformation, mbOK);
    return 0;
}
