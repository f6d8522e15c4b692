// Dravell's animal lists on a herd of 2,000 animals with 24 test days each: the test-milking
// list with 40 chosen columns in three column blocks, and every observation list, each
// written into the report file. Beside them the floor: the same rows of the animal table,
// the two test days and the twelve-month results read with plain statements through
// SQLite's own interface.
#include "BenchMain.h"
#include "BenchSuiteInstallation.h"
#include "Clock.h"
#include "DataSetSql.h"
#include "DataSetTable.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "IndData.h"
#include "KoUppRap.h"
#include "ObsRapp.h"
#include "PrintCentralSource.h"
#include "ReportDocument.h"
#include "ReportFonts.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "ValfriDv.h"

#include <QSqlError>
#include <QTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Dravell;

namespace {

constexpr int Association = 7;
constexpr int Herd = 123456;
constexpr int AnimalCount = 2000;
constexpr int TestDays = 24;
const QDate BenchToday(2024, 3, 20);

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

void run(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

// Cows of every class, heifers and young stock with their dates, a result of every cow at
// each of the 24 test days and her twelve-month result; list options and column choices.
void fillHerd(QSqlDatabase &herd)
{
    SqliteDb::beginImmediate(herd);
    QSqlQuery day = prepared(herd, QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (?, ?)"));
    QList<int> numbers;
    for (int k = 0; k < TestDays; ++k) {
        const QDate month = QDate(2022, 4, 1).addMonths(k);
        numbers << month.year() * 100 + month.month();
        day.addBindValue(numbers.last());
        day.addBindValue(month.addDays(11).toString(Qt::ISODate));
        run(day);
    }
    QSqlQuery animal = prepared(
        herd, QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR, PTSNR, IDDJGRP, IDFSTGRP, ANLAKT, DAFOED, "
                             "DAKALV, DAINSBET, ANINSBET, KDDRSTAT, DABRUNST, DASIN, VIKGMJK, KDUD, KDANV, KDMAN, "
                             "KDUTSLAG, KDAMKO, KDDAKALV, MIDBES, MIDONR, FIDTJC, FIDKODNR, KDRAS1, BENAMN, MEMO) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery result = prepared(
        herd, QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, VIKGMJK, PCFETT, PCPROT, UREA, ANCELL, "
                             "ANCELLKORR, KDJUVKLASS, VIKGECM, KDAVKAST, KDHULL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery year = prepared(herd, QStringLiteral("INSERT INTO dv_indpmaar (IDFODID, IDKONAAR, PNRUPD, VIDKGMJ, "
                                                   "PCFETT, PCPROT, VIDKGECM) VALUES (?, 9999, ?, ?, ?, ?, ?)"));
    const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(); };
    for (int i = 1; i <= AnimalCount; ++i) {
        const bool young = i % 4 == 0;
        const int born = young ? 2022 + i % 2 : 2015 + i % 7;
        const int sex = young && i % 8 == 0 ? 1 : 2;
        const QString id = QStringLiteral("00%1%2%3%4").arg(Herd, 6, 10, QLatin1Char('0')).arg(i % 10000, 4, 10, QLatin1Char('0'))
                               .arg(born % 100, 2, 10, QLatin1Char('0')).arg(sex);
        const QDate calving = young ? QDate() : BenchToday.addDays(-(i * 7) % 400 - 5);
        const QDate service = young || i % 3 == 0 ? QDate() : calving.addDays(40 + i % 60);
        const QVariantList values{
            id, i, i % 500, i % 9, 1 + i % 4, young ? 0 : 1 + i % 6, date(QDate(born, 1 + i % 12, 1 + i % 28)),
            date(calving), date(service.isValid() && service < BenchToday ? service : QDate()),
            service.isValid() ? QVariant(1 + i % 3) : QVariant(), service.isValid() ? QVariant(i % 5 == 0 ? 2 : 0) : QVariant(),
            date(young ? BenchToday.addDays(-(i % 40)) : QDate()), date(i % 11 == 0 ? BenchToday.addDays(-(i % 30)) : QDate()),
            young ? QVariant() : QVariant(15.0 + i % 25), young, young ? 1 + i % 3 : 0, i % 37 == 0 ? 2 : 0,
            i % 41 == 0, i % 53 == 0, i % 29 == 0, 100000 + i, i % 100, 10 + i % 80, i % 300, 1 + i % 2,
            QStringLiteral("Ko %1").arg(i), i % 13 == 0 ? QStringLiteral("Anteckning om ko %1").arg(i) : QString()};
        for (const QVariant &v : values)
            animal.addBindValue(v);
        run(animal);
        if (young)
            continue;
        for (int k = 0; k < TestDays; ++k) {
            const QVariantList test{id, numbers[k], 18.0 + (i + k) % 20, 3.6 + ((i + k) % 10) / 10.0,
                                    3.1 + ((i * k) % 7) / 10.0, 3 + (i + k) % 5, 50 + (i * k) % 500,
                                    45 + (i * k) % 450, (i + k) % 10, 20 + (i + k) % 22, 1 + (i + k) % 4,
                                    2.5 + (i % 5) / 4.0};
            for (const QVariant &v : test)
                result.addBindValue(v);
            run(result);
        }
        for (const QVariant &v : QVariantList{id, numbers.last(), 8000.0 + i % 3000, 4.1, 3.4, 8300.0 + i % 3000})
            year.addBindValue(v);
        run(year);
    }
    QSqlQuery options(herd);
    if (!options.exec(QStringLiteral(
            "UPDATE dv_besvar SET UTKUPKVIG = 1, UTKUPMJK0 = 1, UTKUPSIKO = 1, UTKUPAMKO = 1, UTOBSKVIG = 1, "
            "UTOBSMJK0 = 1, UTOBSSIKO = 1, UTOBSAMKO = 1, UTSEMINKO = 1, UTOMSEMIN = 1, UTDRUND = 1, UTNEDTR = 1, "
            "UTSINL = 1, UTTILLV = 1, UTKALV = 1, ANDAHEND = 30, ANDAKINSFK = 60, ANDAKINSKO = 50, ANDADRUNKV = 35, "
            "ANDADRUNFK = 40, ANDADRUNKO = 42, ANDASINFK = 60, ANDASINKO = 56, ANDANEDFK = 14, ANDANEDKO = 10, "
            "ANDATILLKV = 21, ANDATILLFK = 21, ANDATILLKO = 21")))
        qFatal("options: %s", qPrintable(options.lastError().text()));
    QSqlQuery column = prepared(herd, QStringLiteral("INSERT INTO dv_rappdef (IDGROUP, IDREPORT, IDCOLUMN, IDSELECTED) "
                                                     "VALUES (?, ?, ?, ?)"));
    const auto choose = [&](int group, int report, const QList<int> &chosen) {
        for (int place = 0; place < chosen.size(); ++place) {
            for (const QVariant &v : QVariantList{group, report, place, chosen[place]})
                column.addBindValue(v);
            run(column);
        }
    };
    // 40 columns of the test-milking list: everything from "Löpnr" to "Föregående avk kg
    // ECM" and the twelve-month results.
    QList<int> testMilking{0, 1, 2};
    for (int number = 4; number <= 30; ++number)
        testMilking << number;
    testMilking << 31 << 33 << 35 << 36 << 37 << 42 << 45 << 46 << 47 << 48;
    choose(2, 1, testMilking);
    for (int list = 1; list <= 7; ++list)
        choose(3, list, {0, 1, 4, 5, 6, 7, 16, 17, 18, 19, 21, 22, 23, 24, list == 1 || list == 3 ? 39 : 30});
    SqliteDb::commit(herd);
}

struct AnimalListHerd : BenchSuiteInstallation {
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<TGlobals> globals;
    std::unique_ptr<TIndDataDM> indData;
    std::unique_ptr<TableDataSet> besvar;
    std::unique_ptr<TValfriDv> optional;

    AnimalListHerd()
    {
        Clock::Fix(QDateTime(BenchToday, QTime(12, 0)));
        Host::SetMessageBoxHandler([](const Host::MessageBoxRequest &request) {
            qWarning("message: %s", qPrintable(request.text));
            return int(Host::IdOk);
        });
        tavo = std::make_unique<TTavoGlobals>(apDravell, handler.get());
        globals = std::make_unique<TGlobals>(*db, *tavo);
        Globals = globals.get();
        Host::SetServices(globals.get());
        if (!AddBesSQLDatabase(*db, Association, Herd, true, true, false, true, false, false,
                               QString(), true)
            || !globals->OpenHerd(Association, Herd, false))
            qFatal("the herd could not be made");
        QSqlDatabase herd = db->HerdConnection();
        fillHerd(herd);
        globals->LoadLatestTestDay();
        indData = std::make_unique<TIndDataDM>();
        IndDataDM = indData.get();
        besvar = std::make_unique<TableDataSet>(herd, QStringLiteral("dv_besvar"));
        besvar->open();
        optional = std::make_unique<TValfriDv>(nullptr, db.get());
    }
    ~AnimalListHerd()
    {
        besvar.reset();
        IndDataDM = nullptr;
        indData.reset();
        Host::SetServices(nullptr);
        Globals = nullptr;
        globals.reset();
        tavo.reset();
        Clock::Release();
    }

    TPrintCentralParams params(int group, int report) const
    {
        TPrintCentralParams p;
        p.Group = group;
        p.Report = report;
        p.Preview = true;
        p.SortFields = QStringLiteral("IDBONR");
        for (int row = 1; row <= SelectionRows; ++row)
            p.Ranges[size_t(row)].High.Number = 999999999.0;
        p.BesVarRow = besvar.get();
        p.Optional = optional.get();
        p.ReportColumns.BuildColumnList(group, report, optional.get());
        p.ReportColumns.LoadColumns(db->HerdConnection(), group, report);
        return p;
    }
    QString reportFile() const { return data.filePath(QStringLiteral("RPFIL.RPT")); }
};

std::unique_ptr<AnimalListHerd> theHerd;

AnimalListHerd &animalListHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<AnimalListHerd>();
    return *theHerd;
}

template <typename TForm>
int printForm(TPrintCentralParams &p, int *blocks = nullptr)
{
    TForm form(p, nullptr);
    form.Timer1->setInterval(0);
    if (form.exec() != QDialog::Accepted)
        qFatal("the report did not complete");
    if constexpr (requires { form.Blocks(); })
        if (blocks)
            *blocks = form.Blocks().Count();
    return 0;
}

void BM_TestMilkingListToReportFile(benchmark::State &state)
{
    AnimalListHerd &herd = animalListHerd();
    TPrintCentralParams p = herd.params(2, 1);
    if (p.ChosenCount() != 40)
        qFatal("%d columns chosen", p.ChosenCount());
    int blocks = 0;
    for (auto _ : state)
        printForm<TKoUppRappForm>(p, &blocks);
    if (blocks != 3)
        qFatal("the list was printed in %d blocks", blocks);
    state.counters["blocks"] = blocks;
    state.counters["pages"] = ReportDocument::readFile(herd.reportFile()).pageCount();
}
BENCHMARK(BM_TestMilkingListToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ObservationListsToReportFile(benchmark::State &state)
{
    AnimalListHerd &herd = animalListHerd();
    TPrintCentralParams p = herd.params(3, 0);
    for (auto _ : state)
        printForm<TObsRappForm>(p);
    state.counters["pages"] = ReportDocument::readFile(herd.reportFile()).pageCount();
}
BENCHMARK(BM_ObservationListsToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor: every row and column the lists read, through plain statements.
void BM_ReadSameRowsFloor(benchmark::State &state)
{
    AnimalListHerd &herd = animalListHerd();
    const QSqlDatabase db = herd.db->HerdConnection();
    const int latest = herd.globals->LatestTestNo;
    const int previous = herd.globals->GetPreviousTestNo();
    long long values = 0;
    for (auto _ : state) {
        values = 0;
        const auto readAll = [&](const QString &sql, const QVariantList &bound) {
            SqliteStatement st(db, sql);
            st.bindAll(bound);
            const int columns = st.columnCount();
            while (st.step())
                for (int c = 0; c < columns; ++c)
                    values += st.value(c, FieldType::Unknown).isValid() ? 1 : 0;
        };
        readAll(QStringLiteral("SELECT * FROM dv_indakt ORDER BY IDBONR"), {});
        readAll(QStringLiteral("SELECT * FROM dv_indpmfod WHERE IDPNR = ?"), {latest});
        readAll(QStringLiteral("SELECT * FROM dv_indpmfod WHERE IDPNR = ?"), {previous});
        readAll(QStringLiteral("SELECT * FROM dv_indpmaar WHERE IDKONAAR = 9999 AND PNRUPD = ?"), {latest});
    }
    state.counters["values"] = double(values);
}
BENCHMARK(BM_ReadSameRowsFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); }, [] { theHerd.reset(); });
}
