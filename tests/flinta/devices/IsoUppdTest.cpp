// Reading a result file of the handheld recorder or the milking equipment into the test
// milking: the columns under each option, the cow and tank lines, the file checks, the
// ".old" name after the commit and a failure that leaves test and file as they were.
#include "FlintaTestSupport.h"

#include "IsoUppd.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>

using namespace Flinta;

namespace {

// Zero-padded on the left, as the records have fixed columns: z(125, 5) is "00125". A value wider
// than its field is not cut and would lengthen the record.
QString z(qlonglong value, int width) { return QString::number(value).rightJustified(width, u'0'); }

// A handheld value line (72 characters); yields in tenths of a kg.
QString handheldLine(int barn, const QString &y1, const QString &y2, const QString &y3, qlonglong a, qlonglong b,
                     qlonglong c)
{
    // 8 characters of record code, 4 of barn number, three yields of 5 and three bottle numbers of
    // 15 make 72. The yields come in as text so that a test can put something other than digits in
    // a column.
    return QStringLiteral("VN000001") + z(barn, 4) + y1 + y2 + y3 + z(a, 15) + z(b, 15) + z(c, 15);
}
// The usual form, with yields in tenths of a kg: 125 stands for 12.5.
QString handheldLine(int barn, int y1, int y2, int y3, qlonglong a = 0, qlonglong b = 0, qlonglong c = 0)
{
    return handheldLine(barn, z(y1, 5), z(y2, 5), z(y3, 5), a, b, c);
}
// An equipment value line (46 characters).
QString equipmentLine(int barn, int y1, int y2, int y3, int morning2, int morning3, int mean)
{
    // Counting from 0, the yields begin at 12, 17 and 22, the two further columns at 32 and 37 and
    // the mean at 42; the replace() calls further down rely on these places. The yields are in
    // tenths, the mean in hundredths.
    return QStringLiteral("VN000002") + z(barn, 4) + z(y1, 5) + z(y2, 5) + z(y3, 5) + QStringLiteral("00000") +
           z(morning2, 5) + z(morning3, 5) + z(mean, 4);
}

// Gives each test a herd with a test milking of three cows and a folder for result files. write()
// makes a file, read() runs it through a fresh dialog and cow() shows what became of one cow's
// row.
class IsoUppdTest : public FlintaHerdFixture {
protected:
    // The base class goes first, since the statements below need its herd database. Cow 305 ends
    // up with the highest ANSIST, so rows a file adds are expected from 306 on.
    void SetUp() override
    {
        FlintaHerdFixture::SetUp();
        folder = suite.dataFile(QStringLiteral("resultat"));
        QDir().mkpath(folder);
        // The single head row is where the bottle numbers of the tank samples are written.
        exec(QStringLiteral("INSERT INTO yr_prhuvud (IDBFOR, IDBBES, KDMETOD, KDSTATUS) VALUES ('SE', ?, 0, 1)"), {Herd});
        for (int barn : {7, 12, 305}) {
            // Ear numbers are kept apart from barn numbers, 1012 against 12, so that a mix-up of
            // the two would show.
            addAnimal(barn + 1000, barn, 2);
            mjolkRow(barn, barn);
        }
    }
    // Starts a cow with 5 in the morning, 6 in the evening and no midday yield, which is what the
    // tests see when nothing was written. Extra columns are given as a comma-separated list with
    // one value each; two names add ", ?, ?" to the values.
    void mjolkRow(int barn, int ansist, const QString &extra = QString(), const QVariantList &values = {})
    {
        QVariantList all{barn, ansist};
        all << values;
        exec(QStringLiteral("INSERT INTO yr_mjolk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, ANSIST, KGMJMO, KGMJKV%1)"
                            " VALUES ('SE', 123456, 1, 2, 20, ?, ?, 5, 6%2)")
                 .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra,
                      extra.isEmpty() ? QString() : QStringLiteral(", ?").repeated(extra.count(u',') + 1)),
             all);
    }
    // Every line ends in CR LF, the last one too, so the line ends are not part of the record
    // length that is checked.
    QString write(const QStringList &lines, const QString &name = QStringLiteral("utfil.dat"))
    {
        return TestSupport::writeFile(folder + u'/' + name, (lines.join(QStringLiteral("\r\n")) + "\r\n").toLatin1());
    }
    // Hands the options over one by one in the order the reader takes them, along with the hook
    // that can interrupt the writing.
    bool read(const QString &file, TAdisOptions o, int *largest = nullptr)
    {
        TIsoUppdDlg dialog;
        dialog.AfterRow = afterRow;
        // No real count of milkings is -1, so a count the reader never set would show up in the
        // test.
        int most = -1;
        const bool ok = dialog.ReadAdisFile(file, o.Handheld, o.Individual, o.AfterMorning, o.HandheldYields, most);
        if (largest)
            *largest = most;
        return ok;
    }
    // Reads as morning|midday|evening|bottle|comment, with '-' for NULL, so an emptied yield can
    // be told from a stored 0. A cow without a row gives an empty text.
    QString cow(int barn)
    {
        const QStringList r = rows(QStringLiteral("SELECT IFNULL(KGMJMO,'-'), IFNULL(KGMJMI,'-'), IFNULL(KGMJKV,'-'),"
                                                  " IFNULL(IDKOPPNR,'-'), IFNULL(BEKOMM,'') FROM yr_mjolk WHERE IDBONR = ?"),
                                   {barn});
        return r.value(0);
    }

    QString folder;
    // Empty unless a test sets it; the argument is the number of rows written so far.
    std::function<void(int)> afterRow;
    const TAdisOptions handheldWithYields{true, false, true, true};
};

TEST(AdisValueLine, ColumnsUnderEachOptionAndLargestMilkings)
{
    // Gives 12.5 in the morning, 11.0 in the evening and bottle 17. The midday 0 is not counted,
    // hence 2 milkings.
    const QString hand = handheldLine(12, 125, 0, 110, 0, 0, 17);
    // Every column has a value of its own, so the result tells which one was read. The mean of
    // 1966 hundredths is 19.66 kg and comes out as 19.7.
    const QString equipment = equipmentLine(12, 101, 92, 83, 71, 62, 1966);
    struct Case {
        const char *name;
        QString line;
        TAdisOptions options;
        // The number of milkings the file is taken to have. With 2, the second column is the
        // evening and midday stays 0: 9.2 moves from midday to evening. The line's own count is
        // still 3, as it comes from the filled columns.
        int largest;
        double morning, midday, evening;
        int milkings;
    } cases[] = {
        {"handheld", hand, {true, false, true, false}, 0, 12.5, 0, 11.0, 2},
        {"7-day mean", equipment, {false, false, true, false}, 3, 0, 0, 19.7, 0},
        {"after evening, 3", equipment, {false, true, false, false}, 3, 10.1, 9.2, 8.3, 3},
        {"after evening, 2", equipment, {false, true, false, false}, 2, 10.1, 0, 9.2, 3},
        {"after morning, 3", equipment, {false, true, true, false}, 3, 10.1, 7.1, 6.2, 3},
        {"after morning, 2", equipment, {false, true, true, false}, 2, 10.1, 0, 7.1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TAdisValueLine v = ReadAdisValueLine(c.line, c.options, c.largest);
        EXPECT_DOUBLE_EQ(v.Morning, c.morning);
        EXPECT_DOUBLE_EQ(v.Midday, c.midday);
        EXPECT_DOUBLE_EQ(v.Evening, c.evening);
        EXPECT_EQ(v.Milkings, c.milkings);
    }
    EXPECT_DOUBLE_EQ(ReadAdisValueLine(hand, {true}, 0).BottleC, 17);
    // Yields a hand could not have entered: no digits, or above 99.9 kg in the day.
    const struct {
        QString line;
        TAdisOptions options;
        // Empty when the line is accepted.
        const char *fault;
    } faults[] = {
        {hand, {true}, ""},
        {equipmentLine(12, 101, 92, 83, 71, 62, 1966), {false, false}, ""},
        {equipmentLine(12, 0, 0, 0, 0, 0, 9990), {false, false}, ""}, // 99.9 kg is still taken
        {equipmentLine(12, 0, 0, 0, 0, 0, 9995), {false, false}, "Löpnr 12: För hög total mjölkmängd (100,0 kg)"},
        {equipmentLine(12, 0, 0, 0, 0, 0, 0).replace(42, 4, QStringLiteral("1e+3")), {false, false},
         "Löpnr 12: '1e+3' är ingen mjölkmängd"},
        {equipmentLine(12, 500, 0, 0, 600, 0, 0), {false, true, true}, "Löpnr 12: För hög total mjölkmängd (110,0 kg)"},
        {equipmentLine(12, 500, 0, 0, 400, 0, 0), {false, true, true}, ""},
        {equipmentLine(12, 500, 0, 0, 0, 0, 0).replace(17, 5, QStringLiteral("-0010")), {false, true, false},
         "Löpnr 12: '-0010' är ingen mjölkmängd"},
        {handheldLine(12, QStringLiteral("  120"), QStringLiteral("00000"), QStringLiteral("99999"), 0, 0, 0), {true},
         "Löpnr 12: För hög total mjölkmängd (10011,9 kg)"},
    };
    // The limit holds for the rounded sum of the day: a mean of 9995 is 99.95 kg, becomes 100.0
    // and is refused, while 9990 passes. 50.0 + 60.0 gives 110.0, and leading blanks are allowed,
    // so "  120" is 12.0 and with 9999.9 makes 10011.9. "1e+3" and "-0010" would pass as numbers
    // elsewhere, but a yield may hold digits only.
    for (const auto &f : faults)
        EXPECT_EQ(ReadAdisValueLine(f.line, f.options, 0).Fault, QString::fromUtf8(f.fault)) << f.line.toStdString();
    // '?' reads as '0' and text that is no number as 0.
    EXPECT_EQ(AdisValueLine(QStringLiteral("VN??12")), QStringLiteral("VN0012"));
    // A record that ends after its code, or has another code than VN, gives an empty text and so
    // is no value line.
    EXPECT_EQ(AdisValueLine(QStringLiteral("VN")), QString());
    EXPECT_EQ(AdisValueLine(QStringLiteral("DN0000")), QString());
    EXPECT_EQ(AdisField(QStringLiteral("VN00ab"), 3, 6), 0);
    // The extension is found in capitals too. With ".dat" twice the first one is replaced, and a
    // name without it comes back unchanged.
    EXPECT_EQ(AdisOldFileName(QStringLiteral("/d/UTFIL.DAT")), QStringLiteral("/d/UTFIL.old"));
    EXPECT_EQ(AdisOldFileName(QStringLiteral("/d/a.dat.dat")), QStringLiteral("/d/a.old.dat"));
    EXPECT_EQ(AdisOldFileName(QStringLiteral("/d/utfil.txt")), QStringLiteral("/d/utfil.txt"));
}

TEST_F(IsoUppdTest, HandheldFileFillsCowsBottlesAndTwoTankSamples)
{
    const QString file = QDir(folder).filePath(QStringLiteral("utfil.dat"));
    // Works on a copy, because a successful reading renames the file.
    QFile::copy(TestSupport::fixture(QStringLiteral("flinta/handheld-result.dat")), file);
    int largest = 0;
    ASSERT_TRUE(read(file, handheldWithYields, &largest)) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(largest, 2);
    // The midday 0 of the file is stored as NULL, not as a yield of 0.
    EXPECT_EQ(cow(12), QStringLiteral("12.5|-|11|17|"));
    // "?????" empties the morning; bottle B is taken when C is empty.
    EXPECT_EQ(cow(7), QStringLiteral("-|-|9.5|21|"));
    EXPECT_EQ(cow(305), QStringLiteral("8|-|7|33|"));
    // Three tank lines: A of the first, B of the second, the third ignored.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDKOPPNR1, IDKOPPNR2 FROM yr_prhuvud")), QStringList{"901|902"});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // Only the new name is left, so the file cannot be picked up a second time under the old one.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("utfil.old"))));
}

TEST_F(IsoUppdTest, WithoutTheYieldFlagOnlyTheBottleIsWritten)
{
    const QString file = write({handheldLine(12, 125, 0, 110, 0, 0, 17)});
    ASSERT_TRUE(read(file, {true, false, true, false}));
    // Yields 5 and 6 are those from SetUp, untouched; bottle 17 comes from the file.
    EXPECT_EQ(cow(12), QStringLiteral("5|-|6|17|"));
}

TEST_F(IsoUppdTest, EquipmentAfterTheEveningMilkingWithTwoMilkings)
{
    // The DH line is shorter than a value line and is passed over without failing the length
    // check.
    const QString file = write({QStringLiteral("DH000002"), equipmentLine(12, 101, 92, 0, 0, 0, 1966),
                                equipmentLine(7, 88, 0, 0, 0, 0, 1234)});
    int largest = 0;
    ASSERT_TRUE(read(file, {false, true, false, false}, &largest));
    EXPECT_EQ(largest, 2);
    // With 2 as the largest number of milkings, 9.2 from the second column goes to the evening.
    // The mean of 19.66 is not used under this option.
    EXPECT_EQ(cow(12), QStringLiteral("10.1|-|9.2|-|"));
    // A cow with one milking keeps an empty evening; her old 6 is not left standing.
    EXPECT_EQ(cow(7), QStringLiteral("8.8|-|-|-|"));
}

// A date in DAHAEND or the code 4 in KDDIV2 empties the yields and the bottle alike, while 3 in
// KDDIV1 lets the line through.
TEST_F(IsoUppdTest, CommentDateOrCodesEmptyTheYields)
{
    exec(QStringLiteral("UPDATE yr_mjolk SET DAHAEND = '2024-05-01' WHERE IDBONR = 12"));
    exec(QStringLiteral("UPDATE yr_mjolk SET KDDIV2 = 4 WHERE IDBONR = 7"));
    exec(QStringLiteral("UPDATE yr_mjolk SET KDDIV1 = 3 WHERE IDBONR = 305"));
    const QString file = write({handheldLine(12, 125, 0, 110, 0, 0, 17), handheldLine(7, 90, 0, 80, 5, 0, 0),
                                handheldLine(305, 90, 0, 80, 6, 0, 0)});
    ASSERT_TRUE(read(file, handheldWithYields));
    EXPECT_EQ(cow(12), QStringLiteral("-|-|-|-|"));
    EXPECT_EQ(cow(7), QStringLiteral("-|-|-|-|"));
    // B and C are 0 in this line, so the bottle is taken from A.
    EXPECT_EQ(cow(305), QStringLiteral("9|-|8|6|"));
}

// Three barn numbers are missing from the milking: 40 belongs to an animal with 'U', 41 to one
// with 'T' and 999 to none. Only 41 gets no comment, so 'T' counts as being in the herd and 'U'
// does not.
TEST_F(IsoUppdTest, UnknownBarnNumbersAreAddedAtTheEndWithTheirComment)
{
    addAnimal(2040, 40, 2, QStringLiteral("U"));
    addAnimal(2041, 41, 2, QStringLiteral("T"));
    const QString file = write({handheldLine(40, 100, 0, 90, 0, 0, 8), handheldLine(41, 100, 0, 90),
                                handheldLine(999, 100, 0, 90), handheldLine(999, 110, 0, 0)});
    ASSERT_TRUE(read(file, handheldWithYields));
    // New rows are numbered on from the highest place, 305, in the order of the file. Barn number
    // 999 has two lines but only one row.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDBONR, ANSIST, KDKOEN, IFNULL(BEKOMM,'') FROM yr_mjolk WHERE ANSIST > 305"
                                  " ORDER BY ANSIST")),
              (QStringList{"40|306|2|Saknas i ferbon", "41|307|2|", "999|308|2|Saknas i ferbon"}));
    // A second line of the same cow updates the row it added.
    EXPECT_EQ(cow(999), QStringLiteral("11|-|-|-|Saknas i ferbon"));
}

TEST_F(IsoUppdTest, FileChecksStopBeforeAnythingIsWrittenOrMoved)
{
    // One character more than the 46 of an equipment line.
    const QString tooLong = equipmentLine(12, 101, 92, 0, 0, 0, 1966) + u'0';
    struct Case {
        const char *name;
        QStringList lines;
        bool handheld;
        QString message;
    } cases[] = {
        {"47 characters", {tooLong}, false, QStringLiteral("Felaktig infil. Radlängden stämmer inte!")},
        {"73 characters", {handheldLine(12, 1, 1, 1) + u'0'}, true, QStringLiteral("Felaktig infil. Radlängden stämmer inte!")},
        {"no value line", {QStringLiteral("DH0001"), QStringLiteral("VN")}, true,
         QStringLiteral("Filen innehåller inga djurposter!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so earlier messages have to go before the exact comparison.
        boxes.clear();
        const QString file = write(c.lines, QStringLiteral("UTFIL.DAT"));
        EXPECT_FALSE(read(file, {c.handheld, true, false, true}));
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        // A refused file keeps its name and can be corrected or fetched again.
        EXPECT_TRUE(QFile::exists(file));
    }
    boxes.clear();
    const QString empty = TestSupport::writeFile(folder + QStringLiteral("/empty.dat"), QByteArray());
    EXPECT_FALSE(read(empty, handheldWithYields));
    EXPECT_FALSE(read(folder + QStringLiteral("/saknas.dat"), handheldWithYields));
    // An empty file and a missing one get different messages, here in the order of the two calls.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Felaktig ADIS-fil!"),
                                          QStringLiteral("Hittar inte filen: \n") + folder + QStringLiteral("/saknas.dat")}));
    // Still the values from SetUp after all the refused files.
    EXPECT_EQ(cow(12), QStringLiteral("5|-|6|-|"));
}

TEST_F(IsoUppdTest, TheFileBecomesOldReplacingAnOlderOne)
{
    // Qt's rename does not overwrite, so the older file has to make way first.
    TestSupport::writeFile(folder + QStringLiteral("/UTFIL.old"), "older");
    const QString file = write({handheldLine(12, 125, 0, 110)}, QStringLiteral("UTFIL.DAT"));
    ASSERT_TRUE(read(file, handheldWithYields));
    EXPECT_FALSE(QFile::exists(file));
    // "VN" at the start shows that the content is that of the new file and not "older".
    EXPECT_EQ(TestSupport::readFile(folder + QStringLiteral("/UTFIL.old")).left(2), QByteArray("VN"));
}

TEST_F(IsoUppdTest, AFailureAfterSomeRowsLeavesTestAndFileAsTheyWere)
{
    // Takes all columns in rowid order, so any change left behind by the failed reading would
    // show, not only one in the yields.
    const QStringList before = rows(QStringLiteral("SELECT * FROM yr_mjolk ORDER BY rowid"));
    const QString file = write({handheldLine(12, 125, 0, 110, 0, 0, 17), handheldLine(7, 90, 0, 80, 5, 0, 0),
                                handheldLine(999, 90, 0, 80, 5, 0, 0)});
    // Throws when two rows have been written and the third line is still to come, so there are
    // real changes to roll back.
    afterRow = [](int written) {
        if (written == 2)
            throw DbError(QStringLiteral("disken är full"));
    };
    EXPECT_FALSE(read(file, handheldWithYields));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM yr_mjolk ORDER BY rowid")), before);
    // The renaming comes after the commit, so a failure before that leaves the file under its own
    // name.
    EXPECT_TRUE(QFile::exists(file));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("disken är full")));
    // The same file can be fetched again.
    afterRow = nullptr;
    // Also shows that the failed attempt left no open transaction in the way.
    EXPECT_TRUE(read(file, handheldWithYields));
    EXPECT_EQ(cow(12), QStringLiteral("12.5|-|11|17|"));
}

TEST_F(IsoUppdTest, TheWindowShowsItsProgress)
{
    QStringList lines;
    // All 45 lines are for one cow and have a morning yield only, hence 1 as the largest number of
    // milkings.
    for (int i = 0; i < 45; ++i)
        lines << handheldLine(12, 100 + i, 0, 0);
    const QString file = write(lines);
    // Built here and not through read(), whose dialog is gone by the time it returns.
    TIsoUppdDlg dialog;
    int largest = 0;
    ASSERT_TRUE(dialog.ReadAdisFile(file, true, false, true, true, largest));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.ProgressBar1->value(), 40 * 100 / 45);
    EXPECT_EQ(largest, 1);
}

} // namespace
