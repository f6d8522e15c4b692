// Reading whole result files into the staging tables: the stored rows, the messages, the
// herd-key handling and what a failed read leaves behind.
#include "Errors.h"
#include "ResultFileFormat.h"
#include "ResultFileRecord.h"
#include "ResultFileTestSupport.h"
#include "ResultFileStaging.h"
#include "DataSetTable.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRandomGenerator>

using namespace Dravell;

using ResultTest::line;

namespace {

const QByteArray Header111 = line({{1, "111"}, {4, "PCDRAVELLIAN"}, {24, "20050517"}});
const QByteArray Header101 = line({{1, "101"}, {4, "07001234"}}, 130);

QByteArray file(std::initializer_list<QByteArray> lines)
{
    QByteArray bytes;
    for (const QByteArray &l : lines) bytes += l + "\r\n";
    return bytes;
}

// A valid 002 record of animal bonr in test 2403 of the herd key.
QByteArray record002(const char *key, const char *bonr)
{
    return line({{1, "002"}, {4, key}, {12, "2"}, {13, bonr}, {17, "01"}, {19, "0"}, {20, "325"}, {23, "412"},
                 {26, "345"}, {29, "0123"}, {33, "A"}, {34, "2403"}, {38, "0100"}, {42, "  "}, {50, "25"},
                 {52, "07"}, {54, "001234"}, {60, "0012"}, {64, "20"}});
}

QByteArray record012(const char *key, const char *test, const char *date)
{
    return line({{1, "012"}, {4, key}, {16, test}, {20, date}, {28, "050"}, {254, "0000"}});
}

struct ReadRun {
    TestSupport::MessageBoxRecorder boxes;
    QStringList labels;
    bool result = false;
    int progressMax = 0;
};

void read(ResultTest::Context &context, const QString &fileName, ReadRun &run)
{
    TDravMellRead reader(context);
    reader.FileName = fileName;
    reader.OnInfo = [&run](const QString &text) { run.labels << text; };
    reader.OnProgressMax = [&run](int max) { run.progressMax = max; };
    run.result = reader.Execute();
    EXPECT_FALSE(SqliteDb::inTransaction(context.common()));
}

QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// One fixture with a line or two per case of the format, against its golden dump.
TEST(ResultFileReadTest, FixtureGivesTheGoldenRows)
{
    ResultTest::Context context;
    ReadRun run;
    read(context, TestSupport::fixture(QStringLiteral("result/cases.dat")), run);
    EXPECT_TRUE(run.result) << run.boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(run.boxes.texts(), QStringList({QStringLiteral("Ogiltigt kalvningsdatum för djur 16 :2024-13-45"),
                                              QStringLiteral("Ogiltigt födelseår för djur 21 :1900"),
                                              QStringLiteral("Ogiltigt sinläggningsdatum för djur 14 :2024-13-99")}));
    const QString golden = TestSupport::fixture(QStringLiteral("result/cases.golden"));
    QString dump = context.dump();
    dump.replace(QDate::currentDate().toString(Qt::ISODate), QStringLiteral("<today>"));
    if (qEnvironmentVariableIsSet("TAVO_UPDATE_GOLDEN")) TestSupport::writeFile(golden, dump.toUtf8());
    EXPECT_EQ(dump, QString::fromUtf8(TestSupport::readFile(golden)));

    // The cases the golden file holds, spelled out.
    auto value = [&](const char *sql) { return SqliteDb::selectValue(context.common(), QString::fromLatin1(sql)); };
    EXPECT_EQ(value("SELECT count(*) FROM dv_b86002 WHERE IDBONR = 12").toInt(), 2);
    EXPECT_EQ(value("SELECT KDANBES FROM dv_b86002 WHERE IDBONR = 12 AND IDPNR = 202402").toInt(), 1);
    EXPECT_TRUE(value("SELECT KDANBES FROM dv_b86002 WHERE IDBONR = 12 AND IDPNR = 202403").isNull());
    EXPECT_EQ(value("SELECT count(*) FROM dv_b86002 WHERE IDBONR IN (13, 14, 15) AND "
                    "VIKGMJ IS NULL AND PCFETT IS NULL AND PCPROT IS NULL AND ANCELL IS NULL AND ANCELLK IS NULL AND UREA IS NULL").toInt(), 3);
    EXPECT_EQ(value("SELECT IDPNR FROM dv_b86002 WHERE IDBONR = 13").toInt(), 196003);
    EXPECT_EQ(value("SELECT IDPNR FROM dv_b86002 WHERE IDBONR = 14").toInt(), 0);
    EXPECT_EQ(value("SELECT IDPNR FROM dv_b86003 WHERE IDBONR = 12").toInt(), 2403);
    EXPECT_EQ(value("SELECT DAFOED FROM dv_b86007 WHERE IDBONR = 20").toString(), QStringLiteral("2020-01-01"));
    EXPECT_TRUE(value("SELECT DAINGANG FROM dv_b86007 WHERE IDBONR = 20").isNull());
    EXPECT_EQ(value("SELECT REKOINDEX FROM dv_b86007 WHERE IDBONR = 20").toInt(), -12);
    EXPECT_EQ(value("SELECT BEDJUR FROM dv_b86007 WHERE IDBONR = 20").toString(), QStringLiteral("Rosa"));
    EXPECT_TRUE(value("SELECT MFIDONR FROM dv_b86007 WHERE IDBONR = 20").isNull());
    EXPECT_TRUE(value("SELECT DAFOED FROM dv_b86007 WHERE IDBONR = 21").isNull());
    EXPECT_EQ(value("SELECT IDBFORBES || '/' || IDFOR FROM dv_b86007 WHERE IDBONR = 40").toString(), QStringLiteral("1234/0"));
    EXPECT_EQ(value("SELECT IDFOR FROM dv_b86009 WHERE IDBONR = 30").toInt(), 0);
    EXPECT_EQ(value("SELECT IDPNRSIN FROM dv_b86010 WHERE IDBONR = 12").toInt(), 0);
    EXPECT_EQ(value("SELECT IDPNRSIN FROM dv_b86010 WHERE IDBONR = 14").toInt(), 0);
    EXPECT_EQ(value("SELECT IDPNRSIN FROM dv_b86010 WHERE IDBONR = 13").toInt(), 202402);
    EXPECT_EQ(value("SELECT KDSEMBEH FROM dv_b86010 WHERE IDBONR = 12").toInt(), 12);
    EXPECT_EQ(value("SELECT count(*) FROM dv_b86010 WHERE IDBONR = 13 AND KDAVKASTS IS NULL AND VIKGMJS IS NULL "
                    "AND KDDIVMASS IS NULL AND KDDIV1S IS NULL AND KDJUVKLS IS NULL").toInt(), 1);
    EXPECT_EQ(value("SELECT ANKOR FROM dv_b86012 WHERE IDPNR = 202403").toInt(), 45);
    EXPECT_EQ(value("SELECT count(*) FROM dv_b86012 WHERE IDPNR = 202403 AND MANMEJ IS NULL AND VIKGMJMEJS IS NULL "
                    "AND PCFETTMEJS IS NULL AND PCPROTMEJS IS NULL AND PCFETTMEJF IS NULL AND PCPROTMEJF IS NULL").toInt(), 1);
    EXPECT_TRUE(value("SELECT KDHULL FROM dv_b86021 WHERE IDONR = 12").isNull());
    EXPECT_DOUBLE_EQ(value("SELECT KDHULL FROM dv_b86021 WHERE IDONR = 13").toDouble(), 3.25);
    EXPECT_EQ(value("SELECT count(*) FROM dv_b86503 WHERE DAPROVMJ IS NULL").toInt(), 1);

    ASSERT_EQ(context.fetches.size(), 2u);
    EXPECT_EQ(context.fetches[0].association, 7);
    EXPECT_EQ(context.fetches[0].herd, 1234);
    EXPECT_EQ(context.fetches[0].testDate, QDate(2024, 2, 15));
    EXPECT_TRUE(context.fetches[0].imported);
    EXPECT_EQ(context.fetches[0].fetchDate, QDate::currentDate());
    EXPECT_EQ(context.fetches[1].association, 52);
    EXPECT_FALSE(context.fetches[1].testDate.isValid());
    EXPECT_EQ(run.progressMax, 32);
}

// Each bad line stops the read with its type and line number (blank lines counted) and
// leaves the staging tables and the herd register as they were.
TEST(ResultFileReadTest, FaultyLinesRollTheWholeReadBack)
{
    struct Case {
        QByteArray bad;
        const char *type;
    };
    const std::vector<Case> cases{
        {line({{1, "007"}, {4, "07001234"}, {12, "2"}, {13, "0020"}, {17, "07"}, {19, "001234"}, {25, "0020"}, {29, "20"}, {31, "2020    "}}), "007"},
        {line({{1, "021"}, {4, "07001234"}, {12, "001234"}, {18, "0012"}, {22, "20"}, {24, "2"}, {25, "20240110"}, {33, "   "}}), "021"},
        {line({{1, "503"}, {4, "07001234"}, {12, "20241345"}, {20, "202403"}}), "503"},
        {line({{1, "0A2"}, {4, "07001234"}}), "0A2"},
        {line({{1, "002"}, {4, "07001234"}, {12, "2"}, {13, "00X2"}}), "002"},
    };
    for (const Case &c : cases) {
        ResultTest::Context context;
        context.addEarlierRows();
        const QString before = context.dump();
        const QString name = context.writeFile(QStringLiteral("b86ca2.dat"),
                                               file({Header111, Header101, record002("07001234", "0001"), "", c.bad,
                                                     record002("07001234", "0002")}));
        ReadRun run;
        read(context, name, run);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.boxes.texts().value(0), QStringLiteral("Fel vid läsning av posttyp %1 på rad 5.\rInläsningen avbryts!")
                                                   .arg(QString::fromLatin1(c.type)));
        EXPECT_EQ(context.dump(), before) << c.type;
        EXPECT_TRUE(context.fetches.empty());
    }
}

TEST(ResultFileReadTest, TwoHerdsArePurgedStoredLoggedAndCopied)
{
    ResultTest::Context context;
    context.addEarlierRows();
    const QByteArray bytes = file({Header111, Header101, record002("07001234", "0001"), record012("07001234", "2403", "20240115"),
                                   record012("07001234", "2402", "20231215"), line({{1, "999"}, {4, "07005678"}}),
                                   record002("07005678", "0007")});
    const QString name = context.writeFile(QStringLiteral("b86ca2.dat"), bytes);
    ReadRun run;
    read(context, context.commDataPath() + QStringLiteral("/B86CA2.DAT"), run);
    ASSERT_TRUE(run.result) << run.boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(run.boxes.texts().isEmpty());
    EXPECT_EQ(run.labels, QStringList({QStringLiteral("Besättning: 7-1234"), QStringLiteral("Besättning: 7-5678")}));
    // The earlier rows of both herds are gone, the file's rows stored under their keys.
    EXPECT_EQ(SqliteDb::selectValue(context.common(), QStringLiteral("SELECT group_concat(IDBFORBES || ':' || IDBONR, ' ') FROM dv_b86002")).toString(),
              QStringLiteral("7001234:1 7005678:7"));
    EXPECT_EQ(SqliteDb::selectValue(context.common(), QStringLiteral("SELECT count(*) FROM dv_b86503")).toInt(), 0);
    ASSERT_EQ(context.fetches.size(), 2u);
    EXPECT_EQ(context.fetches[0].herd, 1234);
    EXPECT_EQ(context.fetches[0].testDate, QDate(2024, 1, 15));
    EXPECT_EQ(context.fetches[1].herd, 5678);
    EXPECT_FALSE(context.fetches[1].testDate.isValid());
    EXPECT_EQ(SqliteDb::selectValue(context.common(), QStringLiteral("SELECT DAPROV FROM yr_besreg WHERE IDBESNR = 1234")).toString(),
              QStringLiteral("2024-01-15"));
    // The copies go to the current herd's folder, named after the file found on disk.
    const QStringList copies = copiesIn(context.herdFolder());
    ASSERT_FALSE(copies.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^b86ca2 \\d{8} \\d{6}\\.dat$")).match(copies.first()).hasMatch()) << copies.first().toStdString();
    EXPECT_EQ(TestSupport::readFile(QDir(context.herdFolder()).filePath(copies.first())), bytes);
    EXPECT_LE(qAbs(QFileInfo(QDir(context.herdFolder()).filePath(copies.first())).lastModified().secsTo(QDateTime::currentDateTime())), 5);
}

// A male of an association-52 herd is registered under the herd number alone: a new read
// of the herd replaces those rows instead of adding to them, and leaves other keys alone.
TEST(ResultFileReadTest, ARereadReplacesTheRegisterRowsOfAnAssociation52HerdsMales)
{
    ResultTest::Context context;
    // IDBONR 40, sex code 1, herd key 52001234; and a female of the same herd.
    const QByteArray male = "007520012341004052001234002020201903051010102A1055212345607890102070012340005150102"
                            "         04560304J  ROSA  18990101-012101123";
    QByteArray female = male;
    female.replace(11, 5, "20041");
    SqliteDb::exec(context.common(), QStringLiteral("INSERT INTO dv_b86007 (IDBFORBES, IDBONR, KDKOEN) VALUES (1234, 99, 2)"));
    SqliteDb::exec(context.common(), QStringLiteral("INSERT INTO dv_b86007 (IDBFORBES, IDBONR, KDKOEN) VALUES (7001234, 98, 1)"));
    const QString name = context.writeFile(QStringLiteral("b86ca2.dat"), file({Header111, male, female}));
    const auto rows = [&] {
        return SqliteDb::selectValue(context.common(),
                                     QStringLiteral("SELECT group_concat(IDBFORBES || ':' || IDBONR, ' ') FROM "
                                                    "(SELECT * FROM dv_b86007 ORDER BY IDBFORBES, IDBONR)"))
            .toString();
    };
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        ReadRun result;
        read(context, name, result);
        ASSERT_TRUE(result.result) << result.boxes.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rows(), QStringLiteral("1234:40 1234:99 7001234:98 52001234:41"));
    }
}

// The same records with any kind of line end are read alike; records run together
// without line ends are refused with the read's format message, not taken for a header.
TEST(ResultFileReadTest, LineEndsOfAnyKindAndRecordsRunTogether)
{
    struct Case { const char *name; const char *end; bool headerChecked; bool read; };
    const Case cases[] = {
        {"CR LF", "\r\n", true, true},   {"CR", "\r", true, true},     {"LF", "\n", true, true},
        {"CR unattended", "\r", false, true}, {"none", "", true, false}, {"none unattended", "", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResultTest::Context context;
        context.headerChecked = c.headerChecked;
        QByteArray bytes;
        for (const QByteArray &l : {Header111, Header101, record002("07001234", "0001"), record012("07001234", "2403", "20240115")})
            bytes += l + c.end;
        const QString name = context.writeFile(QStringLiteral("b86ca2.dat"), bytes);
        ReadRun run;
        read(context, name, run);
        EXPECT_EQ(run.result, c.read);
        const int rows = SqliteDb::selectValue(context.common(), QStringLiteral("SELECT count(*) FROM dv_b86002")).toInt()
                         + SqliteDb::selectValue(context.common(), QStringLiteral("SELECT count(*) FROM dv_b86012")).toInt();
        if (c.read) {
            EXPECT_TRUE(run.boxes.texts().isEmpty()) << run.boxes.texts().join(u'|').toStdString();
            EXPECT_EQ(rows, 2);
        } else {
            EXPECT_EQ(run.boxes.texts(), QStringList{QStringLiteral("Fel vid läsning av posttyp 111 på rad 1.\rInläsningen avbryts!")});
            EXPECT_EQ(rows, 0);
            EXPECT_TRUE(context.fetches.empty());
        }
    }
}

TEST(ResultFileReadTest, HeaderChecks)
{
    struct Case {
        QByteArray header;
        bool checkHeader;
        bool succeeds;
        const char *message;
    };
    const std::vector<Case> cases{
        {line({{1, "111"}, {4, "pcdravellian"}, {24, "20050517"}}), true, false,
         "Filen kommer ej från en Dravell-hämtning och kan ej läsas in av programmet"},
        {line({{1, "111"}, {4, "PCDRAVELLIAN"}, {24, "20050516"}}), true, false,
         "Filen kommer ifrån en gammal version av Dravell och kan ej läsas in av programmet!"},
        {line({{1, "111"}, {4, "PCDRAVELLIAN"}, {24, "20070101"}}), true, true,
         "Det finns en nyare version av Dravell än den du använder.\r Kontakta Kundsupport för information om uppgradering"},
        {line({{1, "111"}, {4, "PCDRAVELLIAN"}, {24, "ABCDEFGH"}}), true, true, nullptr},
        {line({{1, "111"}, {4, "pcdravellian"}, {24, "19990101"}}), false, true, nullptr},
        {line({{1, "101"}, {4, "07001234"}}, 124), false, false,
         "Filen kommer inte från en Dravell-hämtning och kan ej läsas in av programmet!"},
    };
    for (const Case &c : cases) {
        ResultTest::Context context;
        context.addEarlierRows();
        context.headerChecked = c.checkHeader;
        const QString before = context.dump();
        // The refused header comes after other records: they are rolled back with the purge.
        const QString name = context.writeFile(QStringLiteral("b86ca2.dat"),
                                               file({Header101, record002("07001234", "0001"), c.header, record002("07001234", "0002")}));
        ReadRun run;
        read(context, name, run);
        EXPECT_EQ(run.result, c.succeeds) << c.header.constData();
        EXPECT_EQ(run.boxes.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{}) << c.header.constData();
        if (!c.succeeds) EXPECT_EQ(context.dump(), before);
        else EXPECT_EQ(SqliteDb::selectValue(context.common(), QStringLiteral("SELECT count(*) FROM dv_b86002")).toInt(), 2);
    }
}

TEST(ResultFileReadTest, FailuresOutsideTheLinesLeaveEverythingAsItWas)
{
    // A purge that fails.
    {
        ResultTest::Context context;
        context.addEarlierRows();
        SqliteDb::exec(context.common(), QStringLiteral("INSERT INTO dv_b86296 (IDBFORBES, DAMANAD) VALUES (7001234, 202401)"));
        SqliteDb::exec(context.common(), QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON dv_b86296 BEGIN SELECT RAISE(ABORT, 'nej'); END"));
        const QString before = context.dump();
        const QString name = context.writeFile(QStringLiteral("b86ca2.dat"), file({Header101, record002("07001234", "0001")}));
        ReadRun run;
        read(context, name, run);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.boxes.texts(), QStringList{QStringLiteral("Tidigare inlästa uppgifter för besättning 7001234 kunde inte tas bort.\rInläsningen avbryts!")});
        EXPECT_EQ(run.labels, QStringList{QStringLiteral("Inläsningen avbruten!")});
        EXPECT_EQ(context.dump(), before);
    }
    // A herd key that is not a number.
    {
        ResultTest::Context context;
        context.addEarlierRows();
        const QString before = context.dump();
        const QString name = context.writeFile(QStringLiteral("b86ca2.dat"),
                                               file({record002("07001234", "0001"), line({{1, "002"}, {4, "07X01234"}})}));
        ReadRun run;
        read(context, name, run);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.boxes.texts(), QStringList{QStringLiteral("Inläsning avbruten pga att importfilen\rär felaktig, gör om hämtningen")});
        EXPECT_EQ(context.dump(), before);
    }
    // The current herd has no folder: the copy fails at the first line of the first herd.
    {
        ResultTest::Context context;
        context.addEarlierRows();
        context.herd = 999;
        const QString before = context.dump();
        const QString name = context.writeFile(QStringLiteral("b86ca2.dat"), file({Header101, "", record002("07001234", "0001")}));
        ReadRun run;
        read(context, name, run);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.boxes.texts(), QStringList{QStringLiteral("Fel vid läsning av posttyp 002 på rad 3.\rInläsningen avbryts!")});
        EXPECT_EQ(context.dump(), before);
    }
    // A missing file.
    {
        ResultTest::Context context;
        context.addEarlierRows();
        const QString before = context.dump();
        ReadRun run;
        read(context, QString(), run);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.boxes.texts(), QStringList{QStringLiteral("Filen: ") + context.commDataPath() + QStringLiteral("/B86CA2.DAT saknas")});
        EXPECT_EQ(context.dump(), before);
    }
}

// Line after line of one herd key, then keys of other bytes: each row is stored under the
// key its own line holds, and a key that is no number is refused after any other.
TEST(ResultFileReadTest, EachRecordIsStoredUnderTheHerdKeyOfItsOwnLine)
{
    ResultTest::Context context;
    TestSupport::MessageBoxRecorder boxes;
    TDravMellRead reader(context);
    reader.OpenTables();
    const auto record = [](const char *key) {
        return QString::fromLatin1(line({{1, "021"}, {4, key}, {12, "001234"}, {18, "0012"}, {22, "20"}, {24, "2"}, {25, "20240110"}, {33, "325"}}));
    };
    for (const char *key : {"07001234", "07001234", " 7001234", "00000005", "07005678", "7005678 ", "07001234"}) {
        SCOPED_TRACE(key);
        if (QByteArray(key).endsWith(' ')) EXPECT_THROW(reader.ReadB86021(record(key)), TavoError);
        else reader.ReadB86021(record(key));
    }
    EXPECT_THROW(reader.ReadB86021(record("0700X234")), TavoError);
    reader.ReadB86021(record("07001234"));
    reader.CloseTables();
    EXPECT_EQ(SqliteDb::selectValue(context.common(), QStringLiteral("SELECT group_concat(IDBFORBES, ' ') FROM (SELECT IDBFORBES FROM dv_b86021 ORDER BY rowid)")).toString(),
              QStringLiteral("7001234 7001234 7001234 5 7005678 7001234 7001234"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// Rows are stored many at once, after their lines were read. A row the database refuses
// still stops the read at its own line, before any later line shows a message or its
// error, and before a refused row of a later line in another table.
TEST(ResultFileReadTest, ARefusedRowStopsTheReadAtItsOwnLine)
{
    // A 002 (line 3), 40 records of 021 (lines 4-43, IDONR 1-40), an 021 whose date has its
    // message (line 44) and a line that is no number (line 45).
    const auto record021 = [](int onr, const char *date) {
        return line({{1, "021"}, {4, "07001234"}, {12, "001234"}, {18, QByteArray::number(onr).rightJustified(4, '0')},
                     {22, "20"}, {24, "2"}, {25, date}, {33, "325"}});
    };
    QByteArray bytes = Header111 + "\r\n" + Header101 + "\r\n" + record002("07001234", "0005") + "\r\n";
    for (int onr = 1; onr <= 40; ++onr) bytes += record021(onr, "20240110") + "\r\n";
    bytes += record021(41, "20241345") + "\r\n" + line({{1, "002"}, {4, "07001234"}, {12, "2"}, {13, "00X2"}}) + "\r\n";
    const QString dateBox = QStringLiteral("Ogiltigt händelsedatum för djur 41 :2024-13-45");
    struct Case {
        const char *refused021; // the WHEN of a trigger refusing 021 rows, null for none
        bool refused002;
        QStringList boxes;      // before the failure's
        int line;               // the line told
    };
    const std::vector<Case> cases{
        {nullptr, false, {dateBox}, 45},         // nothing refused: the date's box, the format error
        {"NEW.IDONR = 5", false, {}, 8},         // in the first rows stored together
        {"NEW.IDONR = 16", false, {}, 19},       // the last of them
        {"NEW.IDONR = 17", false, {}, 20},       // the first of the next
        {"NEW.IDONR = 38", false, {}, 41},       // among the rows left over before the box
        {nullptr, true, {}, 3},                  // a row alone in its table
        {"NEW.IDONR = 20", true, {}, 3},         // an earlier line of another table, found later
        {"NEW.IDONR = 41", false, {dateBox}, 44}, // the row of the line that showed the box
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ResultTest::Context context;
        context.addEarlierRows();
        if (c.refused021)
            SqliteDb::exec(context.common(), QStringLiteral("CREATE TRIGGER refuse021 BEFORE INSERT ON dv_b86021 WHEN %1 "
                                                            "BEGIN SELECT RAISE(ABORT, 'nej'); END").arg(QLatin1String(c.refused021)));
        if (c.refused002)
            SqliteDb::exec(context.common(), QStringLiteral("CREATE TRIGGER refuse002 BEFORE INSERT ON dv_b86002 "
                                                            "BEGIN SELECT RAISE(ABORT, 'nej'); END"));
        const QString before = context.dump();
        ReadRun run;
        read(context, context.writeFile(QStringLiteral("b86ca2.dat"), bytes), run);
        EXPECT_FALSE(run.result);
        const QStringList expected = QStringList(c.boxes) << QStringLiteral("Fel vid läsning av posttyp %1 på rad %2.\rInläsningen avbryts!")
                                                                 .arg(QLatin1String(c.line == 3 || c.line == 45 ? "002" : "021"))
                                                                 .arg(c.line);
        EXPECT_EQ(run.boxes.texts().join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(context.dump(), before);
        EXPECT_TRUE(context.fetches.empty());
    }
}

// Cut, widened and damaged copies of the fixture's lines end in stored rows or the
// read-error message, never in a crash, and never leave the transaction open.
TEST(ResultFileReadTest, MutatedLinesNeverCrash)
{
    ResultTest::Context context;
    const QStringList lines = ResultFile::SplitLines(TestSupport::readFile(TestSupport::fixture(QStringLiteral("result/cases.dat"))));
    QRandomGenerator random(20240517);
    TestSupport::MessageBoxRecorder boxes;
    TDravMellRead reader(context);
    reader.OpenTables();
    int stored = 0, refused = 0;
    for (int i = 0; i < 3000; ++i) {
        QString l = lines.at(int(random.bounded(qsizetype(lines.size()))));
        switch (random.bounded(3)) {
        case 0: l.truncate(int(random.bounded(l.size() + 1))); break;
        case 1: l.insert(int(random.bounded(l.size() + 1)), QString(int(random.bounded(1, 6)), QLatin1Char(random.bounded(2) ? ' ' : '7'))); break;
        default:
            for (int n = 0; n < 3 && !l.isEmpty(); ++n)
                l[int(random.bounded(l.size()))] = QChar(ushort(random.bounded(32, 256)));
        }
        try {
            const int type = ResultFile::RecordType(l);
            switch (type) {
            case 2: reader.ReadB86002(l, true); break;
            case 32: reader.ReadB86002(l, false); break;
            case 3: reader.ReadB86003(l); break;
            case 6: reader.ReadB86006(l); break;
            case 7: reader.ReadB86007(l); break;
            case 9: reader.ReadB86009(l); break;
            case 10: reader.ReadB86010(l, true); break;
            case 18: reader.ReadB86010(l, false); break;
            case 12: case 15: reader.ReadB86012(l); break;
            case 21: reader.ReadB86021(l); break;
            case 50: reader.ReadB86050(l); break;
            case 295: reader.ReadB86295(l); break;
            case 296: reader.ReadB86296(l); break;
            case 502: reader.ReadB86060(l); break;
            case 503: reader.ReadB86503(l); break;
            default: break;
            }
            ++stored;
        } catch (const TavoError &) {
            ++refused;
        }
        for (const QString &table : ResultFile::StagingTableNumbers())
            ASSERT_EQ(reader.Table(table).state(), DataSetState::Browse);
    }
    reader.CloseTables();
    EXPECT_GT(stored, 500);
    EXPECT_GT(refused, 500);

    // And whole damaged files through the full read.
    const QByteArray bytes = TestSupport::readFile(TestSupport::fixture(QStringLiteral("result/cases.dat")));
    for (int i = 0; i < 40; ++i) {
        QByteArray damaged = bytes;
        for (int n = 0; n < 5; ++n) damaged[int(random.bounded(damaged.size()))] = char(random.bounded(1, 256));
        const QString name = context.writeFile(QStringLiteral("b86ca2.dat"), damaged);
        ReadRun run;
        read(context, name, run);
        if (!run.result) {
            for (const QString &text : run.boxes.texts()) EXPECT_FALSE(text.isEmpty());
        }
    }
}

// The numbers, dates, texts and blanks read straight from a line's bytes give the row, the
// messages and the errors that reading the line's text gives: random texts in every field
// of every layout (signs, blanks, tabs and NULs, leading zeros, digits cut short, letters,
// bytes above 0x7F, plain and faulty dates, "0000"), on lines cut anywhere.
TEST(ResultFileReadTest, ReadingTheBytesGivesWhatReadingTheTextGives)
{
    using namespace ResultFile;
    ResultTest::Context context;
    TestSupport::MessageBoxRecorder boxes;
    const std::pair<const char *, const RecordLayout *> layouts[] = {
        {"002", &Layout002()}, {"003", &Layout003()}, {"006", &Layout006()}, {"007", &Layout007()},
        {"009", &Layout009()}, {"010", &Layout010()}, {"012", &Layout012()}, {"012", &Layout015()},
        {"021", &Layout021()}, {"050", &Layout050()}, {"060", &Layout502()}, {"295", &Layout295()},
        {"296", &Layout296()}, {"503", &Layout503()}};
    QRandomGenerator random(20261217);
    int stored = 0, refused = 0;
    const QByteArray odd("0123456789 +-.,aZ\t\x01\x80\x85\x9F\xA0\xE9\xFF");
    auto digits = [&](int n) {
        QByteArray out;
        for (int i = 0; i < n; ++i) out += char('0' + random.bounded(10));
        return out;
    };
    // Any text: a number of some form, blanks, a control byte, a digit run with an odd
    // byte, zeros, a date, digits between blanks.
    auto anyText = [&](int len) -> QByteArray {
        const int n = int(random.bounded(1, len + 1));
        switch (random.bounded(8)) {
        case 0: return digits(n).rightJustified(len, random.bounded(2) ? '0' : ' ');
        case 1: return (QByteArray(random.bounded(2) ? "-" : "+") + QByteArray(int(random.bounded(2)), ' ') + digits(n))
                    .rightJustified(len, ' ').left(len);
        case 2: return QByteArray(len, ' ');
        case 3: {
            QByteArray out(len, ' ');
            out[int(random.bounded(len))] = random.bounded(2) ? '\t' : '\0';
            return out;
        }
        case 4: {
            QByteArray out = digits(len);
            out[int(random.bounded(len))] = odd.at(int(random.bounded(odd.size())));
            return out;
        }
        case 5: return QByteArray(len, '0');
        case 6: { // a date, plain, faulty or of a short year
            QByteArray date = QByteArray::number(random.bounded(0, 2100)).rightJustified(4, '0')
                              + QByteArray::number(random.bounded(0, 14)).rightJustified(2, '0')
                              + QByteArray::number(random.bounded(0, 33)).rightJustified(2, '0');
            return date.leftJustified(len, ' ', true);
        }
        default: return (QByteArray(int(random.bounded(3)), ' ') + digits(n)).leftJustified(len, ' ', true);
        }
    };
    // A text the field's conversion mostly takes, so that the reads get past it.
    auto fieldText = [&](const FieldSpec &f) -> QByteArray {
        const int n = int(random.bounded(1, f.len + 1));
        const bool blankAllowed = f.conv != Conv::Int || (f.rules & (NotBlank | IgnoreBad));
        switch (f.conv) {
        case Conv::Int:
        case Conv::IntOpt:
        case Conv::Dec1:
        case Conv::Dec2:
        case Conv::Test:
        case Conv::SignedInt:
        case Conv::SignedDec2:
            switch (random.bounded(5)) {
            case 0: return QByteArray(f.len, blankAllowed && random.bounded(2) ? ' ' : '0');
            case 1: return (QByteArray(random.bounded(3) ? "-" : "+") + digits(n)).rightJustified(f.len, ' ').right(f.len);
            default: return digits(n).rightJustified(f.len, random.bounded(2) ? '0' : ' ');
            }
        case Conv::Num: return random.bounded(2) ? QByteArray(f.len, ' ') : (digits(n) + ",5").rightJustified(f.len, ' ').right(f.len);
        case Conv::Text: return anyText(f.len);
        default: // the dates
            switch (random.bounded(6)) {
            case 0: return anyText(f.len);
            case 1: return QByteArray(f.len, random.bounded(2) ? ' ' : '0');
            default:
                return (QByteArray::number(random.bounded(1901, 2100)) + QByteArray::number(random.bounded(1, 13)).rightJustified(2, '0')
                        + QByteArray::number(random.bounded(1, 29)).rightJustified(2, '0'))
                    .leftJustified(f.len, ' ', true);
            }
        }
    };
    // The row after one read: each column's kind and value, then the messages shown or the
    // error thrown.
    auto outcome = [&](StagingTable &table, const std::function<void()> &read) {
        boxes.clear();
        QStringList out;
        try {
            read();
            for (int c = 0; c < table.fieldCount(); ++c) {
                const StagingValue &v = table.cell(c);
                out << QString::number(int(v.kind)) + QLatin1Char(':') + v.toVariant().toString();
            }
        } catch (const TavoError &error) {
            out << QStringLiteral("error: ") + error.message();
        }
        table.clearRow();
        return (out + boxes.texts()).join(QLatin1String(" | "));
    };
    for (const auto &[number, layout] : layouts) {
        const QString name = QStringLiteral("dv_b86") + QLatin1String(number);
        StagingTable byText(context.common(), name), byBytes(context.common(), name), byTextBytes(context.common(), name);
        const RecordWriter textWriter(byText, *layout), bytesWriter(byBytes, *layout), textBytesWriter(byTextBytes, *layout);
        int width = 11;
        for (const FieldSpec &f : *layout) width = std::max(width, f.pos + f.len - 1);
        for (int i = 0; i < 600; ++i) {
            QByteArray bytes(width, ' ');
            for (const FieldSpec &f : *layout) bytes.replace(f.pos - 1, f.len, fieldText(f));
            // Now and then a field of any text, or the columns a condition looks at.
            if (random.bounded(3) == 0) {
                const FieldSpec &f = layout->at(size_t(random.bounded(int(layout->size()))));
                bytes.replace(f.pos - 1, f.len, anyText(f.len));
                if (f.when.len) bytes.replace(f.when.pos - 1, f.when.len, anyText(f.when.len));
            }
            // The sex code that the association-52 rules look at, often that of a male.
            if (random.bounded(2)) bytes[11] = '1';
            if (random.bounded(8) == 0) bytes.truncate(int(random.bounded(width + 1)));
            const QStringList lines = SplitLines(bytes);
            const QString line = lines.value(0);
            ASSERT_LE(lines.size(), 1);
            const bool primary = random.bounded(2);
            QByteArray buffer;
            const QString expected = outcome(byText, [&] { textWriter.read(line, primary); });
            EXPECT_EQ(outcome(byBytes, [&] { bytesWriter.read(FileLine(bytes), primary); }), expected)
                << number << " " << bytes.toHex(' ').constData();
            EXPECT_EQ(outcome(byTextBytes, [&] { textBytesWriter.read(FileLine(line, buffer), primary); }), expected)
                << number << " " << bytes.toHex(' ').constData();
            ++(expected.startsWith(QLatin1String("error")) ? refused : stored);
        }
    }
    // Both kinds of outcome are well represented.
    EXPECT_GT(stored, 4000);
    EXPECT_GT(refused, 1000);
}

// The animal record's name, birth date, entry date and signed index read from the bytes
// give what the text gives at the edges of their rules: the birth year's box at 1900, a
// month or day of 0, dates that do not exist, blanks the text trims (tab, 0xA0), letters
// beyond ASCII, a sign with blanks, and the line cut inside the field.
TEST(ResultFileReadTest, TheAnimalRecordsOddFieldsReadFromTheBytesAsFromTheText)
{
    using namespace ResultFile;
    ResultTest::Context context;
    TestSupport::MessageBoxRecorder boxes;
    const QString table = QStringLiteral("dv_b86007");
    StagingTable byText(context.common(), table), byBytes(context.common(), table);
    const RecordWriter textWriter(byText, Layout007()), bytesWriter(byBytes, Layout007());
    auto outcome = [&](StagingTable &staging, const std::function<void()> &read) {
        boxes.clear();
        QStringList out;
        try {
            read();
            for (int c = 0; c < staging.fieldCount(); ++c)
                out << QString::number(int(staging.cell(c).kind)) + QLatin1Char(':') + staging.cell(c).toVariant().toString();
        } catch (const TavoError &error) {
            out << QStringLiteral("error: ") + error.message();
        }
        staging.clearRow();
        return (out + boxes.texts()).join(QLatin1String(" | "));
    };
    // A record every field of which reads: numbers of zeros, a birth date after 1900.
    int width = 0;
    for (const FieldSpec &f : Layout007()) width = std::max(width, f.pos + f.len - 1);
    QByteArray record(width, '0');
    record.replace(0, 3, "007");
    record.replace(30, 8, "20200101");
    const struct {
        int pos;
        QByteArray text;
    } cases[] = {
        // BEDJUR, a name of 8 at 102
        {102, "anna    "}, {102, "  ANNA  "}, {102, "\tbo\t    "}, {102, "maj-brit"}, {102, "aB cD   "}, {102, "12ab    "},
        {102, "\xC5sa     "}, {102, "\xA0" "Eva    "}, {102, "Eva\xA0   "}, {102, "\x85" "eva    "}, {102, "        "},
        {102, "\x01" "x      "}, {102, "e\x9A" "a     "},
        // DAFOED, a birth date at 31
        {31, "19000101"}, {31, "19010101"}, {31, "19010000"}, {31, "20230230"}, {31, "2023 101"}, {31, "abcd0101"},
        {31, "        "}, {31, " 2023010"}, {31, "-1230101"}, {31, "+2020101"}, {31, "0000    "}, {31, "20201\xA0" "01"},
        // DAINGANG, an entry date at 110
        {110, "        "}, {110, "    0101"}, {110, "19000101"}, {110, "19010101"}, {110, "2023 2 1"}, {110, "20231301"},
        {110, "99990101"}, {110, "abcd0101"}, {110, "2023ab01"}, {110, "0000    "}, {110, "\t   0101"}, {110, "+2020101"},
        // REKOINDEX, a sign and three digits at 118
        {118, "-123"}, {118, "+ 12"}, {118, " 12 "}, {118, "    "}, {118, "-   "}, {118, "- 1\t"}, {118, "-\xA0" "12"},
        {118, " 12\xA0"}, {118, "-1a2"}, {118, "--12"}, {118, "0000"}, {118, " -12"}, {118, "\xA0\xA0" "12"}};
    for (const auto &c : cases) {
        QByteArray bytes = record;
        bytes.replace(c.pos - 1, c.text.size(), c.text);
        // The whole record, and the record cut in the field and just after it.
        for (const qsizetype cut : {bytes.size(), qsizetype(c.pos + 2), qsizetype(c.pos - 1 + c.text.size())}) {
            const QByteArray cutBytes = bytes.left(cut);
            const QString line = SplitLines(cutBytes).value(0);
            const QString expected = outcome(byText, [&] { textWriter.read(line, true); });
            EXPECT_EQ(outcome(byBytes, [&] { bytesWriter.read(FileLine(cutBytes), true); }), expected)
                << c.pos << " " << cutBytes.mid(c.pos - 1).toHex(' ').constData();
        }
    }
}

// The staging table the reader writes straight through its inserts: what it stores is
// what a table data set stores for the same values, an empty column gets its default,
// and its deletes, look-ups and failures.
namespace {

using ResultFile::QueuedRowError;
using ResultFile::StagingTable;
using ResultFile::StagingValue;

class ResultFileStagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = SqliteDb::open(QStringLiteral("staging"), dir.filePath(QStringLiteral("s.db")), true);
        for (const char *table : {"written", "expected"})
            SqliteDb::exec(db, QStringLiteral("CREATE TABLE %1 (IDBFORBES INTEGER, KDKOEN SMALLINT, VIKT FLOAT, DADAT DATE, "
                                              "NAMN VARCHAR(8), KDJA BOOLEAN, FRITT)")
                                   .arg(QLatin1String(table)));
    }
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("staging"));
    }
    // Every row of the table as storage class and value, in storing order, a line each.
    QString rows(const QString &table) { return rowList(table).join(QLatin1Char('\n')); }
    QStringList rowList(const QString &table)
    {
        QStringList out;
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < 7; ++c) values << q.value(c).toString();
            out << values.join(QLatin1Char('|'));
        }
        QSqlQuery types(db);
        types.exec(QStringLiteral("SELECT typeof(IDBFORBES) || typeof(KDKOEN) || typeof(VIKT) || typeof(DADAT) || "
                                  "typeof(NAMN) || typeof(KDJA) || typeof(FRITT) FROM %1 ORDER BY rowid").arg(table));
        while (types.next()) out << types.value(0).toString();
        return out;
    }

    QTemporaryDir dir;
    QSqlDatabase db;
};

// Each case sets one column through both writers; a value that does not convert is
// refused by both.
TEST_F(ResultFileStagingTest, StoresWhatATableDataSetStores)
{
    const std::vector<std::pair<const char *, QVariant>> cases{
        {"IDBFORBES", qlonglong(7001234)}, {"IDBFORBES", 2.5},          {"IDBFORBES", 3.5},
        {"IDBFORBES", QStringLiteral(" 12 ")}, {"IDBFORBES", true},   {"IDBFORBES", QString()},
        {"KDKOEN", 2},                     {"KDKOEN", -1.49},           {"VIKT", qlonglong(41)},
        {"VIKT", 41.25},                   {"VIKT", QStringLiteral("4,5")}, {"VIKT", false},
        {"DADAT", QDate(2024, 2, 29)},     {"DADAT", QDate(12, 3, 4)},  {"DADAT", QDate()},
        {"DADAT", QStringLiteral("2024-01-02")}, {"DADAT", QDateTime(QDate(2024, 5, 6), QTime(7, 8))},
        {"NAMN", QStringLiteral("Rosa")},  {"NAMN", QStringLiteral("Stjärnan €")}, {"NAMN", QString()},         {"NAMN", qlonglong(17)},
        {"NAMN", 0.1},                     {"NAMN", QDate(2024, 3, 1)}, {"NAMN", true},
        {"KDJA", true},                    {"KDJA", qlonglong(0)},      {"KDJA", QStringLiteral("True")},
        {"KDJA", 2.0},                     {"FRITT", 5},                {"FRITT", 1.5},
        {"FRITT", QStringLiteral("x")},    {"FRITT", QDate(2024, 1, 1)}, {"FRITT", QByteArray("\x01\x02")},
        {"IDBFORBES", QStringLiteral("abc")}, {"DADAT", QStringLiteral("2024-13-01")}, {"KDJA", QStringLiteral("kanske")},
    };
    StagingTable staging(db, QStringLiteral("written"));
    TableDataSet table(db, QStringLiteral("expected"));
    table.open();
    SqliteDb::beginImmediate(db);
    for (const auto &[column, value] : cases) {
        SCOPED_TRACE(std::string(column) + " " + value.toString().toStdString());
        bool stagingRefused = false, tableRefused = false;
        try {
            staging.setValue(QString::fromLatin1(column), value);
            staging.insertRow();
        } catch (const ConvertError &) {
            stagingRefused = true;
            staging.clearRow();
        }
        table.append();
        try {
            table.setValue(QString::fromLatin1(column), value);
            table.post();
        } catch (const ConvertError &) {
            tableRefused = true;
            table.cancel();
        }
        EXPECT_EQ(stagingRefused, tableRefused);
    }
    SqliteDb::commit(db);
    table.close();
    EXPECT_EQ(rows(QStringLiteral("written")), rows(QStringLiteral("expected")));
    EXPECT_EQ(rowList(QStringLiteral("written")).size(), 2 * (cases.size() - 3));
}

TEST_F(ResultFileStagingTest, AnEmptyColumnGetsItsDefaultAndAFailedInsertKeepsTheRow)
{
    SqliteDb::exec(db, QStringLiteral("CREATE TABLE defaults (A INTEGER NOT NULL, B SMALLINT DEFAULT 9, C VARCHAR(4) DEFAULT 'x')"));
    StagingTable staging(db, QStringLiteral("defaults"));
    staging.setValue(0, StagingValue::ofInteger(1));
    staging.insertRow();
    staging.setValue(0, StagingValue::ofInteger(2));
    staging.setValue(1, StagingValue::ofInteger(3));
    staging.insertRow();
    staging.setValue(0, StagingValue::ofInteger(3));
    staging.setValue(2, StagingValue::ofText(QStringLiteral("y")));
    staging.insertRow();
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT group_concat(A || B || C, ' ') FROM defaults")).toString(),
              QStringLiteral("19x 23x 39y"));
    // A refused row throws SQLite's text and stays as it was filled; the next row is clean.
    staging.setValue(1, StagingValue::ofInteger(5));
    EXPECT_THROW(staging.insertRow(), DbError);
    EXPECT_EQ(staging.value(1).toLongLong(), 5);
    staging.clearRow();
    EXPECT_TRUE(staging.cell(1).isNull());
    staging.setValue(0, StagingValue::ofInteger(4));
    staging.insertRow();
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT B FROM defaults WHERE A = 4")).toInt(), 9);

    EXPECT_THROW(StagingTable(db, QStringLiteral("missing")), DbError);
}

// Rows after rows that repeat some values of the row before and change others, in every
// kind, empty and set, through both writers: the staging table stores each row as set.
// With a column that has a default, rows that leave it empty and rows that set it take
// turns, so the table's two inserts take turns too.
TEST_F(ResultFileStagingTest, RowsThatRepeatOrChangeTheValuesOfTheRowBeforeAreStoredAsSet)
{
    SqliteDb::exec(db, QStringLiteral("ALTER TABLE written ADD COLUMN DAGAMMAL DATE DEFAULT '2000-01-01'"));
    SqliteDb::exec(db, QStringLiteral("ALTER TABLE expected ADD COLUMN DAGAMMAL DATE DEFAULT '2000-01-01'"));
    const std::vector<std::pair<const char *, std::vector<QVariant>>> pools{
        {"IDBFORBES", {qlonglong(7001234), qlonglong(5), QStringLiteral("7001234")}},
        {"KDKOEN", {1, 2}},
        {"VIKT", {41.25, qlonglong(41), 0.0, -0.0}},
        {"DADAT", {QDate(2024, 2, 29), QDate(2024, 3, 1), QDate(12, 3, 4), QStringLiteral("2024-03-01")}},
        {"NAMN", {QStringLiteral("Rosa"), QStringLiteral("Rita"), QStringLiteral("Ros"), QStringLiteral("Rosé"), QString(),
                  QStringLiteral("Stjärnan €")}},
        {"KDJA", {true, false}},
        // The same 64 bits as an integer and as a double, a text and a date.
        {"FRITT", {qlonglong(4607182418800017408), 1.0, QStringLiteral("1.0"), QDate(2024, 1, 1)}},
        {"DAGAMMAL", {QDate(2024, 2, 29), QDate(2024, 3, 1)}},
    };
    QRandomGenerator random(20241217);
    StagingTable staging(db, QStringLiteral("written"));
    TableDataSet table(db, QStringLiteral("expected"));
    table.open();
    SqliteDb::beginImmediate(db);
    for (int row = 0; row < 400; ++row) {
        table.append();
        for (const auto &[column, pool] : pools) {
            // Mostly one of the first two values, so that runs of the same value are common;
            // now and then no value.
            const auto pick = random.bounded(8);
            if (pick == 0) continue;
            const QVariant &value = pool[pick < 4 ? 0 : pick < 6 ? 1 : size_t(random.bounded(qsizetype(pool.size())))];
            staging.setValue(QString::fromLatin1(column), value);
            table.setValue(QString::fromLatin1(column), value);
        }
        staging.insertRow();
        table.post();
    }
    SqliteDb::commit(db);
    table.close();
    // Each value with its storage class, in storing order.
    const auto dump = [&](const QString &name) {
        QString columns;
        for (const char *column : {"IDBFORBES", "KDKOEN", "VIKT", "DADAT", "NAMN", "KDJA", "FRITT", "DAGAMMAL"})
            columns += QStringLiteral("%1quote(%2) || typeof(%2)").arg(columns.isEmpty() ? QString() : QStringLiteral(" || '|' || "),
                                                                     QLatin1String(column));
        return SqliteDb::selectValue(db, QStringLiteral("SELECT group_concat(r, char(10)) FROM (SELECT %1 AS r FROM %2 ORDER BY rowid)")
                                             .arg(columns, name))
            .toString();
    };
    EXPECT_EQ(dump(QStringLiteral("written")), dump(QStringLiteral("expected")));
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT count(*) FROM written")).toInt(), 400);
}

// Rows queued and stored many at once are stored as rows inserted one by one: in batches,
// in the rows left over, and beside rows stored at once (one holding a variant). A refused
// row throws its own tag after the rows queued before it are stored.
TEST_F(ResultFileStagingTest, QueuedRowsAreStoredAsInsertedRowsAndARefusedOneTellsItsTag)
{
    const std::vector<std::pair<const char *, std::vector<QVariant>>> pools{
        {"IDBFORBES", {qlonglong(7001234), qlonglong(5)}},
        {"KDKOEN", {1, 2, 3.5}},
        {"VIKT", {41.25, qlonglong(41), -0.0}},
        {"DADAT", {QDate(2024, 2, 29), QDate(2024, 3, 1), QStringLiteral("2024-03-01")}},
        {"NAMN", {QStringLiteral("Rosa"), QStringLiteral("Rita"), QStringLiteral("Rosé"), QString()}},
        {"KDJA", {true, false}},
        {"FRITT", {qlonglong(4607182418800017408), 1.0, QStringLiteral("1.0"), QByteArray("\x01")}},
    };
    QRandomGenerator random(20261217);
    StagingTable queued(db, QStringLiteral("written"));
    StagingTable inserted(db, QStringLiteral("expected"));
    SqliteDb::beginImmediate(db);
    const int rowCount = 3 * StagingTable::BatchRows + 5;
    for (int row = 0; row < rowCount; ++row) {
        for (const auto &[column, pool] : pools) {
            const auto pick = random.bounded(6);
            if (pick == 0) continue;
            const QVariant &value = pool[pick < 3 ? 0 : size_t(random.bounded(qsizetype(pool.size())))];
            queued.setValue(QString::fromLatin1(column), value);
            inserted.setValue(QString::fromLatin1(column), value);
        }
        queued.queueRow(row);
        inserted.insertRow();
    }
    queued.storeQueued();
    SqliteDb::commit(db);
    EXPECT_EQ(rows(QStringLiteral("written")), rows(QStringLiteral("expected")));
    EXPECT_EQ(rowList(QStringLiteral("written")).size(), 2 * rowCount);

    // Tags 1 to count queued, the row of tag refused refused: the throw comes when the
    // batch that holds it is full, or at the store of the rows left.
    SqliteDb::exec(db, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON expected WHEN NEW.KDKOEN = 9 "
                                      "BEGIN SELECT RAISE(ABORT, 'nej'); END"));
    const int batch = StagingTable::BatchRows;
    for (const auto &[count, refused] : std::vector<std::pair<int, int>>{{batch, 1}, {2 * batch, batch + 5}, {2 * batch, 2 * batch},
                                                                         {batch + 7, batch + 3}, {3, 3}}) {
        SCOPED_TRACE(std::to_string(count) + " " + std::to_string(refused));
        SqliteDb::exec(db, QStringLiteral("DELETE FROM expected"));
        StagingTable staging(db, QStringLiteral("expected"));
        SqliteDb::beginImmediate(db);
        int thrown = 0;
        try {
            for (int tag = 1; tag <= count; ++tag) {
                staging.setValue(QStringLiteral("IDBFORBES"), tag);
                staging.setValue(QStringLiteral("KDKOEN"), tag == refused ? 9 : 1);
                staging.queueRow(tag);
            }
            staging.storeQueued();
        } catch (const QueuedRowError &error) {
            thrown = error.tag;
            EXPECT_EQ(error.message(), QStringLiteral("nej"));
        }
        EXPECT_EQ(thrown, refused);
        EXPECT_TRUE(SqliteDb::inTransaction(db));
        EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT group_concat(IDBFORBES) FROM expected")).toString(),
                  [&] {
                      QStringList before;
                      for (int tag = 1; tag < refused; ++tag) before << QString::number(tag);
                      return before.join(QLatin1Char(','));
                  }());
        SqliteDb::rollback(db);
        EXPECT_FALSE(staging.hasQueued());
    }
}

TEST_F(ResultFileStagingTest, FindsAColumnByItsNameInAnyCase)
{
    StagingTable table(db, QStringLiteral("written"));
    const char *const names[] = {"IDBFORBES", "KDKOEN", "VIKT", "DADAT", "NAMN", "KDJA", "FRITT"};
    for (int i = 0; i < 7; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        EXPECT_EQ(table.fieldIndex(name), i) << names[i];
        EXPECT_EQ(table.fieldIndex(name.toLower()), i) << names[i];
        EXPECT_EQ(table.fieldIndex(name.left(1) + name.mid(1).toLower()), i) << names[i];
    }
    for (const QString &unknown : {QString(), QStringLiteral("NAM"), QStringLiteral("NAMNN"), QStringLiteral("N\u00C5MN"),
                                   QStringLiteral("KDKOEN ")})
        EXPECT_EQ(table.fieldIndex(unknown), -1) << unknown.toStdString();
}

TEST_F(ResultFileStagingTest, DeletesAHerdOrItsMalesAndFindsARow)
{
    SqliteDb::exec(db, QStringLiteral("INSERT INTO written (IDBFORBES, KDKOEN, VIKT) VALUES (1, 1, 10), (1, 2, 20), (2, 1, 30), (2, 2, 40)"));
    StagingTable staging(db, QStringLiteral("written"));
    const std::vector<int> key{staging.fieldIndex(QStringLiteral("idbforbes")), staging.fieldIndex(QStringLiteral("VIKT"))};
    EXPECT_TRUE(staging.holdsRow(key, {1, 20}));
    EXPECT_FALSE(staging.holdsRow(key, {1, 30}));
    EXPECT_TRUE(staging.deleteHerdRows(2, true));
    EXPECT_TRUE(staging.deleteHerdRows(1, false));
    EXPECT_EQ(SqliteDb::selectValue(db, QStringLiteral("SELECT group_concat(IDBFORBES || '/' || KDKOEN) FROM written")).toString(),
              QStringLiteral("2/2"));
    EXPECT_FALSE(staging.holdsRow(key, {1, 20}));
    SqliteDb::exec(db, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON written BEGIN SELECT RAISE(ABORT, 'nej'); END"));
    EXPECT_FALSE(staging.deleteHerdRows(2, false));
    EXPECT_EQ(staging.fieldIndex(QStringLiteral("NONE")), -1);
}

} // namespace
