// Ulmora, the data-exchange program.
#include "ProgramApplication.h"
#include "ProgramMessageBox.h"
#include "SysHelpers.h"
#include "UlmProgram.h"

int main(int argc, char **argv)
{
    TProgramApplication app(argc, argv);
    SetFileDescription(QStringLiteral("Ulmoran"));
    // Every message box of the shared code appears as Ulmora's own.
    Host::SetMessageBoxHandler(ShowHostMessageAsProgram);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return Ulmora::RunProgram(arguments);
}
