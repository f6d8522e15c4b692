/*
 * Builds a reproducible herd in a fresh installation and gives the list benchmarks the means to
 * run report forms and plain reads against it. AnimalListHerd fixes the clock, creates the
 * settings objects, makes and opens the herd, has fillHerd write its rows, and only then loads
 * what depends on them. Its params() prepares a selection that RunReportForm passes to a form, and
 * reportFile() names the file read back afterwards. ReadRowsFloor steps through given statements
 * for comparison. The values are computed from the animal's number and the test day's index, so
 * every run sees the same data.
 */
#pragma once
// The herd of Dravell's list benchmarks: 2,000 animals (every fourth young stock) with 24
// test days each, their twelve-month results, the herd's list options and column choices,
// installed once with Dravell's settings object as the host's services.
#include "BenchSuiteInstallation.h"
#include "Clock.h"
#include "DataSetTable.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "IndData.h"
#include "PrintCentralSource.h"
#include "DataSetSql.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "ValfriDv.h"

#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ListBench {

using namespace Dravell;

inline constexpr int Association = 7;
inline constexpr int Herd = 123456;
inline constexpr int AnimalCount = 2000;
inline constexpr int TestDays = 24;
// Both the fixed clock and the generated dates start from this day. The last test day, 12 March
// 2024, falls eight days before it.
inline const QDate BenchToday(2024, 3, 20);

// A statement that cannot be prepared ends the program with its text and the error, so callers
// need not check the query they get.
inline QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

// Uses the values bound so far. The next addBindValue after it begins again at the first
// placeholder.
inline void run(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

// Cows of every class, heifers and young stock with their dates, a result of every cow at
// each of the 24 test days and her twelve-month result; list options and column choices.
inline void fillHerd(QSqlDatabase &herd)
{
    // One transaction covers the whole fill. Otherwise each of the more than 36,000 inserts would
    // be committed on its own.
    SqliteDb::beginImmediate(herd);
    QSqlQuery day = prepared(herd, QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (?, ?)"));
    QList<int> numbers;
    for (int k = 0; k < TestDays; ++k) {
        // Test days fall on the 12th of consecutive months and are numbered year * 100 + month: k
        // = 0 gives 202204 and k = 23 gives 202403.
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
    // An invalid date becomes a null value, so the column is stored as NULL and not as an empty
    // text.
    const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(); };
    for (int i = 1; i <= AnimalCount; ++i) {
        const bool young = i % 4 == 0;
        const int born = young ? 2022 + i % 2 : 2015 + i % 7;
        const int sex = young && i % 8 == 0 ? 1 : 2;
        // The identity joins 00, the herd, the animal's number in four digits, the birth year in
        // two and the sex. Animal 1, born in 2016, gets 001234560001162. Four digits keep the
        // numbers distinct only up to 9999 animals.
        const QString id = QStringLiteral("00%1%2%3%4").arg(Herd, 6, 10, QLatin1Char('0')).arg(i % 10000, 4, 10, QLatin1Char('0'))
                               .arg(born % 100, 2, 10, QLatin1Char('0')).arg(sex);
        // The minus applies before the remainder, which keeps its sign, so calvings always lie in
        // the past, at most 404 days back. For animal 1 it is -7 - 5 = -12 days, that is 8 March
        // 2024.
        const QDate calving = young ? QDate() : BenchToday.addDays(-(i * 7) % 400 - 5);
        // Every third animal and all young stock have no service. For the others it comes 40 to 99
        // days after calving and may lie ahead of BenchToday; the row below then stores no service
        // date.
        const QDate service = young || i % 3 == 0 ? QDate() : calving.addDays(40 + i % 60);
        // The values are bound by position and must follow the column order of the animal INSERT
        // exactly. The birth day stays within 1 to 28, so it is valid in every month.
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
        // Young stock get neither test results nor a twelve-month row, which leaves 1,500 cows
        // with 24 results each.
        if (young)
            continue;
        for (int k = 0; k < TestDays; ++k) {
            // Remainders of i and k spread the values within fixed ranges. Animal 1 at the first
            // test day gets 18 + 1 = 19 for VIKGMJK and 3.6 + 0.1 = 3.7 for PCFETT.
            const QVariantList test{id, numbers[k], 18.0 + (i + k) % 20, 3.6 + ((i + k) % 10) / 10.0,
                                    3.1 + ((i * k) % 7) / 10.0, 3 + (i + k) % 5, 50 + (i * k) % 500,
                                    45 + (i * k) % 450, (i + k) % 10, 20 + (i + k) % 22, 1 + (i + k) % 4,
                                    2.5 + (i % 5) / 4.0};
            for (const QVariant &v : test)
                result.addBindValue(v);
            run(result);
        }
        // The row carries the number of the last test day, 202403, which a reader has to match to
        // find it.
        for (const QVariant &v : QVariantList{id, numbers.last(), 8000.0 + i % 3000, 4.1, 3.4, 8300.0 + i % 3000})
            year.addBindValue(v);
        run(year);
    }
    SqliteDb::exec(herd, QStringLiteral(
        "UPDATE dv_besvar SET UTKUPKVIG = 1, UTKUPMJK0 = 1, UTKUPSIKO = 1, UTKUPAMKO = 1, UTOBSKVIG = 1, "
        "UTOBSMJK0 = 1, UTOBSSIKO = 1, UTOBSAMKO = 1, UTSEMINKO = 1, UTOMSEMIN = 1, UTDRUND = 1, UTNEDTR = 1, "
        "UTSINL = 1, UTTILLV = 1, UTKALV = 1, ANDAHEND = 30, ANDAKINSFK = 60, ANDAKINSKO = 50, ANDADRUNKV = 35, "
        "ANDADRUNFK = 40, ANDADRUNKO = 42, ANDASINFK = 60, ANDASINKO = 56, ANDANEDFK = 14, ANDANEDKO = 10, "
        "ANDATILLKV = 21, ANDATILLFK = 21, ANDATILLKO = 21"));
    QSqlQuery column = prepared(herd, QStringLiteral("INSERT INTO dv_rappdef (IDGROUP, IDREPORT, IDCOLUMN, IDSELECTED) "
                                                     "VALUES (?, ?, ?, ?)"));
    // Stores a list's columns in the given order: the index becomes IDCOLUMN and the column number
    // IDSELECTED.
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
    // Column 3 is left out. The three columns above, 27 from this loop and ten below make 40, a
    // count the test-milking benchmark insists on.
    for (int number = 4; number <= 30; ++number)
        testMilking << number;
    testMilking << 31 << 33 << 35 << 36 << 37 << 42 << 45 << 46 << 47 << 48;
    choose(2, 1, testMilking);
    // Fifteen columns for each of the seven lists; the last is 39 for lists 1 and 3 and 30 for the
    // others.
    for (int list = 1; list <= 7; ++list)
        choose(3, list, {0, 1, 4, 5, 6, 7, 16, 17, 18, 19, 21, 22, 23, 24, list == 1 || list == 3 ? 39 : 30});
    SqliteDb::commit(herd);
}

// Owns the settings objects and data sets, and publishes some of them through global pointers.
// Those pointers are set once the object exists and cleared before it is destroyed.
struct AnimalListHerd : BenchSuiteInstallation {
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<TGlobals> globals;
    std::unique_ptr<TIndDataDM> indData;
    std::unique_ptr<TableDataSet> besvar;
    std::unique_ptr<TValfriDv> optional;

    AnimalListHerd()
    {
        // Fixed before anything else is created, so that code asking the clock for the date gets
        // the day the herd's dates are built around.
        Clock::Fix(QDateTime(BenchToday, QTime(12, 0)));
        // Answers every message with OK and logs its text, so no dialog waits for a user during a
        // run.
        Host::SetMessageBoxHandler([](const Host::MessageBoxRequest &request) {
            qWarning("message: %s", qPrintable(request.text));
            return int(Host::IdOk);
        });
        tavo = std::make_unique<TTavoGlobals>(apDravell, handler.get());
        globals = std::make_unique<TGlobals>(*db, *tavo);
        Globals = globals.get();
        Host::SetServices(globals.get());
        // The herd is opened only if its database could be made, as the second call is skipped
        // when the first fails.
        if (!AddBesSQLDatabase(*db, Association, Herd, true, true, false, true, false, false,
                               QString(), true)
            || !globals->OpenHerd(Association, Herd, false))
            qFatal("the herd could not be made");
        QSqlDatabase herd = db->HerdConnection();
        fillHerd(herd);
        // Has to follow fillHerd, because the test days did not exist when the herd was opened.
        globals->LoadLatestTestDay();
        indData = std::make_unique<TIndDataDM>();
        IndDataDM = indData.get();
        // Opened after the fill, so it starts with the list options already set there.
        besvar = std::make_unique<TableDataSet>(herd, QStringLiteral("dv_besvar"));
        besvar->open();
        optional = std::make_unique<TValfriDv>(nullptr, db.get());
    }
    ~AnimalListHerd()
    {
        // Takes things down in the reverse of their construction. The globals object was built on
        // tavo and therefore goes before it; optional is released after this body, while the
        // base's database still exists.
        besvar.reset();
        IndDataDM = nullptr;
        indData.reset();
        Host::SetServices(nullptr);
        Globals = nullptr;
        globals.reset();
        tavo.reset();
        Clock::Release();
    }

    // The result holds plain pointers to besvar and optional, so it must not outlive this herd.
    TPrintCentralParams params(int group, int report) const
    {
        TPrintCentralParams p;
        p.Group = group;
        p.Report = report;
        p.Preview = true;
        p.SortFields = QStringLiteral("IDBONR");
        // Rows count from 1. Each gets a high upper limit, so that a caller only narrows the rows
        // it wants to restrict.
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

// Runs a report form into the report file, its timer firing at once; `finished` reads the
// form when it has completed.
template <typename TForm>
void RunReportForm(TPrintCentralParams &p, const std::function<void(TForm &)> &finished = {})
{
    // The form lives only for this call, so the callback must copy out what it needs. A form that
    // is not accepted ends the program, which keeps an incomplete report out of the timings.
    TForm form(p, nullptr);
    form.Timer1->setInterval(0);
    if (form.exec() != QDialog::Accepted)
        qFatal("the report did not complete");
    if (finished)
        finished(form);
}

// The floor's step: every value of the rows of a statement, read through SQLite's own
// interface; the number of values that are not null.
inline long long ReadAllValues(const QSqlDatabase &db, const QString &sql, const QVariantList &bound = {})
{
    SqliteStatement st(db, sql);
    st.bindAll(bound);
    const int columns = st.columnCount();
    long long values = 0;
    // Each value is fetched and tested, so the work covers reading the columns and not just
    // stepping over rows.
    while (st.step())
        for (int c = 0; c < columns; ++c)
            values += st.value(c, FieldType::Unknown).isValid() ? 1 : 0;
    return values;
}

// A floor: every value of the statements' rows (each with its bound values), read once per
// iteration; the number of values as the counter.
inline void ReadRowsFloor(benchmark::State &state, const QSqlDatabase &db,
                          const std::vector<std::pair<QString, QVariantList>> &statements)
{
    long long values = 0;
    for (auto _ : state) {
        // Starts afresh in each iteration, so the counter gives the values of one pass. Statements
        // are created anew within the pass, and their preparation is part of the time.
        values = 0;
        for (const auto &[sql, bound] : statements)
            values += ReadAllValues(db, sql, bound);
    }
    state.counters["values"] = double(values);
}

} // namespace ListBench
