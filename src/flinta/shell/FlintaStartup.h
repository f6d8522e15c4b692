#pragma once
// Flinta's start: the suite's start-up steps with Flinta's module name, module number,
// help file and settings object (the suite settings are made before the database
// object), then the main window and the data module.
#include "ProgramStartup.h"

#include <memory>

namespace Flinta {

class TDataModule1;
class TGlobals;
class TMainForm;

class TFlintaStartup : public TProgramStartup {
public:
    explicit TFlintaStartup(QStringList arguments);
    ~TFlintaStartup() override;

    TGlobals *Settings() const;
    // After a successful Run: the main window, then the data module; they live until this
    // object ends and are the program-wide MainForm and DataModule1 meanwhile.
    TMainForm &CreateMainWindow();
    TDataModule1 &CreateDataModule();

private:
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<TDataModule1> m_dataModule;
};

} // namespace Flinta
