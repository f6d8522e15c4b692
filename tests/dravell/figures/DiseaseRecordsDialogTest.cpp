// The disease records per cow, driven offscreen on a small herd: which animals are listed,
// the records from the results beside the farmer's own, the picker for a new record, the
// panel's sort column, and what is kept for the next opening.
#include "WidgetChecks.h"
#include "CalendarTestSupport.h"

#include "Addkstsj.h"
#include "DataSetTable.h"
#include "IndKstSj.h"
#include "MainForm.h"
#include "SqlSort.h"
#include "YnkBer.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Gives each test two cows and a short code list, and opens the disease dialog without blocking,
// so that a test can press keys and read the grid directly. Animal 1 comes first by number but
// animal 2 has the later calving, which lets the sort tests tell the two orders apart. Windows
// opened from the dialog do block; their handlers are registered with whenShown before the key or
// click that opens them.
class DiseaseRecordsTest : public CalendarFixture {
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function; without this check
        // the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        SqliteDb::exec(common(), QStringLiteral("DELETE FROM dv_diagnkod"));
        // 70 and 80 lie just outside the range 71 to 79 that the picker offers, and 10 is a code
        // from the results. 72 and 85 are left out on purpose: tests use them for records whose
        // code has no text.
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_diagnkod (KDDIAGN, BEDIAGNKOD) VALUES "
                                                "(10, 'Mastit'), (70, 'Sjuttio'), (71, 'Klövsjukdom'), "
                                                "(75, 'Hälta'), (79, 'Övrigt'), (80, 'Åttio')"));
        addAnimal(QStringLiteral("SE000000000001"), 1, QStringLiteral("ANLAKT, DAKALV"), QStringLiteral("2, '2025-03-01'"));
        addAnimal(QStringLiteral("SE000000000002"), 2, QStringLiteral("ANLAKT, DAKALV"), QStringLiteral("1, '2025-06-01'"));
    }
    std::unique_ptr<TIndKstSjukdDlg> open()
    {
        auto dialog = std::make_unique<TIndKstSjukdDlg>(*globals);
        dialog->show();
        return dialog;
    }
    // Walks the dialog's own data set and ends on the first animal, so whatever animal was current
    // before the call is no longer current afterwards.
    static QStringList listed(TIndKstSjukdDlg &dialog)
    {
        QStringList ids;
        for (dialog.Animals().first(); !dialog.Animals().eof(); dialog.Animals().next())
            ids << dialog.Animals().value(QStringLiteral("IDBONR")).toString();
        dialog.Animals().first();
        return ids;
    }
    static QString cell(TIndKstSjukdDlg &dialog, int row, int column)
    {
        return dialog.Grid->model()->index(row, column).data().toString();
    }
};

TEST_F(DiseaseRecordsTest, ResultRecordShowsJaKeepsItsDeleteDisabledAndACostChangeRecomputesTheFigures)
{
    // September 2025 is a whole test month, so the figures take the record in.
    exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK, DAPERSTART, DAPERSLUT) VALUES (202601, '2025-09-15', '2025-09-01', '2025-09-30')");
    globals->LoadLatestTestDay();
    // One record from the results, one of the farmer's own and one of another animal. The origin
    // 'DV' is what shows as "Ja" and blocks deletion; NULL marks an own record.
    exec("INSERT INTO dv_indsjukd (IDFODID, DASJUKD, KDDIAGN, KDURSPR) VALUES "
         "('SE000000000001', '2025-09-10', 10, 'DV'), ('SE000000000001', '2025-08-01', 72, NULL), "
         "('SE000000000002', '2025-09-11', 75, NULL)");
    auto dialog = open();
    ASSERT_EQ(dialog->CurrentAnimalId(), QStringLiteral("SE000000000001"));
    ASSERT_EQ(dialog->Grid->model()->rowCount(), 2); // the other animal's record is not shown
    EXPECT_EQ(cell(*dialog, 0, 0), QStringLiteral("2025-09-10")); // newest first
    EXPECT_EQ(cell(*dialog, 0, 2), QStringLiteral("Mastit"));
    EXPECT_EQ(cell(*dialog, 0, 3), QStringLiteral("Ja"));
    EXPECT_EQ(cell(*dialog, 1, 3), QString());
    EXPECT_EQ(cell(*dialog, 1, 2), QString()); // 72 is missing from the code list
    EXPECT_TRUE(dialog->NewBtn->isEnabled());
    // The newest record is current on opening, and that is the one from the results.
    EXPECT_FALSE(dialog->DeleteBtn->isEnabled());
    // Date, code and origin are not the user's; the costs are.
    QAbstractItemModel *model = dialog->Grid->model();
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, 3)) & Qt::ItemIsEditable);
    // Column 4 is stored in PRVETMTOT and column 5 in ANARBTIMSJ, as the query below shows.
    EXPECT_TRUE(model->setData(model->index(0, 4), 500));
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Veterinär/\nmedicin\nkr"));

    // A cost over its column's largest value is refused and nothing is written.
    EXPECT_FALSE(model->setData(model->index(0, 5), 1000));
    ASSERT_EQ(boxes.shown().size(), 1);
    // The accepted 500 is in the table before the dialog closes, while the refused 1000 leaves its
    // column NULL.
    EXPECT_EQ(rows("SELECT PRVETMTOT, ANARBTIMSJ FROM dv_indsjukd WHERE KDDIAGN = 10"), QStringList{"500|NULL"});

    // Record numbers start at 1, so this is the farmer's own record of 2025-08-01.
    dialog->Records().setRecNo(2);
    EXPECT_TRUE(dialog->DeleteBtn->isEnabled());
    dialog->done(QDialog::Accepted);
    // The monthly row exists because the test period covers all of September. The record of August
    // has no such period and gets no part in this check.
    EXPECT_EQ(rows("SELECT IDMANAD, KDDIAGN, PRVETMTOT FROM dv_bessjukd WHERE KDDIAGN = 10"), QStringList{"202509|10|500"});
    // Only the veterinary cost is filled in, so the record's total equals it.
    EXPECT_EQ(rows("SELECT PRSJUKDTOT FROM dv_indsjukd WHERE KDDIAGN = 10"), QStringList{"500"});
}

TEST_F(DiseaseRecordsTest, OwnRecordIsDeletedOnlyOnYes)
{
    // Code 72 has the later date, so it is listed first and is the record that both clicks aim at.
    // Once it is gone, 85 becomes current.
    exec("INSERT INTO dv_indsjukd (IDFODID, DASJUKD, KDDIAGN) VALUES ('SE000000000001', '2025-08-01', 72), "
         "('SE000000000001', '2025-07-01', 85)");
    auto dialog = open();
    // The answer is set before the click because the question is asked, and answered, inside it.
    boxes.answer(Host::IdNo);
    QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"Radera sjukdomsuppgift?"});
    boxes.answer(Host::IdYes);
    QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(rows("SELECT KDDIAGN FROM dv_indsjukd"), QStringList{"85"});
    // The farmer's own record above 79 stays without a word.
    boxes.clear();
    // The button is enabled for code 85 too, so its state alone does not tell whether a click
    // deletes. The cleared boxes show that no question is asked either.
    ASSERT_TRUE(dialog->DeleteBtn->isEnabled());
    QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(rows("SELECT KDDIAGN FROM dv_indsjukd"), QStringList{"85"});
}

TEST_F(DiseaseRecordsTest, PickerOffersOnlyTheFarmersCodesAndAddsARecordWithItsDate)
{
    auto dialog = open();
    QStringList offered;
    QDate latest;
    // The picker runs inside the key press below, which returns only when it has closed. That is
    // why the lambda may capture locals by reference and why the results are checked after the key
    // press.
    whenShown<TAddKstSjukdDlg>([&](TAddKstSjukdDlg &picker) {
        for (int row = 0; row < picker.CodeGrid->model()->rowCount(); ++row)
            offered << picker.CodeGrid->model()->index(row, 0).data().toString();
        latest = picker.DateEdit->maximumDate();
        EXPECT_EQ(TestSupport::LiteralAmpersands(&picker), QStringList());
        // One letter is enough to select the first match, here "Hälta" with code 75.
        QTest::keyClicks(picker.TextEdit, QStringLiteral("h"));
        EXPECT_EQ(picker.GetCode(), 75);
        // Typing a code takes over from the text search and empties that field, so the two entries
        // can't disagree.
        QTest::keyClicks(picker.CodeEdit, QStringLiteral("7x9"));
        EXPECT_EQ(picker.CodeEdit->text(), QStringLiteral("79")); // the letter is dropped
        EXPECT_TRUE(picker.TextEdit->text().isEmpty());
        picker.DateEdit->setDate(QDate(2025, 4, 2));
        QTest::mouseClick(picker.OkBtn, Qt::LeftButton);
    });
    // Insert on the grid opens the same picker as the button for a new record.
    QTest::keyClick(dialog->Grid, Qt::Key_Insert);
    EXPECT_EQ(offered, (QStringList{"71", "75", "79"}));
    // Without an exit date the latest day allowed is today.
    EXPECT_EQ(latest, QDate::currentDate());
    // The record goes to the current animal with the typed code and an origin of NULL. It
    // therefore counts as the farmer's own, and deletion is enabled at once.
    EXPECT_EQ(rows("SELECT IDFODID, DASJUKD, KDDIAGN, KDURSPR FROM dv_indsjukd"),
              QStringList{"SE000000000001|2025-04-02|79|NULL"});
    EXPECT_TRUE(dialog->DeleteBtn->isEnabled());

    // Cancelling adds nothing, and neither does OK on an empty list.
    whenShown<TAddKstSjukdDlg>([](TAddKstSjukdDlg &picker) { QTest::mouseClick(picker.CancelBtn, Qt::LeftButton); });
    QTest::mouseClick(dialog->NewBtn, Qt::LeftButton);
    // Removes the offered codes while the dialog stays open; the next picker then has an empty
    // list, although 10, 70 and 80 are still in the table.
    SqliteDb::exec(common(), QStringLiteral("DELETE FROM dv_diagnkod WHERE KDDIAGN BETWEEN 71 AND 79"));
    whenShown<TAddKstSjukdDlg>([](TAddKstSjukdDlg &picker) { QTest::mouseClick(picker.OkBtn, Qt::LeftButton); });
    QTest::mouseClick(dialog->NewBtn, Qt::LeftButton);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indsjukd"), QStringList{"1"});
}

TEST_F(DiseaseRecordsTest, PickerRefusesADateAfterTheExitDate)
{
    exec("UPDATE dv_indakt SET DAUTG = '2025-05-10' WHERE IDBONR = 1");
    auto dialog = open();
    bool stayedOpen = false;
    // The first OK is a day too late and must leave the picker open; the second uses the exit date
    // itself, which is allowed. The state between the two clicks is saved because the picker is
    // gone when the outer checks run.
    whenShown<TAddKstSjukdDlg>([&](TAddKstSjukdDlg &picker) {
        EXPECT_EQ(picker.ExitDate, QDate(2025, 5, 10));
        picker.DateEdit->setDate(QDate(2025, 5, 11));
        QTest::mouseClick(picker.OkBtn, Qt::LeftButton);
        stayedOpen = picker.isVisible();
        picker.DateEdit->setDate(QDate(2025, 5, 10));
        QTest::mouseClick(picker.OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(dialog->NewBtn, Qt::LeftButton);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes.texts(), QStringList{"Datum får ej vara senare än utgångsdatum!"});
    // No code was chosen, so the record gets the first one in the list, 71.
    EXPECT_EQ(rows("SELECT DASJUKD, KDDIAGN FROM dv_indsjukd"), QStringList{"2025-05-10|71"});
}

TEST_F(DiseaseRecordsTest, AnimalsListedByTheShowFlagsAndTheKeptPassiveChoice)
{
    addAnimal(QStringLiteral("SE000000000003"), 3); // heifer
    // Has no lactation, like the heifer above, but KDSHOVERI lists it whatever the flags say.
    // Animal 7 has the same mark and is hidden only because it is passive.
    addAnimal(QStringLiteral("SE000000000004"), 4, QStringLiteral("KDSHOVERI"), QStringLiteral("1"));
    addAnimal(QStringLiteral("SE000000000005"), 5, QStringLiteral("ANLAKT, KDAMKO"), QStringLiteral("1, 1"));
    addAnimal(QStringLiteral("SE000000000006"), 6, QStringLiteral("ANLAKT, KDPAUTG"), QStringLiteral("1, 1"));
    addAnimal(QStringLiteral("SE000000000007"), 7, QStringLiteral("KDSHOVERI, KDPAUTG"), QStringLiteral("1, 1"));
    struct Case {
        bool heifers, sucklers;
        QStringList shown;
    };
    const Case cases[] = {
        {false, false, {"1", "2", "4"}},
        {true, false, {"1", "2", "3", "4"}},
        {false, true, {"1", "2", "4", "5"}},
    };
    for (const Case &c : cases) {
        // Flag 2 lets heifers in and flag 5 suckler cows. Both are set before open(), since the
        // dialog builds its list from them.
        globals->ShowFlags[2] = c.heifers;
        globals->ShowFlags[5] = c.sucklers;
        auto dialog = open();
        EXPECT_EQ(listed(*dialog), c.shown) << c.heifers << c.sucklers;
        dialog->done(QDialog::Rejected);
    }
    // The last case left the suckler flag on. With it off again, animals 3 and 5 stay out and the
    // passive box alone accounts for 6 and 7.
    globals->ShowFlags[5] = false;
    auto dialog = open();
    QTest::mouseClick(dialog->ShowPassiveBox, Qt::LeftButton);
    EXPECT_EQ(listed(*dialog), (QStringList{"1", "2", "4", "6", "7"}));
    dialog->Animals().locate(QStringLiteral("IDBONR"), 6);
    EXPECT_FALSE(dialog->PassiveMark->isHidden());
    dialog->done(QDialog::Accepted);
    // open() builds the new dialog before the assignment destroys the old one, so the choice must
    // have been stored by done() and not by the destructor.
    dialog = open();
    EXPECT_TRUE(dialog->ShowPassiveBox->isChecked());
    EXPECT_EQ(listed(*dialog).size(), 5);
}

TEST_F(DiseaseRecordsTest, SortedByCalvingThePanelShowsTheDateAndTheNextOpeningKeepsTheOrder)
{
    auto dialog = open();
    // In the default order the panel has no extra value to show.
    EXPECT_TRUE(dialog->SortColumnValue->isHidden());
    // Registered before Ctrl+A, which opens the sort dialog and waits for it. The entry is looked
    // up by its text, so the test does not depend on the order of the list.
    whenShown<TSqlSortDlg>([](TSqlSortDlg &sort) {
        QStringList offered;
        for (int i = 0; i < sort.ListBox1->count(); ++i)
            offered << sort.ListBox1->item(i)->text();
        sort.ListBox1->setCurrentRow(offered.indexOf(QStringLiteral("Senaste kalvning")));
        QTest::mouseClick(sort.OKBtn, Qt::LeftButton);
    });
    QTest::keyClick(dialog.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialog->SortLabel->text(), QStringLiteral("Senaste kalvning"));
    EXPECT_EQ(dialog->SortColumnLabel->text(), QStringLiteral("Senaste kalvning:"));
    // The animal stays current; the newest calving comes first.
    EXPECT_EQ(dialog->SortColumnValue->text(), QStringLiteral("2025-03-01"));
    // The chosen order is stored as soon as the sort dialog is accepted, before this dialog
    // closes.
    EXPECT_EQ(rows("SELECT BEDSINDEX FROM dv_besvar"), QStringList{"KALVNING"});
    // F6 goes to the animal before the current one in the chosen order. Animal 2 calved on
    // 2025-06-01 and so stands ahead of animal 1.
    QTest::keyClick(dialog->Grid, Qt::Key_F6);
    EXPECT_EQ(dialog->SortColumnValue->text(), QStringLiteral("2025-06-01"));
    QTest::keyClick(dialog->Grid, Qt::Key_F9);
    EXPECT_EQ(dialog->RunningNoValue->text(), QStringLiteral("1"));
    dialog->done(QDialog::Accepted);

    // Emptying the orders in memory and loading them again proves that the next opening takes its
    // order from the database.
    globals->SortIndexes.fill(QString());
    globals->LoadIndexSettings();
    dialog = open();
    EXPECT_EQ(dialog->SortLabel->text(), QStringLiteral("Senaste kalvning"));
    EXPECT_EQ(dialog->CurrentAnimalId(), QStringLiteral("SE000000000002"));
    // LocateAnimal finds by identity and keeps the order; an unknown animal stays put.
    EXPECT_TRUE(dialog->LocateAnimal(QStringLiteral("SE000000000001")));
    EXPECT_FALSE(dialog->LocateAnimal(QStringLiteral("SE999")));
    EXPECT_EQ(dialog->CurrentAnimalId(), QStringLiteral("SE000000000001"));
    // Animals with the same calving date are ordered by their number.
    EXPECT_EQ(dialog->Animals().indexFieldNames(), QStringLiteral("DAKALV DESC;IDBONR"));
}

TEST_F(DiseaseRecordsTest, AgeOfAnExitedAnimalRunsToItsExitDate)
{
    exec("UPDATE dv_indakt SET DAFOED = '2020-01-01', DAUTG = '2023-03-15' WHERE IDBONR = 1");
    // Set in memory before opening, so the sort dialog is not needed here.
    globals->SortIndexes[4] = QStringLiteral("AALDER");
    auto dialog = open();
    // The older animal comes first, so animal 1 has to be looked up before its age can be read.
    ASSERT_EQ(dialog->CurrentAnimalId(), QStringLiteral("SE000000000002")); // born 2018
    ASSERT_TRUE(dialog->LocateAnimal(QStringLiteral("SE000000000001")));
    EXPECT_EQ(dialog->SortColumnValue->text(), AgeYearsMonthsDaysText(0, QDate(2020, 1, 1), QDate(2023, 3, 15)));
    // From 2020-01-01 to 2023-03-15 is 3 years, 2 months and 14 days. The literal also fixes the
    // layout, which the comparison with the helper's own result could not.
    EXPECT_EQ(dialog->SortColumnValue->text(), QStringLiteral("3/02/14"));
}

TEST_F(DiseaseRecordsTest, MainWindowOpensTheDialogFromItsButton)
{
    openMain();
    main->SetToolButtons(2132); // the calendars show the button
    main->UpdateMenuItems();
    QAction *button = main->Item(QStringLiteral("KstSjBtn"));
    ASSERT_TRUE(main->Item(QStringLiteral("RegIndKstSjItem"))->isEnabled());
    ASSERT_TRUE(button->isEnabled());
    QString caption;
    // The handler has to close the dialog itself, because trigger() returns only after that.
    whenShown<TIndKstSjukdDlg>([&](TIndKstSjukdDlg &dialog) {
        caption = dialog.windowTitle();
        dialog.accept();
    });
    button->trigger();
    EXPECT_EQ(caption, QStringLiteral("Sjukdomsuppgifter per ko"));
}

TEST_F(DiseaseRecordsTest, DialogStartsOnTheCalendarsAnimalAndGivesItsOwnBack)
{
    openMain();
    main->RegKoKalItemClick();
    QApplication::processEvents();
    DataSet *calendar = main->BoundDataSet();
    ASSERT_NE(calendar, nullptr);
    // Moves the calendar off animal 1, so that starting on animal 2 can't come from the dialog's
    // default.
    ASSERT_TRUE(calendar->locate(QStringLiteral("IDFODID"), QStringLiteral("SE000000000002")));
    QString started;
    whenShown<TIndKstSjukdDlg>([&](TIndKstSjukdDlg &dialog) {
        started = dialog.CurrentAnimalId();
        // One step back in number order, from animal 2 to animal 1. After accept() the calendar
        // must stand there too.
        QTest::keyClick(dialog.Grid, Qt::Key_F6);
        dialog.accept();
    });
    main->Item(QStringLiteral("RegIndKstSjItem"))->trigger();
    EXPECT_EQ(started, QStringLiteral("SE000000000002"));
    EXPECT_EQ(calendar->value(QStringLiteral("IDFODID")).toString(), QStringLiteral("SE000000000001"));
}

} // namespace
