// The registration window in Ferbo's running program, offscreen, driven by keys and the
// mouse: opening, the category switch with the keep settings, the key that acts as Tab,
// the recipient panel, the group combos, the previous registration, the typing filters
// and a press answered No.
#include "Dateedit.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FerboMainForm.h"
#include "FlintaObject.h"
#include "FerboProgram.h"
#include "HerdDatabases.h"
#include "JournalView.h"
#include "ProgramStartup.h"
#include "RegDlg.h"
#include "SourceTree.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "OwnProgramFolders.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs the registration window inside a complete program and reads its widgets and the herd's
// database back. SetUp starts a program in folders of its own, with herd 12345 selected and the
// main form shown; dlg stays null until a test calls open(), so that call comes before click(),
// type() or anything else that uses dlg. exec() writes rows straight into the herd's database,
// behind the window's back, so a test that does so after opening must make the window reload.
// boxes records the message texts and gives the answers queued with answer(), which must be queued
// before the action that asks.
class RegDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders come before the program and go after it (see TearDown), so they exist for as
        // long as the program runs.
        m_folders.emplace();
        program = std::make_unique<Ferbo::TFerboProgram>(QStringList());
        // A failed ASSERT in SetUp makes gtest skip the test body but still run TearDown. The
        // recorded box texts are added to the failure, as they may tell why the start stopped.
        ASSERT_TRUE(program->Start()) << boxes.texts().join(u'|').toStdString();
        form = program->MainForm();
        form->ShowSplash = false;
        program->Startup().Tavo()->ShowTextList = nullptr;
        ASSERT_TRUE(AddBesSQLDatabase(*program->Startup().Db(), 7, 12345, true, true, false, false, false, false,
                                      QString(), true));
        ASSERT_TRUE(form->SelectHerd(QStringLiteral("12345"), false));
        // Set before a test opens the window, which is expected to show this name as its reporter.
        form->Reporter = QStringLiteral("Anna");
        form->resize(1400, 1000);
        form->show();
        // Qt gives keyboard focus only to widgets of the active window, so the form is activated
        // explicitly.
        QApplication::setActiveWindow(form);
        // Drops what the start recorded; several tests compare the whole list of texts and must
        // see only their own.
        boxes.clear();
    }
    // dlg is a borrowed pointer and is only set to null; the program is destroyed while its
    // folders are still there.
    void TearDown() override
    {
        dlg = nullptr;
        program.reset();
        m_folders.reset();
    }
    // Goes through the menu action, as a user would. qobject_cast gives null both for no active
    // child and for a window of another type, so the one assertion covers both. The method returns
    // void because ASSERT_NE leaves with a plain return.
    void open()
    {
        form->Item(QStringLiteral("RegRegJournalItem"))->trigger();
        QApplication::processEvents();
        dlg = qobject_cast<Ferbo::TRegistreringDlg *>(form->ActiveChild());
        ASSERT_NE(dlg, nullptr);
    }
    QSqlDatabase herd() { return program->Startup().Db()->HerdConnection(); }
    void exec(const QString &sql, const QVariantList &values = {}) { SqliteDb::exec(herd(), sql, values); }
    // A click on the category's button, where its circle is.
    void click(int category)
    {
        // The category constant is the button's id in the group. Without a point QTest clicks the
        // centre, which in a button wider than its text can lie outside the part that reacts.
        QAbstractButton *button = dlg->katJButtons->button(category);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Asks the window and not QApplication, so the answer does not depend on whether the window is
    // active.
    QWidget *focused() const { return dlg->window()->focusWidget(); }
    // Sends real key events, so the field's own key handling runs, unlike with setText(). The
    // field is not emptied first: text already there stays unless it is selected.
    void type(QWidget *w, const QString &text)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
    }

    TestSupport::MessageBoxRecorder boxes;
    std::unique_ptr<Ferbo::TFerboProgram> program;
    Ferbo::TMainForm *form = nullptr;
    Ferbo::TRegistreringDlg *dlg = nullptr;
    // An optional, so that SetUp and TearDown decide when the folders are made and removed.
    std::optional<FerboTest::OwnProgramFolders> m_folders;
};

TEST_F(RegDlgTest, OpensOnTheBirthCategoryMaximized)
{
    open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Registrera journal"));
    EXPECT_TRUE(dlg->parentWidget()->isMaximized());
    EXPECT_EQ(dlg->KatJIndex(), Ferbo::jcFoed);
    // isVisibleTo(dlg) asks whether the widget would show if dlg did, so the result depends on the
    // category switch and not on the state of the windows around it.
    EXPECT_TRUE(dlg->foddGB1->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->utgregGB1->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->pnlIndividGrupp->isVisibleTo(dlg));
    EXPECT_EQ(dlg->nrEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg->fod_bes->text(), QStringLiteral("12345"));
    EXPECT_EQ(dlg->Reporter(), QStringLiteral("Anna"));
    // No group in the herd: nothing to choose.
    for (QComboBox *combo : {dlg->dbcAddToGroup, dlg->ink_grupp, dlg->utg_grupp, dlg->tu_grupp})
        EXPECT_FALSE(combo->isEnabled()) << combo->objectName().toStdString();

    // Inserted with 3 before 1: the combo must sort by number. Its three entries are an empty one,
    // group 1 and group 3, so index 2 below gives group number 3, not 2.
    exec(QStringLiteral("INSERT INTO yr_grp (idgrpnr, begrp) VALUES (3, 'Kvigor'), (1, 'Tjurar')"));
    dlg->FormActivate(); // as after the groups dialog
    ASSERT_TRUE(dlg->dbcAddToGroup->isEnabled());
    EXPECT_EQ(dlg->dbcAddToGroup->count(), 3);
    EXPECT_EQ(dlg->dbcAddToGroup->itemText(0), QString());
    EXPECT_EQ(dlg->dbcAddToGroup->itemText(1), QStringLiteral("1\tTjurar"));
    dlg->dbcAddToGroup->setCurrentIndex(2);
    EXPECT_EQ(dlg->AddToGroupNo(), 3);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// A click on another category empties every field; the date comes back only under that
// category's date key; a kept ear number of a purchase counts up.
TEST_F(RegDlgTest, CategorySwitchAndKeepSettings)
{
    open();
    form->Settings.Keep[QStringLiteral("InkIdonr")] = true;
    form->Settings.Keep[QStringLiteral("UtgDate")] = false;
    click(Ferbo::jcInk);
    ASSERT_EQ(dlg->KatJIndex(), Ferbo::jcInk);
    EXPECT_TRUE(dlg->inkregGB1->isVisibleTo(dlg));
    EXPECT_EQ(dlg->mlregGB1->title(), QStringLiteral("Leverantör"));
    EXPECT_EQ(dlg->lblInkKoen->text(), QStringLiteral("Djurtyp (kön)"));
    EXPECT_EQ(dlg->cboInkKoen->count(), 5);
    type(dlg->ink_idonr, QStringLiteral("17"));
    type(dlg->ink_bes, QStringLiteral("4711"));
    dlg->ClearValues(true);
    EXPECT_EQ(dlg->ink_idonr->text(), QStringLiteral("18"));
    EXPECT_EQ(dlg->ink_bes->text(), QString()); // InkBes is off
    // An empty ear number has nothing to count from: it stays empty even with the key on, and does
    // not become 1.
    dlg->ink_idonr->clear();
    dlg->ClearValues(true);
    EXPECT_EQ(dlg->ink_idonr->text(), QString());
    form->Settings.Keep[QStringLiteral("InkIdonr")] = false;
    dlg->ink_idonr->setText(QStringLiteral("17"));
    dlg->ClearValues(true);
    EXPECT_EQ(dlg->ink_idonr->text(), QString());

    // Set directly, as if a registration had left it. The switch to jcUtg leaves the date field
    // empty because UtgDate is off, but LastDate itself survives and fills ink_handdate on the
    // later switch to jcTi.
    dlg->State().LastDate = QStringLiteral("2024-05-02");
    type(dlg->motll, QStringLiteral("en anteckning"));
    click(Ferbo::jcUtg);
    EXPECT_EQ(dlg->utg_handdate->text(), QString()); // UtgDate off
    EXPECT_EQ(dlg->motll->toPlainText(), QString());
    EXPECT_EQ(dlg->mlregGB1->title(), QStringLiteral("Mottagare"));
    EXPECT_FALSE(dlg->rgpProduktion->isEnabled());
    click(Ferbo::jcTi);
    EXPECT_EQ(dlg->ink_handdate->text(), QStringLiteral("2024-05-02"));
    EXPECT_EQ(dlg->lblInkKoen->text(), QStringLiteral("Kön"));
    // The same combo serves both categories, so the switch must replace its list: five entries for
    // a purchase, two here, with the label changed to match.
    EXPECT_EQ(dlg->cboInkKoen->count(), 2);
    EXPECT_FALSE(dlg->ink_rasd1->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->pnlAddToGroup->isVisibleTo(dlg));
    click(Ferbo::jcIb);
    EXPECT_TRUE(dlg->ink_rasd1->isVisibleTo(dlg));
    EXPECT_TRUE(dlg->rgpProduktion->isEnabled());
    click(Ferbo::jcRti);
    EXPECT_FALSE(dlg->tu_idbonr->isVisibleTo(dlg));
    EXPECT_TRUE(dlg->cboRtiSeId->isVisibleTo(dlg));

    // A departure reason had disabled the recipient box: another category enables it again.
    click(Ferbo::jcUtg);
    // Disabled by hand in place of choosing a departure reason. The two widgets are set and
    // checked separately, since enabling one need not enable the other.
    dlg->mlregGB1->setEnabled(false);
    dlg->idbesml->setEnabled(false);
    click(Ferbo::jcTu);
    EXPECT_TRUE(dlg->mlregGB1->isEnabled());
    EXPECT_TRUE(dlg->idbesml->isEnabled());
}

TEST_F(RegDlgTest, TheKeyThatActsAsTab)
{
    open();
    click(Ferbo::jcInk);
    // TabKey 2: Enter moves on and does not press "&Registrera".
    dlg->SetTabKey(13);
    QWidget *start = dlg->ink_handdate;
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    // Only asks that the focus moved to some other widget of the window, so a changed tab order
    // does not break the test.
    EXPECT_NE(focused(), start);
    EXPECT_TRUE(dlg->isAncestorOf(focused()));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(dlg->bbnRegister->isDefault());
    // With Shift the focus stays.
    QWidget *here = focused();
    QTest::keyClick(here, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(focused(), here);

    // TabKey 1: the keypad's plus moves on, and no "+" is typed.
    dlg->SetTabKey(107);
    dlg->ink_bes->setFocus();
    // The keypad modifier is what tells this plus from the one on the main keyboard.
    QTest::keyClick(dlg->ink_bes, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_NE(focused(), dlg->ink_bes);
    EXPECT_EQ(dlg->ink_bes->text(), QString());

    // Without a key of its own, Enter presses "&Registrera".
    dlg->SetTabKey(0);
    EXPECT_TRUE(dlg->bbnRegister->isDefault());
    dlg->ink_bes->setFocus();
    // No animal type has been chosen, so the check stops with the message below, which proves that
    // the button was pressed.
    QTest::keyClick(dlg->ink_bes, Qt::Key_Return);
    // The press ran the purchase check on the empty fields.
    EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Djurtyp (kön) måste anges"))) << boxes.texts().join(u'|').toStdString();

    // The first empty field after a control.
    dlg->ClearValues(false);
    dlg->ink_handdate->setText(QStringLiteral("2024-05-02"));
    dlg->FocusFirstEmpty(dlg->ink_handdate);
    EXPECT_NE(focused(), dlg->ink_handdate);
    auto *edit = qobject_cast<QLineEdit *>(focused());
    auto *combo = qobject_cast<QComboBox *>(focused());
    // At most one of the two casts succeeds; a focused widget that is neither a line edit nor a
    // combo fails the test.
    EXPECT_TRUE((edit && edit->text().trimmed().isEmpty()) || (combo && combo->currentText().trimmed().isEmpty()));
}

TEST_F(RegDlgTest, TypingFilters)
{
    open();
    click(Ferbo::jcInk);
    type(dlg->ink_idonr, QStringLiteral("1a2-3"));
    EXPECT_EQ(dlg->ink_idonr->text(), QStringLiteral("123"));
    // Letters, the hyphen, the digit and the full stop stay; "!" and "?" are dropped.
    type(dlg->ink_namn, QStringLiteral("Åsa-1.!x?"));
    EXPECT_EQ(dlg->ink_namn->text(), QStringLiteral("Åsa-1.x"));
    dlg->idbesml->setFocus();
    // An editable combo is typed into through its inner line edit, so the keys go there and not
    // through type().
    QTest::keyClicks(dlg->idbesml->lineEdit(), QStringLiteral("12b3"));
    EXPECT_EQ(dlg->idbesml->currentText(), QStringLiteral("123"));
}

// The recipient panel: only for a herd of this computer's register other than the own one.
TEST_F(RegDlgTest, RecipientPanel)
{
    ASSERT_TRUE(AddBesSQLDatabase(*program->Startup().Db(), 7, 22222, true, true, false, false, false, false, QString(), true));
    // Selected again after the second herd is added, so that 12345 is the own herd and 22222 the
    // other one.
    ASSERT_TRUE(form->SelectHerd(QStringLiteral("12345"), false));
    open();
    click(Ferbo::jcUtg);
    const auto show = [this](const char *text) {
        dlg->idbesml->setEditText(QString::fromLatin1(text));
        return dlg->RecipientPanelShown();
    };
    EXPECT_TRUE(show("22222"));
    EXPECT_EQ(dlg->pnlMottRegBtn->text(), QStringLiteral("Av"));
    EXPECT_EQ(dlg->pnlMottRegBtn->toolTip(), QStringLiteral("Ingen automatisk registrering i besättning: SE-022222"));
    form->Globals().SetMottReg(true);
    // Herd numbers are compared as numbers: "022222" is herd 22222, and "012345" below is still
    // the own herd, so it shows no panel. The tooltip pads to six digits.
    EXPECT_TRUE(show("022222"));
    EXPECT_EQ(dlg->pnlMottRegBtn->text(), QStringLiteral("På"));
    EXPECT_EQ(dlg->pnlMottRegBtn->toolTip(), QStringLiteral("Automatisk registrering i besättning: SE-022222"));
    EXPECT_FALSE(show("012345"));
    EXPECT_FALSE(show("12345"));
    EXPECT_FALSE(show("33333"));
    EXPECT_FALSE(show("x"));
    click(Ferbo::jcInk);
    EXPECT_FALSE(show("22222"));

    // The register's name follows the number.
    exec(QStringLiteral("INSERT INTO yr_levppn (ppn, namn) VALUES (54321, 'Gård Öst')"));
    dlg->dolevppn();
    EXPECT_EQ(dlg->idbesml->count(), 1);
    show("54321");
    EXPECT_EQ(dlg->namnml->text(), QStringLiteral("Gård Öst"));
    // "5432" is only the beginning of 54321; the name must go away and not linger from the earlier
    // match.
    show("5432");
    EXPECT_EQ(dlg->namnml->text(), QString());
}

TEST_F(RegDlgTest, PreviousRegistrationBox)
{
    // Sides are numbered separately: '+' holds 1 and 2, so the birth category offers 3, while '-'
    // holds 1, so the departure category offers 2. Row 2, with ear number 0 and kdid 1, is the
    // stillborn one.
    exec(QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, idfor, idbes, idonr, kdkoen, "
                        "idfaar, kdkatj, kdid, dahand, idbesml, betransp) VALUES "
                        "(1, '+', 1, 1, 'SE', 12345, 40, 2, 2024, 'INK', 0, '2024-05-01', 777, 'bil'), "
                        "(2, '+', 2, 2, 'SE', 12345, 0, 2, 2024, 'FÖD', 1, '2024-05-02', NULL, NULL), "
                        "(3, '-', 1, 1, 'SE', 12345, 40, 2, 2024, 'UTG', 0, '2024-05-03', NULL, NULL)"));
    open();
    EXPECT_EQ(dlg->nrEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(dlg->forNr->text(), QStringLiteral("2"));
    EXPECT_EQ(dlg->visbes->text(), QStringLiteral("Dödfödd"));
    EXPECT_EQ(dlg->visfor->text(), QString());
    EXPECT_EQ(dlg->visidonr->text(), QString());
    EXPECT_EQ(dlg->forKategori->text(), QStringLiteral("FÖD"));
    EXPECT_EQ(dlg->forKategori->palette().color(QPalette::Text), QColor(0, 0x80, 0));
    EXPECT_FALSE(dlg->SpeedButton1->isEnabled());
    // Moving the table's cursor is enough for the box to follow. Row 1 has the idbesml and
    // betransp values that row 2 lacks.
    dlg->uteJournal.first();
    EXPECT_EQ(dlg->visbes->text(), QStringLiteral("12345"));
    EXPECT_EQ(dlg->ppnrlev->text(), QStringLiteral("SE-777"));
    EXPECT_TRUE(dlg->SpeedButton1->isEnabled());
    click(Ferbo::jcUtg);
    EXPECT_EQ(dlg->nrEdit->text(), QStringLiteral("2"));
    EXPECT_EQ(dlg->forKategori->text(), QStringLiteral("UTG"));
}

// A registration that went through, answered No to "Fler djur?": every field is cleared,
// the window stays in its category, the date comes back under the date key, and the
// previous registration and the next number follow.
TEST_F(RegDlgTest, AfterARegistrationAnsweredNoToMoreAnimals)
{
    open();
    click(Ferbo::jcUtg);
    type(dlg->utg_handdate, QStringLiteral("2024-05-02"));
    dlg->cboUtgKoen->setCurrentIndex(1);
    type(dlg->motll, QStringLiteral("till slakt"));
    Ferbo::TCategorySteps steps;
    steps.Check = [this] {
        dlg->State().KatJCode = QStringLiteral("UTG");
        Ferbo::TFlintaObject &r = dlg->Data().Animal2;
        r.IdFor = QStringLiteral("SE");
        r.IdBes = QStringLiteral("12345");
        r.IdOnr = QStringLiteral("40");
        r.Sex = 2;
        r.IdFaar = QStringLiteral("2020");
    };
    steps.Write = [this] {
        // Must run before the insert, which binds State().JournalNo.
        dlg->HamtaJournalID();
        exec(QStringLiteral("INSERT INTO yr_sandcdb (idlopnr, idfor, idbes, idonr, kdkoen, idfaar, kdaendr, dahand, kdtyp, "
                            "idjournal) VALUES (1, 'SE', 12345, 40, 2, 2020, 1, '2024-05-02', 'UT', ?)"),
             {dlg->State().JournalNo});
    };
    // Queued before Press(), because the question comes up inside that call.
    boxes.answer(Host::IdNo);
    dlg->Registration->Press(steps);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Fler djur?")});
    EXPECT_EQ(SqliteDb::selectValue(herd(), QStringLiteral("SELECT bemottlev FROM yr_journal")).toString(),
              QStringLiteral("till slakt"));
    EXPECT_EQ(dlg->KatJIndex(), Ferbo::jcUtg);
    EXPECT_EQ(dlg->utg_handdate->text(), QStringLiteral("2024-05-02"));
    // Index -1 is a combo with nothing chosen.
    EXPECT_EQ(dlg->cboUtgKoen->currentIndex(), -1);
    EXPECT_EQ(dlg->motll->toPlainText(), QString());
    EXPECT_EQ(dlg->nrEdit->text(), QStringLiteral("2"));
    EXPECT_EQ(dlg->forKategori->text(), QStringLiteral("UTG"));
    EXPECT_EQ(dlg->visidonr->text(), QStringLiteral("40"));
}

// The returns have no keep key for the supplier: it always stays; a temporary move out
// keeps it only under its key.
TEST_F(RegDlgTest, SupplierOfTheReturnsStays)
{
    open();
    for (int category : {Ferbo::jcRet, Ferbo::jcRti, Ferbo::jcTu}) {
        click(category);
        dlg->idbesml->setEditText(QStringLiteral("555"));
        dlg->ClearValues(true);
        EXPECT_EQ(dlg->idbesml->currentText(), category == Ferbo::jcTu ? QString() : QStringLiteral("555")) << category;
    }
    // The loop ended on jcTu, so the window is still in that category when its key is turned on.
    form->Settings.Keep[QStringLiteral("TuMott")] = true;
    dlg->idbesml->setEditText(QStringLiteral("555"));
    dlg->ClearValues(true);
    EXPECT_EQ(dlg->idbesml->currentText(), QStringLiteral("555"));
}

// What a press registered shows at once in an open journal view.
TEST_F(RegDlgTest, JournalViewsFollowARegistration)
{
    form->Item(QStringLiteral("RegVisaJournalItem"))->trigger();
    QApplication::processEvents();
    auto *view = qobject_cast<Ferbo::TJournalView *>(form->ActiveChild());
    ASSERT_NE(view, nullptr);
    // Counted before the insert. The row is written directly to the database, so neither window
    // knows of it until RefreshTables() runs.
    const int before = view->uteJournal.recordCount();
    open();
    exec(QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, idfor, idbes, idonr, kdkoen, "
                        "idfaar, kdkatj, kdid, dahand) VALUES (1, '+', 1, 1, 'SE', 12345, 40, 2, 2024, 'INK', 0, '2024-05-01')"));
    dlg->RefreshTables();
    EXPECT_EQ(view->uteJournal.recordCount(), before + 1);
    EXPECT_EQ(dlg->uteJournal.recordCount(), 1);
}

// "Konfirmera" on and the answer No: nothing is written but the trace, and the first
// press makes the trace file.
TEST_F(RegDlgTest, PressAnsweredNo)
{
    open();
    click(Ferbo::jcUtg);
    form->Settings.Konfirmera = true;
    const QString trace = QDir(form->Globals().HerdPath()).filePath(QStringLiteral("RegDlg.txt"));
    // The file must be missing here, or finding it afterwards would not prove that the press made
    // it.
    ASSERT_FALSE(QFile::exists(trace));
    boxes.answer(Host::IdNo);
    QTest::mouseClick(dlg->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Är uppgifterna korrekta?")});
    EXPECT_EQ(SqliteDb::selectValue(herd(), QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt(), 0);
    const QStringList lines = QString::fromLatin1(TestSupport::readFile(trace)).split(QStringLiteral("\r\n"));
    // Two heading lines, four steps and the empty piece that split() leaves after the last line
    // break make seven. mid(2) passes over the headings, whose text is not checked.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.mid(2), (QStringList{QStringLiteral("Start: RegDlg.bbnRegisterClick"), QStringLiteral("Transaction started"),
                                         QStringLiteral("Transaction rolled back"), QStringLiteral("End: RegDlg.bbnRegisterClick"),
                                         QString()}));
    // The rollback in the trace must also be true of the connection: no transaction may stay open
    // after the No.
    EXPECT_FALSE(SqliteDb::inTransaction(herd()));
}

} // namespace
