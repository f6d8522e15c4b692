// The test-day list of a herd of 2,000 cows with five years of monthly test days under the
// offscreen platform: opened up to its first paint (the view with its two test numbers,
// the row rule, the sort twins), beside a plain table view over the same rows of the view.
#include "BenchMain.h"
#include "MainWindowBenchHerd.h"
#include "DbDef.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "DataSetMem.h"
#include "IndData.h"
#include "KoKalFormGrid.h"
#include "PmList.h"
#include "PmListData.h"
#include "DataSetTable.h"
#include "MainForm.h"
#include "SqlScript.h"
#include "SourceTree.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QApplication>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Dravell;

namespace {

constexpr int Association = 7;
constexpr int Herd = 123456;
constexpr int CowCount = 2000;
constexpr int TestCount = 60;

// Cows and heifers with a barn place and a group, and a result of every cow at every
// one of the 60 test days.
void fillTestDayHerd(QSqlDatabase &herd)
{
    SqliteDb::beginImmediate(herd);
    QSqlQuery test(herd);
    test.prepare(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK, DAPERSTART, DAPERSLUT) VALUES (?, ?, ?, ?)"));
    const QDate first(QDate::currentDate().year() - 5, QDate::currentDate().month(), 1);
    QList<int> numbers;
    for (int k = 0; k < TestCount; ++k) {
        const QDate month = first.addMonths(k);
        numbers << month.year() * 100 + month.month();
        test.addBindValue(numbers.last());
        test.addBindValue(month.addDays(9).toString(Qt::ISODate));
        test.addBindValue(month.toString(Qt::ISODate));
        test.addBindValue(month.addMonths(1).addDays(-1).toString(Qt::ISODate));
        if (!test.exec())
            qFatal("test day: %s", qPrintable(test.lastError().text()));
    }
    QSqlQuery cow(herd);
    cow.prepare(QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR, DAFOED, KDMAN, ANLAKT, DAKALV, PTSNR, IDDJGRP,"
                               " IDFSTGRP) VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?)"));
    QSqlQuery result(herd);
    result.prepare(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, VIKGMJK, PCFETT, PCPROT, VIKGECM, UREA,"
                                  " ANCELL, ANCELLKORR, KDJUVKLASS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDate today = QDate::currentDate();
    for (int i = 1; i <= CowCount; ++i) {
        const int born = 2010 + i % 10;
        const QString id = QStringLiteral("%1%2%3%4").arg(Association, 2, 10, QLatin1Char('0'))
                               .arg(Herd, 6, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'))
                               .arg(born % 100, 2, 10, QLatin1Char('0')) + QStringLiteral("2");
        const bool heifer = i % 5 == 0;
        cow.addBindValue(id);
        cow.addBindValue(i);
        cow.addBindValue(QDate(born, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate));
        cow.addBindValue(heifer ? 0 : 1 + i % 6);
        cow.addBindValue(heifer ? QVariant() : QVariant(today.addDays(-(i % 300) - 20).toString(Qt::ISODate)));
        cow.addBindValue(i % 10 == 0 ? QVariant() : QVariant(1 + i % 400));
        cow.addBindValue(i % 9);
        cow.addBindValue(1 + i % 4);
        if (!cow.exec())
            qFatal("cow %d: %s", i, qPrintable(cow.lastError().text()));
        if (heifer)
            continue;
        for (int k = 0; k < TestCount; ++k) {
            result.addBindValue(id);
            result.addBindValue(numbers[k]);
            result.addBindValue(20.0 + (i + k) % 25);
            result.addBindValue(3.5 + ((i + k) % 10) / 10.0);
            result.addBindValue(3.1 + ((i + k) % 7) / 10.0);
            result.addBindValue(25 + (i + k) % 20);
            result.addBindValue(3 + (i + k) % 4);
            result.addBindValue(50 + (i * k) % 400);
            result.addBindValue(40 + (i * k) % 300);
            result.addBindValue(1 + (i + k) % 5);
            if (!result.exec())
                qFatal("result: %s", qPrintable(result.lastError().text()));
        }
    }
    SqliteDb::commit(herd);
}

struct TestDayHerd : TMainWindowBenchHerd {
    TestDayHerd() : TMainWindowBenchHerd(fillTestDayHerd) {}
};

// Made at the first benchmark, freed before the application object.
std::unique_ptr<TestDayHerd> theHerd;

TestDayHerd &testDayHerd()
{
    if (!theHerd) {
        theHerd = std::make_unique<TestDayHerd>();
        theHerd->globals->LoadLatestTestDay();
        theHerd->globals->SortIndexes[3] = QStringLiteral("PLATS");
    }
    return *theHerd;
}

void closeList(TMainForm &main, TPmListForm *form)
{
    QPointer<TPmListForm> guard(form);
    main.ChildClosing(form->SubWindow());
    while (guard) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// The list opened by its menu command, sorted by barn place, up to its first paint.
void BM_OpenPmList(benchmark::State &state)
{
    TestDayHerd &herd = testDayHerd();
    for (auto _ : state) {
        TPmListForm *form = TPmListForm::ShowPmList(*herd.main);
        if (!form)
            qFatal("the list did not open");
        form->Grid()->viewport()->repaint();
        state.PauseTiming();
        // The heifers are not shown: four cows in five.
        if (form->Grid()->model()->rowCount() != CowCount * 4 / 5)
            qFatal("the list shows %d animals", form->Grid()->model()->rowCount());
        closeList(*herd.main, form);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPmList)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

// The rows alone: the view read with its filters and sorted by its twins, without a window.
void BM_ReadPmListRows(benchmark::State &state)
{
    TestDayHerd &herd = testDayHerd();
    for (auto _ : state) {
        TPmListData data(*herd.globals, *herd.db);
        data.Open();
        if (data.Table().recordCount() != CowCount * 4 / 5)
            qFatal("the rows are %d", data.Table().recordCount());
    }
}
BENCHMARK(BM_ReadPmListRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

// The floor: a plain table view over a query model of the same view rows, filtered and
// sorted by SQLite, all rows fetched, up to its first paint in a window of the same size.
void BM_OpenPlainViewFloor(benchmark::State &state)
{
    TestDayHerd &herd = testDayHerd();
    const int latest = herd.globals->LatestTestNo;
    for (auto _ : state) {
        QSqlQueryModel model;
        QSqlQuery query(herd.db->HerdConnection());
        query.prepare(QStringLiteral("SELECT * FROM dv_view_indpm2 WHERE IDPNR1 = ? AND IDPNR2 = ? AND ANLAKT > 0"
                                     " ORDER BY COALESCE(PTSNR, 1000), IDBONR"));
        query.addBindValue(PmListPreviousTestNo(latest));
        query.addBindValue(latest);
        query.exec();
        model.setQuery(std::move(query));
        while (model.canFetchMore())
            model.fetchMore();
        QTableView view;
        view.setModel(&model);
        view.resize(1280, 900);
        view.show();
        view.viewport()->repaint();
        state.PauseTiming();
        if (model.rowCount() != CowCount * 4 / 5)
            qFatal("the view shows %d animals", model.rowCount());
        view.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPlainViewFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, {}, [] { theHerd.reset(); });
}
