// "Medellaktationskurvor" offscreen, opened from the menu and driven by keys and clicks:
// the range checks of the monthly values, the yields per year, the recalculations through
// the tool button "Omräkning", the save when the window is left, and the chart.
#include "LactationTestSupport.h"
#include "ModalAnswerer.h"

#include "MainForm.h"
#include "MenuKeys.h"
#include "Medlakt.h"
#include "OmLakt.h"
#include "YnkBer.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QtCharts/QLineSeries>

namespace {

class MedLaktFormTest : public LactationFixture {
protected:
    void SetUp() override
    {
        LactationFixture::SetUp();
        Globals = globals.get();
        // Standard curves: 20 kg in months 1..10 of the working curves, 25 kg in the
        // calculated ones.
        for (int kind : {0, 1})
            for (int group = 1; group <= 3; ++group) {
                QStringList sets;
                for (int n = 1; n <= 15; ++n)
                    sets << QStringLiteral("KGMLKMAN%1 = %2, PCFETT%1 = %3, PCPROT%1 = %4")
                                .arg(n)
                                .arg(n <= 10 ? (kind == 0 ? 25 : 20) : 0)
                                .arg(n <= 10 ? 4.0 : 0)
                                .arg(n <= 10 ? 3.4 : 0);
                exec(QStringLiteral("INSERT INTO dv_beslaktk (KDDJUR, KDBER, PCSANKHEL, PCSANK150, PCSANKFETT) "
                                    "VALUES (?, ?, 100, 100, 100)"),
                     {group, kind});
                exec(QStringLiteral("UPDATE dv_beslaktk SET %1 WHERE KDDJUR = ? AND KDBER = ?").arg(sets.join(u',')),
                     {group, kind});
            }
        cow(1, 2);
        main = std::make_unique<TMainForm>(*globals);
        main->resize(1300, 720);
        main->show();
        QApplication::setActiveWindow(main.get());
        QApplication::processEvents();
        main->UpdateMenuItems();
    }
    void TearDown() override
    {
        main.reset();
        Globals = nullptr;
        LactationFixture::TearDown();
    }
    TMedLaktForm *open()
    {
        if (!TestSupport::chooseMenuItem(main.get(), Qt::Key_F, Qt::Key_L)) // "Medel&laktationskurvor"
            return nullptr;
        QApplication::processEvents();
        return TMedLaktForm::Find(*main);
    }
    // Clicks the main window's tool button of the command.
    void clickTool(const char *name)
    {
        QWidget *button = main->ToolBar()->widgetForAction(main->Item(QString::fromLatin1(name)));
        ASSERT_TRUE(button && button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Types a text into a month's field and leaves it with Tab.
    static void type(QLineEdit *edit, const QString &text)
    {
        // The main window is the active one again once a dialog over it has closed.
        QApplication::setActiveWindow(edit->window());
        QTest::mouseClick(edit, Qt::LeftButton);
        // Ctrl+A may be the main window's "Sorter&a...": the text is marked with Shift+Home.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // "Omräkning" answered with a choice (0 restore, 1 whole curve, 2 after 150 days,
    // 3 fat), a per cent and first calvers only.
    void recalculate(int choice, const QString &percent = QString())
    {
        ModalAnswerer answer([&](QWidget *w) {
            auto *dialog = qobject_cast<TOmBerLaktDlg *>(w);
            if (!dialog)
                return false;
            QTest::mouseClick(dialog->RadioButtons[size_t(choice)], Qt::LeftButton);
            QLineEdit *edits[4] = {nullptr, dialog->uteHSANKHEL, dialog->uteHSANK150, dialog->uteHSANKFETT};
            if (edits[choice]) {
                QTest::keyClick(edits[choice], Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edits[choice], percent);
            }
            for (int g = 0; g < 3; ++g)
                if (dialog->GroupBoxes[size_t(g)]->isEnabled() && dialog->GroupBoxes[size_t(g)]->isChecked() != (g == 0))
                    QTest::mouseClick(dialog->GroupBoxes[size_t(g)], Qt::LeftButton);
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
            return true;
        });
        clickTool("CalcBtn");
    }
    static QStringList milk(const TMedLaktForm *w)
    {
        QStringList texts;
        for (const QLineEdit *e : w->EditMjk)
            texts << e->text();
        return texts;
    }

    std::unique_ptr<TMainForm> main;
};

TEST_F(MedLaktFormTest, OutOfRangeEntriesAreRefusedAndRestored)
{
    TMedLaktForm *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Medellaktationskurvor");
    type(w->EditMjk[0], QStringLiteral("100"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().first().toStdString(),
              "100 är inte ett giltigt värde för fältet 'Mjölk kg'. Giltigt område är 0,0 till 99,9");
    EXPECT_EQ(w->EditMjk[0]->text(), "20,0");
    type(w->EditFett[2], QStringLiteral("20"));
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts().last().contains("'Fett %'. Giltigt område är 0,00 till 19,99"));
    EXPECT_EQ(w->EditFett[2]->text(), "4,00");
    // Neither was an edit: the basis is not grayed.
    EXPECT_FALSE(w->Data().Group(1).Edited);

    // A letter never reaches the field; the decimal comma does.
    type(w->EditMjk[1], QStringLiteral("2x1,5"));
    EXPECT_EQ(w->EditMjk[1]->text(), "21,5");
    EXPECT_TRUE(w->Data().Group(1).Edited);
    EXPECT_DOUBLE_EQ(w->Data().Group(1).Milk[1], 21.5);
}

TEST_F(MedLaktFormTest, YieldPerYearOnEachBasis)
{
    TMedLaktForm *w = open();
    ASSERT_TRUE(w);
    // Standard curves: the months' sum times 30.44; the counts are hidden.
    EXPECT_EQ(w->MaskEditNew1->text(), "6088");
    EXPECT_EQ(w->MaskEditNew2->text(), QString::number(10 * EcmKg(20 * 30.44, 4.0, 3.4)));
    EXPECT_FALSE(w->EditAntal[0]->isVisible());
    clickTool("CloseBtn");

    // From test milkings without any test or dry test in the group: 0.
    exec(QStringLiteral("UPDATE dv_beslaktk SET DAPRSENBER = '2024-10-15', ANTSIN = 0"));
    w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->EditAntal[0]->isVisible());
    EXPECT_EQ(w->MaskEditNew1->text(), "0");
    EXPECT_EQ(w->MaskEditNew2->text(), "0");
    EXPECT_EQ(w->PrMjUppPanel[0]->text(), "Provmjölkning:2024-10-15");
}

TEST_F(MedLaktFormTest, RaisingLoweringAndRestoring)
{
    TMedLaktForm *w = open();
    ASSERT_TRUE(w);
    recalculate(1, QStringLiteral("5"));
    recalculate(1, QStringLiteral("5"));
    EXPECT_EQ(w->SankHelPanel[0]->text(), "+10% hela laktationen");
    EXPECT_EQ(w->SankHelPanel[1]->text(), "");
    EXPECT_EQ(w->EditMjk[0]->text(), "22,1");

    recalculate(2, QStringLiteral("5"));
    EXPECT_EQ(w->Sank150Panel[0]->text(), "-5,0% efter 150 dagar");
    const QStringList after = milk(w);
    EXPECT_EQ(after.mid(0, 5), QStringList(5, QStringLiteral("22,1")));
    EXPECT_EQ(after.mid(5, 5), QStringList(5, QStringLiteral("20,9")));

    // An edit grays the basis; restoring takes the calculated curves and clears it all.
    type(w->EditMjk[0], QStringLiteral("30"));
    EXPECT_TRUE(w->Data().Group(1).Edited);
    recalculate(0);
    EXPECT_FALSE(w->Data().Group(1).Edited);
    EXPECT_EQ(w->SankHelPanel[0]->text(), "");
    EXPECT_EQ(w->Sank150Panel[0]->text(), " ");
    EXPECT_EQ(w->SankFettPanel[0]->text(), " ");
    EXPECT_EQ(milk(w).first(), "25,0");
    EXPECT_FALSE(w->PrMjUppPanel[0]->styleSheet().contains("#808080"));
}

TEST_F(MedLaktFormTest, EditsAreSavedToTheWorkingCurveWhenTheWindowIsLeft)
{
    TMedLaktForm *w = open();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->RadioGroup1[1], Qt::LeftButton);
    EXPECT_EQ(w->GroupBox2->title(), "2:a kalvare");
    type(w->EditProt[4], QStringLiteral("3,55"));
    clickTool("CloseBtn");
    EXPECT_EQ(curve(1, 2, QStringLiteral("PCPROT5, KDGRAYED")), "3.55|1");
    EXPECT_EQ(curve(1, 1, QStringLiteral("PCPROT5, KDGRAYED")), "3.4|0");
    EXPECT_EQ(curve(0, 2, QStringLiteral("PCPROT5, KDGRAYED")), "3.4|0");

    // Opened again, the edit and its gray mark are there.
    w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Data().Group(2).Edited);
    EXPECT_TRUE(w->PrMjUppPanel[1]->styleSheet().contains("#808080"));
}

TEST_F(MedLaktFormTest, AHiddenGroupDrawsNoLine)
{
    exec(QStringLiteral("UPDATE dv_mjkprvar SET LCHLAKT1 = 1, LCHLAKT2 = 0, LCHLAKT3 = 1, LCHTYP = 1"));
    TMedLaktForm *w = open();
    ASSERT_TRUE(w);
    const QList<QAbstractSeries *> series = w->ChartFX1->chart()->series();
    ASSERT_EQ(series.size(), 3);
    const auto *first = static_cast<QLineSeries *>(series[0]);
    EXPECT_EQ(first->count(), 15);
    EXPECT_EQ(first->name(), "Kalvn nr 1");
    EXPECT_EQ(first->pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(static_cast<QLineSeries *>(series[1])->count(), 0);
    EXPECT_EQ(static_cast<QLineSeries *>(series[2])->pen().color(), QColor(0x80, 0x80, 0x80));
}

} // namespace
