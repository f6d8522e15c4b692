// The conversions of the result file and the record layouts against the staging tables.
#include "ResultFileFormat.h"
#include "ResultFileLayouts.h"
#include "ResultFileTestSupport.h"
#include "SourceTree.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSet>

#include <tuple>

using namespace Dravell;

using namespace ResultFile;

// A line end closes a line and does not open a new one, so blank lines in the middle count but the
// end of the text adds none. The line numbers in the reader's messages rest on this count.
TEST(ResultFileFormatTest, LinesAreWindows1252AndCrLf)
{
    // Gives four lines: the text, an empty line, a line of three blanks and "last", which has no
    // line end of its own.
    const QStringList lines = SplitLines(QByteArray("002 R\xF6sa\r\n\r\n   \r\nlast"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("002 Rösa"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[3], QStringLiteral("last"));
    EXPECT_EQ(SplitLines("a\r\n").size(), 1);
    // A CR or an LF alone ends a line too.
    EXPECT_EQ(SplitLines("a\rb\nc\r\nd\r"), (QStringList{"a", "b", "c", "d"}));
    // CR CR is two line ends with an empty line between them; only CR followed by LF counts as
    // one.
    EXPECT_EQ(SplitLines("a\r\rb"), (QStringList{"a", "", "b"}));
    // The bytes where Windows-1252 and Latin-1 differ, beside ones where they agree.
    EXPECT_EQ(SplitLines(QByteArray("\x80\x8A\x9F\xA0\xE5\r\nR\xF6sa")),
              (QStringList{QString::fromUtf16(u"\u20AC\u0160\u0178\u00A0\u00E5"), QString::fromUtf16(u"R\u00F6sa")}));
    // Moves one 0x85 through all 20 places of a text of plain letters, so that it must be found
    // whatever its offset. Windows-1252 makes it U+2026, where Latin-1 has a control character.
    for (int at = 0; at < 20; ++at) {
        QByteArray bytes(20, 'A');
        bytes[at] = '\x85';
        // The second line holds only bytes on which both encodings agree; they must not affect how
        // the first line is decoded.
        EXPECT_EQ(SplitLines(bytes + "\n\x7F\xA0\xBF\xC0\xFF\x7F\xA0\xBF\xC0\xFF").at(0).at(at), QChar(0x2026)) << at;
        EXPECT_TRUE(BeyondLatin1(bytes));
        // The bytes from 0xA0 up and those below 0x80 mean the same in both encodings. Taking the
        // text from offset 0 to 11 tries every length from twelve bytes down to one.
        EXPECT_FALSE(BeyondLatin1(QByteArray("\x7F\xA0\xBF\xC0\xFF\x7F\xA0\xBF\xC0\xFF\x60\x40").mid(at % 12)));
    }
}

// The reader's lines as views of the bytes, each decoded when needed, are the lines one by
// one, whatever the bytes and line ends.
TEST(ResultFileFormatTest, LineBytesDecodedEqualTheLinesOneByOne)
{
    // The edges are an empty input, line ends of each kind, blank lines at the end, and bytes that
    // are undefined or zero.
    const QByteArray cases[] = {
        QByteArray(""),
        QByteArray("002 R\xF6sa\r\n\r\n   \r\nlast"),
        QByteArray("a\rb\nc\r\nd\r"),
        QByteArray("a\r\rb\n\n"),
        QByteArray("\x80\x8A\x9F\xA0\xE5\r\nR\xF6sa\r\nplain"),
        QByteArray("\x81\x8D\x8F\x90\x9D\r\n\x85x"), // bytes Windows-1252 leaves undefined
        QByteArray::fromHex("c0ff7f0d0a00010a"), // a NUL inside a line
    };
    for (const QByteArray &bytes : cases) {
        QStringList decoded;
        for (const QByteArrayView line : SplitLineBytes(bytes))
            decoded << FileLine(line).text();
        // The bytes are told in hex, since many of them cannot be printed.
        EXPECT_EQ(decoded, SplitLines(bytes)) << bytes.toHex().constData();
    }
}

// Positions count from 1, as in the record layouts: position 4 of "0021234" is the "1" after the
// record type. A line cut short gives a shorter field or an empty one, not an error, and an empty
// field counts as blank.
TEST(ResultFileFormatTest, FieldsPastTheEndGiveWhatIsThere)
{
    EXPECT_EQ(Field(QStringLiteral("0021234"), 4, 4), QStringLiteral("1234"));
    EXPECT_EQ(Field(QStringLiteral("00212"), 4, 4), QStringLiteral("12"));
    EXPECT_EQ(Field(QStringLiteral("002"), 4, 4), QString());
    EXPECT_TRUE(FieldBlank(QStringLiteral("002"), 4, 4));
}

TEST(ResultFileFormatTest, Conversions)
{
    // Blanks are taken before the number but not after it, so "  012" is 12 while "12 " throws.
    EXPECT_EQ(ToInt(QStringLiteral("  012")), 12);
    EXPECT_EQ(ToInt(QStringLiteral("-012")), -12);
    // This value does not fit in 32 bits, so the result must be a wider integer.
    EXPECT_EQ(ToInt(QStringLiteral("99999999999")), 99999999999LL);
    for (const char *bad : {"", "   ", "12 ", "1A", "AB", "--1"})
        EXPECT_THROW(ToInt(QString::fromLatin1(bad)), ResultFormatError) << bad;
    // Only a blank field gives no value; a field with a wrong character still throws.
    EXPECT_FALSE(ToOptionalInt(QStringLiteral("  ")).has_value());
    EXPECT_EQ(*ToOptionalInt(QStringLiteral("07")), 7);
    EXPECT_THROW(ToOptionalInt(QStringLiteral("X")), ResultFormatError);
    // The file holds no decimal point. The second argument says how many of the last digits are
    // decimals, so "325" is 32.5 with one and 3.25 with two.
    EXPECT_DOUBLE_EQ(ToDec(QStringLiteral("325"), 1), 32.5);
    EXPECT_DOUBLE_EQ(ToDec(QStringLiteral("325"), 2), 3.25);
    EXPECT_DOUBLE_EQ(ToDec(QStringLiteral("00001234567"), 2), 12345.67);
    EXPECT_THROW(ToDec(QStringLiteral("   "), 1), ResultFormatError);
    // A test is stored as year and month with the century added: years up to 49 fall in the 2000s
    // and those from 50 in the 1900s, so "4912" gives 204912 and "5001" gives 195001. "0000" stays
    // 0 and gets no century.
    EXPECT_EQ(ToTest(QStringLiteral("2403")), 202403);
    EXPECT_EQ(ToTest(QStringLiteral("4912")), 204912);
    EXPECT_EQ(ToTest(QStringLiteral("5001")), 195001);
    EXPECT_EQ(ToTest(QStringLiteral("6003")), 196003);
    EXPECT_EQ(ToTest(QStringLiteral("0000")), 0);
    EXPECT_THROW(ToTest(QStringLiteral("24  ")), ResultFormatError);
    // Days are counted from 30 December 1899, which is day 0.
    EXPECT_DOUBLE_EQ(DayNumber(QDate(2024, 3, 1)), 45352);
    EXPECT_DOUBLE_EQ(DayNumber(QDate(1899, 12, 30)), 0);
}

TEST(ResultFileFormatTest, NumIgnoresTheWorkstationLocale)
{
    // The default locale is shared by the whole process, so it is kept here and put back at the
    // end. The checks between use EXPECT, which goes on after a failure, where an ASSERT would
    // return before the restore.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    // Point and comma both serve as the decimal sign, and blanks may stand on either side, unlike
    // in ToInt.
    EXPECT_DOUBLE_EQ(ToNum(QStringLiteral("12.5   ")), 12.5);
    EXPECT_DOUBLE_EQ(ToNum(QStringLiteral("  12,5")), 12.5);
    EXPECT_DOUBLE_EQ(ToNum(QStringLiteral("0012345")), 12345);
    EXPECT_DOUBLE_EQ(ToNum(QStringLiteral("-3")), -3);
    // Forms that a general number parser might take, such as an exponent or "inf", are refused, as
    // is a blank between digits.
    for (const char *bad : {"", "  ", "1e5", "1.2.3", "inf", "12 5"})
        EXPECT_THROW(ToNum(QString::fromLatin1(bad)), ResultFormatError) << bad;
    QLocale::setDefault(saved);
}

TEST(ResultFileFormatTest, RecordTypeAndHerdKey)
{
    // The first three characters are the type and the next eight the herd key, whose leading zero
    // is lost as it becomes a number: "07001234" is 7001234.
    EXPECT_EQ(RecordType(QStringLiteral("00207001234")), 2);
    EXPECT_EQ(HerdKeyOf(QStringLiteral("00207001234")), 7001234);
    EXPECT_THROW(RecordType(QStringLiteral("0A207001234")), ResultFormatError);
}

// Every column a record fills, and the columns no record fills, exist in the staging
// table with the type of the record table; and the table has no other column.
TEST(ResultFileFormatTest, LayoutsMatchTheStagingTables)
{
    ResultTest::Context context;
    // Pairs a table number with a layout that fills it. The two can differ: layouts 012 and 015
    // both fill table 012, and layout 502 fills table 060. A new staging table needs its layouts
    // here, or its columns are reported as unexpected.
    const std::vector<std::pair<QString, const RecordLayout *>> layouts{
        {"002", &Layout002()}, {"003", &Layout003()}, {"006", &Layout006()}, {"007", &Layout007()},
        {"009", &Layout009()}, {"010", &Layout010()}, {"012", &Layout012()}, {"012", &Layout015()},
        {"021", &Layout021()}, {"050", &Layout050()}, {"060", &Layout502()}, {"295", &Layout295()},
        {"296", &Layout296()}, {"503", &Layout503()}};
    // Turns a layout's type into the one the SQL script declares. For "text(8)" the part from the
    // bracket on is kept, which gives "VARCHAR(8)".
    auto sqlType = [](const QString &type) {
        if (type == QLatin1String("smallint")) return QStringLiteral("SMALLINT");
        if (type == QLatin1String("float")) return QStringLiteral("FLOAT");
        if (type == QLatin1String("date")) return QStringLiteral("DATE");
        if (type == QLatin1String("boolean")) return QStringLiteral("BOOLEAN");
        if (type.startsWith(QLatin1String("text("))) return QStringLiteral("VARCHAR") + type.mid(4);
        return type;
    };
    for (const QString &number : StagingTableNumbers()) {
        const QString table = QStringLiteral("dv_b86") + number;
        // Each staging table has the herd key as INTEGER, so it is entered here and skipped in the
        // layouts below.
        QMap<QString, QString> expected{{"IDBFORBES", "INTEGER"}};
        if (number == QLatin1String("002")) expected.insert("KDANBES", "BOOLEAN");
        // Gathers the columns of all layouts of this table; a column that two of them share is
        // entered once.
        for (const auto &[owner, layout] : layouts)
            if (owner == number)
                for (const FieldSpec &spec : *layout)
                    if (QLatin1String(spec.column) != QLatin1String("IDBFORBES"))
                        expected.insert(QString::fromLatin1(spec.column), sqlType(QString::fromLatin1(spec.type)));
        for (const UnfilledColumn &c : UnfilledColumns())
            if (QString::fromLatin1(c.table).toLower() == table) expected.insert(c.column, sqlType(QString::fromLatin1(c.type)));
        // Both sides are maps by column name, so the order of the columns is not compared here. A
        // table that does not exist gives an empty map and fails, as the herd key is expected in
        // each.
        QMap<QString, QString> actual;
        QSqlQuery q(context.common());
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next()) actual.insert(q.value(1).toString().toUpper(), q.value(2).toString().toUpper());
        EXPECT_EQ(actual, expected) << table.toStdString();
    }
}

// The update script declares the staging tables exactly as the creation script does.
TEST(ResultFileFormatTest, UpdateScriptDeclaresTheSameStagingColumns)
{
    // Each script runs on a database file of its own, so the update script has to create the
    // staging tables itself and cannot lean on those of the creation script.
    QTemporaryDir dir;
    QSqlDatabase created = SqliteDb::open(QStringLiteral("created"), dir.filePath(QStringLiteral("a.db")), true);
    RunSqlScript(created, ReadSqlScriptFile(SourceTreePath(QStringLiteral("sql/CreateCommonDbDefaultItems.sql"))));
    QSqlDatabase updated = SqliteDb::open(QStringLiteral("updated"), dir.filePath(QStringLiteral("b.db")), true);
    RunSqlScript(updated, ReadSqlScriptFile(SourceTreePath(QStringLiteral("sql/UpdateCommonDbItems.sql"))));
    // A list keeps the declared order and the letter case, so this comparison is stricter than the
    // one against the layouts.
    auto columns = [](const QSqlDatabase &db, const QString &table) {
        QStringList out;
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next()) out << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
        return out;
    };
    for (const QString &number : StagingTableNumbers()) {
        const QString table = QStringLiteral("dv_b86") + number;
        EXPECT_EQ(columns(created, table), columns(updated, table)) << table.toStdString();
    }
    created.close();
    updated.close();
    QSqlDatabase::removeDatabase(QStringLiteral("created"));
    QSqlDatabase::removeDatabase(QStringLiteral("updated"));
}

// The reader opens every staging table in its "PRIMARY" order; the catalogue holds the
// orders the later update run sorts by.
TEST(ResultFileFormatTest, StagingSortOrdersInTheCatalogue)
{
    TDbGlobals db;
    // Table, index name and the fields to sort by, most significant first. DESC belongs only to
    // the field before it: in DV_B86002 the rows of one IDBFORBES and IDBONR come with the highest
    // IDPNR first.
    const std::vector<std::tuple<const char *, const char *, const char *>> orders{
        {"DV_B86002", "PRIMARY", "IDBFORBES;IDBONR;IDPNR DESC"},
        {"DV_B86003", "PRIMARY", "IDBFORBES;IDBONR;DAKALVN DESC"},
        {"DV_B86006", "PRIMARY", "IDBFORBES;IDBONR;DASJUKD DESC"},
        {"DV_B86007", "PRIMARY", "IDBFORBES;IDBONR;DAFOED DESC"},
        {"DV_B86007", "IDBONR", "IDBONR;DAFOED"},
        {"DV_B86009", "PRIMARY", "IDBFORBES;IDBONR;DAUTGANG DESC"},
        {"DV_B86009", "IDBONR", "IDBONR;DAUTGANG"},
        {"DV_B86009", "IDFODID", "IDFOR;IDBES;IDONR;IDFAAR;KDKOEN;DAUTGANG"},
        {"DV_B86010", "PRIMARY", "IDBFORBES;IDBONR"},
        {"DV_B86010", "IDBONR", "IDBONR"},
        {"DV_B86012", "PRIMARY", "IDBFORBES;IDPNR DESC"},
        {"DV_B86021", "PRIMARY", "IDBFORBES;IDBES;IDONR;IDFAAR;KDKOEN;DAHULL DESC"},
        {"DV_B86050", "PRIMARY", "IDBFORBES;IDBONR;DAHAE DESC"},
        {"DV_B86060", "PRIMARY", "IDBFORBES;IDBONR;IDKONTAAR DESC"},
        {"DV_B86295", "PRIMARY", "IDBFORBES;DAWEEK"},
        {"DV_B86296", "PRIMARY", "IDBFORBES;DAMANAD"},
        {"DV_B86503", "PRIMARY", "IDBFORBES;IDPNR;KDRESTYP"},
    };
    // The whole text is compared, so a changed field order, a lost DESC or another separator
    // fails.
    for (const auto &[table, index, fields] : orders)
        EXPECT_EQ(db.GetIndexFields(QString::fromLatin1(table), QString::fromLatin1(index)), QString::fromLatin1(fields)) << table << " " << index;
}
