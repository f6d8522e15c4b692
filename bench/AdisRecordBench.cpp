// An answer file of single milkings for a whole herd (6,000 value lines): each line read into
// its record and appended to the import table through the record's row writer, against the
// floor of the same rows inserted by one prepared statement with bound values. Reading the
// lines alone is measured as well.
#include "AdisLines.h"
#include "BenchMain.h"
#include "DataSetTable.h"
#include "EventRecords.h"
#include "SqliteDb.h"
#include "SysHelpers.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int LineCount = 6000;

struct BenchFile {
    QTemporaryDir dir;
    QSqlDatabase db;
    QString definition;
    QStringList values;

    BenchFile()
    {
        db = SqliteDb::open(QStringLiteral("adisbench"), SqliteDb::filePath(dir.path(), QStringLiteral("SE123456")), true);
        // SQLite fills in IDNUMMER, so the floor's insert leaves it out. With AUTOINCREMENT the
        // numbers go on rising after empty() instead of starting again at 1.
        SqliteDb::exec(db, QStringLiteral(
            "CREATE TABLE um_impmlk (IDNUMMER INTEGER PRIMARY KEY AUTOINCREMENT, KDHANDTYP SMALLINT, KDFELSTAT SMALLINT,"
            " FELTEXT VARCHAR(70), DAIMPORT DATE, DAOVERF DATETIME, DAHAND DATE, IDFODID VARCHAR(16), IDLOPNR INTEGER,"
            " KDKOEN SMALLINT, IDKONTSIFF SMALLINT, DAMJLKN DATE, TIMJLKN VARCHAR(6), VIMLK FLOAT, IDUNITNR INTEGER,"
            " IDRACKNR INTEGER, IDPROVKNR INTEGER, TIMLKDUR VARCHAR(6), KDSTMJLKN INTEGER)"));
        Ulmora::TDDMjkInd record;
        // The readers apply this line with SetDefinitionLine before they parse; it and the value
        // lines come from one record, so their layouts agree.
        definition = QStringLiteral("DN") + record.BuildDefinitionLine(-1, 1);
        for (int i = 0; i < LineCount; ++i) {
            record.ClearValues();
            record.SetAnimalId(QStringLiteral("SE-123456-%1").arg(i % 300 + 1, 4, 10, QLatin1Char('0')));
            record.SetRunningNumber(i % 300 + 1);
            // Each 600 lines make a day, giving ten days from 2024-01-01. With i = 1234 the line
            // is for cow 35 on 2024-01-03 at 080000, with 12.3 + 3.4 = 15.7 in item 17.
            record.SetItemValue(22, Ulmora::Adis::DateToNumber(2024, 1, 1) + i / 600);
            record.SetItemText(29, QStringLiteral("%1").arg(i % 3 * 8, 2, 10, QLatin1Char('0')) + QStringLiteral("0000"));
            record.SetItemText(119, QStringLiteral("000730"));
            record.SetItemValue(17, 12.3 + i % 50 / 10.0);
            record.SetItemValue(122, 3);
            record.SetItemValue(8, 17);
            record.SetItemValue(9, 100000 + i);
            record.SetItemValue(48, 1);
            values << record.BuildValueLine();
        }
    }

    void empty() { SqliteDb::exec(db, QStringLiteral("DELETE FROM um_impmlk")); }
};

BenchFile &benchFile()
{
    static BenchFile f;
    return f;
}

void PreparedInsertFloor(benchmark::State &state)
{
    BenchFile &f = benchFile();
    for (auto _ : state) {
        state.PauseTiming();
        f.empty();
        state.ResumeTiming();
        SqliteDb::beginImmediate(f.db);
        QSqlQuery q(f.db);
        q.prepare(QStringLiteral("INSERT INTO um_impmlk (KDHANDTYP, DAIMPORT, IDFODID, IDLOPNR, KDFELSTAT, FELTEXT, DAMJLKN,"
                                 " TIMJLKN, TIMLKDUR, VIMLK, IDUNITNR, IDRACKNR, IDPROVKNR, KDSTMJLKN)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        for (int i = 0; i < LineCount; ++i) {
            // The order must follow the column list of the insert, 14 values for 14 places, with
            // NULL for FELTEXT. IDLOPNR and IDPROVKNR change from row to row; the rest stay the
            // same.
            const QVariantList row{13, today, QStringLiteral("SE-123456-0001"), i % 300 + 1, 3, QVariant(),
                                   QStringLiteral("2024-01-01"), QStringLiteral("080000"), QStringLiteral("000730"),
                                   12.3, 3, 17, 100000 + i, 1};
            for (int c = 0; c < row.size(); ++c)
                q.bindValue(c, row[c]);
            if (!q.exec())
                state.SkipWithError("insert");
        }
        // The commit is inside the measured time, here and in ReadAndStoreThroughRecords, so both
        // figures include writing the transaction out.
        SqliteDb::commit(f.db);
    }
}

// Touches no database in its loop, so taking its time from that of ReadAndStoreThroughRecords
// gives roughly what the storing costs.
void ReadLinesOnly(benchmark::State &state)
{
    BenchFile &f = benchFile();
    Ulmora::TDDMjkInd record;
    // Set once, outside the loop, since the one definition serves all 6,000 lines.
    record.SetDefinitionLine(f.definition, 3, true, -1);
    for (auto _ : state) {
        int read = 0;
        for (const QString &line : f.values)
            read += record.ParseValueLine(line) ? 1 : 0;
        if (read != LineCount)
            state.SkipWithError("read");
    }
}

void ReadAndStoreThroughRecords(benchmark::State &state)
{
    BenchFile &f = benchFile();
    Ulmora::TDDMjkInd record;
    record.SetDefinitionLine(f.definition, 3, true, -1);
    for (auto _ : state) {
        state.PauseTiming();
        f.empty();
        state.ResumeTiming();
        // Made and opened after empty(), so the data set starts from a table without rows;
        // building and opening it is part of the measured time.
        TableDataSet table(f.db, QStringLiteral("um_impmlk"));
        table.setKeepStatements(true); // as an import keeps them for its run
        table.open();
        SqliteDb::beginImmediate(f.db);
        for (const QString &line : f.values) {
            // The parse leaves the line's values in the record and WriteImportRow takes them from
            // there, so the two calls belong together, one row per line.
            record.ParseValueLine(line);
            if (!record.WriteImportRow(table, 3, true))
                state.SkipWithError("store");
        }
        SqliteDb::commit(f.db);
    }
}

} // namespace

BENCHMARK(PreparedInsertFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndStoreThroughRecords)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
