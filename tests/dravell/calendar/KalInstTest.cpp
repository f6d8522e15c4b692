// The calendar settings dialog and its pick dialog under the offscreen platform: slots
// changed by the user, what OK writes (and what Cancel leaves), named settings saved,
// fetched and deleted in the common database.
#include "CalendarTestSupport.h"

#include "KalInst.h"
#include "KalInstPick.h"
#include "SpinNew.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace Dravell;

namespace {

// Exercises a dialog that edits ten column slots, the herd's own settings and the column orders of
// the grids, and that writes them to the herd only at OK. The tests open it through dialog(),
// change its widgets, press OK or Cancel, and then read the tables, with rows for the herd and
// commonRows for the common database. Named settings take another path: saving or deleting one
// changes the common database at once, while fetching one only fills the open dialog. Questions
// and refusals end up in boxes, whose list grows until it is cleared.
class KalInstTest : public CalendarFixture {
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        // Slot 1 a number column in use, with data in two animals.
        exec("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) VALUES (1, 3, 'Mjölk', 'kg', 1, 4)");
        // The x belongs to slot 2, which is not in use. It is there to show that erasing slot 1
        // leaves the neighbouring column alone.
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, VALFRIDV1, VALFRIDV2) VALUES ('071234560001152', 1, '12.5', 'x')");
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, VALFRIDV1) VALUES ('071234560002152', 2, '3')");
        exec("INSERT INTO dv_besgco (BEGRID, BECOLUMN, IDINDEX) VALUES ('KOKAL', 'BENAMN', 1), ('KOKAL', 'DAFOED', 2)");
    }
    // The caller owns the dialog, so it is destroyed at the end of the caller's scope. It is shown
    // and made active because the tests ask for visibility and focus.
    std::unique_ptr<TKalInstDlg> dialog()
    {
        auto d = std::make_unique<TKalInstDlg>(*globals, *suite.db);
        d->show();
        QApplication::setActiveWindow(d.get());
        QApplication::processEvents();
        return d;
    }
    void clickTab(TKalInstDlg &d, int slot)
    {
        // Slots count from 1 and tabs from 0. A click, unlike a direct call in the dialog, takes
        // the user's way, on which the dialog can refuse to leave the tab.
        QTest::mouseClick(d.TabSet, Qt::LeftButton, {}, d.TabSet->tabRect(slot - 1).center());
        QApplication::processEvents();
    }
    // Adds only the name rows; a setting made this way has no columns and no grid orders unless
    // the test inserts them.
    void addNames(std::initializer_list<std::pair<int, const char *>> names)
    {
        for (const auto &[number, name] : names)
            SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_svfdvhuv (IDLOPNR, BENAMN) VALUES (?, ?)"),
                           {number, QString::fromUtf8(name)});
    }
    QStringList commonRows(const QString &sql) { return TestSupport::queryRows(common(), sql); }
};

TEST_F(KalInstTest, ChangingTheTypeAsksAndOkErasesThatColumnOnly)
{
    auto d = dialog();
    EXPECT_EQ(d->TabSet->tabText(0), QStringLiteral("   1   "));
    // A slot in use shows its number between three spaces on each side, and an unused one shows
    // eight spaces.
    EXPECT_EQ(d->TabSet->tabText(1), QString(8, u' '));
    EXPECT_EQ(d->ComboBoxTyp->currentText(), QStringLiteral("Tal"));
    EXPECT_EQ(d->ComboBoxFormat->currentText(), QStringLiteral("0,0"));
    // The index is also the stored type, as the 1 in KDTYP shows at the end. Choosing it sets the
    // width to 8 and turns the format off.
    d->ComboBoxTyp->setCurrentIndex(1); // "Datum"
    EXPECT_EQ(d->EditBredd->text(), QStringLiteral("8"));
    EXPECT_FALSE(d->ComboBoxFormat->isEnabled());

    // Cancel in the question: the dialog stays, nothing is written.
    boxes.answer(Host::IdCancel);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Data kommer att raderas!")});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(rows("SELECT VALFRIDV1 FROM dv_indakt ORDER BY IDBONR"), (QStringList{"12.5", "3"}));

    // The cancel answer served one question only. This time none is set, and the question counts
    // as confirmed.
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT VALFRIDV1, VALFRIDV2 FROM dv_indakt ORDER BY IDBONR"), (QStringList{"NULL|x", "NULL|NULL"}));
    EXPECT_EQ(rows("SELECT ID, KDTYP, ANBREDD FROM dv_besvfdv"), QStringList{"1|1|8"});
}

TEST_F(KalInstTest, NewColumnsAndHeadingsAskNothingAndNoneUnstoresTheSlot)
{
    {
        auto d = dialog();
        // A new heading leaves the stored values valid, and slot 3 had no type before, so neither
        // change can lose data and no question is due.
        d->EditRubrik1->setText(QStringLiteral("Mjölkkg"));
        clickTab(*d, 3);
        d->ComboBoxTyp->setCurrentIndex(4);
        EXPECT_EQ(d->TabSet->tabText(2), QStringLiteral("   3   "));
        EXPECT_TRUE(d->GroupBoxVisning->isVisible());
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        // rows writes NULL for a null, so the blank after 3|4 is an empty heading.
        EXPECT_EQ(rows("SELECT ID, KDTYP, BERUBRIK1 FROM dv_besvfdv ORDER BY ID"), (QStringList{"1|3|Mjölkkg", "3|4|"}));
        EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indakt WHERE VALFRIDV1 IS NOT NULL"), QStringList{"2"});
    }
    auto d = dialog();
    // Index 0 means no type. At OK the slot's row goes and its values are erased, while slot 3,
    // saved by the first dialog, stays.
    d->ComboBoxTyp->setCurrentIndex(0);
    EXPECT_FALSE(d->GroupBoxVisning->isVisible());
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Data kommer att raderas!")});
    EXPECT_EQ(rows("SELECT ID FROM dv_besvfdv"), QStringList{"3"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indakt WHERE VALFRIDV1 IS NOT NULL"), QStringList{"0"});
}

TEST_F(KalInstTest, WidthFitsNumbersAndStaysWithinOneToTen)
{
    auto d = dialog();
    // Headings of five and two characters with "0,00": the longest heading.
    d->EditRubrik1->setText(QStringLiteral("Fem12"));
    d->EditRubrik2->setText(QStringLiteral("kg"));
    // The width becomes the longest of the two headings and the format: 5, 2 and 4 characters give
    // 5, and further down 1, 1 and 5 give 5 again.
    d->ComboBoxFormat->setCurrentIndex(3);
    EXPECT_EQ(d->EditBredd->text(), QStringLiteral("5"));
    // One-character headings with "0,000": the format.
    d->EditRubrik1->setText(QStringLiteral("A"));
    d->EditRubrik2->setText(QStringLiteral("B"));
    d->ComboBoxFormat->setCurrentIndex(4);
    EXPECT_EQ(d->EditBredd->text(), QStringLiteral("5"));

    // Letters beep and are dropped; 11 is refused when the tab changes.
    d->EditBredd->setFocus();
    d->EditBredd->selectAll();
    QTest::keyClicks(d->EditBredd, QStringLiteral("1x1"));
    EXPECT_EQ(d->EditBredd->text(), QStringLiteral("11"));
    // The refused tab change leaves the first tab current and puts the focus back in the width
    // box, so a bad width cannot be left behind on a hidden tab.
    clickTab(*d, 2);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Tillåtet värde: 1 - 10")});
    EXPECT_EQ(d->TabSet->currentIndex(), 0);
    EXPECT_TRUE(d->EditBredd->hasFocus());

    d->EditBredd->setText(QStringLiteral("9"));
    // Three steps up from 9 would reach 12, but the width stops at 10. A step down from an empty
    // box gives the lowest width, 1.
    for (int i = 0; i < 3; ++i)
        emit d->SpinButtonBredd->OnUpClick();
    EXPECT_EQ(d->EditBredd->text(), QStringLiteral("10"));
    d->EditBredd->clear();
    emit d->SpinButtonBredd->OnDownClick();
    EXPECT_EQ(d->EditBredd->text(), QStringLiteral("1"));

    // Ctrl+Tab and Ctrl+Shift+Tab go round the tabs.
    QTest::keyClick(d->EditRubrik1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d->TabSet->currentIndex(), 1);
    // The first step goes from index 1 back to 0 and the second wraps round to the tenth tab. Qt
    // reports Shift+Tab as Key_Backtab, so that key is sent.
    QTest::keyClick(d->EditRubrik1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(d->EditRubrik1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d->TabSet->currentIndex(), 9);
}

TEST_F(KalInstTest, HerdSettingsAreWrittenOnlyWithOk)
{
    exec("UPDATE dv_besvar SET KDBERLEVV = 1, KDBERLVUD = 0, ANDASINKO = 60, ANDASINFK = 70, KDFRSINBEH = 0");
    {
        auto d = dialog();
        EXPECT_EQ(d->CheckBoxKoKal->text(), QStringLiteral("Kokalender/kobild"));
        // These two columns are stored the other way round: 1 leaves the box unchecked and 0
        // checks it. That is why checking the box turns KDBERLEVV from 1 into 0 at OK.
        EXPECT_FALSE(d->CheckBoxKoKal->isChecked());
        EXPECT_TRUE(d->CheckBoxUdKal->isChecked());
        EXPECT_EQ(d->EditSinKo->text(), QStringLiteral("60"));
        d->CheckBoxKoKal->setChecked(true);
        d->EditSinFk->setText(QStringLiteral("55"));
        d->CheckBoxSinBeh->setChecked(true);
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    }
    EXPECT_EQ(rows("SELECT KDBERLEVV, ANDASINFK, KDFRSINBEH FROM dv_besvar"), QStringList{"1|70|0"});
    auto d = dialog();
    // The choices made before Cancel went with the first dialog, so they have to be made again
    // here.
    d->CheckBoxKoKal->setChecked(true);
    d->EditSinFk->clear();
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    // An empty day count is no number: the dialog stays.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(boxes.texts().size(), 1);
    d->EditSinFk->setText(QStringLiteral("55"));
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    EXPECT_EQ(rows("SELECT KDBERLEVV, KDBERLVUD, ANDASINKO, ANDASINFK FROM dv_besvar"), QStringList{"0|0|60|55"});
}

TEST_F(KalInstTest, AFailedWriteAtOkCommitsNothingAndKeepsTheDialogOpen)
{
    // RAISE(ABORT) undoes only the failing statement and keeps an open transaction alive. The
    // unchanged rows checked below therefore depend on the dialog rolling back what it wrote
    // before.
    exec("CREATE TRIGGER besvar_refused BEFORE UPDATE ON dv_besvar BEGIN SELECT RAISE(ABORT, 'låst'); END");
    auto d = dialog();
    d->ComboBoxTyp->setCurrentIndex(1);
    d->EditSinKo->setText(QStringLiteral("45"));
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    // The first text is the question about erasing data and the second the failure. ASSERT stops
    // the test here, because at(1) needs two entries.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts().at(1).startsWith(QStringLiteral("Inställningarna kunde inte sparas. Ingenting har ändrats.")));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(rows("SELECT VALFRIDV1 FROM dv_indakt ORDER BY IDBONR"), (QStringList{"12.5", "3"}));
    EXPECT_EQ(rows("SELECT ID, KDTYP FROM dv_besvfdv"), QStringList{"1|3"});

    // Once the herd can be written again, the same OK writes it all.
    exec("DROP TRIGGER besvar_refused");
    // Nothing is entered again, so the dialog must still hold the new type and the 45 after the
    // failed attempt.
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT VALFRIDV1 FROM dv_indakt ORDER BY IDBONR"), (QStringList{"NULL", "NULL"}));
    EXPECT_EQ(rows("SELECT ANDASINKO FROM dv_besvar"), QStringList{"45"});
}

TEST_F(KalInstTest, AFailedSaveOfANamedSettingLeavesNoRowsUnderItsNumber)
{
    // Only the table of names refuses rows. The other three tables could keep rows of a half-saved
    // setting, so all four are counted afterwards.
    SqliteDb::exec(common(), QStringLiteral(
        "CREATE TRIGGER name_refused BEFORE INSERT ON dv_svfdvhuv BEGIN SELECT RAISE(ABORT, 'full'); END"));
    auto d = dialog();
    // Stands in for the name prompt: the name goes back through the reference, and true means that
    // the user confirmed.
    d->AskSettingName = [](QString &name) {
        name = QStringLiteral("Vår");
        return true;
    };
    d->SaveBtnClick();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Kan inte spara inställning 'Vår' !")});
    for (const char *table : {"dv_svfdvhuv", "dv_svfdvdef", "dv_sgcohuv", "dv_sgcodef"})
        EXPECT_EQ(commonRows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), QStringList{"0"}) << table;
    // Saved again under the same number once the database takes it.
    SqliteDb::exec(common(), QStringLiteral("DROP TRIGGER name_refused"));
    boxes.clear();
    d->SaveBtnClick();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // The failed attempt used up no number, so the setting still gets 1.
    EXPECT_EQ(commonRows("SELECT IDLOPNR, BENAMN FROM dv_svfdvhuv"), QStringList{"1|Vår"});
}

TEST_F(KalInstTest, OpenDialogHoldsNoWriteLockOnTheHerd)
{
    auto d = dialog();
    // An unsaved change is pending while the other process writes. If the dialog kept a write
    // transaction open for it, SQLite would lock that process out.
    d->ComboBoxTyp->setCurrentIndex(1);
    QProcess other;
    other.start(TestSupport::helperProgram(QStringLiteral("herd_writer")),
                {herd().databaseName(), QStringLiteral("2"), QStringLiteral("Annan"), QStringLiteral("2024-05-05")});
    ASSERT_TRUE(other.waitForStarted(10000));
    ASSERT_TRUE(other.waitForFinished(30000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    // Both changes must survive: the name written by the other process and the erasure done at OK.
    // Writing back a row read earlier would lose the name.
    EXPECT_EQ(rows("SELECT BENAMN, VALFRIDV1 FROM dv_indakt WHERE IDBONR = 2"), QStringList{"Annan|NULL"});
}

TEST_F(KalInstTest, NamedSettingsTakeTheLowestFreeNumberAndUniqueNames)
{
    // The gap at 3 is the lowest free number. The base setting has the highest number and still
    // comes first in the list.
    addNames({{1, "Vinter"}, {2, "Sommar"}, {4, "Grundinställning"}});
    TKalInstPickDlg pick(*globals, *suite.db);
    EXPECT_EQ(pick.NameCombo->itemText(0), QStringLiteral("Grundinställning"));
    EXPECT_EQ(pick.GetSaveNumber(QStringLiteral("Höst")), 3);
    // -1 means that the name cannot be saved; upper and lower case count as the same name.
    EXPECT_EQ(pick.GetSaveNumber(QStringLiteral("VINTER")), -1);

    // Saved with an apostrophe: the two grid orders, the columns and the name under 3.
    auto d = dialog();
    d->AskSettingName = [](QString &name) {
        // The apostrophe would end a quoted text in SQL, so the name shows that it is stored
        // intact.
        name = QStringLiteral("Kos' höst");
        return true;
    };
    d->SaveBtnClick();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(commonRows("SELECT IDLOPNR, BENAMN FROM dv_svfdvhuv WHERE IDLOPNR = 3"), QStringList{"3|Kos' höst"});
    EXPECT_EQ(commonRows("SELECT BECOLUMN, IDINDEX FROM dv_sgcodef WHERE IDLOPNR = 3 AND BEGRID = 'KOKAL' ORDER BY IDINDEX"),
              (QStringList{"BENAMN|1", "DAFOED|2"}));
    // Both grids get a heading row, although SetUp gives column rows to KOKAL only.
    EXPECT_EQ(commonRows("SELECT BEGRID FROM dv_sgcohuv WHERE IDLOPNR = 3 ORDER BY BEGRID"), (QStringList{"KOKAL", "UDKAL"}));
    EXPECT_EQ(commonRows("SELECT ID, KDTYP FROM dv_svfdvdef WHERE IDLOPNR = 3"), QStringList{"1|3"});

    // A name in another case is refused, and so is the hundredth name.
    d->AskSettingName = [](QString &name) {
        name = QStringLiteral("sommar");
        return true;
    };
    d->SaveBtnClick();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                 "Kan inte spara inställning 'sommar'. Inställning finns redan\neller fler än 99 inställningar sparade!")});
    // Numbers 1 to 4 are taken by now, so 5 to 99 fill every place. The update below then gives
    // the added rows different names, n5 to n99.
    for (int number = 5; number <= 99; ++number)
        addNames({{number, "x"}});
    SqliteDb::exec(common(), QStringLiteral("UPDATE dv_svfdvhuv SET BENAMN = 'n' || IDLOPNR WHERE BENAMN = 'x'"));
    boxes.clear();
    d->AskSettingName = [](QString &name) {
        name = QStringLiteral("Ny");
        return true;
    };
    d->SaveBtnClick();
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(commonRows("SELECT COUNT(*) FROM dv_svfdvhuv"), QStringList{"99"});
}

TEST_F(KalInstTest, FetchedColumnOrdersWaitForOk)
{
    addNames({{1, "Kos' höst"}});
    // The order is the reverse of the herd's own, so a fetch that reaches the herd shows in the
    // result.
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_sgcodef (IDLOPNR, BEGRID, BECOLUMN, IDINDEX) VALUES "
                                            "(1, 'KOKAL', 'BENAMN', 2), (1, 'KOKAL', 'DAFOED', 1)"));
    const QStringList before = rows("SELECT BECOLUMN, IDINDEX FROM dv_besgco WHERE BEGRID = 'KOKAL' ORDER BY BECOLUMN");
    // Replaces the modal pick dialog: it checks that each opening starts with nothing ticked,
    // ticks the cow calendar on request, and returns true as if OK had been pressed.
    const auto fetch = [&](TKalInstDlg &d, bool order) {
        d.RunPickDialog = [order](TKalInstPickDlg &pick) {
            EXPECT_FALSE(pick.KoKalCheck->isChecked() || pick.UdKalCheck->isChecked() || pick.ValfriaCheck->isChecked());
            pick.KoKalCheck->setChecked(order);
            return true;
        };
        d.GetBtnClick();
    };
    {
        // Nothing ticked: nothing changes; Cancel after a fetch keeps the order.
        auto d = dialog();
        fetch(*d, false);
        fetch(*d, true);
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    }
    EXPECT_EQ(rows("SELECT BECOLUMN, IDINDEX FROM dv_besgco WHERE BEGRID = 'KOKAL' ORDER BY BECOLUMN"), before);
    auto d = dialog();
    // Cancel threw away the earlier fetch, so it is done again before OK.
    fetch(*d, true);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    EXPECT_EQ(rows("SELECT BECOLUMN, IDINDEX FROM dv_besgco WHERE BEGRID = 'KOKAL' ORDER BY BECOLUMN"),
              (QStringList{"BENAMN|2", "DAFOED|1"}));
}

TEST_F(KalInstTest, DeletingAsksAndKeepsTheBaseSetting)
{
    // The second name begins with the protected one but can be deleted, so the whole name must be
    // compared and not just its start.
    addNames({{1, "Grundinställning"}, {2, "Grundinställning 2"}, {3, "Kos' höst"}});
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_svfdvdef (IDLOPNR, ID, KDTYP) VALUES (3, 1, 1)"));
    TKalInstPickDlg pick(*globals, *suite.db);
    pick.show();
    pick.NameCombo->setCurrentIndex(pick.NameCombo->findText(QStringLiteral("Grundinställning")));
    QTest::mouseClick(pick.DeleteBtn, Qt::LeftButton);
    // The question comes first and the refusal after it, even for the base setting.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Radera inställning 'Grundinställning' ?"),
                                          QStringLiteral("Grundinställning får inte raderas!")}));
    for (const char *name : {"Grundinställning 2", "Kos' höst"}) {
        // The row is looked up anew each time, since a deletion shortens the list and moves the
        // indexes.
        pick.NameCombo->setCurrentIndex(pick.NameCombo->findText(QString::fromUtf8(name)));
        QTest::mouseClick(pick.DeleteBtn, Qt::LeftButton);
    }
    EXPECT_EQ(commonRows("SELECT BENAMN FROM dv_svfdvhuv"), QStringList{"Grundinställning"});
    // The definition row inserted for setting 3 must go with its name; otherwise it would be left
    // under a number that a later setting can take.
    EXPECT_EQ(commonRows("SELECT COUNT(*) FROM dv_svfdvdef"), QStringList{"0"});
    EXPECT_EQ(pick.NameCombo->count(), 1);
}

} // namespace
