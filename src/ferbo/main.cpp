// Ferbo, the barn journal: the program body, then the main window.
#include "FerboProgram.h"
#include "ProgramApplication.h"
#include "ProgramMessageBox.h"
#include "SysHelpers.h"

int main(int argc, char **argv)
{
    TProgramApplication app(argc, argv);
    SetFileDescription(QStringLiteral("Ferbo"));
    // Every message box of the shared code appears as Ferbo's own.
    Host::SetMessageBoxHandler(ShowHostMessageAsProgram);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return Ferbo::RunFerbo(arguments);
}
