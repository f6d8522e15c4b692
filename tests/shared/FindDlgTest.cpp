// The animal search driven by the keyboard and the mouse over a small animal table: what
// the table shows while the dialog is open, where it stands after OK and Cancel, and that
// its filter and order come back whatever the result.
#include "Jfind.h"

#include "DataSetTable.h"
#include "DbDef.h"
#include "SqliteDb.h"
#include "TestSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test gets its own database file, six animals and an open table. The tests set the table's
// filter and row first, then create the dialog over it, since what the dialog gives back is the
// state it found.
class FindDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Qt keeps connections by name for the whole program, so every test takes a new number.
        m_connection = QStringLiteral("finddlg_%1").arg(++counter());
        m_db = SqliteDb::open(m_connection, SqliteDb::filePath(m_dir.path(), QStringLiteral("SE123456")), true);
        // The barn journal, searched by the journal windows through the catalogue's indexes
        // IDONR2 and IDBONR2.
        SqliteDb::exec(m_db, QStringLiteral(
            "CREATE TABLE yr_journal (IDNRHAND FLOAT NOT NULL PRIMARY KEY, IDFOR VARCHAR(2), IDBES FLOAT,"
            " IDONR SMALLINT, IDFAAR SMALLINT, IDBONR SMALLINT, KDKOEN SMALLINT, KDID SMALLINT DEFAULT 0)"));
        // IDFOR, IDBES, IDONR, IDFAAR, IDBONR, KDKOEN
        insert("07", 123456, 12, 2019, 3, 2);
        // With the row above, four animals have a full identity: 12, 5, 30 and 21. Individual
        // number, year and running number are sorted differently, so a wrong order or a wrong
        // search field lands on another animal.
        insert("07", 123456, 5, 2020, 1, 2);
        insert("07", 123456, 30, 2018, 7, 1);
        insert("07", 123456, 21, 2021, 2, 2);
        insert(nullptr, 123456, 8, 2020, 9, 2); // no association: no identity
        insert("07", 0, 15, 2020, 4, 2);        // no herd: no identity

        table = std::make_unique<TableDataSet>(m_db, QStringLiteral("yr_journal"));
        // Unlike both search orders, so that expectRestored can tell whether the old order really
        // came back.
        table->setIndexFieldNames(QStringLiteral("KDKOEN;IDFAAR DESC"));
        table->open();
    }

    void TearDown() override
    {
        // Applies to every test here: the dialog reports a failed search by staying open, not by a
        // message box. Texts that did appear are printed.
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
        // The dialog goes before the table, because it still gives filter, order and row back to
        // the table when it is freed.
        dialog.reset();
        table.reset();
        // removeDatabase wants no handle left on the connection, so the member is emptied first.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }

    // Adds one animal. A null idfor is stored as NULL, and the running m_handlingNumber supplies
    // the primary key.
    void insert(const char *idfor, int idbes, int idonr, int idfaar, int idbonr, int kdkoen)
    {
        SqliteDb::exec(m_db,
                       QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDFOR, IDBES, IDONR, IDFAAR, IDBONR, KDKOEN)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {++m_handlingNumber, idfor ? QVariant(QString::fromLatin1(idfor)) : QVariant(), idbes, idonr,
                        idfaar, idbonr, kdkoen});
    }

    // The journal windows' search: individual and running number, by index and key.
    void createDialog(bool useLocate, bool findAsYouType, int startKey = 0)
    {
        // The four lists belong together by position: entry 0 of each describes the individual
        // number, entry 1 the running number. StartKey is an index into them.
        dialog = std::make_unique<TFindDlg>(m_dbGlobals);
        dialog->Captions = {QStringLiteral("Individnummer"), QStringLiteral("Löpnummer")};
        dialog->IndexNames = {QStringLiteral("IDONR2"), QStringLiteral("IDBONR2")};
        dialog->FieldNames = {QStringLiteral("IDONR"), QStringLiteral("IDBONR")};
        dialog->MaxLengths = {QStringLiteral("4"), QStringLiteral("2")};
        dialog->UseLocate = useLocate;
        // The table is handed over before FindAsYouType and StartKey are set; both still count, as
        // the dialog is shown only after that.
        dialog->SetDataSet(*table);
        dialog->FindAsYouType = findAsYouType;
        dialog->StartKey = startKey;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // The assertion leaves only this helper, so a number that is not found marks the test as
    // failed but does not stop it.
    void startOn(int idonr) { ASSERT_TRUE(table->locate(QStringLiteral("IDONR"), idonr)); }
    int current() { return table->fieldByName(QStringLiteral("IDONR")).asInteger(); }
    void type(const QString &keys) { QTest::keyClicks(dialog->edtFind, keys); }
    void clickOk() { QTest::mouseClick(dialog->OKBtn, Qt::LeftButton); }
    void clickCancel() { QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton); }

    // The table as the window had it before the dialog.
    void expectRestored(const QString &filter, bool filtered, int row)
    {
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(table->filterText(), filter);
        EXPECT_EQ(table->filtered(), filtered);
        EXPECT_EQ(table->indexFieldNames(), QStringLiteral("KDKOEN;IDFAAR DESC"));
        // A table left with its controls disabled would leave the grids of the window standing
        // still after the dialog has closed.
        EXPECT_FALSE(table->controlsDisabled());
        EXPECT_EQ(current(), row);
    }

    // Shared by all tests of the fixture, since a member would start at zero again for each of
    // them.
    static int &counter()
    {
        static int n = 0;
        return n;
    }

    QTemporaryDir m_dir;
    QString m_connection;
    QSqlDatabase m_db;
    int m_handlingNumber = 0;
    TDbGlobals m_dbGlobals;
    std::unique_ptr<TableDataSet> table;
    std::unique_ptr<TFindDlg> dialog;
    TestSupport::MessageBoxRecorder messages;
};

TEST_F(FindDlgTest, ExactSearchByIndexLeavesFoundAnimalAndRestoresFilterAndOrder)
{
    // Five of the six animals have KDKOEN 2; the dialog must add its own condition to this filter
    // and take it away again.
    table->setFilterText(QStringLiteral("KDKOEN = 2"));
    table->setFiltered(true);
    startOn(21);
    createDialog(false, false);

    // Only animals with an identity, in the order of the first key's index; the grids
    // stand still and the table has not moved.
    EXPECT_EQ(table->filterText(), QStringLiteral("(KDKOEN = 2) AND IDFOR > '' AND IDBES > 0"));
    // 12, 5 and 21. Animal 30 fails the window's filter, 8 and 15 fail the identity condition.
    EXPECT_EQ(table->recordCount(), 3);
    // The fields of the index named IDONR2. The dialog is given the index name, while the table is
    // sorted by the field list behind it.
    EXPECT_EQ(table->indexFieldNames(), QStringLiteral("KDID;IDONR;IDBONR;IDNRHAND"));
    EXPECT_TRUE(table->controlsDisabled());
    EXPECT_EQ(current(), 21);
    EXPECT_EQ(dialog->lbxSort->count(), 2);
    EXPECT_EQ(dialog->lbxSort->item(1)->text(), QStringLiteral("Löpnummer"));
    EXPECT_EQ(dialog->lbxSort->currentRow(), 0);
    EXPECT_EQ(dialog->edtFind->maxLength(), 4);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Sökning"));
    EXPECT_EQ(dialog->GroupBox1->title(), QStringLiteral("&Sökbegrepp"));

    type(QStringLiteral("12"));
    EXPECT_EQ(current(), 21) << "no search while typing";
    clickOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    expectRestored(QStringLiteral("KDKOEN = 2"), true, 12);
    // 8 and 15 are back, so the identity condition is gone and only the window's own filter
    // applies.
    EXPECT_EQ(table->recordCount(), 5);
}

TEST_F(FindDlgTest, NumberNoAnimalHasKeepsDialogOpenWithTextSelectedAndCancelReturns)
{
    startOn(30);
    createDialog(false, false);
    // 15 exists, but without a herd number; "7x" reached the edit by the clipboard.
    for (const QString &text : {QStringLiteral("99"), QStringLiteral("15"), QStringLiteral("7x")}) {
        dialog->edtFind->setText(text);
        // Takes away any selection, so that the one checked below must come from the refused OK.
        dialog->edtFind->deselect();
        clickOk();
        EXPECT_TRUE(dialog->isVisible()) << text.toStdString();
        EXPECT_EQ(dialog->edtFind->selectedText(), text);
        EXPECT_EQ(dialog->focusWidget(), dialog->edtFind);
        // A search without a hit must not move the table, not even to the nearest number.
        EXPECT_EQ(current(), 30);
    }
    // Replaces the selected 7x. The search is exact here, so the table stays on 30 although animal
    // 5 exists.
    type(QStringLiteral("5"));
    clickCancel();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    expectRestored(QString(), false, 30);
    EXPECT_EQ(table->recordCount(), 6);
}

TEST_F(FindDlgTest, FindAsYouTypeMovesAtOnceAndCancelReturnsToStart)
{
    // With the identity filter and the order by number the dialog steps through 5, 12, 21, 30.
    startOn(12);
    createDialog(false, true);
    EXPECT_EQ(table->filterText(), QStringLiteral("IDFOR > '' AND IDBES > 0"));
    EXPECT_FALSE(table->controlsDisabled()) << "the grids follow the search";

    type(QStringLiteral("2"));
    EXPECT_EQ(current(), 5) << "the nearest number from 2 up";
    type(QStringLiteral("1"));
    EXPECT_EQ(current(), 21);
    // A deletion searches again like a typed digit: the text is 2 once more and the table goes
    // back from 21 to 5.
    QTest::keyClick(dialog->edtFind, Qt::Key_Backspace);
    EXPECT_EQ(current(), 5);
    clickCancel();
    expectRestored(QString(), false, 12);
}

TEST_F(FindDlgTest, FindAsYouTypeOkTakesTheRowReached)
{
    startOn(12);
    createDialog(false, true);
    type(QStringLiteral("13"));
    // 15 would be nearer to 13, but it has no herd and is filtered out, so the next number up is
    // 21.
    EXPECT_EQ(current(), 21);
    clickOk();
    expectRestored(QString(), false, 21);
}

TEST_F(FindDlgTest, EmptyTextWithOkLeavesTheStartingAnimal)
{
    startOn(21);
    createDialog(false, false);
    // The edit drops the spaces, so OK meets an empty text. That counts as accepted without a
    // search, not as a number that was not found.
    type(QStringLiteral("  "));
    clickOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    expectRestored(QString(), false, 21);
}

TEST_F(FindDlgTest, LocateByRunningNumberLeavesTheOrderAlone)
{
    startOn(5);
    // The last argument starts the dialog on the second key, the running number.
    createDialog(true, false, 1);
    EXPECT_EQ(dialog->lbxSort->currentRow(), 1);
    EXPECT_EQ(dialog->edtFind->maxLength(), 2);
    // Locating needs no index, so the order of the window stays during the search too, unlike in
    // the tests that search by index.
    EXPECT_EQ(table->indexFieldNames(), QStringLiteral("KDKOEN;IDFAAR DESC"));
    type(QStringLiteral("9"));
    clickOk();
    EXPECT_TRUE(dialog->isVisible()) << "running number 9 has no association";
    dialog->edtFind->clear();
    // Running number 3 belongs to animal 12, which is the row expected at the end.
    type(QStringLiteral("3"));
    clickOk();
    EXPECT_FALSE(dialog->isVisible());
    expectRestored(QString(), false, 12);
}

TEST_F(FindDlgTest, ChoosingAnotherKeyClearsTheTextAndSortsByItsIndex)
{
    startOn(21);
    createDialog(false, false);
    // Four digits fill the first key's maximum. The second key allows two, so the old text could
    // not be kept when the key changes.
    type(QStringLiteral("1234"));
    QListWidget *list = dialog->lbxSort;
    // The click goes to the viewport, since that is the widget of a list that receives the mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(dialog->edtFind->text().isEmpty());
    EXPECT_EQ(dialog->focusWidget(), dialog->edtFind);
    // Running number before individual number now, the reverse of the first key's order.
    EXPECT_EQ(table->indexFieldNames(), QStringLiteral("KDID;IDBONR;IDONR;IDNRHAND"));
    EXPECT_EQ(dialog->edtFind->maxLength(), 2);
    type(QStringLiteral("7"));
    clickOk();
    expectRestored(QString(), false, 30);
    EXPECT_EQ(table->fieldByName(QStringLiteral("IDBONR")).asInteger(), 7);
}

TEST_F(FindDlgTest, SearchEditTakesDigitsAndControlKeysOnly)
{
    createDialog(false, false);
    type(QStringLiteral("1a2 b-3"));
    EXPECT_EQ(dialog->edtFind->text(), QStringLiteral("123"));
    QTest::keyClick(dialog->edtFind, Qt::Key_Backspace);
    EXPECT_EQ(dialog->edtFind->text(), QStringLiteral("12"));
    // Escape is among the keys let through and closes the dialog from within the edit.
    QTest::keyClick(dialog->edtFind, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FindDlgTest, DialogFreedWithoutClosingGivesTheTableBack)
{
    // Lets all six animals through: five by KDKOEN and 30 by its number.
    table->setFilterText(QStringLiteral("KDKOEN = 2 OR IDONR = 30"));
    table->setFiltered(true);
    startOn(8);
    // Neither keys nor indexes are given and the dialog is not shown; SetDataSet alone puts the
    // identity filter on the table.
    auto search = std::make_unique<TFindDlg>(m_dbGlobals);
    search->SetDataSet(*table);
    // An OR in the window's filter lets no animal without an identity through.
    EXPECT_EQ(table->recordCount(), 4);
    // Without an index the order by KDKOEN remains, and 30 is the only animal with the value 1.
    EXPECT_EQ(current(), 30) << "the starting animal has no identity: the first row";
    // Freed without OK or Cancel. The destructor has to do the same restoring, back to the
    // starting row 8 that the filter had hidden.
    search.reset();
    EXPECT_EQ(table->filterText(), QStringLiteral("KDKOEN = 2 OR IDONR = 30"));
    EXPECT_EQ(table->recordCount(), 6);
    EXPECT_EQ(table->indexFieldNames(), QStringLiteral("KDKOEN;IDFAAR DESC"));
    EXPECT_EQ(current(), 8);
}

} // namespace
