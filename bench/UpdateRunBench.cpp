// The update run over a herd of 2,000 cows with a year of tests: the file's staging rows
// (read by the reader before each run, outside the timing) applied to a herd that already
// holds the cows, as when a farmer applies the monthly file.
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

#include "../tests/dravell/UpdateRunFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Cows = 2000;

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// An installation in temporary folders with herd 07-123456 open, like the program's.
class Installation : public ResultReadContext {
public:
    Installation()
    {
        qputenv("HOME", m_home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        const QByteArray data = m_data.path().toLocal8Bit();
        WriteFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                  "[S\xF6kv\xE4gar]\r\nData=" + data + "\r\nBackup=" + data + "/backup\r\nBackupService=" + data +
                      "/service\r\nBackupServiceLocal=" + data + "/servicelocal\r\n");
        WriteFile(m_data.filePath(QStringLiteral("tavo.ini")),
                  "[Debug]\r\nDisableMessages=1\r\n[Settings]\r\nBackupService=0\r\n");
        for (const QFileInfo &script : QDir(QStringLiteral(TAVO_SOURCE_DIR "/sql")).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), m_program.filePath(script.fileName()));
        // A message would wait for an answer: the benchmark counts them instead.
        Host::SetMessageBoxHandler([this](const Host::MessageBoxRequest &) {
            ++messages;
            return 1;
        });
        handler = std::make_unique<TZelTaVoMsgHandler>();
        ZelTaVoMsgHandler = handler.get();
        QDir().mkpath(handler->GetDatabaseFolder());
        db = std::make_unique<TDbGlobals>(handler->GetDatabaseFolder());
        QSqlDatabase common = db->OpenCommonConnection(true);
        SqliteDb::beginImmediate(common);
        RunSqlScript(common, ReadSqlScriptFile(QStringLiteral(TAVO_SOURCE_DIR "/sql/CreateCommonDbDefaultItems.sql")));
        SqliteDb::commit(common);
        tavo = std::make_unique<TTavoGlobals>(apDravell, handler.get());
        DbGlobals = db.get();
        globals = std::make_unique<TGlobals>(*db, *tavo);
        if (!AddBesSQLDatabase(*db, UpdateRunFile::Association, UpdateRunFile::Herd, true, true, false, true, false,
                               false, QString(), true) ||
            !globals->OpenHerd(UpdateRunFile::Association, UpdateRunFile::Herd, true))
            qFatal("the herd could not be made");
        QDir().mkpath(HerdFolder(dataPath(), UpdateRunFile::Herd));
        fileName = m_comm.filePath(QStringLiteral("b86ca2.dat"));
        WriteFile(fileName, UpdateRunFile::Generate(Cows));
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

    void read()
    {
        TDravMellRead reader(*this);
        reader.FileName = fileName;
        if (!reader.Execute())
            qFatal("the generated file did not read");
        globals->ReloadHerd();
    }
    bool update()
    {
        TUpdateRun run(*globals, db->HerdConnection(), db->CommonConnection());
        run.PrintList = [](QWidget *) {};
        return run.Execute();
    }

    int messages = 0;
    QString fileName;
    std::unique_ptr<TZelTaVoMsgHandler> handler;
    std::unique_ptr<TDbGlobals> db;
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<TGlobals> globals;

private:
    QTemporaryDir m_home, m_program, m_data, m_comm;
};

Installation &installation()
{
    static Installation *inst = [] {
        auto *i = new Installation;
        // The first run brings the cows and their year into the herd.
        i->read();
        if (!i->update())
            qFatal("the first update failed");
        return i;
    }();
    return *inst;
}

void UpdateRunOf2000Cows(benchmark::State &state)
{
    Installation &inst = installation();
    for (auto _ : state) {
        state.PauseTiming();
        inst.read();
        state.ResumeTiming();
        if (!inst.update())
            state.SkipWithError("the update failed");
    }
    state.counters["cows"] = Cows;
    state.counters["messages"] = inst.messages;
}
BENCHMARK(UpdateRunOf2000Cows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
