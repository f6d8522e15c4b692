// The weighings of a whole herd fetched from the weighing indicator (2,000 present animals,
// one wmout.txt line each) stored with their "V" queue rows, against the floor of the same
// file read and its weights inserted by one prepared statement in one transaction.
#include "BenchMain.h"
#include "FlintaBenchInstallation.h"
#include "HerdCodes.h"
#include "IndicatorComExchange.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "Unicode.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Sets both the size of the herd and the number of weighings the fetch must store. The floor cuts
// the animal number from four characters, so the count has to stay below 10,000.
constexpr int WeighedCount = 2000;

struct IndicatorBenchHerd : FlintaBenchInstallation {
    QTemporaryDir folder;
    QString file;

    IndicatorBenchHerd()
    {
        QSqlDatabase herd = db->HerdConnection();
        // One transaction holds the 2,000 inserts, so SQLite does not commit to disk once per row.
        SqliteDb::beginImmediate(herd);
        QSqlQuery animal(herd);
        animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                      " KVKALV) VALUES ('SE', 123456, ?, ?, 20, ?, 'A', '2020-01-01', 1)"));
        QByteArray bytes;
        for (int i = 1; i <= WeighedCount; ++i) {
            animal.addBindValue(i);
            // Every third animal gets sex 1, the others sex 2: animal 3 gets 1 and animal 4 gets
            // 2.
            animal.addBindValue(i % 3 == 0 ? 1 : 2);
            animal.addBindValue(i);
            if (!animal.exec())
                qFatal("animal");
            // The weight runs from 200 to 599 and then starts over. Animal 7 gives its ISO number
            // followed by ",1,20240601,2,207", and animal 400 is back at 200.
            bytes += Flinta::BuildIsoAnimalNumber(123456, i).toLatin1() + ",1,20240601,2," +
                     QByteArray::number(200 + i % 400) + "\r\n";
        }
        SqliteDb::commit(herd);
        file = folder.filePath(QStringLiteral("wmout.txt"));
        QFile out(file);
        // The write is buffered. The file is flushed and closed when out goes out of scope at the
        // end of the constructor, before a benchmark can read it.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("file");
    }
    // Takes away what a pass stored but keeps the animals, so that each pass starts with the same
    // empty tables. Both benchmarks share the herd, so the floor clears the queue rows too, though
    // it writes none itself.
    void empty()
    {
        QSqlDatabase herd = db->HerdConnection();
        SqliteDb::exec(herd, QStringLiteral("DELETE FROM yr_vagning"));
        SqliteDb::exec(herd, QStringLiteral("DELETE FROM yr_sandcdb"));
    }
};

IndicatorBenchHerd &indicatorBenchHerd()
{
    // Built at the first call from a benchmark, not while the program loads, and then kept for the
    // later ones.
    static IndicatorBenchHerd h;
    return h;
}

void WeighingFileFloor(benchmark::State &state)
{
    IndicatorBenchHerd &h = indicatorBenchHerd();
    QSqlDatabase herd = h.db->HerdConnection();
    for (auto _ : state) {
        state.PauseTiming();
        h.empty();
        state.ResumeTiming();
        QStringList lines;
        ReadTextFileLines(h.file, lines);
        SqliteDb::beginImmediate(herd);
        QSqlQuery q(herd);
        // The SELECT copies the animal's identity from yr_harst, so the lookup and the insert are
        // one statement. A number that matches no animal inserts nothing and gives no error.
        q.prepare(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND,"
                                 " KDTILLF, VIVAGN) SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, ?, 15, '0', ?"
                                 " FROM yr_harst WHERE IDFOR = 'SE' AND IDBES = ? AND IDONR = ?"));
        for (const QString &line : lines) {
            const QStringList f = line.split(u',');
            q.bindValue(0, QStringLiteral("2024-06-01"));
            // Field 4 is the weight. In field 0 four characters are skipped, the next seven are
            // the herd number and the last four the animal number; toInt drops leading zeros, so
            // "0007" becomes 7.
            q.bindValue(1, f.value(4).toInt());
            q.bindValue(2, f.value(0).mid(4, 7).toInt());
            q.bindValue(3, f.value(0).mid(11, 4).toInt());
            if (!q.exec())
                state.SkipWithError("insert");
        }
        SqliteDb::commit(herd);
    }
}

void WeighingFileThroughTheFetch(benchmark::State &state)
{
    IndicatorBenchHerd &h = indicatorBenchHerd();
    for (auto _ : state) {
        state.PauseTiming();
        h.empty();
        state.ResumeTiming();
        // The date is fixed and not today's, so the input is the same whichever day the benchmark
        // runs.
        if (Flinta::ReadIndicatorWeighings(h.db->HerdConnection(), h.file, QDate(2024, 6, 20)).Stored != WeighedCount)
            state.SkipWithError("count");
    }
}

} // namespace

BENCHMARK(WeighingFileFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(WeighingFileThroughTheFetch)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
