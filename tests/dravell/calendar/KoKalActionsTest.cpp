// The cow calendar's actions under the offscreen platform: deleting and adding animals,
// the dialogs of double-clicked cells, the running-number and settings commands, and
// batch entry from the right mouse button.
#include "CalendarTestSupport.h"

#include "BatchEntry.h"
#include "DataSetMem.h"
#include "ChLopNr.h"
#include "DrStatus.h"
#include "KalInst.h"
#include "KoKalData.h"
#include "KoKalForm.h"
#include "KoKalFormGrid.h"
#include "NyttDjur.h"
#include "TjurIdEdit.h"
#include "YnkBer.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Dravell;

namespace {

// Fixture with four animals and the calendar form open on them. The tests drive the form through
// grid cells, keys and menu items, then compare what the herd database holds afterwards, so a
// passing test shows that a change was stored and not merely displayed.
class KoKalActionsTest : public CalendarFixture {
protected:
    // The animals are inserted before the form is shown, so the calendar loads them when it opens.
    // A failed ASSERT here makes the test framework skip the test body, so the tests can use form
    // without checking it.
    void SetUp() override
    {
        CalendarFixture::SetUp();
        // 1: imported with test results; 2: entered by hand with test results; 3: imported,
        // no results, inseminated; 4: a young animal.
        addAnimal("071234560001152", 1, "KDANV, DAINSBET, KDDRSTAT, KDRAS2", "1, '2024-01-10', 32, 1");
        addAnimal("071234560002162", 2, "KDANV", "1");
        // KDMAN 2 is the mark that makes animal 2 hand-entered; the delete test relies on the
        // difference from animal 1.
        exec("UPDATE dv_indakt SET KDMAN = 2 WHERE IDBONR = 2");
        // The sire's parts are chosen so each can be told apart in the dialog: breeds 12 and 34
        // must show as "12/34", and FIDFOR 0 is a real value, distinct from NULL.
        addAnimal("071234560003172", 3, "KDANV, FKDRAS1, FKDRAS2, FIDSTAM, FIDTJC, FIDKODNR, FIDFOR, FIDBES, FIDONR",
                  "1, 12, 34, 4711, 5, 1234, 0, 55, 8");
        addAnimal("071234560004232", 4, "KDUD", "'True'");
        // Animals 1 and 2 both get a result row, so how they differ on deletion comes from their
        // origin and not from their results.
        for (const char *id : {"071234560001152", "071234560002162"})
            exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR) VALUES (?, 2401)", {QString::fromLatin1(id)});
        // The breed table lives in the common database, not the herd's, hence the separate call.
        // Breed 2 is the one picked later in the new-animal dialog.
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_rasins (KDRAS, BERASK, KDAKTIV) VALUES (1, 'SRB', 1), (2, 'SLB', 1)"));
        openMain();
        form = TKoKalForm::ShowCowCalendar(*main);
        ASSERT_NE(form, nullptr);
        QApplication::processEvents();
    }
    int column(const char *field) { return form->Model()->ColumnOf(QString::fromLatin1(field)); }
    // Rows are looked up by running number because a row's position changes when animals are added
    // or deleted. Gives -1 when the animal is not shown, which the delete test uses as its proof.
    int rowOf(int number)
    {
        for (int r = 0; r < form->Model()->rowCount(); ++r)
            if (form->Data().Value(r, QStringLiteral("IDBONR")).toInt() == number) return r;
        return -1;
    }
    // Moves the current cell, which the delete and running-number commands and batch entry start
    // from. Events are processed so the form has reacted before the command is given.
    void goTo(int number, const char *field)
    {
        form->Grid()->setCurrentIndex(form->Model()->index(rowOf(number), column(field)));
        QApplication::processEvents();
    }
    // Calls the form's handler directly instead of sending mouse events, so the result does not
    // depend on the cell being scrolled into view. A dialog handler has to be registered with
    // whenShown before this call, since the dialog is answered while the call runs.
    void doubleClick(int number, const char *field)
    {
        goTo(number, field);
        form->CellDoubleClicked(form->Model()->index(rowOf(number), column(field)));
        QApplication::processEvents();
    }
    QString cell(int number, const char *field)
    {
        return form->Model()->data(form->Model()->index(rowOf(number), column(field))).toString();
    }
    TKoKalForm *form = nullptr;
};

// Covers three outcomes on one herd: refused outright, asked and declined, asked and confirmed.
// The boxes are cleared between them so each comparison sees just its own messages.
TEST_F(KoKalActionsTest, DeleteRefusesAnImportedAnimalWithResultsAndTakesAHandEnteredOnesResults)
{
    goTo(1, "BENAMN");
    QTest::keyClick(main.get(), Qt::Key_Delete, Qt::ControlModifier);
    // The list holds the refusal alone, so the animal is turned down before any "Radera djur?"
    // question is put.
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Du kan inte radera ett djur som har\nfoder- eller avkastningsuppgifter!")});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indakt WHERE IDBONR = 1"), QStringList{"1"});

    // Asked first: No keeps the animal.
    boxes.clear();
    goTo(3, "BENAMN");
    // The answer is queued before the key press because the question is put while the key is being
    // handled.
    boxes.answer(Host::IdNo);
    QTest::keyClick(main.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Radera djur?")});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indakt WHERE IDBONR = 3"), QStringList{"1"});

    // A hand-entered animal goes with its test-day results.
    boxes.clear();
    goTo(2, "BENAMN");
    boxes.answer(Host::IdYes);
    // Deletes through the toolbar item this time, so both the shortcut and the button are
    // exercised.
    main->Item(QStringLiteral("DeleteBtn"))->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Radera djur?")});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indakt WHERE IDBONR = 2"), QStringList{"0"});
    // Animal 1's result row must survive: the delete is limited to the birth identity of the
    // removed animal.
    EXPECT_EQ(rows("SELECT IDFODID FROM dv_indpmfod"), QStringList{"071234560001152"});
    EXPECT_EQ(rowOf(2), -1);
}

// Animal 3 has no DAINSBET and animal 1 has 2024-01-10, so the two double clicks differ in whether
// there is an insemination to judge.
TEST_F(KoKalActionsTest, StatusDoubleClickNeedsAnInsemination)
{
    bool opened = false;
    whenShown<TDrStatusDlg>([&](TDrStatusDlg &dialog) {
        opened = true;
        dialog.reject();
    });
    doubleClick(3, "DRSTATSTR");
    EXPECT_FALSE(opened);
    // The first handler was never used; it is withdrawn so that it cannot reject the dialog the
    // second half expects.
    stopWaiting();

    // With one, preset with the detailed code; "Ej dräktig" gives 1.
    whenShown<TDrStatusDlg>([&](TDrStatusDlg &dialog) {
        opened = true;
        // The stored KDDRSTAT is 32, and the dialog has to translate that detailed code to the
        // button at index 2.
        EXPECT_TRUE(dialog.Buttons.at(2)->isChecked());
        dialog.Buttons.at(1)->click();
        dialog.accept();
    });
    doubleClick(1, "DRSTATSTR");
    // Accepting the dialog must leave no open edit; the value is expected in the database without
    // any further post.
    EXPECT_FALSE(form->Data().Editing());
    EXPECT_TRUE(opened);
    EXPECT_EQ(rows("SELECT KDDRSTAT FROM dv_indakt WHERE IDBONR = 1"), QStringList{"1"}) << boxes.texts().join(u'|').toStdString();
}

// Three rounds on the same animal, each building on what the previous one stored: change the
// breed, keep an unlisted association, then remove the sire.
TEST_F(KoKalActionsTest, SireDialogShowsTheStoredSireAndRemoveEmptiesIt)
{
    whenShown<TTjurIdEditDlg>([](TTjurIdEditDlg &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Far"));
        EXPECT_EQ(dialog.edtRas->text(), QStringLiteral("12/34"));
        EXPECT_EQ(dialog.edtStbNr->text(), QStringLiteral("4711"));
        EXPECT_EQ(dialog.cbFFor->currentText(), QStringLiteral("SE"));
        // Only a breed: stored as the second breed; association 0 is kept.
        dialog.edtRas->setText(QStringLiteral("12"));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    doubleClick(3, "FIDSTR");
    // FKDRAS1 goes from 12 to NULL and FKDRAS2 from 34 to 12, while the untouched herdbook number,
    // association and herd stay as they were.
    EXPECT_EQ(rows("SELECT FKDRAS1, FKDRAS2, FIDSTAM, FIDFOR, FIDBES FROM dv_indakt WHERE IDBONR = 3"),
              QStringList{"NULL|12|4711|0|55"});

    // An association the list does not offer is kept.
    exec("UPDATE dv_indakt SET FIDFOR = 52 WHERE IDBONR = 3");
    // The update above went straight to the database, so the calendar must reread the row before
    // the dialog can be preset with 52.
    form->Data().Refresh();
    whenShown<TTjurIdEditDlg>([](TTjurIdEditDlg &dialog) {
        // Index -1 means nothing is selected. Pressing OK in that state must not be taken as a
        // choice of "no association", or 52 would be lost.
        EXPECT_EQ(dialog.cbFFor->currentIndex(), -1);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    doubleClick(3, "FIDSTR");
    EXPECT_EQ(rows("SELECT FIDFOR, FIDBES FROM dv_indakt WHERE IDBONR = 3"), QStringList{"52|55"});

    whenShown<TTjurIdEditDlg>([](TTjurIdEditDlg &dialog) { QTest::mouseClick(dialog.DeleteBtn, Qt::LeftButton); });
    doubleClick(3, "FIDSTR");
    // All eight sire columns are checked, since one left behind would still give the animal part
    // of a sire identity.
    EXPECT_EQ(rows("SELECT FKDRAS1, FKDRAS2, FIDSTAM, FIDTJC, FIDKODNR, FIDFOR, FIDBES, FIDONR FROM dv_indakt WHERE IDBONR = 3"),
              QStringList{"NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"});
    EXPECT_TRUE(cell(3, "FIDSTR").isEmpty());
}

TEST_F(KoKalActionsTest, NewAnimalGetsItsIdentityAndTheHerdsDefaults)
{
    // These herd settings differ from each other (1 and 0), so the new row shows whether each
    // default was taken from its own column.
    exec("UPDATE dv_besvar SET KDFKTILL = 1, KDDRTILL = 0, ANBERDAGFR = 5");
    // Letters in the running number: refused, and a cancelled dialog adds no row.
    whenShown<TNyttDjurDlg>([&](TNyttDjurDlg &dialog) {
        EXPECT_FALSE(dialog.cbKoen->isEnabled());
        dialog.edtFBes->setText(QStringLiteral("123"));
        dialog.edtFOnr->setText(QStringLiteral("45"));
        dialog.edtFAar->setText(QStringLiteral("2019"));
        dialog.edtLopNr->setText(QStringLiteral("ab"));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        // Still visible after OK means the input was refused; the dialog then has to be rejected,
        // or the command would not return.
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    main->Item(QStringLiteral("EditNewItem"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indakt"), QStringList{"4"});
    // A cancelled dialog must not leave a half-made row in edit, where a later post could store
    // it.
    EXPECT_FALSE(form->Data().Editing());

    whenShown<TNyttDjurDlg>([&](TNyttDjurDlg &dialog) {
        dialog.edtFBes->setText(QStringLiteral("123"));
        dialog.edtFOnr->setText(QStringLiteral("45"));
        dialog.edtFAar->setText(QStringLiteral("2019"));
        dialog.edtLopNr->setText(QStringLiteral("17"));
        dialog.cbRas1->setCurrentIndex(2);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    main->Item(QStringLiteral("EditNewItem"))->trigger();
    QApplication::processEvents();
    // The identity is built from the typed parts: association 00, herd 000123, number 0045, year
    // 19, sex 2. A single breed is stored in KDRAS2 with KDRAS1 NULL.
    EXPECT_EQ(rows("SELECT IDBONR, KDMAN, KDANV, KDRAS1, KDRAS2, IDDJGRP, KDFKTILL, KDDRTILL, KDBERDAGFR, KDAMKO "
                   "FROM dv_indakt WHERE IDFODID = '000001230045192'"),
              QStringList{"17|1|1|NULL|2|0|1|0|1|0"});
    EXPECT_EQ(form->Data().Value(form->Data().CurrentRow(), QStringLiteral("IDBONR")).toInt(), 17);
}

TEST_F(KoKalActionsTest, ChangeRunningNumberFromTheMenu)
{
    goTo(3, "BENAMN");
    whenShown<TChLopNrDlg>([](TChLopNrDlg &dialog) {
        EXPECT_EQ(dialog.edtLopNr->text(), QStringLiteral("3"));
        dialog.edtLopNr->setText(QStringLiteral("33"));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    // ASSERT stops the test here if the item is disabled, so the command is not run in a state
    // where the user could not reach it.
    ASSERT_TRUE(main->Item(QStringLiteral("EditMoveItem"))->isEnabled());
    main->Item(QStringLiteral("EditMoveItem"))->trigger();
    QApplication::processEvents();
    // The row is found by birth identity because the running number is the very thing that
    // changed.
    EXPECT_EQ(rows("SELECT IDBONR FROM dv_indakt WHERE IDFODID = '071234560003172'"), QStringList{"33"}) << boxes.texts().join(u'|').toStdString();
}

TEST_F(KoKalActionsTest, RightButtonOpensBatchEntryOnlyForBatchColumnsWithoutModifiers)
{
    int opened = 0;
    // Makes the cell current and then clicks its centre. visualRect gives viewport coordinates,
    // which is why the click is sent to the viewport and not to the grid.
    const auto press = [&](const char *field, Qt::KeyboardModifiers modifiers) {
        goTo(1, field);
        const QRect cellRect = form->Grid()->visualRect(form->Grid()->currentIndex());
        QTest::mouseClick(form->Grid()->viewport(), Qt::RightButton, modifiers, cellRect.center());
        QApplication::processEvents();
    };
    // One handler waits through all three presses. The first two must leave it unused, so the
    // count is 1 after the last press.
    whenShown<TBatchEntryDlg>([&](TBatchEntryDlg &dialog) {
        ++opened;
        dialog.reject();
    });
    press("IDDJGRP", Qt::ControlModifier);
    press("BENAMN", Qt::NoModifier);
    EXPECT_EQ(opened, 0);
    press("IDDJGRP", Qt::NoModifier);
    EXPECT_EQ(opened, 1);
}

TEST_F(KoKalActionsTest, BatchEntryOfGroupsOnlyCowsAndOnlyGroupsOfTheHerd)
{
    // Groups 3 and 5 exist but 4 does not, which makes 4 a well-formed number that still has to be
    // refused.
    exec("INSERT INTO dv_besdjgrp (IDDJGRP) VALUES (3), (5)");
    whenShown<TBatchEntryDlg>([&](TBatchEntryDlg &dialog) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Source().isActive(); }, 5000)); // the lists fill once it is shown
        // The young animal is not offered, even after "<<".
        EXPECT_EQ(TBatchEntryDlg::RunningNumbers(dialog.Source()), (QList<int>{1, 2, 3}));
        QTest::mouseClick(dialog.IncAllBtn, Qt::LeftButton);
        EXPECT_EQ(TBatchEntryDlg::RunningNumbers(dialog.Destination()), (QList<int>{1, 2, 3}));
        dialog.Edit->setFocus();
        QTest::keyClicks(dialog.Edit, QStringLiteral("4"));
        // Leaving the field is what triggers the check, and the focus must come back so the user
        // can correct the value.
        QTest::keyClick(dialog.Edit, Qt::Key_Tab);
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("4 är inte ett godkänt värde för fältet 'Grp nr'.")});
        EXPECT_TRUE(dialog.Edit->hasFocus());
        dialog.Edit->setText(QStringLiteral("5"));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    goTo(1, "IDDJGRP");
    EXPECT_TRUE(form->BatchEntry(QPoint(10, 10)));
    // Animal 4 keeps its NULL group, so the entry reached the chosen cows and nothing else.
    EXPECT_EQ(rows("SELECT IDBONR, IDDJGRP FROM dv_indakt ORDER BY IDBONR"),
              (QStringList{"1|5", "2|5", "3|5", "4|NULL"}));
    EXPECT_EQ(cell(2, "IDDJGRP"), QStringLiteral("5"));
}

TEST_F(KoKalActionsTest, BatchWeightsFromHeartGirthByEachAnimalsBreedAndSex)
{
    // With KDBERLEVV 0 the typed 180 is a heart girth to be converted, not a weight.
    exec("UPDATE dv_besvar SET KDBERLEVV = 0");
    // Gives animal 2 breed 2 while animal 1 has breed 1, so one typed girth must be converted
    // separately for each row.
    exec("UPDATE dv_indakt SET KDRAS2 = 2 WHERE IDBONR = 2");
    whenShown<TBatchEntryDlg>([&](TBatchEntryDlg &dialog) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Source().isActive(); }, 5000));
        QTest::mouseClick(dialog.IncAllBtn, Qt::LeftButton);
        dialog.Edit->setText(QStringLiteral("180"));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    goTo(1, "VILEVVIKT");
    EXPECT_TRUE(form->BatchEntry(QPoint(10, 10)));
    EXPECT_EQ(rows("SELECT VILEVVIKT FROM dv_indakt WHERE IDBONR = 1"),
              QStringList{QString::number(GirthToWeight(180, 2, 1))});
    EXPECT_EQ(rows("SELECT VILEVVIKT FROM dv_indakt WHERE IDBONR = 2"),
              QStringList{QString::number(GirthToWeight(180, 2, 2))});
}

TEST_F(KoKalActionsTest, SettingsFromTheMenuReachTheCalendarAfterOk)
{
    whenShown<TKalInstDlg>([](TKalInstDlg &dialog) {
        dialog.SelectTab(2);
        dialog.ComboBoxTyp->setCurrentIndex(4);
        dialog.EditRubrik1->setText(QStringLiteral("Notis"));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(main->Item(QStringLiteral("InstKalItem"))->isEnabled());
    main->Item(QStringLiteral("InstKalItem"))->trigger();
    QApplication::processEvents();
    // One row in the result: the tab with index 2 is stored under ID 2, and the other slots write
    // nothing.
    EXPECT_EQ(rows("SELECT ID, KDTYP, BERUBRIK1 FROM dv_besvfdv"), QStringList{"2|4|Notis"}) << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(form->Grid()->isColumnHidden(column("VALFRIDV2")));
    // The settings command must leave the table's controls enabled, or the grid would stop
    // following the data.
    EXPECT_TRUE(form->Data().Table().controlsDisabled() == false);
}

} // namespace

namespace {

// ClampBatchScore rewrites the text in place. Both decimal separators are read, and the result is
// written with a comma and two decimals: "6" becomes "5,00" and "0,5" becomes "1,00".
TEST(ClampBatchScoreTest, ScoresAreBroughtWithinOneToFive)
{
    TBatchField score;
    score.Name = QStringLiteral("KDHULL");
    const struct {
        // The empty text must stay empty; clamping it to "1,00" would turn clearing a score into
        // setting one.
        const char *typed, *shown;
    } cases[] = {{"6", "5,00"}, {"0,5", "1,00"}, {"3.25", "3,25"}, {"", ""}};
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.typed);
        bool handled = false;
        ClampBatchScore(score, text, handled);
        EXPECT_EQ(text, QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_FALSE(handled);
    }
    // The clamp goes by field name, so 6 passes unchanged for a field that is not a score.
    TBatchField other;
    other.Name = QStringLiteral("PTSNR");
    QString text = QStringLiteral("6");
    bool handled = false;
    ClampBatchScore(other, text, handled);
    EXPECT_EQ(text, QStringLiteral("6"));
}

} // namespace
