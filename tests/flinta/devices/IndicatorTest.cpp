// The exchange with the weighing indicator: wmin.txt, the sex choice kept in ferbo.ini,
// the weighings of wmout.txt stored in one transaction with their "V" queue rows, and the
// weighing window's two buttons driven through a fake indicator.
#include "FakeDeviceLink.h"
#include "FlintaTestSupport.h"

#include "ExportWM.h"
#include "HerdCodes.h"
#include "IndicatorComExchange.h"
#include "IniFile.h"

#include <QCheckBox>
#include <QGroupBox>

using namespace Flinta;

namespace {

// Calls the exchange functions directly, without the window or a device. A test adds animals,
// writes a wmout.txt from line() pieces, reads it with a fixed day and then looks at weights() and
// queue() to see what was stored and what was queued.
class IndicatorTest : public FlintaHerdFixture {
protected:
    QString wmout(const QByteArray &bytes)
    {
        return TestSupport::writeFile(suite.dataFile(QStringLiteral("wmout.txt")), bytes);
    }
    // One text per row, the columns joined by '|'. Ordering by animal and day makes the result
    // independent of the order of the inserts.
    QStringList weights()
    {
        return rows(QStringLiteral("SELECT IDONR, DAHAND, KDHAND, KDTILLF, VIVAGN, IDBONR, KDURSPR, DAUPPDAT FROM"
                                   " yr_vagning ORDER BY IDONR, DAHAND"));
    }
    // Ordered by ID, so the texts show the order in which the rows were queued and the running
    // number each was given.
    QStringList queue()
    {
        return rows(QStringLiteral("SELECT IDONR, DAHAND, KDTYP, IDLOPNR FROM yr_sandcdb ORDER BY ID"));
    }
    // The second, fourth and sixth fields are filler that is neither date nor weight, so a reader
    // that took the wrong column would fail. Animal 12 gives
    // "0752012345600126,x,20240601,y,455,extra".
    static QByteArray line(int herd, int ear, const char *date, const char *kg)
    {
        return BuildIsoAnimalNumber(herd, ear).toLatin1() + ",x," + date + ",y," + kg + ",extra\r\n";
    }
    // A fixed day keeps the tests off the clock: it is the latest date a weighing may have and
    // also the DAUPPDAT expected in the stored rows.
    const QDate today{2024, 6, 20};
};

// Animals are added out of order and with different status letters, to show that the file is
// sorted by ear number and that 'T' is included while 'U' is not.
TEST_F(IndicatorTest, SendFileListsPresentAnimalsOfTheChosenSex)
{
    // A herd without animals still gives the heading line.
    EXPECT_EQ(IndicatorInFileBytes(herd(), 0), QByteArray("[ID1]\r\n"));
    addAnimal(12, 1, 2);
    EXPECT_EQ(IndicatorInFileBytes(herd(), 0),
              TestSupport::readFile(TestSupport::fixture(QStringLiteral("flinta/wmin-123456-12.golden"))));
    // The parts are 0752, the herd as 0123456, the ear number as 0012 and the check digit 6, 16
    // characters in all.
    EXPECT_EQ(BuildIsoAnimalNumber(123456, 12), QStringLiteral("0752012345600126"));
    addAnimal(7, 2, 1, QStringLiteral("T"));
    addAnimal(3, 3, 2, QStringLiteral("U"));
    // Sex 0 takes both sexes. Animal 7 comes first although it was added after 12, and 3 is
    // missing because of its 'U'.
    EXPECT_EQ(IndicatorInFileBytes(herd(), 0), QByteArray("[ID1]\r\n") + BuildIsoAnimalNumber(Herd, 7).toLatin1() +
                                                   ",7\r\n" + BuildIsoAnimalNumber(Herd, 12).toLatin1() + ",12\r\n");
    EXPECT_EQ(IndicatorInFileBytes(herd(), 1), "[ID1]\r\n" + BuildIsoAnimalNumber(Herd, 7).toLatin1() + ",7\r\n");
    // Animal 3 is also of sex 2, so the status is applied together with the sex choice.
    EXPECT_EQ(IndicatorInFileBytes(herd(), 2), "[ID1]\r\n" + BuildIsoAnimalNumber(Herd, 12).toLatin1() + ",12\r\n");
}

TEST_F(IndicatorTest, SexChoiceAndItsSettings)
{
    TExportWMDlg dialog;
    // With nothing saved yet, both boxes come up ticked.
    dialog.ReadSettings();
    EXPECT_TRUE(dialog.chkHandjur->isChecked());
    EXPECT_TRUE(dialog.chkHondjur->isChecked());
    // Both ticks and no tick mean the same, 0, so an empty choice sends every sex instead of an
    // empty file.
    const struct {
        bool males, females;
        int sex;
    } cases[] = {{true, true, 0}, {false, false, 0}, {true, false, 1}, {false, true, 2}};
    for (const auto &c : cases) {
        dialog.chkHandjur->setChecked(c.males);
        dialog.chkHondjur->setChecked(c.females);
        EXPECT_EQ(dialog.ChosenSex(), c.sex) << c.males << c.females;
    }
    // The last case left only the females ticked, which would give 2; a hidden group overrides
    // that with 0. The dialog is never shown, so isVisible() would be false for the cases above
    // too: the choice has to depend on the group being explicitly hidden.
    dialog.gbxSelectKoen->hide();
    EXPECT_EQ(dialog.ChosenSex(), 0);
    // The ticks themselves are saved, not the 0 that the hidden group gave, as the second dialog
    // shows.
    dialog.WriteSettings();
    TExportWMDlg again;
    again.ReadSettings();
    EXPECT_FALSE(again.chkHandjur->isChecked());
    EXPECT_TRUE(again.chkHondjur->isChecked());
    EXPECT_EQ(IniFile(globals->IniFileName()).ReadString(QStringLiteral("ExportWM"), QStringLiteral("Handjur"), QString()),
              QStringLiteral("0"));
}

// One file mixes an animal already weighed that day, a new weighing, three kinds of refused animal
// and a blank line. It is read twice to show that a repeated fetch changes nothing.
TEST_F(IndicatorTest, WeighingsAreStoredOncePerAnimalAndDay)
{
    // Sets the counter the queue numbers go on from: the first new row gets 11, the next 12.
    exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = 10, IDSANDNR = 3"));
    addAnimal(12, 5, 2);
    addAnimal(13, 6, 1, QStringLiteral("T"));
    addAnimal(14, 7, 2, QStringLiteral("U"));
    // Animal 12 already has a weight of occasion "0" that day.
    exec(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND, KDTILLF,"
                        " VIVAGN, KDURSPR) VALUES ('SE', ?, 12, 2, 20, 5, '2024-06-01', 15, '0', 400, 'M')"),
         {Herd});
    const QString file = wmout(line(Herd, 12, "20240601", "455") + line(Herd, 13, "20240602", "310") +
                               line(Herd, 14, "20240602", "280") + // departed
                               "0208012345600126,x,20240602,y,500\r\n" + // not Swedish
                               line(654321, 12, "20240602", "500") +     // not in the register
                               "\r\n");
    const TIndicatorFetch fetch = ReadIndicatorWeighings(herd(), file, today);
    // The replaced weight of animal 12 counts as stored, just like the new row of animal 13.
    EXPECT_EQ(fetch.Stored, 2);
    // Animal 12 has one row, with 455 in place of 400, a blank in place of the 'M' and the day of
    // the fetch. The barn numbers 5 and 6 come from the register, as the file has none.
    const QStringList stored{"12|2024-06-01|15|0|455|5| |2024-06-20", "13|2024-06-02|15|0|310|6| |2024-06-20"};
    EXPECT_EQ(weights(), stored);
    EXPECT_EQ(queue(), (QStringList{"12|2024-06-01|V|11", "13|2024-06-02|V|12"}));
    // The lines left out are told by number; the blank last line is no line of its own.
    EXPECT_EQ(SkippedLinesMessage(fetch.Skipped),
              QStringLiteral("Följande rader lästes inte in:\n"
                             "Rad 3: Djuret SE-123456-0014 finns inte bland de aktiva djuren\n"
                             "Rad 4: '0208012345600126' är inget svenskt djurnummer\n"
                             "Rad 5: Djuret SE-654321-0012 finns inte i besättningen"));
    // Fetched twice: the same rows again, no second unsent queue row.
    EXPECT_EQ(ReadIndicatorWeighings(herd(), file, today).Stored, 2);
    // Comparing with the same list shows that the second reading replaced the rows and did not
    // double them.
    EXPECT_EQ(weights(), stored);
    EXPECT_EQ(queue().size(), 2);
}

// Needs no database: the value check gets today, the birth date and the entry date as arguments
// and returns the fault as text, empty when the line is good.
TEST(IndicatorValues, AWeighingIsHeldToWhatTheWindowTakesByHand)
{
    const QDate today(2024, 6, 20), birth(2023, 5, 1), entry(2023, 9, 1);
    // Both ends of each range are accepted: weights 1 and 9999, the entry day and today.
    // 2023-04-30 lies before birth and entry alike and is reported against the birth date, so that
    // is compared first. 1900-01-01 is called invalid, not early, and eight digits that name no
    // real day, such as 20240230, get the same message.
    const struct {
        const char *date, *weight;
        const char *fault;
    } cases[] = {
        {"20240601", "455", ""},
        {"20240620", "1", ""},       // today, and the least weight
        {"20230901", "9999", ""},    // the entry day, and the greatest weight
        {"20240601", "-250", "Vikten '-250' ligger inte mellan 1 och 9999 kg"},
        {"20240601", "0", "Vikten '0' ligger inte mellan 1 och 9999 kg"},
        {"20240601", "99999", "Vikten '99999' ligger inte mellan 1 och 9999 kg"},
        {"20240601", "2147483647", "Vikten '2147483647' ligger inte mellan 1 och 9999 kg"},
        {"20240601", "3.5", "Vikten '3.5' ligger inte mellan 1 och 9999 kg"},
        {"20240601", "", "Vikten '' ligger inte mellan 1 och 9999 kg"},
        {"20240621", "455", "Datum efter dagens datum: 2024-06-21"},
        {"20290601", "455", "Datum efter dagens datum: 2029-06-01"},
        {"19000101", "455", "'19000101' är inget giltigt datum"},
        {"20240230", "455", "'20240230' är inget giltigt datum"},
        {"2024-06-01", "455", "'2024-06-01' är inget giltigt datum"},
        {"2024061", "455", "'2024061' är inget giltigt datum"},
        {"20230430", "455", "Datum före födelsedatum: 2023-05-01"},
        {"20230831", "455", "Datum före ingångsdatum: 2023-09-01"},
    };
    for (const auto &c : cases) {
        // Declared afresh for each case, so a value parsed for one line cannot pass for the result
        // of the next.
        QDate date;
        int weight = 0;
        const QString fault = IndicatorValueFault(QString::fromLatin1(c.date), QString::fromLatin1(c.weight), today,
                                                  birth, entry, date, weight);
        EXPECT_EQ(fault, QString::fromUtf8(c.fault)) << c.date << " " << c.weight;
        // The parsed date and weight are only held to anything when the line was accepted.
        if (fault.isEmpty()) {
            EXPECT_EQ(date, QDate::fromString(QString::fromLatin1(c.date), QStringLiteral("yyyyMMdd")));
            EXPECT_EQ(weight, QString::fromLatin1(c.weight).toInt());
        }
    }
    // An animal without birth or entry date is held to the calendar and today alone.
    QDate date;
    int weight = 0;
    // The two empty dates switch off the birth and entry comparisons, so 1950 passes here.
    EXPECT_EQ(IndicatorValueFault(QStringLiteral("19500101"), QStringLiteral("40"), today, {}, {}, date, weight), QString());
}

// Ten lines, of which only the first and the last are good. The last belongs to the same animal as
// the eight refused ones, so a bad line must not stop the reading or shut the animal out.
TEST_F(IndicatorTest, GoodLinesAreStoredAndBadOnesListedWithoutAQueueRow)
{
    addAnimal(12, 5, 2);
    addAnimal(13, 6, 2);
    QByteArray misread = line(Herd, 13, "20240601", "300");
    // Raised by one, with 9 turning to 0 so that it stays a digit. Herd and ear number remain
    // those of animal 13, which leaves the check digit as the only reason to refuse the line.
    misread[15] = misread[15] == '9' ? '0' : char(misread[15] + 1); // the check digit
    const QString file = wmout(line(Herd, 12, "20240601", "455") + line(Herd, 13, "20240230", "300") +
                               line(Herd, 13, "19000101", "300") + line(Herd, 13, "20270601", "300") +
                               line(Herd, 13, "20240601", "-250") + line(Herd, 13, "20240601", "0") +
                               line(Herd, 13, "20240601", "99999") + line(Herd, 13, "20240601", "2147483647") +
                               misread + line(Herd, 13, "20240602", "310"));
    const TIndicatorFetch fetch = ReadIndicatorWeighings(herd(), file, today);
    EXPECT_EQ(fetch.Stored, 2);
    EXPECT_EQ(weights(), (QStringList{"12|2024-06-01|15|0|455|5| |2024-06-20", "13|2024-06-02|15|0|310|6| |2024-06-20"}));
    // The queue numbers run 1, 2 without a gap: the refused lines between took none.
    EXPECT_EQ(queue(), (QStringList{"12|2024-06-01|V|1", "13|2024-06-02|V|2"}));
    QList<int> numbers;
    for (const TSkippedLine &skipped : fetch.Skipped)
        numbers << skipped.LineNo;
    EXPECT_EQ(numbers, (QList<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(fetch.Skipped.first().Reason, QStringLiteral("SE-123456-0013: '20240230' är inget giltigt datum"));
    // left(16) cuts the line to the animal number, which the message quotes as it was read.
    EXPECT_EQ(fetch.Skipped.last().Reason,
              QStringLiteral("Kontrollsiffran i djurnumret %1 stämmer inte").arg(QString::fromLatin1(misread.left(16))));
    // A file that cannot be read stores nothing.
    EXPECT_THROW(ReadIndicatorWeighings(herd(), suite.dataFile(QStringLiteral("saknas.txt")), today), std::exception);
}

// The list is cut after 20 entries so that the message box stays readable.
TEST(IndicatorValues, AListOfManyLeftOutLinesStaysShort)
{
    QList<TSkippedLine> skipped;
    // Doubling the number sets the line number apart from the place in the list: the 20th entry
    // must say 40.
    for (int i = 1; i <= 25; ++i)
        skipped.append({i * 2, QStringLiteral("fel")});
    const QStringList lines = SkippedLinesMessage(skipped).split(u'\n');
    // The heading, 20 entries and the closing line that counts the remaining 25 - 20 = 5.
    EXPECT_EQ(lines.size(), 22);
    EXPECT_EQ(lines.at(1), QStringLiteral("Rad 2: fel"));
    EXPECT_EQ(lines.at(20), QStringLiteral("Rad 40: fel"));
    EXPECT_EQ(lines.last(), QStringLiteral("... och 5 rader till"));
    // With nothing left out the text is empty, heading included, so a caller can tell that there
    // is nothing to show.
    EXPECT_EQ(SkippedLinesMessage({}), QString());
}

} // namespace
