// Dravell's animal lists on a herd of 2,000 animals with 24 test days each: the test-milking
// list with 40 chosen columns in three column blocks, and every observation list, each
// written into the report file. Beside them the floor: the same rows of the animal table,
// the two test days and the twelve-month results read with plain statements through
// SQLite's own interface.
#include "BenchMain.h"
#include "DravellListBenchHerd.h"
#include "DataSetSql.h"
#include "KoUppRap.h"
#include "ObsRapp.h"
#include "ReportDocument.h"
#include "ReportFonts.h"

#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Dravell;

namespace {

using namespace ListBench;

std::unique_ptr<AnimalListHerd> theHerd;

AnimalListHerd &animalListHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<AnimalListHerd>();
    return *theHerd;
}

void BM_TestMilkingListToReportFile(benchmark::State &state)
{
    AnimalListHerd &herd = animalListHerd();
    TPrintCentralParams p = herd.params(2, 1);
    if (p.ChosenCount() != 40)
        qFatal("%d columns chosen", p.ChosenCount());
    int blocks = 0;
    for (auto _ : state)
        RunReportForm<TKoUppRappForm>(p, [&](TKoUppRappForm &form) { blocks = form.Blocks().Count(); });
    if (blocks != 3)
        qFatal("the list was printed in %d blocks", blocks);
    state.counters["blocks"] = blocks;
    state.counters["pages"] = ReportDocument::readFile(herd.reportFile()).pageCount();
}
BENCHMARK(BM_TestMilkingListToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ObservationListsToReportFile(benchmark::State &state)
{
    AnimalListHerd &herd = animalListHerd();
    TPrintCentralParams p = herd.params(3, 0);
    for (auto _ : state)
        RunReportForm<TObsRappForm>(p);
    state.counters["pages"] = ReportDocument::readFile(herd.reportFile()).pageCount();
}
BENCHMARK(BM_ObservationListsToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor: every row and column the lists read, through plain statements.
void BM_ReadSameRowsFloor(benchmark::State &state)
{
    AnimalListHerd &herd = animalListHerd();
    const int latest = herd.globals->LatestTestNo;
    const int previous = herd.globals->GetPreviousTestNo();
    ReadRowsFloor(state, herd.db->HerdConnection(),
                  {{QStringLiteral("SELECT * FROM dv_indakt ORDER BY IDBONR"), {}},
                   {QStringLiteral("SELECT * FROM dv_indpmfod WHERE IDPNR = ?"), {latest}},
                   {QStringLiteral("SELECT * FROM dv_indpmfod WHERE IDPNR = ?"), {previous}},
                   {QStringLiteral("SELECT * FROM dv_indpmaar WHERE IDKONAAR = 9999 AND PNRUPD = ?"), {latest}}});
}
BENCHMARK(BM_ReadSameRowsFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); }, [] { theHerd.reset(); });
}
