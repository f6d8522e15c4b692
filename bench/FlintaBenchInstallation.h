// Flinta over the suite's benchmark installation, for the benchmarks of whole-herd
// registrations: herd SE-123456 chosen and the data module open.
// Each benchmark fills the herd with its own animals after construction.
#pragma once

#include "BenchSuiteInstallation.h"
#include "Data.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "TavoDef.h"

#include <memory>

struct FlintaBenchInstallation : BenchSuiteInstallation {
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<Flinta::TGlobals> globals;
    std::unique_ptr<Flinta::TDataModule1> module;
    int messages = 0;

    FlintaBenchInstallation()
    {
        Host::SetMessageBoxHandler([this](const Host::MessageBoxRequest &) {
            ++messages;
            return 1;
        });
        tavo = std::make_unique<TTavoGlobals>(apFlinta, handler.get());
        globals = std::make_unique<Flinta::TGlobals>(*db, *tavo);
        Flinta::Globals = globals.get();
        if (!AddBesSQLDatabase(*db, 7, 123456, true, false, false, false, false, false, QString(), true) ||
            !globals->SelectHerd(QStringLiteral("123456"), false))
            qFatal("the herd could not be made");
        module = std::make_unique<Flinta::TDataModule1>(*db, *globals);
        module->OpenTables(0);
    }
};
