#pragma once
// The mains of the benchmarks: freed memory kept for reuse as the programs do at start, a
// Qt application, and every benchmark the command line asks for.
#include "SysHelpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <functional>

inline void RunSpecifiedBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// A benchmark that needs no windows.
inline int RunCoreBenchmarks(int argc, char **argv)
{
    KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    RunSpecifiedBenchmarks(argc, argv);
    return 0;
}

// A benchmark that shows windows or paints reports: the offscreen platform unless the
// command's environment names one. `prepare` runs once the application stands (the fonts a
// report needs); `release` runs before it goes, for the herd a benchmark keeps between its
// runs, whose windows and connections must close while the application is still there.
inline int RunWidgetBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {},
                               const std::function<void()> &release = {})
{
    KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (prepare)
        prepare();
    RunSpecifiedBenchmarks(argc, argv);
    if (release)
        release();
    return 0;
}
