/*
 * Exercises the free routines that work on data sets and connections: nested transactions, key
 * search, bookmarks, ranges, filters, refresh, conversion to field types and SQL literals, and row
 * deletion. Key and range calls take no object. SetKey or SetRangeStart opens a list, the Add
 * calls fill it, and a later GotoKey or ApplyRange reads it, so the order of calls matters and the
 * fixture resets that state before a test. Most tests run on yr_harst, which starts with seven
 * rows numbered 1 to 7 in IDONR. Results are checked through the data set and by plain SQL on the
 * same connection.
 */
#include "DataSetRoutines.h"
#include "DataSetTestDb.h"
#include "Errors.h"
#include "SqlConnectionRoutines.h"
#include "SqlIndex.h"

#include <gtest/gtest.h>

namespace {

// Runs f and hands back the text of the TavoError it raises, or an empty text when it raises none.
// An exception of another type passes through and fails the test, so an expected empty text means
// that the call went through.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const TavoError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// The routines keep the current key, the current range and the open savepoints outside the data
// sets, so without the reset a half-built key or range could reach into the next test.
class DataSetRoutines : public DataSetDbTest {
protected:
    void SetUp() override
    {
        DataSetDbTest::SetUp();
        ResetDataSetRoutineState();
    }
    // Counts on the same connection, so it sees work that isn't committed yet. The transaction
    // tests rely on this to look at the table between the steps.
    int count() { return select("SELECT COUNT(*) FROM yr_harst").toInt(); }
};

// ---------------------------------------------------------------- transactions

TEST_F(DataSetRoutines, InnerCommitFollowedByOuterRollbackUndoesBoth)
{
    // A transaction begun while another is open becomes a savepoint inside it. The outer record
    // keeps an empty SavepointName, which tells it from the nested one.
    TSqlTransaction outer, inner;
    BeginSqlTransaction(db, outer);
    EXPECT_TRUE(outer.SavepointName.isEmpty());
    EXPECT_TRUE(SqlTransactionActive(outer));
    exec("DELETE FROM yr_harst WHERE IDONR = 1");
    BeginSqlTransaction(db, inner);
    EXPECT_EQ(inner.SavepointName, QStringLiteral("SE123456_Savepoint1"));
    exec("DELETE FROM yr_harst WHERE IDONR = 2");
    // Committing the nested one clears its record and takes its name off the open list, but the
    // database transaction goes on. Both deletes are visible now, 7 - 2 = 5, and the outer
    // rollback can still bring both rows back.
    CommitSqlTransaction(inner);
    EXPECT_FALSE(SqlTransactionAssigned(inner));
    EXPECT_TRUE(OpenSavepoints().isEmpty());
    EXPECT_EQ(count(), 5);
    RollbackSqlTransaction(outer);
    EXPECT_FALSE(SqliteDb::inTransaction(db));
    EXPECT_EQ(count(), 7);
}

// The inner rollback goes back to its savepoint and leaves the outer transaction open. Of seven
// rows, 1 and 2 are deleted and 2 returns, so the outer commit leaves six.
TEST_F(DataSetRoutines, InnerRollbackUndoesOnlyTheInnerWorkAndOuterCommitKeepsTheRest)
{
    TSqlTransaction outer, inner;
    BeginSqlTransaction(db, outer);
    exec("DELETE FROM yr_harst WHERE IDONR = 1");
    BeginSqlTransaction(db, inner);
    exec("DELETE FROM yr_harst WHERE IDONR = 2");
    RollbackSqlTransaction(inner);
    EXPECT_TRUE(SqliteDb::inTransaction(db));
    CommitSqlTransaction(outer);
    EXPECT_EQ(count(), 6);
    EXPECT_EQ(select("SELECT COUNT(*) FROM yr_harst WHERE IDONR = 2").toInt(), 1);
}

// Names are given out by searching for the lowest number not in use, not by counting up. With 1, 2
// and 3 open, ending 3 and 1 leaves only 2, so the next two names are 1 and then 3.
TEST_F(DataSetRoutines, SavepointNamesTakeTheLowestFreeNumber)
{
    TSqlTransaction outer, sp1, sp2, sp3, again;
    BeginSqlTransaction(db, outer);
    BeginSqlTransaction(db, sp1);
    BeginSqlTransaction(db, sp2);
    EXPECT_EQ(sp2.SavepointName, QStringLiteral("SE123456_Savepoint2"));
    BeginSqlTransaction(db, sp3);
    EXPECT_EQ(sp3.SavepointName, QStringLiteral("SE123456_Savepoint3"));
    CommitSqlTransaction(sp3);
    CommitSqlTransaction(sp1); // only Savepoint2 is in use now
    BeginSqlTransaction(db, again);
    EXPECT_EQ(again.SavepointName, QStringLiteral("SE123456_Savepoint1"));
    // Ended in another order than begun: a new name never repeats one in use.
    TSqlTransaction next;
    BeginSqlTransaction(db, next);
    EXPECT_EQ(next.SavepointName, QStringLiteral("SE123456_Savepoint3"));
    // Rolling back the older savepoint after the newer one began undoes the newer work too.
    exec("DELETE FROM yr_harst WHERE IDONR = 7");
    // Row 7 was deleted while the newest savepoint was open, and that one began after sp2. Going
    // back to sp2 therefore restores the row, and the count is seven again.
    RollbackSqlTransaction(sp2);
    EXPECT_EQ(count(), 7);
    RollbackSqlTransaction(outer);
    EXPECT_TRUE(OpenSavepoints().isEmpty()); // the savepoints ended with the transaction
    CommitSqlTransaction(again); // not in a transaction: nothing happens
    EXPECT_TRUE(SqlTransactionAssigned(again)); // and the record is left as it is
}

// A record that was never begun can't be committed or rolled back; both calls raise the same text
// instead of doing nothing.
TEST_F(DataSetRoutines, TransactionErrorsUseTheirEnglishTexts)
{
    TSqlTransaction never;
    EXPECT_EQ(errorOf([&] { CommitSqlTransaction(never); }), QStringLiteral("Transaction not started."));
    EXPECT_EQ(errorOf([&] { RollbackSqlTransaction(never); }), QStringLiteral("Transaction not started."));
    TSqlTransaction outer, inner;
    BeginSqlTransaction(db, outer);
    // This connection is registered but never opened. Beginning on it must fail even though a
    // transaction is active on db.
    QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed_conn"));
    EXPECT_EQ(errorOf([&] { BeginSqlTransaction(closed, inner); }), QStringLiteral("No database connection."));
    RollbackSqlTransaction(outer);
    // Both handles are dropped before removeDatabase, because Qt warns and leaves queries unusable
    // when a connection is removed while a QSqlDatabase copy still refers to it.
    inner = TSqlTransaction();
    closed = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("closed_conn"));
}

// ---------------------------------------------------------------- keys

TEST_F(DataSetRoutines, GotoKeyConvertsTheKeyAndClearsItEveryTime)
{
    // A key serves one search. GotoKey turns the text 5 into the integer that IDONR holds, moves
    // to the row and empties the key, so the same call right after finds nothing.
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("IDONR"));
    t.open();
    SetKey();
    AddKeyValue(QStringLiteral("IDONR"), QStringLiteral("5"));
    EXPECT_TRUE(GotoKey(t));
    EXPECT_EQ(t.value(QStringLiteral("NAMN")).toString(), QString::fromUtf8("Äng"));
    EXPECT_FALSE(GotoKey(t)); // the key was used up

    QueryDataSet q(db, QStringLiteral("SELECT IDONR, NAMN FROM yr_harst"));
    q.open();
    // A key without values matches no row, and the failed search uses it up too. The query variant
    // then also has nothing to search for and returns false.
    SetKey();
    EXPECT_FALSE(GotoKey(t));
    EXPECT_FALSE(GotoKeyQuery(q));

    MemDataSet m;
    m.addField(QStringLiteral("IDBONR"), FieldType::Integer);
    m.open();
    m.append();
    m.setValue(QStringLiteral("IDBONR"), 123);
    m.post();
    SetKey();
    AddKeyValue(QStringLiteral("IDBONR"), QStringLiteral("123"));
    EXPECT_TRUE(GotoKeyVirtual(m));
    // With the key used up, GotoKeyVirtual raises on an open data set, where GotoKey and
    // GotoKeyQuery return false. Callers of the virtual variant must set a key each time.
    EXPECT_EQ(errorOf([&] { GotoKeyVirtual(m); }), QStringLiteral("Variant is not an array"));
    SetKey();
    AddKeyValue(QStringLiteral("IDBONR"), 123);
    EXPECT_TRUE(GotoKeyVirtual(m));

    // Nearest on two key fields: the first row at or after them.
    t.setIndexFieldNames(QStringLiteral("KDAKTIV;IDONR"));
    SetKey();
    AddKeyValue(QStringLiteral("KDAKTIV"), QStringLiteral("T"));
    AddKeyValue(QStringLiteral("IDONR"), 4);
    // No row holds T together with 4, so the answer is false, yet the position moves on to T with
    // 7. The return value tells whether the match was exact, not whether the row changed.
    EXPECT_FALSE(GotoNearest(t));
    EXPECT_EQ(t.value(QStringLiteral("IDONR")).toInt(), 7);
    m.close();
    SetKey();
    AddKeyValue(QStringLiteral("IDBONR"), 1);
    EXPECT_FALSE(GotoKeyVirtual(m)); // closed: false, key cleared
    EXPECT_FALSE(GotoKey(t));
}

// A bookmark holds the names and values of key fields, not a row number. That is why it still
// finds its row after a new order, and why it finds nothing once the row is deleted. Taken from a
// closed data set it isn't valid.
TEST_F(DataSetRoutines, BookmarksByKeyValues)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    TUniBookmark bm;
    GetBookmark(t, bm);
    EXPECT_FALSE(BookmarkValid(bm));
    t.open();
    ASSERT_TRUE(t.locate(QStringLiteral("IDONR"), 4));
    GetBookmark(t, bm);
    EXPECT_EQ(bm.KeyFields, QStringLiteral("IDBES;IDONR;IDFOR")); // primary-key order
    EXPECT_EQ(bm.KeyValues, (QVariantList{qlonglong(123456), qlonglong(4), qlonglong(1)}));
    t.setIndexFieldNames(QStringLiteral("NAMN DESC"));
    // The order has changed and the position is moved off the row first, so only a search by key
    // can get back to IDONR 4.
    t.first();
    GotoBookmark(t, bm);
    EXPECT_EQ(t.value(QStringLiteral("IDONR")).toInt(), 4);
    exec("DELETE FROM yr_harst WHERE IDONR = 4");
    t.refresh();
    t.first();
    GotoBookmark(t, bm); // gone: the position stays
    EXPECT_EQ(t.recNo(), 1);
    ClearBookmark(bm);
    EXPECT_FALSE(BookmarkValid(bm));

    MemDataSet m;
    m.addField(QStringLiteral("IDBONR"), FieldType::Integer);
    m.addField(QStringLiteral("DAFOED"), FieldType::Date);
    m.open();
    m.append();
    m.setValue(QStringLiteral("IDBONR"), 7);
    m.setValue(QStringLiteral("DAFOED"), QStringLiteral("2020-01-02"));
    m.post();
    // Here the caller names the key fields, and an index list will do: DESC is dropped from the
    // names. The values come in the types of their fields, so the date set as text is a QDate in
    // the bookmark.
    GetBookmarkVirtual(m, QStringLiteral("DAFOED DESC;IDBONR"), bm);
    EXPECT_EQ(bm.KeyFields, QStringLiteral("DAFOED;IDBONR"));
    EXPECT_EQ(bm.KeyValues, (QVariantList{QDate(2020, 1, 2), qlonglong(7)}));
}

// ---------------------------------------------------------------- ranges

TEST_F(DataSetRoutines, RangeMessagesInTheirOrder)
{
    // The checks come one after the other, and each step below mends what the previous message
    // complained of: the start, then the values, then equal counts, then the field names.
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.open();
    EXPECT_EQ(errorOf([] { SetRangeEnd(); }), QStringLiteral("SetRangeStart must be called before SetRangeEnd."));
    EXPECT_EQ(errorOf([&] { ApplyRange(t); }), QStringLiteral("SetRangeStart and SetRangeEnd must be called before ApplyRange."));
    EXPECT_EQ(errorOf([&] { ApplyRangeFilter(t); }), QStringLiteral("SetRangeStart and SetRangeEnd must be called before ApplyRange."));
    SetRangeStart();
    EXPECT_EQ(errorOf([&] { ApplyRange(t); }), QStringLiteral("Values need to be set before ApplyRange."));
    EXPECT_EQ(errorOf([] { SetRangeEnd(); }), QString()); // never raises again
    // Two start values against one end value are refused. Adding NOSUCH makes it two against two,
    // so the count check passes and the field lookup is the next to raise.
    AddRangeStart(QStringLiteral("IDONR"), 1);
    AddRangeStart(QStringLiteral("NAMN"), QStringLiteral("a"));
    SetRangeEnd();
    AddRangeEnd(QStringLiteral("IDONR"), 3);
    EXPECT_EQ(errorOf([&] { ApplyRange(t); }), QStringLiteral("Different number of start and end values."));
    AddRangeEnd(QStringLiteral("NOSUCH"), 3);
    EXPECT_EQ(errorOf([&] { ApplyRange(t); }), QStringLiteral("Field 'NOSUCH' not found."));
    // None of the refused calls has put a condition on the table, so the seven rows are still
    // there.
    EXPECT_EQ(t.recordCount(), 7);
}

TEST_F(DataSetRoutines, ApplyRangeSelectsWithBoundValuesAndCancelRangeRemovesIt)
{
    // Sixteen rows: groups 1 to 4, each with reports 15 to 18. Group 2 with report 17 gets IDFODID
    // SE217 and VARDE 2.17, which is enough to work out the counts below by hand.
    exec("CREATE TABLE rapp (IDGROUP INTEGER, IDREPORT INTEGER, IDFODID VARCHAR(16), VARDE FLOAT, PRIMARY KEY (IDGROUP, IDREPORT))");
    for (int g = 1; g <= 4; ++g)
        for (int r = 15; r <= 18; ++r)
            exec("INSERT INTO rapp VALUES (?, ?, ?, ?)", {g, r, QStringLiteral("SE%1").arg(g * 100 + r), g + r / 100.0});
    TableDataSet t(db, QStringLiteral("rapp"));
    t.open();
    SetRangeStart();
    AddRangeStart(QStringLiteral("IDGROUP"), 3);
    AddRangeStart(QStringLiteral("IDREPORT"), 17);
    SetRangeEnd();
    AddRangeEnd(QStringLiteral("IDGROUP"), 3);
    AddRangeEnd(QStringLiteral("IDREPORT"), 17);
    // Each field is compared on its own, first the start values and then the end values. Equal
    // start and end on both key fields leave the single row 3, 17.
    EXPECT_EQ(RangeCondition(t).text,
              QStringLiteral("IDGROUP >= 3 AND IDREPORT >= 17 AND IDGROUP <= 3 AND IDREPORT <= 17"));
    int layouts = 0;
    QObject::connect(&t, &DataSet::layoutChanged, [&] { ++layouts; });
    t.last();
    ApplyRange(t);
    EXPECT_EQ(layouts, 1); // controls were disabled: one change reaches the grid
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(t.serverFilter(), RangeCondition(t).text);
    // The same range applies to a second data set, and to a closed one.
    TableDataSet closed(db, QStringLiteral("rapp"));
    // Unlike a key, a range isn't used up when it is applied. On a closed data set it waits as the
    // server filter and takes effect on open.
    ApplyRange(closed);
    closed.open();
    EXPECT_EQ(closed.recordCount(), 1);

    // Float values need no locale: they are bound.
    SetRangeStart();
    AddRangeStart(QStringLiteral("VARDE"), 2.155);
    SetRangeEnd();
    // The end value is typed with a decimal comma. The readable text shows it as typed, while the
    // selection compares with the number 3.165, so 3.15 and 3.16 are in and 3.17 is out.
    AddRangeEnd(QStringLiteral("VARDE"), QStringLiteral("3,165"));
    EXPECT_EQ(RangeCondition(t).text, QStringLiteral("VARDE >= 2.155 AND VARDE <= 3,165"));
    ApplyRange(t);
    EXPECT_EQ(t.recordCount(), 5); // 2.16 .. 2.18, 3.15, 3.16

    // An empty text on a text field compares with the empty text.
    SetRangeStart();
    AddRangeStart(QStringLiteral("IDFODID"), QString());
    SetRangeEnd();
    AddRangeEnd(QStringLiteral("IDFODID"), QStringLiteral("SE217"));
    EXPECT_EQ(RangeCondition(t).text, QStringLiteral("IDFODID >= '' AND IDFODID <= 'SE217'"));
    // In text order SE115 to SE118 come before SE215 to SE217, which gives 4 + 3 = 7 rows.
    ApplyRange(t);
    EXPECT_EQ(t.recordCount(), 7); // SE116 .. SE217 in text order
    // An empty number has no literal: a clear error instead of broken SQL.
    SetRangeStart();
    AddRangeStart(QStringLiteral("IDGROUP"), QString());
    SetRangeEnd();
    AddRangeEnd(QStringLiteral("IDGROUP"), 2);
    // The refused range leaves the earlier one in force, so the count stays at seven.
    EXPECT_EQ(errorOf([&] { ApplyRange(t); }), QStringLiteral("Range value of IDGROUP is empty."));
    EXPECT_EQ(t.recordCount(), 7);

    // The range works in the query and this filter on the rows already read. Cancelling the range
    // brings back all sixteen rows, of which the filter passes report 15 in each of the four
    // groups.
    t.setFilterText(QStringLiteral("IDREPORT = 15"));
    t.setFiltered(true);
    CancelRange(t);
    EXPECT_EQ(t.recordCount(), 4); // the client filter stays
    EXPECT_TRUE(t.serverFilter().isEmpty());
}

// The range becomes an ordinary filter text, so it works without a database and replaces no server
// condition. The number allows 202402 to 202405 and the name O'3 and up, which leaves 202403 to
// 202405. Quotes inside values are doubled in the text.
TEST_F(DataSetRoutines, ApplyRangeFilterFiltersInMemory)
{
    MemDataSet m;
    m.addField(QStringLiteral("IDPNR"), FieldType::Integer);
    m.addField(QStringLiteral("NAMN"), FieldType::Text);
    m.open();
    for (int i = 1; i <= 6; ++i) {
        m.append();
        m.setValue(QStringLiteral("IDPNR"), 202400 + i);
        m.setValue(QStringLiteral("NAMN"), QStringLiteral("O'%1").arg(i));
        m.post();
    }
    SetRangeStart();
    AddRangeStart(QStringLiteral("IDPNR"), 202402);
    AddRangeStart(QStringLiteral("NAMN"), QStringLiteral("O'3"));
    SetRangeEnd();
    AddRangeEnd(QStringLiteral("IDPNR"), 202405);
    AddRangeEnd(QStringLiteral("NAMN"), QStringLiteral("O'9"));
    ApplyRangeFilter(m);
    EXPECT_TRUE(m.filtered());
    EXPECT_EQ(m.filterText(), QStringLiteral("IDPNR >= 202402 AND NAMN >= 'O''3' AND IDPNR <= 202405 AND NAMN <= 'O''9'"));
    EXPECT_EQ(columnTexts(m, "IDPNR").join(QLatin1Char(',')), QStringLiteral("202403,202404,202405"));
}

// ---------------------------------------------------------------- filters and refresh

TEST_F(DataSetRoutines, FilterSwitchesMoveToTheFirstRowOnlyWhenSomethingChanges)
{
    // Both routines compare the new setting with the old one before they move. Setting the filter
    // active a second time leaves the position on row 4, the last of the four A rows, while a new
    // text on an active filter goes to the first of the three others.
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("IDONR"));
    t.open();
    t.last();
    SetFilterText(t, QStringLiteral("KDAKTIV = 'A'"));
    EXPECT_EQ(t.recNo(), 7); // not filtered yet: the text alone changes nothing
    SetFilterActive(t, true);
    EXPECT_EQ(t.recNo(), 1);
    t.last();
    SetFilterActive(t, true);
    EXPECT_EQ(t.recNo(), 4);
    SetFilterText(t, QStringLiteral("KDAKTIV <> 'A'"));
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(t.recordCount(), 3);
}

// Refresh has to find the row again by its key, with the scroll handlers silent and AfterRefresh
// held back until the position is restored. Handlers, AutoCalcFields and the control lock must be
// put back on failure as well.
TEST_F(DataSetRoutines, RefreshTableKeepsThePositionAndFiresOneAfterRefresh)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("NAMN"));
    int afterRefresh = 0, scrolls = 0, calcs = 0;
    t.addCalculatedField(QStringLiteral("C"), FieldType::Integer);
    // Counts the calculations, to show that calculated fields are filled again for the rows the
    // refresh reads.
    t.OnCalcFields = [&](DataSet &ds) { ++calcs; ds.setValue(QStringLiteral("C"), 1); };
    t.open();
    t.AfterRefresh = [&](DataSet &ds) {
        ++afterRefresh;
        EXPECT_EQ(ds.value(QStringLiteral("IDONR")).toInt(), 4); // already back on the row
    };
    t.BeforeScroll = [&](DataSet &) { ++scrolls; };
    t.AfterScroll = [&](DataSet &) { ++scrolls; };
    ASSERT_TRUE(t.locate(QStringLiteral("IDONR"), 4));
    // The locate above fires the scroll handlers itself, so the count starts over here.
    scrolls = 0;
    // Another program adds rows that sort before the current one.
    exec("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, NAMN) VALUES (1, 123456, 10, 'Aaa'), (1, 123456, 11, 'Abb')");
    calcs = 0;
    RefreshTable(t, true);
    EXPECT_EQ(afterRefresh, 1);
    EXPECT_EQ(scrolls, 0);
    EXPECT_GT(calcs, 0);
    // The two new names push the row from fifth to seventh place. Going back by row number would
    // land on another row.
    EXPECT_EQ(t.value(QStringLiteral("IDONR")).toInt(), 4);
    EXPECT_EQ(t.recordCount(), 9);
    EXPECT_TRUE(t.AfterScroll && t.BeforeScroll && t.AfterRefresh && t.AutoCalcFields); // all restored

    // The current row deleted by another program: where the refresh left it, one call.
    afterRefresh = 0;
    t.AfterRefresh = [&](DataSet &) { ++afterRefresh; };
    // The key no longer exists, so the row number is all that is left to hold on to: row 7 of nine
    // becomes row 7 of eight, which is the one that followed.
    const int recNo = t.recNo();
    exec("DELETE FROM yr_harst WHERE IDONR = 4");
    RefreshTable(t, true);
    EXPECT_EQ(afterRefresh, 1);
    EXPECT_EQ(t.recNo(), recNo);
    EXPECT_EQ(t.recordCount(), 8);

    // A failing refresh still restores everything and calls the handler once.
    afterRefresh = 0;
    // Without the table the query of the refresh fails. The error reaches the caller, but only
    // after the state of the data set has been put back.
    exec("DROP TABLE yr_harst");
    EXPECT_THROW(RefreshTable(t, true), DbError);
    EXPECT_EQ(afterRefresh, 1);
    EXPECT_TRUE(t.AfterScroll && t.BeforeScroll && t.AfterRefresh && t.AutoCalcFields);
    EXPECT_FALSE(t.controlsDisabled());
}

TEST_F(DataSetRoutines, RefreshVirtualTableReturnsToTheRowAndRerunsTheRecordFilter)
{
    MemDataSet m;
    m.addField(QStringLiteral("IDBONR"), FieldType::Integer);
    m.setIndexFieldNames(QStringLiteral("IDBONR DESC"));
    m.open();
    for (int i = 1; i <= 5; ++i) {
        m.append();
        m.setValue(QStringLiteral("IDBONR"), i);
        m.post();
    }
    int limit = 5;
    // The handler reads limit by reference. Lowering it changes nothing in the data set until the
    // filter is run again, which is what the refresh has to do.
    m.OnFilterRecord = [&](DataSet &ds) { return ds.value(QStringLiteral("IDBONR")).toInt() <= limit; };
    m.setFiltered(true);
    ASSERT_TRUE(m.locate(QStringLiteral("IDBONR"), 2));
    limit = 3;
    // The field list names the key used to find the row again, and DESC in it is accepted. With
    // the limit at 3 the rows are 3, 2, 1 and the position is still on 2.
    RefreshVirtualTable(m, QStringLiteral("IDBONR DESC"));
    EXPECT_EQ(m.recordCount(), 3);
    EXPECT_EQ(m.value(QStringLiteral("IDBONR")).toInt(), 2);
}

// ---------------------------------------------------------------- conversions and names

TEST_F(DataSetRoutines, ConvertToFieldTypeAndLiterals)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.open();
    // One input per line, with the value it becomes for the field and the literal it gives in SQL.
    // The literal follows the input, not the converted value: 12,5 becomes the number 12.5 but
    // keeps its comma as a literal.
    struct Case { const char *field; QVariant in; QVariant out; const char *literal; };
    const Case cases[] = {
        {"IDONR", QStringLiteral("123"), qlonglong(123), "123"},
        {"IDONR", QString(), QVariant(), ""},
        {"IDONR", QVariant(), QVariant(), ""},
        {"KDPAUTG", QStringLiteral("true"), true, "true"},
        {"KDPAUTG", QStringLiteral("0"), false, "0"},
        {"VIKT", QStringLiteral("12,5"), 12.5, "12,5"},
        {"VIKT", 0.1, 0.1, "0.1"},
        {"DAFOED", QStringLiteral("2024-02-29"), QDate(2024, 2, 29), "'2024-02-29'"},
        {"NAMN", QStringLiteral("O'Hara"), QStringLiteral("O'Hara"), "'O''Hara'"},
        {"NAMN", QString(), QVariant(), "''"},
        {"NAMN", 17, QStringLiteral("17"), "'17'"},
    };
    for (const Case &c : cases) {
        const DataSetField f = t.fieldByName(QString::fromUtf8(c.field));
        QVariant out;
        ConvertToFieldType(f, c.in, out);
        EXPECT_EQ(out, c.out) << c.field << " " << c.in.toString().toStdString();
        // Empty input must come out as null, not as zero or an empty text, whatever the equality
        // above accepts.
        EXPECT_EQ(out.isNull(), c.out.isNull()) << c.field;
        QString literal;
        SqlLiteralForField(f, c.in, literal);
        EXPECT_EQ(literal, QString::fromUtf8(c.literal)) << c.field;
    }
    QVariant out;
    // The whole text has to be a value of the field. A number with trailing letters, a day that
    // isn't in the calendar and an unknown word for a switch raise instead of turning into a near
    // value.
    EXPECT_THROW(ConvertToFieldType(t.fieldByName(QStringLiteral("IDONR")), QStringLiteral("12a"), out), ConvertError);
    EXPECT_THROW(ConvertToFieldType(t.fieldByName(QStringLiteral("DAFOED")), QStringLiteral("2024-02-30"), out), ConvertError);
    EXPECT_THROW(ConvertToFieldType(t.fieldByName(QStringLiteral("KDPAUTG")), QStringLiteral("ja"), out), ConvertError);
    QVariantList none;
    EXPECT_EQ(errorOf([&] { ConvertKeyValues(t, none, QStringLiteral("IDONR")); }), QStringLiteral("Variant is not an array"));
    QVariantList values;
    // DESC after a name is a direction and is skipped, and so is an item that is nothing but DESC.
    // That leaves NAMN and IDONR, two values.
    GetKeyValues(t, QStringLiteral("NAMN;IDONR DESC;DESC"), values);
    EXPECT_EQ(values.size(), 2);
    EXPECT_EQ(SqlBoolStr(true, QStringLiteral("Ja"), QStringLiteral("Nej")), QStringLiteral("'Ja'"));
    EXPECT_EQ(SqlDateStr(QDate(2024, 5, 1)), QStringLiteral("'2024-05-01'"));
}

TEST_F(DataSetRoutines, SortFieldsReplaceWholeItems)
{
    // Only BESNAMN has a companion column ending in _SF, so only that name is exchanged. NAMN is
    // also the tail of BESNAMN, and BESNAMN the start of BESNAMN_SF, so a plain text replacement
    // would damage the other items or add the suffix twice.
    exec("CREATE TABLE besreg (IDBESNR INTEGER PRIMARY KEY, BESNAMN VARCHAR(30), BESNAMN_SF VARCHAR(30), NAMN VARCHAR(10))");
    TableDataSet t(db, QStringLiteral("besreg"));
    t.open();
    struct Case { const char *in, *out; };
    const Case cases[] = {
        {"BESNAMN;IDBESNR", "BESNAMN_SF;IDBESNR"},
        {"BESNAMN DESC;IDBESNR", "BESNAMN_SF DESC;IDBESNR"},
        {"BESNAMN_SF;NAMN", "BESNAMN_SF;NAMN"},
        {"NAMN;BESNAMN", "NAMN;BESNAMN_SF"},
    };
    for (const Case &c : cases) {
        QString list = QString::fromUtf8(c.in);
        UseSortFields(t, list);
        EXPECT_EQ(list, QString::fromUtf8(c.out));
        RemoveSortFieldSuffix(list);
        EXPECT_FALSE(list.contains(QLatin1String("_SF")));
    }
}

TEST(SqlIndexes, ThreeHundredOneEntriesFitTheNextRaises)
{
    auto indexes = std::make_unique<TSqlIndexArray>();
    // Entries are handed out from 0 upward and the call returns the place it filled. When the
    // array is full the search gives -1, and adding raises with the table and index name in the
    // text.
    ClearSqlIndexes(*indexes);
    for (int i = 0; i < SqlIndexCapacity; ++i)
        EXPECT_EQ(AddSqlIndex(*indexes, QStringLiteral("T%1").arg(i), QStringLiteral("I"), QStringLiteral("A")), i);
    EXPECT_EQ(FindFreeSqlIndex(*indexes), -1);
    EXPECT_EQ(errorOf([&] { AddSqlIndex(*indexes, QStringLiteral("yr_harst"), QStringLiteral("IND"), QStringLiteral("A")); }),
              QStringLiteral("SqlIndexes out of range: yr_harst.IND"));
    (*indexes)[17].TableName.clear();
    // An entry counts as free when its TableName is empty, so a cleared one in the middle is used
    // again.
    EXPECT_EQ(FindFreeSqlIndex(*indexes), 17);
}

// ---------------------------------------------------------------- connection routines

TEST_F(DataSetRoutines, DeleteTableRowsAndRecords)
{
    // A table that doesn't exist counts as already empty and gives true. A faulty condition, or
    // one that carries a second statement, gives false and deletes nothing.
    EXPECT_TRUE(DeleteTableRows(db, QStringLiteral("no_such_table"), QString()));
    EXPECT_FALSE(DeleteTableRows(db, QStringLiteral("yr_harst"), QStringLiteral("IDONR = = 1")));
    EXPECT_FALSE(DeleteTableRows(db, QStringLiteral("yr_harst"), QStringLiteral("NAMN = 'x'; DROP TABLE yr_harst")));
    EXPECT_EQ(count(), 7);
    EXPECT_TRUE(DeleteTableRows(db, QStringLiteral("yr_harst"), QStringLiteral("KDAKTIV = 'T'")));
    EXPECT_EQ(count(), 5);

    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("IDONR"));
    t.open();
    ASSERT_TRUE(t.locate(QStringLiteral("IDONR"), 5));
    int afterRefresh = 0;
    t.AfterRefresh = [&](DataSet &) { ++afterRefresh; };
    // Rows 3 and 7 went with the delete above. This one takes 1 and 2 and leaves 4, 5 and 6, with
    // the position still on 5 after a single refresh.
    EXPECT_TRUE(DeleteTableRecords(t, QStringLiteral("IDONR < 3")));
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.value(QStringLiteral("IDONR")).toInt(), 5);
    EXPECT_EQ(afterRefresh, 1);
    EXPECT_TRUE(EmptyTable(t));
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(count(), 0);
}

TEST_F(DataSetRoutines, ExecSqlLinesIsAllOrNothingAndSelectIntegerReadsOneValue)
{
    // The lines run as one unit, with or without a closing semicolon. In the second batch the
    // first insert is valid, but it is undone when the next one fails, so the table keeps two
    // rows.
    EXPECT_TRUE(ExecSqlLines(db, {QStringLiteral("CREATE TABLE x (a INTEGER);"), QStringLiteral("INSERT INTO x VALUES (1);"),
                                  QStringLiteral("INSERT INTO x VALUES (NULL)")}));
    EXPECT_FALSE(ExecSqlLines(db, {QStringLiteral("INSERT INTO x VALUES (2);"), QStringLiteral("INSERT INTO nosuch VALUES (3);")}));
    int value = 42;
    EXPECT_TRUE(SelectInteger(db, QStringLiteral("SELECT COUNT(*) FROM x"), value));
    EXPECT_EQ(value, 2);
    value = 42;
    // Both calls return false but treat the variable differently: no row leaves it at 42, while a
    // row holding null sets it to 0. An SQL error raises.
    EXPECT_FALSE(SelectInteger(db, QStringLiteral("SELECT a FROM x WHERE a = ?"), value, {99}));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(SelectInteger(db, QStringLiteral("SELECT a FROM x WHERE a IS NULL"), value));
    EXPECT_EQ(value, 0);
    EXPECT_THROW(SelectInteger(db, QStringLiteral("SELECT nosuch FROM x"), value), DbError);
    // Inside a caller's transaction the batch is a savepoint: its failure leaves the caller's work.
    TSqlTransaction outer;
    BeginSqlTransaction(db, outer);
    exec("INSERT INTO x VALUES (5)");
    EXPECT_FALSE(ExecSqlLines(db, {QStringLiteral("INSERT INTO x VALUES (6);"), QStringLiteral("bad sql;")}));
    CommitSqlTransaction(outer);
    // The 6 went with the failed batch, while the 5 was the caller's own and is committed.
    EXPECT_EQ(select("SELECT group_concat(a) FROM x WHERE a IS NOT NULL").toString(), QStringLiteral("1,5"));
}

TEST_F(DataSetRoutines, PrimaryKeysOfTablesAndConfiguredViewsAndTheDatabaseVersion)
{
    // SQLite reports no key columns for a view, so the key has to come from the configured list.
    // An entry is the view name, a bar and the fields, and the lookup ignores case.
    exec("CREATE VIEW yr_view_harst AS SELECT IDONR, NAMN FROM yr_harst");
    EXPECT_EQ(GetPrimaryKeyFields(db, QStringLiteral("yr_harst")), QStringLiteral("IDBES;IDONR;IDFOR"));
    EXPECT_EQ(GetPrimaryKeyFields(db, QStringLiteral("yr_view_harst")), QString());
    EXPECT_TRUE(CreateGetPrimaryKeysProc(db, {QStringLiteral("yr_view_harst|IDONR"), QStringLiteral("other|A;B")}, true));
    EXPECT_EQ(GetPrimaryKeyFields(db, QStringLiteral("YR_VIEW_HARST")), QStringLiteral("IDONR"));
    // The last argument chooses how a malformed entry is reported: false returns false, true
    // raises.
    EXPECT_FALSE(CreateGetPrimaryKeysProc(db, {QStringLiteral("broken")}, false));
    EXPECT_THROW(CreateGetPrimaryKeysProc(db, {QStringLiteral("broken")}, true), DbError);
    EXPECT_EQ(GetPrimaryKeyFields(db, QStringLiteral("yr_view_harst")), QStringLiteral("IDONR")); // kept on failure
    // The field list is cut to 128 characters, here from 200.
    EXPECT_TRUE(CreateGetPrimaryKeysProc(db, {QStringLiteral("long|") + QString(200, QLatin1Char('F'))}, true));
    EXPECT_EQ(GetPrimaryKeyFields(db, QStringLiteral("long")).size(), 128);
    EXPECT_EQ(GetPrimaryKeyFields(db, QStringLiteral("yr_view_harst")), QString()); // replaced by the new list

    // A view with a configured key keeps its position through a refresh.
    CreateGetPrimaryKeysProc(db, {QStringLiteral("yr_view_harst|IDONR")}, true);
    TableDataSet v(db, QStringLiteral("yr_view_harst"));
    v.setIndexFieldNames(QStringLiteral("NAMN"));
    v.open();
    // The new name sorts first and shifts the rows. Only the configured key lets the refresh
    // return to IDONR 3.
    ASSERT_TRUE(v.locate(QStringLiteral("IDONR"), 3));
    exec("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, NAMN) VALUES (1, 123456, 10, 'Aaa')");
    RefreshTable(v, true);
    EXPECT_EQ(v.value(QStringLiteral("IDONR")).toInt(), 3);
    v.edit();
    v.setValue(QStringLiteral("NAMN"), QStringLiteral("x"));
    EXPECT_THROW(v.post(), DbError) << "a view has no key to write by";
    v.cancel();

    // The version is read from the result column of a view named GetDBVersion. Without that view
    // the answer is an empty text, not an error.
    EXPECT_EQ(GetDbVersion(db), QString());
    exec("CREATE VIEW GetDBVersion AS SELECT '6.32' AS result");
    EXPECT_EQ(GetDbVersion(db), QStringLiteral("6.32"));
}
