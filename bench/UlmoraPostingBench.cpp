// 5,000 complete imported events of mixed kinds (calvings, purchases, departures,
// inseminations, pregnancy checks, drying off, diseases and body-condition scores) posted
// into a herd of 2,000 animals by one posting run, against the floor of the same number of
// events written by prepared statements: per event its row, the herd's queue counter, its
// queue row and its import row's status.
//
// Each iteration fills the import tables and runs inside one outer transaction that is
// rolled back afterwards, so every iteration starts from the same herd; the run then nests
// in a savepoint instead of beginning the transaction itself.
#include "BenchMain.h"
#include "AdisLines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "EventRecords.h"
#include "FdmUlmor.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "PostToYr.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "UlmGlobals.h"
#include "UlmoraBenchInstallation.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int Herd = UlmoraBenchInstallation::Herd;
constexpr int AnimalCount = 2000;
// The sum of the eight counts in fillImportTables: six kinds of 500 and two of 1,000. Change one
// of them and this must follow.
constexpr int EventCount = 5000;

QString animalId(int ear) { return QStringLiteral("SE-123456-%1").arg(ear, 4, 10, QLatin1Char('0')); }
// Dates are counted back from today, so the events keep their distance from the day of the run and
// from each other.
double dayNumber(int daysAgo) { return Ulmora::Adis::DateNumber(QDate::currentDate().addDays(-daysAgo)); }

struct PostingBenchHerd : UlmoraBenchInstallation {
    PostingBenchHerd()
    {
        // The number that the inseminations and pregnancy checks below give as their technician.
        globals->TechnicianNumbers = QStringList{QStringLiteral("123")};
        globals->Reporter = QStringLiteral("BENCH");
        fillHerd();
    }

    // 2,000 cows in the register and the journal, and the code lists the events name.
    void fillHerd()
    {
        QSqlDatabase h = herd();
        SqliteDb::beginImmediate(h);
        // The codes the events use: 5 is the departure cause, and 1 the calf use and the breed.
        // The queue counter starts from 0. The text goes through fromUtf8 because of the Swedish
        // letters.
        for (const char *sql :
             {"INSERT INTO Common.yr_utgorsak (IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDSALDLIV, KDREGBIORS, KDREGMOTT) "
              "VALUES (5, 'Död', 'DÖD', 1, 0, 0, 0)",
              "INSERT INTO Common.yr_kalvanv (IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDLEVANDE) VALUES (1, 'Liv', 'LIV', 1, 1)",
              "INSERT INTO Common.yr_ras (IDRAS, BETEXTL, BETEXTK, KDAKTIV) VALUES (1, 'Svensk röd', 'SRB', 1)",
              "INSERT INTO Common.yr_floss (IDKOD, BETEXTL, BETEXTK, KDAKTIV) VALUES (1, 'Lätt', 'L', 1)",
              "UPDATE yr_besjourn SET UPPDLOP = 0, IDSANDNR = 1"})
            SqliteDb::exec(h, QString::fromUtf8(sql));
        QSqlQuery cow(h), journal(h);
        cow.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV, DAFOED, IDBONR, "
                                   "KVKALV, KDRASD1) VALUES ('SE', ?, ?, 2, 2019, 'A', '2019-03-01', ?, 1, 1)"));
        journal.prepare(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, DAHAND, IDFOR, IDBES, "
                                       "IDONR, KDKOEN, IDFAAR, KDKATJ, IDKONTSIFF) VALUES (?, '+', ?, ?, '2020-01-01', "
                                       "'SE', ?, ?, 2, 2019, 'INK', 1)"));
        // addBindValue fills the marks from left to right, so the calls must keep the order of the
        // SQL: herd, ear, ear for the cow, and ear three times, herd, ear for the journal. After
        // exec() the next call starts again at the first mark.
        for (int ear = 1; ear <= AnimalCount; ++ear) {
            cow.addBindValue(Herd);
            cow.addBindValue(ear);
            cow.addBindValue(ear);
            journal.addBindValue(ear);
            journal.addBindValue(ear);
            journal.addBindValue(ear);
            journal.addBindValue(Herd);
            journal.addBindValue(ear);
            if (!cow.exec() || !journal.exec())
                qFatal("the herd could not be filled");
        }
        // Committed for good, before any outer transaction begins, so the rollback after an
        // iteration leaves the 2,000 animals in place.
        SqliteDb::commit(h);
    }

    // The 5,000 events as complete rows of the import tables.
    void fillImportTables()
    {
        int stored = 0;
        // Stores count events of one kind for the animals from firstEar on; fill gives the
        // i-th of them its values.
        auto store = [&](Ulmora::TDDHandelsItems &record, int count, int firstEar, const std::function<void(int)> &fill) {
            for (int i = 0; i < count; ++i) {
                // One record object serves all the events of its kind, so the values, error text
                // and status of the event before are cleared.
                record.ClearValues();
                record.FelText.clear();
                record.Status = 0;
                record.SetAnimalId(animalId(firstEar + i));
                record.SetRunningNumber(firstEar + i);
                fill(i);
                // The record itself names the import table for its kind. The table is opened at
                // its first row and stays open for those that follow.
                DataSet *table = record.ImportDataSet();
                if (!table->isActive())
                    table->open();
                if (!record.WriteImportRow(*table, 3, true))
                    qFatal("an import row could not be written");
                ++stored;
            }
        };
        // Eight kinds of event go into these six tables, so some kinds share one. The cast is
        // unchecked: each name must belong to a TableDataSet of the data module.
        for (const char *name : {"uteImpKalvn", "uteImpInk", "uteImpUtg", "uteImpInsBet", "uteImpSinSj", "uteImpHull"})
            static_cast<TableDataSet *>(dmu->ByName(QString::fromLatin1(name)))->setKeepStatements(true);
        Ulmora::TDDKalvningar calving;
        // Mothers are animals 1501 to 2000. The calves get ears 4001 to 4500, free of both the
        // register and the purchased animals.
        store(calving, 500, 1501, [&](int i) {
            calving.SetEventDate(dayNumber(10));
            calving.SetCalvingEase(1);
            calving.SetCalfSex(2);
            calving.SetCalfEarNumber(4001 + i);
            calving.SetCalfRunningNumber(4001 + i);
            calving.SetCalfUse(1);
            calving.SetDamSideBreed(1);
        });
        Ulmora::TDDInkop purchase;
        // Ears 3001 to 3500 lie outside the register's 1 to 2000, so a purchase brings in an
        // animal the herd does not have yet.
        store(purchase, 500, 3001, [&](int) {
            purchase.SetSexCode(2);
            purchase.SetEventDate(dayNumber(20));
            purchase.SetBirthDate(dayNumber(700));
            purchase.SetDamSideBreed(1);
            purchase.SetSellerHerdNumber(654321);
        });
        Ulmora::TDDUtgang departure;
        // Animals 1 to 500 leave, and no other kind of event uses them, so none is posted on an
        // animal that has departed.
        store(departure, 500, 1, [&](int) {
            departure.SetEventDate(dayNumber(5));
            departure.SetDepartureCause(5);
        });
        Ulmora::TDDSeminering insemination;
        // Animals 501 to 1500, 30 days ago. The first half of them is checked for pregnancy below,
        // 28 days after the insemination.
        store(insemination, 1000, 501, [&](int) {
            insemination.SetEventDate(dayNumber(30));
            insemination.SetBullSemenId(QStringLiteral("12-345"));
            insemination.SetBullNumber(7);
            insemination.SetHeatStrength(3);
            insemination.SetTechnicianNumber(QStringLiteral("123"));
        });
        Ulmora::TDDDrUndSokn check;
        store(check, 500, 501, [&](int) {
            check.SetEventDate(dayNumber(2));
            check.SetPregnancyStatus(1);
            check.SetTechnicianNumber(QStringLiteral("123"));
        });
        Ulmora::TDDSinlaggning dryOff;
        // The second half of the inseminated animals, 1001 to 1500; the checks took 501 to 1000.
        store(dryOff, 500, 1001, [&](int) { dryOff.SetEventDate(dayNumber(3)); });
        Ulmora::TDDSjukdom disease;
        store(disease, 1000, 501, [&](int) {
            disease.SetEventDate(dayNumber(4));
            disease.SetDiagnosisCode(73);
        });
        Ulmora::TDDHull hull;
        store(hull, 500, 1001, [&](int) {
            // Set by item number: 124 takes the date and 125 the score.
            hull.SetItemValue(124, dayNumber(1));
            hull.SetItemValue(125, 3.5);
        });
        if (stored != EventCount)
            qFatal("not every event was stored");
        // The tables are left closed, so the posting run starts by opening them itself.
        dmu->SetImportTablesActive(false);
    }
};

PostingBenchHerd &benchHerd()
{
    static PostingBenchHerd h;
    return h;
}

// Each iteration, untimed: the import tables filled inside the outer transaction; then the
// timed work; then, untimed again, the check of what it did and the rollback that gives the
// next iteration the same herd.
void OverFilledImportTables(benchmark::State &state, const std::function<void(PostingBenchHerd &, QSqlDatabase &)> &work,
                            const std::function<void(QSqlDatabase &)> &check = {})
{
    // Fetched before the transaction begins: the first call builds and fills the herd in a
    // transaction of its own, and SQLite does not allow a BEGIN inside another.
    PostingBenchHerd &h = benchHerd();
    // A copy of a QSqlDatabase shares its connection, so the transaction begun through it also
    // covers what the herd's objects write on that connection.
    QSqlDatabase db = h.herd();
    for (auto _ : state) {
        state.PauseTiming();
        SqliteDb::beginImmediate(db);
        h.fillImportTables();
        state.ResumeTiming();
        work(h, db);
        state.PauseTiming();
        // Comes before the rollback, which would wipe out the rows it counts. The floor passes no
        // check, and an empty function tests false.
        if (check)
            check(db);
        SqliteDb::rollback(db);
        // The timer must be running when an iteration ends, even though nothing is left to measure
        // in it.
        state.ResumeTiming();
    }
    // The library multiplies the count by the iterations and divides by the timed seconds: 3
    // iterations in 6 seconds would give 15,000 / 6 = 2,500.
    state.counters["events_per_s"] = benchmark::Counter(EventCount, benchmark::Counter::kIsIterationInvariantRate);
}

// Per event: its row, the queue counter, its queue row and the import row's status.
void PreparedWritesFloor(benchmark::State &state)
{
    OverFilledImportTables(state, [&state](PostingBenchHerd &, QSqlDatabase &db) {
        // Prepared once for each iteration, inside the timed work, and then used for all 5,000
        // events.
        QSqlQuery eventRow(db), counter(db), queueRow(db), status(db), ids(db);
        eventRow.prepare(QStringLiteral("INSERT INTO yr_sjuk (IDBONR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, SJUKDOM, DAHAND) "
                                        "VALUES (?, 'SE', ?, ?, 2, 2019, 73, ?)"));
        // RETURNING hands back the raised counter from the same statement, so no second query is
        // needed for the queue row's number.
        counter.prepare(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = UPPDLOP + 1 RETURNING UPPDLOP"));
        queueRow.prepare(QStringLiteral("INSERT INTO yr_sandcdb (IDLOPNR, IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, KDAENDR, "
                                        "IDSANDNR, DAHAND, KDTYP) VALUES (?, 'SE', ?, ?, 2019, 2, 1, 1, ?, 'SJ')"));
        status.prepare(QStringLiteral("UPDATE um_impsinsj SET KDFELSTAT = 0, DAOVERF = ? WHERE IDNUMMER = ?"));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        for (int i = 0; i < EventCount; ++i) {
            // Goes round the herd two and a half times: i = 2000 is ear 1 again, and ears 1 to
            // 1000 get three events, the others two.
            const int ear = i % AnimalCount + 1;
            eventRow.addBindValue(ear);
            eventRow.addBindValue(Herd);
            eventRow.addBindValue(ear);
            eventRow.addBindValue(today);
            if (!eventRow.exec() || !counter.exec() || !counter.next())
                state.SkipWithError("write");
            queueRow.addBindValue(counter.value(0));
            // The number has been bound by now. finish() releases the result but keeps the
            // statement prepared for the next event.
            counter.finish();
            queueRow.addBindValue(Herd);
            queueRow.addBindValue(ear);
            queueRow.addBindValue(today);
            status.addBindValue(today);
            status.addBindValue(i + 1);
            if (!queueRow.exec() || !status.exec())
                state.SkipWithError("write");
        }
    });
}

void PostingRun(benchmark::State &state)
{
    OverFilledImportTables(
        state,
        [&state](PostingBenchHerd &h, QSqlDatabase &) {
            // A new run object for each iteration. Making it, opening its tables and closing them
            // are all part of the measured time.
            Ulmora::TPostToYr run(*h.dmu, *h.globals);
            run.OpenTables();
            QString error;
            // SkipWithError marks the benchmark as failed but does not leave the function, so the
            // tables are still closed and the outer transaction still rolled back.
            if (!run.PostEvents(error))
                state.SkipWithError(qPrintable(QStringLiteral("the run failed: ") + error));
            run.CloseTables();
        },
        [&state](QSqlDatabase &db) {
            // Adds up the rows with status 0 over the six import tables. A run can succeed as a
            // whole and still leave single events unposted; those keep the sum below 5,000.
            const int posted = SqliteDb::selectValue(db, QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM um_impkalvn WHERE KDFELSTAT = 0) + (SELECT COUNT(*) FROM um_impink WHERE "
                "KDFELSTAT = 0) + (SELECT COUNT(*) FROM um_imputg WHERE KDFELSTAT = 0) + (SELECT COUNT(*) FROM um_impinsbet "
                "WHERE KDFELSTAT = 0) + (SELECT COUNT(*) FROM um_impsinsj WHERE KDFELSTAT = 0) + (SELECT COUNT(*) FROM "
                "um_imphull WHERE KDFELSTAT = 0)")).toInt();
            if (posted != EventCount)
                state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 events posted").arg(posted).arg(EventCount)));
        });
}

} // namespace

// The iterations are fixed, because each one also refills the import tables untimed, and a number
// chosen by the library from the timed part would not allow for that.
BENCHMARK(PreparedWritesFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PostingRun)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
