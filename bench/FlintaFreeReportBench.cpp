// A free animal list of 20 columns (journal, calvings, services, weights and growth) over
// a herd of 2,000 animals, written into the report file, with the share of the time spent
// finding each row's animal data. Beside it its floor: the same tables stepped through
// with SQLite's own API.
#include "BenchMain.h"
#include "BenchSql.h"
#include "FlintaReportBenchHerd.h"
#include "FreeReportDef.h"
#include "Frirap.h"
#include "PrintCentralRules.h"
#include "ReportCanvas.h"
#include "ReportFonts.h"
#include "SqliteDb.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace Flinta;

namespace {

// Prints a stored free report and splits its time into shares for reading and for looking up
// animal data. The herd's constructor fills the tables, writes the report definition and points
// the parameters at it, so a run has nothing to choose. Each pass makes a form, prints it under
// one timer and publishes the shares as counters beside rows and pages. The floor then steps
// through the tables without any report logic, on the same herd.
constexpr int Herd = 123456;
constexpr int FreeAnimalCount = 2000;

// Each table here repeats facts held in another, and they have to agree: calving count and last
// calving date in yr_harst match the rows in yr_kalvning. Apart from the groups, the fill comes to
// 2,000 register, 6,000 journal, 3,000 calving, 4,500 service and 8,000 weighing rows.
void fillFreeHerd(QSqlDatabase herd)
{
    SqliteDb::beginImmediate(herd);
    QSqlQuery animal(herd), entry(herd), calving(herd), service(herd), weight(herd);
    animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                  " DAINGANG, KVKALV, KDDJURTYP, KDRASD1, KDRASD2, DASENKALVN)"
                                  " VALUES ('SE', ?, ?, ?, 20, ?, 'A', ?, ?, ?, 0, 1, 2, ?)"));
    entry.prepare(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRVISA, DAHAND, IDFOR, IDBES, KDKATJ,"
                                 " IDONR, IDBONR, KDKOEN, IDFAAR, IDKONTSIFF) VALUES (?, '+', ?, ?, 'SE', ?, ?, ?, ?, ?, 20, 3)"));
    calving.prepare(QStringLiteral("INSERT INTO yr_kalvning (IDBONRM, IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN, KDKOEN,"
                                   " IDKOERA, KDFLOSS) VALUES (?, 'SE', ?, ?, 20, ?, 2, ?, 1)"));
    service.prepare(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET,"
                                   " KDREDRHU, BETJURID, KDTYPIDF) VALUES ('SE', ?, ?, 20, ?, ?, ?, ?, 'SWEABCDEFGH WXYZ', 'F')"));
    weight.prepare(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND,"
                                  " KDTILLF, VIVAGN) VALUES ('SE', ?, ?, ?, 20, ?, ?, 15, ?, ?)"));
    BenchGroupMembers groups(herd);
    int handling = 0;
    for (int i = 1; i <= FreeAnimalCount; ++i) {
        // Every fourth animal is sex 1, leaving 1,500 of sex 2 that get calvings and services.
        const int sex = i % 4 == 0 ? 1 : 2;
        const QDate birth = QDate(2016, 1, 1).addDays((i * 37) % 1500);
        // The dates stay in a believable order: the latest birth is 8 February 2020, and the
        // earliest first calving, 400 days before this date, is 27 November 2020.
        const QDate calved = QDate(2022, 1, 1).addDays(i % 300);
        // The birth date also serves as the entry date. Sex 1 gets 0 calvings and a null last
        // calving date, in step with having no calving rows.
        ExecWith(animal, {Herd, i, sex, i, birth.toString(Qt::ISODate), birth.toString(Qt::ISODate), sex == 2 ? 2 : 0,
                          sex == 2 ? QVariant(calved.toString(Qt::ISODate)) : QVariant()});
        for (int e = 0; e < 3; ++e) {
            // The running number follows the animals, not the calendar: animal 1's entries 1 to 3
            // reach 400 days past its birth, while entry 4 is animal 2's birth, only 37 days after
            // animal 1's.
            ExecWith(entry, {++handling, 1, birth.addDays(e * 200).toString(Qt::ISODate), Herd,
                             e == 0 ? QStringLiteral("FÖD") : QStringLiteral("INK"), i, i, sex});
        }
        if (sex == 2) {
            for (const QDate &day : {calved.addDays(-400), calved}) {
                ExecWith(calving, {i, QString::number(Herd), QString::number(i), day.toString(Qt::ISODate),
                                   i % 900 + 1});
            }
            // Services come 50, 71 and 92 days after the latest calving, and the last has kind 5
            // and KDREDRHU 2. Animal 1 calved on 2 January 2022, which gives 21 February, 14 March
            // and 4 April.
            for (int s = 0; s < 3; ++s) {
                ExecWith(service, {Herd, i, i, calved.addDays(50 + s * 21).toString(Qt::ISODate), s == 2 ? 5 : 1,
                                   s == 2 ? 2 : 0});
            }
        }
        const char *occasions[] = {"F", "2", "0", "9"};
        // 120 kg more every 120 days is an even 1 kg a day. Animal 20 adds 3 (20 % 17) throughout:
        // 43, 163, 283 and 403 kg.
        for (int w = 0; w < 4; ++w) {
            ExecWith(weight, {Herd, i, sex, i, birth.addDays(w * 120).toString(Qt::ISODate),
                              QString::fromLatin1(occasions[w]), 40 + w * 120 + i % 17});
        }
        groups.add(Herd, i, sex);
    }
    SqliteDb::commit(herd);
}

struct FreeBenchHerd : FlintaReportBenchHerd {
    FreeBenchHerd()
    {
        QSqlDatabase herd = db->HerdConnection();
        fillFreeHerd(herd);
        TFreeReportDef def;
        // The number obtained here goes both into the definition written below and into
        // params.Report; the form finds its columns only if the two agree.
        def.RapNr = NewFreeReport(herd);
        def.Name = QStringLiteral("Översikt");
        def.Sort = QStringLiteral("Löpnummer");
        // Journal, identity, groups, age; services; calvings; weights and growth.
        WriteFreeReportDef(herd, def,
                           {100, 101, 102, 103, 130, 140, 200, 201, 202, 203, 204, 300, 303, 304, 305, 401, 425, 426,
                            500, 503});
        params.Group = FreeReportGroup;
        params.Report = def.RapNr;
    }
};

std::unique_ptr<FreeBenchHerd> theFreeHerd;

// Called ahead of the timed loop, so the fill in the first call is not measured.
FreeBenchHerd &freeBenchHerd()
{
    if (!theFreeHerd)
        theFreeHerd = std::make_unique<FreeBenchHerd>();
    return *theFreeHerd;
}

void BM_FreeReportToReportFile(benchmark::State &state)
{
    FreeBenchHerd &herd = freeBenchHerd();
    double lookupShare = 0, readShare = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        // Started before the form is constructed, so both shares are measured against construction
        // and printing together.
        timer.start();
        TFriRappForm form(herd.params);
        // Reading the rows and the animal data into memory happens in Prepare.
        qint64 read = 0;
        // The callback notes the time elapsed so far, so the read share includes constructing the
        // form as well as the reading. Had it not been called, the share would be 0.
        const int pages = PrintToReportFile(form, herd.reportFile(), [&] { read = timer.nsecsElapsed(); });
        // An exact match, since the list should have one row per animal, both sexes included; too
        // many rows are as wrong as too few.
        if (form.RowCounter != FreeAnimalCount)
            qFatal("rows missing");
        lookupShare = double(form.LookupNanoseconds()) / double(timer.nsecsElapsed());
        // A fraction, not a percentage: 30 ms read out of 120 ms gives 0.25.
        readShare = double(read) / double(timer.nsecsElapsed());
        state.counters["rows"] = form.RowCounter;
        state.counters["pages"] = pages;
    }
    state.counters["lookup_share"] = lookupShare;
    state.counters["read_share"] = readShare;
}
BENCHMARK(BM_FreeReportToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor: every table the report reads, stepped through with SQLite's own API.
void BM_FreeReportPlainQueriesFloor(benchmark::State &state)
{
    FreeBenchHerd &herd = freeBenchHerd();
    sqlite3 *handle = SqliteDb::handle(herd.db->HerdConnection());
    int rows = 0;
    for (auto _ : state) {
        // Starts the count afresh on each pass; with the group rows left aside, the sum is 23,500.
        rows = StepEveryColumn(handle, "SELECT * FROM yr_harst ORDER BY IDBONR, KDKOEN");
        rows += StepEveryColumn(handle, "SELECT * FROM yr_journal ORDER BY IDNRHAND");
        rows += StepEveryColumn(handle, "SELECT * FROM yr_kalvning ORDER BY DAKALVN");
        rows += StepEveryColumn(handle, "SELECT * FROM yr_betinsdr ORDER BY DAINSBET, KDINSBET");
        rows += StepEveryColumn(handle, "SELECT * FROM yr_vagning ORDER BY DAHAND");
        rows += StepEveryColumn(handle, "SELECT * FROM yr_grpdjur");
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_FreeReportPlainQueriesFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); }, [] { theFreeHerd.reset(); });
}
