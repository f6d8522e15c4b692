#pragma once
// The unattended result import of the "/INL:<herd>" start: after the start-up has set the
// herd's identity, open the herd, read the result file and update the herd, without the
// main window.
#include <QString>

namespace Dravell {

class TGlobals;

// The file the unattended import reads: b86ca2.dat in the suite's data folder.
QString UnattendedImportFile(const TGlobals &globals);

// Opens the herd of globals (ForNr, BesNr) with what the herd opening loads (the herd's
// row and settings, the latest test day), reads the file with the result reader (header
// record not checked) and, when the reader ends with OK and the herd is open, runs the
// update dialog. Without a herd (ForNr or BesNr not above 0) nothing happens. Every
// message has been shown when it returns. Returns the process's exit code: 0 when the
// file was read and the update finished, else 1.
int RunUnattendedImport(TGlobals &globals, const QString &fileName);

} // namespace Dravell
