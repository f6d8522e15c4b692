// The window "Djurenhetsberäkning": its input checks, the calculation over a range or a
// single day, the red mark at 1.41 units per hectare and the stored range and area.
#include "AnalysisTestSupport.h"

#include "Dateedit.h"
#include "RegDjE.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Flinta;

TEST(FlintaAnimalUnitsRules, TheRedMarkFollowsTheShownFigureAndNumbersTakeEitherSeparator)
{
    const struct {
        double perHectare;
        bool red;
    } marks[] = {{1.41, true}, {1.4099, false}, {1.40996, true}, {2.5, true}, {0, false}};
    for (const auto &m : marks)
        EXPECT_EQ(AnimalUnitsAboveLimit(m.perHectare), m.red) << m.perHectare;
    const struct {
        const char *text;
        bool ok;
        double value;
    } numbers[] = {{"12,5", true, 12.5}, {" 3.25 ", true, 3.25}, {"1a", false, 0}, {"", false, 0}};
    for (const auto &n : numbers) {
        bool ok = !n.ok;
        const double value = EndastFloatValue(QString::fromLatin1(n.text), &ok);
        EXPECT_EQ(ok, n.ok) << n.text;
        if (n.ok) {
            EXPECT_DOUBLE_EQ(value, n.value) << n.text;
        }
    }
}

// The herd of these tests is new: its bands and factors are the ones the window shows.
class FlintaAnimalUnitsWindow : public FlintaAnalysisFixture {
protected:
    TRegDjeDlg *open()
    {
        TRegDjeDlg *form = openFromMenu<TRegDjeDlg>("AnalysDjurenhetsberItem");
        if (form)
            main->Ovriga.Visafel = true; // input errors in a message box
        return form;
    }
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
};

TEST_F(FlintaAnimalUnitsWindow, WithoutAnEndDateTheStartDayIsCalculated)
{
    born(1, 2, "2005-01-01", 3);
    born(2, 2, "2005-01-01", 3);
    TRegDjeDlg *form = open();
    ASSERT_NE(form, nullptr);
    type(form->Dafrom, QStringLiteral("2011-03-01"));
    form->Dafrom->ApplyText();
    form->DaTom->clear();
    type(form->areal, QStringLiteral("1"));
    form->antack->clear();
    QTest::mouseClick(form->bbnCalc, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(form->DaTom->text(), QStringLiteral("2011-03-01"));
    EXPECT_EQ(form->antack->text(), QStringLiteral("0"));
    EXPECT_EQ(form->la24->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("2,0000"));
    EXPECT_EQ(form->Label7->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_FALSE(form->pnlCalc->isVisible());
}

TEST_F(FlintaAnimalUnitsWindow, LettersAndAnAreaOfZeroAreRefused)
{
    TRegDjeDlg *form = open();
    ASSERT_NE(form, nullptr);
    type(form->Dafrom, QStringLiteral("2011-01-01"));
    type(form->DaTom, QStringLiteral("2011-12-31"));
    type(form->areal, QStringLiteral("1x"));
    EXPECT_EQ(boxes.texts(), QStringList({"Ej numeriskt värde!"}));
    EXPECT_EQ(main->Status().Text(), QStringLiteral("Fel i uppgifter"));

    boxes.clear();
    type(form->areal, QStringLiteral("0"));
    QTest::mouseClick(form->bbnCalc, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({"Arealen måste vara större än 0"}));
    EXPECT_TRUE(form->Label5->text().isEmpty());

    boxes.clear();
    form->areal->clear();
    QTest::mouseClick(form->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({"Areal måste anges"}));
    type(form->Dafrom, QStringLiteral("2012-01-01"));
    QTest::mouseClick(form->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("From datum får ej vara större än tom datum"));
    EXPECT_EQ(rows(QStringLiteral("SELECT DAFROM, AREAL FROM yr_dje")), QStringList({"NULL|NULL"}));
}

TEST_F(FlintaAnimalUnitsWindow, RegisteringStoresTheRangeAndAreaForTheNextOpening)
{
    TRegDjeDlg *form = open();
    ASSERT_NE(form, nullptr);
    type(form->Dafrom, QStringLiteral("2011-01-01"));
    type(form->DaTom, QStringLiteral("2011-12-31"));
    type(form->areal, QStringLiteral("12,5"));
    QTest::mouseClick(form->bbnRegister, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT DAFROM, DATOM, AREAL, AFAKTOR FROM yr_dje")),
              QStringList({"2011-01-01|2011-12-31|12.5|0"}));
    EXPECT_EQ(main->Status().Text(), QStringLiteral("Uppgifterna har registrerats"));
    EXPECT_EQ(main->ActiveChild(), nullptr);

    TRegDjeDlg *again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Dafrom->text(), QStringLiteral("2011-01-01"));
    EXPECT_EQ(again->DaTom->text(), QStringLiteral("2011-12-31"));
    EXPECT_EQ(again->areal->text(), QStringLiteral("12,5"));
}

TEST_F(FlintaAnimalUnitsWindow, TheFieldsKeepTheWidthOfTheirTexts)
{
    TRegDjeDlg *form = open();
    ASSERT_NE(form, nullptr);
    main->resize(1366, 768);
    QApplication::processEvents();
    ASSERT_GT(form->width(), 1000);
    for (QWidget *field : {static_cast<QWidget *>(form->Dafrom), static_cast<QWidget *>(form->DaTom),
                           static_cast<QWidget *>(form->areal), static_cast<QWidget *>(form->antack)})
        EXPECT_LE(field->width(), form->width() / 3) << field->objectName().toStdString();
}

TEST_F(FlintaAnimalUnitsWindow, ANewHerdAndAnEmptiedRowCountWithTheShownFactors)
{
    // Worked by hand over 2024 (366 days): the cow is in band C all year (1.0); the heifer
    // born in March 2023 is in band B all year (0.6); the calf born 1 July counts 183 days
    // in band A at 0.0; the bull bought 1 October at 33 months counts from 2 October, 91
    // days in band C; ten ewes give 1.5. Total 1 + 0.6 + 91/366 + 1.5 = 3.34863; per
    // hectare of 2 ha 1.67432.
    born(1, 2, "2018-01-01", 3);
    born(2, 2, "2023-03-15");
    born(3, 2, "2024-07-01");
    animal(4, 1, "2022-01-01", 0, "A", nullptr, "2024-10-01");
    journal(4, 1, "+", "INK", "2024-10-01");
    TRegDjeDlg *form = open();
    ASSERT_NE(form, nullptr);
    type(form->Dafrom, QStringLiteral("2024-01-01"));
    type(form->DaTom, QStringLiteral("2024-12-31"));
    type(form->areal, QStringLiteral("2"));
    type(form->antack, QStringLiteral("10"));
    const QStringList expected{"0,0000", "0,6000", "1,2486", "1,5000", "3,3486", "1,6743", "1", "1", "2", "10"};
    const auto shown = [form] {
        QStringList out;
        for (QLabel *label : {form->lv0, form->lv6, form->lv24, form->lvt, form->Label5, form->Label7, form->la0,
                              form->la6, form->la24, form->lat})
            out << label->text();
        return out;
    };
    QTest::mouseClick(form->bbnCalc, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(shown(), expected);

    // A herd made before the factors were delivered has them empty: the same figures, and
    // registering the range gives the row the factors it was counted with.
    exec(QStringLiteral("UPDATE yr_dje SET AALDER = NULL, BALDER = NULL, AFAKTOR = NULL, BFAKTOR = NULL, CFAKTOR = NULL"));
    for (QLabel *label : {form->lv6, form->Label5})
        label->clear();
    QTest::mouseClick(form->bbnCalc, Qt::LeftButton);
    EXPECT_EQ(shown(), expected);
    QTest::mouseClick(form->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("SELECT AALDER, BALDER, AFAKTOR, BFAKTOR, CFAKTOR, AREAL FROM yr_dje")),
              QStringList({"6|24|0|0.6|1|2"}));
}
