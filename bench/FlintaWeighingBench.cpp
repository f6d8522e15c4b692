// The weighing history of a whole herd (2,000 animals, four weighings each, half of their
// queue rows sent): the "Vikt" tab for all animals and with "Endast ej sända", against the
// floor of the same rows read once by one select; and the animal list of the walk against
// the floor of the present animals read once.
#include "BenchMain.h"
#include "FlintaBenchInstallation.h"
#include "RegvmhData.h"
#include "RegvmhHistory.h"
#include "SqliteDb.h"
#include "SysHelpers.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int AnimalCount = 2000;

// The benchmarks only read this herd, so it is filled once and needs no clearing between passes.
struct WeighBenchHerd : FlintaBenchInstallation {
    WeighBenchHerd()
    {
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
            // The same sex goes into the animal, its weighings and its queue rows, since it is
            // part of the identity that ties them together.
            const int sex = i % 3 == 0 ? 1 : 2;
            for (const QVariant &v : {QVariant(i), QVariant(sex), QVariant(i)})
                animal.addBindValue(v);
            if (!animal.exec())
                qFatal("animal");
            for (int w = 0; w < 4; ++w) {
                // The offset within a round is at most 49 days and the rounds are 60 days apart,
                // so an animal's four weighings have four different days in rising order. Animal 7
                // in round 1 gets 67 days after 1 January 2024, which is 8 March.
                const QString day = QDate(2024, 1, 1).addDays(w * 60 + i % 50).toString(Qt::ISODate);
                for (const QVariant &v : {QVariant(i), QVariant(sex), QVariant(i), QVariant(day)})
                    weight.addBindValue(v);
                if (!weight.exec())
                    qFatal("weight");
                // The running number goes on across all animals, from 1 to 8,000, so each queue
                // row has its own. The day is the weighing's own day. Rounds 1 and 3 get a sent
                // date and rounds 0 and 2 get NULL, which leaves 4,000 rows unsent.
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
    // Filled at the first call. The benchmarks call this before their loops, so the fill is not
    // measured.
    static WeighBenchHerd h;
    return h;
}

void HistoryFloor(benchmark::State &state)
{
    QSqlDatabase herd = weighBenchHerd().db->HerdConnection();
    for (auto _ : state) {
        QSqlQuery rows(herd);
        // Rows are stepped through once and not kept by Qt, which keeps the floor low.
        rows.setForwardOnly(true);
        // The sorting, newest day first, is part of the floor's cost.
        rows.exec(QStringLiteral("SELECT * FROM yr_vagning WHERE KDHAND = 15 ORDER BY DAHAND DESC, IDBONR, KDKOEN"));
        int n = 0;
        while (rows.next())
            ++n;
        // 2,000 animals with four weighings each give 8,000 rows. A failed select would give none
        // and be caught here.
        if (n != AnimalCount * 4)
            state.SkipWithError("rows");
    }
}

void HistoryOfAllAnimals(benchmark::State &state)
{
    QSqlDatabase herd = weighBenchHerd().db->HerdConnection();
    // With no animal chosen and the last argument false, the history must bring all 8,000
    // weighings, sent or not. The result is built and dropped within the measured pass.
    for (auto _ : state)
        if (Flinta::HistoryRows(herd, Flinta::TVmhTab::Weight, {}, false).size() != AnimalCount * 4)
            state.SkipWithError("rows");
}

void HistoryOnlyUnsent(benchmark::State &state)
{
    QSqlDatabase herd = weighBenchHerd().db->HerdConnection();
    // The last argument now leaves out the sent rows. Two of each animal's four weighings have no
    // sent date, so 4,000 must remain.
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
        // The fill gives all animals 'A', so the condition lets all 2,000 through.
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
    // Called with 0 and false, the list must hold the whole herd, the same 2,000 animals as its
    // floor.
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

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
