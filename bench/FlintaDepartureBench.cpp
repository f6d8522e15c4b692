// "Samtliga utgångna" over a whole herd: 3,000 departed animals with ten barn-journal rows
// each (30,000 rows; every animal's recipient on its latest shown entry, a barn number used
// again by a later animal), group memberships, a recipient given and the columns
// "Mottagare", "Gruppnummer", "Ålder" and "Ras" chosen, written into the report file.
// Beside it its floor: the same rows of the animal register, the journal and the groups
// stepped through with SQLite's own API.
#include "BenchMain.h"
#include "BenchSql.h"
#include "FlintaReportBenchHerd.h"
#include "PRepDef.h"
#include "ReportCanvas.h"
#include "ReportFonts.h"
#include "SqliteDb.h"
#include "Utrapp.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace Flinta;

namespace {

constexpr int Herd = 123456;
constexpr int DepartedCount = 3000;
constexpr int JournalRowsPerAnimal = 10;

// Departed animals of both sexes over three years, each with its barn journal (the last
// shown entry naming herd 100000 + the animal's number % 7 as recipient, a later entry
// not shown), and three groups.
void fillHerd(QSqlDatabase herd)
{
    SqliteDb::beginImmediate(herd);
    QSqlQuery animal(herd), entry(herd);
    animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                  " DAUTGANG, KVKALV, KDDJURTYP, KDRASD1, KDRASD2, KDUTGH, IDFORM, IDBESM, IDONRM)"
                                  " VALUES ('SE', ?, ?, ?, 20, ?, 'U', ?, ?, ?, 0, 1, 2, ?, 'SE', ?, ?)"));
    entry.prepare(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRVISA, DAHAND, IDFOR, IDBES, KDKATJ,"
                                 " IDONR, IDBONR, KDKOEN, IDFAAR, IDBESML, BEMOTTLEV, BETRANSP)"
                                 " VALUES (?, ?, ?, ?, 'SE', ?, ?, ?, ?, ?, 20, ?, ?, ?)"));
    BenchGroupMembers groups(herd);
    int handling = 0;
    for (int i = 1; i <= DepartedCount; ++i) {
        const int sex = i % 3 == 0 ? 1 : 2;
        const QDate birth = QDate(2015, 1, 1).addDays((i * 37) % 2500);
        const QDate departure = QDate(2021, 1, 1).addDays((i * 13) % 1000);
        // Barn numbers run to 2,000 and are used again by later animals.
        const int barn = (i - 1) % 2000 + 1;
        ExecWith(animal, {Herd, i, sex, barn, birth.toString(Qt::ISODate), departure.toString(Qt::ISODate),
                          sex == 2 ? i % 4 : 0, 1 + i % 4, Herd, i % 500 + 1});
        for (int e = 0; e < JournalRowsPerAnimal; ++e) {
            const bool last = e == JournalRowsPerAnimal - 1;
            const bool latestShown = e == JournalRowsPerAnimal - 2;
            const QDate day = birth.addDays(e * 60);
            ExecWith(entry, {++handling, e == 0 ? QStringLiteral("+") : QStringLiteral("-"), last ? 0 : 1,
                             day.toString(Qt::ISODate), Herd, e == 0 ? QStringLiteral("FÖD") : QStringLiteral("T-U"), i,
                             barn, sex, latestShown ? QVariant(100000 + i % 7) : QVariant(200000 + e),
                             QStringLiteral("Gård %1\r\nVägen %2").arg(i % 11).arg(e),
                             QStringLiteral("Bil %1").arg(e)});
        }
        groups.add(Herd, i, sex);
    }
    SqliteDb::commit(herd);
}

struct BenchHerd : FlintaReportBenchHerd {
    BenchHerd()
    {
        fillHerd(db->HerdConnection());
        // "Ras", "Mottagare", "Ålder" and "Gruppnummer".
        RappDef::SaveChoice(db->HerdConnection(), 2, 0, {0, 9, 8, 20}, 11);
        params.Group = 2;
        params.Report = 0;
        params.Values.EditLow2.clear();
        params.Values.EditHigh2.clear();
        params.Values.Edit1 = QStringLiteral("100003");
        params.Values.lbxSort = 2;
    }
};

std::unique_ptr<BenchHerd> theHerd;

BenchHerd &benchHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<BenchHerd>();
    return *theHerd;
}

void BM_DeparturesToReportFile(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    int pages = 0;
    for (auto _ : state) {
        TUtRappForm form(herd.params);
        pages = PrintToReportFile(form, herd.reportFile());
        if (form.RowCounter == 0)
            qFatal("no animal passed the recipient");
        state.counters["rows"] = form.RowCounter;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_DeparturesToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor: the departed animals, every journal row and every group row stepped through
// with SQLite's own API and every column touched.
void BM_DeparturesPlainQueriesFloor(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    sqlite3 *handle = SqliteDb::handle(herd.db->HerdConnection());
    int rows = 0;
    for (auto _ : state) {
        rows = StepEveryColumn(handle, "SELECT * FROM yr_harst WHERE KDAKTIV = 'U' ORDER BY DAUTGANG DESC, IDBONR");
        rows += StepEveryColumn(handle, "SELECT * FROM yr_journal WHERE IDNRVISA > 0 ORDER BY IDNRHAND");
        rows += StepEveryColumn(handle, "SELECT * FROM yr_grpdjur");
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DeparturesPlainQueriesFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); }, [] { theHerd.reset(); });
}
