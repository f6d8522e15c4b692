// The test milking on a fixture herd: a new test from the milking cows with its sample
// candidates, the bottle numbering, the code rules of a row, the home consumption and
// the registration with its one transaction and its one unsent "PR" row.
#include "FlintaTestSupport.h"

#include "PrmData.h"

using namespace Flinta;

namespace {

// Runs TPrmData against the fixture herd's database and checks both what its methods return and
// which rows they leave in the tables. A typical test inserts cows, calls Open and then NewTest,
// which fills yr_mjolk from the herd. onCow then moves the uteMjolk cursor, and the setters for
// flags, codes and yields act on that current row. Registration also needs the report status and a
// complete header, which reportable() supplies.
class PrmDataTest : public FlintaHerdFixture {
protected:
    void SetUp() override
    {
        // The base comes first because data, suite and globals, used below, belong to the fixture.
        FlintaHerdFixture::SetUp();
        // Known starting values for the registration tests: with UPPDLOP at 10 the first "PR" row
        // gets running number 11, and its IDSANDNR is 3.
        exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = 10, IDSANDNR = 3"));
        data->OpenTables(0);
        prm = std::make_unique<TPrmData>(*data, *suite.db, *globals);
    }
    void TearDown() override
    {
        // prm was built on the fixture's data, database and globals, so it has to go before the
        // base takes them down.
        prm.reset();
        FlintaHerdFixture::TearDown();
    }
    // A milking cow: calved days ago (none when below 0), of an animal type.
    void cow(int earNo, int barnNo, int calvedDaysAgo = 60, int type = 0, bool milk = true, int sex = 2)
    {
        // The ear number goes into IDONR and the barn number into IDBONR. Tests find milking rows
        // by barn number through onCow, while yr_sin and yr_harst are checked by ear number.
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                            " KVKALV, DASENKALVN, KDDJURTYP, KDMJOLKPR) VALUES ('SE', ?, ?, ?, 20, ?, 'A', '2020-01-01',"
                            " 2, ?, ?, ?)"),
             {Herd, earNo, sex, barnNo, calvedDaysAgo < 0 ? QVariant() : QVariant(daysAgo(calvedDaysAgo)), type, milk});
    }
    void dryOff(int earNo, int daysBefore)
    {
        // Country, sex 2 and year 20 must match what cow() writes, otherwise the drying off
        // belongs to no animal in the herd.
        exec(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND) VALUES ('SE', ?, ?, 2, 20, ?)"),
             {Herd, earNo, daysAgo(daysBefore)});
    }
    QString daysAgo(int days) const { return today.addDays(-days).toString(Qt::ISODate); }
    // Moves the cursor as well as answering. Callers assert the result, since after a failed
    // search a setter would work on some other row or none.
    bool onCow(int barnNo) { return prm->uteMjolk.locate(QStringLiteral("IDBONR"), barnNo); }
    QStringList numbers()
    {
        // Sorted by ANSIST before barn number, so the list shows the bottle order and a cow that
        // was moved last appears last. A dash stands for no number.
        return rows(QStringLiteral("SELECT IDBONR, IFNULL(IDKOPPNR, '-') FROM yr_mjolk ORDER BY ANSIST, IDBONR"));
    }
    // Status "Rapportera" with the given yields entered.
    TPrmHeader reportable()
    {
        // Only the status is written to the database here. The other values live in the returned
        // header until the caller passes it on.
        prm->WriteStatus(psReport);
        TPrmHeader header = prm->LoadHeader();
        header.Reporter = QStringLiteral("Anna");
        header.DateText = daysAgo(1);
        header.EveningTime = QStringLiteral("1730");
        header.MorningTime = QStringLiteral("530");
        header.EveningAnalysis = header.MorningAnalysis = true;
        return header;
    }

    // Read once per test object, so the inserted dates and the expected ones agree even if
    // midnight passes during the test.
    const QDate today = QDate::currentDate();
    std::unique_ptr<TPrmData> prm;
};

TEST_F(PrmDataTest, ANewTestTakesTheMilkingCowsWithTheirSampleCandidates)
{
    cow(401, 1, 3);               // calved 3 days ago
    cow(402, 2, 4);               // calved 4 days ago
    cow(403, 3, 100);             // dried off after the latest calving
    dryOff(403, 20);
    cow(404, 4, 100);             // dried off before the latest calving
    dryOff(404, 200);
    cow(405, 5, 100, 8);          // nurse cow
    cow(406, 6, 100, 0, false);   // not milk recorded
    cow(407, 7, 100, 0, true, 1); // a male is no milking cow
    // Leftovers from an earlier test: barn number 99 and the yr_mjbarhet row must both be gone
    // after NewTest.
    exec(QStringLiteral("INSERT INTO yr_mjolk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR) VALUES ('SE', 1, 1, 2, 1, 99)"));
    exec(QStringLiteral("INSERT INTO yr_mjbarhet (IDBONR) VALUES (1)"));
    prm->Open();
    prm->NewTest(pmCreate, today);

    // Calving 3 days ago rules out a sample but 4 days does not. Cow 3 dried off 20 days ago,
    // after calving 100 days ago, so she gets no bottle; cow 4 dried off 200 days ago, before that
    // calving, so she counts as milking. The nurse cow is listed with code 4 and no bottle.
    // Bottles run 1, 2 over the flagged cows only, and cows 6 and 7 are absent.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDBONR, KDKOPP, IFNULL(IDKOPPNR, '-'), IFNULL(KDDIV1, '-'),"
                                  " IFNULL(BEKOMM, '-'), IFNULL(DAHAEND, '-') FROM yr_mjolk ORDER BY IDBONR")),
              (QStringList{QStringLiteral("1|0|-|-|Kalvning inom 4 dagar|") + daysAgo(3),
                           QStringLiteral("2|1|1|-|-|-"),
                           QStringLiteral("3|0|-|-|Sinlagd|") + daysAgo(20),
                           QStringLiteral("4|1|2|-|-|-"),
                           QStringLiteral("5|0|-|4|-|-")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_mjbarhet")), QStringList{QStringLiteral("0")});
    // One header row, with today as its creation date and no test date yet; DAPROVN stays null
    // until registration.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), IFNULL(DAPROVN, '-'), DASKAPAD, KDMETOD, KDSTATUS FROM yr_prhuvud")),
              QStringList{QStringLiteral("1|-|%1|0|0").arg(today.toString(Qt::ISODate))});
    EXPECT_EQ(prm->RowCount(), 5);
    EXPECT_EQ(prm->BottleNoCount(), 2);
    EXPECT_EQ(prm->YieldCount(), 0);
    // "Övrigt" joins the day and the comment.
    ASSERT_TRUE(onCow(3));
    EXPECT_EQ(prm->uteMjolk.value(QStringLiteral("HAENDKOMM")).toString(), daysAgo(20) + QStringLiteral(" Sinlagd"));

    // Adding a listed cow again only warns.
    EXPECT_EQ(prm->AddAnimal(QStringLiteral("2-2*20"), today), QStringLiteral("Löpnummer 2 finns redan i tabellen!"));
    // The key is made of sex, barn number and year, so 1-7*20 is the male with barn number 7.
    // NewTest left him out, but he can be added by hand, which takes the rows from 5 to 6.
    EXPECT_TRUE(prm->AddableAnimals(false).contains(QStringLiteral("1-7*20")));
    EXPECT_EQ(prm->AddAnimal(QStringLiteral("1-7*20"), today), QString());
    EXPECT_EQ(prm->RowCount(), 6);
}

TEST_F(PrmDataTest, ANewTestThatFailsLeavesThePreviousTest)
{
    cow(401, 1);
    prm->Open();
    prm->NewTest(pmCreate, today);
    const QStringList before = rows(QStringLiteral("SELECT * FROM yr_mjolk"));
    const QStringList header = rows(QStringLiteral("SELECT * FROM yr_prhuvud"));
    // A second cow and a yr_mjbarhet row make a half-finished new test visible: it would show two
    // milking rows or an emptied yr_mjbarhet.
    cow(402, 2);
    exec(QStringLiteral("INSERT INTO yr_mjbarhet (IDBONR) VALUES (1)"));
    // The trigger lets the other tables be changed and fails only when the new header is inserted,
    // so work already done has to be rolled back.
    exec(QStringLiteral("CREATE TRIGGER no_header BEFORE INSERT ON yr_prhuvud BEGIN SELECT RAISE(ABORT, 'nej'); END"));
    EXPECT_THROW(prm->NewTest(pmReadWrite, today), std::exception);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM yr_mjolk")), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM yr_prhuvud")), header);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_mjbarhet")), QStringList{QStringLiteral("1")});
    // The object must fall back too, not just the database: the method stays the old one although
    // pmReadWrite was asked for, and the row count is still 1.
    EXPECT_EQ(prm->Method, pmCreate);
    EXPECT_EQ(prm->RowCount(), 1);
}

TEST_F(PrmDataTest, MethodZeroNumbersTheFlaggedCowsInOrder)
{
    for (int n = 1; n <= 4; ++n)
        cow(410 + n, n);
    prm->Open();
    prm->NewTest(pmCreate, today);
    EXPECT_EQ(numbers(), (QStringList{"1|1", "2|2", "3|3", "4|4"}));

    // Clearing a flag renumbers the rest.
    ASSERT_TRUE(onCow(2));
    prm->SetSampleFlag(false);
    // Cow 2 loses her number and the gap closes: 3 becomes 2 and 4 becomes 3.
    EXPECT_EQ(numbers(), (QStringList{"1|1", "2|-", "3|2", "4|3"}));
    // "Lägg sist": the moved cow gets the highest number.
    ASSERT_TRUE(onCow(1));
    prm->MoveLast();
    // The cursor follows the moved cow, so further edits still concern her.
    EXPECT_EQ(prm->uteMjolk.value(QStringLiteral("IDBONR")).toInt(), 1);
    // Cow 2 keeps her place but has no number, so the numbers run 1 to 3 over cows 3, 4 and 1.
    EXPECT_EQ(numbers(), (QStringList{"2|-", "3|1", "4|2", "1|3"}));

    // The tank bottles follow the highest number.
    TPrmHeader header = prm->LoadHeader();
    // The highest cow bottle is 3, so the tanks get 4 and 5. With kind 0 the first tank takes no
    // bottle and the second moves down to 4.
    header.Tank1Kind = 2;
    header.Tank2Kind = 5;
    prm->SuggestTankBottles(header);
    EXPECT_EQ(header.Tank1Bottle, QStringLiteral("4"));
    EXPECT_EQ(header.Tank2Bottle, QStringLiteral("5"));
    header.Tank1Kind = 0;
    prm->SuggestTankBottles(header);
    EXPECT_EQ(header.Tank1Bottle, QString());
    EXPECT_EQ(header.Tank2Bottle, QStringLiteral("4"));
}

TEST_F(PrmDataTest, CodesAndYieldsChangeTheRow)
{
    cow(421, 1);
    cow(422, 2);
    prm->Open();
    prm->NewTest(pmReadWrite, today);
    prm->WriteStatus(psReport);
    // Reads the current row at each call, so the answers follow both the cursor and the setters.
    const auto value = [&](const char *field) { return prm->uteMjolk.value(QString::fromLatin1(field)); };

    // Method 1: code 2 on a flagged cow clears the flag and her bottle number.
    ASSERT_TRUE(onCow(1));
    // The number is set by hand so that there is one to lose when code 2 is given.
    prm->SetBottleNumber(1);
    ASSERT_TRUE(value("KDKOPP").toBool());
    prm->SetDivCode(1, 2);
    EXPECT_FALSE(value("KDKOPP").toBool());
    EXPECT_TRUE(value("IDKOPPNR").isNull());
    EXPECT_TRUE(prm->FieldEditable(QStringLiteral("DASIN")));
    prm->SetDryOffDate(today);
    EXPECT_EQ(value("DASIN").toDate(), today);
    // Another code empties the drying-off date.
    prm->SetDivCode(1, 3);
    EXPECT_TRUE(value("DASIN").isNull());
    EXPECT_FALSE(prm->FieldEditable(QStringLiteral("DASIN")));

    // Code 5 keeps the flag of a cow with a yield and clears it without one.
    ASSERT_TRUE(onCow(2));
    // The return value is a warning that the day's total is too high, not a refusal. 45.5 + 54.5 =
    // 100.0 gives true and is stored all the same; 45.5 + 54.4 = 99.9 gives false.
    EXPECT_FALSE(prm->SetYield(QStringLiteral("KGMJKV"), 45.5));
    prm->SetDivCode(1, 5);
    EXPECT_TRUE(value("KDKOPP").toBool());
    EXPECT_TRUE(prm->SetYield(QStringLiteral("KGMJMO"), 54.5)); // 100.0 kg: too high, kept
    EXPECT_DOUBLE_EQ(value("KGMJDY").toDouble(), 100.0);
    EXPECT_FALSE(prm->SetYield(QStringLiteral("KGMJMO"), 54.4));
    EXPECT_EQ(prm->YieldCount(), 1);
    // Yields back to 0 empty codes 3 and 20.
    prm->SetDivCode(1, 20);
    // Both milkings are emptied; afterwards the day's total is null rather than 0, and code 20 is
    // gone.
    prm->SetYield(QStringLiteral("KGMJMO"), QVariant());
    prm->SetYield(QStringLiteral("KGMJKV"), QVariant());
    EXPECT_TRUE(value("KDDIV1").isNull());
    EXPECT_TRUE(value("KGMJDY").isNull());
    // The same code as before on the same cow, but now without a yield, so this time the flag
    // goes.
    prm->SetDivCode(1, 5);
    EXPECT_FALSE(value("KDKOPP").toBool());

    // Method 0 with "Rapportera": the codes leave the flag alone.
    prm->NewTest(pmCreate, today);
    prm->WriteStatus(psReport);
    ASSERT_TRUE(onCow(1));
    // The same call cleared the flag and the bottle under method 1; here cow 1 keeps both.
    prm->SetDivCode(1, 2);
    EXPECT_TRUE(value("KDKOPP").toBool());
    EXPECT_EQ(value("IDKOPPNR").toInt(), 1);
}

TEST_F(PrmDataTest, HomeConsumptionGoesIntoTheHeader)
{
    prm->Open();
    const QDate first(today.year(), today.month(), 1);
    // Twelve in the current month, 0.2 + 0.2 = 0.4 in the month before, and 7 three months back.
    // Neither the running month nor the 0.4 is reported, so only the 7 comes out, in the second
    // place.
    exec(QStringLiteral("INSERT INTO yr_mjkred (DAMJK, KGHUSH) VALUES (?, 12), (?, 0.2), (?, 0.2), (?, 7)"),
         {first, first.addMonths(-1), first.addMonths(-1).addDays(1), first.addMonths(-3)});
    THomeConsumption result = prm->BerHemfbr(today);
    EXPECT_FALSE(result.Month1);
    ASSERT_TRUE(result.Month2);
    EXPECT_EQ(*result.Month2, first.addMonths(-3).month());
    // BerHemfbr has also stored its result: the loaded header shows it without a SaveHeader. Month
    // 0 with an empty amount means nothing to report.
    TPrmHeader header = prm->LoadHeader();
    EXPECT_EQ(header.HfMonth1, 0);
    EXPECT_EQ(header.HfKg1, QString());
    EXPECT_EQ(header.HfMonth2, first.addMonths(-3).month());
    EXPECT_EQ(header.HfKg2, QStringLiteral("7"));

    // Only the current month's 12 remains, which is not reported, so both places are empty.
    exec(QStringLiteral("DELETE FROM yr_mjkred WHERE DAMJK < ?"), {first});
    result = prm->BerHemfbr(today);
    EXPECT_FALSE(result.Month1 || result.Month2);
}

TEST_F(PrmDataTest, TheHeaderKeepsWhatTheControlsShow)
{
    prm->Open();
    TPrmHeader header;
    header.Reporter = QStringLiteral("Anna");
    header.WithoutAnalyses = true;
    header.PrevMonthFree = true;
    header.EveningTime = QStringLiteral("530");
    header.EveningAnalysis = true;
    header.Tank1Kind = 5;
    header.Tank1Bottle = QStringLiteral("12");
    header.Tank2Kind = 3;
    header.HfMonth1 = 4;
    header.HfKg1 = QStringLiteral("30");
    header.DateText = daysAgo(2);
    prm->SaveHeader(header, false, today);
    // The time 530 is stored as the number 53000, hours, minutes and seconds run together, and an
    // empty time as 0. DAPROVN stays null because SaveHeader was called with false, even though
    // DateText is filled in.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDSLAG, KDBESUPP, TIMJKV, TIMJMO, KDTANK1, KDTANK2, IDKOPPNR1,"
                                  " IFNULL(IDKOPPNR2, '-'), IFNULL(DAPROVN, '-'), DARAPP FROM yr_prhuvud")),
              QStringList{QStringLiteral("4|7|53000|0|31|47|12|-|-|") + today.toString(Qt::ISODate)});
    const TPrmHeader shown = prm->LoadHeader();
    // The stored number comes back padded to four digits, and 0 comes back as an empty text.
    EXPECT_EQ(shown.EveningTime, QStringLiteral("0530"));
    EXPECT_EQ(shown.MorningTime, QString());
    EXPECT_TRUE(shown.WithoutAnalyses);
    EXPECT_EQ(shown.Tank1Kind, 5);
    EXPECT_EQ(shown.Tank2Kind, 3);
    EXPECT_EQ(shown.HfMonth1, 4);
    EXPECT_EQ(shown.RegisteredText, QString());

    // With true the date is kept and the header counts as registered. Only the evening analysis is
    // ticked, hence "Kv" alone after the date.
    prm->SaveHeader(header, true, today);
    EXPECT_EQ(prm->LoadHeader().RegisteredText, daysAgo(2) + QStringLiteral(", Kv"));
}

TEST_F(PrmDataTest, RegistrationChecksInTheirOrder)
{
    cow(431, 1);
    cow(432, 2);
    prm->Open();
    prm->NewTest(pmCreate, today);
    TPrmHeader header = prm->LoadHeader();
    // With status "Förbered" it stops at the status, whatever comes after.
    header.Reporter = QStringLiteral("Anna");
    header.DateText = daysAgo(1);
    // Reporter and date are filled in so that neither of them can be the reason for the stop.
    EXPECT_EQ(prm->RegistrationChecks(header, today).Message, QStringLiteral("Metodstatus måste vara 'Rapportera'"));

    header = reportable();
    // Each case changes a fresh copy of a header that passes, so the message can be traced to that
    // one change.
    const struct {
        const char *name;
        std::function<void(TPrmHeader &)> change;
        QString message;
    } cases[] = {
        {"reporter", [](TPrmHeader &h) { h.Reporter = QStringLiteral("  "); }, "'Inrapporterad av' måste anges"},
        {"date", [](TPrmHeader &h) { h.DateText.clear(); }, "Datum måste anges"},
        {"tomorrow", [this](TPrmHeader &h) { h.DateText = today.addDays(1).toString(Qt::ISODate); },
         "Datum efter dagens datum"},
        {"one box, no morning time",
         [](TPrmHeader &h) {
             // The evening box is still ticked, and that is enough to demand both times.
             h.MorningAnalysis = false;
             h.MorningTime.clear();
         },
         "Tidpunkt måste anges på formen TTMM (0001-2400)"},
        {"tank bottle without kind", [](TPrmHeader &h) { h.Tank2Bottle = QStringLiteral("9"); },
         "Antal mål för tankprov 2 saknas"},
        {"tank kind without bottle", [](TPrmHeader &h) { h.Tank1Kind = 1; }, "Koppnummer för tankprov 1 saknas"},
        {"tank bottle n+2", [](TPrmHeader &h) {
             // The two cows have bottles 1 and 2, so the first tank bottle should be 3. Number 4
             // leaves a gap, and the message names the missing 3.
             h.Tank1Kind = 1;
             h.Tank1Bottle = QStringLiteral("4");
         },
         "Koppnummer 3 saknas"},
        {"all well", [](TPrmHeader &) {}, QString()},
        {"no times, no boxes, no yields", [](TPrmHeader &h) {
             // With no box ticked the times may be empty, as long as no cow has a yield; the yield
             // entered further down turns the unticked boxes into a failure.
             h.EveningAnalysis = h.MorningAnalysis = false;
             h.EveningTime.clear();
             h.MorningTime.clear();
         },
         QString()},
    };
    for (const auto &c : cases) {
        TPrmHeader changed = header;
        c.change(changed);
        EXPECT_EQ(prm->RegistrationChecks(changed, today).Message, c.message) << c.name;
    }

    // A yield with neither box ticked in an ordinary test.
    ASSERT_TRUE(onCow(1));
    prm->SetYield(QStringLiteral("KGMJKV"), 10.0);
    header.EveningAnalysis = header.MorningAnalysis = false;
    EXPECT_EQ(prm->RegistrationChecks(header, today).Message, QStringLiteral("Inget analysuttag markerat"));
    // Marking the test as without analyses lifts that demand, with both boxes still unticked.
    header.WithoutAnalyses = true;
    EXPECT_EQ(prm->RegistrationChecks(header, today).Message, QString());

    // Cow 2 has a bottle and no yield; a drying off without its date is named.
    EXPECT_EQ(prm->BottlesWithoutYield(header), std::make_pair(1, QVariant(2)));
    EXPECT_EQ(prm->YieldsWithoutBottle(header).first, 0);
    ASSERT_TRUE(onCow(2));
    // Code 2 explains the missing yield, so cow 2 is no longer counted. It brings a new demand,
    // the drying-off date, and IdBonr tells which row lacks it.
    prm->SetDivCode(1, 2);
    EXPECT_EQ(prm->BottlesWithoutYield(header).first, 0);
    const TPrmCheck dryOff = prm->RegistrationChecks(header, today);
    EXPECT_EQ(dryOff.Message, QStringLiteral("Sindatum saknas"));
    EXPECT_EQ(dryOff.IdBonr.toInt(), 2);
}

TEST_F(PrmDataTest, CodeConflictsAreCheckedForMethodsOneAndTwo)
{
    cow(441, 1);
    cow(442, 2);
    prm->Open();
    prm->NewTest(pmBarcode, today);
    prm->WriteStatus(psReport);
    ASSERT_TRUE(onCow(2));
    prm->SetYield(QStringLiteral("KGMJKV"), 10.0);
    // Code 4 goes into the second code field of a cow with a yield of 10.0, and the message names
    // that field.
    prm->SetDivCode(2, 4);
    TPrmCheck check = prm->CheckDivCodeConflicts();
    EXPECT_EQ(check.Message, QStringLiteral("Konflikt mellan avkastning och Div kod 2"));
    EXPECT_EQ(check.IdBonr.toInt(), 2);
    // Both code fields now conflict, and the first one is reported.
    prm->SetDivCode(1, 4);
    EXPECT_EQ(prm->CheckDivCodeConflicts().Message, QStringLiteral("Konflikt mellan avkastning och Div kod 1"));
    // Only the method changes, the rows stay as they are, so the silence comes from the method
    // alone.
    prm->Method = pmCreate;
    EXPECT_FALSE(prm->CheckDivCodeConflicts().IsFailure());
}

TEST_F(PrmDataTest, RegisteringWritesTimesDryingOffsNurseCowsAndOnePRRow)
{
    cow(451, 1);
    cow(452, 2);
    cow(453, 3);
    // Cow 451 already has the date that is entered below, while cow 452 has an older one. One must
    // not get a duplicate and the other must get a new row.
    exec(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND) VALUES"
                        " ('SE', ?, 451, 2, 20, '2024-03-01'), ('SE', ?, 452, 2, 20, '2023-05-10')"),
         {Herd, Herd});
    prm->Open();
    prm->NewTest(pmCreate, today);
    TPrmHeader header = reportable();
    for (int barnNo : {1, 2}) {
        ASSERT_TRUE(onCow(barnNo));
        prm->SetDivCode(1, 2);
        prm->SetDryOffDate(QDate(2024, 3, 1));
    }
    ASSERT_TRUE(onCow(3));
    // Code 4 makes cow 453 a nurse cow in the herd table, KDDJURTYP 8, when the test is
    // registered.
    prm->SetDivCode(1, 4);

    prm->RegisterAll(header, today);
    EXPECT_EQ(rows(QStringLiteral("SELECT DAPROVN, KDANKVDAPR, KDANMODAPR FROM yr_prhuvud")),
              QStringList{daysAgo(1) + QStringLiteral("|1|1")});
    // DISTINCT giving a single row proves that all three cows got the same times: 1730 became
    // 173000 and 530 became 53000.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT TIMJKV, TIMJMO FROM yr_mjolk")),
              QStringList{QStringLiteral("173000|53000")});
    // Cow 1's latest drying off is that day already; cow 2's is older.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR, DAHAND FROM yr_sin ORDER BY IDONR, DAHAND")),
              (QStringList{"451|2024-03-01", "452|2023-05-10", "452|2024-03-01"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR FROM yr_harst WHERE KDDJURTYP = 8")), QStringList{"453"});
    // Running number 11 is UPPDLOP 10 plus one. The animal columns are 0 because the row concerns
    // the whole test and no single cow, and an empty DASAND marks it as unsent.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDLOPNR, IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, KDAENDR, KDTYP, IDSANDNR,"
                                  " DAHAND, IFNULL(DASAND, '-') FROM yr_sandcdb")),
              QStringList{QStringLiteral("11|7|123456|0|0|0|1|PR|3|") + daysAgo(1) + QStringLiteral("|-")});

    // Again before the sending: the one unsent row takes the new date.
    header.DateText = today.toString(Qt::ISODate);
    prm->RegisterAll(header, today);
    EXPECT_EQ(rows(QStringLiteral("SELECT IDLOPNR, DAHAND FROM yr_sandcdb")),
              QStringList{QStringLiteral("11|") + today.toString(Qt::ISODate)});
    // After the sending a new row with a new running number.
    exec(QStringLiteral("UPDATE yr_sandcdb SET DASAND = ?"), {today});
    prm->RegisterAll(header, today);
    EXPECT_EQ(rows(QStringLiteral("SELECT IDLOPNR, IFNULL(DASAND, '-') FROM yr_sandcdb ORDER BY ID")),
              (QStringList{QStringLiteral("11|") + today.toString(Qt::ISODate), QStringLiteral("12|-")}));
    // Three registrations used two numbers, 11 and 12: updating the unsent row did not take a new
    // one.
    EXPECT_EQ(rows(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")), QStringList{QStringLiteral("12")});
}

TEST_F(PrmDataTest, ARegistrationThatFailsWritesNothing)
{
    cow(461, 1);
    cow(462, 2);
    prm->Open();
    prm->NewTest(pmCreate, today);
    TPrmHeader header = reportable();
    for (int barnNo : {1, 2}) {
        ASSERT_TRUE(onCow(barnNo));
        prm->SetDivCode(1, 2);
        prm->SetDryOffDate(today);
    }
    // Covers the header, the milking rows, the drying offs, the outgoing rows and the journal with
    // the running number, so a trace left in any of them makes the comparison fail.
    const auto snapshot = [&] {
        return rows(QStringLiteral("SELECT * FROM yr_prhuvud")) + rows(QStringLiteral("SELECT * FROM yr_mjolk")) +
               rows(QStringLiteral("SELECT * FROM yr_sin")) + rows(QStringLiteral("SELECT * FROM yr_sandcdb")) +
               rows(QStringLiteral("SELECT * FROM yr_besjourn"));
    };
    const QStringList before = snapshot();
    // The second drying off fails, after the first cow's was written.
    exec(QStringLiteral("CREATE TRIGGER second_fails BEFORE INSERT ON yr_sin WHEN NEW.IDONR = 462 BEGIN"
                        " SELECT RAISE(ABORT, 'disken är full'); END"));
    // The exception must reach the caller, and by then the first cow's drying off must have been
    // rolled back along with everything else.
    EXPECT_THROW(prm->RegisterAll(header, today), std::exception);
    EXPECT_EQ(snapshot(), before);
    // The header must not read as registered either, or the user would take the failed attempt for
    // a finished one.
    EXPECT_TRUE(prm->LoadHeader().RegisteredText.isEmpty());
}

} // namespace
