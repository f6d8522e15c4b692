#include "FerboProgram.h"

#include "Data2.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FerboMainForm.h"
#include "ProgramMessageBox.h"
#include "ProgramStartup.h"
#include "RegDlg.h"
#include "TavoMsgh.h"

#include <QApplication>
#include <QTimer>

namespace Ferbo {

TFerboProgram::TFerboProgram(QStringList arguments)
{
    TProgramStartupParams params;
    params.moduleName = QStringLiteral("Ferbo");
    params.appId = apFerbo;
    params.helpFile = QStringLiteral("Ferbo.chm");
    params.rebuildRefusalWords = QStringLiteral("kan inte startas då");
    params.databaseFirst = false; // the suite settings first, then the database object
    params.createSettings = [](TDbGlobals &db, TTavoGlobals &tavo) -> std::unique_ptr<Host::Services> {
        return std::make_unique<TGlobals>(db, tavo);
    };
    m_startup = std::make_unique<TProgramStartup>(std::move(params), std::move(arguments));
}

TFerboProgram::~TFerboProgram()
{
    if (MessageBoxOwner == m_mainForm.get()) MessageBoxOwner = nullptr;
    // The window goes before the data module whose tables its windows show.
    m_mainForm.reset();
    m_data2.reset();
    m_data.reset();
}

TGlobals *TFerboProgram::Globals() const { return static_cast<TGlobals *>(m_startup->ProgramSettings()); }

int TFerboProgram::ExitCode() const { return m_startup->ExitCode(); }

bool TFerboProgram::Start()
{
    if (!m_startup->Run()) return false;
    TGlobals &globals = *Globals();
    m_mainForm = std::make_unique<TMainForm>(globals, *m_startup->Db());
    m_data = std::make_unique<TDataModule1>(*m_startup->Db(), globals);
    TMainForm *form = m_mainForm.get();
    form->SetDataModule(m_data.get());
    // The receiving herd's module, for movements to another herd of this computer.
    m_data2 = std::make_unique<TDataModule2>(*m_startup->Db());
    form->SetDataModule2(m_data2.get());
    // A herd in a recording scheme always numbers its barn places.
    m_data->OnRecording = [form] { form->Settings.BnrGen = true; };
    form->CreateRegistreringDlg = [](TMainForm &main) -> TMainChildForm * { return new TRegistreringDlg(main); };
    MessageBoxOwner = form;
    // From here on the other programs of the suite get Ferbo's answers.
    form->InstallAppMessageHook();
    return true;
}

void TFerboProgram::Show()
{
    TMainForm *form = m_mainForm.get();
    form->UpdateMenuItems();
    form->SetMainEnabled(false); // until the first activation has chosen a herd
    form->show();
    QTimer::singleShot(0, form, &TMainForm::FormActivate);
}

int RunFerbo(const QStringList &arguments)
{
    TFerboProgram program(arguments);
    if (!program.Start()) return program.ExitCode();
    program.Show();
    return QApplication::exec();
}

} // namespace Ferbo
