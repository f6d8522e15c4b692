/*
 * Starts Flinta by handing the shared start-up a set of parameters, whose createSettings function
 * builds the TGlobals object, publishes it as Globals and passes its ownership to the base class.
 * The main window and the data module are then made on first request, both on that same settings
 * object, and kept here. The destructor takes them down in reverse order and clears the
 * program-wide pointers.
 */
#include "FlintaStartup.h"

#include "Data.h"
#include "DbDef.h"
#include "Globals.h"
#include "Main.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QApplication>

namespace Flinta {

namespace {

TProgramStartupParams FlintaParams()
{
    TProgramStartupParams params;
    params.moduleName = QStringLiteral("Flinta");
    params.appId = apFlinta;
    params.helpFile = QStringLiteral("Flinta.chm");
    params.databaseFirst = false;
    params.createSettings = [](TDbGlobals &db, TTavoGlobals &tavo) -> std::unique_ptr<Host::Services> {
        auto globals = std::make_unique<TGlobals>(db, tavo);
        Globals = globals.get();
        return globals;
    };
    return params;
}

} // namespace

TFlintaStartup::TFlintaStartup(QStringList arguments) : TProgramStartup(FlintaParams(), std::move(arguments)) {}

TFlintaStartup::~TFlintaStartup()
{
    // The data module's tables read the connections; the window's children the data module.
    if (DataModule1 == m_dataModule.get())
        DataModule1 = nullptr;
    m_dataModule.reset();
    m_mainForm.reset();
    Globals = nullptr;
}

TGlobals *TFlintaStartup::Settings() const
{
    // The cast holds because createSettings above makes a TGlobals.
    return static_cast<TGlobals *>(ProgramSettings());
}

TMainForm &TFlintaStartup::CreateMainWindow()
{
    if (!m_mainForm) {
        QApplication::processEvents();
        m_mainForm = std::make_unique<TMainForm>(*Settings());
    }
    return *m_mainForm;
}

TDataModule1 &TFlintaStartup::CreateDataModule()
{
    if (!m_dataModule) {
        m_dataModule = std::make_unique<TDataModule1>(*Db(), *Settings());
        DataModule1 = m_dataModule.get();
        // The pointer is taken once, here: without a main window it stays null and the event sets
        // nothing, so CreateMainWindow has to come first.
        TMainForm *form = m_mainForm.get();
        m_dataModule->OnRecordingScheme = [form] {
            if (form)
                form->Ovriga.BnrGen = true;
        };
    }
    return *m_dataModule;
}

} // namespace Flinta
