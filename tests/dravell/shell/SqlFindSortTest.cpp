// The search and sort dialogs over the animal table and a query on it, driven offscreen:
// what they offer, incremental and whole-value search, and the order given back or kept.
#include "DravellTestSupport.h"

#include "DataSetQuery.h"
#include "DataSetTable.h"
#include "SqlFind.h"
#include "SqlSort.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Dravell;

namespace {

// Runs the action on the dialog of type T once it is shown modally.
template <typename T>
void onFindSortModal(std::function<void(T &)> action)
{
    // Must be called before the dialog is opened: the opening call blocks in the dialog's own
    // event loop, and this timer is what runs inside it.
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the action, which may run events itself and would otherwise be started a
        // second time. The timer is in its own signal here, so it is deleted later and not at
        // once.
        timer->stop();
        timer->deleteLater();
        action(*dialog);
    });
    timer->start();
}

QStringList itemsOf(const QListWidget &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

// The whole offer in the order shown, compared item by item. The tests that choose row 0 rely on
// "Löpnr" being first.
const QStringList AllAnimalOrders{"Löpnr", "Platsnr", "Gruppnr", "Foderstatsnr", "Ålder", "Födelse", "Kalvningsnr",
                                  "Senaste kalvning", "Senaste ins/bet", "Senaste brunst", "Sinläggning"};

// Four animals whose calving order differs from their number order. By "DAKALV DESC;IDBONR" they
// stand 7, 1234, 5, 120, and by IDBONR 5, 7, 120, 1234. Each test starts on 7.
class SqlFindSortTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // setup would go on without a herd database.
        if (HasFatalFailure())
            return;
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, DAKALV, DAFOED) VALUES "
             "('SE5', 5, '2025-01-10', '2020-01-01'), ('SE7', 7, '2025-03-10', '2019-01-01'), "
             "('SE120', 120, '2024-05-01', '2021-01-01'), ('SE1234', 1234, '2025-02-01', '2018-01-01')");
        animals = std::make_unique<TableDataSet>(herd(), QStringLiteral("dv_indakt"));
        animals->setIndexFieldNames(QStringLiteral("DAKALV DESC;IDBONR"));
        animals->open();
        animals->first();
    }
    // Reads the record the table stands on, so it shows at once where a dialog working on the same
    // table has moved it.
    int current() const { return animals->value(QStringLiteral("IDBONR")).toInt(); }

    std::unique_ptr<TableDataSet> animals;
};

// The dialog orders the table by IDBONR while it is open, so typing "12" reaches 120 before 1234.
// Cancel gives the old order back but not the old record: the table stays on 120 and not on 7,
// where it began.
TEST_F(SqlFindSortTest, IncrementalSearchOnTheAnimalTableAndCancelKeepsTheRecordReached)
{
    ASSERT_EQ(current(), 7);
    QStringList offered;
    onFindSortModal<TSqlFindDlg>([&](TSqlFindDlg &dialog) {
        offered = itemsOf(*dialog.ListBox1);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sökning"));
        EXPECT_EQ(animals->indexFieldNames(), QStringLiteral("IDBONR"));
        QTest::keyClicks(dialog.Edit1, QStringLiteral("12"));
        EXPECT_EQ(current(), 120); // the first running number that begins with 12
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(globals->ShowFindDialog(nullptr, animals.get(), QString(), true), int(QDialog::Rejected));
    EXPECT_EQ(offered, QStringList{"Löpnr"});
    EXPECT_EQ(current(), 120);
    EXPECT_EQ(animals->indexFieldNames(), QStringLiteral("DAKALV DESC;IDBONR"));
}

// Without incremental search OK looks for the whole value. No animal has number 12, though 120 and
// 1234 begin with it, so the dialog stays open and the table stays on 1234. The next try, 5, is
// found and closes the dialog as accepted.
TEST_F(SqlFindSortTest, AWholeValueNotFoundBeepsAndStaysOpenOnTheOldPosition)
{
    animals->next(); // 1234
    ASSERT_EQ(current(), 1234);
    bool stayedOpen = false;
    onFindSortModal<TSqlFindDlg>([&](TSqlFindDlg &dialog) {
        QTest::keyClicks(dialog.Edit1, QStringLiteral("12"));
        EXPECT_EQ(current(), 1234); // without Incremental typing does not search
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        // Noted inside the action, since the second OK closes the dialog before the opening call
        // returns.
        stayedOpen = dialog.isVisible();
        EXPECT_EQ(current(), 1234);
        // The refused text is left selected, so the next key typed replaces it.
        EXPECT_EQ(dialog.Edit1->selectedText(), QStringLiteral("12"));
        dialog.Edit1->setText(QStringLiteral("5"));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(globals->ShowFindDialog(nullptr, animals.get(), QString(), false), int(QDialog::Accepted));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(current(), 5);
    EXPECT_EQ(animals->indexFieldNames(), QStringLiteral("DAKALV DESC;IDBONR"));
}

// Opens the dialog three times on one table: cancelled, accepted, and once more to see which order
// is then preselected.
TEST_F(SqlFindSortTest, TheSortDialogPreselectsTheCurrentOrderAndCancelGivesItBack)
{
    QStringList offered, selected;
    onFindSortModal<TSqlSortDlg>([&](TSqlSortDlg &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sortering"));
        offered = itemsOf(*dialog.ListBox1);
        // Read before another row is chosen, as it has to show the order the table had when the
        // dialog opened.
        selected << dialog.ListBox1->currentItem()->text();
        // Choosing a row sorts the table at once, before OK: "Ålder" gives "DAFOED;IDBONR" while
        // the dialog is still open. Cancel therefore has to put the earlier order back.
        dialog.ListBox1->setCurrentRow(offered.indexOf(QStringLiteral("Ålder")));
        EXPECT_EQ(animals->indexFieldNames(), QStringLiteral("DAFOED;IDBONR"));
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(globals->ShowSortDialog(nullptr, animals.get(), {}, QString()), int(QDialog::Rejected));
    EXPECT_EQ(offered, AllAnimalOrders);
    EXPECT_EQ(selected, QStringList{"Senaste kalvning"});
    EXPECT_EQ(animals->indexFieldNames(), QStringLiteral("DAKALV DESC;IDBONR"));

    // OK keeps the clicked order, and the next opening shows it.
    onFindSortModal<TSqlSortDlg>([&](TSqlSortDlg &dialog) {
        dialog.ListBox1->setCurrentRow(0);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(globals->ShowSortDialog(nullptr, animals.get(), {}, QString()), int(QDialog::Accepted));
    EXPECT_EQ(animals->indexFieldNames(), QStringLiteral("IDBONR"));
    onFindSortModal<TSqlSortDlg>([&](TSqlSortDlg &dialog) {
        selected << dialog.ListBox1->currentItem()->text();
        dialog.reject();
    });
    globals->ShowSortDialog(nullptr, animals.get(), {}, QString());
    EXPECT_EQ(selected.last(), QStringLiteral("Löpnr"));
}

// An empty list of names offers every order, as the other tests show, while a list limits the
// offer to the orders named: KO, PLATS and DJGRP give "Löpnr", "Platsnr" and "Gruppnr".
TEST_F(SqlFindSortTest, NamesLimitTheOrdersAndAQueryOffersThoseOfItsTable)
{
    QStringList offered;
    onFindSortModal<TSqlSortDlg>([&](TSqlSortDlg &dialog) {
        offered = itemsOf(*dialog.ListBox1);
        dialog.reject();
    });
    globals->ShowSortDialog(nullptr, animals.get(), {"KO", "PLATS", "DJGRP"}, QString());
    EXPECT_EQ(offered, (QStringList{"Löpnr", "Platsnr", "Gruppnr"}));

    QueryDataSet query(herd(), QStringLiteral("SELECT * FROM dv_indakt WHERE IDBONR > :least"));
    // The parameter is set before the query is opened. All four animals have numbers above 0, so
    // the query holds the same animals as the table.
    query.setParam(QStringLiteral("least"), 0);
    query.open();
    onFindSortModal<TSqlSortDlg>([&](TSqlSortDlg &dialog) {
        offered = itemsOf(*dialog.ListBox1);
        dialog.ListBox1->setCurrentRow(0);
        // A query keeps the order last clicked even when cancelled.
        dialog.reject();
    });
    globals->ShowSortDialog(nullptr, &query, {}, QString());
    EXPECT_EQ(offered, AllAnimalOrders);
    // The table in the test above got its old order back on cancel; the query does not, and stays
    // on the row clicked, "Löpnr".
    EXPECT_EQ(query.indexFieldNames(), QStringLiteral("IDBONR"));
}

} // namespace

// ---- The main window's commands on the cow calendar ---------------------------------------

#include "CalendarTestSupport.h"
#include "KoKalForm.h"

namespace {

class MainSortCommandTest : public CalendarFixture {};

// Follows one choice from the list to where it is kept. The order is stored under its name,
// KALVNING, and not as its index fields, both in the globals and in the herd's dv_besvar row, so
// both places are checked.
TEST_F(MainSortCommandTest, TheOrderChosenOnTheCowCalendarIsKeptForTheHerd)
{
    openMain();
    addAnimal(QStringLiteral("SE1"), 1, QStringLiteral("DAKALV"), QStringLiteral("'2025-01-01'"));
    addAnimal(QStringLiteral("SE2"), 2, QStringLiteral("DAKALV"), QStringLiteral("'2025-05-01'"));
    TKoKalForm *calendar = TKoKalForm::ShowCowCalendar(*main);
    ASSERT_NE(calendar, nullptr);
    QStringList offered;
    // Set up before the menu command, which does not return until the sort dialog is closed.
    whenShown<TSqlSortDlg>([&](TSqlSortDlg &dialog) {
        offered = itemsOf(*dialog.ListBox1);
        // The row is looked up by its text, so this test does not depend on where the order stands
        // in the list.
        dialog.ListBox1->setCurrentRow(offered.indexOf(QStringLiteral("Senaste kalvning")));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    main->EditSortItemClick();
    EXPECT_EQ(offered, AllAnimalOrders);
    EXPECT_EQ(globals->SortIndexes[1], QStringLiteral("KALVNING"));
    EXPECT_EQ(rows("SELECT BEKKINDEX FROM dv_besvar"), QStringList{"KALVNING"});
}

// The farmer's way in: each window that offers them is opened with its key in the main
// window, and Ctrl+S and Ctrl+A there open the search and the sort, as the two tool
// buttons do.
TEST_F(MainSortCommandTest, CtrlSAndCtrlAOpenSearchAndSortInEveryWindowThatOffersThem)
{
    addAnimal(QStringLiteral("SE1"), 1);
    addAnimal(QStringLiteral("SE2"), 2, QStringLiteral("DAKALV"), QStringLiteral("'2025-05-01'"));
    openMain();
    main->UpdateMenuItems();
    const std::pair<Qt::Key, const char *> windows[] = {
        {Qt::Key_K, "Kokalender"}, {Qt::Key_J, "Ungdjurskalender"}, {Qt::Key_F, "Kobild"}, {Qt::Key_P, "Provmjölkningslista"}};
    for (const auto &[key, name] : windows) {
        SCOPED_TRACE(name);
        // Sent to the main window, since its keys open the child windows. The events are then run
        // before the active child is looked at.
        QTest::keyClick(main.get(), key, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_NE(main->ActiveChild(), nullptr);
        EXPECT_TRUE(main->Item(QStringLiteral("FindBtn"))->isEnabled());
        EXPECT_TRUE(main->Item(QStringLiteral("SortBtn"))->isEnabled());
        // The shortcut goes to the widget that has the focus, as a real key press would, so a
        // child window's control that swallowed Ctrl+S would be noticed. The main window stands in
        // when nothing has the focus.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();

        // Set anew for each window, so that a dialog opened from one cannot count for the next.
        bool found = false, sorted = false;
        whenShown<TSqlFindDlg>([&](TSqlFindDlg &dialog) {
            found = true;
            // Escape rejects the dialog, which lets the key press that opened it return.
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        QApplication::setActiveWindow(main.get()); // back from the dialog, as the window system does
        whenShown<TSqlSortDlg>([&](TSqlSortDlg &dialog) {
            sorted = true;
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        // The focus is looked up again, because the search dialog and the activation after it may
        // have moved it since the first shortcut.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main.get(), Qt::Key_A,
                        Qt::ControlModifier);
        stopWaiting();
        QApplication::setActiveWindow(main.get());
        EXPECT_TRUE(found);
        EXPECT_TRUE(sorted);
    }
}

} // namespace
