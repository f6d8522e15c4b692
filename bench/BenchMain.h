#pragma once
// The main of a benchmark that needs no windows: freed memory kept for reuse as the
// programs do at start, a Qt core application, and every benchmark the command line asks for.
#include "SysHelpers.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

inline int RunCoreBenchmarks(int argc, char **argv)
{
    KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
