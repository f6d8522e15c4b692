/*
 * Checks the data sets themselves: tables, queries and rows held in memory, with their order,
 * search, filters, editing and navigation. Rows are read from the database, put in the order of
 * the index fields and thinned by a client filter, while a server filter works in the query
 * itself. Edits go to a buffer that post writes by the row's key and cancel drops. Many tests
 * compare the view through the data set with plain SQL on the same connection. The expected lists
 * rest on the seven rows of yr_harst: 1 Örn, 2 apa, 3 Zeta, 4 åsa, 5 Äng, 6 Bertil, 7 bertil.
 */
#include "DataSetFilter.h"
#include "DataSetMem.h"
#include "DataSetQuery.h"
#include "DataSetTable.h"
#include "DataSetTestDb.h"
#include "Errors.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <QSqlError>

namespace {

// Decodes the literals as UTF-8, so that å, ä and ö in the expected names compare as the letters
// the data set returns.
QStringList utf8List(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items) out << QString::fromUtf8(s);
    return out;
}

} // namespace

using DataSetTable = DataSetDbTest;

TEST_F(DataSetTable, IndexOrderWithDescendingAndCaseInsensitiveFieldsInSwedishOrder)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    // Later fields decide only among equal earlier ones. Örn and åsa share the date 2020-03-01, so
    // under DAFOED;NAMN DESC the name puts Örn first, while Äng, which has no date, opens the
    // list.
    struct Case { const char *index; QStringList names; };
    const Case cases[] = {
        // Case decides last: lower case before upper case of the same word; å ä ö after z.
        {"NAMN", utf8List({"apa", "bertil", "Bertil", "Zeta", "åsa", "Äng", "Örn"})},
        // Case-insensitive: Bertil and bertil are equal, so the stable sort keeps rowid order.
        {"NAMN CIS", utf8List({"apa", "Bertil", "bertil", "Zeta", "åsa", "Äng", "Örn"})},
        {"NAMN DESC", utf8List({"Örn", "Äng", "åsa", "Zeta", "Bertil", "bertil", "apa"})},
        // Null dates first; equal dates keep the next field's descending order.
        {"DAFOED;NAMN DESC", utf8List({"Äng", "Bertil", "bertil", "apa", "Örn", "åsa", "Zeta"})},
        {"KDAKTIV DESC;DAFOED DESC", utf8List({"Äng", "Zeta", "bertil", "Örn", "åsa", "apa", "Bertil"})},
    };
    t.open();
    for (const Case &c : cases) {
        // The order is changed on the open table, so each round sorts the rows again from whatever
        // order the round before left.
        t.setIndexFieldNames(QString::fromUtf8(c.index));
        EXPECT_EQ(columnTexts(t, "NAMN"), c.names) << c.index;
    }
    // Set before opening as well.
    TableDataSet t2(db, QStringLiteral("yr_harst"));
    t2.setIndexFieldNames(QStringLiteral("NAMN CIS"));
    t2.open();
    EXPECT_EQ(columnTexts(t2, "NAMN"), cases[1].names);
    // An unknown field is refused before the order is touched, so the former index text is still
    // in force.
    EXPECT_THROW(t2.setIndexFieldNames(QStringLiteral("NOSUCH")), DbError);
    EXPECT_EQ(t2.indexFieldNames(), QStringLiteral("NAMN CIS"));
}

TEST_F(DataSetTable, ChangingTheOrderKeepsTheCurrentRow)
{
    // The position belongs to the row and not to its number. Under NAMN DESC the list starts Örn,
    // Äng, åsa, so IDONR 4 is now row 3.
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.open();
    ASSERT_TRUE(t.locate(QStringLiteral("IDONR"), 4));
    t.setIndexFieldNames(QStringLiteral("NAMN DESC"));
    EXPECT_EQ(t.value(QStringLiteral("IDONR")).toInt(), 4);
    EXPECT_EQ(t.recNo(), 3);
}

// The same searches run under an order that starts with the field, under another order and under
// none, since the way to the row may differ but the answer must not. A plain search that fails
// leaves the position alone; a Nearest search returns false and still moves.
TEST_F(DataSetTable, LocateExactNearestCaseInsensitiveAndPartialAlikeWithAndWithoutIndex)
{
    // An idonr of -1 stands for a search that must not move. Without CaseInsensitive the case
    // counts even for a partial key: Ber finds row 6 and ber finds row 7.
    struct Case { const char *fields; QVariantList values; LocateOptions options; bool found; int idonr; };
    const Case cases[] = {
        {"NAMN", {QStringLiteral("Zeta")}, {}, true, 3},
        {"NAMN", {QStringLiteral("zeta")}, {}, false, -1},
        {"NAMN", {QStringLiteral("zeta")}, LocateOption::CaseInsensitive, true, 3},
        {"NAMN", {QStringLiteral("bertil")}, {}, true, 7},
        {"NAMN", {QStringLiteral("ZETA")}, LocateOption::CaseInsensitive | LocateOption::PartialKey, true, 3},
        {"NAMN", {QStringLiteral("Ber")}, LocateOption::PartialKey, true, 6},
        {"NAMN", {QStringLiteral("ber")}, LocateOption::PartialKey, true, 7},
        {"NAMN", {QString::fromUtf8("äpple")}, {}, false, -1},
        // Nearest: the first row at or after the value in the order.
        {"NAMN", {QStringLiteral("b")}, LocateOption::Nearest, false, 7},
        {"NAMN", {QString::fromUtf8("äpple")}, LocateOption::Nearest, false, 1},
        {"NAMN", {QString::fromUtf8("Zeta")}, LocateOption::Nearest, true, 3},
        // Values are converted to the field's type.
        {"IDONR", {QStringLiteral("5")}, {}, true, 5},
        {"DAFOED;NAMN", {QStringLiteral("2020-03-01"), QString::fromUtf8("Örn")}, {}, true, 1},
        {"DAFOED;NAMN", {QDate(2020, 3, 1), QString::fromUtf8("åsa")}, {}, true, 4},
    };
    for (const char *index : {"NAMN;IDONR", "DAFOED;NAMN", ""}) {
        TableDataSet t(db, QStringLiteral("yr_harst"));
        t.setIndexFieldNames(QString::fromUtf8(index));
        t.open();
        for (const Case &c : cases) {
            // Nearest is defined by the order of the searched field. Under DAFOED;NAMN the NAMN
            // cases have no such order and are skipped; with no index they still run and expect
            // the same rows as under NAMN.
            const bool nearestOutOfOrder = c.options.testFlag(LocateOption::Nearest) && !QByteArray(index).startsWith(c.fields);
            if (nearestOutOfOrder && QByteArray(index).isEmpty() == false) continue;
            t.first();
            t.next(); // start away from the first row, to see that a failed locate stays put
            const int before = t.value(QStringLiteral("IDONR")).toInt();
            EXPECT_EQ(t.locate(QString::fromUtf8(c.fields), c.values, c.options), c.found) << index << " / " << c.fields;
            const int expected = c.idonr < 0 ? before : c.idonr;
            EXPECT_EQ(t.value(QStringLiteral("IDONR")).toInt(), expected) << index << " / " << c.fields << " "
                                                                          << c.values.first().toString().toStdString();
        }
    }
}

TEST_F(DataSetTable, LocateNearestPastTheEndStaysOnTheLastRow)
{
    // No row is at or after 99, so the search ends on the last row and returns false.
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("IDONR"));
    t.open();
    EXPECT_FALSE(t.locate(QStringLiteral("IDONR"), 99, LocateOption::Nearest));
    EXPECT_EQ(t.value(QStringLiteral("IDONR")).toInt(), 7);
    // A value that can't be converted to the field's type raises, and so does an unknown field.
    // Neither is reported as not found.
    EXPECT_THROW(t.locate(QStringLiteral("IDONR"), QStringLiteral("abc")), ConvertError);
    EXPECT_THROW(t.locate(QStringLiteral("NOSUCH"), 1), DbError);
}

TEST_F(DataSetTable, ClientFilterExpressionsAndRecordHandler)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    // The order is fixed on IDONR so that each result can be compared as one joined list of
    // numbers.
    t.setIndexFieldNames(QStringLiteral("IDONR"));
    t.open();
    struct Case { const char *filter; const char *ids; };
    const Case cases[] = {
        {"KDAKTIV = 'A' and IDONR >= 4", "4,6"},
        {"(KDAKTIV = 'T' OR KDAKTIV = 'U') AND NOT IDONR = 7", "3,5"},
        // A Null is no 'True': the rows where the switch is unset stay.
        {"KDPAUTG <> 'True'", "1,3,4,5,6"},
        {"KDPAUTG = False", "1,4,5"},
        {"DAFOED = Null", "5"},
        {"DAFOED<>NULL AND DAFOED < '2019-06-01'", "2,6,7"},
        {"VIKT > 500.1", "1,5,6,7"},
        {"IDONR IN (1, 3, 9)", "1,3"},
        {"IDONR NOT IN (1, 3)", "2,4,5,6,7"},
        {"NAMN > 'Zeta'", "1,4,5"},
        {"NAMN = 'O''Brien'", ""},
        {"", "1,2,3,4,5,6,7"},
    };
    // Filtering is switched on before the texts are set, so each new text takes effect at once and
    // an empty text shows all seven rows again.
    t.setFiltered(true);
    for (const Case &c : cases) {
        t.setFilterText(QString::fromUtf8(c.filter));
        EXPECT_EQ(columnTexts(t, "IDONR").join(QLatin1Char(',')), QString::fromUtf8(c.ids)) << c.filter;
    }
    t.setFilterText(QStringLiteral("KDAKTIV = 'A'"));
    // A row has to pass both the text and the handler. KDAKTIV = 'A' gives 1, 2, 4 and 6, and the
    // handler drops the odd number.
    t.OnFilterRecord = [](DataSet &ds) { return ds.value(QStringLiteral("IDONR")).toInt() % 2 == 0; };
    t.setFiltered(true);
    EXPECT_EQ(columnTexts(t, "IDONR").join(QLatin1Char(',')), QStringLiteral("2,4,6"));
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 7);
    // A text is checked when it is set, even with filtering off as here. An unfinished comparison,
    // an unknown field, a second statement and an open quote are refused, and the text before them
    // stays.
    for (const char *bad : {"IDONR = ", "NOSUCH = 1", "IDONR = 1; DROP TABLE yr_harst", "NAMN = 'open"})
        EXPECT_THROW(t.setFilterText(QString::fromUtf8(bad)), DbError) << bad;
    EXPECT_THROW(t.setFilterText(QStringLiteral("IDONR = 'x'")), ConvertError);
    EXPECT_EQ(t.filterText(), QStringLiteral("KDAKTIV = 'A'"));
}

TEST_F(DataSetTable, ServerFilterBindsItsValuesAndChecksItsFields)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("IDONR"));
    // Set before open, so the first read already carries the condition. Rows 1 and 4 pass on the
    // switch; row 6 has no value there and passes on its weight.
    t.setServerFilter(QStringLiteral("KDAKTIV = 'A' AND (KDPAUTG <> 'True' OR VIKT > 500)"));
    t.open();
    // On the server a Null matches no comparison (SQL rules).
    EXPECT_EQ(columnTexts(t, "IDONR").join(QLatin1Char(',')), QStringLiteral("1,4,6"));
    // The doubled quote belongs to the text, so the filter looks for one odd name and finds none.
    // Read as SQL, the 1=1 in it would let every row through.
    t.setServerFilter(QStringLiteral("NAMN = 'x'' OR 1=1 --'"));
    EXPECT_EQ(t.recordCount(), 0);
    t.setServerFilter(QStringLiteral("NAMN >= 'Zeta'"));
    EXPECT_EQ(columnTexts(t, "IDONR").join(QLatin1Char(',')), QStringLiteral("1,3,4,5")); // Swedish order on the server too
    // The text is parsed as a condition by itself, so brackets that would close the surrounding
    // one are refused, and so is a name that isn't a column.
    EXPECT_THROW(t.setServerFilter(QStringLiteral("1=1) OR (1=1")), DbError);
    EXPECT_THROW(t.setServerFilter(QStringLiteral("x = 1")), DbError);
    EXPECT_EQ(t.serverFilter(), QStringLiteral("NAMN >= 'Zeta'")); // a refused filter is not kept
    t.refresh();
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(select("SELECT COUNT(*) FROM yr_harst").toInt(), 7);
}

TEST_F(DataSetTable, ConditionsBuiltInCodeSelectAlikeOnBothSidesWithTheirValuesBound)
{
    using C = DataSetCondition;
    using Op = DataSetCondition::Op;
    // Each condition carries the rows it must give on the client and on the server, and the text
    // it is shown as. The text is for reading; the values themselves travel bound.
    struct Case {
        C condition;
        const char *client, *server, *text;
    };
    const Case cases[] = {
        // Dates compare as dates, whichever form the value came in.
        {C::AllOf({C::Compare("DAFOED", Op::Ge, QDate(2019, 1, 15)), C::Compare("DAFOED", Op::Le, "2020-03-01")}),
         "1,2,4", "1,2,4", "DAFOED >= '2019-01-15' AND DAFOED <= '2020-03-01'"},
        // An OR group inside an AND group; on the server a Null switch matches no comparison.
        {C::AllOf({C::Compare("KDAKTIV", Op::Eq, "A"),
                   C::AnyOf({C::Compare("KDPAUTG", Op::Ne, true), C::Compare("VIKT", Op::Gt, 500)})}),
         "1,4,6", "1,4,6", "KDAKTIV = 'A' AND (KDPAUTG <> True OR VIKT > 500)"},
        {C::In("IDONR", {1, 3, 9}), "1,3", "1,3", "IDONR = 1 OR IDONR = 3 OR IDONR = 9"},
        // A text with quotes is a value, never SQL.
        {C::Compare("NAMN", Op::Eq, "x' OR 1=1 --"), "", "", "NAMN = 'x'' OR 1=1 --'"},
        {C::Compare("DAFOED", Op::Eq, QVariant()), "5", "5", "DAFOED IS NULL"},
        {C::Not(C::Compare("KDAKTIV", Op::Eq, "A")), "3,5,7", "3,5,7", "NOT (KDAKTIV = 'A')"},
        // No terms: an AND group lets every row pass, an OR group none.
        {C::AllOf({}), "1,2,3,4,5,6,7", "1,2,3,4,5,6,7", ""},
        {C::AnyOf({}), "", "", "False"},
    };
    // Two data sets on the same table, one filtering the rows it has read and one filtering in the
    // query, so that each condition is judged by both ways of evaluation.
    TableDataSet client(db, QStringLiteral("yr_harst"));
    client.setIndexFieldNames(QStringLiteral("IDONR"));
    client.open();
    client.setFiltered(true);
    TableDataSet server(db, QStringLiteral("yr_harst"));
    server.setIndexFieldNames(QStringLiteral("IDONR"));
    server.open();
    for (const Case &c : cases) {
        client.setFilterCondition(c.condition);
        EXPECT_EQ(columnTexts(client, "IDONR").join(u','), QString::fromUtf8(c.client)) << c.text;
        EXPECT_EQ(client.filterText(), QString::fromUtf8(c.text));
        server.setServerCondition(c.condition);
        EXPECT_EQ(columnTexts(server, "IDONR").join(u','), QString::fromUtf8(c.server)) << c.text;
    }
    // The condition set last is the empty OR group, and even its SQL is expected to hold a
    // placeholder.
    EXPECT_TRUE(server.serverCondition().sql.contains(u'?'));

    // And() grows one AND group; a filter text replaces the condition.
    C grown;
    // An empty condition adds no term, so chaining one in leaves no stray AND in the text.
    grown.And(C::Compare("KDAKTIV", Op::Eq, "A")).And(C()).And(C::Compare("IDONR", Op::Ge, 4));
    EXPECT_EQ(grown.Text(), QStringLiteral("KDAKTIV = 'A' AND IDONR >= 4"));
    client.setFilterCondition(grown);
    EXPECT_EQ(columnTexts(client, "IDONR").join(u','), QStringLiteral("4,6"));
    client.setFilterText(QStringLiteral("IDONR = 2"));
    EXPECT_EQ(columnTexts(client, "IDONR").join(u','), QStringLiteral("2"));

    // An unknown field or a value that is no value of its field is refused; the filter stays.
    EXPECT_THROW(client.setFilterCondition(C::Compare("NOSUCH", Op::Eq, 1)), DbError);
    // The day doesn't exist, so it is no value of a Date field. It raises before the filter is
    // replaced, and row 2 is still the one shown.
    EXPECT_THROW(client.setFilterCondition(C::Compare("DAFOED", Op::Ge, "2024-02-30")), ConvertError);
    EXPECT_EQ(columnTexts(client, "IDONR").join(u','), QStringLiteral("2"));
    EXPECT_THROW(server.setServerCondition(C::Compare("NOSUCH", Op::Eq, 1)), DbError);
}

// Goes through the life of an edit: a buffer is filled, post writes it, and the row then takes the
// place its new values give it while staying current. The steps build on each other, so the later
// counts depend on the earlier writes.
TEST_F(DataSetTable, EditPostCancelInsertAndDeleteWriteThroughTheKey)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("NAMN CIS"));
    t.open();
    ASSERT_TRUE(t.locate(QStringLiteral("IDONR"), 2));
    t.edit();
    // Setting through the field object and through the data set fills the same buffer.
    t.fieldByName(QStringLiteral("NAMN")).setValue(QString::fromUtf8("Östen"));
    t.setValue(QStringLiteral("DAFOED"), QDate(2019, 2, 1));
    EXPECT_EQ(t.state(), DataSetState::Edit);
    t.post();
    EXPECT_EQ(select("SELECT NAMN FROM yr_harst WHERE IDONR = 2").toString(), QString::fromUtf8("Östen"));
    EXPECT_EQ(select("SELECT DAFOED FROM yr_harst WHERE IDONR = 2").toString(), QStringLiteral("2019-02-01"));
    // The row moved to its place in the order and stayed current.
    EXPECT_EQ(t.value(QStringLiteral("IDONR")).toInt(), 2);
    // Östen sorts after Örn, so the former apa moves from the first place to the last of seven.
    EXPECT_EQ(t.recNo(), 7);

    t.edit();
    t.setValue(QStringLiteral("NAMN"), QStringLiteral("x"));
    t.cancel();
    EXPECT_EQ(t.value(QStringLiteral("NAMN")).toString(), QString::fromUtf8("Östen"));

    // Insert: the column default fills what was not set, the row joins the order.
    t.insert();
    // IDFOR, IDBES and IDONR together are the primary key, so the new row needs all three. KDAKTIV
    // is left out on purpose: the default the database gives it has to show in the data set after
    // the post.
    t.setValue(QStringLiteral("IDFOR"), 1);
    t.setValue(QStringLiteral("IDBES"), 123456);
    t.setValue(QStringLiteral("IDONR"), 8);
    t.setValue(QStringLiteral("NAMN"), QStringLiteral("Cesar"));
    t.setValue(QStringLiteral("KDPAUTG"), true);
    t.post();
    EXPECT_EQ(t.value(QStringLiteral("KDAKTIV")).toString(), QStringLiteral("A"));
    EXPECT_EQ(t.recNo(), 3); // Bertil, bertil, Cesar
    EXPECT_EQ(select("SELECT KDPAUTG FROM yr_harst WHERE IDONR = 8").toInt(), 1);

    // A move posts a modified buffer.
    t.edit();
    t.setValue(QStringLiteral("VIKT"), 123.5);
    // Nothing calls post here. Leaving the row writes the changed buffer, so a caller that wants
    // to drop an edit must cancel before it moves.
    t.first();
    EXPECT_DOUBLE_EQ(select("SELECT VIKT FROM yr_harst WHERE IDONR = 8").toDouble(), 123.5);

    // A key change is written by the old key.
    ASSERT_TRUE(t.locate(QStringLiteral("IDONR"), 8));
    // The update has to search by 8, the value the row had when it was read, and write 9. One row
    // among 8 and 9 shows that it was changed and not added a second time.
    t.edit();
    t.setValue(QStringLiteral("IDONR"), 9);
    t.post();
    EXPECT_EQ(select("SELECT COUNT(*) FROM yr_harst WHERE IDONR IN (8, 9)").toInt(), 1);

    // Delete: the next row becomes current.
    t.first();
    // Looks one row ahead for its name and returns to the first row, to know which one the removal
    // should leave current.
    const QString second = [&] { t.next(); QString n = t.value(QStringLiteral("NAMN")).toString(); t.first(); return n; }();
    t.remove();
    EXPECT_EQ(t.value(QStringLiteral("NAMN")).toString(), second);
    // Seven rows at the start, one inserted and one removed.
    EXPECT_EQ(t.recordCount(), 7);
    EXPECT_EQ(select("SELECT COUNT(*) FROM yr_harst").toInt(), 7);
}

TEST_F(DataSetTable, DeletingInALoopVisitsEveryRowAndEndsAtEof)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("IDONR"));
    t.open();
    t.first();
    while (!t.eof()) {
        // remove makes the following row current, so next is called only for a row that is kept;
        // calling it after a removal would skip one. Once row 7 is gone only row 5 is left, and
        // eof must be true there or the loop would never end.
        if (t.value(QStringLiteral("KDAKTIV")).toString() != QLatin1String("U")) t.remove();
        else t.next();
    }
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(select("SELECT COUNT(*) FROM yr_harst").toInt(), 1);
}

TEST_F(DataSetTable, UpdateOfARowDeletedMeanwhileRaisesAndReadOnlyRefuses)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.open();
    ASSERT_TRUE(t.locate(QStringLiteral("IDONR"), 3));
    // The row vanishes behind the data set's back, so the update finds nothing to change. That
    // must raise, or the edit would be lost without a word.
    exec("DELETE FROM yr_harst WHERE IDONR = 3");
    t.edit();
    t.setValue(QStringLiteral("NAMN"), QStringLiteral("x"));
    EXPECT_THROW(t.post(), DbError);
    // The failed post leaves the edit open, and cancel ends it before the close, which would
    // otherwise meet a changed buffer.
    t.cancel();
    t.close();
    t.setReadOnly(true);
    t.open();
    EXPECT_THROW(t.edit(), DbError);
    // A read-only table refuses the write whether or not edit was called first.
    EXPECT_THROW(t.setValue(QStringLiteral("NAMN"), QStringLiteral("x")), DbError);
}

TEST_F(DataSetTable, TableWithoutPrimaryKeyWritesByRowid)
{
    // The two rows are alike in every column, so only SQLite's rowid can tell them apart. The edit
    // must reach the second alone, giving 1,2, and the removal the first alone.
    exec("CREATE TABLE logg (TEXT1 VARCHAR(10), NR INTEGER)");
    exec("INSERT INTO logg VALUES ('a', 1), ('a', 1)");
    TableDataSet t(db, QStringLiteral("logg"));
    t.open();
    t.last();
    t.edit();
    t.setValue(QStringLiteral("NR"), 2);
    t.post();
    EXPECT_EQ(select("SELECT group_concat(NR) FROM (SELECT NR FROM logg ORDER BY rowid)").toString(), QStringLiteral("1,2"));
    t.first();
    t.remove();
    EXPECT_EQ(select("SELECT group_concat(NR) FROM logg").toString(), QStringLiteral("2"));
}

TEST_F(DataSetTable, KeptStatementsWriteEveryRowAndLetTheConnectionClose)
{
    // Rows with and without a key, defaults read back, one row refused in between: the
    // kept statements start afresh for each row.
    exec("CREATE TABLE logg (TEXT1 VARCHAR(10), NR INTEGER, KOD CHAR(1) DEFAULT 'A')");
    // One table with a primary key and one without, written in turn, since their rows are found
    // again in different ways.
    TableDataSet keyed(db, QStringLiteral("yr_harst"));
    TableDataSet plain(db, QStringLiteral("logg"));
    keyed.setKeepStatements(true);
    plain.setKeepStatements(true);
    keyed.open();
    plain.open();
    for (int i = 0; i < 3; ++i) {
        plain.append();
        plain.setValue(QStringLiteral("NR"), i);
        // Round 1 leaves TEXT1 unset. If the kept statement held on to its earlier value, the row
        // would get t0 instead of null.
        if (i != 1) plain.setValue(QStringLiteral("TEXT1"), QStringLiteral("t%1").arg(i));
        plain.post();
        EXPECT_EQ(plain.value(QStringLiteral("KOD")).toString(), QStringLiteral("A"));
        EXPECT_EQ(plain.value(QStringLiteral("NR")).toInt(), i);
        keyed.append();
        keyed.setValue(QStringLiteral("IDFOR"), 1);
        keyed.setValue(QStringLiteral("IDBES"), 123456);
        // The second round collides with the existing key 1. After the refusal and the cancel, the
        // same statement has to accept 102 in the next round.
        keyed.setValue(QStringLiteral("IDONR"), i == 1 ? 1 : 100 + i); // 1 is taken
        if (i == 1) {
            EXPECT_THROW(keyed.post(), DbError);
            keyed.cancel();
            continue;
        }
        keyed.post();
        EXPECT_EQ(keyed.value(QStringLiteral("KDAKTIV")).toString(), QStringLiteral("A"));
    }
    // A null shows as a dash here, so the second row reads -1A. The blanks in the expected text
    // are only for the eye and are removed before the comparison.
    EXPECT_EQ(select("SELECT group_concat(coalesce(TEXT1, '-') || NR || KOD) FROM (SELECT * FROM logg ORDER BY rowid)")
                  .toString(),
              QStringLiteral("t0 0A,-1A,t2 2A").remove(u' '));
    EXPECT_EQ(select("SELECT count(*) FROM yr_harst WHERE IDONR >= 100").toInt(), 2);
    // Off frees them: nothing is left to keep the file open.
    keyed.setKeepStatements(false);
    plain.setKeepStatements(false);
    // SQLite won't close a connection while prepared statements are left on it, so a forgotten one
    // would show up in lastError.
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.lastError().isValid()) << db.lastError().text().toStdString();
}

TEST_F(DataSetTable, NavigationFollowsTheEofAndBofRulesAndFiresScrollHandlers)
{
    // eof and bof tell that a move ran into the end, or that first, last or open put the position
    // there. Merely standing on the last row after a step isn't enough.
    TableDataSet t(db, QStringLiteral("yr_harst"));
    int before = 0, after = 0;
    t.BeforeScroll = [&](DataSet &) { ++before; };
    t.AfterScroll = [&](DataSet &) { ++after; };
    t.setIndexFieldNames(QStringLiteral("IDONR"));
    t.open();
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    t.last();
    EXPECT_TRUE(t.eof());
    t.prior();
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.recNo(), 6);
    // From row 6 the first step reaches row 7. The second finds no further row, so it sets eof and
    // the number stays at 7.
    t.next();
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 7);
    // moveBy returns the distance really moved: from row 7 there are only six rows to go back, so
    // -10 becomes -6.
    EXPECT_EQ(t.moveBy(-10), -6);
    EXPECT_TRUE(t.bof());
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
    t.setFiltered(true);
    t.setFilterText(QStringLiteral("IDONR > 100"));
    // With no rows, both ends are true at once, the row number is 0 and reading a field gives null
    // instead of raising.
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof() && t.bof());
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_TRUE(t.value(QStringLiteral("NAMN")).isNull());
}

TEST_F(DataSetTable, CalculatedFieldsAndFieldConversions)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.addCalculatedField(QStringLiteral("LABEL"), FieldType::Text);
    // The handler may set the calculated field although the data set isn't being edited. It runs
    // for the rows as they are read, which is what allows the table to be sorted by LABEL.
    t.OnCalcFields = [](DataSet &ds) {
        ds.setValue(QStringLiteral("LABEL"), ds.value(QStringLiteral("NAMN")).toString() + QLatin1Char('#')
                                                 + ds.value(QStringLiteral("IDONR")).toString());
    };
    t.setIndexFieldNames(QStringLiteral("LABEL"));
    t.open();
    EXPECT_EQ(t.value(QStringLiteral("LABEL")).toString(), QStringLiteral("apa#2"));
    ASSERT_TRUE(t.locate(QStringLiteral("IDONR"), 3));
    t.edit();
    t.setValue(QStringLiteral("NAMN"), QStringLiteral("Ny"));
    // The label follows the buffer already before the post, so a screen shows the new text while
    // the user edits.
    EXPECT_EQ(t.value(QStringLiteral("LABEL")).toString(), QStringLiteral("Ny#3"));
    t.post();
    EXPECT_EQ(t.value(QStringLiteral("LABEL")).toString(), QStringLiteral("Ny#3"));

    // Field names are found whatever their case.
    const DataSetField born = t.fieldByName(QStringLiteral("dafoed"));
    EXPECT_EQ(born.type(), FieldType::Date);
    EXPECT_EQ(born.asDate(), QDate(2021, 6, 30));
    EXPECT_EQ(born.asString(), QStringLiteral("2021-06-30"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("KDPAUTG")).type(), FieldType::Boolean);
    EXPECT_EQ(t.fieldByName(QStringLiteral("VIKT")).asFloat(), 300.25);
    EXPECT_EQ(t.fieldByName(QStringLiteral("IDONR")).asInteger(), 3);
    // findField gives an invalid field for an unknown name, where fieldByName raises. Code that
    // isn't sure of a column uses the first.
    EXPECT_FALSE(t.findField(QStringLiteral("NOSUCH")).isValid());
    EXPECT_THROW(t.fieldByName(QStringLiteral("NOSUCH")), DbError);
    EXPECT_TRUE(t.hasField(QStringLiteral("namn")));
    t.close();
    EXPECT_TRUE(t.hasField(QStringLiteral("namn"))); // a closed table answers from its columns
    EXPECT_FALSE(t.hasField(QStringLiteral("NOSUCH")));
}

TEST_F(DataSetTable, MissingTableAndClosedDataSetErrors)
{
    TableDataSet t(db, QStringLiteral("no_such_table"));
    // The error comes at open, not when the object is made, and the data set stays inactive.
    EXPECT_THROW(t.open(), DbError);
    EXPECT_FALSE(t.isActive());
    TableDataSet closed(db, QStringLiteral("yr_harst"));
    // Moving and reading both need an open data set. Closed, they raise, while an open one without
    // rows answers with null.
    EXPECT_THROW(closed.first(), DbError);
    EXPECT_THROW(closed.value(QStringLiteral("NAMN")), DbError);
}

TEST_F(DataSetTable, QueryWithParametersAndMacrosIsReadOnly)
{
    // The two placeholders work differently. :AKTIV is a bound value, while &extra is replaced by
    // its text before the statement runs, so it can hold a piece of SQL and must come from the
    // program itself.
    QueryDataSet q(db, QStringLiteral("SELECT IDONR, NAMN, VIKT * 2 AS DUBBEL FROM yr_harst WHERE KDAKTIV = :AKTIV &extra"));
    q.setParam(QStringLiteral("AKTIV"), QStringLiteral("A"));
    q.setMacro(QStringLiteral("extra"), QStringLiteral("AND IDONR > 1"));
    q.setIndexFieldNames(QStringLiteral("IDONR DESC"));
    q.open();
    EXPECT_EQ(columnTexts(q, "IDONR").join(QLatin1Char(',')), QStringLiteral("6,4,2"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DUBBEL")).type(), FieldType::Float);
    EXPECT_THROW(q.edit(), DbError);
    // A server condition on a query wraps it.
    q.setServerFilter(QStringLiteral("DUBBEL > 1000"));
    EXPECT_EQ(columnTexts(q, "IDONR").join(QLatin1Char(',')), QStringLiteral("6"));
    // New SQL on the same object brings its own parameters. execute runs a statement that returns
    // no rows and gives the number of rows it changed.
    q.setSql(QStringLiteral("UPDATE yr_harst SET VIKT = :V WHERE IDONR = :NR"));
    q.setParam(QStringLiteral("V"), 1.5);
    q.setParam(QStringLiteral("NR"), 1);
    EXPECT_EQ(q.execute(), 1);
    EXPECT_DOUBLE_EQ(select("SELECT VIKT FROM yr_harst WHERE IDONR = 1").toDouble(), 1.5);
}

TEST(MemDataSet, SortsFiltersLocatesAndEditsInMemory)
{
    // The fields are declared before open, since there is no table to take them from.
    MemDataSet m;
    m.addField(QStringLiteral("IDBONR"), FieldType::Integer);
    m.addField(QStringLiteral("NAMN"), FieldType::Text);
    m.setIndexFieldNames(QStringLiteral("NAMN DESC"));
    m.open();
    for (const auto &[nr, name] : std::vector<std::pair<int, const char *>>{{3, "a"}, {1, "ö"}, {2, "z"}}) {
        m.append();
        m.setValue(QStringLiteral("IDBONR"), nr);
        m.setValue(QStringLiteral("NAMN"), QString::fromUtf8(name));
        m.post();
    }
    // ö sorts after z, so descending order gives ö, z, a, which are the numbers 1, 2, 3.
    EXPECT_EQ(columnTexts(m, "IDBONR").join(QLatin1Char(',')), QStringLiteral("1,2,3"));
    EXPECT_TRUE(m.locate(QStringLiteral("IDBONR"), QStringLiteral("2")));
    m.edit();
    m.setValue(QStringLiteral("NAMN"), QStringLiteral("b"));
    m.post();
    // Changing z to b and posting leaves the row between ö and a.
    EXPECT_EQ(columnTexts(m, "NAMN").join(QLatin1Char(',')), QString::fromUtf8("ö,b,a"));
    m.setFilterText(QStringLiteral("IDBONR < 3"));
    m.setFiltered(true);
    EXPECT_EQ(m.recordCount(), 2);
    // There is no database to read from again, so a refresh has to keep the rows as well as the
    // filter.
    m.refresh();
    EXPECT_EQ(m.recordCount(), 2);
    m.clear();
    EXPECT_TRUE(m.isEmpty());
    // The field list is fixed from open on, and clearing the rows doesn't free it.
    EXPECT_THROW(m.addField(QStringLiteral("X"), FieldType::Text), DbError);
}

TEST(MemDataSet, SortOfManyTextsAgreesWithTheSwedishComparison)
{
    // Random texts over letters that differ in case and accent, digits and signs; the
    // sort must order them as Swedish::compare does, equal ones in insertion order.
    const QString alphabet = QString::fromUtf8("aAbBzZåÅäÄöÖéÉüÜæø0 9-_~");
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator rnd(17);
    MemDataSet m;
    m.addField(QStringLiteral("NR"), FieldType::Integer);
    m.addField(QStringLiteral("S"), FieldType::Text);
    m.open();
    for (int i = 0; i < 600; ++i) {
        // Half of them share a long beginning, so that whole keys decide, not prefixes.
        QString s = i % 2 ? QString::fromUtf8("aAäÄbB0-") : QString();
        // Lengths run from 0 to 4, as the upper bound is left out.
        const int len = int(rnd.bounded(5));
        for (int k = 0; k < len; ++k) s += alphabet[int(rnd.bounded(alphabet.size()))];
        m.append();
        m.setValue(QStringLiteral("NR"), i);
        // Of the empty draws, those with i divisible by 4 become null and the others keep their
        // text, so null and the empty text both take part in the sort.
        m.setValue(QStringLiteral("S"), len == 0 && i % 4 == 0 ? QVariant() : QVariant(s));
        m.post();
    }
    for (const char *index : {"S", "S CIS", "S DESC", "S CIS DESC"}) {
        m.setIndexFieldNames(QString::fromUtf8(index));
        const bool ci = QByteArray(index).contains("CIS");
        const bool desc = QByteArray(index).contains("DESC");
        m.first();
        QVariant prevS = m.value(QStringLiteral("S"));
        int prevNr = m.value(QStringLiteral("NR")).toInt();
        // Comparing neighbours is enough to prove the whole order. NR is the insertion number, so
        // where two texts are equal it must rise, and it must do so under DESC too.
        for (m.next(); !m.eof(); m.next()) {
            const QVariant s = m.value(QStringLiteral("S"));
            const int nr = m.value(QStringLiteral("NR")).toInt();
            int c = DataSet::compareValues(FieldType::Text, prevS, s, ci);
            // Turns the sign for descending order, so one check serves both directions.
            if (desc) c = -c;
            ASSERT_LE(c, 0) << index << " " << prevS.toString().toStdString() << " / " << s.toString().toStdString();
            if (c == 0) {
                ASSERT_LT(prevNr, nr) << index << " keeps equal texts in their order";
            }
            prevS = s;
            prevNr = nr;
        }
    }
}

TEST_F(DataSetTable, RepeatedLocatesOutsideTheOrderFollowEditsInsertsAndDeletes)
{
    // The order is by NAMN while the searches use other fields, so the order itself can't lead to
    // the row. Whatever is remembered between searches has to follow each change made below.
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("NAMN"));
    t.open();
    for (int round = 0; round < 3; ++round) { // from the second locate on, a lookup answers
        EXPECT_TRUE(t.locate(QStringLiteral("KDAKTIV;IDONR"), QVariantList{QStringLiteral("T"), 7}));
        EXPECT_EQ(t.value(QStringLiteral("NAMN")).toString(), QStringLiteral("bertil"));
        // Row 7 has T, so the pair A and 7 doesn't exist, though each value occurs by itself.
        EXPECT_FALSE(t.locate(QStringLiteral("KDAKTIV;IDONR"), QVariantList{QStringLiteral("A"), 7}));
    }
    // First row in the order wins among equal keys: apa, bertil, Bertil, Zeta, åsa, Äng, Örn.
    EXPECT_TRUE(t.locate(QStringLiteral("KDAKTIV"), QStringLiteral("A")));
    EXPECT_TRUE(t.locate(QStringLiteral("KDAKTIV"), QStringLiteral("A")));
    EXPECT_EQ(t.value(QStringLiteral("NAMN")).toString(), QStringLiteral("apa"));
    t.edit();
    // apa no longer has A, so the next search must pass it by and give Bertil. After Bertil is
    // removed, the first A in the order is åsa.
    t.setValue(QStringLiteral("KDAKTIV"), QStringLiteral("X"));
    t.post();
    EXPECT_TRUE(t.locate(QStringLiteral("KDAKTIV"), QStringLiteral("X")));
    EXPECT_TRUE(t.locate(QStringLiteral("KDAKTIV"), QStringLiteral("A")));
    EXPECT_EQ(t.value(QStringLiteral("NAMN")).toString(), QStringLiteral("Bertil"));
    t.remove();
    EXPECT_TRUE(t.locate(QStringLiteral("KDAKTIV"), QStringLiteral("A")));
    EXPECT_EQ(t.value(QStringLiteral("NAMN")).toString(), QString::fromUtf8("åsa"));
    // One day off finds nothing. The right day is found both as a date and as text, so both forms
    // must lead to the same remembered key.
    EXPECT_FALSE(t.locate(QStringLiteral("DAFOED"), QStringLiteral("2018-11-11")));
    EXPECT_TRUE(t.locate(QStringLiteral("DAFOED"), QDate(2018, 11, 12)));
    EXPECT_TRUE(t.locate(QStringLiteral("DAFOED"), QStringLiteral("2018-11-12")));
    EXPECT_EQ(t.value(QStringLiteral("NAMN")).toString(), QStringLiteral("bertil"));
}

TEST_F(DataSetTable, TablesOfTheAttachedCommonDatabaseAndTempViews)
{
    const QString common = SqliteDb::filePath(m_dir.path(), QStringLiteral("Common"));
    // The file path is bound as a value, so quotes or blanks in it need no care.
    exec("ATTACH DATABASE ? AS Common", {common});
    exec("CREATE TABLE Common.yr_besreg (IDFORNR INTEGER, IDBESNR INTEGER, BEBESNAMN VARCHAR(40), PRIMARY KEY (IDFORNR, IDBESNR))");
    exec("INSERT INTO Common.yr_besreg VALUES (1, 123456, 'Gården')");
    // The view joins tables of two database files, which SQLite allows only for a temporary view.
    // The join condition names one farm, so each of the seven rows meets that single row and the
    // view has seven as well.
    exec("CREATE TEMP VIEW yr_view_bes AS SELECT h.IDONR, b.BEBESNAMN FROM yr_harst h JOIN Common.yr_besreg b ON b.IDBESNR = 123456");
    TableDataSet reg(db, QStringLiteral("Common.yr_besreg"));
    reg.open();
    ASSERT_EQ(reg.recordCount(), 1);
    reg.edit();
    reg.setValue(QStringLiteral("BEBESNAMN"), QString::fromUtf8("Ängen"));
    reg.post();
    EXPECT_EQ(select("SELECT BEBESNAMN FROM Common.yr_besreg").toString(), QString::fromUtf8("Ängen"));
    // The key columns must be looked up in the attached database named in front of the dot, or the
    // post above would have no key to write by.
    EXPECT_EQ(reg.primaryKeyFields(), (QStringList{QStringLiteral("IDFORNR"), QStringLiteral("IDBESNR")}));
    TableDataSet view(db, QStringLiteral("yr_view_bes"));
    view.open();
    EXPECT_EQ(view.recordCount(), 7);
    EXPECT_TRUE(view.hasField(QStringLiteral("BEBESNAMN")));
}

namespace {

// While append-only is on, posts go to the database at once but the sorted list isn't touched.
// Turning it off sorts the new rows in together, and the count goes from seven to ten.
TEST_F(DataSetTable, AppendOnlyRowsAreWrittenAndTakeTheirPlacesInTheOrderWhenItEnds)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    t.setIndexFieldNames(QStringLiteral("IDONR DESC"));
    t.open();
    t.setAppendOnly(true);
    // The numbers belong at the top, the bottom and in between, so rows that were merely added at
    // the end would show in the final list.
    for (const int onr : {9, 0, 8}) {
        t.append();
        t.setValue(QStringLiteral("IDFOR"), 1);
        t.setValue(QStringLiteral("IDBES"), 123456);
        t.setValue(QStringLiteral("IDONR"), onr);
        t.post();
    }
    EXPECT_EQ(select("SELECT count(*) FROM yr_harst").toInt(), 10);
    // Meanwhile the order holds the rows it had.
    EXPECT_EQ(t.recordCount(), 7);
    t.setAppendOnly(false);
    EXPECT_EQ(t.recordCount(), 10);
    EXPECT_EQ(t.value(QStringLiteral("IDONR")).toInt(), 8); // the last one appended is current
    QStringList order;
    for (t.first(); !t.eof(); t.next())
        order << t.value(QStringLiteral("IDONR")).toString();
    EXPECT_EQ(order.join(u','), QStringLiteral("9,8,7,6,5,4,3,2,1,0"));
}

TEST_F(DataSetTable, KeptUpdatesOfDifferentFieldsWriteEachAndATriggeredChangeIsReadBack)
{
    // One table whose trigger stamps a changed name, one without: updates of different
    // fields in turn each write what they set; only the stamped row needs reading back.
    exec("CREATE TABLE logg (NR INTEGER PRIMARY KEY, TEXT1 VARCHAR(10), ANTAL INTEGER, STAMP VARCHAR(10))");
    exec("INSERT INTO logg (NR, TEXT1, ANTAL) VALUES (1, 'a', 1), (2, 'b', 2)");
    exec("CREATE TABLE stamped (NR INTEGER PRIMARY KEY, TEXT1 VARCHAR(10), STAMP VARCHAR(10))");
    exec("INSERT INTO stamped (NR, TEXT1) VALUES (1, 'a')");
    exec("CREATE TRIGGER stamp AFTER UPDATE OF TEXT1 ON stamped BEGIN "
         "UPDATE stamped SET STAMP = 'ändrad' WHERE NR = new.NR; END");
    TableDataSet plain(db, QStringLiteral("logg"));
    TableDataSet triggered(db, QStringLiteral("stamped"));
    // Kept statements are the point here: an update of TEXT1 followed by one of ANTAL must not
    // reuse the statement made for the other column.
    plain.setKeepStatements(true);
    triggered.setKeepStatements(true);
    plain.open();
    triggered.open();
    // The edits swap between rows and columns. Row 1 gets x, 10 and then z, and row 2 gets 20 and
    // y, so the table ends as 1z10 and 2y20.
    const struct {
        int row;
        const char *field;
        QVariant value;
    } edits[] = {{1, "TEXT1", QStringLiteral("x")}, {2, "ANTAL", 20}, {2, "TEXT1", QStringLiteral("y")},
                 {1, "ANTAL", 10}, {1, "TEXT1", QStringLiteral("z")}};
    for (const auto &e : edits) {
        ASSERT_TRUE(plain.locate(QStringLiteral("NR"), e.row));
        plain.edit();
        plain.setValue(QString::fromLatin1(e.field), e.value);
        plain.post();
    }
    EXPECT_EQ(select("SELECT group_concat(NR || TEXT1 || ANTAL, ',') FROM (SELECT * FROM logg ORDER BY NR)").toString(),
              QStringLiteral("1z10,2y20"));
    // The data set must show the same values as the database, though no refresh has been made.
    ASSERT_TRUE(plain.locate(QStringLiteral("NR"), 1));
    EXPECT_EQ(plain.value(QStringLiteral("TEXT1")).toString(), QStringLiteral("z"));
    EXPECT_EQ(plain.value(QStringLiteral("ANTAL")).toInt(), 10);

    triggered.edit();
    triggered.setValue(QStringLiteral("TEXT1"), QStringLiteral("b"));
    triggered.post();
    // The program never set STAMP; the trigger did, during the update. The value is here only
    // because the row was read back after the post.
    EXPECT_EQ(triggered.value(QStringLiteral("STAMP")).toString(), QString::fromUtf8("ändrad"));
}

TEST_F(DataSetTable, SeveralFieldsSetAtOnceAreWrittenAndAnUnknownNameSetsNone)
{
    TableDataSet t(db, QStringLiteral("yr_harst"));
    int calculations = 0;
    t.addCalculatedField(QStringLiteral("LABEL"), FieldType::Text);
    t.OnCalcFields = [&calculations](DataSet &ds) {
        ++calculations;
        ds.setValue(QStringLiteral("LABEL"), ds.value(QStringLiteral("NAMN")).toString() + QLatin1Char('#')
                                                 + ds.value(QStringLiteral("VIKT")).toString());
    };
    t.open();
    ASSERT_TRUE(t.locate(QStringLiteral("IDONR"), 3));
    t.edit();
    // All names are looked up before the first value is set. NAMN is valid and comes first, yet it
    // keeps Zeta.
    EXPECT_THROW(t.setValues({QStringLiteral("NAMN"), QStringLiteral("NOSUCH")}, {QStringLiteral("Ny"), 1}), DbError);
    EXPECT_EQ(t.value(QStringLiteral("NAMN")).toString(), QStringLiteral("Zeta"));
    // Opening, locating and editing may have run the handler already, so the count starts over
    // just before the call under test.
    calculations = 0;
    t.setValues({QStringLiteral("NAMN"), QStringLiteral("VIKT")}, {QStringLiteral("Ny"), QStringLiteral("310,5")});
    // The handler runs once after both values are in, so it never sees a new name with an old
    // weight.
    EXPECT_EQ(calculations, 1);
    // The weight was given as text with a comma. The label shows a point, so the buffer already
    // holds the number and not the typed text.
    EXPECT_EQ(t.value(QStringLiteral("LABEL")).toString(), QStringLiteral("Ny#310.5"));
    t.post();
    EXPECT_EQ(select("SELECT NAMN || '/' || VIKT FROM yr_harst WHERE IDONR = 3").toString(), QStringLiteral("Ny/310.5"));
}

} // namespace
