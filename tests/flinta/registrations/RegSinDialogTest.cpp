// The drying-off and disease-report windows driven as a user does: keys into the barn
// number and the date, clicks on the buttons, the answers of the message boxes, with
// Visafel on and off.
#include "FlintaHerdProgramFixture.h"
#include "FlintaTestSupport.h"

#include "Data.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "FlintaStartup.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "Main.h"
#include "MainStatus.h"
#include "RegDialog.h"
#include "Regsin.h"
#include "Regsjuk.h"
#include "SqliteDb.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

using namespace Flinta;

namespace {

class RegDialogTest : public FlintaHerdProgramFixture {
protected:
    TMainForm &start()
    {
        TMainForm &form = startWithHerd();
        // Cows 31 (calved), 34 (heifer), a departed 32 and a male 33.
        const char *animals[] = {
            "('SE', 123456, 301, 2, 20, 31, 'A', '2020-01-01', 2, '2024-01-10')",
            "('SE', 123456, 302, 2, 20, 32, 'U', '2020-01-01', 1, '2023-01-10')",
            "('SE', 123456, 303, 1, 20, 33, 'A', '2020-01-01', 0, NULL)",
            "('SE', 123456, 304, 2, 20, 34, 'A', '2022-01-01', 0, NULL)",
        };
        for (const char *animal : animals)
            exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                " KVKALV, DASENKALVN) VALUES ") + QString::fromLatin1(animal));
        return form;
    }
    QString value(const QString &sql)
    {
        QSqlQuery q(startup->Db()->HerdConnection());
        EXPECT_TRUE(q.exec(sql));
        return q.next() ? (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString()) : QString();
    }
    void enter(TRegDialog &dialog, const QString &barnNo, const QString &date)
    {
        dialog.cboLopNr->setFocus();
        dialog.cboLopNr->lineEdit()->selectAll();
        QTest::keyClick(dialog.cboLopNr->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(dialog.cboLopNr->lineEdit(), barnNo);
        dialog.daeDatum->setFocus();
        dialog.daeDatum->selectAll();
        QTest::keyClick(dialog.daeDatum, Qt::Key_Delete);
        QTest::keyClicks(dialog.daeDatum, date);
    }
    const QString today = QDate::currentDate().toString(Qt::ISODate);
};

TEST_F(RegDialogTest, DryingOffThroughKeysWithVisafelOnAndOff)
{
    TMainForm &form = start();
    auto *dialog = openFromMenu<TRegSinDlg>(form, "RegRegSinItem");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Registrera sinläggning"));
    // Only the present cows that have calved and have a birth date are offered.
    ASSERT_EQ(dialog->cboLopNr->count(), 1);
    EXPECT_EQ(dialog->cboLopNr->itemText(0), QStringLiteral("31"));
    EXPECT_FALSE(dialog->bbnDelete->isEnabled());
    EXPECT_FALSE(dialog->pnlBottom->isVisible());

    // The barn number takes digits only; tomorrow is refused as a field error.
    enter(*dialog, QStringLiteral("3a1"), QDate::currentDate().addDays(1).toString(Qt::ISODate));
    EXPECT_EQ(dialog->cboLopNr->currentText(), QStringLiteral("31"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Felaktigt datum")});
    EXPECT_TRUE(LabelIsRed(dialog->lblDatum));
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sin")), QStringLiteral("0"));

    // Today with a note: registered, the note emptied, date and barn number kept.
    enter(*dialog, QStringLiteral("31"), today);
    dialog->memAnt->setPlainText(QStringLiteral("inför kalvning"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_FALSE(LabelIsRed(dialog->lblDatum));
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Uppgifterna har registrerats"));
    EXPECT_EQ(value(QStringLiteral("SELECT ANT FROM yr_sin")), QStringLiteral("inför kalvning"));
    EXPECT_TRUE(dialog->memAnt->toPlainText().isEmpty());
    EXPECT_EQ(dialog->cboLopNr->currentText(), QStringLiteral("31"));
    EXPECT_TRUE(dialog->bbnDelete->isEnabled());
    EXPECT_TRUE(dialog->pnlBottom->isVisible());

    // The same date again with Visafel off: the label turns red, no box; the status line
    // tells the refusal.
    form.Ovriga.Visafel = false;
    boxes.clear();
    form.ClearStatus();
    dialog->memAnt->setPlainText(QStringLiteral("igen"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(LabelIsRed(dialog->lblDatum));
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_TRUE(dialog->memAnt->toPlainText().isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sin")), QStringLiteral("1"));

    // A departed animal's and a male's number: a status error even with Visafel off.
    for (const char *barnNo : {"32", "33"}) {
        enter(*dialog, QString::fromLatin1(barnNo), today);
        QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
        EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter")) << barnNo;
        EXPECT_TRUE(LabelIsRed(dialog->lblLopNr)) << barnNo;
        EXPECT_FALSE(dialog->bbnDelete->isEnabled()) << barnNo;
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
    // A heifer's number typed by hand is taken.
    enter(*dialog, QStringLiteral("34"), today);
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sin")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT MAX(IDLOPNR) FROM yr_sandcdb")),
              value(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")));
}

TEST_F(RegDialogTest, TheStatusLineFollowsEachOutcomeAndABadDateIsToldOnce)
{
    TMainForm &form = start();
    auto *dialog = openFromMenu<TRegSinDlg>(form, "RegRegSinItem");
    ASSERT_NE(dialog, nullptr);

    // A date that is no date: the date field's own message, once; nothing written.
    enter(*dialog, QStringLiteral("31"), QStringLiteral("2024-02-30"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("2024-02-30 är inte ett giltigt datum!")});
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sin")), QStringLiteral("0"));

    enter(*dialog, QStringLiteral("31"), today);
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Uppgifterna har registrerats"));

    // The same day again: the box and the status line say the same. The red blink runs
    // once the box is closed, however long it stood open.
    boxes.clear();
    const Host::MessageBoxHandler recorder = Host::SetMessageBoxHandler([&form](const Host::MessageBoxRequest &) {
        for (int tick = 0; tick < 6; ++tick)
            form.Status().FelTimerTimer(); // the blinking ends while the box is open
        return int(Host::IdOk);
    });
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    Host::SetMessageBoxHandler(recorder);
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_TRUE(form.Status().FelTimer()->isActive());
    EXPECT_EQ(form.Status().Background(), TMainStatus::Red());

    // A removal says so.
    boxes.answer(mrYes);
    QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Registreringen borttagen"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sin")), QStringLiteral("0"));
}

TEST_F(RegDialogTest, FieldsAndButtonsKeepTheirPlacesWhenTheGridComesAndGoes)
{
    TMainForm &form = start();
    form.resize(1366, 768);
    exec(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND) VALUES"
                        " ('SE', 123456, 301, 2, 20, 31, '2024-02-01')"));
    for (const char *item : {"RegRegSinItem", "RegRegSjukItem"}) {
        SCOPED_TRACE(item);
        auto *dialog = openFromMenu<TRegDialog>(form, item);
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        const auto place = [dialog](QWidget *widget) { return widget->mapTo(dialog, QPoint(0, 0)); };
        ASSERT_FALSE(dialog->pnlBottom->isVisible());
        const QPoint button = place(dialog->bbnRegister), date = place(dialog->daeDatum);
        // The fields lie close together, not spread over the window.
        EXPECT_LT(place(dialog->daeDatum).y() - place(dialog->cboLopNr).y(), 3 * dialog->cboLopNr->height());
        enter(*dialog, QStringLiteral("31"), today); // a cow with rows: the grid comes
        QApplication::processEvents();
        if (QString::fromLatin1(item) == QLatin1String("RegRegSinItem")) {
            EXPECT_TRUE(dialog->pnlBottom->isVisible());
        }
        EXPECT_EQ(place(dialog->bbnRegister), button);
        EXPECT_EQ(place(dialog->daeDatum), date);
    }
}

TEST_F(RegDialogTest, RemovingTheLastDryingOffHidesTheGridAndTheListModeShowsTheQuery)
{
    TMainForm &form = start();
    exec(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND) VALUES"
                        " ('SE', 123456, 301, 2, 20, 31, '2024-02-01'), ('SE', 123456, 302, 2, 20, 32, '2023-03-01')"));
    exec(QStringLiteral("INSERT INTO yr_sandcdb (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, KDTYP, IDLOPNR)"
                        " VALUES ('SE', 123456, 301, 2, 20, '2024-02-01', 'SI', 1)"));
    auto *dialog = openFromMenu<TRegSinDlg>(form, "RegRegSinItem");
    ASSERT_NE(dialog, nullptr);

    // The list mode: the drying offs of present cows after their latest calving.
    QTest::mouseClick(dialog->bbnShowHide, Qt::LeftButton);
    EXPECT_EQ(dialog->bbnShowHide->text(), QStringLiteral("&Dölj sinlagda"));
    EXPECT_FALSE(dialog->bbnRegister->isEnabled());
    EXPECT_FALSE(dialog->bbnDelete->isEnabled());
    EXPECT_FALSE(dialog->pnlTop->isVisible());
    EXPECT_TRUE(dialog->lblInfo->isVisible());
    auto *model = dialog->dbgGrid->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Sen kalvn"));
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("31"));
    QTest::mouseClick(dialog->bbnShowHide, Qt::LeftButton);
    EXPECT_EQ(dialog->bbnShowHide->text(), QStringLiteral("&Visa sinlagda"));
    EXPECT_TRUE(dialog->bbnRegister->isEnabled());
    EXPECT_EQ(dialog->dbgGrid->model()->columnCount(), 3); // the table lacks the calving columns

    // Choosing the cow shows her drying off; removing it withdraws the unsent row.
    ChooseInOpenList(dialog->cboLopNr, 0);
    EXPECT_TRUE(dialog->bbnDelete->isEnabled());
    EXPECT_TRUE(dialog->pnlBottom->isVisible());
    boxes.answer(mrNo);
    QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sin")), QStringLiteral("2"));
    boxes.answer(mrYes);
    QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Skall registreringen tas bort?"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sin")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")), QStringLiteral("0"));
    EXPECT_FALSE(dialog->bbnDelete->isEnabled());
    EXPECT_FALSE(dialog->pnlBottom->isVisible());

    // A second request brings the open window back instead of a new one.
    form.Item(QStringLiteral("RegRegSinItem"))->trigger();
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 1);
    QTest::mouseClick(dialog->bbnClose, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(form.NavigatorSource, nullptr);
}

TEST_F(RegDialogTest, ADuplicateDiseaseTurnsBothLabelsRed)
{
    TMainForm &form = start();
    auto *dialog = openFromMenu<TRegSjukDlg>(form, "RegRegSjukItem");
    ASSERT_NE(dialog, nullptr);
    // Heifers are offered too, departed animals and males are not.
    EXPECT_EQ(dialog->cboLopNr->count(), 2);

    enter(*dialog, QStringLiteral("34"), today);
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Sjukdom måste registreras")});
    EXPECT_TRUE(LabelIsRed(dialog->lblSjukdom));
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter")); // the checking is over

    ChooseInOpenList(dialog->cboSjukdom, 2); // Mastit
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT SJUKDOM FROM yr_sjuk")), QStringLiteral("73"));
    EXPECT_EQ(dialog->cboSjukdom->currentIndex(), -1);
    ASSERT_EQ(dialog->dbgGrid->model()->rowCount(), 1);
    EXPECT_EQ(dialog->dbgGrid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Sjukdom"));
    EXPECT_EQ(dialog->dbgGrid->model()->index(0, 3).data().toString(), QStringLiteral("Mastit"));

    boxes.clear();
    ChooseInOpenList(dialog->cboSjukdom, 2);
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Denna sjukdom finns redan registrerat på detta datum")});
    EXPECT_TRUE(LabelIsRed(dialog->lblDatum));
    EXPECT_TRUE(LabelIsRed(dialog->lblSjukdom));
    EXPECT_FALSE(LabelIsRed(dialog->lblLopNr));
    EXPECT_EQ(dialog->cboSjukdom->currentIndex(), -1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sjuk")), QStringLiteral("1"));
}

} // namespace
