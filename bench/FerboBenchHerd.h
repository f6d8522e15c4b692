#pragma once
// Ferbo's settings objects over a benchmark installation, with one herd made by the real
// schema scripts and chosen as the current herd, and the shipped first breed in the
// common database. A benchmark derives from it and fills the herd.
#include "BenchSuiteInstallation.h"
#include "FerboGlobals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "TavoDef.h"

#include <memory>

struct FerboBenchHerd : BenchSuiteInstallation {
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<Ferbo::TGlobals> globals;
    Host::Services *previousServices = nullptr;

    FerboBenchHerd(int association, int herd)
    {
        QSqlDatabase common = db->CommonConnection();
        SqliteDb::beginImmediate(common);
        SqliteDb::exec(common, QStringLiteral("INSERT INTO yr_ras (IDRAS, BETEXTL, BETEXTK) VALUES (1, 'Svensk röd och vit boskap', 'SRB')"));
        SqliteDb::commit(common);
        tavo = std::make_unique<TTavoGlobals>(apFerbo, handler.get());
        TavoGlobals = tavo.get();
        globals = std::make_unique<Ferbo::TGlobals>(*db, *tavo);
        previousServices = Host::SetServices(globals.get());
        if (!AddBesSQLDatabase(*db, association, herd, true, true, false, false, false, false, QString(), true)
            || !globals->SelectHerd(QString::number(herd), false))
            qFatal("the herd could not be made");
    }
    ~FerboBenchHerd()
    {
        Host::SetServices(previousServices);
        globals.reset();
        TavoGlobals = nullptr;
        tavo.reset();
    }
    FerboBenchHerd(const FerboBenchHerd &) = delete;
    FerboBenchHerd &operator=(const FerboBenchHerd &) = delete;
};
