// The occupancy-plan window in the main window on a fixture herd, driven by the mouse and
// the keys: its sections and folds, the planned counts, the animals added, changed and
// deleted against a full count, zoom, colours, the keys of the animal grids, and the main
// window's commands around it.
#include "OccupancyTestSupport.h"

#include "Belchart.h"
#include "Belplan.h"
#include "BelplanGrid.h"
#include "BelplanLayout.h"
#include "Djuppg.h"
#include "MainForm.h"
#include "ModalAnswerer.h"
#include "PRepDef.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

class PlanWindowTest : public OccupancyFixture {
protected:
    void SetUp() override
    {
        OccupancyFixture::SetUp();
        plan(StartWeek, 202430); // 21 weeks from 2024-03-04
        exec(QStringLiteral("UPDATE dv_mjkprvar SET DABELPLBER = NULL"));
        Globals = globals.get();
    }
    void TearDown() override
    {
        main.reset();
        QApplication::processEvents();
        Globals = nullptr;
        OccupancyFixture::TearDown();
    }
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
        const QString fodId = QStringLiteral("071234560%1__2").arg(number, 3, 10, QLatin1Char('0'));
        progRow(fodId, {{"IDBONR", number}, {"DAING", entry}, {"DAINSBET1", entry.addDays(21)}});
        return fodId;
    }
    void open()
    {
        // The menu command is open to a herd with animals.
        if (text(QStringLiteral("SELECT COUNT(*) FROM dv_indakt")) == "0")
            animal(999, {{"KDHKAT", 6}});
        if (!main) {
            main = std::make_unique<TMainForm>(*globals);
            main->resize(1366, 768);
            main->show();
            QApplication::setActiveWindow(main.get());
        }
        main->Item(QStringLiteral("FuncBelPlanItem"))->trigger();
        // The calculation's progress window has come and gone.
        QApplication::setActiveWindow(main.get());
        QApplication::processEvents();
        QTest::qWait(5);
        form = TBelPlanForm::Find(*main);
        ASSERT_NE(form, nullptr) << boxes.texts().join(u'|').toStdString();
    }
    void closeWindow()
    {
        main->Item(QStringLiteral("FileCloseItem"))->trigger();
        QApplication::processEvents();
        form = nullptr;
    }
    // A full count of the plan as it stands, without the window.
    TBelpCounters fullCount()
    {
        TBelpBer calculation(*globals);
        calculation.LoadParameters();
        calculation.WeeklyTotals();
        return calculation.Counters();
    }
    std::vector<int> sums(int category)
    {
        const TBelPlanWeeks &weeks = form->Weeks();
        return std::vector<int>(weeks.Totals[category].begin(), weeks.Totals[category].begin() + weeks.Count);
    }
    std::vector<int> counted(const TBelpCounters &counters, int category)
    {
        return std::vector<int>(counters[category].begin(), counters[category].begin() + form->Weeks().Count);
    }
    void clickAnimal(int row, int column = 3)
    {
        QTest::mouseClick(form->ProjGrid->viewport(), Qt::LeftButton, {}, form->ProjGrid->CellCentre(row, column));
    }
    // Clicks a planned-count cell and types the text into it as keys, then Enter.
    void typeCount(int row, int column, const QString &typed)
    {
        QTest::mouseClick(form->PlatsGrid->viewport(), Qt::LeftButton, {}, form->PlatsGrid->CellCentre(row, column));
        for (QChar ch : typed)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    int rowOf(const QString &fodId)
    {
        for (size_t r = 0; r < form->ShownAnimals().size(); ++r)
            if (form->ShownAnimals()[r].FodId == fodId)
                return int(r);
        return -1;
    }

    std::unique_ptr<TMainForm> main;
    TBelPlanForm *form = nullptr;
};

TEST_F(PlanWindowTest, AHerdWithoutAnimalsOrChosenRowsShowsFoldedSectionsAndThePlusButtonChooses)
{
    open();
    EXPECT_EQ(form->Weeks().Count, 21);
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
    EXPECT_EQ(text(QStringLiteral("SELECT IDCOLUMN, IDSELECTED FROM dv_beldef WHERE IDGROUP = 0 ORDER BY IDCOLUMN")),
              "0|1,1|-1,2|-1,3|-1,4|-1,5|-1");
}

TEST_F(PlanWindowTest, APlannedCountCarriesForwardAndIsStoredWhenTheWindowIsLeft)
{
    chooseRows(BelPlaceGroup, {0});
    open();
    ASSERT_TRUE(form->PlacesShown());
    typeCount(1, 10, QStringLiteral("120"));
    const TBelpWeekCounts &milking = form->Weeks().Planned[0];
    EXPECT_EQ(milking[9], 0);
    EXPECT_EQ(milking[10], 120);
    EXPECT_EQ(milking[20], 120);
    EXPECT_EQ(form->PlatsGrid->CellText(1, 15), "120");

    typeCount(1, 12, QStringLiteral("10000"));
    EXPECT_EQ(boxes.texts(), QStringList{"Man får inte ange mer än 9999 koplatser "});
    EXPECT_EQ(milking[12], 120);

    closeWindow();
    EXPECT_EQ(text(QStringLiteral("SELECT ANPLMLK FROM dv_besprog WHERE VENR IN (202419, 202420, 202430) ORDER BY VENR")),
              "0,120,120");
}

} // namespace
