// A fetched milk-recording file of a herd of 5,000 animals read into the three tables of
// fetched data, as the fetch dialog reads it: the file's lines read from disk, scanned,
// every value line validated and stored, the former rows replaced in one transaction.
// The file holds 5,000 current-animal records, 5,000 test-milking results per animal and
// 12 test-milking results of the herd. Beside it the floor: the same rows, as the read
// left them, deleted and inserted again by plain prepared statements through SQLite's own
// API, in one transaction, in the same process.
#include "BenchMain.h"
#include "BenchSql.h"
#include "UlmoraBenchInstallation.h"

#include "AdisLines.h"
#include "EventRecords.h"
#include "FetchedMilkData.h"
#include "ManSys.h"
#include "SqliteDb.h"
#include "Unicode.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <string>
#include <vector>

namespace {

constexpr int Animals = 5000;
constexpr int HerdResults = 12;
// One row for each value line of the three kinds: 2 * 5,000 + 12 = 10,012. Both benchmarks are
// checked against it.
constexpr int RowCount = 2 * Animals + HerdResults;
// The counting, the copying and the floor's deletes and inserts all go through this list, so they
// cover the same tables.
const char *const kMilkTables[] = {"um_aktind", "um_pmind", "um_pmbes"};

double dayNumber(const QDate &date) { return Ulmora::Adis::DateToNumber(date.year(), date.month(), date.day()); }
// Four digits are the least, not the most: animal 7 becomes SE-123456-0007, while the last dam,
// 10000, keeps all five digits.
QString ident(int animal) { return QStringLiteral("SE-123456-%1").arg(animal, 4, 10, QLatin1Char('0')); }

// The file is written once, at construction, and each read takes it from disk again. No host
// services are asked for, as no window is shown here.
struct FetchBenchHerd : UlmoraBenchInstallation {
    QString file;

    FetchBenchHerd()
    {
        file = QDir(dataFolder()).filePath(QStringLiteral("b86ca2.dat"));
        writeFetchedFile();
    }

    QString dataFolder() const { return globals->DataPath(); }

    // Builds the lines in the order a reader needs them: the header's definition and values, then
    // for each record kind its definition line before its value lines, and ZN last. A value line
    // can be understood only through the definition before it.
    void writeFetchedFile() const
    {
        Ulmora::TDDHeader header;
        header.FillHeaderValues(QDateTime::currentDateTime(), QStringLiteral("Dravell"), QStringLiteral("1.0"));
        header.SetItemText(7, QStringLiteral("ULMORA22"));
        QStringList lines{header.BuildHeaderDefinitionLine(0)};
        // Overwrites the first two characters, the line's type, with VH and leaves the rest of the
        // value line as built.
        lines << header.BuildValueLine().replace(0, 2, QStringLiteral("VH"));
        const QDate tested = QDate::currentDate().addDays(-10);

        Ulmora::TDDAktDjUppDV animal;
        lines << animal.BuildExportDefinitionLine(0);
        for (int i = 1; i <= Animals; ++i) {
            // The same record object serves all the animals, so it is emptied first; a value left
            // unset would otherwise carry over from the animal before.
            animal.ClearValues();
            animal.SetAnimalId(ident(i));
            animal.SetRunningNumber(i);
            // Birth dates cover 1,500 days and then repeat: animal 1500 is back on 1 January 2018.
            animal.SetBirthDate(dayNumber(QDate(2018, 1, 1).addDays(i % 1500)));
            animal.SetAnimalName(QStringLiteral("Ko %1").arg(i));
            animal.SetHerdNumber(Herd);
            animal.SetLactationNumber(1 + i % 5);
            animal.SetCalvingDate(dayNumber(tested.addDays(-(i % 300))));
            // Dams are numbered 5001 to 10000, outside the herd's own 1 to 5000, while the sires
            // below are 90 bulls shared by all: animals 90 and 180 both get bull 0001.
            animal.SetDamId(ident(Animals + i));
            animal.SetSireId(QStringLiteral("SE-000001-%1").arg(i % 90 + 1, 4, 10, QLatin1Char('0')));
            lines << animal.BuildValueLine();
        }
        Ulmora::TDDIndPrMjUpp result;
        lines << result.BuildExportDefinitionLine(0);
        for (int i = 1; i <= Animals; ++i) {
            result.ClearValues();
            result.SetAnimalId(ident(i));
            result.SetRunningNumber(i);
            result.SetHerdNumber(Herd);
            result.SetEventDate(dayNumber(tested));
            // The same number and date as the herd result for t = 0 below, so the animals' results
            // belong to the newest test.
            result.SetTestNumber(11);
            result.SetMilkKgPerDay(20 + i % 20);
            result.SetFatPercent(4.1);
            result.SetProteinPercent(3.4);
            result.SetCellCount(50 + i % 400);
            lines << result.BuildValueLine();
        }
        Ulmora::TDDBesMjUpp herdResult;
        lines << herdResult.BuildExportDefinitionLine(0);
        for (int t = 0; t < HerdResults; ++t) {
            herdResult.ClearValues();
            herdResult.SetHerdNumber(Herd);
            herdResult.SetEventDate(dayNumber(tested.addMonths(-t)));
            // Counts down one number for each month back: 11 for the newest test, 0 for the
            // twelfth. More than 12 results would make it negative.
            herdResult.SetTestNumber(11 - t);
            herdResult.SetCowCount(Animals);
            herdResult.SetHerdMilkKgPerDay(31.5);
            lines << herdResult.BuildValueLine();
        }
        lines << QStringLiteral("ZN");

        // The file is written as single-byte Windows text with CR LF line ends, not as UTF-8.
        QStringEncoder encoder("windows-1252");
        QByteArray bytes;
        for (const QString &line : std::as_const(lines))
            bytes += encoder.encode(line) + "\r\n";
        QFile out(file);
        // A short write is fatal too: a cut file would still be read, but with fewer rows, and the
        // timing would mean nothing.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            qFatal("the fetched file cannot be written");
    }

    // Counts in the database itself rather than trusting what the store reports. It runs inside
    // the timed loop of both benchmarks, so its cost is the same on either side.
    int storedRows()
    {
        int rows = 0;
        for (const char *table : kMilkTables)
            rows += SqliteDb::selectValue(herd(), QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))
                        .toInt();
        return rows;
    }
};

FetchBenchHerd &benchHerd()
{
    // Kept for the life of the process: the pointer is never deleted, so no destructor runs after
    // main() returns.
    static FetchBenchHerd *h = new FetchBenchHerd;
    return *h;
}

// The read as the dialog runs it.
int readFetchedFile(FetchBenchHerd &h)
{
    // A new driver for each read, so no scanning state passes from one repetition to the next.
    Ulmora::TManSys driver(h.herd());
    QStringList lines;
    if (!ReadTextFileLines(h.file, lines))
        qFatal("the fetched file cannot be read");
    // Because the former rows are replaced, repeated reads leave 10,012 rows and do not pile up.
    const Ulmora::TFetchedStore store = Ulmora::StoreFetchedLines(driver, *h.dmu, lines);
    if (!store.stored)
        qFatal("the fetched file was not stored: %s", qPrintable(store.error));
    return h.storedRows();
}

void BM_ReadFetchedFile(benchmark::State &state)
{
    FetchBenchHerd &h = benchHerd();
    int rows = 0;
    for (auto _ : state)
        rows = readFetchedFile(h);
    if (rows != RowCount)
        state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 rows stored").arg(rows).arg(RowCount)));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ReadFetchedFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// One column value of a stored row, kept in SQLite's own type.
struct Cell {
    // Tells which of the other fields holds the value; for SQLITE_NULL none of them does.
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string text;
};
// The marks in the insert stand in the same order as the cells of a row, both taken from one
// SELECT's columns.
struct TableRows {
    std::string insert;
    std::vector<std::vector<Cell>> rows;
};

// Has to follow the SQLite call directly, since sqlite3_errmsg describes the latest call on the
// connection. Stepping an INSERT ends with SQLITE_DONE rather than SQLITE_OK, hence the expected
// code.
void checkRc(sqlite3 *handle, int rc, int expected = SQLITE_OK)
{
    if (rc != expected)
        qFatal("sqlite: %s", sqlite3_errmsg(handle));
}

// The rows the read stored, with an INSERT of every column for each table.
std::vector<TableRows> storedTables(sqlite3 *handle)
{
    std::vector<TableRows> tables;
    for (const char *table : kMilkTables) {
        TableRows t;
        sqlite3_stmt *select = nullptr;
        checkRc(handle, sqlite3_prepare_v2(handle, (std::string("SELECT * FROM ") + table).c_str(), -1, &select, nullptr));
        const int columns = sqlite3_column_count(select);
        std::string names, marks;
        // For columns a, b and c this gives "a, b, c" and "?, ?, ?". Naming the columns ties each
        // mark to its column.
        for (int c = 0; c < columns; ++c) {
            names += std::string(c ? ", " : "") + sqlite3_column_name(select, c);
            marks += c ? ", ?" : "?";
        }
        t.insert = std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + marks + ")";
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::vector<Cell> row(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                Cell &cell = row[static_cast<size_t>(c)];
                // The type is asked before the value, because reading a column as another type may
                // convert it. Text is copied into the cell, as SQLite's pointer is good only until
                // the next step or finalize.
                cell.type = sqlite3_column_type(select, c);
                if (cell.type == SQLITE_INTEGER)
                    cell.integer = sqlite3_column_int64(select, c);
                else if (cell.type == SQLITE_FLOAT)
                    cell.real = sqlite3_column_double(select, c);
                else if (cell.type != SQLITE_NULL)
                    cell.text = reinterpret_cast<const char *>(sqlite3_column_text(select, c));
            }
            t.rows.push_back(std::move(row));
        }
        sqlite3_finalize(select);
        tables.push_back(std::move(t));
    }
    return tables;
}

void BM_PlainInsertsFloor(benchmark::State &state)
{
    FetchBenchHerd &h = benchHerd();
    // An untimed read first, so the floor has the real rows to copy even when it is run alone.
    readFetchedFile(h);
    // The handle belongs to the herd's open Qt connection; it is borrowed here and must not be
    // closed.
    sqlite3 *handle = SqliteDb::handle(h.herd());
    const std::vector<TableRows> tables = storedTables(handle);
    int rows = 0;
    for (auto _ : state) {
        // Takes the write lock at the start, and keeps the deletes and inserts in one commit as
        // the read does.
        checkRc(handle, sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        for (const char *table : kMilkTables)
            checkRc(handle, sqlite3_exec(handle, (std::string("DELETE FROM ") + table).c_str(), nullptr, nullptr, nullptr));
        for (const TableRows &t : tables) {
            sqlite3_stmt *insert = nullptr;
            checkRc(handle, sqlite3_prepare_v2(handle, t.insert.c_str(), -1, &insert, nullptr));
            for (const std::vector<Cell> &row : t.rows) {
                for (size_t c = 0; c < row.size(); ++c) {
                    const Cell &cell = row[c];
                    // SQLite numbers parameters from 1 while the cells count from 0, so cell 0
                    // goes to parameter 1. Text is bound as SQLITE_STATIC, without a copy: the
                    // cells in tables stay unchanged until the loop is over.
                    const int at = int(c) + 1;
                    if (cell.type == SQLITE_INTEGER)
                        sqlite3_bind_int64(insert, at, cell.integer);
                    else if (cell.type == SQLITE_FLOAT)
                        sqlite3_bind_double(insert, at, cell.real);
                    else if (cell.type == SQLITE_NULL)
                        sqlite3_bind_null(insert, at);
                    else
                        sqlite3_bind_text(insert, at, cell.text.c_str(), int(cell.text.size()), SQLITE_STATIC);
                }
                checkRc(handle, sqlite3_step(insert), SQLITE_DONE);
                // A stepped statement must be reset before it can be bound again. Old bindings
                // survive the reset, but each parameter is bound anew for the next row, nulls
                // included.
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
        }
        checkRc(handle, sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr));
        rows = h.storedRows();
    }
    if (rows != RowCount)
        state.SkipWithError("the floor did not store every row");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PlainInsertsFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunCoreBenchmarks(argc, argv);
}
