// Ferbo's change view "Ändra journal" on a herd of 20,000 journal rows under the offscreen
// platform: opened up to its first paint, each of the eight sort orders chosen, and each of
// the three side choices; beside the floor of the same rows read through SQLite's own
// statement interface, in the view's order.
#include "BenchMain.h"
#include "BenchSql.h"
#include "Andrareg.h"
#include "DataSetSql.h"
#include "FerboBenchHerd.h"
#include "DbDef.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FerboMainForm.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "JournalViewRules.h"
#include "SourceTree.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Association = 7;
constexpr int Herd = 123456;
// Must stay four times Animals, since fillJournal() writes four rows per animal without using this
// value. The count checks below rest on it: one row in twenty is removed, so 20000 - 20000 / 20 =
// 19000 rows are expected to show.
constexpr int JournalRows = 20000;
constexpr int Animals = 5000;

// Five thousand animals with four registrations each: purchases or births, moves out and
// back, departures; one in twenty removed.
void fillJournal(QSqlDatabase &herd)
{
    // One transaction holds all 25,000 inserts; without it SQLite would make each insert a
    // transaction of its own, which is far slower.
    SqliteDb::beginImmediate(herd);
    QSqlQuery animal(herd);
    // Values are bound by position: the addBindValue() calls in the loop must follow the order of
    // the question marks, and exec() starts the positions over for the next row.
    animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, KVKALV, "
                                  "KDRASD2, DAFOED, BEDJUR) VALUES ('SE', ?, ?, ?, ?, ?, 'A', ?, 1, ?, ?)"));
    QSqlQuery journal(herd);
    journal.prepare(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, DAHAND, DABOKF, KDKATJ, "
                                   "IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDID, IDBESML, BEMOTTLEV, DAANDR) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 'SE', ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const char *categories[] = {"INK", "T-U", "RET", "UTG"};
    // hand numbers the rows of both sides together, from 1 to 20000, while plus and minus number
    // each side by itself and both end at 10000.
    int hand = 0, plus = 0, minus = 0;
    const QDate start(2015, 1, 1);
    for (int a = 1; a <= Animals; ++a) {
        const int sex = 1 + a % 2;
        const int year = 2010 + a % 12;
        animal.addBindValue(Herd);
        animal.addBindValue(a);
        animal.addBindValue(sex);
        animal.addBindValue(year);
        animal.addBindValue(a % 9999);
        animal.addBindValue(sex == 2 ? a % 6 : 0);
        // The day never passes 28, so the date is valid in every month. Animal 5000 gets the year
        // 2010 + 8 = 2018 and the birth date 2018-09-17.
        animal.addBindValue(QDate(year, 1 + a % 12, 1 + a % 28).toString(Qt::ISODate));
        animal.addBindValue(QStringLiteral("Ko %1").arg(a));
        if (!animal.exec()) qFatal("animal: %s", qPrintable(animal.lastError().text()));
        for (int r = 0; r < 4; ++r) {
            ++hand;
            QString category = QString::fromLatin1(categories[r]);
            // Needs fromUtf8() because of the Ö; the four codes in the table are plain ASCII, so
            // Latin-1 does for them.
            if (r == 0 && a % 3 == 0) category = QString::fromUtf8("FÖD");
            const bool in = r == 0 || r == 2;
            const int sideNo = in ? ++plus : ++minus;
            // hand equals 4 * (a - 1) + r + 1, so a multiple of 20 falls on the last row of every
            // fifth animal: animal 5 has rows 17 to 20, and row 20 is removed. A removed row still
            // uses up its side number.
            const bool removed = hand % 20 == 0;
            // The remainder keeps the dates within 3,600 days of the start and can wrap inside one
            // animal: for a = 500 the four offsets are 3500, 3590, 80 and 170. An order by date
            // therefore differs from one by row number.
            const QDate date = start.addDays((a * 7 + r * 90) % 3600);
            journal.addBindValue(hand);
            journal.addBindValue(in ? QStringLiteral("+") : QStringLiteral("-"));
            journal.addBindValue(sideNo);
            // Zero marks the row as removed: the floor's query leaves such rows out, and the count
            // check expects the same of the view. Side numbers start at 1, so a live row never
            // gets a zero.
            journal.addBindValue(removed ? 0 : sideNo);
            journal.addBindValue(date.toString(Qt::ISODate));
            journal.addBindValue(date.toString(Qt::ISODate));
            journal.addBindValue(category);
            journal.addBindValue(Herd);
            journal.addBindValue(a);
            journal.addBindValue(sex);
            journal.addBindValue(year);
            journal.addBindValue(a % 9999);
            journal.addBindValue(a % 50 == 0 ? 1 : 0);
            // An empty QVariant is stored as SQL NULL, so three rows of four have neither IDBESML
            // nor BEMOTTLEV.
            journal.addBindValue(r == 0 ? QVariant(100000 + a % 300) : QVariant());
            journal.addBindValue(r == 0 ? QVariant(QStringLiteral("Anteckning om registrering %1").arg(hand)) : QVariant());
            journal.addBindValue(removed ? QVariant(date.addDays(5).toString(Qt::ISODate)) : QVariant());
            if (!journal.exec()) qFatal("journal: %s", qPrintable(journal.lastError().text()));
        }
    }
    SqliteDb::commit(herd);
}

struct JournalHerd : FerboBenchHerd {
    std::unique_ptr<Ferbo::TDataModule1> dataModule;
    std::unique_ptr<Ferbo::TMainForm> main;

    JournalHerd() : FerboBenchHerd(Association, Herd)
    {
        // Prompts are logged and answered with OK at once, so no benchmark waits for a user.
        Host::SetMessageBoxHandler([](const Host::MessageBoxRequest &request) {
            qWarning("message: %s", qPrintable(request.text));
            return int(Host::IdOk);
        });
        QSqlDatabase herd = db->HerdConnection();
        // The rows go in before the data module opens its tables, so the tables are opened on the
        // full herd.
        fillJournal(herd);
        dataModule = std::make_unique<Ferbo::TDataModule1>(*db, *globals);
        dataModule->OpenTables(1);
        main = std::make_unique<Ferbo::TMainForm>(*globals, *db);
        main->SetDataModule(dataModule.get());
        main->resize(1280, 900);
        main->show();
        QApplication::processEvents();
    }
    // The main window holds a plain pointer to the data module, so it goes first. Both go before
    // the base class, whose database and globals they were built on.
    ~JournalHerd()
    {
        main.reset();
        dataModule.reset();
    }
};

// Built on first use and shared by the benchmarks. Widgets must be destroyed while a QApplication
// exists, so main() hands over a callback that resets this pointer instead of leaving it to static
// destruction.
std::unique_ptr<JournalHerd> theHerd;
JournalHerd &journalHerd()
{
    if (!theHerd) theHerd = std::make_unique<JournalHerd>();
    return *theHerd;
}

Ferbo::TAndraRegDlg &openView(JournalHerd &herd)
{
    Ferbo::TAndraRegDlg *view = Ferbo::ShowAndraReg(*herd.main);
    if (!view) qFatal("the change view did not open");
    return *view;
}

// Returns once the view is really destroyed, which the QPointer shows by turning null. Deferred
// deletions are sent by hand because processEvents() alone does not deliver those posted outside a
// running event loop. The loop relies on ChildClosing() leading to the view's deletion.
void closeView(JournalHerd &herd, Ferbo::TAndraRegDlg &view)
{
    QPointer<Ferbo::TAndraRegDlg> guard(&view);
    herd.main->ChildClosing(view.SubWindow());
    while (guard) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// The menu command up to the first paint of the journal grid.
void BM_OpenChangeView(benchmark::State &state)
{
    JournalHerd &herd = journalHerd();
    for (auto _ : state) {
        Ferbo::TAndraRegDlg &view = openView(herd);
        // repaint() paints before it returns, whereas update() would only queue the painting and
        // leave it outside the measured time.
        view.dbgJournal->viewport()->repaint();
        state.PauseTiming();
        if (view.uteJournal.recordCount() != JournalRows - JournalRows / 20)
            qFatal("the view shows %d rows", view.uteJournal.recordCount());
        closeView(herd, view);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenChangeView)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// One sort choice clicked, up to the repaint of the grid.
void BM_SortOrder(benchmark::State &state)
{
    JournalHerd &herd = journalHerd();
    Ferbo::TAndraRegDlg &view = openView(herd);
    const int item = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Another choice is made first with the clock stopped, so that the timed click is a real
        // change and not a click on the order already in force. The remainder wraps the last item
        // round to button 0.
        view.rgpSort->button((item + 1) % Ferbo::JournalSortCount)->click();
        state.ResumeTiming();
        view.rgpSort->button(item)->click();
        view.dbgJournal->viewport()->repaint();
    }
    state.SetLabel(QString::fromUtf8(Ferbo::JournalSort(item).Text).toStdString());
    closeView(herd, view);
}
BENCHMARK(BM_SortOrder)->DenseRange(0, Ferbo::JournalSortCount - 1)->Unit(benchmark::kMillisecond)->Iterations(5);

// One side choice clicked (the filter, then the sort again), up to the repaint.
void BM_SideChoice(benchmark::State &state)
{
    JournalHerd &herd = journalHerd();
    Ferbo::TAndraRegDlg &view = openView(herd);
    const int item = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // As for the sort orders, a different side is chosen untimed first; for item 2 that is (2
        // + 1) % 3 = 0.
        view.rgpSida->button((item + 1) % 3)->click();
        state.ResumeTiming();
        view.rgpSida->button(item)->click();
        view.dbgJournal->viewport()->repaint();
    }
    const char *labels[] = {"+ sida", "- sida", "+ / -"};
    state.SetLabel(labels[item]);
    closeView(herd, view);
}
BENCHMARK(BM_SideChoice)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the same rows of the view read through SQLite's statement interface, every
// column of every row, filtered and sorted by SQLite in the view's default order.
void BM_ReadRowsFloor(benchmark::State &state)
{
    JournalHerd &herd = journalHerd();
    for (auto _ : state) {
        // Removed rows are skipped by the filter. Many rows share a date, so IDNRHAND settles
        // their order.
        const int rows = ReadEveryColumnAsText(herd.db->HerdConnection(),
                                               QStringLiteral("SELECT * FROM yr_view_journal WHERE IDNRVISA <> 0 "
                                                              "ORDER BY DAHAND DESC, IDNRHAND DESC"));
        if (rows != JournalRows - JournalRows / 20) qFatal("the floor read %d rows", rows);
    }
}
BENCHMARK(BM_ReadRowsFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, {}, [] { theHerd.reset(); });
}
