// The herd animal calendar over a herd of 2,000 animals with a year of registrations
// (arrivals and calvings, two services and a pregnancy check, a drying off, disease
// reports and health-journal rows per animal, twelve test milkings): one month drawn as an
// activation draws it (the seven sources read again, the days lit, the grids filtered to
// the month), and a click on a day. The floor is the same seven tables read once, every
// column of every row, through one forward-only select each.
#include "BenchMain.h"
#include "DjurkalenderData.h"
#include "FlintaBenchInstallation.h"
#include "SqliteDb.h"
#include "SysHelpers.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

// Times the calendar's reading, drawing and filtering code against a bare read of the same tables.
// The three benchmarks share one herd, built the first time one of them asks for it and kept for
// the rest of the run. Each fetches its connection and does its preparation ahead of the state
// loop, so neither the fill nor the first opening is in the figures. Work grows with this count:
// 2,000 animals give 4,000 journal rows, 6,000 service rows and 1,000 disease rows.
constexpr int CalendarAnimals = 2000;

// The base constructor has already chosen the herd and opened the data module on it, so the rows
// go in afterwards, through the same herd connection the benchmarks read from.
struct CalendarBenchHerd : FlintaBenchInstallation {
    CalendarBenchHerd()
    {
        QSqlDatabase herd = db->HerdConnection();
        // One transaction holds the whole fill of about 17,000 inserts. Without it SQLite would
        // commit each insert on its own, and the set-up would take far longer.
        SqliteDb::beginImmediate(herd);
        QSqlQuery animal(herd), journal(herd), service(herd), sin(herd), sjuk(herd), lsb(herd), prm(herd);
        animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                      " KVKALV, BEDJUR) VALUES ('SE', 123456, ?, 2, 20, ?, 'A', '2020-01-01', 2, 'Ko')"));
        journal.prepare(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDNRVISA, DAHAND, IDFOR, IDBES, IDONR, KDKOEN,"
                                       " IDFAAR, KDKATJ) VALUES (?, ?, ?, 'SE', 123456, ?, 2, 20, ?)"));
        service.prepare(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET)"
                                       " VALUES ('SE', 123456, ?, 20, ?, ?, ?)"));
        sin.prepare(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND)"
                                   " VALUES ('SE', 123456, ?, 2, 20, ?, ?)"));
        sjuk.prepare(QStringLiteral("INSERT INTO yr_sjuk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, SJUKDOM)"
                                    " VALUES ('SE', 123456, ?, 2, 20, ?, ?, 73)"));
        lsb.prepare(QStringLiteral("INSERT INTO yr_lsb (IDNRHAND, IDKOD, DAHAE, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR,"
                                   " IDBONR, IDDIAGKOD) VALUES (?, 'O', ?, 'SE', 123456, ?, 2, 20, ?, 'MAST')"));
        // Binds by position from 0, so a list must follow the order of the question marks in its
        // statement. A failed insert ends the program, since a thinner herd would give misleading
        // times.
        auto run = [](QSqlQuery &query, const QVariantList &values) {
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values.at(i));
            if (!query.exec())
                qFatal("calendar bench herd");
        };
        const QDate start(2024, 1, 1);
        // 2024 is a leap year, so the remainder by 366 keeps each date inside it: animal 2000's
        // arrival has offset 14000, remainder 92, which is 2 April. Wrapping can turn an animal's
        // events round: animal 25 calves on 11 November (315) but has its first service on 10
        // January (375, remainder 9).
        auto day = [&start](int offset) { return start.addDays(offset % 366).toString(Qt::ISODate); };
        int journalNo = 0;
        for (int i = 1; i <= CalendarAnimals; ++i) {
            run(animal, {i, i});
            ++journalNo;
            // Every fiftieth animal gets 0 instead of a running number in IDNRVISA, 40 rows in
            // all. INK goes to two animals in three and RET to the third.
            run(journal, {journalNo, i % 50 == 0 ? 0 : journalNo, day(i * 7), i, i % 3 ? QStringLiteral("INK")
                                                                                       : QStringLiteral("RET")});
            ++journalNo;
            run(journal, {journalNo, journalNo, day(i * 11 + 40), i, QStringLiteral("FÖD")});
            // Counted from the calving at offset 40, the services fall 60 and 81 days later, the
            // check (kind 5) at 120 and the drying off at 280, before wrapping.
            run(service, {i, i, day(i * 11 + 100), 1});
            run(service, {i, i, day(i * 11 + 121), 1});
            run(service, {i, i, day(i * 11 + 160), 5});
            run(sin, {i, i, day(i * 11 + 320)});
            if (i % 2)
                run(sjuk, {i, i, day(i * 13)});
            run(lsb, {i, day(i * 17), i, i});
        }
        // One test milking on the 12th of each month, so the month drawn below has exactly one.
        for (int month = 1; month <= 12; ++month) {
            prm.prepare(QStringLiteral("INSERT INTO yr_prhuvud (IDBFOR, IDBBES, DAPROVN) VALUES ('SE', 123456, ?)"));
            run(prm, {QDate(2024, month, 12).toString(Qt::ISODate)});
        }
        SqliteDb::commit(herd);
    }
};

// The library may call a benchmark several times while it settles the iteration count; the static
// herd is built by the first call and reused by the others.
CalendarBenchHerd &calendarBenchHerd()
{
    static CalendarBenchHerd h;
    return h;
}

void CalendarFloor(benchmark::State &state)
{
    QSqlDatabase herd = calendarBenchHerd().db->HerdConnection();
    for (auto _ : state) {
        qint64 values = 0;
        for (const char *table : {"yr_journal", "yr_view_harst", "yr_betinsdr", "yr_sin", "yr_sjuk", "yr_lsb",
                                  "yr_prhuvud"}) {
            QSqlQuery rows(herd);
            // Must be set before exec. It spares Qt from caching rows already passed, which would
            // add a cost the floor is not meant to have.
            rows.setForwardOnly(true);
            rows.exec(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table)));
            const int columns = rows.record().count();
            while (rows.next())
                for (int c = 0; c < columns; ++c)
                    values += rows.value(c).isValid();
        }
        // Keeps the compiler from dropping the reads, as nothing else uses the sum.
        benchmark::DoNotOptimize(values);
    }
}

void CalendarDrawMonth(benchmark::State &state)
{
    Flinta::TDjurkalenderData calendar(calendarBenchHerd().db->HerdConnection());
    // The first opening stays outside the timing; the loop then measures refreshing sources that
    // are already open.
    calendar.OpenOrRefresh();
    for (auto _ : state) {
        calendar.OpenOrRefresh();
        const Flinta::TMonthSheet sheet = calendar.DrawMonth(2024, 5, false);
        // Guards against timing an empty month. May has 31 days and does hold services: animal 2's
        // first has offset 122, which is 2 May.
        if (sheet.Layout.Days != 31 || calendar.Services.recordCount() == 0)
            state.SkipWithError("month");
    }
}

void CalendarDayClick(benchmark::State &state)
{
    Flinta::TDjurkalenderData calendar(calendarBenchHerd().db->HerdConnection());
    calendar.OpenOrRefresh();
    calendar.DrawMonth(2024, 5, false);
    int day = 0;
    // Walks through May and starts over: day 30 gives the 31st, day 31 the 1st again. The sources
    // are not reopened here, so the figure is for the filtering alone.
    for (auto _ : state)
        calendar.FilterDay(QDate(2024, 5, 1 + day++ % 31), false);
}

} // namespace

BENCHMARK(CalendarFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(CalendarDrawMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(CalendarDayClick)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
