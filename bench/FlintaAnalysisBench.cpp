// The analyses over a whole herd: a 12-month animal snapshot of 2,000 animals with 20,000
// barn-journal rows and their calvings, and the declaration's animal list (report 1) of
// that snapshot drawn to a PDF; beside them their floors: the same three tables read
// through SQLite's own API, and the same cells painted straight onto a PDF.
#include "BenchMain.h"
#include "BenchBarnJournal.h"
#include "BenchSql.h"
#include "AnalysRapp.h"
#include "Analys.h"
#include "Data.h"
#include "DataSetMem.h"
#include "BenchSuiteInstallation.h"
#include "DbDef.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "ReportCanvas.h"
#include "ReportFonts.h"
#include "SourceTree.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace Flinta;

namespace {

constexpr int Association = 7;
constexpr int Herd = 123456;
constexpr int AnimalCount = 2000;
constexpr int JournalRowsPerAnimal = 10;
const QDate EndDate(2011, 3, 31);

// Every animal: born in the herd or bought, eight events in its journal (temporary moves
// and their returns, a departure and a return for every tenth), cows with three calvings.
void fillHerd(QSqlDatabase herd)
{
    // All rows go in under one transaction, which avoids a separate SQLite commit for each insert.
    SqliteDb::beginImmediate(herd);
    QSqlQuery animal(herd), calving(herd);
    BenchBarnJournal journal(herd, Herd);
    animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                  " KVKALV, DAINGANG, KDDJURTYP, KDRASD1, KDRASD2) VALUES ('SE', ?, ?, ?, 20, ?, 'A', ?, ?,"
                                  " ?, ?, 1, 2)"));
    calving.prepare(QStringLiteral("INSERT INTO yr_kalvning (IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN) VALUES"
                                   " ('SE', ?, ?, 20, ?)"));
    for (int i = 1; i <= AnimalCount; ++i) {
        const int sex = i % 3 == 0 ? 1 : 2;
        // Females with an even number, that is numbers leaving 2 or 4 when divided by 6: 667 of
        // the 2,000. Each has KVKALV 3 and gets three calving rows below to match.
        const bool cow = sex == 2 && i % 2 == 0;
        // 37 and 2500 share no factor, so no two animals have the same birth date. The last
        // possible date lies in November 2010, before EndDate.
        const QDate birth = QDate(2004, 1, 1).addDays((i * 37) % 2500);
        const bool bought = i % 7 == 0;
        const QDate entry = bought ? birth.addMonths(6) : birth;
        animal.addBindValue(Herd);
        animal.addBindValue(i);
        animal.addBindValue(sex);
        animal.addBindValue(i);
        animal.addBindValue(birth.toString(Qt::ISODate));
        animal.addBindValue(cow ? 3 : 0);
        // Only a bought animal has an entry date; one born in the herd gets NULL, though its first
        // journal row carries the birth date.
        animal.addBindValue(bought ? QVariant(entry.toString(Qt::ISODate)) : QVariant());
        // Males get 4 when their number is odd and 0 when it is even; females get 8 at every
        // multiple of 11. So animal 3 has 4, animal 6 has 0 and animal 11 has 8.
        animal.addBindValue(sex == 1 ? 4 * (i % 2) : (i % 11 == 0 ? 8 : 0));
        ExecOrDie(animal);
        const auto event = [&](const char *side, const char *kind, const QDate &date) {
            journal.add(i, sex, side, kind, date);
        };
        event("+", bought ? "INK" : "FÖD", entry);
        // Three short absences, starting 3, 8 and 13 months after entry and lasting ten days each.
        // They must not overlap the longer ones below, which start at month 20 or 30.
        for (int k = 0; k < 3; ++k) {
            const QDate out = entry.addMonths(3 + k * 5);
            event("-", "TUT", out);
            event("+", "TIN", out.addDays(10));
        }
        // Both branches add one row out and one row in, so every animal ends with ten rows: 1
        // entry, 6 for the short moves, 2 here and the last move out.
        if (i % 10 == 0) {
            event("-", "UTG", entry.addMonths(20));
            event("+", "INK", entry.addMonths(22));
        } else {
            event("-", "TUT", entry.addMonths(30));
            event("+", "TIN", entry.addMonths(31));
        }
        // No return follows. Whether this move counts at EndDate depends on the entry: one on
        // 2007-11-30 puts it on 2011-03-30, just inside, while a day later puts it on 2011-04-01,
        // just outside.
        event("-", "TUT", entry.addMonths(40));
        if (cow)
            for (int k = 0; k < 3; ++k) {
                calving.addBindValue(QString::number(Herd));
                calving.addBindValue(QString::number(i));
                // The calvings fall 26, 39 and 52 months after birth, so for younger cows some of
                // them are dated after EndDate.
                calving.addBindValue(birth.addMonths(26 + 13 * k).toString(Qt::ISODate));
                ExecOrDie(calving);
            }
    }
    SqliteDb::commit(herd);
}

// A suite installation in temporary folders with the herd open in Flinta's objects.
class BenchHerd : public BenchSuiteInstallation {
public:
    BenchHerd()
    {
        // Installed before anything else is built. No message is expected, so one that appears
        // ends the run with its text instead of being answered and leaving a doubtful herd to
        // measure.
        Host::SetMessageBoxHandler([](const Host::MessageBoxRequest &request) -> int {
            qFatal("message: %s", qPrintable(request.text));
        });
        tavo = std::make_unique<TTavoGlobals>(apFlinta, handler.get());
        globals = std::make_unique<TGlobals>(*db, *tavo);
        // The namespace-wide pointer is set before the herd is made and selected; the object
        // itself stays owned by the unique_ptr.
        Globals = globals.get();
        // The herd is selected only if it could be created, because || stops at the first failure.
        // Either failure ends the program.
        if (!AddBesSQLDatabase(*db, Association, Herd, true, false, false, false, false, false, QString(), true)
            || !globals->SelectHerd(QString::number(Herd), false))
            qFatal("the herd could not be made");
        module = std::make_unique<TDataModule1>(*db, *globals);
        fillHerd(db->HerdConnection());
    }
    ~BenchHerd()
    {
        // The reverse of the order of construction: the module goes while the globals it was built
        // on still live, and the shared pointer is cleared before its object is freed, so it never
        // dangles.
        module.reset();
        Globals = nullptr;
        globals.reset();
        tavo.reset();
    }
    QString pdf() const { return data.filePath(QStringLiteral("rapport.pdf")); }

    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<TGlobals> globals;
    std::unique_ptr<TDataModule1> module;
    // Filled by runSnapshot() and then read by the report and its floor, so both draw the same
    // rows.
    MemDataSet snapshot;
};

std::unique_ptr<BenchHerd> theHerd;

BenchHerd &benchHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<BenchHerd>();
    return *theHerd;
}

// The snapshot stays in the herd object, where later benchmarks find it; a failure ends the
// program, so they never draw an incomplete one.
void runSnapshot(BenchHerd &herd)
{
    TAnimalSelection all; // every animal of known sex, no age bounds
    if (!BuildAnimalSnapshot(herd.db->HerdConnection(), 12, all, herd.snapshot, EndDate, EndDate, nullptr))
        qFatal("the snapshot failed");
}

void BM_Snapshot12Months(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    for (auto _ : state)
        runSnapshot(herd);
    state.counters["rows"] = herd.snapshot.recordCount();
}
BENCHMARK(BM_Snapshot12Months)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor of the snapshot: the rows of the three tables it reads, stepped through with
// SQLite's own API and every column touched.
void BM_SnapshotReadFloor(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    sqlite3 *handle = SqliteDb::handle(herd.db->HerdConnection());
    // The sorting and the filter on IDNRVISA belong to the floor too, so their cost within SQLite
    // is counted and not just that of reading.
    const char *const statements[] = {
        "SELECT IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, KDDJURTYP, KVKALV, DAUTGANG, DAFOED, DAINGANG,"
        " DASENKALVN, KDRASD1, KDRASD2 FROM yr_harst ORDER BY IDFOR, IDBES, IDONR, KDKOEN, IDFAAR",
        "SELECT IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR, IDKONTSIFF, KDKATJ, IDSIDA, DAHAND, DABOKF"
        " FROM yr_journal WHERE IDNRVISA > 0 ORDER BY DAHAND, IDNRHAND",
        "SELECT IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN FROM yr_kalvning",
    };
    for (auto _ : state)
        for (const char *sql : statements)
            StepEveryColumn(handle, sql);
}
BENCHMARK(BM_SnapshotReadFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_Report1ToPdf(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    // Benchmarks can be selected by name, so the snapshot may not exist yet. It is then built
    // here, before the timed loop, and otherwise reused.
    if (herd.snapshot.recordCount() == 0)
        runSnapshot(herd);
    int pages = 0;
    for (auto _ : state) {
        ReportCanvas canvas;
        TAnalysReportInput in;
        in.ReportNo = 1;
        in.HerdName = herd.globals->HerdName();
        in.Herd = herd.globals->Herd;
        in.Today = QDate::currentDate();
        in.SelectionLine = QStringLiteral("Mjölkkor, am-/dikor, kvigor, tjurar/stutar");
        // A plain pointer to the herd's snapshot, which outlives the canvas; the report reads it
        // without owning it.
        in.Rows = &herd.snapshot;
        PrepareAnalysReport(canvas, in);
        canvas.setDestination(ReportCanvas::Destination::Pdf);
        canvas.setFileName(herd.pdf());
        if (!canvas.execute())
            qFatal("the report was aborted");
        pages = canvas.document().pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Report1ToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor of the report: the same cells of every snapshot row painted straight onto a
// PDF of A4 pages, 60 rows a page, without a canvas in between.
void BM_PlainPdfFloor(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    // The same guard as in the report, so this floor can also run by itself.
    if (herd.snapshot.recordCount() == 0)
        runSnapshot(herd);
    MemDataSet &rows = herd.snapshot;
    for (auto _ : state) {
        QPdfWriter writer(herd.pdf());
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        QPainter painter(&writer);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(10);
        painter.setFont(font);
        // The writer is set to 300 dpi, so this factor turns millimetres into its dots.
        const double mm = 300 / 25.4;
        for (int r = 0; r < rows.recordCount(); ++r) {
            // A break before rows 60, 120 and so on; row 0 uses the page the writer already has.
            if (r > 0 && r % 60 == 0)
                writer.newPage();
            // The 60 baselines of a page run from 20 mm to 20 + 59 * 4.1 = 261.9 mm, within the
            // 297 mm height of A4.
            const double y = (20 + (r % 60) * 4.1) * mm;
            // The first eleven fields of the row, 17 mm apart, from 15 mm to 185 mm.
            for (int f = 0; f < 11; ++f)
                painter.drawText(QPointF((15 + f * 17) * mm, y), rows.valueAt(r, f).toString());
        }
    }
}
BENCHMARK(BM_PlainPdfFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    // The herd is released through the callback, so its destructor runs at a chosen point and not
    // during static destruction.
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); }, [] { theHerd.reset(); });
}
