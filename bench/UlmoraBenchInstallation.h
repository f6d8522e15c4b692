#pragma once
// Ulmora over the suite's benchmark installation: herd 07-123456 made with the tables of the
// management-system exchange, chosen, and Ulmora's data module open over it. A message
// would wait for an answer: it is written to the log and answered OK. Each benchmark
// fills the herd with its own rows after construction.
#include "BenchSuiteInstallation.h"
#include "FdmUlmor.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "TavoDef.h"
#include "UlmGlobals.h"

#include <memory>

struct UlmoraBenchInstallation : BenchSuiteInstallation {
    static constexpr int Association = 7;
    static constexpr int Herd = 123456;

    struct Options {
        // The globals serve as the host's services, as in the program: its windows need them.
        bool hostServices = false;
    };

    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<Ulmora::TGlobals> globals;
    std::unique_ptr<Ulmora::TDMU> dmu;

    UlmoraBenchInstallation() : UlmoraBenchInstallation(Options{}) {}
    explicit UlmoraBenchInstallation(const Options &options)
        : m_hostServices(options.hostServices)
    {
        Host::SetMessageBoxHandler([](const Host::MessageBoxRequest &request) {
            qWarning("message: %s", qPrintable(request.text));
            return int(Host::IdOk);
        });
        tavo = std::make_unique<TTavoGlobals>(apUlmorat, handler.get());
        globals = std::make_unique<Ulmora::TGlobals>(*db, *tavo);
        Ulmora::Globals = globals.get();
        if (m_hostServices)
            Host::SetServices(globals.get());
        if (!AddBesSQLDatabase(*db, Association, Herd, true, true, false, false, false, false, QString(), true)
            || !globals->SelectHerd(Herd, false))
            qFatal("the herd could not be made");
        dmu = std::make_unique<Ulmora::TDMU>(*db, *globals);
        Ulmora::DMU = dmu.get();
    }
    ~UlmoraBenchInstallation()
    {
        Ulmora::DMU = nullptr;
        dmu.reset();
        if (m_hostServices)
            Host::SetServices(nullptr);
        Ulmora::Globals = nullptr;
        globals.reset();
        tavo.reset();
    }

    QSqlDatabase herd() const { return db->HerdConnection(); }

private:
    bool m_hostServices;
};
