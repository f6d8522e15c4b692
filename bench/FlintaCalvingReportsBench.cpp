// Two of Flinta's event reports over a whole herd, written into the report file:
// "Kor med avkommor" with every calf column chosen, 3,000 calvings of calves in the
// register with sires by bull code, herd book and identity and three weighings each
// (9,000 weighing rows); and "Sjukdomar" with 6,000 disease reports whose notes wrap over
// one to four lines. Beside each its floor: the same rows stepped through with SQLite's
// own API.
#include "Avkrap.h"
#include "BenchMain.h"
#include "BenchSql.h"
#include "FlintaReportBenchHerd.h"
#include "PRepDef.h"
#include "ReportCanvas.h"
#include "ReportFonts.h"
#include "Sjukrapp.h"
#include "SqliteDb.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace Flinta;

namespace {

// Builds one herd that serves both reports, then prints each report through the same template and
// steps through its tables for comparison. The herd is made on first use, and the report
// parameters inside it are shared, so each run sets its own report number before a form is
// constructed. Row counts are checked after each print, because a report that lost its rows would
// look fast. The herd is released through a callback given to the runner in main.
constexpr int Herd = 123456;
constexpr int Calvings = 3000;
constexpr int Diseases = 6000;

// The tables are tied together by number: cows are 1 to 900 and calves 1001 to 4000, so the two
// never collide in yr_harst. A calf's number must be the same in its calving, register and
// weighing rows. All of it goes in as one transaction, which keeps the fill quick.
void fillHerd(QSqlDatabase herd)
{
    SqliteDb::beginImmediate(herd);
    QSqlQuery calving(herd), animal(herd), weighing(herd), bull(herd), disease(herd);
    calving.prepare(QStringLiteral("INSERT INTO yr_kalvning (IDBONRM, DAKALVN, IDKALVNR, IDKOERA, KDKOEN, IDFORM, IDBESM,"
                                   " IDONRM, IDFAARM, KDFLOSS, KDKANV, IDFAAR, KDID) VALUES (?, ?, 1, ?, ?, 'SE', ?, ?, 18,"
                                   " 1, 1, 23, ?)"));
    animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, IDTJC,"
                                  " IDKODNR, IDSTAMF, KDRASD2F, IDFORF, IDBESF, IDONRF, IDFAARF, IDFORM, IDBESM, IDONRM,"
                                  " IDFAARM, KDETAMKO) VALUES ('SE', ?, ?, ?, 23, ?, 'A', ?, ?, ?, ?, 'SE', 98765, ?, 15,"
                                  " 'SE', ?, ?, 18, 'E')"));
    weighing.prepare(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, KDHAND, KDTILLF,"
                                    " VIVAGN) VALUES ('SE', ?, ?, ?, 23, ?, 15, ?, ?)"));
    bull.prepare(QStringLiteral("INSERT INTO yr_tjur (ID, IDFOR, IDBES, IDONR, BEDJUR, IDTJC, IDKODNR, KDRASD2, IDSTAM)"
                                " VALUES (?, 'SE', 98765, ?, ?, 10, ?, 2, ?)"));
    disease.prepare(QStringLiteral("INSERT INTO yr_sjuk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, SJUKDOM, ANT)"
                                   " VALUES ('SE', ?, ?, 2, 18, ?, ?, ?, ?)"));
    // Each bull can be found by three keys. Bull 5 has code 10/5, herd book 2/1005 and identity SE
    // 98765 5; the calves below must use the same numbers to find their sire.
    for (int b = 1; b <= 200; ++b)
        ExecWith(bull, {b, b, QStringLiteral("Tjur nummer %1").arg(b), b, 1000 + b});
    for (int i = 1; i <= Calvings; ++i) {
        const int calf = 1000 + i;
        const int sex = 1 + i % 2;
        // 3,000 calvings over 900 cows give cows 2 to 301 four calvings and the others three.
        const int mother = 1 + i % 900;
        // 7 and 3000 share no factor, so no two calves get the same birth date. Cow 2's calves
        // come from i = 1, 901, 1801 and 2701, which are days 7, 307, 607 and 907.
        const QDate born = QDate(2015, 1, 1).addDays((i * 7) % 3000);
        ExecWith(calving, {mother, born.toString(Qt::ISODate), calf, sex, QString::number(Herd),
                           QString::number(mother), i % 50 == 0 ? 1 : 0});
        // A third of the sires by bull code, a third by herd book, a third by identity.
        const int kind = i % 3;
        // The sire's identity is filled in for all three kinds; what varies is whether a code or
        // herd book number stands beside it, the rest being null. For i = 3 it is code 10/4 with
        // identity 4, for i = 4 herd book 2/1005 with identity 5, for i = 5 identity 6 alone.
        ExecWith(animal, {Herd, calf, sex, calf, kind == 0 ? QVariant(10) : QVariant(),
                          kind == 0 ? QVariant(i % 200 + 1) : QVariant(),
                          kind == 1 ? QVariant(1000 + i % 200 + 1) : QVariant(), kind == 1 ? QVariant(2) : QVariant(),
                          i % 200 + 1, Herd, mother});
        const struct {
            const char *occasion;
            int days, kg;
        } weights[] = {{"F", 0, 40}, {"200", 200, 240}, {"2", 100, 140}};
        // The weighings go in out of date order, at 0, 200 and 100 days. The same i % 9 is added
        // to all three, so growth stays at 1 kg a day: calf i = 10 weighs 41, 241 and 141 kg.
        for (const auto &w : weights)
            ExecWith(weighing, {Herd, calf, sex, born.addDays(w.days).toString(Qt::ISODate),
                                QString::fromLatin1(w.occasion), w.kg + i % 9});
    }
    // Six or seven reports a cow, with codes 71 to 79. For i = 7 that is cow 8 on 8 January 2018,
    // code 78 and the note sentence four times over.
    for (int i = 1; i <= Diseases; ++i) {
        const int cow = 1 + i % 900;
        ExecWith(disease, {Herd, cow, cow, QDate(2018, 1, 1).addDays(i % 2000).toString(Qt::ISODate), 71 + i % 9,
                           QStringLiteral("Behandlad av veterinären med antibiotika och uppföljning ").repeated(i % 4 + 1)});
    }
    // The mothers are in the register too, so that the diseases print.
    QSqlQuery mother(herd);
    // Sex 2 and year 18 must match what the disease rows carry, and year 18 also what the calves
    // give for their mother.
    mother.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV)"
                                  " VALUES ('SE', ?, ?, 2, 18, ?, 'A')"));
    for (int cow = 1; cow <= 900; ++cow)
        ExecWith(mother, {Herd, cow, cow});
    SqliteDb::commit(herd);
}

struct BenchHerd : FlintaReportBenchHerd {
    BenchHerd()
    {
        fillHerd(db->HerdConnection());
        // Saved for group 1, report 1, the pair the offspring benchmark later puts in the
        // parameters.
        RappDef::SaveChoice(db->HerdConnection(), 1, 1, {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12}, 11);
        // The range is wide enough for every cow and calf number above; a narrower one could drop
        // rows and trip the row check.
        params.Values.EditLow2 = QStringLiteral("0");
        params.Values.EditHigh2 = QStringLiteral("9999");
        params.Values.lbxSort = 0;
    }
};

// A pointer rather than a static object, so that main can have the herd destroyed before static
// destruction.
std::unique_ptr<BenchHerd> theHerd;

BenchHerd &benchHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<BenchHerd>();
    return *theHerd;
}

template <typename Form>
void runToReportFile(benchmark::State &state, int report, int minimumRows)
{
    BenchHerd &herd = benchHerd();
    // Both benchmarks use the same parameters, so group and report are set on every call;
    // otherwise the second would print the first one's report.
    herd.params.Group = 1;
    herd.params.Report = report;
    int pages = 0;
    for (auto _ : state) {
        // A new form for each pass, so building and destroying it is part of the measured time.
        Form form(herd.params);
        pages = PrintToReportFile(form, herd.reportFile());
        if (form.RowCounter < minimumRows)
            qFatal("rows are missing");
        state.counters["rows"] = form.RowCounter;
    }
    state.counters["pages"] = pages;
}

void BM_OffspringToReportFile(benchmark::State &state) { runToReportFile<TAvkRappForm>(state, 1, Calvings); }
// One pass per repetition, and five repetitions, give five separate timings to compare.
BENCHMARK(BM_OffspringToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_OffspringPlainQueriesFloor(benchmark::State &state)
{
    sqlite3 *handle = SqliteDb::handle(benchHerd().db->HerdConnection());
    int rows = 0;
    for (auto _ : state) {
        // Assignment here and addition below restart the count on each pass. The fill accounts for
        // 3,000 + 3,900 + 200 + 9,000 = 16,100 rows.
        rows = StepEveryColumn(handle, "SELECT * FROM yr_kalvning ORDER BY IDBONRM, DAKALVN, IDKALVNR");
        rows += StepEveryColumn(handle, "SELECT * FROM yr_harst");
        rows += StepEveryColumn(handle, "SELECT * FROM yr_tjur");
        rows += StepEveryColumn(handle, "SELECT * FROM yr_vagning WHERE KDHAND = 15 ORDER BY DAHAND");
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OffspringPlainQueriesFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_DiseasesToReportFile(benchmark::State &state) { runToReportFile<TSjukRappForm>(state, 2, Diseases); }
BENCHMARK(BM_DiseasesToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_DiseasesPlainQueriesFloor(benchmark::State &state)
{
    sqlite3 *handle = SqliteDb::handle(benchHerd().db->HerdConnection());
    int rows = 0;
    for (auto _ : state) {
        // 6,000 disease rows and 3,900 register rows, cows and calves together.
        rows = StepEveryColumn(handle, "SELECT * FROM yr_sjuk ORDER BY IDBONR, DAHAND, SJUKDOM");
        rows += StepEveryColumn(handle, "SELECT * FROM yr_harst");
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DiseasesPlainQueriesFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    // Resetting an empty pointer does nothing, so this also holds when no benchmark that needs the
    // herd was run.
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); }, [] { theHerd.reset(); });
}
