// The export file of a whole herd: 2,000 animals with a purchase each, 6,000 inseminations
// (the newest per animal goes), 2,000 dryings off and 2,000 diseases, written by the import
// and export dialog's export road, against the floor of the same rows read by plain
// selects and turned into one fixed-width text line each.
#include "BenchMain.h"
#include "UlmoraBenchInstallation.h"
#include "DbDef.h"
#include "ExportHandDlg.h"
#include "FdmUlmor.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "UlmGlobals.h"
#include "Unicode.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int AnimalCount = 2000;
constexpr int InseminationsPerAnimal = 3;
// Value lines written per run: one purchase, the newest insemination, one drying off and
// one disease per animal.
constexpr int ExportedLines = 4 * AnimalCount;

struct ExportBenchHerd : UlmoraBenchInstallation {
    QTemporaryDir out;

    ExportBenchHerd()
    {
        fillHerd();
    }

    // The filled dates fall after the period start of 2023-12-01 and before the export's day of
    // 2024-06-01. The latest is an insemination on 2024-04-01, 49 + 2 * 21 = 91 days after 1
    // January. A date outside that span could leave the two benchmarks with different line counts.
    void fillHerd()
    {
        QSqlDatabase h = herd();
        // One transaction holds all 14,000 inserts, seven per animal; without it SQLite would
        // commit each row on its own and the fill would take far longer.
        SqliteDb::beginImmediate(h);
        const QDate first(2024, 1, 1);
        for (int a = 1; a <= AnimalCount; ++a) {
            const QString bought = first.addDays(a % 60).toString(Qt::ISODate);
            // The loop number serves as both IDONR and IDBONR. The floor joins this row to the
            // journal on IDFOR, IDBES, IDONR, KDKOEN and IDFAAR, so those five values must be the
            // same in both inserts.
            SqliteDb::exec(h,
                           QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV, DAFOED, "
                                          "IDBONR, KDRASD1, KVKALV, BEDJUR) VALUES ('SE', 222222, ?, 2, 2020, 'A', "
                                          "'2020-02-01', ?, 1, 1, 'Rosa')"),
                           {a, a});
            SqliteDb::exec(h,
                           QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, DAHAND, IDFOR, "
                                          "IDBES, IDONR, KDKOEN, IDFAAR, KDKATJ, IDBONR, IDBESML) VALUES (?, '+', ?, 1, ?, "
                                          "'SE', 222222, ?, 2, 2020, 'INK', ?, 333333)"),
                           {a, a, bought, a, a});
            // The rounds are 21 days apart, so the last one is the newest. Animal 7 gets
            // 2024-01-08, 2024-01-29 and 2024-02-19, and the floor keeps the last of them.
            for (int i = 0; i < InseminationsPerAnimal; ++i)
                SqliteDb::exec(h,
                               QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, "
                                              "KDINSBET, KDBRUNST, IDTJM) VALUES ('SE', 222222, ?, 2020, ?, ?, 1, 2, 123)"),
                               {a, a, first.addDays(a % 50 + 21 * i).toString(Qt::ISODate)});
            SqliteDb::exec(h,
                           QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND) "
                                          "VALUES ('SE', 222222, ?, 2, 2020, ?, ?)"),
                           {a, a, first.addDays(a % 70).toString(Qt::ISODate)});
            SqliteDb::exec(h,
                           QStringLiteral("INSERT INTO yr_sjuk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, "
                                          "SJUKDOM) VALUES ('SE', 222222, ?, 2, 2020, ?, ?, 73)"),
                           {a, a, first.addDays(a % 80).toString(Qt::ISODate)});
        }
        SqliteDb::exec(h, QStringLiteral("DELETE FROM um_profdef"));
        SqliteDb::exec(h, QStringLiteral("INSERT INTO um_profdef (BENAMN, KDDEFAULT, KDEXPORT, KDINKOP, KDSEM, KDSIN, "
                                         "KDSJUK) VALUES ('Alla', 0, 1, 1, 1, 1, 1)"));
        SqliteDb::commit(h);
        resetPeriods();
    }

    // Puts the start dates back to 2023-12-01 and the end dates to NULL, so each timed export
    // begins from the same periods whatever the run before left in them. The UPDATE adds no row:
    // um_besvar must already hold one.
    void resetPeriods()
    {
        SqliteDb::exec(herd(), QStringLiteral("UPDATE um_besvar SET DAEXPINKF = '2023-12-01', DAEXPSEMF = '2023-12-01', "
                                              "DAEXPSINF = '2023-12-01', DAEXPSJUKF = '2023-12-01', DAEXPINKT = NULL, "
                                              "DAEXPSEMT = NULL, DAEXPSINT = NULL, DAEXPSJUKT = NULL"));
    }
};

// Built on the first call, which comes from inside a benchmark, once the application exists. Both
// benchmarks call it ahead of their loops, so the fill is not timed.
ExportBenchHerd &benchHerd()
{
    static ExportBenchHerd h;
    return h;
}

// The same rows through plain selects, newest first, one line each.
void PlainSelectFloor(benchmark::State &state)
{
    ExportBenchHerd &h = benchHerd();
    QSqlDatabase db = h.herd();
    const QString path = h.out.filePath(QStringLiteral("floor.dat"));
    // The loop below relies on newest first to keep an animal's latest row. The bound >
    // '2023-11-30' means from 2023-12-01 on, the start that resetPeriods sets; ISO dates compare
    // correctly as text.
    const char *const selects[] = {
        "SELECT j.IDFOR, j.IDBES, j.IDONR, j.IDBONR, j.DAHAND, h.DAFOED, h.KVKALV, h.BEDJUR, j.IDBESML FROM yr_journal j, "
        "yr_harst h WHERE j.KDKATJ = 'INK' AND j.DAHAND > '2023-11-30' AND j.IDFOR = h.IDFOR AND j.IDBES = h.IDBES AND "
        "j.IDONR = h.IDONR AND j.KDKOEN = h.KDKOEN AND j.IDFAAR = h.IDFAAR ORDER BY j.DAHAND DESC, j.IDBONR DESC",
        "SELECT IDFOR, IDBES, IDONR, IDBONR, DAINSBET, KDBRUNST, IDTJM FROM yr_betinsdr WHERE KDINSBET IN (1,4,6) AND "
        "DAINSBET > '2023-11-30' ORDER BY DAINSBET DESC, IDBONR DESC",
        "SELECT IDFOR, IDBES, IDONR, IDBONR, DAHAND FROM yr_sin WHERE DAHAND > '2023-11-30' ORDER BY DAHAND DESC, IDBONR DESC",
        "SELECT IDFOR, IDBES, IDONR, IDBONR, DAHAND, SJUKDOM FROM yr_sjuk WHERE DAHAND > '2023-11-30' "
        "ORDER BY DAHAND DESC, IDBONR DESC",
    };
    for (auto _ : state) {
        TWideStringList file;
        int lines = 0;
        for (const char *sql : selects) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QString::fromLatin1(sql)))
                state.SkipWithError("select");
            // A fresh set per select, because an animal has one line of each kind. It brings 6,000
            // inseminations down to 2,000 and drops nothing from the other three.
            QSet<int> seen;
            while (q.next()) {
                if (seen.contains(q.value(2).toInt()))
                    continue;
                seen.insert(q.value(2).toInt());
                // Eight characters of prefix, then ten per column: a purchase with nine columns
                // becomes 98 characters. leftJustified pads but does not cut, so a value longer
                // than ten would widen the line.
                QString line = QStringLiteral("VN055000");
                for (int c = 0; c < q.record().count(); ++c)
                    line += q.value(c).toString().leftJustified(10, u' ');
                file.Add(line);
                ++lines;
            }
        }
        file.SaveToFile(path);
        if (lines != ExportedLines)
            state.SkipWithError("floor line count");
    }
    state.counters["lines_per_s"] = benchmark::Counter(ExportedLines, benchmark::Counter::kIsIterationInvariantRate);
}

void ExportDialogRoad(benchmark::State &state)
{
    ExportBenchHerd &h = benchHerd();
    const QString path = h.out.filePath(QStringLiteral("export.dat"));
    for (auto _ : state) {
        state.PauseTiming();
        h.resetPeriods();
        // A new dialog for each iteration, set up while the clock stands still. Today gets a fixed
        // day after the last event of the fill instead of the current date, and is set before
        // FormActivate runs.
        Ulmora::TExportHandDlg dlg(*h.globals, *h.dmu);
        dlg.Direction = 1;
        dlg.Today = QDate(2024, 6, 1);
        dlg.FormActivate();
        state.ResumeTiming();
        if (!dlg.ExportEvents(path))
            state.SkipWithError("nothing exported");
        state.PauseTiming();
        QStringList lines;
        ReadTextFileLines(path, lines);
        int values = 0;
        // Counts the lines that begin with VN and passes over the others; 8,000 are expected, the
        // number the rate below takes for granted.
        for (const QString &line : std::as_const(lines))
            values += line.startsWith(QLatin1String("VN")) ? 1 : 0;
        if (values != ExportedLines)
            state.SkipWithError("export line count");
        // The dialog is destroyed after this point, at the end of the loop body, so its teardown
        // is part of the measured time.
        state.ResumeTiming();
    }
    state.counters["lines_per_s"] = benchmark::Counter(ExportedLines, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(PlainSelectFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportDialogRoad)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunWidgetBenchmarks(argc, argv); }
