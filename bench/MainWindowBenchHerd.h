#pragma once
// A suite installation in temporary folders with one herd, Dravell's settings object and
// main window over it, for the benchmarks of windows that open on a whole herd. The
// benchmark fills the herd (before the main window is made) through the function it gives.
#include "BenchSuiteInstallation.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "IndData.h"
#include "MainForm.h"
#include "TavoDef.h"

#include <QApplication>

#include <functional>
#include <memory>

struct TMainWindowBenchHerd : BenchSuiteInstallation {
    static constexpr int Association = 7;
    static constexpr int Herd = 123456;

    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<Dravell::TGlobals> globals;
    std::unique_ptr<Dravell::TIndDataDM> indData;
    std::unique_ptr<Dravell::TMainForm> main;

    explicit TMainWindowBenchHerd(const std::function<void(QSqlDatabase &herd)> &fill)
    {
        Host::SetMessageBoxHandler([](const Host::MessageBoxRequest &request) {
            qWarning("message: %s", qPrintable(request.text));
            return int(Host::IdOk);
        });
        tavo = std::make_unique<TTavoGlobals>(apDravell, handler.get());
        globals = std::make_unique<Dravell::TGlobals>(*db, *tavo);
        Dravell::Globals = globals.get();
        if (!AddBesSQLDatabase(*db, Association, Herd, true, true, false, true, false, false, QString(), true)
            || !globals->OpenHerd(Association, Herd, false))
            qFatal("the herd could not be made");
        QSqlDatabase herd = db->HerdConnection();
        fill(herd);
        indData = std::make_unique<Dravell::TIndDataDM>();
        Dravell::IndDataDM = indData.get();
        main = std::make_unique<Dravell::TMainForm>(*globals);
        main->resize(1280, 900);
        main->show();
        QApplication::processEvents();
    }
    ~TMainWindowBenchHerd()
    {
        main.reset();
        Dravell::IndDataDM = nullptr;
        indData.reset();
        Dravell::Globals = nullptr;
        globals.reset();
        tavo.reset();
    }
};
