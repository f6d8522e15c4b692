#pragma once
// Flinta started on its temporary folders with herd SE-123456 (association 7) made and
// chosen and the main window shown: where the tests of a herd's windows begin.
#include "FlintaProgramTestSupport.h"

#include "FlintaStartup.h"
#include "HerdDatabases.h"
#include "Main.h"

#include <memory>

class FlintaHerdProgramFixture : public FlintaProgramFixture {
protected:
    Flinta::TMainForm &startWithHerd()
    {
        startup = std::make_unique<Flinta::TFlintaStartup>(QStringList());
        EXPECT_TRUE(startup->Run()) << boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(AddBesSQLDatabase(*startup->Db(), 7, 123456, true, false, false, false, false, false, QString(), true));
        Flinta::TMainForm &form = startup->CreateMainWindow();
        startup->CreateDataModule();
        EXPECT_TRUE(form.SelectHerd(QStringLiteral("123456"), false));
        form.FirstActivation = false;
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return form;
    }

    std::unique_ptr<Flinta::TFlintaStartup> startup;
};
