// Flinta's data module on a herd database: the herd-register queries, the searches that
// put the shared tables on an animal or a bull, the send-queue writer and the display
// texts of services.
#include "FlintaTestSupport.h"

#include "CodeTexts.h"
#include "DataSetRoutines.h"
#include "DbDef.h"

using namespace Flinta;

// Runs one data module against a small herd database and checks where its searches leave the
// shared tables. Most tests insert rows first, call OpenTables, run a search or a calculation and
// then read the current row of uteHarst, uteTjur or uteBetInsDr, because the searches return only
// found or not found. The position in those tables is therefore state shared between calls, and a
// result has to be read before the next search moves it. Where row order matters, the index is set
// after opening and before the first search.
class FlintaDataModule : public FlintaHerdFixture {};

TEST_F(FlintaDataModule, HerdRegisterQueries)
{
    // The herd number arrives as text, so empty, unknown and non-numeric input must all give a
    // plain false and not an exception.
    EXPECT_EQ(data->HerdCount(), 1);
    EXPECT_TRUE(data->HerdRegistered(QString::number(Herd)));
    EXPECT_FALSE(data->HerdRegistered(QString()));
    EXPECT_FALSE(data->HerdRegistered(QStringLiteral("999")));
    EXPECT_FALSE(data->HerdRegistered(QStringLiteral("12x")));
    // A herd of the main program only is not one of the herd register's.
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET KDAPPL4 = 0"));
    // The flag was cleared on the herd after the first count, so both queries have to read the
    // register anew on each call.
    EXPECT_EQ(data->HerdCount(), 0);
    EXPECT_FALSE(data->HerdRegistered(QString::number(Herd)));
}

TEST_F(FlintaDataModule, OpenTablesChecksTheMemberAndSetsTheRecordingFlag)
{
    bool schemeSeen = false;
    // The callback stays silent while the member's KONTROLL is not set and runs during OpenTables
    // once it is, together with globals->Recording turning true.
    data->OnRecordingScheme = [&] { schemeSeen = true; };
    data->OpenTables(1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(data->uteHarst.isActive());
    EXPECT_FALSE(globals->Recording);
    EXPECT_FALSE(schemeSeen);

    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_medreg SET KONTROLL = 1"));
    data->OpenTables(2);
    EXPECT_TRUE(globals->Recording);
    EXPECT_TRUE(schemeSeen);

    // A missing member is reported in a message box and does not throw. The whole list is
    // compared, so the two earlier calls must not have left a message either.
    SqliteDb::exec(common(), QStringLiteral("DELETE FROM yr_medreg"));
    data->OpenTables(2);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Besättningen saknas i medlemsregistret!")});
    data->CloseTables();
    EXPECT_FALSE(data->uteHarst.isActive());
}

TEST_F(FlintaDataModule, SeekBarnNoFindsTheNthAnimalOfANumber)
{
    // In barn-number order the ear numbers stand as 101 (11), 103 (12, male), 102 (12, female),
    // 104 (14). Occurrences are counted along this order, so the second animal of 12 is 102.
    addAnimal(101, 11, 2);
    addAnimal(102, 12, 2);
    addAnimal(103, 12, 1);
    addAnimal(104, 14, 2);
    data->OpenTables(0);
    // The barn-number order puts the male (sex 1) before the female.
    ASSERT_TRUE(data->SeekBarnNo(QStringLiteral("12"), QString(), 2));
    EXPECT_EQ(data->uteHarst.value(QStringLiteral("IDONR")).toInt(), 102);
    EXPECT_TRUE(data->SeekBarnNo(QStringLiteral("12"), QString(), 1));
    EXPECT_EQ(data->uteHarst.value(QStringLiteral("IDONR")).toInt(), 103);
    // A single animal of the number: the second occurrence lands on the next number.
    EXPECT_FALSE(data->SeekBarnNo(QStringLiteral("11"), QString(), 2));
    // Number 13 falls between 12 and 14: the next higher number must not pass for a match.
    EXPECT_FALSE(data->SeekBarnNo(QStringLiteral("13"), QString(), 1));
    EXPECT_FALSE(data->SeekBarnNo(QStringLiteral(" "), QString(), 1)); // counts as 0
    EXPECT_FALSE(data->SeekBarnNo(QStringLiteral("99"), QString(), 1)); // past the end
    // Blank text is taken as 0 and merely not found, but text with letters throws, so a caller has
    // to be ready for both outcomes.
    EXPECT_THROW(data->SeekBarnNo(QStringLiteral("1x"), QString(), 1), std::exception);

    ASSERT_TRUE(data->SeekEarNo(QString(), QStringLiteral("104"), 1));
    EXPECT_EQ(data->uteHarst.value(QStringLiteral("IDBONR")).toInt(), 14);
}

TEST_F(FlintaDataModule, LocateBarnNoSkipsDepartedAndTheOtherSex)
{
    // All three share barn number 21: 201 has departed (U) and 202 has the other sex, which leaves
    // 203 as the one valid hit for sex 2.
    addAnimal(201, 21, 2, QStringLiteral("U"));
    addAnimal(202, 21, 1);
    addAnimal(203, 21, 2);
    data->OpenTables(0);
    ASSERT_TRUE(data->LocateBarnNo(QStringLiteral("21"), QStringLiteral("2")));
    EXPECT_EQ(data->uteHarst.value(QStringLiteral("IDONR")).toInt(), 203);
    EXPECT_FALSE(data->LocateBarnNo(QStringLiteral("22"), QStringLiteral("2")));
    // A typed sex that is no number filters on -1, never on the typed text.
    EXPECT_FALSE(data->LocateBarnNo(QStringLiteral("21"), QStringLiteral("2 OR 1=1")));

    // The search by full key does not skip departed animals: it finds 201, which LocateBarnNo
    // passed over.
    ASSERT_TRUE(data->LocateAnimal(QStringLiteral("SE"), QString::number(Herd), QStringLiteral("2"),
                                   QStringLiteral("201"), QStringLiteral("20")));
    EXPECT_EQ(data->uteHarst.value(QStringLiteral("KDAKTIV")).toString(), QStringLiteral("U"));
}

TEST_F(FlintaDataModule, SeekBullByEachKind)
{
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_ras (IDRAS, BETEXTL, BETEXTK, KDAKTIV) VALUES"
                                            " (1, 'Svensk röd och vit', 'SRB', 1), (2, 'Holstein', 'SLB', 1)"));
    // The module is built again so that it starts with both breeds in place. The old one is
    // released first, since a plain assignment would construct the new module while the old one
    // still existed.
    data.reset();
    data = std::make_unique<TDataModule1>(*suite.db, *globals);
    // Bulls 2 and 3 agree in IDONR, IDSTAM and breed, and their names differ only in case, so the
    // occurrence number has to tell them apart.
    exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDONR, IDTJC, IDKODNR, IDSTAM, KDRASD2, BEDJUR) VALUES"
                        " (1, 10, 5, 100, 3000, 1, 'Adam'), (2, 20, 5, 200, 4000, 2, 'Bertil'),"
                        " (3, 20, 6, 100, 4000, 2, 'bertil')"));
    data->OpenTables(0);
    suite.db->SetIndex(data->uteTjur, QStringLiteral("IDONR"));
    // Kind 1 matches IDTJC-IDKODNR, kind 2 IDONR, kind 3 IDSTAM with the short breed text, and
    // kind 4 the name regardless of case. For example, 5-200 needs both parts: bull 1 also has
    // IDTJC 5 but IDKODNR 100, so bull 2 is found. 3000-slb fails because bull 1 is of breed SRB.
    const struct {
        int kind;
        const char *text;
        int occurrence;
        bool found;
        int id;
    } cases[] = {
        {1, "5-200", 1, true, 2}, {1, "6-100", 1, true, 3},   {1, "7-100", 1, false, 0}, {1, "-", 1, false, 0},
        {2, "20", 2, true, 3},    {2, "15", 1, false, 0},     {2, "", 1, false, 0},      {3, "4000-SLB", 1, true, 2},
        {3, "4000-SLB", 2, true, 3}, {3, "3000-slb", 1, false, 0}, {4, "BERTIL", 1, true, 2}, {4, "Cesar", 1, false, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(data->SeekBull(c.kind, QString::fromUtf8(c.text), c.occurrence), c.found) << c.kind << c.text;
        if (c.found) {
            EXPECT_EQ(data->uteTjur.value(QStringLiteral("ID")).toInt(), c.id) << c.kind << c.text;
        }
    }
    // The breed routines use the data module's breeds.
    EXPECT_EQ(RasCodeOfText(QStringLiteral("1 srb")), QStringLiteral("01"));
    EXPECT_EQ(RasCodeOfText(QStringLiteral("3 XYZ")), QString());
    EXPECT_EQ(RasText(2), QStringLiteral("SLB"));
    EXPECT_EQ(RasText(9), QStringLiteral("?"));
    // The letter selects how the text is cut. F drops the leading zeros of the middle number but
    // keeps those of the last; S turns the first two digits into a breed and skips the next three
    // characters; O reads two breed codes, 01 and 02; T splits after two and six characters. An
    // unknown letter gives an empty text.
    EXPECT_EQ(BullIdText(QStringLiteral("SE 00123456-0789"), QStringLiteral("F")), QStringLiteral("SE - 123456 - 0789"));
    EXPECT_EQ(BullIdText(QStringLiteral("01xxx123456"), QStringLiteral("S")), QStringLiteral("SRB 123456"));
    EXPECT_EQ(BullIdText(QStringLiteral("01021234"), QStringLiteral("O")), QStringLiteral("SRB SLB 1234"));
    EXPECT_EQ(BullIdText(QStringLiteral("AB1234567890"), QStringLiteral("T")), QStringLiteral("AB - 1234 - 567890"));
    EXPECT_EQ(BullIdText(QStringLiteral("AB1234567890"), QStringLiteral("X")), QString());
}

TEST_F(FlintaDataModule, ServiceTextsAreCalculated)
{
    // The pairs of KDINSBET and KDREDRHU cover the cases of kdkod: 0 repeats the service text, 2
    // gives Dräktig, 7 has no text and shows as the digit, and 1 stays empty.
    exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, DAINSBET, KDINSBET, KDREDRHU)"
                        " VALUES ('SE', ?, 1, 20, '2024-01-01', 2, 0), ('SE', ?, 2, 20, '2024-01-01', 5, 0),"
                        " ('SE', ?, 3, 20, '2024-01-01', 6, 2), ('SE', ?, 4, 20, '2024-01-01', 5, 7),"
                        " ('SE', ?, 5, 20, '2024-01-01', 1, 1)"),
         {Herd, Herd, Herd, Herd, Herd});
    data->OpenTables(0);
    suite.db->SetIndex(data->uteBetInsDr, QStringLiteral("BETIND"));
    QStringList seen;
    // Both texts are calculated for the current row, so they are read while stepping through the
    // table.
    for (data->uteBetInsDr.first(); !data->uteBetInsDr.eof(); data->uteBetInsDr.next())
        seen << data->uteBetInsDr.value(QStringLiteral("kdtinsbet")).toString() + u'/'
                    + data->uteBetInsDr.value(QStringLiteral("kdkod")).toString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Enstaka bet/Enstaka bet"), QStringLiteral("Beh/stat/spec/Beh/stat/spec"),
                                 QStringLiteral("Djurägarsemin/Dräktig"), QStringLiteral("Beh/stat/spec/7"),
                                 QStringLiteral("Semin/")}));
}

TEST_F(FlintaDataModule, UppdatSandQueuesOneRowPerServiceAndDayWhileUnsent)
{
    // The counter starts at 41, so the first queued row takes 42; the 3 is copied into IDSANDNR of
    // each queued row.
    exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = 41, IDSANDNR = 3"));
    exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, DAINSBET, KDINSBET, KDREDRHU)"
                        " VALUES ('SE', ?, 7, 20, '2024-02-01', 6, 0), ('SE', ?, 8, 20, '2024-02-01', 3, 0)"),
         {Herd, Herd});
    data->OpenTables(0);
    suite.db->SetIndex(data->uteBetInsDr, QStringLiteral("BETIND"));
    // UppdatSand gets no key and works on the current row of uteBetInsDr, so the service must be
    // located first. The ear number is enough here because each animal has one service. A failed
    // ASSERT leaves only the lambda, not the test.
    const auto save = [&](int ear, const QString &mode) {
        ASSERT_TRUE(LocateRecord(data->uteBetInsDr, QStringLiteral("IDONR"), {ear}));
        QStringList trace;
        RunInSqlTransaction(herd(), [&] { data->UppdatSand(mode, trace); });
        EXPECT_EQ(trace.first(), QStringLiteral("Start: Data.UppdatSand"));
        EXPECT_EQ(trace.last(), QStringLiteral("End: Data.UppdatSand"));
    };
    const QString queue = QStringLiteral("SELECT IDONR, KDTYP, IDLOPNR, KDKOEN, KDAENDR, IDSANDNR, DAHAND"
                                         " FROM yr_sandcdb ORDER BY ID");
    save(7, QStringLiteral("N"));
    save(7, QStringLiteral("AE")); // saved again the same day: still one row
    // This row gets 43, which shows that the repeated save of ear 7 used up no number.
    save(8, QString());
    EXPECT_EQ(rows(queue), (QStringList{QStringLiteral("7|SE|42|2|1|3|2024-02-01"),
                                        QStringLiteral("8|FB|43|2|1|3|2024-02-01")}));
    // Once sent, the next save queues a new row.
    exec(QStringLiteral("UPDATE yr_sandcdb SET DASAND = '2024-02-02' WHERE IDONR = 7"));
    save(7, QString());
    EXPECT_EQ(rows(queue).last(), QStringLiteral("7|SE|44|2|1|3|2024-02-01"));
    // The counter holds the last number given out: 41 plus three queued rows is 44.
    EXPECT_EQ(rows(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")), QStringList{QStringLiteral("44")});

    // Withdrawing takes back the unsent row only and never queues one.
    save(8, QStringLiteral("B"));
    // The second withdrawal finds nothing to remove and must still succeed. The counter stays at
    // 44, so number 43 of the removed row is not given back.
    save(8, QStringLiteral("B"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE IDONR = 8")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")), QStringList{QStringLiteral("44")});
}
