// A handheld result file of 1,000 cows (yields, bottle numbers, two tank lines) read into
// the test milking, against the floor of the same file read and its rows updated by one
// prepared statement in one transaction.
#include "BenchMain.h"
#include "FlintaBenchInstallation.h"
#include "IsoUppdFile.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "Unicode.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The cow number has four digits in the file. The padding below does not cut longer numbers, so
// from 10,000 cows on the later fields would move out of place.
constexpr int ResultCowCount = 1000;

struct IsoUppdBenchHerd : FlintaBenchInstallation {
    QTemporaryDir folder;
    // The bytes are built once and kept, so writeFile can put down the same file before each pass,
    // whatever the last one did with it.
    QByteArray file;

    IsoUppdBenchHerd()
    {
        QSqlDatabase herd = db->HerdConnection();
        SqliteDb::beginImmediate(herd);
        QSqlQuery cow(herd), row(herd);
        cow.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                   " KVKALV) VALUES ('SE', 123456, ?, 2, 20, ?, 'A', '2018-01-01', 3)"));
        row.prepare(QStringLiteral("INSERT INTO yr_mjolk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, ANSIST, KDKOPP)"
                                   " VALUES ('SE', 123456, ?, 2, 20, ?, ?, 1)"));
        for (int i = 1; i <= ResultCowCount; ++i) {
            for (QSqlQuery *q : {&cow, &row}) {
                q->addBindValue(i);
                q->addBindValue(i);
                // The milking row has a third placeholder, ANSIST, which also gets the running
                // number. The cow's statement has only two, and an extra value there would not
                // match it.
                if (q == &row)
                    q->addBindValue(i);
                if (!q->exec())
                    qFatal("cow");
            }
        }
        SqliteDb::exec(herd, QStringLiteral("INSERT INTO yr_prhuvud (IDBFOR, IDBBES) VALUES ('SE', 123456)"));
        SqliteDb::commit(herd);
        // Pads with leading zeros to the field's width: z(7, 4) gives "0007".
        const auto z = [](qlonglong v, int w) { return QByteArray::number(v).rightJustified(w, '0'); };
        file = "DH000001000015\r\n";
        for (int i = 1; i <= ResultCowCount; ++i)
            file += "VN000001" + z(i, 4) + z(100 + i % 200, 5) + z(0, 5) + z(90 + i % 150, 5) + z(0, 15) + z(0, 15) +
                    z(5000 + i, 15) + "\r\n";
        // A tank line has cow number 0000 and its bottle number, 901 or 902, at position 27. It is
        // as long as a cow's line.
        for (int t = 1; t <= 2; ++t)
            file += "VN0000010000" + z(0, 15) + z(900 + t, 15) + z(0, 15) + z(0, 15) + "\r\n";
    }
    // Gives the path of the finished file. The QFile is closed on return, so its bytes are on file
    // before the caller reads them.
    QString writeFile() const
    {
        const QString name = folder.filePath(QStringLiteral("utfil.dat"));
        QFile out(name);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            qFatal("file");
        return name;
    }
};

IsoUppdBenchHerd &isoUppdBenchHerd()
{
    static IsoUppdBenchHerd h;
    return h;
}

void ResultFileFloor(benchmark::State &state)
{
    IsoUppdBenchHerd &h = isoUppdBenchHerd();
    QSqlDatabase herd = h.db->HerdConnection();
    for (auto _ : state) {
        state.PauseTiming();
        // Writing the file is kept out of the measured time.
        const QString name = h.writeFile();
        state.ResumeTiming();
        QStringList lines;
        ReadTextFileLines(name, lines);
        SqliteDb::beginImmediate(herd);
        QSqlQuery q(herd);
        q.prepare(QStringLiteral("UPDATE yr_mjolk SET KGMJMO = ?, KGMJKV = ?, IDKOPPNR = ? WHERE KDKOEN = 2 AND IDBONR = ?"));
        int n = 0;
        for (const QString &line : lines) {
            // Passes over the heading line and the two tank lines, which leaves the 1,000 cow
            // lines.
            if (!line.startsWith(QLatin1String("VN")) || line.mid(8, 4) == QLatin1String("0000"))
                continue;
            // The yields stand in tenths: "00107" becomes 10.7.
            q.bindValue(0, line.mid(12, 5).toInt() / 10.0);
            q.bindValue(1, line.mid(22, 5).toInt() / 10.0);
            // Fifteen digits can exceed an int, hence the 64-bit conversion.
            q.bindValue(2, line.mid(57, 15).toLongLong());
            q.bindValue(3, line.mid(8, 4).toInt());
            if (!q.exec())
                state.SkipWithError("update");
            // Counts the lines used, not the rows changed: an update that matches no cow succeeds
            // and is counted as well.
            ++n;
        }
        SqliteDb::commit(herd);
        if (n != ResultCowCount)
            state.SkipWithError("rows");
    }
}

void ResultFileThroughTheUpdate(benchmark::State &state)
{
    IsoUppdBenchHerd &h = isoUppdBenchHerd();
    // Made once outside the loop, so its construction is not measured and the passes share it.
    Flinta::TAdisUpdate update(h.db->HerdConnection());
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = h.writeFile();
        state.ResumeTiming();
        // Set back in each pass, so that a 2 left by an earlier pass cannot satisfy the check
        // below.
        int largest = 0;
        if (!update.Run(name, {true, false, true, true}, largest) || largest != 2)
            state.SkipWithError("update");
    }
}

} // namespace

BENCHMARK(ResultFileFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(ResultFileThroughTheUpdate)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
