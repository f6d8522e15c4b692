// The cow calendar of a herd of 2,000 cows under the offscreen platform: opened up to its
// first paint (calculated fields and expected calving for every row), beside a plain table
// view over a query model of the same rows, then scrolled through page by page, each page
// painted, and closed again; and batch entry of one value to every cow beside its floor.
#include "BenchMain.h"
#include "MainWindowBenchHerd.h"
#include "DbDef.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "BatchEntry.h"
#include "DataSetMem.h"
#include "IndData.h"
#include "KoKalForm.h"
#include "KoKalFormGrid.h"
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
#include <QWindow>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Dravell;

namespace {

constexpr int Association = 7;
constexpr int Herd = 123456;
constexpr int CowCount = 2000;

// Cows of every kind the calendar draws: heifers and cows, crosses, sires by AI code,
// herd-book number or identity, inseminations that gave a pregnancy, optional values.
void fillCalendarHerd(QSqlDatabase &herd)
{
    for (int slot = 1; slot <= 4; ++slot)
        SqliteDb::exec(herd,
                       QStringLiteral("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {slot, slot, QStringLiteral("Val%1").arg(slot), QStringLiteral("kol"),
                        slot == 3 ? QVariant(1) : QVariant(), 6});
    SqliteDb::beginImmediate(herd);
    QSqlQuery cow(herd);
    cow.prepare(QStringLiteral(
        "INSERT INTO dv_indakt (IDFODID, IDBONR, DAFOED, KDANV, KDMAN, ANLAKT, DAKALV, DAINSBET, ANINSBET, KDDRSTAT,"
        " KDRAS1, KDRAS2, PTSNR, IDDJGRP, BENAMN, FIDTJC, FIDKODNR, FBETJUR, FIDSTAM, FKDRAS1, FKDRAS2, FIDBES,"
        " MIDFOR, MIDBES, MIDONR, MIDFAAR, KDMJKIND, REMJKIND, KDHULL, DAHULL, VALFRIDV1, VALFRIDV2, VALFRIDV3,"
        " VALFRIDV4, KDDAKALV) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
        " ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery service(herd);
    service.prepare(QStringLiteral("INSERT INTO dv_indinsbetdr (IDFODID, DAHAEND, KDHAETYP, KDSEMUPP) VALUES (?, ?, 1, 55)"));
    const QDate today = QDate::currentDate();
    for (int i = 1; i <= CowCount; ++i) {
        const int born = 2010 + i % 10; // grown animals: none turns young stock
        const QString id = QStringLiteral("%1%2%3%4").arg(Association, 2, 10, QLatin1Char('0'))
                               .arg(Herd, 6, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'))
                               .arg(born % 100, 2, 10, QLatin1Char('0')) + QStringLiteral("2");
        const bool heifer = i % 5 == 0;
        const QDate calving = today.addDays(-(i % 300) - 20);
        // Every heifer has been served, so none counts as young stock.
        const QDate insemination = heifer ? today.addDays(-(30 + i % 200)) : calving.addDays(60 + i % 40);
        cow.addBindValue(id);
        cow.addBindValue(i);
        cow.addBindValue(QDate(born, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate));
        cow.addBindValue(i % 50 == 0 ? 2 : 0);
        cow.addBindValue(heifer ? 0 : 1 + i % 6);
        cow.addBindValue(heifer ? QVariant() : QVariant(calving.toString(Qt::ISODate)));
        cow.addBindValue(insemination < today ? QVariant(insemination.toString(Qt::ISODate)) : QVariant());
        cow.addBindValue(1 + i % 3);
        cow.addBindValue(i % 4);
        cow.addBindValue(1 + i % 9);
        cow.addBindValue(i % 3 == 0 ? 4 : 0);
        cow.addBindValue(1 + i % 400);
        cow.addBindValue(i % 10);
        cow.addBindValue(QStringLiteral("Ko %1").arg(i));
        cow.addBindValue(i % 3 == 0 ? 12 : 0);
        cow.addBindValue(i % 3 == 0 ? 1000 + i : 0);
        cow.addBindValue(QStringLiteral("Tjur %1").arg(i % 40));
        cow.addBindValue(i % 3 == 1 ? 5000.0 + i : 0.0);
        cow.addBindValue(1 + i % 5);
        cow.addBindValue(i % 2);
        cow.addBindValue(i % 3 == 2 ? double(Herd) : 0.0);
        cow.addBindValue(Association);
        cow.addBindValue(double(Herd));
        cow.addBindValue(1 + (i * 7) % 2000);
        cow.addBindValue((born - 4) % 100);
        cow.addBindValue(i % 2 ? QStringLiteral("H") : QStringLiteral("O"));
        cow.addBindValue(90 + i % 30);
        cow.addBindValue(2.5 + (i % 5) * 0.25);
        cow.addBindValue(today.addDays(-(i % 200)).toString(Qt::ISODate));
        cow.addBindValue(today.addDays(-(i % 90)).toString(Qt::ISODate));
        cow.addBindValue(i % 2 ? QStringLiteral("T") : QString());
        cow.addBindValue(QString::number((i % 700) / 10.0));
        cow.addBindValue(QStringLiteral("Text %1").arg(i % 17));
        cow.addBindValue(i % 7 == 0);
        if (!cow.exec())
            qFatal("cow %d: %s", i, qPrintable(cow.lastError().text()));
        if (!heifer && insemination < today) {
            service.addBindValue(id);
            service.addBindValue(insemination.addDays(-21).toString(Qt::ISODate));
            service.exec();
        }
    }
    SqliteDb::commit(herd);
}

struct CalendarHerd : TMainWindowBenchHerd {
    CalendarHerd() : TMainWindowBenchHerd(fillCalendarHerd) {}
};

// Made at the first benchmark, freed before the application object.
std::unique_ptr<CalendarHerd> theHerd;

CalendarHerd &calendarHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<CalendarHerd>();
    return *theHerd;
}

void closeCalendar(TMainForm &main, TKoKalForm *form)
{
    QPointer<TKoKalForm> guard(form);
    main.ChildClosing(form->SubWindow());
    while (guard) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

void BM_OpenCowCalendar(benchmark::State &state)
{
    CalendarHerd &herd = calendarHerd();
    for (auto _ : state) {
        TKoKalForm *form = TKoKalForm::ShowCowCalendar(*herd.main);
        if (!form)
            qFatal("the calendar did not open");
        form->SubWindow()->showMaximized();
        form->Grid()->viewport()->repaint();
        state.PauseTiming();
        if (form->Grid()->model()->rowCount() != CowCount)
            qFatal("the calendar shows %d cows", form->Grid()->model()->rowCount());
        closeCalendar(*herd.main, form);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCowCalendar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

// The yardstick of the open: a plain table view over a query model of the same rows and
// columns of the herd, all rows fetched, up to its first paint in a window of the same size.
void BM_OpenPlainTableView(benchmark::State &state)
{
    CalendarHerd &herd = calendarHerd();
    // The window the view opens in is on the screen already, as the calendar's main
    // window is: the view's first paint happens at once instead of waiting for the window
    // system to expose a new window.
    QWidget host;
    host.resize(1280, 900);
    host.show();
    while (!host.windowHandle() || !host.windowHandle()->isExposed())
        QApplication::processEvents();
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("SELECT * FROM dv_indakt"), herd.db->HerdConnection());
        while (model.canFetchMore())
            model.fetchMore();
        QTableView view(&host);
        view.setModel(&model);
        view.setGeometry(host.rect());
        view.show();
        view.viewport()->repaint();
        state.PauseTiming();
        if (model.rowCount() != CowCount)
            qFatal("the view shows %d cows", model.rowCount());
        view.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPlainTableView)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

void BM_ScrollCowCalendar(benchmark::State &state)
{
    CalendarHerd &herd = calendarHerd();
    TKoKalForm *form = TKoKalForm::ShowCowCalendar(*herd.main);
    if (!form)
        qFatal("the calendar did not open");
    form->SubWindow()->showMaximized();
    QScrollBar *bar = form->Grid()->verticalScrollBar();
    for (auto _ : state) {
        // Page by page to the last cow, each page painted as the user sees it.
        for (int value = 0; value <= bar->maximum(); value += std::max(bar->pageStep(), 1)) {
            bar->setValue(value);
            form->Grid()->viewport()->repaint();
        }
        bar->setValue(0);
    }
    closeCalendar(*herd.main, form);
}
BENCHMARK(BM_ScrollCowCalendar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

// Batch entry of one running-number-order value to every cow of the herd: the dialog
// shown (its lists filled), every cow chosen, OK writing them all in one transaction.
void BM_BatchEntryWholeHerd(benchmark::State &state)
{
    CalendarHerd &herd = calendarHerd();
    int value = 0;
    for (auto _ : state) {
        TBatchEntryDlg dialog(*herd.db);
        TBatchField field;
        field.Name = QStringLiteral("PTSNR");
        field.Title = QStringLiteral("Pts~nr");
        field.Type = FieldType::SmallInt;
        field.MinValue = 1;
        field.MaxValue = 999;
        dialog.Field = field;
        dialog.SetAnimalKinds(1);
        dialog.show();
        while (dialog.Source().isEmpty() || !dialog.Source().isActive())
            QApplication::processEvents();
        dialog.IncAllBtnClick();
        dialog.Edit->setText(QString::number(1 + value++ % 900));
        dialog.accept();
        if (dialog.result() != QDialog::Accepted)
            qFatal("the batch was not written");
    }
}
BENCHMARK(BM_BatchEntryWholeHerd)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor: the same value written to every cow through SQLite's own API, by identity,
// in one transaction.
void BM_BatchEntryFloor(benchmark::State &state)
{
    CalendarHerd &herd = calendarHerd();
    QSqlDatabase db = herd.db->HerdConnection();
    QStringList ids;
    QSqlQuery all(db);
    all.exec(QStringLiteral("SELECT IDFODID FROM dv_indakt ORDER BY IDBONR"));
    while (all.next())
        ids << all.value(0).toString();
    int value = 0;
    for (auto _ : state) {
        SqliteDb::beginImmediate(db);
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE dv_indakt SET PTSNR = ? WHERE IDFODID = ?"));
        const int number = 1 + value++ % 900;
        for (const QString &id : ids) {
            update.addBindValue(number);
            update.addBindValue(id);
            update.exec();
        }
        SqliteDb::commit(db);
    }
}
BENCHMARK(BM_BatchEntryFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, {}, [] { theHerd.reset(); });
}
