// Dravell's disturbance lists and individual animal data sheets on the herd of 2,000
// animals with 24 test days each: every disturbance list of index 0, and the sheets of 200
// cows with all their tests, each written into the report file. Beside them the floor:
// the rows both read, through plain statements of SQLite's own interface.
#include "BenchMain.h"
#include "DataSetSql.h"
#include "DravellListBenchHerd.h"
#include "PmrRapp.h"
#include "ReportDocument.h"
#include "ReportFonts.h"
#include "StrRapp.h"

#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Dravell;

namespace {

using namespace ListBench;

// Running numbers 1-266 hold 200 cows (every fourth animal is young stock).
constexpr int SheetHigh = 266;

// Builds on a herd that the base constructor has already filled and opened, so this constructor
// only adds to it: further list options, the column choices of group 4 and the urea limits by day.
struct DisturbanceHerd : AnimalListHerd {
    DisturbanceHerd()
    {
        QSqlDatabase herd = db->HerdConnection();
        SqliteDb::exec(herd, QStringLiteral(
            "UPDATE dv_besvar SET UTCELL = 1, UTCELLPR = 1, UTMANINS = 1, UTJUVKL = 1, UTKALVINT = 1, UTSANK = 1, "
            "UTUREA = 1, UTFPKVOT = 1, ANCELLUTS = 300, PRCELLUTS = 1, ANINSUTS = 2, JUVKLUTS = 7, KINTUTS = 13, "
            "PRSANKUTS = 15, ANDASANKUT = 200, FPKVOTGRUT = 1.1, FPKVOTMSUT = 1, UTIDUDIH = 1, UTIDUAVK = 1, "
            "UTIDUPMUPP = 1, ANIDUMAN = 4"));
        // The group is fixed at 4, so each row binds three values: list, place and column number.
        // Executing the query sets the bind position back to the first placeholder, which lets one
        // prepared query serve all rows.
        QSqlQuery column = prepared(herd, QStringLiteral("INSERT INTO dv_rappdef (IDGROUP, IDREPORT, IDCOLUMN, "
                                                         "IDSELECTED) VALUES (4, ?, ?, ?)"));
        for (int list = 1; list <= 8; ++list) {
            // All eight lists get the same fifteen columns, 120 rows in total. The index is stored
            // as the place and the element as the chosen column, so place 2 holds column 4.
            const QList<int> chosen{0, 1, 4, 5, 9, 10, 12, 13, 14, 15, 17, 18, 20, 25, 28};
            for (int place = 0; place < chosen.size(); ++place) {
                for (const QVariant &v : QVariantList{list, place, chosen[place]})
                    column.addBindValue(v);
                run(column);
            }
        }
        const QSqlDatabase common = db->CommonConnection();
        // Emptied first, so that the three rows inserted below are the only limits in the table.
        SqliteDb::exec(common, QStringLiteral("DELETE FROM dv_tgurea"));
        for (const auto &[day, low, high] : {std::tuple{0, 3, 5}, {60, 4, 6}, {150, 3, 6}})
            SqliteDb::exec(common, QStringLiteral("INSERT INTO dv_tgurea (ANDAG, UREAMIN, UREAMAX) VALUES (?, ?, ?)"),
                           {day, low, high});
        // The base constructor opened this data set before the UPDATE above, and params() hands it
        // to the reports, so it is refreshed once the options have changed.
        besvar->refresh();
    }

    // Starts from the wide-open selection of params() and narrows row 3 to the running numbers 1
    // to SheetHigh, marking that row active.
    TPrintCentralParams sheetParams() const
    {
        TPrintCentralParams p = params(2, 4);
        TSelectionRange &numbers = p.Ranges[3];
        numbers.Low.Number = 1;
        numbers.High.Number = SheetHigh;
        numbers.Active = true;
        return p;
    }
};

std::unique_ptr<DisturbanceHerd> theHerd;

// Builds the herd on the first call and returns the same one afterwards. The benchmarks call it
// ahead of their timed loops, so filling the tables is not measured.
DisturbanceHerd &disturbanceHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<DisturbanceHerd>();
    return *theHerd;
}

void BM_DisturbanceListsToReportFile(benchmark::State &state)
{
    DisturbanceHerd &herd = disturbanceHerd();
    TPrintCentralParams p = herd.params(4, 0);
    int listed = 0;
    for (auto _ : state)
        RunReportForm<TStrRappForm>(p, [&](TStrRappForm &form) {
            // Set to zero in every run, so the counter shows the total of one run's lists and not
            // a sum over runs.
            listed = 0;
            for (int count : form.ListedCounts())
                listed += count;
        });
    state.counters["listed"] = listed;
    state.counters["pages"] = ReportDocument::readFile(herd.reportFile()).pageCount();
}
BENCHMARK(BM_DisturbanceListsToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_AnimalDataSheetsToReportFile(benchmark::State &state)
{
    DisturbanceHerd &herd = disturbanceHerd();
    TPrintCentralParams p = herd.sheetParams();
    int sheets = 0;
    for (auto _ : state)
        RunReportForm<TPmResRappForm>(p, [&](TPmResRappForm &form) { sheets = int(form.PrintedAnimals().size()); });
    // Of the numbers 1 to 266, 66 are divisible by four and are young stock, which leaves 200
    // cows. A change to SheetHigh or to the share of young stock needs a new figure here.
    if (sheets != 200)
        qFatal("%d sheets printed", sheets);
    state.counters["sheets"] = sheets;
    state.counters["pages"] = ReportDocument::readFile(herd.reportFile()).pageCount();
}
BENCHMARK(BM_AnimalDataSheetsToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor: the rows both reports read, through plain statements.
void BM_ReadSameRowsFloor(benchmark::State &state)
{
    DisturbanceHerd &herd = disturbanceHerd();
    const int latest = herd.globals->LatestTestNo;
    const int previous = herd.globals->GetPreviousTestNo();
    // The one placeholder is the upper running number, so each statement that appends this text
    // must bind SheetHigh.
    const QString sheetAnimals =
        QStringLiteral("WHERE IDFODID IN (SELECT IDFODID FROM dv_indakt WHERE IDBONR BETWEEN 1 AND ?)");
    ReadRowsFloor(
        state, herd.db->HerdConnection(),
        {{QStringLiteral("SELECT * FROM dv_indakt WHERE ANLAKT > 0 ORDER BY IDBONR"), {}},
         {QStringLiteral("SELECT * FROM dv_indpmfod WHERE IDPNR = ?"), {latest}},
         {QStringLiteral("SELECT * FROM dv_indpmfod WHERE IDPNR = ?"), {previous}},
         {QStringLiteral("SELECT * FROM dv_indakt WHERE IDBONR BETWEEN 1 AND ? ORDER BY IDBONR"), {SheetHigh}},
         {QStringLiteral("SELECT * FROM dv_indpmfod ") + sheetAnimals + QStringLiteral(" ORDER BY IDFODID, IDPNR DESC"),
          {SheetHigh}},
         {QStringLiteral("SELECT * FROM dv_indpmaar ") + sheetAnimals, {SheetHigh}}});
}
BENCHMARK(BM_ReadSameRowsFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    // The second callback destroys the herd there, rather than leaving it to static destruction
    // after main has returned.
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); }, [] { theHerd.reset(); });
}
