// The weighing history of a whole herd (2,000 animals, four weighings each, half of their
// queue rows sent): the "Vikt" tab for all animals and with "Endast ej sända", against the
// floor of the same rows read once by one select; and the animal list of the walk against
// the floor of the present animals read once.
#include "Data.h"
#include "DbDef.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "RegvmhData.h"
#include "RegvmhHistory.h"
#include "SourceTree.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int AnimalCount = 2000;

void writeWeighBenchText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

struct WeighBenchHerd {
    QTemporaryDir home, program, data;
    std::unique_ptr<TZelTaVoMsgHandler> handler;
    std::unique_ptr<TDbGlobals> db;
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<Flinta::TGlobals> globals;
    std::unique_ptr<Flinta::TDataModule1> module;
    int messages = 0;

    WeighBenchHerd()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(program.path());
        writeWeighBenchText(program.filePath(QStringLiteral("tavoinst.ini")),
                       "[S\xF6kv\xE4gar]\r\nData=" + data.path().toLocal8Bit() + "\r\n");
        writeWeighBenchText(data.filePath(QStringLiteral("tavo.ini")),
                       "[Debug]\r\nDisableMessages=1\r\n[Settings]\r\nBackupService=0\r\n");
        for (const QFileInfo &script : QDir(SourceTreePath(QStringLiteral("sql"))).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), program.filePath(script.fileName()));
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
        RunSqlScript(common, ReadSqlScriptFile(SourceTreePath(QStringLiteral("sql/CreateCommonDbDefaultItems.sql"))));
        SqliteDb::commit(common);
        tavo = std::make_unique<TTavoGlobals>(apFlinta, handler.get());
        globals = std::make_unique<Flinta::TGlobals>(*db, *tavo);
        Flinta::Globals = globals.get();
        if (!AddBesSQLDatabase(*db, 7, 123456, true, false, false, false, false, false, QString(), true) ||
            !globals->SelectHerd(QStringLiteral("123456"), false))
            qFatal("the herd could not be made");
        module = std::make_unique<Flinta::TDataModule1>(*db, *globals);
        module->OpenTables(0);

        QSqlDatabase herd = db->HerdConnection();
        SqliteDb::beginImmediate(herd);
        QSqlQuery animal(herd), weight(herd), queue(herd);
        animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                      " KVKALV) VALUES ('SE', 123456, ?, ?, 20, ?, 'A', '2020-01-01', 1)"));
        weight.prepare(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND,"
                                      " KDTILLF, VIVAGN) VALUES ('SE', 123456, ?, ?, 20, ?, ?, 15, '0', 300)"));
        queue.prepare(QStringLiteral("INSERT INTO yr_sandcdb (IDLOPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAENDR,"
                                     " IDSANDNR, DAHAND, KDTYP, DASAND) VALUES (?, 'SE', 123456, ?, ?, 20, 1, 0, ?, 'V', ?)"));
        int running = 0;
        for (int i = 1; i <= AnimalCount; ++i) {
            const int sex = i % 3 == 0 ? 1 : 2;
            for (const QVariant &v : {QVariant(i), QVariant(sex), QVariant(i)})
                animal.addBindValue(v);
            if (!animal.exec())
                qFatal("animal");
            for (int w = 0; w < 4; ++w) {
                const QString day = QDate(2024, 1, 1).addDays(w * 60 + i % 50).toString(Qt::ISODate);
                for (const QVariant &v : {QVariant(i), QVariant(sex), QVariant(i), QVariant(day)})
                    weight.addBindValue(v);
                if (!weight.exec())
                    qFatal("weight");
                for (const QVariant &v : {QVariant(++running), QVariant(i), QVariant(sex), QVariant(day),
                                          w % 2 ? QVariant(QStringLiteral("2024-12-31")) : QVariant()})
                    queue.addBindValue(v);
                if (!queue.exec())
                    qFatal("queue");
            }
        }
        SqliteDb::commit(herd);
    }
};

WeighBenchHerd &weighBenchHerd()
{
    static WeighBenchHerd h;
    return h;
}

void HistoryFloor(benchmark::State &state)
{
    QSqlDatabase herd = weighBenchHerd().db->HerdConnection();
    for (auto _ : state) {
        QSqlQuery rows(herd);
        rows.setForwardOnly(true);
        rows.exec(QStringLiteral("SELECT * FROM yr_vagning WHERE KDHAND = 15 ORDER BY DAHAND DESC, IDBONR, KDKOEN"));
        int n = 0;
        while (rows.next())
            ++n;
        if (n != AnimalCount * 4)
            state.SkipWithError("rows");
    }
}

void HistoryOfAllAnimals(benchmark::State &state)
{
    QSqlDatabase herd = weighBenchHerd().db->HerdConnection();
    for (auto _ : state)
        if (Flinta::HistoryRows(herd, Flinta::TVmhTab::Weight, {}, false).size() != AnimalCount * 4)
            state.SkipWithError("rows");
}

void HistoryOnlyUnsent(benchmark::State &state)
{
    QSqlDatabase herd = weighBenchHerd().db->HerdConnection();
    for (auto _ : state)
        if (Flinta::HistoryRows(herd, Flinta::TVmhTab::Weight, {}, true).size() != AnimalCount * 2)
            state.SkipWithError("rows");
}

void AnimalListFloor(benchmark::State &state)
{
    QSqlDatabase herd = weighBenchHerd().db->HerdConnection();
    for (auto _ : state) {
        QSqlQuery rows(herd);
        rows.setForwardOnly(true);
        rows.exec(QStringLiteral("SELECT * FROM yr_harst WHERE KDAKTIV = 'A' OR KDAKTIV = 'T'"));
        int n = 0;
        while (rows.next())
            ++n;
        if (n != AnimalCount)
            state.SkipWithError("rows");
    }
}

void AnimalListOfTheWalk(benchmark::State &state)
{
    QSqlDatabase herd = weighBenchHerd().db->HerdConnection();
    for (auto _ : state)
        if (Flinta::LoadGroupAnimals(herd, 0, false).size() != AnimalCount)
            state.SkipWithError("rows");
}

} // namespace

BENCHMARK(HistoryFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryOfAllAnimals)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryOnlyUnsent)->Unit(benchmark::kMillisecond);
BENCHMARK(AnimalListFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(AnimalListOfTheWalk)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
