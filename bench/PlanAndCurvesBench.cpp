// Dravell's occupancy-plan calculation (the projection of every animal and the weekly
// totals of 78 weeks) and the lactation curves from test milkings, on a herd of 1,000
// animals with two years of monthly test days; each beside its floor: the same rows read
// and written through SQLite's own API in one transaction, without any of the arithmetic.
#include "BenchMain.h"
#include "BenchSql.h"
#include "BenchSuiteInstallation.h"

#include "Belplber.h"
#include "BlkFpmCalc.h"
#include "Clock.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "TavoDef.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace Dravell;

namespace {

// Times two calculations and, for each of them, plain reads and writes on the same tables.
// planHerd builds one herd at first use and the four benchmarks share it, so rows written by one
// are seen by the next. They run in the order of registration, and that order matters: fillHerd
// puts no rows in dv_indprog and the floors only update that table, so their writes reach rows
// there only after a calculation has stored some. main passes on a callback that frees the shared
// herd.
constexpr int Association = 7;
constexpr int Herd = 123456;
constexpr int AnimalCount = 1000;
constexpr int TestCount = 24;
const QDate Today(2025, 6, 1);

// A date as a bound value: NULL for no date.
QVariant dateValue(const QDate &date) { return date.isValid() ? QVariant(date) : QVariant(); }

// Steps a number made of year * 100 + 1 to 12: 202311 gives 202312, and 202312 gives (2023 + 1) *
// 100 + 1 = 202401.
int nextTestNo(int pnr) { return pnr % 100 == 12 ? (pnr / 100 + 1) * 100 + 1 : pnr + 1; }

// Joins the association and herd digits, written here as literal text, with i on four digits and a
// fixed tail: 7 gives 071234560007202. fillHerd and writeRows must build the same key, or the
// floor updates match no animal. A change of Association or Herd has to be made in this literal
// too.
QString animalId(int i)
{
    return QStringLiteral("07123456") + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + QStringLiteral("202");
}

// Cows in lactations 1 to 5 with calvings over the last 400 days, half of them
// inseminated, some dry, culling-marked or leaving; heifers kept for recruitment, half of
// them inseminated; every cow with a result at each of the 24 test days, her lactations
// marked where she calved, dry tests before.
void fillHerd(QSqlDatabase &herd)
{
    // One transaction spans the roughly 20,000 inserts down to the commit; without it SQLite would
    // commit each row separately.
    SqliteDb::beginImmediate(herd);
    SqliteDb::exec(herd, QStringLiteral("UPDATE dv_besupp SET KOPLATSER = 850"));
    SqliteDb::exec(herd, QStringLiteral("UPDATE dv_besvar SET ANMANFKUKO = 3, ANMANFKUKV = 2, ANALDERMKV = 12"));
    // 78 plan weeks from the first week after the newest test.
    SqliteDb::exec(herd, QStringLiteral("UPDATE dv_mjkprvar SET ARVNSTART = 202522, ARVNSLUT = 202647, "
                                        "DASENPROV = '2025-05-15', LCHBEVUTGD = 1"));
    QSqlQuery test(herd);
    test.prepare(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (?, ?)"));
    std::vector<std::pair<int, QDate>> tests;
    int pnr = 202311; // July 2023 .. June 2025
    // Number and date advance side by side but are not the same month: 202311 belongs to 15 July
    // 2023, and the 24th number, 202510, to 15 June 2025.
    for (int k = 0; k < TestCount; ++k, pnr = nextTestNo(pnr)) {
        const QDate date = QDate(2023, 7, 15).addMonths(k);
        tests.emplace_back(pnr, date);
        test.addBindValue(pnr);
        test.addBindValue(date);
        ExecOrDie(test);
    }
    QSqlQuery animal(herd);
    // KDHKAT and ANINSBET are literals, so the 13 values bound in the loop must follow the order
    // of the other columns. Binding starts again at the first placeholder after each execution.
    animal.prepare(QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR, KDHKAT, DAFOED, KDRAS1, ANLAKT, DAKALV, "
                                  "DAINSBET, ANINSBET, KDDRSTAT, DASIN, KDUTSLAG, DAUTG, KDANV, DAINK) "
                                  "VALUES (?, ?, 1, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery result(herd);
    result.prepare(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDAVKAST, VIKGMJK, PCFETT, PCPROT, UREA, "
                                  "PCNEFF, KDAMKO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    for (int i = 1; i <= AnimalCount; ++i) {
        const QString id = animalId(i);
        const bool heifer = i % 5 == 0;
        // Calvings lie 5 to 404 days before Today. Cow 1 calved 37 + 5 = 42 days back, on 20 April
        // 2025.
        const QDate calving = heifer ? QDate() : Today.addDays(-(i * 37 % 400) - 5);
        // A heifer has no calving to count from, so her date counts back from Today. Cow 2 calved
        // 79 days back and was inseminated 62 days later, on 15 May 2025.
        const QDate service = i % 2 ? QDate() : (heifer ? Today.addDays(-(i % 150)) : calving.addDays(60 + i % 40));
        animal.addBindValue(id);
        animal.addBindValue(i);
        animal.addBindValue(QDate(heifer ? 2024 : 2018 + i % 5, 1 + i % 12, 1 + i % 28));
        animal.addBindValue(1 + i % 5);
        // For a cow i % 5 is 1 to 4, which gives lactations 2 to 5 with 200 cows in each.
        animal.addBindValue(heifer ? 0 : 1 + i % 5);
        animal.addBindValue(dateValue(calving));
        animal.addBindValue(dateValue(service));
        animal.addBindValue(service.isValid() ? (i % 7 == 0 ? 1 : 2) : 0);
        animal.addBindValue(!heifer && i % 3 == 0 ? dateValue(calving.addDays(-60)) : QVariant());
        animal.addBindValue(i % 20 == 0 ? 1 : 0);
        animal.addBindValue(i % 33 == 0 ? dateValue(Today.addDays(i % 90)) : QVariant());
        animal.addBindValue(heifer ? 1 : 0);
        animal.addBindValue(i % 25 == 0 ? dateValue(QDate(2022, 4, 1)) : QVariant());
        ExecOrDie(animal);
        if (heifer)
            continue;
        // The calving before the current one is put 400 days earlier for every cow, which sets the
        // second dry period and the second lactation mark below.
        const QDate previous = calving.addDays(-400);
        bool currentMarked = false, previousMarked = false;
        for (int k = 0; k < TestCount; ++k) {
            const QDate date = tests[k].second;
            // Dry means the 60 days before either calving. For cow 1, with calvings on 16 March
            // 2024 and 20 April 2025, these are the tests of February and March 2024 and of March
            // and April 2025.
            const bool dry = (date < calving && date >= calving.addDays(-60))
                             || (date < previous && date >= previous.addDays(-60));
            int code = dry ? 3 : 0;
            // The tests run in date order, so each flag lets only the first test on or after a
            // calving get code 1: April 2024 and May 2025 for cow 1. A previous calving older than
            // the first test day puts its mark on that first test.
            if (!currentMarked && date >= calving) {
                code = 1;
                currentMarked = true;
            } else if (!previousMarked && date >= previous && date < calving) {
                code = 1;
                previousMarked = true;
            }
            result.addBindValue(id);
            result.addBindValue(tests[k].first);
            result.addBindValue(code);
            // A dry test has no milk yield but keeps its fat and protein values; milking cows get
            // 20 to 34 kg.
            result.addBindValue(dry ? QVariant() : QVariant(20.0 + (i + k) % 15));
            result.addBindValue(3.8 + ((i + k) % 8) / 10.0);
            result.addBindValue(3.2 + ((i + k) % 5) / 10.0);
            result.addBindValue(k % 3 == 0 ? QVariant() : QVariant(3 + (i + k) % 4));
            result.addBindValue(k % 4 == 0 ? QVariant(1.5) : QVariant());
            ExecOrDie(result);
        }
    }
    SqliteDb::commit(herd);
}

struct PlanHerd : BenchSuiteInstallation {
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<TGlobals> globals;
    PlanHerd()
    {
        // The clock is fixed before the objects are made, so the ages and intervals of the herd do
        // not depend on the day the benchmark is run.
        Clock::Fix(QDateTime(Today, QTime(12, 0)));
        // Answers a message box with Ok and logs its text, so that no dialog waits for a user
        // during a run.
        Host::SetMessageBoxHandler([](const Host::MessageBoxRequest &request) {
            qWarning("message: %s", qPrintable(request.text));
            return int(Host::IdOk);
        });
        tavo = std::make_unique<TTavoGlobals>(apDravell, handler.get());
        globals = std::make_unique<TGlobals>(*db, *tavo);
        // The herd database must exist before it can be opened, and must be open before fillHerd
        // gets its connection. The latest test day is loaded last, because the test rows come from
        // fillHerd.
        if (!AddBesSQLDatabase(*db, Association, Herd, true, true, false, true, false, false, QString(), true)
            || !globals->OpenHerd(Association, Herd, false))
            qFatal("the herd could not be made");
        QSqlDatabase herd = db->HerdConnection();
        fillHerd(herd);
        globals->LoadLatestTestDay();
    }
    // globals was built on tavo and so goes first; both are gone before the clock is released.
    ~PlanHerd()
    {
        globals.reset();
        tavo.reset();
        Clock::Release();
    }
    // The same connection that Qt uses, borrowed for the floors; callers must not close it.
    sqlite3 *handle() const { return SqliteDb::handle(db->HerdConnection()); }
};

std::unique_ptr<PlanHerd> theHerd;

PlanHerd &planHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<PlanHerd>();
    return *theHerd;
}

void execRaw(sqlite3 *handle, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(handle, sql, nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s", error);
}

// Runs a prepared statement `times` times, binding the loop index and a row's worth of values.
void writeRows(sqlite3 *handle, const char *sql, int times, int values)
{
    // `values` is the highest parameter number, not a count of extra values: 6 binds the id at 1
    // and integers at 2 to 6, which for row 1 are 3 to 7.
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(handle));
    for (int i = 1; i <= times; ++i) {
        const QByteArray id = animalId(i).toLatin1();
        // The id lives for one pass only, so SQLite is told to take its own copy.
        sqlite3_bind_text(stmt, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        for (int v = 2; v <= values; ++v)
            sqlite3_bind_int(stmt, v, i + v);
        // An update returns no rows and ends with SQLITE_DONE even when it matched nothing, so a
        // missing animal is not an error here.
        if (sqlite3_step(stmt) != SQLITE_DONE)
            qFatal("%s", sqlite3_errmsg(handle));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

void BM_PlanCalculation(benchmark::State &state)
{
    PlanHerd &herd = planHerd();
    for (auto _ : state) {
        TBelpBer calculation(*herd.globals);
        calculation.CalculatePlan();
        benchmark::DoNotOptimize(calculation.Counters()[bcMlk][0]);
    }
    // Checked after the timed loop: fewer than 500 planned animals would mean that the time
    // measured is not that of a full calculation.
    const int planned = SqliteDb::selectValue(herd.db->HerdConnection(), QStringLiteral("SELECT COUNT(*) FROM dv_indprog")).toInt();
    if (planned < AnimalCount / 2)
        qFatal("only %d animals were planned", planned);
}
// Seven repetitions of one iteration report seven separate times instead of one average over many
// passes.
BENCHMARK(BM_PlanCalculation)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

// The floor: the animals and the plan rows read, a plan row written for every animal and
// 78 plan weeks written, in one transaction.
void BM_PlanFloor(benchmark::State &state)
{
    // Fetched before the loop, so that building the herd is never part of the measured time.
    PlanHerd &herd = planHerd();
    sqlite3 *handle = herd.handle();
    for (auto _ : state) {
        execRaw(handle, "BEGIN IMMEDIATE");
        StepEveryColumn(handle, "SELECT IDFODID, IDBONR, DAINK, DAUTG, DAKALV, ANLAKT, DAINSBET, ANINSBET, DASIN, "
                                "KDDRSTAT, KDUTSLAG, KDAMKO, KDRAS1, KDRAS2, KDANV, DAFOED FROM dv_indakt "
                                "WHERE KDHKAT IN (1, 3) ORDER BY IDFODID");
        StepEveryColumn(handle, "SELECT * FROM dv_indprog p LEFT JOIN dv_indakt a ON a.IDFODID = p.IDFODID");
        writeRows(handle, "UPDATE dv_indprog SET IDBONR = ?2, LAKTNR0 = ?3, LAKTNR1 = ?4, LAKTNR2 = ?5, "
                          "ANMANPI = ?6 WHERE IDFODID = ?1", AnimalCount, 6);
        // 78 is the length of the plan set in fillHerd: 31 weeks from 202522 to 202552 and 47 from
        // 202601 to 202647. The test on ?1 is true for each row, as writeRows binds an id there
        // whatever the table.
        writeRows(handle, "UPDATE dv_besprog SET ANMLK = ?2, ANSIN = ?3 WHERE VENR = ?4 AND ?1 IS NOT NULL", 78, 4);
        execRaw(handle, "COMMIT");
    }
}
BENCHMARK(BM_PlanFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

void BM_LactationCurves(benchmark::State &state)
{
    PlanHerd &herd = planHerd();
    for (auto _ : state) {
        TBlkFpmCalc calculation(*herd.globals);
        calculation.Run();
        benchmark::DoNotOptimize(calculation.Sums(0, 1).Count);
        // A count of zero would mean that the curves were computed from no test results, so the
        // run ends instead of reporting a time.
        if (calculation.Sums(0, 1).Count == 0)
            qFatal("no first month was counted");
    }
}
BENCHMARK(BM_LactationCurves)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

// The floor: the cows and all their test days read, a plan row and a milk index written
// for every animal and eight curve rows, in one transaction.
void BM_LactationFloor(benchmark::State &state)
{
    PlanHerd &herd = planHerd();
    sqlite3 *handle = herd.handle();
    for (auto _ : state) {
        execRaw(handle, "BEGIN IMMEDIATE");
        StepEveryColumn(handle, "SELECT IDFODID, IDBONR, DAKALV, ANLAKT, DASIN, DAUTG, KDAMKO FROM dv_indakt "
                                "WHERE KDHKAT IN (1, 3) ORDER BY IDBONR");
        StepEveryColumn(handle, "SELECT f.IDFODID, f.IDPNR, f.KDAVKAST, f.VIKGMJK, f.PCFETT, f.PCPROT, f.UREA, "
                                "f.PCNEFF, f.KDAMKO FROM dv_indpmfod f ORDER BY f.IDFODID, f.IDPNR");
        writeRows(handle, "UPDATE dv_indprog SET IDBONR = ?2, PRINDEX = ?3, ANMANPI = ?4, ENDMONTH = ?5 "
                          "WHERE IDFODID = ?1", AnimalCount, 5);
        writeRows(handle, "UPDATE dv_indprog SET PRINDEX = ?2 WHERE IDFODID = ?1", AnimalCount, 2);
        writeRows(handle, "UPDATE dv_indakt SET MJKPRINDEX = ?2 WHERE IDFODID = ?1", AnimalCount, 2);
        writeRows(handle, "UPDATE dv_beslaktk SET KGMLKMAN1 = ?2, ANTDJUR1 = ?3 WHERE KDDJUR = ?4 AND ?1 IS NOT NULL", 8, 4);
        execRaw(handle, "COMMIT");
    }
}
BENCHMARK(BM_LactationFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

} // namespace

int main(int argc, char **argv)
{
    // Frees the herd through the callback; left alone, the global would live until after main has
    // returned.
    return RunWidgetBenchmarks(argc, argv, {}, [] { theHerd.reset(); });
}
