// Ulmora's correction window under the offscreen platform on a herd whose import table
// holds 20,000 erroneous individual milkings of 300 cows: the "Individuella mjölkningar"
// tab shown (filter, table read, grid and panels), then 1,000 rows stepped through with
// the navigator, each shown in the edit panel. Beside them, the floor: the same 20,000
// rows read through SQLite's own statement interface in the table's order.
#include "BenchMain.h"
#include "BenchSql.h"
#include "UlmoraBenchInstallation.h"
#include "DataSetSql.h"
#include "DbDef.h"
#include "FdmUlmor.h"
#include "HandKorrForm.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "NewCtrls.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "UlmGlobals.h"
#include "UlmMainForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Spread over the days this gives 66 full milking days of 300 rows and a last one of 200: 66 * 300
// + 200 = 20,000.
constexpr int Cows = 300;
constexpr int MilkingRows = 20000;
// Has to stay below MilkingRows, because the check after the steps expects the cursor on row
// SteppedRows + 1.
constexpr int SteppedRows = 1000;

// The base constructor has made the database, the globals and the data module before any of this
// runs. The lambda below keeps this object's address, so the herd must stay where it was built;
// theHerd holds it on the heap.
struct CorrectionHerd : UlmoraBenchInstallation {
    std::unique_ptr<Ulmora::TMainForm> main;

    CorrectionHerd()
        : UlmoraBenchInstallation({.hostServices = true})
    {
        // The rows are committed before the window exists, so whatever it reads on opening is the
        // full table.
        fill();
        main = std::make_unique<Ulmora::TMainForm>(*globals);
        main->SetDataModule(dmu.get());
        dmu->NavigatorSource = [this]() -> DataSet * { return main->NavigatorSource(); };
        main->resize(1280, 900);
        main->show();
    }
    // The window was given the data module and the globals, so it goes before the base destructor
    // takes them down.
    ~CorrectionHerd() { main.reset(); }

    void fill()
    {
        QSqlDatabase herd = db->HerdConnection();
        // One transaction around all 20,300 inserts; without it SQLite would commit each of them
        // separately.
        SqliteDb::beginImmediate(herd);
        QSqlQuery cow(herd);
        cow.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV, IDBONR, BEDJUR) "
                                   "VALUES ('SE', 123456, ?, 2, 2019, 'A', ?, ?)"));
        for (int c = 1; c <= Cows; ++c) {
            cow.bindValue(0, c);
            cow.bindValue(1, c);
            cow.bindValue(2, QStringLiteral("Ko %1").arg(c));
            if (!cow.exec())
                qFatal("cow");
        }
        QSqlQuery milking(herd);
        // The fixed 13 and 2 are the values BM_ReadRowsFloor selects on. Change them here and the
        // floor no longer finds MilkingRows rows.
        milking.prepare(QStringLiteral("INSERT INTO um_impmlk (KDHANDTYP, KDFELSTAT, FELTEXT, DAIMPORT, DAHAND, IDFODID, "
                                       "IDLOPNR, DAMJLKN, TIMJLKN, TIMLKDUR, VIMLK, IDUNITNR, IDRACKNR, IDPROVKNR, "
                                       "KDSTMJLKN) VALUES (13, 2, 'Mjölkmängd saknas', ?, ?, ?, ?, ?, ?, '000730', "
                                       "?, 1, 2, ?, 0)"));
        const QDate today = QDate::currentDate();
        for (int i = 0; i < MilkingRows; ++i) {
            const int c = i % Cows + 1;
            // Rows 0 to 299 are today's milkings, one for each cow, and rows 300 to 599
            // yesterday's. The last, i = 19999, is cow 200, 66 days ago.
            const QString day = today.addDays(-(i / Cows)).toString(Qt::ISODate);
            milking.bindValue(0, today.toString(Qt::ISODate));
            milking.bindValue(1, day);
            milking.bindValue(2, QStringLiteral("SE-123456-%1").arg(c, 4, 10, QLatin1Char('0')));
            milking.bindValue(3, c);
            milking.bindValue(4, day);
            // Hours run from 05 to 07 and minutes from 00 to 59, each padded to two digits: i = 61
            // gives "060100".
            milking.bindValue(5, QStringLiteral("%1%2%3").arg(5 + i % 3, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10,
                                                                                                    QLatin1Char('0')).arg(0, 2, 10, QLatin1Char('0')));
            milking.bindValue(6, 8.5 + (i % 7));
            milking.bindValue(7, i);
            if (!milking.exec())
                qFatal("milking");
        }
        SqliteDb::commit(herd);
    }
};

std::unique_ptr<CorrectionHerd> theHerd;
// Built when a benchmark first asks for it and then shared, so the fill is paid once and stays out
// of the timed loops. It is reset through the lambda in main(), since widgets must be destroyed
// while the QApplication still exists.
CorrectionHerd &correctionHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<CorrectionHerd>();
    return *theHerd;
}

// Gives back the window already open, so the two benchmarks can run in either order or alone.
Ulmora::THandKorrForm &openWindow(CorrectionHerd &h)
{
    if (Ulmora::THandKorrForm *open = h.main->CorrectionForm())
        return *open;
    if (h.main->ShowCorrectionForm(Ulmora::isErroneous, false, false) != Ulmora::isErroneous)
        qFatal("the correction window did not open");
    // Works off the events queued by opening, which would otherwise fall into the first timed
    // iteration.
    QApplication::processEvents();
    Ulmora::THandKorrForm &w = *h.main->CorrectionForm();
    if (w.CurrentKind() != Ulmora::hkIndividualMilking)
        qFatal("the window did not open on the individual milkings");
    return w;
}

// The tab shown again: the kind's filter, the table read and the grid and panels laid out,
// up to the grid's repaint.
void BM_ShowMilkingTab(benchmark::State &state)
{
    CorrectionHerd &h = correctionHerd();
    Ulmora::THandKorrForm &w = openWindow(h);
    for (auto _ : state) {
        w.tctHandChange();
        // Paints at once; update() would merely queue the paint and leave it outside the measured
        // time.
        w.KindGrid(Ulmora::hkIndividualMilking)->viewport()->repaint();
    }
    if (h.dmu->uteImpMlk->recordCount() != MilkingRows)
        state.SkipWithError("not every row is shown");
}
BENCHMARK(BM_ShowMilkingTab)->Unit(benchmark::kMillisecond)->Iterations(5);

// 1,000 rows stepped through with the navigator's "Nästa post", each shown in the panel.
void BM_StepThroughRows(benchmark::State &state)
{
    CorrectionHerd &h = correctionHerd();
    Ulmora::THandKorrForm &w = openWindow(h);
    qint64 elapsed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed return to row 1, so that each iteration steps over the same rows.
        h.dmu->uteImpMlk->first();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < SteppedRows; ++i)
            h.main->NavigatorAction(nbNext);
        // Inside the timer, so that work the steps have queued is counted with them.
        QApplication::processEvents();
        elapsed += timer.nsecsElapsed();
    }
    // From row 1, 1,000 steps end on row 1001. The text in the edit field shows that the panel
    // followed the cursor.
    if (h.dmu->uteImpMlk->recNo() != SteppedRows + 1 || w.edtMjolkmangd->text().isEmpty())
        state.SkipWithError("the rows were not shown");
    // Nanoseconds to milliseconds, then divided by the rows of all iterations: 2 * 1,000 = 2,000.
    state.counters["ms_per_row"] = double(elapsed) / 1e6 / double(SteppedRows * state.iterations());
}
BENCHMARK(BM_StepThroughRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// The floor: the same rows read through SQLite's statement interface in the table's
// order, every column of every row.
void BM_ReadRowsFloor(benchmark::State &state)
{
    CorrectionHerd &h = correctionHerd();
    for (auto _ : state) {
        const int rows = ReadEveryColumnAsText(h.db->HerdConnection(),
                                               QStringLiteral("SELECT * FROM um_impmlk WHERE KDHANDTYP = 13 AND "
                                                              "KDFELSTAT = 2 ORDER BY IDNUMMER"));
        if (rows != MilkingRows)
            qFatal("the floor read %d rows", rows);
    }
}
BENCHMARK(BM_ReadRowsFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, {}, [] { theHerd.reset(); });
}
