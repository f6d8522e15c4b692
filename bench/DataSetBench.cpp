// How the data-set layer compares with a plain QSqlQuery loop over the same 20,000 rows:
// open in an index order, locate 1,000 keys and walk every row reading every field,
// against a forward-only query that reads every field of every row.
#include "BenchMain.h"
#include "DataSetTable.h"
#include "SqliteDb.h"

#include "SysHelpers.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 20000;
constexpr int LocateCount = 1000;

struct BenchDb {
    QTemporaryDir dir;
    QSqlDatabase db;
    QVariantList keys; // IDFODID values to locate

    BenchDb()
    {
        db = SqliteDb::open(QStringLiteral("bench"), SqliteDb::filePath(dir.path(), QStringLiteral("SE123456")), true);
        SqliteDb::exec(db, QStringLiteral(
            "CREATE TABLE dv_indakt (IDFODID VARCHAR(16) NOT NULL PRIMARY KEY, IDBONR INTEGER, NAMN VARCHAR(30),"
            " DAFOED DATE, KDAKTIV CHAR(1), KDPAUTG BIT, VIKT FLOAT, ANLAKT SMALLINT)"));
        QSqlDatabase w = db;
        SqliteDb::beginImmediate(w);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO dv_indakt VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        QRandomGenerator rnd(4711);
        const QStringList names = {QStringLiteral("Rosa"), QStringLiteral("Åsa"), QStringLiteral("Stjärna"),
                                   QStringLiteral("Örla"), QStringLiteral("bella"), QStringLiteral("Dagny")};
        for (int i = 0; i < RowCount; ++i) {
            const QString id = QStringLiteral("SE%1").arg(rnd.bounded(100000000), 10, 10, QLatin1Char('0')) + QString::number(i);
            q.addBindValue(id);
            q.addBindValue(rnd.bounded(9999));
            q.addBindValue(names[i % names.size()] + QString::number(i % 97));
            q.addBindValue(QDate(2000, 1, 1).addDays(rnd.bounded(9000)).toString(Qt::ISODate));
            q.addBindValue(i % 7 ? QStringLiteral("A") : QStringLiteral("U"));
            q.addBindValue(i % 3 == 0);
            q.addBindValue(300.0 + rnd.bounded(400.0));
            q.addBindValue(rnd.bounded(8));
            q.exec();
            if (i % (RowCount / LocateCount) == 0) keys << id;
        }
        SqliteDb::commit(w);
    }
};

BenchDb &benchDb()
{
    static BenchDb b;
    return b;
}

void PlainQueryLoop(benchmark::State &state)
{
    BenchDb &b = benchDb();
    for (auto _ : state) {
        QSqlQuery q(b.db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM dv_indakt"));
        const int columns = 8;
        qint64 n = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        if (n != RowCount) state.SkipWithError("row count");
    }
}

void PlainQueryLoopOrdered(benchmark::State &state)
{
    BenchDb &b = benchDb();
    for (auto _ : state) {
        QSqlQuery q(b.db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM dv_indakt ORDER BY NAMN COLLATE SV_CI, DAFOED DESC"));
        qint64 n = 0;
        while (q.next()) {
            for (int c = 0; c < 8; ++c) benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        if (n != RowCount) state.SkipWithError("row count");
    }
}

// Open in the index order, locate 1,000 keys, walk all rows reading every field.
void DataSetOpenLocateWalk(benchmark::State &state, const QString &index, const QString &locateField)
{
    BenchDb &b = benchDb();
    for (auto _ : state) {
        TableDataSet t(b.db, QStringLiteral("dv_indakt"));
        t.setIndexFieldNames(index);
        t.open();
        int found = 0;
        for (const QVariant &key : b.keys) found += t.locate(locateField, key) ? 1 : 0;
        if (found != LocateCount) state.SkipWithError("locate");
        const int fields = t.fieldCount();
        qint64 n = 0;
        t.first();
        while (!t.eof()) {
            for (int f = 0; f < fields; ++f) benchmark::DoNotOptimize(t.value(f));
            t.next();
            ++n;
        }
        if (n != RowCount) state.SkipWithError("row count");
    }
}

// Locate on the leading index field: binary search.
void DataSetByKeyIndex(benchmark::State &state)
{
    DataSetOpenLocateWalk(state, QStringLiteral("IDFODID"), QStringLiteral("IDFODID"));
}

// A text order with a case-insensitive and a descending field; locate by a key outside
// the order (a linear search first, then the data set's lookup of key values).
void DataSetByNameIndexLinearLocate(benchmark::State &state)
{
    DataSetOpenLocateWalk(state, QStringLiteral("NAMN CIS;DAFOED DESC"), QStringLiteral("IDFODID"));
}

// The parts on their own: fetching the rows, and fetching them in an index order.
void DataSetOpenOnly(benchmark::State &state)
{
    BenchDb &b = benchDb();
    for (auto _ : state) {
        TableDataSet t(b.db, QStringLiteral("dv_indakt"));
        t.open();
    }
}

void DataSetOpenInKeyOrder(benchmark::State &state)
{
    BenchDb &b = benchDb();
    for (auto _ : state) {
        TableDataSet t(b.db, QStringLiteral("dv_indakt"));
        t.setIndexFieldNames(QStringLiteral("IDFODID"));
        t.open();
    }
}

} // namespace

BENCHMARK(PlainQueryLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainQueryLoopOrdered)->Unit(benchmark::kMillisecond);
BENCHMARK(DataSetByKeyIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(DataSetByNameIndexLinearLocate)->Unit(benchmark::kMillisecond);
BENCHMARK(DataSetOpenOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(DataSetOpenInKeyOrder)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
