// The test-milking and home-consumption windows opened from the menu and driven through
// their buttons, edits, grid and message boxes.
#include "FlintaHerdProgramFixture.h"
#include "FlintaTestSupport.h"

#include "Data.h"
#include "Dateedit.h"
#include "FlintaStartup.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "Main.h"
#include "Mjkred.h"
#include "Regprmdivn.h"
#include "SqliteDb.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>

using namespace Flinta;

namespace {

// Drives two data-entry windows through a running main form and checks both what they show and
// what reaches the herd database. Each test calls start() for a herd with three numbered cows,
// opens its window from the menu, then clicks, types or sets model data. Answers to message boxes
// are queued in boxes before the action that raises them, and boxes.texts() gathers the messages
// until cleared, so a test clears the list before it compares or counts a new batch. Stored rows
// are read back with value(), by SQL rather than through the window.
class PrmDialogTest : public FlintaHerdProgramFixture {
protected:
    // The cows get IDONR 501 to 503 and IDBONR 1 to 3. The tests lean on the count of three and on
    // IDBONR, by which their queries pick a cow, so a change here shifts the expected labels and
    // messages.
    TMainForm &start()
    {
        TMainForm &form = startWithHerd();
        for (int n = 1; n <= 3; ++n)
            exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                " KVKALV, DASENKALVN, KDMJOLKPR) VALUES ('SE', 123456, ?, 2, 20, ?, 'A', '2020-01-01', 2,"
                                " '2024-01-10', 1)"),
                 {500 + n, n});
        return form;
    }
    // Returns the first column of the first row as text. The word NULL stands for a stored null
    // and an empty string for no row, so the two cases stay distinct in a comparison.
    QString value(const QString &sql)
    {
        QSqlQuery q(startup->Db()->HerdConnection());
        EXPECT_TRUE(q.exec(sql));
        return q.next() ? (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString()) : QString();
    }
    // Triggers the menu action and runs the event loop before asking for the active child. The
    // cast gives null when another kind of window, or none, is active, so callers assert on the
    // result before using it.
    template <typename Window>
    Window *openFromMenu(TMainForm &form, const char *item)
    {
        QAction *action = form.Item(QString::fromLatin1(item));
        EXPECT_TRUE(action->isEnabled()) << item;
        action->trigger();
        QApplication::processEvents();
        return qobject_cast<Window *>(form.ActiveChild());
    }
    // Replaces the text with real key events, so the edit's own key handling takes part. Taking
    // the focus also makes the edit used before lose it, while this edit keeps it: a check made on
    // leaving runs only when the focus moves on.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
};

// Follows one test milking from a new sheet to registration. The steps build on each other: the
// bottle numbers made first, the yields left in the grid and the status chosen decide which
// questions the last two registrations raise.
TEST_F(PrmDialogTest, ANewTestIsFilledInAndRegistered)
{
    TMainForm &form = start();
    auto *dialog = openFromMenu<TRegPrmDivDlg>(form, "RegRegProvMjkDivKodItem");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Registrera provmjölkning/diversekoder"));
    EXPECT_TRUE(dialog->bbnExport->isEnabled());
    EXPECT_TRUE(dialog->bbnImport->isEnabled());
    EXPECT_FALSE(dialog->chkKdProv3ggr->isEnabled());

    // Starts at a value the test does not expect, so the check below fails if the hook is never
    // called. The lambda holds a reference to this local, which therefore has to live as long as
    // the window may call it.
    int offered = -2;
    dialog->ChooseMethod = [&](int current) {
        offered = current;
        return int(pmCreate);
    };
    QTest::mouseClick(dialog->bbnNyProvn, Qt::LeftButton);
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(dialog->lblAntal->text(), QStringLiteral("Totalt antal djur: 3"));
    EXPECT_EQ(dialog->lblKoppnr->text(), QStringLiteral("Djur med koppnummer: 3"));
    EXPECT_EQ(dialog->lblMetod->text(), QStringLiteral("Skapa koppnummer"));
    EXPECT_TRUE(dialog->chkKdProv3ggr->isEnabled());
    EXPECT_FALSE(dialog->edtTank1->isEnabled()); // method 0 while preparing

    // Registering while preparing stops at the status.
    type(dialog->edtInrapp, QStringLiteral("Anna"));
    // Today's date comes back at the end, where the registered row is expected to carry it.
    type(dialog->edtDatum, QDate::currentDate().toString(Qt::ISODate));
    QTest::mouseClick(dialog->bbnRegisterAll, Qt::LeftButton);
    // Compares the whole list, so it also shows that no box came up earlier in the test.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Metodstatus måste vara 'Rapportera'")});
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));

    // The step to reporting is one way: afterwards the preparing choice and the clean-up button
    // are both disabled.
    dialog->rbnStatusReport->click();
    EXPECT_FALSE(dialog->rbnStatusPrepare->isEnabled()) << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(dialog->bbnCleanup->isEnabled());

    // Yields through the grid: 45.5 + 54.5 kg is too much, and both stay.
    TMjolkModel &model = dialog->Model();
    // Columns are looked up by field name, so the test does not depend on their order in the grid.
    const int evening = model.ColumnOf(QStringLiteral("KGMJKV"));
    const int morning = model.ColumnOf(QStringLiteral("KGMJMO"));
    boxes.clear();
    EXPECT_TRUE(model.setData(model.index(0, evening), 45.5));
    // The sum reaches exactly 100, which already counts as too high. The message is a warning:
    // setData still returns true and the query below finds both values stored.
    EXPECT_TRUE(model.setData(model.index(0, morning), 54.5));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("För hög total mjölkmängd!")});
    EXPECT_EQ(value(QStringLiteral("SELECT KGMJKV + KGMJMO FROM yr_mjolk WHERE IDBONR = 1")), QStringLiteral("100"));
    // Typed into the grid: the cell takes the keys and the row is written.
    dialog->dbgMjolk->setFocus();
    dialog->dbgMjolk->setCurrentIndex(model.index(1, evening));
    QTest::keyClick(dialog->dbgMjolk, Qt::Key_1);
    // The first key went to the grid, which opened an editor inside its viewport. The second key
    // must go to that editor, and Return commits the joined text 12.
    QWidget *editor = dialog->dbgMjolk->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_2);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(value(QStringLiteral("SELECT KGMJKV FROM yr_mjolk WHERE IDBONR = 2")), QStringLiteral("12"));
    // Emptying cow 2 again leaves cow 1 as the single cow with a yield. The label below and the
    // later question about 2 cows both depend on this.
    model.setData(model.index(1, evening), QVariant());
    model.setData(model.index(0, morning), 14.5);
    // The day's total follows from the parts: 45.5 + 14.5 = 60.0.
    EXPECT_EQ(model.index(0, model.ColumnOf(QStringLiteral("KGMJDY"))).data().toDouble(), 60.0);
    EXPECT_EQ(dialog->lblAvkastning->text(), QStringLiteral("Djur med mjölkavkastning: 1"));

    // The code list is built for the row on entering it; a code it lacks is refused.
    const QModelIndex code = model.index(0, model.ColumnOf(QStringLiteral("KDDIV1")));
    dialog->dbgMjolk->setCurrentIndex(code);
    dialog->dbgMjolk->edit(code);
    auto *list = dialog->dbgMjolk->findChild<QComboBox *>(QStringLiteral("wwDBComboBox1"));
    ASSERT_NE(list, nullptr);
    // Cow 1 has a morning and an evening yield, so code 3 follows the blank item and code 2.
    EXPECT_EQ(list->itemText(2), QStringLiteral("3 Provtagningsfel"));
    // The popup is made tall enough to show its items without scrolling.
    EXPECT_EQ(list->count(), list->maxVisibleItems());
    QTest::keyClick(list, Qt::Key_Escape);
    QApplication::processEvents();
    boxes.clear();
    // Code 4 belongs to a row without these yields, so setData returns false for cow 1.
    EXPECT_FALSE(model.setData(code, QStringLiteral("4 Amko")));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Felaktig diversekod angiven")});
    EXPECT_TRUE(model.setData(code, QStringLiteral("3 Provtagningsfel")));
    EXPECT_EQ(model.index(0, model.ColumnOf(QStringLiteral("KDDIV1"))).data().toString(),
              QStringLiteral("3 Provtagningsfel"));

    // A wrong start time is refused when the edit is left.
    boxes.clear();
    type(dialog->edtTiMjKv, QStringLiteral("1765"));
    // Moving the focus is what starts the check; 1765 fails because its minutes are 65.
    dialog->edtInrapp->setFocus();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Tidpunkt ej korrekt angiven. Formen är TTMM")});
    type(dialog->edtTiMjKv, QStringLiteral("1730"));
    // Three digits are accepted and padded on leaving, so 530 becomes 0530.
    type(dialog->edtTiMjMo, QStringLiteral("530"));
    dialog->edtInrapp->setFocus();
    EXPECT_EQ(dialog->edtTiMjMo->text(), QStringLiteral("0530"));
    dialog->chkAnKv->setChecked(true);
    dialog->chkAnMo->setChecked(true);

    // Two cows have bottles and no yield: asked, then home consumption asked, then done.
    boxes.clear();
    // Answering no to the first question ends the attempt: a single box appears, the status
    // reports an error and nothing is written to yr_sandcdb.
    boxes.answer(mrNo);
    QTest::mouseClick(dialog->bbnRegisterAll, Qt::LeftButton);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Mjölkavkastning saknas för 2 djur som har koppnummer.")));
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")), QStringLiteral("0"));

    boxes.clear();
    // Two answers are queued in the order of the boxes, the first for the missing yields and the
    // second for the home consumption.
    boxes.answer(mrYes);
    boxes.answer(mrYes);
    QTest::mouseClick(dialog->bbnRegisterAll, Qt::LeftButton);
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts().at(1).startsWith(QStringLiteral("Har hemmaförbrukning rapporterats?")));
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Uppgifterna har registrerats"));
    // Joins type and date in one string, so a single comparison covers both columns.
    EXPECT_EQ(value(QStringLiteral("SELECT KDTYP || DAHAND FROM yr_sandcdb")),
              QStringLiteral("PR") + QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(value(QStringLiteral("SELECT IDINRAPP FROM yr_prhuvud")), QStringLiteral("Anna"));
    // Lets pending events run, so that a close still in progress is finished before the area is
    // checked.
    QApplication::processEvents();
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
}

// Stays in the preparing status throughout, since clean-up is disabled once reporting is chosen.
TEST_F(PrmDialogTest, AddingAndRemovingCows)
{
    TMainForm &form = start();
    auto *dialog = openFromMenu<TRegPrmDivDlg>(form, "RegRegProvMjkDivKodItem");
    ASSERT_NE(dialog, nullptr);
    dialog->ChooseMethod = [](int) { return int(pmReadWrite); };
    QTest::mouseClick(dialog->bbnNyProvn, Qt::LeftButton);
    EXPECT_EQ(dialog->Data().RowCount(), 3);

    // A cancelled removal keeps the row; an accepted one removes it.
    boxes.answer(mrCancel);
    // The answer must be queued before the click, because the question comes up while the click is
    // being handled.
    QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(dialog->Data().RowCount(), 3);
    boxes.answer(mrOk);
    QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(dialog->Data().RowCount(), 2);

    // The add panel lists the present animals; the removed cow comes back.
    QTest::mouseClick(dialog->bbnNew, Qt::LeftButton);
    EXPECT_TRUE(dialog->pnlAdd->isVisible());
    // While the panel is open the header is hidden and the grid disabled, so rows cannot be edited
    // during an addition.
    EXPECT_FALSE(dialog->pnlHeader->isVisible());
    EXPECT_FALSE(dialog->dbgMjolk->isEnabled());
    // Three animals are listed although two rows are left, so the list is not limited to cows
    // missing from the sheet.
    ASSERT_EQ(dialog->ComboBox1->count(), 3);
    ChooseInOpenList(dialog->ComboBox1, 0);
    // The text is built from KDKOEN 2, IDBONR 1 and IDFAAR 20 as inserted by start().
    EXPECT_EQ(dialog->ComboBox1->currentText(), QStringLiteral("2-1*20"));
    boxes.answer(mrOk);
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(dialog->Data().RowCount(), 3);
    EXPECT_FALSE(dialog->pnlAdd->isVisible());
    EXPECT_TRUE(dialog->dbgMjolk->isEnabled());

    // Cleaning up removes the rows without any entry.
    boxes.answer(mrYes);
    QTest::mouseClick(dialog->bbnCleanup, Qt::LeftButton);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Vill du radera alla djur som saknar uppgift?"));
    // No yield or code was entered in this test, so the clean-up takes all three rows, and with an
    // empty sheet there is nothing left to delete.
    EXPECT_EQ(dialog->Data().RowCount(), 0);
    EXPECT_FALSE(dialog->bbnDelete->isEnabled());
}

TEST_F(PrmDialogTest, HomeConsumptionMonths)
{
    TMainForm &form = start();
    // Stored before the window opens and outside the current month, so it is met only when
    // February 2024 is shown.
    exec(QStringLiteral("INSERT INTO yr_mjkred (DAMJK, KGHUSH) VALUES ('2024-02-03', 3.5)"));
    auto *dialog = openFromMenu<TMjolkRedDlg>(form, "RegRegMjkLevHemmaForbrItem");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Hemmaförbrukning"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(dialog->lblMonth->text(), today.toString(QStringLiteral("yyyyMM")));
    EXPECT_EQ(dialog->wwDBGrid1->model()->rowCount(), today.daysInMonth());
    // The window opens with its data placed on today's row, not on the first of the month.
    EXPECT_EQ(dialog->Data().uteMjkred.value(QStringLiteral("DAMJK")).toDate(), today);

    dialog->ShowMonth(2024, 2);
    QAbstractItemModel *model = dialog->wwDBGrid1->model();
    // 2024 is a leap year, so February needs 29 rows.
    ASSERT_EQ(model->rowCount(), 29);
    // Showing the month adds the 28 days that were missing and keeps the stored 3 February, as a
    // second row for that day would make 30.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_mjkred WHERE DAMJK LIKE '2024-02-%'")), QStringLiteral("29"));
    EXPECT_EQ(model->index(28, 0).data().toString(), QStringLiteral("29"));
    EXPECT_EQ(model->index(2, 6).data().toString(), QStringLiteral("3,5")); // "Summa" of the stored row, as shown
    EXPECT_EQ(model->index(3, 6).data().toString(), QString()); // an empty row
    // Typing a quantity updates "Summa" at once; zeros leave it empty.
    EXPECT_TRUE(model->setData(model->index(4, 4), 2.0));
    // Row 4 is 5 February, as rows count from 0, and column 6 holds the sum.
    EXPECT_EQ(model->index(4, 6).data().toDouble(), 2.0);
    EXPECT_TRUE(model->setData(model->index(4, 4), 0.0));
    EXPECT_EQ(model->index(4, 6).data().toString(), QString());

    dialog->ShowMonth(2024, 1);
    QTest::mouseClick(dialog->sbnPrior, Qt::LeftButton);
    EXPECT_EQ(dialog->lblMonth->text(), QStringLiteral("202312"));
    // The model fetched for February is still the grid's model here; changing the month refills it
    // instead of replacing it.
    EXPECT_EQ(model->rowCount(), 31);
    EXPECT_EQ(dialog->Calendar1->monthShown(), 12);
    EXPECT_EQ(dialog->Calendar1->yearShown(), 2023);
    QTest::mouseClick(dialog->sbnNext, Qt::LeftButton);
    EXPECT_EQ(dialog->lblMonth->text(), QStringLiteral("202401"));
    // The calendar's day becomes the grid's row.
    dialog->Calendar1->setSelectedDate(QDate(2024, 1, 17));
    // Called directly after the date is set, so the row has moved by the time it is checked.
    dialog->Calendar1Change();
    EXPECT_EQ(dialog->Data().uteMjkred.value(QStringLiteral("DAMJK")).toDate(), QDate(2024, 1, 17));
}

} // namespace
