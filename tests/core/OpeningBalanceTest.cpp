/*
 * Follows an opening balance from fixed-width text to database rows. ParseOpeningBalance turns
 * each record into two InsertRows, one for yr_harst and one for yr_journal,
 * BuildOpeningBalanceScript does the same from a file on disk, and WriteOpeningBalance inserts the
 * rows. Faults in the form of the file come back as a result without rows, while a bad field
 * raises ConvertError. The tests start from one valid record and change single columns, so each
 * expectation can be traced to a column.
 */
#include "OpeningBalance.h"
#include "Errors.h"
#include "SqliteDb.h"
#include "TestSupport.h"

#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A fixed day, so that the entry and journal dates expected below do not depend on when the tests
// run.
const QDate Today(2024, 5, 17);

// A valid record: cow 123 of herd SE-123456, animal 45, born 15 April 2003 (sex 2, two
// calvings, breed 1); sire by bull number 12345 (breed 1); dam SE-123456-12 born 1998
// (breed 1); dam's sire SE-654321-77 (breeds 2 and 4).
QString baseRecord()
{
    // The pieces add up to exactly 100 characters, the length the parser demands. A changed piece
    // must keep its width, or all later fields move.
    const QString r = QStringLiteral("007")      // 1-3 record type
                      + QStringLiteral("ABCDEFGH") // 4-11 not used
                      + QStringLiteral("2")        // 12 sex
                      + QStringLiteral("0123")     // 13-16 number in the herd
                      + QStringLiteral("52")       // 17-18 country
                      + QStringLiteral("123456")   // 19-24 herd
                      + QStringLiteral("0045")     // 25-28 individual
                      + QStringLiteral("03")       // 29-30 birth year
                      + QStringLiteral("20030415") // 31-38 birth date
                      + QStringLiteral(" ")        // 39
                      + QStringLiteral("02")       // 40-41 calvings
                      + QStringLiteral("01")       // 42-43 breed 1
                      + QStringLiteral("00")       // 44-45 breed 2
                      + QStringLiteral("    ")     // 46-49
                      + QStringLiteral("00")       // 50-51 sire country: bull number
                      + QStringLiteral("012345")   // 52-57 sire bull number
                      + QStringLiteral("0000")     // 58-61
                      + QStringLiteral("01")       // 62-63 sire breed 1
                      + QStringLiteral("00")       // 64-65 sire breed 2
                      + QStringLiteral("00")       // 66-67 dam country
                      + QStringLiteral("123456")   // 68-73 dam herd
                      + QStringLiteral("0012")     // 74-77 dam individual
                      + QStringLiteral("98")       // 78-79 dam birth year
                      + QStringLiteral("01")       // 80-81 dam breed 1
                      + QStringLiteral("00")       // 82-83 dam breed 2
                      + QStringLiteral(" ")        // 84
                      + QStringLiteral("52")       // 85-86 dam's sire country
                      + QStringLiteral("654321")   // 87-92 dam's sire herd
                      + QStringLiteral("0077")     // 93-96 dam's sire individual
                      + QStringLiteral("02")       // 97-98 dam's sire breed 1
                      + QStringLiteral("04");      // 99-100 dam's sire breed 2
    return r;
}

// The record with the text put in at a column (counted from 1), keeping its length.
QString with(QString record, int column, const QString &text)
{
    // Overwrites as many characters as the text has: column 17 with "47" replaces offsets 16 and
    // 17. The text must fit before the end of the record, or the record grows.
    record.replace(column - 1, text.size(), text);
    return record;
}

// Encodes one byte per character, as the fixed columns need, and ends each line, including the
// last, with the given line end.
QByteArray fileOf(const QStringList &lines, const char *lineEnd = "\r\n")
{
    QStringEncoder encoder("windows-1252");
    QByteArray bytes;
    for (const QString &l : lines) bytes += encoder.encode(l) + lineEnd;
    return bytes;
}

// The fields are milk production, meat production and the day to enter in the rows.
OpeningBalanceOptions milkHerd()
{
    return {true, false, Today};
}

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. A rejected file
// therefore gives an empty list, and callers check the size before they index it.
QList<InsertRow> parseLines(const QStringList &lines, const OpeningBalanceOptions &options = milkHerd())
{
    const OpeningBalanceResult r = ParseOpeningBalance(fileOf(lines), options);
    EXPECT_TRUE(r.accepted()) << r.error.toStdString();
    return r.rows;
}

// Keeps the order of the columns, so that a test can compare it as one joined string.
QStringList names(const InsertRow &row)
{
    QStringList n;
    for (const InsertColumn &c : row.columns) n << c.name;
    return n;
}

// Gives an empty string when nothing is thrown, also for a file rejected through the result, so a
// caller expecting a certain message start then fails.
QString errorOf(const QStringList &lines)
{
    try {
        ParseOpeningBalance(fileOf(lines), milkHerd());
    } catch (const ConvertError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(OpeningBalanceParse, RecordGivesRegisterRowAndJournalEntry)
{
    const QList<InsertRow> rows = parseLines({baseRecord()});
    // One record gives exactly two rows, always the register row before its journal entry;
    // ColumnRules and the line numbers in write errors build on this pairing.
    ASSERT_EQ(rows.size(), 2);
    const InsertRow &harst = rows[0];
    const InsertRow &journal = rows[1];
    EXPECT_EQ(harst.table, QStringLiteral("yr_harst"));
    EXPECT_EQ(journal.table, QStringLiteral("yr_journal"));

    // The sire is given by bull number here, so idstamf stands where a sire by identity would have
    // idforf, idbesf and idonrf.
    EXPECT_EQ(names(harst).join(QLatin1Char(',')),
              QStringLiteral("idfor,idbes,idonr,idfaar,kdkoen,idbonr,kdurspr,kdhkat,kdaktiv,"
                             "daingang,kvkalv,kdmjolkpr,kdkottpr,kdrasd1,kdrasd2,dafoed,idform,"
                             "idbesm,idonrm,idfaarm,kdrasd1m,kdrasd2m,idstamf,kdrasd1f,kdrasd2f,"
                             "idformf,idbesmf,idonrmf,kdras1mf,kdras2mf"));
    // In the order of the names above; an empty QVariant is a NULL. Year 03 becomes 2003, breed 00
    // becomes NULL, sire 012345 becomes 12345, and both country 52 and the dam's country 00 become
    // SE.
    const QVariantList harstValues = {
        "SE", 123456, 45, 2003, 2, 123, 80, 3, "A", "2024-05-17", 2, true, QVariant(), 1,
        QVariant(), "2003-04-15", "SE", 123456, 12, 1998, 1, QVariant(), 12345, 1, QVariant(),
        "SE", 654321, 77, 2, 4};
    // NULL is compared first, because as text it would look like an empty string. The rest is
    // compared as text, so that the stored type does not matter.
    for (int i = 0; i < harst.columns.size(); ++i) {
        const QVariant &v = harst.columns[i].value;
        const QVariant &want = harstValues[i];
        EXPECT_EQ(v.isNull(), want.isNull()) << harst.columns[i].name.toStdString();
        if (!want.isNull()) {
            EXPECT_EQ(v.toString(), want.toString()) << harst.columns[i].name.toStdString();
        }
    }

    EXPECT_EQ(names(journal).join(QLatin1Char(',')),
              QStringLiteral("idnrhand,idsida,idnrsida,lopnrsida,idnrvisa,dahand,dabokf,kdkatj,"
                             "kdid,idfor,idbes,idonr,kdkoen,idfaar,idkontsiff,idbonr"));
    // Check digit over 1234560045, worked by hand: 5 + 1 + 4 + 3 + 5 + 8 + 3 + 4 + 1 = 34 -> 6.
    const QVariantList journalValues = {1, "+", 1, 0, 1, "2024-05-17", "2024-05-17", "IB",
                                        0, "SE", 123456, 45, 2, 2003, 6, 123};
    for (int i = 0; i < journal.columns.size(); ++i)
        EXPECT_EQ(journal.columns[i].value.toString(), journalValues[i].toString())
            << journal.columns[i].name.toStdString();
}

TEST(OpeningBalanceParse, ColumnRules)
{
    const QString r = baseRecord();
    // Twelve variants in one file, numbered as the checks below use them. Each changes only the
    // columns for its own rule.
    const QList<InsertRow> rows = parseLines({
        with(r, 17, "00"),                                   // 1: country 00
        with(r, 17, "47"),                                   // 2: foreign country
        with(r, 29, "49"),                                   // 3
        with(r, 29, "50"),                                   // 4
        with(r, 29, "00"),                                   // 5
        with(with(r, 50, "52"), 58, "0009"),                 // 6: sire by identity
        with(r, 85, "00"),                                   // 7: dam's sire by bull number
        with(with(r, 74, "0000"), 78, "xx"),                 // 8: dam without number
        with(r, 40, "00"),                                   // 9: no calvings
        with(with(with(r, 12, "0"), 13, "0000"), 42, "00"),  // 10: zeros become NULL
        with(r, 68, "000000"),                               // 11: dam without herd
        with(r, 40, " 7"),                                   // 12: leading blank
    });
    ASSERT_EQ(rows.size(), 24);
    // Record n, counted from 1, has its register row at 2(n - 1) and its journal row right after
    // it: record 3 is rows 4 and 5.
    auto harst = [&](int n) { return rows[2 * (n - 1)]; };
    auto journal = [&](int n) { return rows[2 * (n - 1) + 1]; };

    // Country 00 counts as Sweden, like 52; another number is kept as its digits.
    EXPECT_EQ(harst(1).value("idfor").toString(), QStringLiteral("SE"));
    EXPECT_EQ(journal(1).value("idfor").toString(), QStringLiteral("SE"));
    EXPECT_EQ(harst(2).value("idfor").toString(), QStringLiteral("47"));
    EXPECT_EQ(journal(2).value("idfor").toString(), QStringLiteral("47"));
    // Two-digit years from 00 to 49 belong to 2000 and the years after it, 50 and up to the 1900s.
    EXPECT_EQ(harst(3).value("idfaar").toInt(), 2049);
    EXPECT_EQ(harst(4).value("idfaar").toInt(), 1950);
    EXPECT_EQ(harst(5).value("idfaar").toInt(), 2000);
    EXPECT_EQ(journal(5).value("idfaar").toInt(), 2000);

    // Country 00 for the sire means that columns 52-57 hold a bull number. With another country
    // the same columns are the herd of an identity: 012345 becomes idbesf 12345, and 0009 becomes
    // idonrf 9.
    EXPECT_TRUE(harst(1).has("idstamf"));
    EXPECT_FALSE(harst(1).has("idforf"));
    EXPECT_FALSE(harst(6).has("idstamf"));
    EXPECT_EQ(harst(6).value("idforf").toString(), QStringLiteral("SE"));
    EXPECT_EQ(harst(6).value("idbesf").toInt(), 12345);
    EXPECT_EQ(harst(6).value("idonrf").toInt(), 9);
    const QStringList sireOrder = names(harst(6)).mid(names(harst(6)).indexOf("idforf"), 3);
    EXPECT_EQ(sireOrder, QStringList({"idforf", "idbesf", "idonrf"}));

    // The same choice for the dam's sire: with country 00, herd 654321 is read as bull number
    // idstammf and the individual 0077 is not used.
    EXPECT_FALSE(harst(7).has("idformf"));
    EXPECT_FALSE(harst(7).has("idonrmf"));
    EXPECT_EQ(harst(7).value("idstammf").toInt(), 654321);
    EXPECT_TRUE(harst(1).has("idformf"));
    EXPECT_FALSE(harst(1).has("idstammf"));

    // A dam without an individual number has no birth year, whatever the columns hold.
    EXPECT_TRUE(harst(8).value("idonrm").isNull());
    // The column stays in the row with a NULL. Columns 78-79 hold xx, which is no number, so this
    // record passes only because they are not read when the individual is 0000.
    EXPECT_TRUE(harst(8).has("idfaarm"));
    EXPECT_TRUE(harst(8).value("idfaarm").isNull());

    // Zero calvings is a real value and stays 0, whereas zero for sex, herd number and breed below
    // means not known and becomes NULL.
    EXPECT_FALSE(harst(9).value("kvkalv").isNull());
    EXPECT_EQ(harst(9).value("kvkalv").toInt(), 0);

    EXPECT_TRUE(harst(10).value("kdkoen").isNull());
    EXPECT_TRUE(harst(10).value("idbonr").isNull());
    EXPECT_TRUE(harst(10).value("kdrasd1").isNull());
    EXPECT_TRUE(journal(10).value("kdkoen").isNull());
    EXPECT_TRUE(journal(10).value("idbonr").isNull());

    // Without a herd the dam's country is NULL as well, although country 00 alone would have given
    // SE.
    EXPECT_TRUE(harst(11).value("idform").isNull());
    EXPECT_TRUE(harst(11).value("idbesm").isNull());
    EXPECT_EQ(harst(12).value("kvkalv").toInt(), 7);

    // The third record's journal numbers.
    for (const char *c : {"idnrhand", "idnrsida", "idnrvisa"})
        EXPECT_EQ(journal(3).value(c).toInt(), 3) << c;
}

TEST(OpeningBalanceParse, HerdProductionDecidesCategoryAndFlags)
{
    // What the herd produces, and the category and flags expected in the register row.
    struct Case { bool milk, meat; int category; bool milkFlag, meatFlag; };
    // Milk decides: a herd with milk gets category 3 and only the milk flag, even when it also has
    // meat. The meat flag needs a herd without milk, and category 7 also covers a herd with
    // neither.
    const Case cases[] = {{true, true, 3, true, false},
                          {true, false, 3, true, false},
                          {false, true, 7, false, true},
                          {false, false, 7, false, false}};
    for (const Case &c : cases) {
        const QList<InsertRow> rows = parseLines({baseRecord()}, {c.milk, c.meat, Today});
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].value("kdhkat").toInt(), c.category);
        // A flag that does not apply is NULL, not false, so the test looks at isNull before the
        // value.
        EXPECT_EQ(rows[0].value("kdmjolkpr").isNull(), !c.milkFlag);
        EXPECT_EQ(rows[0].value("kdkottpr").isNull(), !c.meatFlag);
        if (c.milkFlag) {
            EXPECT_TRUE(rows[0].value("kdmjolkpr").toBool());
        }
        if (c.meatFlag) {
            EXPECT_TRUE(rows[0].value("kdkottpr").toBool());
        }
    }
}

TEST(OpeningBalanceParse, LineBreaksAndEncoding)
{
    const QString r = baseRecord();
    // CRLF must count as one break. Taken as two it would give an empty line after each record,
    // and an empty line is rejected.
    for (const char *end : {"\r\n", "\n", "\r"}) {
        const OpeningBalanceResult result = ParseOpeningBalance(fileOf({r, r, r}, end), milkHerd());
        EXPECT_TRUE(result.accepted()) << result.error.toStdString();
        EXPECT_EQ(result.rows.size(), 6);
    }
    // Without a final line break the last line still counts.
    QByteArray noFinalBreak = fileOf({r, r});
    // Removes the final CRLF, two bytes.
    noFinalBreak.chop(2);
    EXPECT_EQ(ParseOpeningBalance(noFinalBreak, milkHerd()).rows.size(), 4);

    // One byte per character: Swedish letters in unused columns keep the length at 100.
    EXPECT_EQ(parseLines({with(r, 4, QStringLiteral("ÅÄÖåäö"))}).size(), 2);

    // An empty file is accepted and gives no rows.
    const OpeningBalanceResult empty = ParseOpeningBalance(QByteArray(), milkHerd());
    EXPECT_TRUE(empty.accepted());
    EXPECT_TRUE(empty.rows.isEmpty());
}

TEST(OpeningBalanceParse, WholeFileChecks)
{
    const QString r = baseRecord();
    // The line is the number expected in errorLine, counted from 1.
    struct Case { QStringList lines; const char *message; int line; };
    const Case cases[] = {
        {{r, r.left(99), r}, "Fel vid inläsning av ingående balans: fealktig radlängd.", 2},
        {{r, r + "x"}, "Fel vid inläsning av ingående balans: fealktig radlängd.", 2},
        // A wrong record type is named even when lengths are wrong too.
        {{r.left(99), r, with(r, 1, "008")},
         "Fel vid inläsning av ingående balans: felaktigt filinnehåll.", 3},
        {{r, QString(), r}, "Fel vid inläsning av ingående balans: felaktigt filinnehåll.", 2},
        {{QStringLiteral("007")}, "Fel vid inläsning av ingående balans: fealktig radlängd.", 1},
    };
    // A rejected file gives no rows at all, not even those of the good lines before the fault.
    for (const Case &c : cases) {
        const OpeningBalanceResult result = ParseOpeningBalance(fileOf(c.lines), milkHerd());
        EXPECT_EQ(result.error, QString::fromUtf8(c.message));
        EXPECT_EQ(result.errorLine, c.line);
        EXPECT_TRUE(result.rows.isEmpty());
    }
}

TEST(OpeningBalanceParse, BadFieldsNameTheirLine)
{
    const QString r = baseRecord();
    // A number field that is no whole number is the reading's "Conversion error!", with
    // the place on a second line; the other faults name their line first.
    struct Case { QString bad; const char *start; const char *expect; };
    const char *const conversion = "Conversion error!\nFel vid inläsning av ingående balans: rad 2, ";
    const char *const other = "Fel vid inläsning av ingående balans: rad 2. ";
    // The bad record is the second line, hence rad 2. A trailing blank as in "2 " is refused,
    // though a leading one is allowed. Month 13 fails as a date. The herd -12345 is a whole number
    // and passes the conversion, but like a zero herd or individual it gives no check digit.
    const Case cases[] = {
        {with(r, 19, "12a456"), conversion, "kolumn 19-24 innehåller inget heltal: \"12a456\""},
        {with(r, 40, "2 "), conversion, "kolumn 40-41"},
        {with(r, 97, "  "), conversion, "kolumn 97-98"},
        {with(r, 31, "20031301"), other, "Ogiltigt födelsedatum: \"20031301\""},
        {with(r, 31, "2003041x"), other, "Ogiltigt födelsedatum"},
        {with(r, 19, "000000"), other, "kontrollsiffran"},
        {with(r, 25, "0000"), other, "kontrollsiffran"},
        {with(r, 19, "-12345"), other, "kontrollsiffran"},
    };
    for (const Case &c : cases) {
        const QString message = errorOf({r, c.bad});
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.start))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expect))) << message.toStdString();
    }
}

TEST(OpeningBalanceParse, FieldReaders)
{
    // Columns count from 1 and the second number is the width: 1-3 is "  0", 10-11 is "-3", 12-14
    // is " +9" and 22-23 is "x1".
    const QString line = QStringLiteral("  0 52 47-3 +9 49 50 x1");
    QVariant v;
    // The flag decides what a zero becomes: NULL with true here, 0 with false in the next call.
    ReadNumberField(line, 1, 3, true, v);
    EXPECT_TRUE(v.isNull());
    ReadNumberField(line, 1, 3, false, v);
    EXPECT_EQ(v, QVariant(0));
    ReadNumberField(line, 10, 2, true, v);
    EXPECT_EQ(v, QVariant(-3));
    ReadNumberField(line, 12, 3, true, v);
    EXPECT_EQ(v, QVariant(9));
    EXPECT_THROW(ReadNumberField(line, 22, 2, true, v), ConvertError);
    EXPECT_THROW(ReadNumberField(line, 5, 3, true, v), ConvertError);  // "52 ": trailing blank

    // A field of blanks and a zero counts as country 0, so it gives SE just as 52 does.
    EXPECT_EQ(ReadCountryField(line, 1, 3), QStringLiteral("SE"));
    EXPECT_EQ(ReadCountryField(line, 5, 2), QStringLiteral("SE"));
    EXPECT_EQ(ReadCountryField(line, 8, 2), QStringLiteral("47"));
    EXPECT_EQ(ReadYearField(line, 16, 2), 2049);
    EXPECT_EQ(ReadYearField(line, 19, 2), 1950);
}

namespace {

// The two tables with just the columns the opening balance writes.
void createTables(const QSqlDatabase &db)
{
    // The CHECK gives the tests a record that parses but cannot be inserted: breed 95 is refused.
    // There is no key, so the same animal may be written twice. Both forms of sire and dam's sire
    // have their columns, and those a row does not name stay NULL.
    SqliteDb::exec(db, QStringLiteral(
        "CREATE TABLE yr_harst (idfor TEXT, idbes INTEGER, idonr INTEGER, idfaar INTEGER,"
        " kdkoen INTEGER, idbonr INTEGER, kdurspr INTEGER, kdhkat INTEGER, kdaktiv TEXT,"
        " daingang TEXT, kvkalv INTEGER, kdmjolkpr INTEGER, kdkottpr INTEGER, kdrasd1 INTEGER,"
        " kdrasd2 INTEGER, dafoed TEXT, idform TEXT, idbesm INTEGER, idonrm INTEGER,"
        " idfaarm INTEGER, kdrasd1m INTEGER, kdrasd2m INTEGER, idstamf INTEGER, idforf TEXT,"
        " idbesf INTEGER, idonrf INTEGER, kdrasd1f INTEGER, kdrasd2f INTEGER, idstammf INTEGER,"
        " idformf TEXT, idbesmf INTEGER, idonrmf INTEGER, kdras1mf INTEGER, kdras2mf INTEGER,"
        " CHECK (kdrasd1 IS NULL OR kdrasd1 < 90))"));
    // The journal number is the primary key and the file numbers its records from 1, so a row a
    // test adds by hand needs a number outside that range.
    SqliteDb::exec(db, QStringLiteral(
        "CREATE TABLE yr_journal (idnrhand INTEGER PRIMARY KEY, idsida TEXT, idnrsida INTEGER,"
        " lopnrsida INTEGER, idnrvisa INTEGER, dahand TEXT, dabokf TEXT, kdkatj TEXT,"
        " kdid INTEGER, idfor TEXT, idbes INTEGER, idonr INTEGER, kdkoen INTEGER,"
        " idfaar INTEGER, idkontsiff INTEGER, idbonr INTEGER)"));
}

// The table name is joined into the SQL as it stands, so pass only fixed names.
int count(const QSqlDatabase &db, const char *table)
{
    return SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
        .toInt();
}

// Gives each test a new database file with empty tables, and a place for the import file.
class OpeningBalanceWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        db = SqliteDb::open(QStringLiteral("ib_test"), dir.filePath(QStringLiteral("SE123456.db")),
                            true);
        createTables(db);
    }
    void TearDown() override
    {
        // The order matters: Qt wants no QSqlDatabase object left on a connection when it is
        // removed. The name is registered for the whole process, so it must be free before the
        // next test opens it again.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("ib_test"));
    }
    // Uses the same file name each time, so a later call replaces the earlier file. Returns the
    // path for BuildOpeningBalanceScript.
    QString writeIb(const QStringList &lines)
    {
        return TestSupport::writeFile(dir.filePath(QStringLiteral("IB_123456.dat")), fileOf(lines));
    }

    QTemporaryDir dir;
    QSqlDatabase db;
};

} // namespace

TEST_F(OpeningBalanceWrite, WritesRowsInsideTheCallersTransaction)
{
    const QString r = baseRecord();
    QList<InsertRow> rows;
    // The middle record is animal 46, so that the query below finds exactly one row among the
    // three.
    ASSERT_TRUE(BuildOpeningBalanceScript(rows, writeIb({r, with(r, 25, "0046"), r}), milkHerd()));
    ASSERT_EQ(rows.size(), 6);

    SqliteDb::beginImmediate(db);
    WriteOpeningBalance(db, rows);
    EXPECT_TRUE(SqliteDb::inTransaction(db));  // the caller's to end
    SqliteDb::commit(db);

    EXPECT_EQ(count(db, "yr_harst"), 3);
    EXPECT_EQ(count(db, "yr_journal"), 3);
    QSqlQuery q(db);
    // Picks columns of different origin: kdkottpr and kdrasd2 are NULL in the row itself, whereas
    // idforf is not in the row at all, because the sire came by bull number.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT idfor, idbes, idonr, idfaar, daingang, dafoed, kdmjolkpr, kdkottpr, idstamf,"
        " idforf, idformf, idfaarm, kdrasd2 FROM yr_harst WHERE idonr = 46")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("SE"));
    EXPECT_EQ(q.value(1).toInt(), 123456);
    EXPECT_EQ(q.value(3).toInt(), 2003);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("2024-05-17"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("2003-04-15"));
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_TRUE(q.value(7).isNull());
    EXPECT_EQ(q.value(8).toInt(), 12345);
    EXPECT_TRUE(q.value(9).isNull());
    EXPECT_EQ(q.value(10).toString(), QStringLiteral("SE"));
    EXPECT_EQ(q.value(11).toInt(), 1998);
    EXPECT_TRUE(q.value(12).isNull());
    // The third record is animal 45 again, so it has the check digit 6 that was worked by hand
    // above.
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral(
                  "SELECT idkontsiff FROM yr_journal WHERE idnrhand = 3")).toInt(), 6);
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral(
                  "SELECT kdkatj || idsida FROM yr_journal WHERE idnrhand = 2")).toString(),
              QStringLiteral("IB+"));
}

TEST_F(OpeningBalanceWrite, RunsItsOwnTransactionWithoutOne)
{
    QList<InsertRow> rows;
    ASSERT_TRUE(BuildOpeningBalanceScript(rows, writeIb({baseRecord()}), milkHerd()));
    WriteOpeningBalance(db, rows);
    // The rows are there and no transaction is open, so the writer has committed its own.
    EXPECT_FALSE(SqliteDb::inTransaction(db));
    EXPECT_EQ(count(db, "yr_harst"), 1);
    EXPECT_EQ(count(db, "yr_journal"), 1);
}

TEST_F(OpeningBalanceWrite, FailedRecordLeavesNothingOfTheFile)
{
    const QString r = baseRecord();
    QList<InsertRow> rows;
    // The second record's breed is refused by the table.
    ASSERT_TRUE(BuildOpeningBalanceScript(rows, writeIb({r, with(r, 42, "95"), r}), milkHerd()));

    SqliteDb::beginImmediate(db);
    // Stands for the caller's earlier work in the same transaction. Number 100 does not collide
    // with 1 to 3 from the file.
    SqliteDb::exec(db, QStringLiteral("INSERT INTO yr_journal (idnrhand, kdkatj) VALUES (100, 'X')"));
    try {
        WriteOpeningBalance(db, rows);
        FAIL() << "the refused record must fail the write";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Fel vid inläsning av ingående balans: rad 2. ")))
            << e.message().toStdString();
    }
    // The caller's transaction and its own row are untouched; the file left nothing.
    ASSERT_TRUE(SqliteDb::inTransaction(db));
    EXPECT_EQ(count(db, "yr_harst"), 0);
    EXPECT_EQ(count(db, "yr_journal"), 1);
    SqliteDb::commit(db);

    // Without a transaction of the caller, the writer's own is rolled back.
    EXPECT_THROW(WriteOpeningBalance(db, rows), DbError);
    EXPECT_FALSE(SqliteDb::inTransaction(db));
    EXPECT_EQ(count(db, "yr_harst"), 0);
    EXPECT_EQ(count(db, "yr_journal"), 1);
}

TEST_F(OpeningBalanceWrite, RejectedFileShowsMessageAndAddsNothing)
{
    const QString r = baseRecord();
    // Must exist before the calls below, since it collects the message boxes they show.
    TestSupport::MessageBoxRecorder boxes;
    QList<InsertRow> rows;
    // A fault in the form of the file is shown to the user and reported by the return value, not
    // by an exception.
    EXPECT_FALSE(BuildOpeningBalanceScript(rows, writeIb({r, r.left(99)}), milkHerd()));
    EXPECT_FALSE(BuildOpeningBalanceScript(rows, writeIb({r.left(99), with(r, 1, "107")}), milkHerd()));
    EXPECT_TRUE(rows.isEmpty());
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Fel vid inläsning av ingående balans: fealktig radlängd.\nRad 2."));
    EXPECT_EQ(boxes.shown()[1].text,
              QStringLiteral("Fel vid inläsning av ingående balans: felaktigt filinnehåll.\nRad 2."));
    EXPECT_EQ(boxes.shown()[0].flags, Host::MbOk | Host::MbIconError);

    // A bad field: the error goes to the caller and nothing was added either.
    EXPECT_THROW(BuildOpeningBalanceScript(rows, writeIb({r, with(r, 13, "01x3")}), milkHerd()),
                 ConvertError);
    EXPECT_TRUE(rows.isEmpty());

    // A file that is not there raises an error for the caller, unlike a rejected one, which shows
    // a box and returns false.
    EXPECT_THROW(BuildOpeningBalanceScript(rows, dir.filePath(QStringLiteral("IB_999999.dat")),
                                           milkHerd()),
                 TavoError);
}
