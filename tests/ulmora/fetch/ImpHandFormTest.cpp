// The window "Dravelluppgifter" over fetched milk-recording rows: the status filter, the
// delete tool, the details of each kind and the current animal's sire and dam.
#include "CorrectionTestSupport.h"

#include "DataSet.h"
#include "FailureLog.h"
#include "HandKorrControls.h"
#include "ImpHandForm.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QTableView>

using namespace Ulmora;

namespace {

// Works through the main window as a user would: the window is opened by its menu item and its
// tables are filled directly beforehand. The main window is asked for the form each time, so a
// closed one shows up as null.
class FetchedDataWindow : public CorrectionFixture {
protected:
    TImpHandForm *view() const { return main->FetchedDataForm(); }
    TImpHandForm &open()
    {
        trigger("mimShowHamtDvUppg");
        EXPECT_NE(view(), nullptr);
        return *view();
    }
    void showTab(TImpHandForm &w, int kind)
    {
        w.tctHand->setCurrentIndex(kind); // the tab change runs as on a click
        QApplication::processEvents();
    }
    // Counts the rows of the grid's model, which is what the status filter lets through, not the
    // rows of the table.
    int shownRows(const TImpHandForm &w, int kind) const { return w.KindGrid(kind)->model()->rowCount(); }
    // KDHANDTYP goes with the table: 16 for herd results here, 15 for the rows of um_pmind and 14
    // for those of um_aktind.
    void herdTest(int status, const char *date, int number, int cows)
    {
        importRow("um_pmbes", {{"KDFELSTAT", status}, {"KDHANDTYP", 16}, {"DAPROVN", date}, {"IDPNR", number},
                               {"ANKOR", cows}, {"IDBBES", 123456}});
    }
    // The parents are variants so that an empty QVariant stores NULL, meaning no known parent. The
    // breeds 1 and 3 are stored in either case.
    void currentAnimal(int running, const char *identity, const QVariant &sire, const QVariant &dam)
    {
        importRow("um_aktind", {{"KDFELSTAT", isComplete}, {"KDHANDTYP", 14}, {"IDFODID", identity},
                                {"IDLOPNR", running}, {"IDKOEN", 2}, {"DAFOED", "2021-04-05"}, {"BENAMN", "Stjärna"},
                                {"FAFODID", sire}, {"MOFODID", dam}, {"FAKDRAS", 1}, {"MOKDRAS", 3},
                                {"ANLAKT", 2}, {"DAING", "2021-04-05"}});
    }
    // The herd-book number is 1000 plus the id, so bull 1 appears as 1-1001. Station and code are
    // shown joined: 61 and 1234 become 61-1234.
    void bull(int id, int herd, int ear, int station, int code, const char *name)
    {
        exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDRASD1, KDRASD2, IDSTAM, "
                            "IDTJC, IDKODNR, KDKONSSORT, BEDJUR) VALUES (?, 'SE', ?, ?, 1, 2015, 1, 1, ?, ?, ?, '0', ?)"),
             {id, herd, ear, 1000 + id, station, code, QString::fromUtf8(name)});
    }
    // Puts the animal in the register and in the journal. State A is an active animal; the tests
    // use U for one that has left the herd.
    void ownAnimal(int ear, int sex, int running, const char *name, const char *state = "A")
    {
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV, DAFOED, IDBONR, BEDJUR, "
                            "KDRASD1, KDRASD2) VALUES ('SE', 123456, ?, ?, 2019, ?, '2019-03-01', ?, ?, 1, 3)"),
             {ear, sex, QString::fromLatin1(state), running, QString::fromUtf8(name)});
        journal(500 + ear, ear, "+", "INK", "2019-03-01", 1, sex, 2019); // check digit 4
    }
    static QString tabShown(const QTabBar *tabs) { return tabs->tabText(tabs->currentIndex()); }
    // Asks whether the field would show if the window did, so the answer depends on the chosen tab
    // and not on whether the main window is on screen.
    static bool shown(const TImpHandForm &w, QWidget *field) { return field->isVisibleTo(const_cast<TImpHandForm *>(&w)); }
};

TEST_F(FetchedDataWindow, TheStatusFilterShowsOneStatusAndTheMenuOpensOneWindow)
{
    // Two complete rows, one erroneous and one transferred, each with its own test number, so that
    // both the row counts and the details tell them apart.
    herdTest(isComplete, "2024-03-01", 7, 41);
    herdTest(isComplete, "2024-02-01", 6, 40);
    herdTest(isErroneous, "2024-01-01", 5, 39);
    herdTest(isTransferred, "2023-12-01", 4, 38);
    TImpHandForm &w = open();
    EXPECT_EQ(w.windowTitle(), "Dravelluppgifter");
    EXPECT_EQ(w.CurrentKind(), fkHerdTests);
    QStringList captions;
    for (int i = 0; i < w.tctHand->count(); ++i)
        captions << w.tctHand->tabText(i);
    EXPECT_EQ(captions, QStringList({"Provmjölkning besättning", "Provmjölkning individ", "Aktuella djuruppgifter"}));
    // The menu opens on complete rows (filter code 2), newest test first.
    EXPECT_EQ(shownRows(w, fkHerdTests), 2);
    EXPECT_EQ(w.edtDatumBes->text(), "2024-03-01");
    EXPECT_EQ(w.edtNrBes->text(), "7");
    EXPECT_EQ(w.edtAntalDjur->text(), "41");

    // Filter codes are not the stored status: transferred rows have code 3 here but KDFELSTAT 0 in
    // the table. Code 0 matches none of the four rows, which gives the empty grid needed next.
    const struct {
        int code;
        int rows;
    } filters[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}};
    for (const auto &f : filters) {
        w.SetStatusFilter(f.code);
        EXPECT_EQ(shownRows(w, fkHerdTests), f.rows) << "code " << f.code;
    }
    // An empty grid leaves no row's details behind.
    w.SetStatusFilter(0);
    EXPECT_EQ(w.edtNrBes->text(), "");

    // The menu again shows complete rows in the same window.
    trigger("mimShowHamtDvUppg");
    // The same address means that the open window was used again, though the filter went back from
    // code 0 to complete rows.
    EXPECT_EQ(view(), &w);
    EXPECT_EQ(shownRows(w, fkHerdTests), 2);
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);

    // A double click on the grid changes nothing.
    QTableView *grid = w.wdgBesPm;
    // Row 1 is the second one, the test of 2024-02-01 with number 6, as the newest stands first.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    EXPECT_EQ(w.edtNrBes->text(), "6"); // the click chose the second row, nothing more
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);

    // A herd change closes it; the milk tables close unfiltered.
    ASSERT_TRUE(main->CloseTaggedChildren());
    QApplication::processEvents();
    EXPECT_EQ(view(), nullptr);
    EXPECT_FALSE(dmu->uteBesPmRes->isActive());
    // The data module must let go of the window when it closes, or later changes of the data would
    // reach a destroyed form.
    EXPECT_EQ(dmu->FetchedDataView, nullptr);
}

TEST_F(FetchedDataWindow, TransferredRowsCannotBeDeletedOthersCan)
{
    herdTest(isComplete, "2024-03-01", 7, 41);
    herdTest(isTransferred, "2023-12-01", 4, 38);
    TImpHandForm &w = open();
    QAction *deleteTool = main->Item(QStringLiteral("tbnDelete"));
    EXPECT_TRUE(deleteTool->isVisible());
    EXPECT_FALSE(main->Item(QStringLiteral("tbnEdit"))->isVisible());
    EXPECT_FALSE(main->Item(QStringLiteral("tbnOkNotTransfered"))->isVisible());

    w.SetStatusFilter(3);
    EXPECT_EQ(shownRows(w, fkHerdTests), 1);
    // The tool being disabled is not enough, because the menu command takes another way to the
    // row; both must refuse a transferred one.
    EXPECT_FALSE(deleteTool->isEnabled());
    trigger("mimEditDelete"); // Ctrl+Del acts through the navigator, not through the tool
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_pmbes WHERE KDFELSTAT = 0")).toInt(), 1);

    w.SetStatusFilter(2);
    EXPECT_TRUE(deleteTool->isEnabled());
    // Each delete asks first; Cancel keeps the row.
    answers.answer(Host::IdCancel);
    // The answer is set before the trigger, since the question is asked and answered inside that
    // call.
    deleteTool->trigger();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_pmbes")).toInt(), 2);
    answers.answer(Host::IdOk);
    deleteTool->trigger();
    // Two questions for two attempts with the tool. The refused menu command on the transferred
    // row asked nothing.
    EXPECT_EQ(answers.texts(), (QStringList{"Radera post?", "Radera post?"}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_pmbes")).toInt(), 1);
    EXPECT_EQ(shownRows(w, fkHerdTests), 0);
    // Going back to transferred rows disables the tool again.
    w.SetStatusFilter(3);
    EXPECT_FALSE(deleteTool->isEnabled());
}

TEST_F(FetchedDataWindow, AnAnimalsTestMilkingShowsItsDetails)
{
    importRow("um_pmind", {{"KDFELSTAT", isComplete}, {"KDHANDTYP", 15}, {"IDFODID", "SE-123456-0007"},
                           {"IDLOPNR", 70}, {"DAPROVN", "2024-03-02"}, {"IDPNR", 9}, {"VIKGMJKDY", 31.46}});
    // Has neither date, test number nor milk, for the check that the fields of the animal before
    // are emptied.
    importRow("um_pmind", {{"KDFELSTAT", isComplete}, {"KDHANDTYP", 15}, {"IDFODID", "SE-123456-0008"},
                           {"IDLOPNR", 80}});
    TImpHandForm &w = open();
    showTab(w, fkAnimalTests);
    EXPECT_EQ(shownRows(w, fkAnimalTests), 2);
    // Moving the data set's cursor is enough: the fields follow the current row without a click in
    // the grid.
    ASSERT_TRUE(dmu->uteIndPmRes->locate(QStringLiteral("IDLOPNR"), 70));
    EXPECT_EQ(w.edtDatumInd->text(), "2024-03-02");
    EXPECT_EQ(w.edtNrInd->text(), "9");
    EXPECT_EQ(w.edtLopNrInd->text(), "70");
    // 31.46 is rounded to one decimal and shown with the Swedish decimal comma.
    EXPECT_EQ(w.edtDygnsmjolk->text(), "31,5");
    EXPECT_EQ(w.lblFodIdInd->text(), "Hondjurets födelseid: SE-123456-0007");
    EXPECT_TRUE(shown(w, w.edtDygnsmjolk));
    EXPECT_FALSE(shown(w, w.edtAntalDjur));
    // Missing values show empty fields.
    ASSERT_TRUE(dmu->uteIndPmRes->locate(QStringLiteral("IDLOPNR"), 80));
    EXPECT_EQ(w.edtDatumInd->text(), "");
    EXPECT_EQ(w.edtDygnsmjolk->text(), "");
    EXPECT_EQ(w.edtLopNrInd->text(), "80");
    // Number fields take digits only.
    QTest::keyClicks(w.edtNrInd, "1a2");
    // Row 80 has no test number, so the field was empty before the typing and holds just the two
    // digits that were accepted.
    EXPECT_EQ(w.edtNrInd->text(), "12");
}

TEST_F(FetchedDataWindow, AnotherCommandClosesItWithoutAFailure)
{
    herdTest(isComplete, "2024-03-01", 7, 41);
    open();
    // "Uppdatera Ferbo/Flinta" closes the window first; its question is cancelled.
    triggerCancellingDialogs("tbnUpdate");
    EXPECT_EQ(view(), nullptr);
    // The window closes in the middle of another command. A missing log file shows that this
    // raised no failure; if there is one, its text is printed with the test result.
    EXPECT_FALSE(QFile::exists(FailureLogFileName())) << TestSupport::readFile(FailureLogFileName()).toStdString();
}

TEST_F(FetchedDataWindow, AnAnimalWithoutItsParentsBreedsShowsItsOwnBreed)
{
    importRow("um_aktind", {{"KDFELSTAT", isComplete}, {"KDHANDTYP", 14}, {"IDFODID", "SE-123456-0101"},
                            {"IDLOPNR", 1}, {"IDKOEN", 2}, {"DAFOED", "2021-04-05"}, {"KDRAS", 5}});
    TImpHandForm &w = open();
    showTab(w, fkCurrentAnimals);
    // With neither FAKDRAS nor MOKDRAS stored, the animal's own KDRAS fills the sire's breed field
    // and the dam's stays empty.
    EXPECT_EQ(w.edtFadRas->text(), "5");
    EXPECT_EQ(w.edtModRas->text(), "");
}

TEST_F(FetchedDataWindow, TheCurrentAnimalsSireAndDamAreLookedUp)
{
    // Both bulls share a herd and differ in ear number, station and code, so picking another code
    // must change the other fields as well.
    bull(1, 222222, 33, 61, 1234, "Bamse");
    bull(2, 222222, 34, 62, 77, "Adam");
    ownAnimal(7, 2, 70, "Rosa");
    ownAnimal(40, 1, 400, "Kalle");
    ownAnimal(9, 2, 90, "Borta", "U");
    currentAnimal(1, "SE-123456-0101", "SE-222222-0033", "SE-123456-0007"); // bull, own cow
    currentAnimal(2, "SE-123456-0102", "SE-999999-0041", "SE-123456-0009"); // nowhere, departed cow
    currentAnimal(3, "SE-123456-0103", "SE-123456-0040", QVariant());       // own bull, no dam
    currentAnimal(4, "SE-123456-0104", QVariant(), QVariant());             // no parents
    TImpHandForm &w = open();
    showTab(w, fkCurrentAnimals);
    EXPECT_EQ(shownRows(w, fkCurrentAnimals), 4);
    // Moves to the animal with this running number, and the window then looks up both parents. The
    // assertion can stand in the lambda because it returns nothing; a failure leaves the lambda
    // but not the test.
    auto go = [&](int running) { ASSERT_TRUE(dmu->uteAktDvUpp->locate(QStringLiteral("IDLOPNR"), running)); };

    go(1);
    EXPECT_EQ(w.edtFodDatum->text(), "2021-04-05");
    EXPECT_EQ(w.edtKoen->text(), "2");
    EXPECT_EQ(w.edtSeFor->text(), "SE");
    EXPECT_EQ(w.edtBes->text(), "123456");
    // The identity SE-123456-0101 is split into its parts, and the ear number loses its leading
    // zero.
    EXPECT_EQ(w.edtOnr->text(), "101");
    EXPECT_EQ(w.edtNamn->text(), "Stjärna");
    EXPECT_EQ(w.edtFadRas->text(), "1");
    EXPECT_EQ(w.edtModRas->text(), "3");
    EXPECT_EQ(w.edtKalvNr->text(), "2");
    // The tab tells where the parent was found: among the breeding bulls, in the own herd, or in
    // neither.
    EXPECT_EQ(tabShown(w.tbsFader), "Avelstjurar");
    EXPECT_EQ(w.cboOnrF->currentText(), "33");
    EXPECT_EQ(w.cboStbNrF->currentText(), "1-1001");
    EXPECT_EQ(w.cboKodNrF->currentText(), "61-1234");
    EXPECT_EQ(w.cboNamnF->currentText(), "Bamse");
    EXPECT_TRUE(shown(w, w.cboKodNrF));
    EXPECT_FALSE(shown(w, w.cboLopNrF));
    EXPECT_FALSE(w.cboOnrF->isEnabled()); // only shown
    EXPECT_EQ(tabShown(w.tbsModer), "Eget djur");
    EXPECT_EQ(w.cboOnrM->currentText(), "7");
    EXPECT_EQ(w.edtKM->text(), "4");
    EXPECT_EQ(w.cboLopNrM->currentText(), "70");
    EXPECT_EQ(w.edtNamnM->text(), "Rosa");
    EXPECT_EQ(w.wcbModerRas2->currentText(), "3");
    // Ear 7 alone qualifies: 40 is a male and 9 has left the herd.
    EXPECT_EQ(w.cboOnrM->count(), 1); // the herd's active females
    // Choosing another bull's station code shows that bull.
    ASSERT_TRUE(w.cboKodNrF->isEnabled());
    ASSERT_EQ(w.cboKodNrF->count(), 2);
    // Picked from the open list with Return, as a user does, so that the signals of a real choice
    // are sent. Row 1 is the second bull, 62-77.
    w.cboKodNrF->showPopup();
    QAbstractItemView *list = w.cboKodNrF->view();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(w.cboNamnF->currentText(), "Adam");
    EXPECT_EQ(w.cboOnrF->currentText(), "34");

    go(2);
    // Found in neither register, the sire is still shown by the parts of his identity: SE, 999999
    // and 41. The name and the fields of the bull shown before must be cleared.
    EXPECT_EQ(tabShown(w.tbsFader), "Ej i besättning");
    EXPECT_EQ(w.cboSeForF->currentText(), "SE");
    EXPECT_EQ(w.edtBesF->text(), "999999");
    EXPECT_EQ(w.cboOnrF->currentText(), "41");
    EXPECT_EQ(w.cboNamnF->currentText(), "");
    EXPECT_FALSE(shown(w, w.cboNamnF));
    EXPECT_FALSE(shown(w, w.cboStbNrF));
    // Cow 9 is still in the register, but with state U she counts as outside the herd, so her name
    // is not shown.
    EXPECT_EQ(tabShown(w.tbsModer), "Ej i besättning");
    EXPECT_EQ(w.cboOnrM->currentText(), "9");
    EXPECT_EQ(w.edtNamnM->text(), "");
    EXPECT_FALSE(shown(w, w.edtKM));

    go(3);
    // The identity leads to ear 40 in the own register, from where the running number 400 and the
    // name are taken.
    EXPECT_EQ(tabShown(w.tbsFader), "Eget djur");
    EXPECT_EQ(w.cboLopNrF->currentText(), "400");
    EXPECT_EQ(w.cboNamnF->currentText(), "Kalle");
    EXPECT_TRUE(shown(w, w.cboLopNrF));
    EXPECT_FALSE(shown(w, w.cboKodNrF));
    // A missing dam gives the same tab as one that was not found, but with an empty ear number.
    EXPECT_EQ(tabShown(w.tbsModer), "Ej i besättning");
    EXPECT_EQ(w.cboOnrM->currentText(), "");

    go(4);
    EXPECT_EQ(tabShown(w.tbsFader), "Ej i besättning");
    // Coming from an animal with an own bull as sire, the fields must be emptied and not keep his
    // values.
    for (QComboBox *box : {w.cboSeForF, w.cboOnrF})
        EXPECT_EQ(box->currentText(), "");
    EXPECT_EQ(w.edtBesF->text(), "");
    // The look-ups leave the herd register unfiltered.
    EXPECT_FALSE(dmu->uteHarst->filtered());
}

} // namespace
