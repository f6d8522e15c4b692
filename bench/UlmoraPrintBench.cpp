// The print central's event list over 10,000 imported rows (4,000 departures, 3,000
// inseminations and 3,000 individual milkings of all three printed statuses, imported in
// the last week), shaded, written to the report file. Beside it the floor: the same rows
// selected by the same statements through SQLite's own API and written as plain
// tab-separated lines to a file.
#include "BenchMain.h"
#include "FdmUlmor.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "PrintCentralReports.h"
#include "ReportCanvas.h"
#include "ReportFonts.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "UlmGlobals.h"
#include "UlmoraBenchInstallation.h"

#include <QApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int Departures = 4000;
constexpr int Inseminations = 3000;
constexpr int Milkings = 3000;
// Both benchmarks compare their own row count with this total, so a changed status filter or fill
// shows as an error instead of as a faster time.
constexpr int RowCount = Departures + Inseminations + Milkings;

// Indexed by i % 3, so every table mixes the three statuses: of the 4,000 departures 1,334 get the
// first and 1,333 each of the others.
const int kStatuses[3] = {Ulmora::isTransferred, Ulmora::isComplete, Ulmora::isErroneous};

void execOrDie(QSqlQuery &q)
{
    // A failed insert ends the process, so no timing is taken over a partly filled table.
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

struct PrintBenchHerd : UlmoraBenchInstallation {
    // The base class is complete by now, so fill() can already use herd().
    PrintBenchHerd() { fill(); }

    QString file(const char *name) const { return data.filePath(QString::fromLatin1(name)); }

    void fill()
    {
        QSqlDatabase h = herd();
        // One transaction around all the inserts; without it SQLite would commit each of the
        // 10,000 rows by itself.
        SqliteDb::beginImmediate(h);
        const QDate today = QDate::currentDate();
        // The numbers repeat after 2,000 animals: i = 0 gives SE-123456-0001, i = 1999 gives
        // SE-123456-2000 and i = 2000 gives SE-123456-0001 again.
        const auto id = [](int i) { return QStringLiteral("SE-123456-%1").arg(i % 2000 + 1, 4, 10, QLatin1Char('0')); };
        // Binds the seven values that the three statements share. Binding is by position, so each
        // statement must list KDFELSTAT, FELTEXT, DAIMPORT, DAOVERF, DAHAND, IDFODID and IDLOPNR
        // in this order, before any placeholder of its own.
        const auto common = [&](QSqlQuery &q, int i) {
            const int status = kStatuses[i % 3];
            q.addBindValue(status);
            // Only erroneous rows carry an error text; the others get NULL.
            q.addBindValue(status == Ulmora::isErroneous ? QVariant(QStringLiteral("Djuret finns inte i besättningen"))
                                                         : QVariant());
            // Imported zero to five days ago, well inside the 30 days that choices() asks for.
            q.addBindValue(today.addDays(-(i % 6)).toString(Qt::ISODate));
            q.addBindValue(status == Ulmora::isTransferred ? QVariant(today.toString(Qt::ISODate) + "T08:00:00")
                                                           : QVariant());
            // The event lies one day before its import: i = 5 is imported five days ago and
            // happened six days ago.
            q.addBindValue(today.addDays(-(i % 6) - 1).toString(Qt::ISODate));
            q.addBindValue(id(i));
            q.addBindValue(i % 2000 + 1);
        };
        QSqlQuery departure(h);
        departure.prepare(QStringLiteral("INSERT INTO um_imputg (KDHANDTYP, KDFELSTAT, FELTEXT, DAIMPORT, DAOVERF, DAHAND, "
                                         "IDFODID, IDLOPNR, KOPSENR) VALUES (3, ?, ?, ?, ?, ?, ?, ?, 'SE654321')"));
        for (int i = 0; i < Departures; ++i) {
            common(departure, i);
            execOrDie(departure);
        }
        QSqlQuery insemination(h);
        insemination.prepare(QStringLiteral("INSERT INTO um_impinsbet (KDHANDTYP, KDFELSTAT, FELTEXT, DAIMPORT, DAOVERF, "
                                            "DAHAND, IDFODID, IDLOPNR) VALUES (6, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < Inseminations; ++i) {
            common(insemination, i);
            execOrDie(insemination);
        }
        QSqlQuery milking(h);
        // After the seven shared values come three placeholders of its own, for DAMJLKN, IDPROVKNR
        // and VIMLK, which the loop must bind in that order.
        milking.prepare(QStringLiteral("INSERT INTO um_impmlk (KDHANDTYP, KDFELSTAT, FELTEXT, DAIMPORT, DAOVERF, DAHAND, "
                                       "IDFODID, IDLOPNR, DAMJLKN, TIMJLKN, TIMLKDUR, KDSTMJLKN, IDUNITNR, IDRACKNR, "
                                       "IDPROVKNR, VIMLK) VALUES (13, ?, ?, ?, ?, ?, ?, ?, ?, '063015', '000730', 1, "
                                       "3, 4, ?, ?)"));
        for (int i = 0; i < Milkings; ++i) {
            common(milking, i);
            // The same day that common() bound as DAHAND.
            milking.addBindValue(today.addDays(-(i % 6) - 1).toString(Qt::ISODate));
            milking.addBindValue(i % 24);
            // Runs from 8.5 to 14.5 in steps of one.
            milking.addBindValue(8.5 + i % 7);
            execOrDie(milking);
        }
        SqliteDb::commit(h);
    }
};

// Held by a pointer rather than as a static object, so that main can delete it at a chosen moment.
std::unique_ptr<PrintBenchHerd> theHerd;
// Built at the first call and then shared. Both benchmarks call it before their timed loop, so
// filling the tables is not measured.
PrintBenchHerd &benchHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<PrintBenchHerd>();
    return *theHerd;
}

// Every status and every event type, shaded, from 30 days back.
Ulmora::TPrintChoices choices()
{
    Ulmora::TPrintChoices c;
    c.report = Ulmora::prEventList;
    c.shade = true;
    c.statuses.fill(true);
    c.events.fill(true);
    c.period = 2;
    // The oldest event is six days old, so this limit excludes none of the rows.
    c.since = QDate::currentDate().addDays(-30);
    return c;
}

void BM_EventListToReportFile(benchmark::State &state)
{
    PrintBenchHerd &h = benchHerd();
    int pages = 0, rows = 0;
    for (auto _ : state) {
        // Canvas and report are created anew inside the loop, so their construction and
        // destruction count in the time along with the printing.
        ReportCanvas canvas;
        Ulmora::TPrintCentralReport report(h.herd(), choices(),
                                           {QStringLiteral("Bänkgården"), QStringLiteral("SE-123456"), QDate::currentDate()});
        // The report must be attached before execute(), as nothing else here ties it to the
        // canvas.
        report.Attach(canvas);
        canvas.setDestination(ReportCanvas::Destination::ReportFile);
        canvas.setFileName(h.file("RPFIL.RPT"));
        if (!canvas.execute())
            qFatal("the report was aborted");
        // Taken here because the canvas and the report are gone when the loop body ends.
        pages = canvas.document().pageCount();
        rows = report.PrintedRows();
    }
    if (rows != RowCount)
        state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 rows printed").arg(rows).arg(RowCount)));
    state.counters["pages"] = pages;
    state.counters["rows"] = rows;
}
// One iteration in each of five repetitions gives five separate timings of a whole report.
BENCHMARK(BM_EventListToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor: each checked type's statement stepped through with SQLite's own API, every
// column of a row joined by tabs into one line of a plain file.
void BM_EventListPlainLinesFloor(benchmark::State &state)
{
    PrintBenchHerd &h = benchHerd();
    sqlite3 *handle = SqliteDb::handle(h.herd());
    const Ulmora::TPrintChoices c = choices();
    // Must outlive the stepping: SQLITE_STATIC below makes SQLite keep the pointer instead of
    // copying the text.
    const QByteArray limit = c.since.toString(Qt::ISODate).toLatin1();
    int rows = 0;
    for (auto _ : state) {
        // Closed at the end of the loop body, so writing out its buffer is part of the measured
        // time.
        QFile out(h.file("plain.txt"));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("the plain file cannot be written");
        // Counts one pass only; otherwise further iterations would add up and miss RowCount.
        rows = 0;
        QByteArray line;
        for (int position = 0; position < Ulmora::PrintEventCount; ++position) {
            const int eventType = Ulmora::PrintEventItems[position].eventType;
            const QByteArray sql = Ulmora::EventListSql(eventType, c.statuses, c.sort).toUtf8();
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
                qFatal("%s", sqlite3_errmsg(handle));
            sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, ":LIMIT"), limit.constData(), -1, SQLITE_STATIC);
            // Index 0 means that the statement has no such parameter, so the type is bound only
            // where the SQL asks for it.
            if (const int kind = sqlite3_bind_parameter_index(stmt, ":KIND"))
                sqlite3_bind_int(stmt, kind, eventType);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                line.clear();
                for (int col = 0; col < sqlite3_column_count(stmt); ++col) {
                    // The tab goes before each column, so every line also starts with one.
                    line += '\t';
                    line += reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
                }
                line += '\n';
                out.write(line);
                ++rows;
            }
            sqlite3_finalize(stmt);
        }
    }
    if (rows != RowCount)
        state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 rows written").arg(rows).arg(RowCount)));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_EventListPlainLinesFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    // The last callback deletes the herd explicitly instead of leaving it to static destruction.
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); }, [] { theHerd.reset(); });
}
