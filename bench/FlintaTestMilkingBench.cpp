// A test milking of a whole herd (2,000 milking cows, a drying off for every fourth):
// "Ny provning" that builds the cow rows with their sample candidates and bottle numbers,
// against the floor of the same rows inserted by one prepared statement; and the
// registration of the test, against the floor of its start times written by one update and
// the rows read once.
#include "BenchMain.h"
#include "FlintaBenchInstallation.h"
#include "PrmData.h"
#include "SqliteDb.h"
#include "SysHelpers.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int CowCount = 2000;

// The test milking is made from the module, database and globals of the base. As a member of the
// derived struct it is destroyed before them.
struct BenchHerd : FlintaBenchInstallation {
    std::unique_ptr<Flinta::TPrmData> prm;

    BenchHerd()
    {
        QSqlDatabase herd = db->HerdConnection();
        SqliteDb::beginImmediate(herd);
        QSqlQuery cow(herd), sin(herd);
        cow.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                   " KVKALV, DASENKALVN, KDDJURTYP, KDMJOLKPR) VALUES ('SE', 123456, ?, 2, 20, ?, 'A',"
                                   " '2018-01-01', 3, ?, ?, 1)"));
        sin.prepare(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND)"
                                   " VALUES ('SE', 123456, ?, 2, 20, ?, ?)"));
        // Dates are counted back from today, so the cows' days since calving are the same whenever
        // the benchmark runs.
        const QDate today = QDate::currentDate();
        for (int i = 1; i <= CowCount; ++i) {
            cow.addBindValue(i);
            cow.addBindValue(i);
            // Calvings spread over the last 300 days: cow 299 calved 299 days ago, cow 300 today.
            cow.addBindValue(today.addDays(-(i % 300)).toString(Qt::ISODate));
            // Forty cows, every fiftieth, get animal type 8. They still count among the 2,000 rows
            // a new test must give.
            cow.addBindValue(i % 50 == 0 ? 8 : 0);
            if (!cow.exec())
                qFatal("cow");
            // The 500 drying offs fall on both sides of the calving. Cow 204 calved 204 days ago
            // and was dried off 4 days ago, while cow 304 calved 4 days ago and was dried off 104
            // days ago.
            if (i % 4 == 0) {
                sin.addBindValue(i);
                sin.addBindValue(i);
                sin.addBindValue(today.addDays(-(i % 200)).toString(Qt::ISODate));
                if (!sin.exec())
                    qFatal("drying off");
            }
        }
        SqliteDb::commit(herd);
        // Made only after the commit, so Open meets a filled herd and no open transaction.
        prm = std::make_unique<Flinta::TPrmData>(*module, *db, *globals);
        prm->Open();
    }
};

BenchHerd &benchHerd()
{
    static BenchHerd h;
    return h;
}

void NewTestFloor(benchmark::State &state)
{
    BenchHerd &h = benchHerd();
    QSqlDatabase herd = h.db->HerdConnection();
    for (auto _ : state) {
        SqliteDb::beginImmediate(herd);
        // The delete is part of the measured work and of the same transaction, so each pass builds
        // the test from an empty table.
        SqliteDb::exec(herd, QStringLiteral("DELETE FROM yr_mjolk"));
        QSqlQuery q(herd);
        q.prepare(QStringLiteral("INSERT INTO yr_mjolk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDDIV1, ANSIST,"
                                 " BEKOMM, DAHAEND, IDKOPPNR, KDKOPP) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"));
        for (int i = 1; i <= CowCount; ++i) {
            // The place in the list is the place of the placeholder. ANSIST is a fixed 0 in the
            // statement and takes no place, so index 7 is BEKOMM. The three empty variants are
            // stored as NULL.
            const QVariantList row{QStringLiteral("SE"), 123456, i, 2, 20, i, QVariant(), QVariant(), QVariant(), i, 1};
            for (int c = 0; c < row.size(); ++c)
                q.bindValue(c, row[c]);
            if (!q.exec())
                state.SkipWithError("insert");
        }
        SqliteDb::commit(herd);
    }
}

void NewTestThroughTheTestMilking(benchmark::State &state)
{
    BenchHerd &h = benchHerd();
    for (auto _ : state) {
        // Each pass makes a new test over the one before. The row count must still be exactly
        // 2,000, so rows from earlier tests may not remain beside the new ones.
        h.prm->NewTest(Flinta::pmCreate);
        if (h.prm->RowCount() != CowCount)
            state.SkipWithError("rows");
    }
}

void RegisterFloor(benchmark::State &state)
{
    BenchHerd &h = benchHerd();
    // Makes the rows to be updated before the timing starts, so the floor does not depend on which
    // benchmarks ran earlier or were filtered out.
    h.prm->NewTest(Flinta::pmCreate);
    QSqlDatabase herd = h.db->HerdConnection();
    for (auto _ : state) {
        SqliteDb::beginImmediate(herd);
        // The same times as "1730" and "0530" in the registration below, here as numbers with
        // seconds; the morning time has lost its leading zero. Without a WHERE the update reaches
        // all the rows.
        SqliteDb::exec(herd, QStringLiteral("UPDATE yr_mjolk SET TIMJKV = ?, TIMJMO = ?"), {173000, 53000});
        SqliteDb::commit(herd);
        // The rows read once, as the checks and the grid must.
        QSqlQuery rows(herd);
        // Lets Qt drop each row once it is passed instead of keeping it for scrolling back.
        rows.setForwardOnly(true);
        rows.exec(QStringLiteral("SELECT * FROM yr_mjolk"));
        int n = 0;
        while (rows.next())
            ++n;
        if (n != CowCount)
            state.SkipWithError("rows");
    }
}

void RegisterThroughTheTestMilking(benchmark::State &state)
{
    BenchHerd &h = benchHerd();
    h.prm->NewTest(Flinta::pmCreate);
    // The status is written before the header is loaded, so the header is read from the test in
    // the state it will be registered in.
    h.prm->WriteStatus(Flinta::psReport);
    Flinta::TPrmHeader header = h.prm->LoadHeader();
    header.Reporter = QStringLiteral("Bänk");
    header.DateText = QDate::currentDate().toString(Qt::ISODate);
    header.EveningTime = QStringLiteral("1730");
    header.MorningTime = QStringLiteral("0530");
    for (auto _ : state) {
        // Checks and registration are measured together. The test and the header are made once
        // before the loop, so the later passes register the same test again.
        if (h.prm->RegistrationChecks(header).IsFailure())
            state.SkipWithError("checks");
        h.prm->RegisterAll(header);
    }
}

} // namespace

BENCHMARK(NewTestFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(NewTestThroughTheTestMilking)->Unit(benchmark::kMillisecond);
BENCHMARK(RegisterFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(RegisterThroughTheTestMilking)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
