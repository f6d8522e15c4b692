// Opening a herd of 2,000 cows with a year of tests: the quick check that every herd
// opening runs on the herd's file (so that an empty or broken file is never worked in),
// the whole opening it is part of, and as the floor the same check through SQLite's own
// API on the same file.
#include "BenchMain.h"
#include "UpdateBenchInstallation.h"

#include "DamagedDatabase.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Dravell;

namespace {

constexpr int Cows = 2000;

UpdateBenchInstallation &installation()
{
    static UpdateBenchInstallation *inst = [] {
        auto *i = new UpdateBenchInstallation(Cows);
        if (!i->read() || !i->update())
            qFatal("the first update failed");
        return i;
    }();
    return *inst;
}

QString herdDatabase() { return HerdDbName(UpdateRunFile::Herd); }

void QuickCheckFloor(benchmark::State &state)
{
    UpdateBenchInstallation &inst = installation();
    const QByteArray file = SqliteDb::filePath(inst.db->DatabaseFolder(), herdDatabase()).toUtf8();
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            qFatal("cannot open the herd");
        sqlite3_stmt *check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (sqlite3_step(check) != SQLITE_ROW || qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok") != 0)
            state.SkipWithError("the herd is not whole");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
    state.counters["MB"] = double(QFileInfo(QString::fromUtf8(file)).size()) / (1024 * 1024);
}
BENCHMARK(QuickCheckFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void QuickCheckOf2000CowHerd(benchmark::State &state)
{
    UpdateBenchInstallation &inst = installation();
    for (auto _ : state)
        if (!DatabaseDamage(inst.db->DatabaseFolder(), herdDatabase()).isEmpty())
            state.SkipWithError("the herd is not whole");
    state.counters["cows"] = Cows;
}
BENCHMARK(QuickCheckOf2000CowHerd)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void HerdOpeningOf2000Cows(benchmark::State &state)
{
    UpdateBenchInstallation &inst = installation();
    for (auto _ : state) {
        state.PauseTiming();
        inst.db->CloseHerdDb();
        state.ResumeTiming();
        if (!inst.db->OpenHerdDb(herdDatabase(), true))
            state.SkipWithError("the herd did not open");
    }
    state.counters["cows"] = Cows;
}
BENCHMARK(HerdOpeningOf2000Cows)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

} // namespace

int main(int argc, char **argv) { return RunWidgetBenchmarks(argc, argv); }
