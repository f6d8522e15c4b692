// The whole import of a monthly result file: the reader fills the staging tables from a
// file of 1,000 cows and the update run applies them to a herd that already holds the
// 1,000 cows with a year of tests. Beside it, the floor: the same staging rows inserted
// by a bare loop of prepared statements through SQLite's own API, with the suite's
// pragmas and collations, into tables made from the same definitions. Then the same
// import of a file of 2,000 cows into a herd of its own, which should take twice as long,
// and the statements one import runs and compiles.
#include "BenchMain.h"
#include "SqlStatementCounter.h"
#include "UpdateBenchInstallation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

using namespace Dravell;

namespace {

constexpr int Cows = 1000;
constexpr int HerdKey = UpdateRunFile::Association * 1000000 + UpdateRunFile::Herd;
const char *const StagingTables[] = {"dv_b86002", "dv_b86003", "dv_b86006", "dv_b86007", "dv_b86009",
                                     "dv_b86010", "dv_b86012", "dv_b86021", "dv_b86050", "dv_b86060",
                                     "dv_b86295", "dv_b86296", "dv_b86503"};

void Check(sqlite3 *db, int rc, int expected = SQLITE_OK)
{
    if (rc != expected)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}

// The staging rows of one table as SQLite gave them, with their storage classes.
struct StagedValue {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    QByteArray text;
};
struct StagedTable {
    QByteArray name;
    QByteArray insert; // INSERT INTO name (columns) VALUES (?, ...)
    std::vector<std::vector<StagedValue>> rows;
};

// The installation with what the floor needs of it.
class Installation : public UpdateBenchInstallation {
public:
    Installation() : UpdateBenchInstallation(Cows) {}

    // The herd's staging rows as they stand, per table.
    std::vector<StagedTable> stagedRows()
    {
        sqlite3 *h = SqliteDb::handle(db->CommonConnection());
        std::vector<StagedTable> out;
        for (const char *table : StagingTables) {
            StagedTable t;
            t.name = table;
            sqlite3_stmt *select = nullptr;
            Check(h, sqlite3_prepare_v2(h, ("SELECT * FROM " + t.name + " WHERE IDBFORBES = ?").constData(), -1, &select, nullptr));
            sqlite3_bind_int(select, 1, HerdKey);
            QByteArrayList columns, marks;
            for (int c = 0; c < sqlite3_column_count(select); ++c) {
                columns << sqlite3_column_name(select, c);
                marks << "?";
            }
            t.insert = "INSERT INTO " + t.name + " (" + columns.join(',') + ") VALUES (" + marks.join(',') + ")";
            while (sqlite3_step(select) == SQLITE_ROW) {
                std::vector<StagedValue> row(columns.size());
                for (int c = 0; c < int(columns.size()); ++c) {
                    StagedValue &v = row[c];
                    v.type = sqlite3_column_type(select, c);
                    if (v.type == SQLITE_INTEGER)
                        v.integer = sqlite3_column_int64(select, c);
                    else if (v.type == SQLITE_FLOAT)
                        v.real = sqlite3_column_double(select, c);
                    else if (v.type != SQLITE_NULL)
                        v.text = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(select, c)),
                                            sqlite3_column_bytes(select, c));
                }
                t.rows.push_back(std::move(row));
            }
            sqlite3_finalize(select);
            out.push_back(std::move(t));
        }
        return out;
    }
    // The definitions (tables and their indexes) of the staging tables.
    QStringList stagingDefinitions()
    {
        QStringList out;
        QSqlQuery q(db->CommonConnection());
        for (const char *table : StagingTables) {
            q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL "
                                     "ORDER BY type = 'index'"));
            q.addBindValue(QString::fromLatin1(table));
            q.exec();
            while (q.next())
                out << q.value(0).toString();
        }
        return out;
    }

    QTemporaryDir floorFolder;
};

// The installations made, newest last: removed with their folders before the program ends.
std::vector<std::unique_ptr<UpdateBenchInstallation>> &installations()
{
    static std::vector<std::unique_ptr<UpdateBenchInstallation>> made;
    return made;
}

Installation &installation()
{
    static Installation *inst = [] {
        auto *i = new Installation;
        installations().emplace_back(i);
        // The first import brings the cows and their year of tests into the herd.
        if (!i->read() || !i->update())
            qFatal("the first import failed");
        return i;
    }();
    return *inst;
}

// Read and update of the installation's file, timed apart; with the statements both
// connections ran and compiled meanwhile.
void RunImport(benchmark::State &state, UpdateBenchInstallation &inst, int cows)
{
    QElapsedTimer clock;
    double readMs = 0, updateMs = 0;
    qint64 runs = 0, compilations = 0;
    for (auto _ : state) {
        SqlStatementCounter herdStatements(inst.db->HerdConnection());
        SqlStatementCounter commonStatements(inst.db->CommonConnection());
        clock.start();
        if (!inst.read())
            state.SkipWithError("the read failed");
        readMs += double(clock.restart());
        if (!inst.update())
            state.SkipWithError("the update failed");
        updateMs += double(clock.elapsed());
        runs += herdStatements.runs() + commonStatements.runs();
        compilations += herdStatements.compilations() + commonStatements.compilations();
    }
    state.counters["read_ms"] = benchmark::Counter(readMs, benchmark::Counter::kAvgIterations);
    state.counters["update_ms"] = benchmark::Counter(updateMs, benchmark::Counter::kAvgIterations);
    state.counters["statements"] = benchmark::Counter(double(runs), benchmark::Counter::kAvgIterations);
    state.counters["compiled"] = benchmark::Counter(double(compilations), benchmark::Counter::kAvgIterations);
    state.counters["cows"] = cows;
    state.counters["messages"] = inst.messages;
}

void ImportOf1000CowsIntoAHerdWithAYear(benchmark::State &state) { RunImport(state, installation(), Cows); }
BENCHMARK(ImportOf1000CowsIntoAHerdWithAYear)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor's tables in a database of their own, and the rows to insert, made once for
// all repetitions.
struct Floor {
    std::vector<StagedTable> tables;
    sqlite3 *handle = nullptr;
    qint64 rows = 0;
};

Floor &floor()
{
    static Floor *f = [] {
        Installation &inst = installation();
        if (!inst.read())
            qFatal("the read failed");
        auto *out = new Floor;
        out->tables = inst.stagedRows();
        QSqlDatabase db =
            SqliteDb::open(QStringLiteral("floor"), inst.floorFolder.filePath(QStringLiteral("floor.db")), true);
        for (const QString &definition : inst.stagingDefinitions())
            SqliteDb::exec(db, definition);
        out->handle = SqliteDb::handle(db);
        for (const StagedTable &t : out->tables)
            out->rows += qint64(t.rows.size());
        return out;
    }();
    return *f;
}

// The floor's tables emptied and its log copied back into the database: never timed, so
// that what is timed is the inserts and their commit, never a checkpoint that the log's
// length happened to call for.
void ClearFloor(const Floor &f)
{
    for (const StagedTable &t : f.tables)
        Check(f.handle, sqlite3_exec(f.handle, ("DELETE FROM " + t.name).constData(), nullptr, nullptr, nullptr));
    Check(f.handle, sqlite3_wal_checkpoint_v2(f.handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr));
}

void InsertFloor(const Floor &f)
{
    sqlite3 *h = f.handle;
    Check(h, sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    for (const StagedTable &t : f.tables) {
        sqlite3_stmt *insert = nullptr;
        Check(h, sqlite3_prepare_v2(h, t.insert.constData(), -1, &insert, nullptr));
        for (const std::vector<StagedValue> &row : t.rows) {
            for (int c = 0; c < int(row.size()); ++c) {
                const StagedValue &v = row[c];
                switch (v.type) {
                case SQLITE_INTEGER: sqlite3_bind_int64(insert, c + 1, v.integer); break;
                case SQLITE_FLOAT: sqlite3_bind_double(insert, c + 1, v.real); break;
                case SQLITE_NULL: sqlite3_bind_null(insert, c + 1); break;
                default: sqlite3_bind_text(insert, c + 1, v.text.constData(), int(v.text.size()), SQLITE_STATIC);
                }
            }
            Check(h, sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    Check(h, sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr));
}

void FloorPreparedInsertOfTheSameStagingRows(benchmark::State &state)
{
    const Floor &f = floor();
    for (auto _ : state) {
        state.PauseTiming();
        ClearFloor(f);
        state.ResumeTiming();
        InsertFloor(f);
    }
    state.counters["rows"] = double(f.rows);
}
BENCHMARK(FloorPreparedInsertOfTheSameStagingRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor and the import in turns, each round timing one of each: a machine whose speed
// changes while the benchmarks run (a virtual machine moved between hosts, say) slows both
// of a round alike, where two blocks of repetitions can each fall in a different spell.
// The time shown is the import's; the ratio is the round's import against its floor.
void ImportAndFloorInTurns(benchmark::State &state)
{
    Installation &inst = installation();
    const Floor &f = floor();
    QElapsedTimer clock;
    double floorMs = 0, importMs = 0;
    for (auto _ : state) {
        ClearFloor(f);
        clock.start();
        InsertFloor(f);
        const double floorRound = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        if (!inst.read() || !inst.update())
            state.SkipWithError("the import failed");
        const double importRound = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(importRound / 1e3);
        floorMs += floorRound;
        importMs += importRound;
    }
    state.counters["floor_ms"] = benchmark::Counter(floorMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = floorMs > 0 ? importMs / floorMs : 0;
}
BENCHMARK(ImportAndFloorInTurns)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9);

// The installation of 2,000 cows, made after the first one has done its work: the
// program's globals then point to it.
UpdateBenchInstallation &installationOf2000()
{
    static UpdateBenchInstallation *inst = [] {
        auto *i = new UpdateBenchInstallation(2 * Cows);
        installations().emplace_back(i);
        if (!i->read() || !i->update())
            qFatal("the first import of 2,000 cows failed");
        return i;
    }();
    return *inst;
}

void ImportOf2000CowsIntoAHerdWithAYear(benchmark::State &state) { RunImport(state, installationOf2000(), 2 * Cows); }
BENCHMARK(ImportOf2000CowsIntoAHerdWithAYear)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, {}, [] {
        while (!installations().empty())
            installations().pop_back();
    });
}
