// The full occupancy-plan report of a plan of 1,000 animals over 78 weeks, written through
// its status window into the report file and on to a PDF by the print central's output
// step. Beside it the floor: the same texts in the same fonts at the same places drawn
// straight onto a QPdfWriter.
#include "BenchMain.h"
#include "BenchReportFloor.h"
#include "BenchSuiteInstallation.h"

#include "BelPlRap.h"
#include "Clock.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "PrintCentralSource.h"
#include "ReportFonts.h"
#include "ReportOutputStep.h"
#include "SysHelpers.h"
#include "TavoDef.h"

#include <QDir>
#include <QSqlQuery>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Dravell;

namespace {

// Animals divisible by 25 get no dv_indakt row in fillPlan, so of these 1,000 plan animals 960 are
// also in the herd.
constexpr int AnimalCount = 1000;
constexpr int Weeks = 78;

// 78 plan weeks from week 1 of 2025; 1,000 plan animals, most of them in the herd, with
// calvings, inseminations, dryings off and exits spread over the plan, real and planned.
void fillPlan(QSqlDatabase &herd)
{
    // One transaction spans all the inserts below, so SQLite does not commit each row on its own.
    SqliteDb::beginImmediate(herd);
    // The range must agree with Weeks and with the first Monday below: 2025 has 52 ISO weeks, so
    // 202501 to 202626 is 52 + 26 = 78 weeks.
    SqliteDb::exec(herd, QStringLiteral("UPDATE dv_mjkprvar SET ARVNSTART = 202501, ARVNSLUT = 202626, "
                                        "DASENPROV = '2024-12-15'"));
    QSqlQuery week(herd);
    week.prepare(QStringLiteral("INSERT INTO dv_besprog (VENR, ANMLK, ANSIN, ANKALV, ANDRKV, ANINSKV, ANPLMLK, ANPLSIN, "
                                "ANPLKALV, ANPLDRKV) VALUES (?, ?, ?, ?, ?, ?, 700, 100, 20, 150)"));
    // ISO week 1 of 2025 begins on this Monday, still in December 2024. The loop's last Monday is
    // 77 * 7 = 539 days later, 2026-06-22, in week 26.
    QDate monday(2024, 12, 30);
    for (int j = 0; j < Weeks; ++j, monday = monday.addDays(7)) {
        // Values bind by position, so their order must follow the column list. The last four
        // columns are literals in the statement and take no value here.
        for (const QVariant &v : {QVariant(DateToYearWeek(monday)), QVariant(680 + j % 40), QVariant(90 + j % 25),
                                  QVariant(15 + j % 10), QVariant(140 + j % 20), QVariant(30 + j % 7)})
            week.addBindValue(v);
        if (!week.exec())
            qFatal("week");
    }
    QSqlQuery animal(herd), prog(herd);
    animal.prepare(QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR, KDHKAT) VALUES (?, ?, 1)"));
    prog.prepare(QStringLiteral("INSERT INTO dv_indprog (IDFODID, IDBONR, KDAMKO, KDUTSLAG, LAKTNR0, DAKALV0, DAINSBET1, "
                                "KDINSBET1, DASIN1, KDSIN1, DAKALV1, KDKALV1, DAUTG, KDUTG) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDate start(2024, 12, 30);
    for (int i = 1; i <= AnimalCount; ++i) {
        const QString id = QStringLiteral("07123456%1202").arg(i, 4, 10, QLatin1Char('0'));
        if (i % 25 != 0) {
            animal.addBindValue(id);
            animal.addBindValue(i);
            if (!animal.exec())
                qFatal("animal");
        }
        const bool heifer = i % 5 == 0;
        // The offset runs from -100 to 399 days. As 37 and 500 share no factor, 500 consecutive
        // animals get 500 different days; animal 1 gets 37 - 100 = -63, which is 2024-10-28.
        const QDate calving = start.addDays((i * 37) % 500 - 100);
        // The other dates hang on the calving: insemination 283 days before it, drying off 60 days
        // before. A heifer has lactation 0 and no earlier calving. KDKALV1 is 1 only for calvings
        // before the plan starts, which are 200 of the 1,000. Every 17th animal gets an exit date,
        // animal 17 on 2025-01-16.
        for (const QVariant &v :
             {QVariant(id), QVariant(i), QVariant(i % 40 == 0), QVariant(i % 30 == 0), QVariant(heifer ? 0 : 1 + i % 5),
              heifer ? QVariant() : QVariant(calving.addDays(-330)), QVariant(calving.addDays(-283)), QVariant(i % 2),
              QVariant(calving.addDays(-60)), QVariant(0), QVariant(calving), QVariant(calving < start ? 1 : 0),
              i % 17 == 0 ? QVariant(start.addDays(i % 400)) : QVariant(), QVariant(0)})
            prog.addBindValue(v);
        if (!prog.exec())
            qFatal("prog");
    }
    SqliteDb::commit(herd);
}

struct ReportHerd : BenchSuiteInstallation {
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<TGlobals> globals;
    Host::Services *previous = nullptr;
    ReportHerd()
    {
        // Fixed before the objects below are made, ten days ahead of the plan's first Monday, so
        // that the fixed plan dates do not drift away from the clock's date between runs.
        Clock::Fix(QDateTime(QDate(2024, 12, 20), QTime(12, 0)));
        tavo = std::make_unique<TTavoGlobals>(apDravell, handler.get());
        globals = std::make_unique<TGlobals>(*db, *tavo);
        if (!AddBesSQLDatabase(*db, 7, 123456, true, true, false, true, false, false, QString(), true)
            || !globals->OpenHerd(7, 123456, false))
            qFatal("the herd could not be made");
        QSqlDatabase herd = db->HerdConnection();
        fillPlan(herd);
        previous = Host::SetServices(globals.get());
        Globals = globals.get();
    }
    // The global pointers are withdrawn before their object is freed. The globals were built on
    // tavo and the database, so they go before tavo; the base class part is destroyed after this
    // body.
    ~ReportHerd()
    {
        Globals = nullptr;
        Host::SetServices(previous);
        globals.reset();
        tavo.reset();
        Clock::Release();
    }
    QString file(const char *name) const { return QDir(globals->GetDataPath()).filePath(QString::fromLatin1(name)); }
};

std::unique_ptr<ReportHerd> theReportHerd;

// Both benchmarks call this ahead of their loops, so making the herd is never timed.
ReportHerd &reportHerd()
{
    if (!theReportHerd)
        theReportHerd = std::make_unique<ReportHerd>();
    return *theReportHerd;
}

// Shared by both benchmarks, so that the floor draws the texts of the same report the import of
// which is timed.
TPrintCentralParams reportParams()
{
    TPrintCentralParams p;
    p.Group = 6;
    p.Preview = true;
    p.CreatePdf = true;
    p.FontSizeChoice = 10;
    const int rows[] = {0, 1, 2, 10, 11, 16, 17, 18, 22};
    for (int r : rows)
        p.ReportColumns.ChosenColumns[size_t(p.ReportColumns.ChosenCount++)] = r;
    return p;
}

void BM_OccupancyReportToReportFileAndPdf(benchmark::State &state)
{
    ReportHerd &herd = reportHerd();
    TPrintCentralParams params = reportParams();
    // This opener reports success without starting a PDF viewer.
    const TDesktopOpener previous = SetDesktopOpener([](const QUrl &) { return true; });
    int pages = 0;
    for (auto _ : state) {
        TBelPlanRappForm form(params, nullptr);
        // With a zero interval the running timer fires as soon as the event loop is idle, so no
        // fixed wait enters the time.
        form.Timer1->setInterval(0);
        if (form.exec() != QDialog::Accepted)
            state.SkipWithError("the report did not complete");
        TReportOutputOptions output;
        output.ReportFile = herd.file("RPFIL.RPT");
        output.Preview = true;
        output.CreatePdf = true;
        if (RunReportOutput(output, nullptr) != TReportOutcome::PdfOpened)
            state.SkipWithError("no PDF");
        // Reading the report back only serves the page counter, so it stays outside the timing.
        state.PauseTiming();
        pages = ReportDocument::readFile(output.ReportFile).pageCount();
        state.ResumeTiming();
    }
    SetDesktopOpener(previous);
    state.counters["pages"] = pages;
    state.counters["animals"] = AnimalCount;
}
BENCHMARK(BM_OccupancyReportToReportFileAndPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_OccupancyReportFloor(benchmark::State &state)
{
    ReportHerd &herd = reportHerd();
    TPrintCentralParams params = reportParams();
    // The report is written once, untimed, and read into doc, which outlives the form; the loop
    // then times the drawing alone.
    ReportDocument doc;
    {
        TBelPlanRappForm form(params, nullptr);
        form.Timer1->setInterval(0);
        form.exec();
        doc = ReportDocument::readFile(herd.file("RPFIL.RPT"));
    }
    int texts = 0;
    for (auto _ : state)
        texts = DrawReportTextsOntoPdf(doc, herd.file("floor.pdf"), QPageLayout::Landscape);
    state.counters["pages"] = doc.pageCount();
    state.counters["texts"] = texts;
}
BENCHMARK(BM_OccupancyReportFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    const int result = RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); });
    // Freed here, since the destruction order of statics across source files is not fixed and the
    // destructor still uses the clock and the host services.
    theReportHerd.reset();
    return result;
}
