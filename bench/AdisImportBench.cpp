// An answer file of 5,000 value lines of mixed kinds (inseminations, drying off, diseases,
// body-condition scores and single milkings of 300 cows) scanned, validated against the
// herd and stored into the import tables by the management-system driver, against the
// floor of the same rows inserted by prepared statements with bound values.
#include "BenchMain.h"
#include "AdisLines.h"
#include "DataSetTable.h"
#include "UlmoraBenchInstallation.h"
#include "DbDef.h"
#include "EventRecords.h"
#include "FdmUlmor.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "ManSys.h"
#include "SourceTree.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "UlmGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int CowCount = 300;
constexpr int LinesPerKind = 1000;
// Five is the number of add calls in answerFile, of table names in the floor and of record types
// in the final check; a new kind has to be added in all three.
constexpr int LineCount = 5 * LinesPerKind;
const char *const kImportTables[] = {"um_impinsbet", "um_impsinsj", "um_imphull", "um_impmlk"};

QString cowId(int cow) { return QStringLiteral("SE-123456-%1").arg(cow, 4, 10, QLatin1Char('0')); }

struct ImportBenchHerd : UlmoraBenchInstallation {
    QStringList answer;

    ImportBenchHerd()
    {
        // The inseminations in answerFile carry technician number 123, so this list is set to hold
        // it.
        globals->TechnicianNumbers = QStringList{QStringLiteral("123")};
        fillHerd();
        answer = answerFile();
    }

    void fillHerd()
    {
        QSqlDatabase h = herd();
        SqliteDb::beginImmediate(h);
        for (int cow = 1; cow <= CowCount; ++cow) {
            // The cow's number is both IDONR and IDBONR, the same number the value lines give
            // through cowId and SetRunningNumber: cow 7 is SE-123456-0007 with running number 7.
            SqliteDb::exec(h,
                           QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV, DAFOED, "
                                          "IDBONR) VALUES ('SE', ?, ?, 2, 2020, 'A', '2020-02-01', ?)"),
                           {Herd, cow, cow});
            SqliteDb::exec(h,
                           QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, DAHAND, IDFOR, "
                                          "IDBES, IDONR, KDKOEN, IDFAAR, KDKATJ) VALUES (?, '+', ?, 1, '2021-01-01', "
                                          "'SE', ?, ?, 2, 2020, 'INK')"),
                           {cow, cow, Herd, cow});
        }
        SqliteDb::commit(h);
    }

    // Header, then per kind its DN line and its value lines.
    QStringList answerFile() const
    {
        Ulmora::TDDHeader header;
        header.FillHeaderValues(QDateTime::currentDateTime(), QStringLiteral("Konv"), QStringLiteral("1.0"));
        header.SetItemText(7, QStringLiteral("ULMORA22"));
        QStringList lines{header.BuildHeaderDefinitionLine(0)};
        // The header's value line gets VH in place of its first two characters, which keeps it out
        // of the VN loop in ScanValidateStore; it is imported there by a call of its own.
        lines << header.BuildValueLine().replace(0, 2, QStringLiteral("VH"));
        // Counting back from the current date keeps the events in the past on whichever day the
        // benchmark runs: they span 400 to 397 days ago.
        const QDate first = QDate::currentDate().addDays(-400);
        // The day moves on after each full round of cows, so no cow has two lines of a kind on one
        // date. With i = 650 it is cow 51 (650 % 300 + 1) on day 2; the last, i = 999, is cow 100
        // on day 3.
        auto day = [&](int i) { return Ulmora::Adis::DateNumber(first.addDays(i / CowCount)); };
        // The fill function sets values through the concrete record it captures, while add works
        // on the same object through the base reference. Both must name one record, or the lines
        // would come out without their event values.
        auto add = [&](Ulmora::TDDHandelsItems &record, const std::function<void(int)> &fill) {
            lines << record.BuildExportDefinitionLine(0);
            for (int i = 0; i < LinesPerKind; ++i) {
                record.ClearValues();
                const int cow = i % CowCount + 1;
                record.SetAnimalId(cowId(cow));
                record.SetRunningNumber(cow);
                fill(i);
                lines << record.BuildValueLine();
            }
        };
        Ulmora::TDDSeminering insemination;
        add(insemination, [&](int i) {
            insemination.SetEventDate(day(i));
            insemination.SetBullSemenId(QStringLiteral("12-345"));
            insemination.SetBullNumber(7);
            insemination.SetHeatStrength(3);
            insemination.SetTechnicianNumber(QStringLiteral("123"));
        });
        Ulmora::TDDSinlaggning dryOff;
        add(dryOff, [&](int i) { dryOff.SetEventDate(day(i)); });
        Ulmora::TDDSjukdom disease;
        add(disease, [&](int i) {
            disease.SetEventDate(day(i));
            disease.SetDiagnosisCode(73);
        });
        Ulmora::TDDHull hull;
        add(hull, [&](int i) {
            hull.SetItemValue(124, day(i));
            hull.SetItemValue(125, 3.5);
        });
        Ulmora::TDDMjkInd milking;
        add(milking, [&](int i) {
            milking.SetItemValue(22, day(i));
            // The time goes in as text, which keeps the leading zero.
            milking.SetItemText(29, QStringLiteral("060000"));
            milking.SetItemValue(17, 12.5);
        });
        lines << QStringLiteral("ZN");
        return lines;
    }

    // Called with the clock stopped before each iteration of both benchmarks, so that neither
    // works on tables that still hold the rows of earlier iterations.
    void emptyImportTables()
    {
        for (const char *table : kImportTables)
            SqliteDb::exec(herd(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        dmu->SetImportTablesActive(false);
    }
};

ImportBenchHerd &benchHerd()
{
    static ImportBenchHerd h;
    return h;
}

void BareInsertFloor(benchmark::State &state)
{
    ImportBenchHerd &h = benchHerd();
    QSqlDatabase db = h.herd();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (auto _ : state) {
        state.PauseTiming();
        h.emptyImportTables();
        state.ResumeTiming();
        SqliteDb::beginImmediate(db);
        int row = 0;
        // um_impsinsj comes twice, once for drying off and once for disease, which makes 5 * 1,000
        // rows. A table name cannot be a bound value, hence one prepare per table.
        for (const char *table : {"um_impinsbet", "um_impsinsj", "um_impsinsj", "um_imphull", "um_impmlk"}) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO %1 (KDHANDTYP, DAIMPORT, IDFODID, IDLOPNR, KDFELSTAT, DAHAND) "
                                     "VALUES (?, ?, ?, ?, 3, ?)")
                          .arg(QString::fromLatin1(table)));
            for (int i = 0; i < LinesPerKind; ++i, ++row) {
                const int cow = i % CowCount + 1;
                q.bindValue(0, 6);
                q.bindValue(1, today);
                q.bindValue(2, cowId(cow));
                q.bindValue(3, cow);
                q.bindValue(4, today);
                if (!q.exec())
                    state.SkipWithError("insert");
            }
        }
        SqliteDb::commit(db);
    }
    state.counters["lines_per_s"] = benchmark::Counter(LineCount, benchmark::Counter::kIsIterationInvariantRate);
}

void ScanValidateStore(benchmark::State &state)
{
    ImportBenchHerd &h = benchHerd();
    QSqlDatabase db = h.herd();
    for (auto _ : state) {
        state.PauseTiming();
        h.emptyImportTables();
        state.ResumeTiming();
        Ulmora::TManSys driver(db);
        // static_cast checks nothing at run time, so each name here must belong to a TableDataSet.
        // The setting is taken back at the end of the iteration, before the tables are emptied
        // again.
        for (const char *name : {"uteImpInsBet", "uteImpSinSj", "uteImpHull", "uteImpMlk"})
            static_cast<TableDataSet *>(h.dmu->ByName(QString::fromLatin1(name)))->setKeepStatements(true);
        driver.ResetRecords(false);
        // The scan comes before the import: FileAccepted, FirstHeaderValueLine and FirstValueLine
        // are read after it, and the two positions index into this same list of lines.
        driver.ScanLines(h.answer);
        if (!driver.FileAccepted)
            state.SkipWithError("not accepted");
        SqliteDb::beginImmediate(db);
        {
            // As the import dialog runs it: the checks' look-ups kept for the run.
            const Ulmora::TDMU::TLookupRun lookups(*h.dmu);
            driver.ImportValueLine(h.answer[driver.FirstHeaderValueLine]);
            // The DN lines between the kinds and the closing ZN line lie among the value lines;
            // the VN test passes over them, leaving 5,000 lines to import.
            for (int i = driver.FirstValueLine; i < h.answer.size(); ++i)
                if (h.answer[i].startsWith(QLatin1String("VN")))
                    driver.ImportValueLine(h.answer[i]);
        }
        SqliteDb::commit(db);
        int stored = 0;
        // A duplicate counts as handled; a line that is neither stored nor a duplicate makes the
        // sum fall short of 5,000. The counts must be read before ResetImportCounts.
        for (int type : {6, 9, 10, 22, 13})
            stored += driver.Record(type)->StoredCount + driver.Record(type)->DuplicateCount;
        if (stored != LineCount)
            state.SkipWithError("not every line was stored");
        driver.ResetImportCounts();
        for (const char *name : {"uteImpInsBet", "uteImpSinSj", "uteImpHull", "uteImpMlk"})
            static_cast<TableDataSet *>(h.dmu->ByName(QString::fromLatin1(name)))->setKeepStatements(false);
    }
    state.counters["lines_per_s"] = benchmark::Counter(LineCount, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BareInsertFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanValidateStore)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
