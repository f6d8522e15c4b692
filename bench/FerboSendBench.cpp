// The send file of a whole herd in a recording scheme: 2,000 animals, each with a
// purchase, a drying off, a body condition and an insemination in the sending (8,000
// queue rows), built into its records by the sending builder. Beside it, the floor: the
// same queue read and the same rows looked up by the same keys through SQLite's own API,
// each statement prepared once, without any record being formatted.
#include "BenchMain.h"
#include "SendingBuilder.h"
#include "SourceTree.h"
#include "SqlScript.h"
#include "SqliteDb.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Animals = 2000;
constexpr int Herd = 12345;
// The same number stands as a literal 1 in the queue insert and in the floor's queue query; all
// three must change together.
constexpr int Sending = 1;

struct BenchHerd {
    // Declared before the connection, so that on destruction the folder would go after the
    // database object that uses it.
    QTemporaryDir dir;
    QSqlDatabase db;
    QString file;

    BenchHerd()
    {
        file = SqliteDb::filePath(dir.path(), QStringLiteral("SE012345"));
        db = SqliteDb::open(QStringLiteral("sendbench"), file, true);
        SqliteDb::beginImmediate(db);
        RunSqlScript(db, ReadSqlScriptFile(SourceTreePath(QStringLiteral("sql/CreateSeDbDefaultItems.sql"))));
        SqliteDb::commit(db);
        SqliteDb::exec(db, QStringLiteral("ATTACH DATABASE ? AS Common"), {dir.filePath(QStringLiteral("Common.db"))});
        SqliteDb::exec(db, QStringLiteral("CREATE TABLE Common.yr_medreg (IDFORNR SMALLINT, IDBESNR FLOAT,"
                                          " KONTROLL BOOLEAN, SEMIN BOOLEAN, KOTTKON BOOLEAN)"));
        // Association 7 and this herd number are the pair that SendFileOfWholeHerd() puts into its
        // context, so this row describes the herd being sent.
        SqliteDb::exec(db, QStringLiteral("INSERT INTO Common.yr_medreg VALUES (7, ?, 1, 0, 0)"), {Herd});

        SqliteDb::beginImmediate(db);
        QSqlQuery animal(db), journal(db), queue(db), sin(db), hull(db), service(db);
        // Sex 2 and birth year 2020 are fixed for every animal. The floor binds the same two
        // constants in its lookups, so a change here must be made there too.
        animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDRASD1, DAFOED,"
                                      " DAINGANG, KDAKTIV) VALUES ('SE', ?, ?, 2, 2020, ?, 1, '2020-01-01', '2026-01-02', 'A')"));
        journal.prepare(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, KDKATJ, IDSIDA, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR,"
                                       " IDBONR, DAHAND, IDBESML, IDKONTSIFF, IDINRAPP)"
                                       " VALUES (?, 'INK', '+', 'SE', ?, ?, 2, 2020, ?, '2026-01-02', 54321, 3, 'Anna')"));
        // DASAND and KDBORT get no value here, because the floor's query takes only rows with a
        // NULL DASAND and no true KDBORT.
        queue.prepare(QStringLiteral("INSERT INTO yr_sandcdb (IDSANDNR, KDTYP, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND,"
                                     " IDJOURNAL, KDAENDR) VALUES (1, ?, 'SE', ?, ?, 2, 2020, ?, ?, 1)"));
        sin.prepare(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND)"
                                   " VALUES ('SE', ?, ?, 2, 2020, ?, '2026-02-01')"));
        hull.prepare(QStringLiteral("INSERT INTO yr_hull (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHULL, KDHULL)"
                                    " VALUES ('SE', ?, ?, 2, 2020, '2026-02-02', 3.25)"));
        // KDINSBET is 6 because the floor's lookup in this table filters on that value. The insert
        // names no KDKOEN, and that lookup has none either.
        service.prepare(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET,"
                                       " KDNY, BETJURID, KDBRUNST, KDUPPLYS, KDREDRHU) VALUES ('SE', ?, ?, 2020, ?,"
                                       " '2026-02-03', 6, 1, '12345678901234', 2, 3, 0)"));
        // Binds by position from 0, so each list must follow the order of its statement's question
        // marks. A failed insert ends the program, which keeps a partly filled herd from being
        // measured.
        const auto run = [](QSqlQuery &q, const QVariantList &values) {
            for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
            if (!q.exec()) qFatal("bench herd: %s", qPrintable(q.lastError().text()));
        };
        for (int n = 1; n <= Animals; ++n) {
            run(animal, {Herd, n, n});
            run(journal, {n, Herd, n, n});
            run(sin, {Herd, n, n});
            run(hull, {Herd, n});
            run(service, {Herd, n, n});
            // Carries n as IDJOURNAL, the IDNRHAND of the journal row inserted above; the floor
            // finds the purchase by that number and not by date.
            run(queue, {QStringLiteral("IN"), Herd, n, QStringLiteral("2026-01-02"), n});
            // This row and the next two have no journal number. They are tied to their source rows
            // by date, so each date must equal the literal in the matching insert: 2026-02-01 in
            // yr_sin, 2026-02-02 in yr_hull and 2026-02-03 in yr_betinsdr.
            run(queue, {QStringLiteral("SI"), Herd, n, QStringLiteral("2026-02-01"), QVariant()});
            run(queue, {QStringLiteral("HU"), Herd, n, QStringLiteral("2026-02-02"), QVariant()});
            run(queue, {QStringLiteral("SE"), Herd, n, QStringLiteral("2026-02-03"), QVariant()});
        }
        SqliteDb::commit(db);
    }
};

BenchHerd &benchHerd()
{
    // Built on the first call and kept for the life of the process, so both benchmarks work on the
    // same rows and filling them is never timed.
    static BenchHerd *herd = new BenchHerd;
    return *herd;
}

void Check(sqlite3 *db, int rc)
{
    if (rc != SQLITE_OK) qFatal("sqlite: %s", sqlite3_errmsg(db));
}

// Reads every column of the statement's rows; returns the number of rows.
int drain(sqlite3_stmt *statement, size_t &bytes)
{
    int rows = 0;
    // A NULL column gives a null pointer and adds nothing to the byte count; numbers are converted
    // to text by SQLite.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            if (const unsigned char *text = sqlite3_column_text(statement, c)) bytes += strlen(reinterpret_cast<const char *>(text));
    }
    // Makes the statement ready for new bindings and another run; a statement in mid-run refuses
    // sqlite3_bind calls.
    sqlite3_reset(statement);
    return rows;
}

void SendQueueLookupFloor(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    sqlite3 *db = SqliteDb::handle(herd.db);
    // The position in this array is the statement's index in s: 0 the queue, 1 the journal, 2 the
    // animal, 3 to 5 the sources of SI, HU and SE rows. The column numbers read in the loop follow
    // the select list of statement 0.
    const char *texts[] = {
        "SELECT ID, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAENDR, DAHAND, KDTYP, IDJOURNAL FROM yr_sandcdb"
        " WHERE IDSANDNR = 1 AND DASAND IS NULL AND NOT COALESCE(KDBORT = 1 OR lower(KDBORT) = 'true', 0)"
        " ORDER BY IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, ID, KDTYP",
        "SELECT * FROM yr_journal WHERE IDNRHAND = ?",
        "SELECT * FROM yr_harst WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = ? AND IDFAAR = ?",
        "SELECT * FROM yr_sin WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ? AND DAHAND = ?",
        "SELECT rowid, * FROM yr_hull WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ? AND DAHULL = ?",
        "SELECT * FROM yr_betinsdr WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND DAINSBET = ? AND KDINSBET = 6",
    };
    sqlite3_stmt *s[6] = {};
    for (int i = 0; i < 6; ++i) Check(db, sqlite3_prepare_v2(db, texts[i], -1, &s[i], nullptr));
    size_t bytes = 0;
    for (auto _ : state) {
        int rows = 0;
        // The queue statement stays open on its current row while the lookups run; SQLite lets
        // several statements on one connection be stepped side by side.
        while (sqlite3_step(s[0]) == SQLITE_ROW) {
            ++rows;
            const int idOnr = sqlite3_column_int(s[0], 3);
            // Copied into a string of its own, since SQLite's text pointer lasts only until the
            // statement moves on or the column is converted.
            const std::string kind(reinterpret_cast<const char *>(sqlite3_column_text(s[0], 8)));
            const std::string date(reinterpret_cast<const char *>(sqlite3_column_text(s[0], 7)));
            // The animal of each row, then the row's own source.
            sqlite3_bind_text(s[2], 1, "SE", -1, SQLITE_STATIC);
            sqlite3_bind_double(s[2], 2, Herd);
            sqlite3_bind_int(s[2], 3, idOnr);
            sqlite3_bind_int(s[2], 4, 2);
            sqlite3_bind_int(s[2], 5, 2020);
            drain(s[2], bytes);
            sqlite3_stmt *source = nullptr;
            // A purchase is found by its journal number alone, so it needs one parameter and
            // leaves the pass early.
            if (kind == "IN") {
                sqlite3_bind_int(s[1], 1, sqlite3_column_int(s[0], 9));
                drain(s[1], bytes);
                continue;
            }
            source = kind == "SI" ? s[3] : kind == "HU" ? s[4] : s[5];
            sqlite3_bind_text(source, 1, "SE", -1, SQLITE_STATIC);
            sqlite3_bind_double(source, 2, Herd);
            sqlite3_bind_int(source, 3, idOnr);
            sqlite3_bind_int(source, 4, 2020);
            // The yr_betinsdr query has five parameters, with the date as the fifth. The other two
            // have KDKOEN in fifth place and the date in sixth.
            if (source == s[5]) {
                // SQLITE_TRANSIENT makes SQLite take its own copy, because the string dies at the
                // end of this pass while the binding outlives it. The literal "SE" can be bound as
                // static.
                sqlite3_bind_text(source, 5, date.c_str(), -1, SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int(source, 5, 2);
                sqlite3_bind_text(source, 6, date.c_str(), -1, SQLITE_TRANSIENT);
            }
            drain(source, bytes);
        }
        // Takes the queue back to its first row; the next iteration then reads all of it again.
        sqlite3_reset(s[0]);
        // Four queue rows for each of 2,000 animals make 8,000; another count would mean that the
        // floor measured different work.
        if (rows != 4 * Animals) state.SkipWithError("the queue is not whole");
    }
    for (sqlite3_stmt *statement : s) sqlite3_finalize(statement);
    state.counters["rows"] = 4 * Animals;
}
BENCHMARK(SendQueueLookupFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

void SendFileOfWholeHerd(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    Ferbo::TSendContext context;
    context.Association = QStringLiteral("7");
    context.Herd = QString::number(Herd);
    context.Technician = QStringLiteral("9999");
    context.ProductName = QStringLiteral("Dravellen på PC");
    context.ProductVersion = QStringLiteral("6.36");
    context.PersonNumber = QStringLiteral("550101-1234");
    qsizetype lines = 0;
    for (auto _ : state) {
        // A new builder for each iteration, so its construction is part of the measured time.
        Ferbo::TSendingBuilder builder(herd.db, context);
        const Ferbo::TBuildResult built = builder.Build(Sending, true);
        // Turning the text into windows-1252 bytes is timed as well, since the send file consists
        // of bytes. DoNotOptimize() keeps the compiler from dropping a result that nothing reads.
        const QByteArray bytes = QStringEncoder("windows-1252").encode(built.Text());
        benchmark::DoNotOptimize(bytes.data());
        lines = built.Lines.size();
    }
    // Four headers (A883 is not used in a recording herd: A814, A811, A818) and the rows.
    state.counters["lines"] = double(lines);
    state.counters["rows"] = 4 * Animals;
}
// The same fixed iterations and repetitions as the floor, so the two results can be set side by
// side.
BENCHMARK(SendFileOfWholeHerd)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
