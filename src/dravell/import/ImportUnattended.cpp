// The "/INL:" import: the reader and the update run over a herd opened for them alone.
#include "ImportUnattended.h"
#include "FailureLog.h"

#include "DbDef.h"
#include "DravMell.h"
#include "DravUppd.h"
#include "Errors.h"
#include "Globals.h"
#include "GlobalsResultContext.h"

#include <QCoreApplication>
#include <QDir>

namespace Dravell {

namespace {

// What the main window's herd opening loads, without its window work (status bar, menus,
// backup mark) and without writing the settings file: the unattended start changes no
// setting of the user.
bool OpenHerdForImport(TGlobals &globals)
{
    QDir().mkpath(HerdFolder(globals.GetDataPath(), globals.BesNr));
    if (!globals.OpenHerd(globals.ForNr, globals.BesNr, true) || !globals.Db().HerdDbConnected() ||
        !globals.ReloadHerd())
        return false;
    globals.LoadIndexSettings();
    globals.LoadFeedFlags();
    globals.LoadLatestTestDay();
    return true;
}

} // namespace

QString UnattendedImportFile(const TGlobals &globals)
{
    return QDir(globals.GetDataPath()).filePath(QStringLiteral("b86ca2.dat"));
}

int RunUnattendedImport(TGlobals &globals, const QString &fileName)
{
    globals.CheckHeader = false;
    // No herd given: nothing to read for.
    if (globals.ForNr <= 0 || globals.BesNr <= 0)
        return 1;
    bool herdOpen = false;
    try {
        herdOpen = OpenHerdForImport(globals);
    } catch (const TavoError &e) {
        LogFailure(QStringLiteral("Inläsning utan fönster"), e);
        ShowMessageBox(e.message(), mtError, mbOK);
    }

    // The reader needs only the common database and the herd's folder: without an open
    // herd its staging rows wait, marked as imported, for an update from the tool bar.
    bool read = false;
    {
        TGlobalsResultContext context(globals, globals.Db());
        TDravMellDlg reader(context, nullptr);
        reader.FileName = fileName;
        QCoreApplication::processEvents();
        read = reader.exec() == TDravMellDlg::mrOk;
    }
    if (!read || !herdOpen)
        return 1;
    return ExecDravUppdDlg(nullptr, globals) ? 0 : 1;
}

} // namespace Dravell
