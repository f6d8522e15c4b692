// The weighing reports over a whole herd: 2,000 animals with twelve weighings each (24,000
// rows) at every occasion. The animal query and the weighing query opened as the reports
// open them, "Vägningsresultat 2" written into the report file with the weighing columns
// chosen, and beside them the floor: a plain SELECT over yr_vagning stepped through with
// SQLite's own API.
#include "BenchMain.h"
#include "BenchSql.h"
#include "Clock.h"
#include "FlintaReportBenchHerd.h"
#include "PRepDef.h"
#include "ReportCanvas.h"
#include "ReportFonts.h"
#include "SqliteDb.h"
#include "Vagrap.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace Flinta;

namespace {

constexpr int Herd = 123456;
constexpr int AnimalCount = 2000;
constexpr int WeighingsPerAnimal = 12;

// Fills the herd in one transaction. The connection object is passed by value, but the copy refers
// to the same connection.
void fillHerd(QSqlDatabase herd)
{
    SqliteDb::beginImmediate(herd);
    QSqlQuery animal(herd), weighing(herd);
    animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                  " KVKALV, KDDJURTYP, KDRASD1, KDRASD2) VALUES ('SE', ?, ?, ?, 22, ?, 'A', ?, ?, ?, 1, 2)"));
    weighing.prepare(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND,"
                                    " KDTILLF, VIVAGN) VALUES ('SE', ?, ?, ?, 22, ?, ?, 15, ?, ?)"));
    // One occasion for each weighing in turn. The loop below indexes this array, so it needs at
    // least WeighingsPerAnimal entries.
    const char *const occasions[] = {"F", "2", "200", "1", "3", "0", "0", "365", "4", "8", "550", "9"};
    for (int i = 1; i <= AnimalCount; ++i) {
        const int sex = i % 3 == 0 ? 1 : 2;
        // Births lie a week apart and start over after 100 animals: animal 99 is born 693 days
        // after 1 January 2022, animal 100 on that day again.
        const QDate birth = QDate(2022, 1, 1).addDays((i * 7) % 700);
        // For sex 2, i % 3 gives 1 or 2 calvings, since the animals divisible by 3 have sex 1.
        // Those have no calvings, and the even ones among them get animal type 4: animal 3 gets 0,
        // animal 6 gets 4.
        ExecWith(animal, {Herd, i, sex, i, birth.toString(Qt::ISODate), sex == 2 ? i % 3 : 0,
                          sex == 2 ? 0 : (i % 2 ? 0 : 4)});
        for (int w = 0; w < WeighingsPerAnimal; ++w) {
            // The weighings come at 0, 50, 100 and so on up to 550 days of age.
            const QDate day = birth.addDays(w * 50);
            // The weight grows by 45 for each 50 days, with 0 to 16 added by animal number. Animal
            // 20 at 200 days (w = 4) gets 40 + 180 + 3 = 223.
            ExecWith(weighing, {Herd, i, sex, i, day.toString(Qt::ISODate), QString::fromLatin1(occasions[w]),
                                40 + w * 45 + i % 17});
        }
    }
    SqliteDb::commit(herd);
}

struct BenchHerd : FlintaReportBenchHerd {
    BenchHerd()
    {
        fillHerd(db->HerdConnection());
        // "Identitet", "Ålder i dagar", "Vägningsdatum", "Tillfälle", "Vikt" and both growths.
        PReport::ColumnCatalogue catalogue;
        // The catalogue is built first because saving the choice needs its column count. Group 10
        // and report 2 must be the same here, in the saved choice and in params, so that the form
        // prints with these columns.
        PReport::BuildAnimalColumns(catalogue, 10, 2);
        RappDef::SaveChoice(db->HerdConnection(), 10, 2, {100, 10000, 10200, 10300, 10400, 10500, 10600},
                            catalogue.count());
        params.Group = 10;
        params.Report = 2;
        params.Values.EditLow2.clear();
        params.Values.EditHigh2.clear();
    }
};

// Held by a pointer and not as a local static, so that main can have the herd destroyed at a
// chosen moment, before the program's own cleanup.
std::unique_ptr<BenchHerd> theHerd;

BenchHerd &benchHerd()
{
    // Built at the first use and shared by the later benchmarks, which only read its rows.
    if (!theHerd)
        theHerd = std::make_unique<BenchHerd>();
    return *theHerd;
}

// Opens a query as a forecast report does: every window, a plan date and a planned weight.
int openQuery(BenchHerd &herd, bool animals)
{
    // A new data set for each call, so each pass pays for preparing, binding and opening the
    // query. It is gone again on return, and only the row count is handed back.
    QueryDataSet query;
    query.setConnection(herd.db->HerdConnection());
    query.setSql(animals ? Vagning1Sql() : Vagning2Sql());
    query.setReadOnly(true);
    SetClockParams(query);
    SetWindowParams(query, true, true, true);
    query.setParam(QStringLiteral("viplanv"), 700);
    query.setParam(QStringLiteral("dapland"), QStringLiteral("2025-06-01"));
    query.open();
    return query.recordCount();
}

void BM_WeighingAnimalQuery(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    int rows = 0;
    for (auto _ : state)
        rows = openQuery(herd, true);
    // Checked after the loop, so it costs no measured time. A wrong count ends the whole program,
    // as the figure would then belong to other work.
    if (rows != AnimalCount)
        qFatal("the animal query gave %d rows", rows);
    state.counters["rows"] = rows;
}
// One pass for each repetition, reported five times, so the spread between single openings shows.
// The herd is not rebuilt between them.
BENCHMARK(BM_WeighingAnimalQuery)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_WeighingWeighingQuery(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    int rows = 0;
    for (auto _ : state)
        rows = openQuery(herd, false);
    if (rows != AnimalCount * WeighingsPerAnimal)
        qFatal("the weighing query gave %d rows", rows);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_WeighingWeighingQuery)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_WeighingResults2ToReportFile(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    int pages = 0;
    for (auto _ : state) {
        // A new form for each pass, so its construction is measured along with the printing.
        TVagRappForm form(herd.params);
        pages = PrintToReportFile(form, herd.reportFile());
        if (form.AnimalCount() != AnimalCount)
            qFatal("the report counted %d animals", form.AnimalCount());
        // Read inside the loop because the form is destroyed at the end of the pass; the page
        // count is kept outside it.
        state.counters["rows"] = form.RowCounter;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_WeighingResults2ToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The two queries' own SQL stepped through with SQLite's own API, every column touched:
// what the data set adds to them shows beside the queries above.
void stepQuery(benchmark::State &state, const QString &sql, int expected)
{
    BenchHerd &herd = benchHerd();
    // The handle belongs to the same connection as the Qt queries, so both ways read the same open
    // database.
    sqlite3 *handle = SqliteDb::handle(herd.db->HerdConnection());
    const QByteArray text = sql.toUtf8();
    int rows = 0;
    for (auto _ : state)
        rows = StepEveryColumn(handle, text.constData(), [](sqlite3_stmt *stmt) {
            const auto bindText = [stmt](const char *name, const char *value) {
                // The two queries share this binding. A name the statement lacks has index 0,
                // which SQLite refuses, and the result is not looked at, so such a value is simply
                // passed over. SQLITE_TRANSIENT makes SQLite copy the text, which is needed
                // because the today and now buffers end with the lambda.
                sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, name), value, -1, SQLITE_TRANSIENT);
            };
            const auto bindNumber = [stmt](const char *name, double value) {
                sqlite3_bind_double(stmt, sqlite3_bind_parameter_index(stmt, name), value);
            };
            // All three windows are switched on, as openQuery does with its three true values.
            for (const char *name : {":vint200", ":vint365", ":vint550"})
                bindNumber(name, 1);
            // Each window holds weighings of each animal: those at 200 days fall in the first, at
            // 350 and 400 days in the second, and at 550 days in the third.
            const std::pair<const char *, int> bounds[] = {{":vint200_low", 150}, {":vint200_high", 250},
                                                           {":vint365_low", 325}, {":vint365_high", 425},
                                                           {":vint550_low", 500}, {":vint550_high", 625}};
            for (const auto &[name, days] : bounds)
                bindNumber(name, days);
            bindNumber(":viplanv", 700);
            bindText(":dapland", "2025-06-01");
            // ISO text, the same form as the stored dates, so the two can be compared as text.
            const QByteArray today = Clock::Today().toString(Qt::ISODate).toUtf8();
            const QByteArray now = Clock::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            bindText(":today", today.constData());
            bindText(":now", now.constData());
        });
    if (rows != expected)
        qFatal("the query gave %d rows", rows);
    state.counters["rows"] = rows;
}

void BM_WeighingAnimalQuerySqlOnly(benchmark::State &state) { stepQuery(state, Vagning1Sql(), AnimalCount); }
BENCHMARK(BM_WeighingAnimalQuerySqlOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_WeighingWeighingQuerySqlOnly(benchmark::State &state)
{
    // Expects 24,000 rows, twelve for each of the 2,000 animals.
    stepQuery(state, Vagning2Sql(), AnimalCount * WeighingsPerAnimal);
}
BENCHMARK(BM_WeighingWeighingQuerySqlOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor: every weighing row stepped through with SQLite's own API, every column touched.
void BM_WeighingPlainSelectFloor(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    sqlite3 *handle = SqliteDb::handle(herd.db->HerdConnection());
    int rows = 0;
    for (auto _ : state)
        rows = StepEveryColumn(handle, "SELECT * FROM yr_vagning");
    // The row count is reported beside the time, so the floor can be compared with the queries for
    // the same number of rows.
    state.counters["rows"] = rows;
}
BENCHMARK(BM_WeighingPlainSelectFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    // The second function lets go of the herd, with its connection and report folder, which
    // theHerd would otherwise hold until the program's static objects are destroyed. It must run
    // after the last benchmark, since benchHerd() would build the herd anew.
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); }, [] { theHerd.reset(); });
}
