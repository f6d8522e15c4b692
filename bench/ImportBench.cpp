// The whole import of a monthly result file: the reader fills the staging tables from a
// file of 1,000 cows and the update run applies them to a herd that already holds the
// 1,000 cows with a year of tests. Beside it, the floor: the same staging rows inserted
// by a bare loop of prepared statements through SQLite's own API, with the suite's
// pragmas and collations, into tables made from the same definitions.
#include "DbDef.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "ResultFileReader.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "UpdateRun.h"

#include "../tests/dravell/UpdateRunFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

constexpr int Cows = 1000;
constexpr int HerdKey = UpdateRunFile::Association * 1000000 + UpdateRunFile::Herd;
const char *const StagingTables[] = {"dv_b86002", "dv_b86003", "dv_b86006", "dv_b86007", "dv_b86009",
                                     "dv_b86010", "dv_b86012", "dv_b86021", "dv_b86050", "dv_b86060",
                                     "dv_b86295", "dv_b86296", "dv_b86503"};

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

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

// An installation in temporary folders with herd 07-123456 open, like the program's.
class Installation : public ResultReadContext {
public:
    Installation()
    {
        qputenv("HOME", m_home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        const QByteArray data = m_data.path().toLocal8Bit();
        WriteFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                  "[S\xF6kv\xE4gar]\r\nData=" + data + "\r\nBackup=" + data + "/backup\r\nBackupService=" + data +
                      "/service\r\nBackupServiceLocal=" + data + "/servicelocal\r\n");
        WriteFile(m_data.filePath(QStringLiteral("tavo.ini")),
                  "[Debug]\r\nDisableMessages=1\r\n[Settings]\r\nBackupService=0\r\n");
        for (const QFileInfo &script : QDir(QStringLiteral(TAVO_SOURCE_DIR "/sql")).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), m_program.filePath(script.fileName()));
        // A message would wait for an answer: the benchmark counts them instead.
        Host::SetMessageBoxHandler([this](const Host::MessageBoxRequest &) {
            ++messages;
            return 1;
        });
        handler = std::make_unique<TZelTaVoMsgHandler>();
        ZelTaVoMsgHandler = handler.get();
        QDir().mkpath(handler->GetDatabaseFolder());
        db = std::make_unique<TDbGlobals>(handler->GetDatabaseFolder());
        QSqlDatabase common = db->OpenCommonConnection(true);
        SqliteDb::beginImmediate(common);
        RunSqlScript(common, ReadSqlScriptFile(QStringLiteral(TAVO_SOURCE_DIR "/sql/CreateCommonDbDefaultItems.sql")));
        SqliteDb::commit(common);
        tavo = std::make_unique<TTavoGlobals>(apDravell, handler.get());
        DbGlobals = db.get();
        globals = std::make_unique<TGlobals>(*db, *tavo);
        if (!AddBesSQLDatabase(*db, UpdateRunFile::Association, UpdateRunFile::Herd, true, true, false, true, false,
                               false, QString(), true) ||
            !globals->OpenHerd(UpdateRunFile::Association, UpdateRunFile::Herd, true))
            qFatal("the herd could not be made");
        QDir().mkpath(HerdFolder(dataPath(), UpdateRunFile::Herd));
        fileName = m_comm.filePath(QStringLiteral("b86ca2.dat"));
        WriteFile(fileName, UpdateRunFile::Generate(Cows));
    }

    TDbGlobals &dbGlobals() override { return *db; }
    bool checkHeader() const override { return true; }
    QString commDataPath() const override { return m_comm.path(); }
    QString dataPath() const override { return globals->GetDataPath(); }
    int currentHerd() const override { return UpdateRunFile::Herd; }
    void logFetch(int association, int herd, const QDate &fetchDate, bool imported, const QDate &testDate) override
    {
        globals->LogFetch(association, herd, fetchDate, imported, testDate);
    }

    bool read()
    {
        TDravMellRead reader(*this);
        reader.FileName = fileName;
        const bool ok = reader.Execute();
        globals->ReloadHerd();
        return ok;
    }
    bool update()
    {
        TUpdateRun run(*globals, db->HerdConnection(), db->CommonConnection());
        run.PrintList = [](QWidget *) {};
        return run.Execute();
    }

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

    int messages = 0;
    QString fileName;
    std::unique_ptr<TZelTaVoMsgHandler> handler;
    std::unique_ptr<TDbGlobals> db;
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<TGlobals> globals;
    QTemporaryDir floorFolder;

private:
    QTemporaryDir m_home, m_program, m_data, m_comm;
};

Installation &installation()
{
    static Installation *inst = [] {
        auto *i = new Installation;
        // The first import brings the cows and their year of tests into the herd.
        if (!i->read() || !i->update())
            qFatal("the first import failed");
        return i;
    }();
    return *inst;
}

void ImportOf1000CowsIntoAHerdWithAYear(benchmark::State &state)
{
    Installation &inst = installation();
    QElapsedTimer clock;
    double readMs = 0, updateMs = 0;
    for (auto _ : state) {
        clock.start();
        if (!inst.read())
            state.SkipWithError("the read failed");
        readMs += double(clock.restart());
        if (!inst.update())
            state.SkipWithError("the update failed");
        updateMs += double(clock.elapsed());
    }
    state.counters["read_ms"] = benchmark::Counter(readMs, benchmark::Counter::kAvgIterations);
    state.counters["update_ms"] = benchmark::Counter(updateMs, benchmark::Counter::kAvgIterations);
    state.counters["cows"] = Cows;
    state.counters["messages"] = inst.messages;
}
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

void FloorPreparedInsertOfTheSameStagingRows(benchmark::State &state)
{
    const std::vector<StagedTable> &tables = floor().tables;
    sqlite3 *h = floor().handle;
    for (auto _ : state) {
        state.PauseTiming();
        for (const StagedTable &t : tables)
            Check(h, sqlite3_exec(h, ("DELETE FROM " + t.name).constData(), nullptr, nullptr, nullptr));
        state.ResumeTiming();
        Check(h, sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        for (const StagedTable &t : tables) {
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
    state.counters["rows"] = double(floor().rows);
}
BENCHMARK(FloorPreparedInsertOfTheSameStagingRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
