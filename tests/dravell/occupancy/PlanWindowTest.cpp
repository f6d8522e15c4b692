// The occupancy-plan window in the main window on a fixture herd, driven by the mouse and
// the keys: its sections and folds, the planned counts, the animals added, changed and
// deleted against a full count, zoom, colours, the keys of the animal grids, and the main
// window's commands around it.
#include "OccupancyTestSupport.h"

#include "BelInst.h"
#include "Belchart.h"
#include "Belchins.h"
#include "Belplan.h"
#include "BelplanGrid.h"
#include "BelplanLayout.h"
#include "Djuppg.h"
#include "MainForm.h"
#include "MenuKeys.h"
#include "ModalAnswerer.h"
#include "PRepDef.h"
#include "SkapBelp.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Runs the plan window inside a real main window and checks the grids, the database and the weekly
// sums after each kind of command. A test first inserts its animals and chosen rows, then calls
// open, which goes through the menu, lets the calculation run and finds the plan form; what is
// inserted later is not seen until a new calculation. The sums that the form keeps up to date
// after an edit are compared with a separate count made by fullCount. Column 0 of the week grids
// is week 10 of 2024, so a column number plus 10 gives the week. The derived fixtures add animals
// for editing and for scrolling, and the layout arithmetic is tested without a window.
class PlanWindowTest : public OccupancyFixture {
protected:
    void SetUp() override
    {
        OccupancyFixture::SetUp();
        plan(StartWeek, 202430); // 21 weeks from 2024-03-04
        // Without a stamp of the last calculation the first opening has to calculate the plan.
        exec(QStringLiteral("UPDATE dv_mjkprvar SET DABELPLBER = NULL"));
        // A plain pointer to the object the fixture owns; TearDown resets it.
        Globals = globals.get();
    }
    // The order matters: the main window goes while Globals and the fixture's data still exist,
    // the pending events run, and after that the pointer is cleared and the base takes down the
    // rest.
    void TearDown() override
    {
        main.reset();
        QApplication::processEvents();
        Globals = nullptr;
        OccupancyFixture::TearDown();
    }
    // Stores the chosen rows of a group in the order given and closes the list with -1. The
    // numbers 0, 8, 5 take the positions 0, 1, 2, and the -1 stands at position 3.
    void chooseRows(int group, std::initializer_list<int> numbers)
    {
        int position = 0;
        for (int number : numbers)
            exec(QStringLiteral("INSERT INTO dv_beldef (IDGROUP, IDCOLUMN, IDSELECTED) VALUES (?, ?, ?)"),
                 {group, position++, number});
        exec(QStringLiteral("INSERT INTO dv_beldef (IDGROUP, IDCOLUMN, IDSELECTED) VALUES (?, ?, -1)"), {group, position});
    }
    // A planned new animal (not in the herd's animal table), a heifer entering in the week
    // given, inseminated three weeks later.
    QString plannedHeifer(int number, const QDate &entry)
    {
        // The number is padded to three digits, so 20 gives "071234560020__2". The tests use the
        // returned identity to find the animal again in the grid and in the database.
        const QString fodId = QStringLiteral("071234560%1__2").arg(number, 3, 10, QLatin1Char('0'));
        progRow(fodId, {{"IDBONR", number}, {"DAING", entry}, {"DAINSBET1", entry.addDays(21)}});
        return fodId;
    }
    // Opens the plan through the menu, and may be called again after closeWindow. An ASSERT that
    // fails here leaves this helper but not the calling test, which would go on with form as it
    // was.
    void open()
    {
        // The menu command is open to a herd with animals.
        if (text(QStringLiteral("SELECT COUNT(*) FROM dv_indakt")) == "0")
            animal(999, {{"KDHKAT", 6}});
        // The main window is kept between openings, so a reopened plan is tested in the same
        // running program.
        if (!main) {
            main = std::make_unique<TMainForm>(*globals);
            main->resize(1366, 768);
            main->show();
            QApplication::setActiveWindow(main.get());
        }
        ASSERT_TRUE(TestSupport::chooseMenuItem(main.get(), Qt::Key_F, Qt::Key_B)); // "&Beläggningsplan"
        // The calculation's progress window has come and gone.
        QApplication::setActiveWindow(main.get());
        QApplication::processEvents();
        QTest::qWait(5);
        form = TBelPlanForm::Find(*main);
        ASSERT_NE(form, nullptr) << boxes.texts().join(u'|').toStdString();
    }
    // Forgets the form along with closing it; open has to be called before form is used again.
    void closeWindow()
    {
        clickTool("CloseBtn");
        form = nullptr;
    }
    // Clicks the main window's tool button of the command.
    void clickTool(const char *name)
    {
        // The button is looked up through the command's action and must be visible, as a user
        // could not click it otherwise.
        QWidget *button = main->ToolBar()->widgetForAction(main->Item(QString::fromLatin1(name)));
        ASSERT_TRUE(button && button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A full count of the plan as it stands, without the window.
    TBelpCounters fullCount()
    {
        // Uses a calculation object of its own, so the result owes nothing to the sums the form
        // has adjusted along the way. The parameters are loaded before the weeks are counted.
        TBelpBer calculation(*globals);
        calculation.LoadParameters();
        calculation.WeeklyTotals();
        return calculation.Counters();
    }
    // Cuts the totals to the weeks of the plan, so that what the arrays hold past its end does not
    // enter a comparison.
    std::vector<int> sums(int category)
    {
        const TBelPlanWeeks &weeks = form->Weeks();
        return std::vector<int>(weeks.Totals[category].begin(), weeks.Totals[category].begin() + weeks.Count);
    }
    // Makes the same cut in a separate count. The length comes from the form, so the window must
    // be open.
    std::vector<int> counted(const TBelpCounters &counters, int category)
    {
        return std::vector<int>(counters[category].begin(), counters[category].begin() + form->Weeks().Count);
    }
    // The row is counted among the rows now shown, not among all animals; rowOf gives it for an
    // identity.
    void clickAnimal(int row, int column = 3)
    {
        QTest::mouseClick(form->ProjGrid->viewport(), Qt::LeftButton, {}, form->ProjGrid->CellCentre(row, column));
    }
    // Clicks a planned-count cell and types the text into it as keys, then Enter.
    void typeCount(int row, int column, const QString &typed)
    {
        QTest::mouseClick(form->PlatsGrid->viewport(), Qt::LeftButton, {}, form->PlatsGrid->CellCentre(row, column));
        // The focus is asked for again at each key, because the first key can open an editor in
        // the cell that takes the focus.
        for (QChar ch : typed)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Searches the rows now shown, so an animal scrolled out of view gives -1, as an unknown one
    // does. The row changes when animals are deleted or scrolled, so it is looked up anew before a
    // click.
    int rowOf(const QString &fodId)
    {
        for (size_t r = 0; r < form->ShownAnimals().size(); ++r)
            if (form->ShownAnimals()[r].FodId == fodId)
                return int(r);
        return -1;
    }

    std::unique_ptr<TMainForm> main;
    // Not owned: found in the main window by open and set to null by closeWindow.
    TBelPlanForm *form = nullptr;
};

TEST_F(PlanWindowTest, AHerdWithoutAnimalsOrChosenRowsShowsFoldedSectionsAndThePlusButtonChooses)
{
    open();
    EXPECT_EQ(form->Weeks().Count, 21);
    // The animal that open inserts to enable the menu does not appear in the plan.
    EXPECT_EQ(form->AnimalCount(), 0);
    EXPECT_FALSE(form->AarManadGrid->isVisible());
    EXPECT_FALSE(form->ProjGrid->isEnabled());
    EXPECT_FALSE(form->BOnrGrid->isEnabled());
    EXPECT_FALSE(form->PlacesShown());
    EXPECT_FALSE(form->SumsShown());
    EXPECT_TRUE(form->PlatsPlusBtn->isVisible());
    EXPECT_FALSE(form->PlatsMinusBtn->isVisible());
    // The week-number row stays.
    EXPECT_TRUE(form->PlatsGrid->isVisible());
    EXPECT_EQ(form->PlatsGrid->CellText(0, 0), "10");
    // The calculation ran at the first opening and stamped the plan.
    EXPECT_EQ(text(QStringLiteral("SELECT DABELPLBER FROM dv_mjkprvar")), "2024-03-01");
    EXPECT_EQ(form->BerDatumLabel->text(), "2024-03-01");
    EXPECT_EQ(main->ToolButtonMask(), 2816 | 8);
    EXPECT_TRUE(main->Item(QStringLiteral("CalcBtn"))->isVisible());
    EXPECT_TRUE(main->Item(QStringLiteral("EditNewItem"))->isEnabled());
    EXPECT_FALSE(main->Item(QStringLiteral("EditDeleteItem"))->isEnabled());

    QString title;
    // The answerer has to exist before the click that opens the chooser, since that click does not
    // return until the modal dialog is closed. Returning false passes over a window that is not
    // the chooser.
    ModalAnswerer answer([&](QWidget *w) {
        auto *chooser = qobject_cast<TPrintDefDlg *>(w);
        if (!chooser)
            return false;
        title = chooser->windowTitle();
        const auto found = chooser->SrcListBox->findItems(QStringLiteral("Sinlagda"), Qt::MatchExactly);
        const QPoint at = chooser->SrcListBox->visualItemRect(found.value(0)).center();
        QTest::mouseClick(chooser->SrcListBox->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(chooser->SrcListBox->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(chooser->SrcListBox->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(chooser->OKBtn, Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(form->PlatsPlusBtn, Qt::LeftButton);
    EXPECT_EQ(title, "Definiera rader [Platser]");
    EXPECT_TRUE(form->PlacesShown());
    EXPECT_EQ(form->PlaceRows(), std::vector<int>{1});
    EXPECT_EQ(form->PlatsTextGrid->CellText(0, 0), "Sinlagda");
    // The chosen row 1 takes the first of six places, and the five others are filled with -1.
    EXPECT_EQ(text(QStringLiteral("SELECT IDCOLUMN, IDSELECTED FROM dv_beldef WHERE IDGROUP = 0 ORDER BY IDCOLUMN")),
              "0|1,1|-1,2|-1,3|-1,4|-1,5|-1");
}

TEST_F(PlanWindowTest, APlannedCountCarriesForwardAndIsStoredWhenTheWindowIsLeft)
{
    chooseRows(BelPlaceGroup, {0});
    open();
    ASSERT_TRUE(form->PlacesShown());
    // Row 0 holds the week numbers, so row 1 is the first row of counts. Column 10 is week 20.
    typeCount(1, 10, QStringLiteral("120"));
    const TBelpWeekCounts &milking = form->Weeks().Planned[0];
    // The week before the typed one keeps its 0, while the count runs on to column 20, the last
    // week of the plan.
    EXPECT_EQ(milking[9], 0);
    EXPECT_EQ(milking[10], 120);
    EXPECT_EQ(milking[20], 120);
    EXPECT_EQ(form->PlatsGrid->CellText(1, 15), "120");

    typeCount(1, 12, QStringLiteral("10000"));
    EXPECT_EQ(boxes.texts(), QStringList{"Man får inte ange mer än 9999 koplatser "});
    // The refused number leaves the 120 carried over from week 20.
    EXPECT_EQ(milking[12], 120);

    closeWindow();
    // Weeks 19, 20 and 30 are the week before the typed count, its own week and the last one, so
    // the carried counts are seen to be stored too.
    EXPECT_EQ(text(QStringLiteral("SELECT ANPLMLK FROM dv_besprog WHERE VENR IN (202419, 202420, 202430) ORDER BY VENR")),
              "0,120,120");
}

} // namespace

namespace {

// Adds three sum rows, a cow of the herd and two planned heifers, and leaves the opening to the
// tests. The two kinds of animal matter because the commands treat them differently.
class PlanAnimalsTest : public PlanWindowTest {
protected:
    void SetUp() override
    {
        PlanWindowTest::SetUp();
        chooseRows(BelSumGroup, {0, 8, 5});
        // A cow of the herd, and two planned heifers entering in weeks 12 and 14.
        cow = animal(1, {{"ANLAKT", 2}, {"DAKALV", "2023-12-01"}, {"KDRAS1", 1}});
        first = plannedHeifer(20, QDate(2024, 3, 20));
        second = plannedHeifer(21, QDate(2024, 4, 3));
    }
    QString cow, first, second;
};

TEST_F(PlanAnimalsTest, OnlyAPlannedAnimalIsDeletedAndItsWeeksLeaveTheSums)
{
    open();
    ASSERT_EQ(form->AnimalCount(), 3);
    EXPECT_TRUE(form->AarManadGrid->isVisible());
    EXPECT_EQ(form->ShownAnimals()[1].Planned, "+");
    // The heifers are pregnant from their inseminations in weeks 15 and 17 on.
    const std::vector<int> before = sums(bcDrKv);
    // Column 7 is week 17, the first in which both heifers count as pregnant; deleting one must
    // bring it down to 1.
    EXPECT_EQ(before[7], 2);

    // The animal numbers offer deleting only a planned animal; a week of any animal does.
    QTest::mouseClick(form->BOnrGrid->viewport(), Qt::LeftButton, {}, form->BOnrGrid->CellCentre(rowOf(cow), 1));
    EXPECT_EQ(form->SelectedAnimal(), cow);
    EXPECT_FALSE(main->Item(QStringLiteral("EditDeleteItem"))->isEnabled());
    clickAnimal(rowOf(cow), 5);
    EXPECT_TRUE(main->Item(QStringLiteral("EditDeleteItem"))->isEnabled());
    // The label shows the Thursday of the week clicked: column 5 is the week from Monday 8 April.
    EXPECT_EQ(form->AktDatumLabel->text(), "2024-04-11");
    // The command is enabled on a week cell of the cow too, so the refusal has to come when it is
    // carried out.
    ASSERT_TRUE(TestSupport::chooseMenuItem(main.get(), Qt::Key_R, Qt::Key_R)); // "&Radera post"
    EXPECT_EQ(boxes.texts(), QStringList{"Djuret kan inte raderas eftersom det finns med i kokalendern!"});
    EXPECT_EQ(form->AnimalCount(), 3);

    // "Nej" keeps the animal, "Ja" removes it and its weeks from the sums.
    clickAnimal(rowOf(first));
    // The answer is set before the key, because the question is asked while the key is being
    // handled.
    boxes.answer(Host::IdNo);
    QTest::keyClick(form->ProjGrid, Qt::Key_Delete, Qt::ControlModifier);
    // Index 1, since the refusal for the cow was the first message.
    EXPECT_EQ(boxes.texts().value(1), "Radera djur?");
    EXPECT_EQ(sums(bcDrKv), before);
    clickAnimal(rowOf(first));
    boxes.answer(Host::IdYes);
    clickTool("DeleteBtn");
    EXPECT_EQ(form->AnimalCount(), 2);
    EXPECT_EQ(prog(first, QStringLiteral("IDFODID")), "");
    EXPECT_EQ(sums(bcDrKv)[7], 1);
    // The sums left after taking out one animal must equal a count made from the beginning.
    EXPECT_EQ(sums(bcDrKv), counted(fullCount(), bcDrKv));
}

// The click in the number grid leaves the week grid's current cell where it was. The last click
// therefore changes no current cell, and the command must be enabled by the click itself.
TEST_F(PlanAnimalsTest, AClickOnTheWeekAlreadyCurrentOffersDeletingAgain)
{
    open();
    clickAnimal(rowOf(cow), 5);
    QTest::mouseClick(form->BOnrGrid->viewport(), Qt::LeftButton, {}, form->BOnrGrid->CellCentre(rowOf(cow), 1));
    EXPECT_FALSE(main->Item(QStringLiteral("EditDeleteItem"))->isEnabled());
    clickAnimal(rowOf(cow), 5); // the week cell that is still current
    EXPECT_TRUE(main->Item(QStringLiteral("EditDeleteItem"))->isEnabled());
}

TEST_F(PlanAnimalsTest, AnEditThatIsCancelledChangesNoSumAndOneThatIsSavedCountsAsAFullCalculation)
{
    open();
    const std::vector<int> before = sums(bcDrKv);
    clickAnimal(rowOf(second));
    {
        // Lives in its own block, so that it is gone before the next answerer handles the second
        // dialog.
        ModalAnswerer answer([](QWidget *w) {
            auto *dialog = qobject_cast<TDjurUppDlg *>(w);
            if (!dialog)
                return false;
            QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
            return true;
        });
        QTest::mouseDClick(form->ProjGrid->viewport(), Qt::LeftButton, {}, form->ProjGrid->CellCentre(rowOf(second), 4));
    }
    EXPECT_EQ(sums(bcDrKv), before);

    bool shown = false;
    {
        ModalAnswerer answer([&](QWidget *w) {
            auto *dialog = qobject_cast<TDjurUppDlg *>(w);
            if (!dialog)
                return false;
            // Notes whether the editor was opened for the animal that was double-clicked; the
            // check follows after the dialog has closed.
            shown = dialog->FFodId == second;
            dialog->DateEdits[dtUtg]->setFocus();
            // Six digits are enough: 240701 is stored as 2024-07-01.
            QTest::keyClicks(dialog->DateEdits[dtUtg], QStringLiteral("240701"));
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
            return true;
        });
        QTest::mouseDClick(form->BOnrGrid->viewport(), Qt::LeftButton, {}, form->BOnrGrid->CellCentre(rowOf(second), 1));
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(prog(second, QStringLiteral("DAUTG")), "2024-07-01");
    // Makes sure that the edit moved something, as the comparison below would otherwise prove
    // little.
    EXPECT_NE(sums(bcDrKv), before);
    const TBelpCounters full = fullCount();
    // Goes through every category, since an exit date can change more sums than the one looked at
    // above.
    for (int category = 0; category < BelpCategoryCount; ++category)
        EXPECT_EQ(sums(category), counted(full, category)) << category;
}

TEST_F(PlanAnimalsTest, ANewAnimalFromTheMenuIsCountedAndSelected)
{
    open();
    // The heifers already there may be in the same sum, so the new animal is measured as a
    // difference.
    const std::vector<int> before = sums(bcEInsKv);
    {
        ModalAnswerer answer([](QWidget *w) {
            auto *dialog = qobject_cast<TDjurUppDlg *>(w);
            if (!dialog)
                return false;
            QTest::keyClicks(dialog->EditLopNr, QStringLiteral("30"));
            QTest::keyClick(dialog->EditLopNr, Qt::Key_Tab);
            QTest::keyClick(dialog->EditLaktNr0, Qt::Key_Tab);
            QTest::keyClicks(dialog->DateEdits[dtIng], QStringLiteral("240401"));
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
            return true;
        });
        clickTool("NewBtn");
    }
    EXPECT_EQ(form->AnimalCount(), 4);
    // The typed number 30 has become the padded identity, and the new animal is the selected one.
    EXPECT_EQ(form->SelectedAnimal(), "071234560030__2");
    // The entry on 1 April falls in week 14, column 4; the check looks at week 15, the week after.
    EXPECT_EQ(sums(bcEInsKv)[5] - before[5], 1);
    EXPECT_EQ(sums(bcEInsKv), counted(fullCount(), bcEInsKv));
}

TEST_F(PlanAnimalsTest, ColourModeFromTheLegendSurvivesReopeningAndZoomReturnsToTheFirstWeek)
{
    open();
    EXPECT_FALSE(form->ColourMode());
    QTest::mouseDClick(form->PaintBox, Qt::LeftButton);
    EXPECT_TRUE(form->ColourMode());
    // Closing and opening again shows that the mode is read back from the database and not just
    // kept in the form.
    closeWindow();
    open();
    EXPECT_TRUE(form->ColourMode());
    EXPECT_EQ(text(QStringLiteral("SELECT PROJCOLOR FROM dv_mjkprvar")), "1");

    QTest::mouseClick(form->ProjGrid->viewport(), Qt::RightButton, {}, form->ProjGrid->CellCentre(0, 2));
    EXPECT_TRUE(form->ZoomMode());
    EXPECT_EQ(form->ProjGrid->columnWidth(0), 17);
    // Moves the view off the first week, so that the return to 0 below can be seen.
    form->ScrollBox->horizontalScrollBar()->setValue(40);
    // The right click works from the sums grid as well and switches back what the click in the
    // animal grid switched on.
    QTest::mouseClick(form->SummaGrid->viewport(), Qt::RightButton, {}, form->SummaGrid->CellCentre(0, 2));
    EXPECT_FALSE(form->ZoomMode());
    EXPECT_EQ(form->ProjGrid->columnWidth(0), 31);
    EXPECT_EQ(form->ScrollBox->horizontalScrollBar()->value(), 0);
}

TEST_F(PlanAnimalsTest, TheEventsOfAWeekAreDrawnWithTheirPictures)
{
    open();
    const int row = rowOf(first);
    const auto &pictures = form->Picture(9);
    EXPECT_FALSE(pictures.isNull());
    EXPECT_FALSE(form->Picture(0).isNull());
    QImage cells(form->ProjGrid->size(), QImage::Format_RGB32);
    form->ProjGrid->render(&cells);
    // Week 12 (column 2) shows the planned entry: the picture's outline is black.
    const QRect entry = form->ProjGrid->visualRect(form->ProjGrid->model()->index(row, 2));
    // Looks along one line of pixels, 10 below the top of the cell, and is content with a single
    // black one, so the exact shape of the picture does not matter.
    bool black = false;
    for (int x = entry.left(); x <= entry.right(); ++x)
        black = black || cells.pixelColor(x, entry.top() + 10) == QColor(Qt::black);
    EXPECT_TRUE(black);
    // The week before it is empty: the heifer is not in the herd yet.
    const QRect before = form->ProjGrid->visualRect(form->ProjGrid->model()->index(row, 1));
    EXPECT_EQ(cells.pixelColor(before.center().x(), before.top() + 10), form->palette().color(QPalette::Base));
}

// Fills the plan with 60 planned heifers, numbered 101 to 160, which is more than the window can
// show, so that the keys have something to scroll.
class PlanKeysTest : public PlanWindowTest {
protected:
    void SetUp() override
    {
        PlanWindowTest::SetUp();
        for (int n = 1; n <= 60; ++n)
            plannedHeifer(100 + n, QDate(2024, 4, 1));
    }
    int first() const { return form->FirstShown(); }
    int selectedRow() const { return form->ProjGrid->CurrentRow(); }
    // Sends the key to the week grid and runs the events, so that the scrolling is done before a
    // test reads the rows.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(form->ProjGrid, k, modifiers);
        QApplication::processEvents();
    }
};

TEST_F(PlanKeysTest, TheKeysOfTheAnimalGridsMoveAndScrollThroughTheAnimals)
{
    open();
    const int shown = form->ShownAnimals().size();
    // The sums below need more than a few rows shown and some animals out of view, so the test
    // stops here if the window gives neither.
    ASSERT_GT(shown, 3);
    ASSERT_LT(shown, 60);
    EXPECT_EQ(form->ProjScrollBar->maximum(), 60 - shown);
    // A page is one row less than shown, so one animal stays in view from page to page.
    EXPECT_EQ(form->ProjScrollBar->pageStep(), shown - 1);
    clickAnimal(0);

    // With Ctrl the selection goes to the last row shown without scrolling; the plain Down after
    // it has no row left and scrolls by one.
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(selectedRow(), shown - 1);
    EXPECT_EQ(first(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(first(), 1);
    EXPECT_EQ(form->SelectedAnimal(), form->ShownAnimals()[size_t(shown - 1)].FodId);
    key(Qt::Key_PageDown);
    // With 20 rows shown the first row goes from 1 to 20, and the animal at the bottom of the old
    // page is now at the top.
    EXPECT_EQ(first(), 1 + shown - 1);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(first(), 60 - shown);
    EXPECT_EQ(form->ShownAnimals().back().Number, "160");
    // Ctrl with Page Up goes to the top row shown; from there a plain Up scrolls back by one.
    key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(selectedRow(), 0);
    key(Qt::Key_Up);
    EXPECT_EQ(first(), 60 - shown - 1);
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(selectedRow(), 0);
    key(Qt::Key_PageUp);
    // With 20 rows shown the view started at 40, went to 39 with Up, and a page of 19 brings it to
    // 20.
    EXPECT_EQ(first(), 60 - shown - 1 - (shown - 1));
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(first(), 0);
    EXPECT_EQ(form->ShownAnimals().front().Number, "101");

    // Insert opens the editor of a new animal; Delete alone does nothing.
    bool editor = false;
    {
        ModalAnswerer answer([&](QWidget *w) {
            auto *dialog = qobject_cast<TDjurUppDlg *>(w);
            if (!dialog)
                return false;
            // Mode 0 is the editor opened for a new animal; it is cancelled, so the count of 60
            // below must hold.
            editor = dialog->FMode == 0;
            QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
            return true;
        });
        key(Qt::Key_Insert);
    }
    EXPECT_TRUE(editor);
    key(Qt::Key_Delete);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(form->AnimalCount(), 60);
}

TEST(BelPlanLayout, TheRowsShownFitTheWindowAndTheRowBuffer)
{
    // 19 for the months, a folded place section of 20, no sums: 21 pixels a row.
    EXPECT_EQ(BelAnimalRowsShown(600, 19, 20, 0, 500), (600 - 39) / 21);
    // There is room for 26 rows, but five animals need no more than five.
    EXPECT_EQ(BelAnimalRowsShown(600, 19, 20, 0, 5), 5);
    // The height would hold 188 rows; the row buffer ends it at 100.
    EXPECT_EQ(BelAnimalRowsShown(4000, 19, 20, 0, 500), 100);
    // From 58 there would be two animals left for ten rows, so the start is drawn back to 60 - 10
    // = 50.
    EXPECT_EQ(BelFirstShown(58, 60, 10), 50);
    EXPECT_EQ(BelFirstShown(3, 60, 10), 3);
    EXPECT_EQ(BelAnimalScroll(60, 10).Maximum, 50);
    // One row less than shown would be 0 here, so the page step is kept at 1.
    EXPECT_EQ(BelAnimalScroll(1, 1).PageStep, 1);
    // The weeks begin on 23 December, 30 December and 6 January; the second is already ISO week 1
    // of 2025.
    EXPECT_EQ(BelWeekLabels(QDate(2024, 12, 23), 3), QStringList({"52", "01", "02"}));
    std::array<QString, 12> names;
    for (int m = 0; m < 12; ++m)
        names[size_t(m)] = QStringLiteral("M%1").arg(m + 1);
    const auto months = BelMonthColumns(QDate(2024, 3, 4), 30, names);
    // March from the 4th: 28 days of 31-pixel weeks; a 30-day April one pixel less.
    EXPECT_EQ(months[0].Width, 28 * 31 / 7);
    // In whole numbers 30 * 31 / 7 is 132, so the column is 131 pixels wide.
    EXPECT_EQ(months[1].Width, 30 * 31 / 7 - 1);
    EXPECT_EQ(months[1].Text, "M4 - 2024");
    // Thirty weeks reach no further than September, seven months, yet the list has 21 columns.
    EXPECT_EQ(months.size(), 21u);
}

} // namespace

namespace {

class PlanCommandsTest : public PlanWindowTest {};

TEST_F(PlanCommandsTest, WithoutAPlanTheMenuCreatesOneFirst)
{
    // Takes away the window that the fixture's SetUp stored, so that the menu command finds no
    // plan.
    exec(QStringLiteral("UPDATE dv_mjkprvar SET DASENPROV = NULL, ARVNSTART = NULL, ARVNSLUT = NULL"));
    globals->LatestTestDate = D("2024-02-20");
    animal(1, {{"ANLAKT", 2}, {"DAKALV", "2023-12-01"}});
    // The main window is built here and not by open, which demands a plan form and would fail when
    // the creation is cancelled.
    main = std::make_unique<TMainForm>(*globals);
    main->show();
    QApplication::setActiveWindow(main.get());
    {
        ModalAnswerer answer([](QWidget *w) {
            auto *create = qobject_cast<TSkapaBelPlanDlg *>(w);
            if (!create)
                return false;
            QTest::mouseClick(create->CancelBtn, Qt::LeftButton);
            return true;
        });
        ASSERT_TRUE(TestSupport::chooseMenuItem(main.get(), Qt::Key_F, Qt::Key_B));
    }
    // Cancelling the creation opens no plan window.
    EXPECT_EQ(TBelPlanForm::Find(*main), nullptr);
    {
        ModalAnswerer answer([](QWidget *w) {
            auto *create = qobject_cast<TSkapaBelPlanDlg *>(w);
            if (!create)
                return false;
            // Return takes the proposed window as it stands, from week 8 of 2024 and 77 weeks on,
            // which makes 78 weeks counted with the first.
            QTest::keyClick(create->focusWidget(), Qt::Key_Return);
            return true;
        });
        ASSERT_TRUE(TestSupport::chooseMenuItem(main.get(), Qt::Key_F, Qt::Key_B));
    }
    form = TBelPlanForm::Find(*main);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->PlanWindow().StartWeek, 202408);
    EXPECT_EQ(form->Weeks().Count, 78);
    EXPECT_EQ(form->AnimalCount(), 1);
}

TEST_F(PlanCommandsTest, OmrakningStoresTheCountsCreatesTheWindowAndCalculatesAgain)
{
    chooseRows(BelPlaceGroup, {0});
    // This date lies in week 10, the start of the plan already stored, so column 3 means week 13
    // both before and after the new calculation.
    globals->LatestTestDate = D("2024-03-05");
    open();
    typeCount(1, 3, QStringLiteral("55"));
    // Added while the window is open, so it can appear in the plan only through the new
    // calculation.
    animal(1, {{"ANLAKT", 2}, {"DAKALV", "2023-12-01"}});
    {
        ModalAnswerer answer([](QWidget *w) {
            auto *create = qobject_cast<TSkapaBelPlanDlg *>(w);
            if (!create)
                return false;
            // The focus starts in the end year; Tab then leads to the end week. Together they give
            // 202420, which is 11 weeks from week 10.
            QTest::keyClick(create->focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(create->focusWidget(), QStringLiteral("2024"));
            QTest::keyClick(create->focusWidget(), Qt::Key_Tab);
            QTest::keyClick(create->focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(create->focusWidget(), QStringLiteral("20"));
            QTest::mouseClick(create->OKBtn, Qt::LeftButton);
            return true;
        });
        clickTool("CalcBtn");
    }
    EXPECT_EQ(form->PlanWindow().EndWeek, 202420);
    EXPECT_EQ(form->Weeks().Count, 11);
    // The typed count was stored before and kept by the calculation.
    EXPECT_EQ(form->Weeks().Planned[0][3], 55);
    EXPECT_EQ(form->AnimalCount(), 1);
    // The cow calved in December and counts as milking in all 11 weeks.
    EXPECT_EQ(sums(bcMlk), std::vector<int>(11, 1));
}

TEST_F(PlanCommandsTest, AFailedCalculationIsShownAndLeavesThePlanAsItWas)
{
    const QString heifer = plannedHeifer(20, QDate(2024, 3, 20));
    animal(1, {{"ANLAKT", 2}, {"DAKALV", "2023-12-01"}});
    // The calculation's last step, the stamp of the day, fails.
    exec(QStringLiteral("CREATE TRIGGER stamp_fails BEFORE UPDATE OF DABELPLBER ON dv_mjkprvar "
                        "WHEN NEW.DABELPLBER IS NOT NULL BEGIN SELECT RAISE(ABORT, 'disken är full'); END"));
    open();
    // An ASSERT, because the lines below read the first message.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Beläggningsplanen kunde inte beräknas: ")));
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("disken är full")));
    // Neither the projection of the herd's cow nor any week was kept.
    EXPECT_EQ(text(QStringLiteral("SELECT IDFODID FROM dv_indprog")), heifer.toStdString());
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM dv_besprog")), "0");
    // The window opens in spite of the failure and shows the planned heifer, which was stored
    // before. The cow is absent, since her projection was not kept.
    EXPECT_EQ(form->AnimalCount(), 1);
}

TEST_F(PlanCommandsTest, TheChartOpensFromThePlanAndClosesWithIt)
{
    open();
    clickTool("GraphBtn");
    TBelPlanChartForm *chart = TBelPlanChartForm::Find(*main);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(main->ActiveChild(), chart);
    EXPECT_EQ(chart->Figures().Labels.size(), 21);
    bool settings = false;
    {
        // The same button opens the settings of the active window: the chart's here, the plan's
        // further down, once the plan has been activated again.
        ModalAnswerer answer([&](QWidget *w) {
            auto *dialog = qobject_cast<TBelChartInst *>(w);
            if (!dialog)
                return false;
            settings = true;
            QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
            return true;
        });
        clickTool("InstBtn");
    }
    EXPECT_TRUE(settings);
    // Leaving the plan for the chart disabled its commands.
    EXPECT_FALSE(main->Item(QStringLiteral("EditDeleteItem"))->isEnabled());

    main->MdiArea()->setActiveSubWindow(form->SubWindow());
    QApplication::processEvents();
    EXPECT_TRUE(main->Item(QStringLiteral("EditNewItem"))->isEnabled());
    // The settings item of a plan with its window open shows the colour mode at once.
    {
        ModalAnswerer answer([](QWidget *w) {
            auto *dialog = qobject_cast<TBelPlanInstDlg *>(w);
            if (!dialog)
                return false;
            QTest::mouseClick(dialog->ColorButton, Qt::LeftButton);
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
            return true;
        });
        clickTool("InstBtn");
    }
    EXPECT_TRUE(form->ColourMode());
    closeWindow();
    // Lets the closing of the chart finish before the windows are counted.
    QApplication::processEvents();
    EXPECT_EQ(TBelPlanChartForm::Find(*main), nullptr);
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
}

} // namespace
