#pragma once
// An installation in temporary folders with herd 07-123456 open, like the program's, and
// a generated result file of the given number of cows: what the import benchmarks read
// and apply.
#include "BenchSuiteInstallation.h"
#include "DbDef.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "ResultFileReader.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "UpdateRun.h"

#include "../tests/dravell/import/UpdateRunFile.h"
#include "SourceTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Dravell;

class UpdateBenchInstallation : public ResultReadContext, public BenchSuiteInstallation {
public:
    explicit UpdateBenchInstallation(int cows)
        : BenchSuiteInstallation(true)
    {
        // A message would wait for an answer: the benchmark counts them instead.
        Host::SetMessageBoxHandler([this](const Host::MessageBoxRequest &) {
            ++messages;
            return 1;
        });
        tavo = std::make_unique<TTavoGlobals>(apDravell, handler.get());
        globals = std::make_unique<TGlobals>(*db, *tavo);
        if (!AddBesSQLDatabase(*db, UpdateRunFile::Association, UpdateRunFile::Herd, true, true, false, true, false,
                               false, QString(), true) ||
            !globals->OpenHerd(UpdateRunFile::Association, UpdateRunFile::Herd, true))
            qFatal("the herd could not be made");
        QDir().mkpath(HerdFolder(dataPath(), UpdateRunFile::Herd));
        fileName = m_comm.filePath(QStringLiteral("b86ca2.dat"));
        writeFile(fileName, UpdateRunFile::Generate(cows));
    }

    TDbGlobals &dbGlobals() override { return *db; }
    bool checkHeader() const override { return true; }
    QString commDataPath() const override { return m_comm.path(); }
    QString dataPath() const override { return globals->GetDataPath(); }
    int currentHerd() const override { return UpdateRunFile::Herd; }
    void logFetch(int association, int herd, const QDate &fetchDate, bool imported, const QDate &testDate) override
    {
        globals->LogFetch(association, herd, fetchDate, imported, testDate);
    }

    // The reader over the file into the staging tables; the herd row read again after it.
    bool read()
    {
        TDravMellRead reader(*this);
        reader.FileName = fileName;
        const bool ok = reader.Execute();
        globals->ReloadHerd();
        return ok;
    }
    // The update run over the staging rows, without printing the deviation list.
    bool update()
    {
        TUpdateRun run(*globals, db->HerdConnection(), db->CommonConnection());
        run.PrintList = [](QWidget *) {};
        return run.Execute();
    }

    int messages = 0;
    QString fileName;
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<TGlobals> globals;

private:
    QTemporaryDir m_comm;
};
