// The update run over a herd of 2,000 cows with a year of tests: the file's staging rows
// (read by the reader before each run, outside the timing) applied to a herd that already
// holds the cows, as when a farmer applies the monthly file.
#include "BenchMain.h"
#include "UpdateBenchInstallation.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace Dravell;

namespace {

constexpr int Cows = 2000;

UpdateBenchInstallation &installation()
{
    static UpdateBenchInstallation *inst = [] {
        auto *i = new UpdateBenchInstallation(Cows);
        // The first run brings the cows and their year into the herd.
        if (!i->read() || !i->update())
            qFatal("the first update failed");
        return i;
    }();
    return *inst;
}

void UpdateRunOf2000Cows(benchmark::State &state)
{
    UpdateBenchInstallation &inst = installation();
    for (auto _ : state) {
        state.PauseTiming();
        if (!inst.read())
            qFatal("the generated file did not read");
        state.ResumeTiming();
        if (!inst.update())
            state.SkipWithError("the update failed");
    }
    state.counters["cows"] = Cows;
    state.counters["messages"] = inst.messages;
}
BENCHMARK(UpdateRunOf2000Cows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv) { return RunWidgetBenchmarks(argc, argv); }
