// The posters of services, drying off, diseases and body condition: what reaches the herd
// register's event tables and the send queue.
#include "EventRecords.h"
#include "PostingFixture.h"

using namespace Ulmora;

namespace {

// Cows 30 and 31, each with equal ear and barn number, stand in the herd before each test. A test
// stores import rows, posts them in one or more runs, then reads the register tables, the queue
// yr_sandcdb and the statuses left on the import rows.
class PostingServices : public PostingFixture {
protected:
    void SetUp() override
    {
        PostingFixture::SetUp();
        animal(30, "A", 2, "INK", 30);
        animal(31, "A", 2, "INK", 31);
    }
    // A negative day leaves that date unset, which decides what the event means: start 20 without
    // an end opens a free mating period, end 5 without a start closes one, and 6 with 6 is a
    // single covering.
    void covering(int ear, int startDaysAgo, int endDaysAgo, int dateKind = -1)
    {
        TDDBeteckning c;
        base(c, ear, ear);
        if (startDaysAgo >= 0)
            c.SetEventDate(daysAgo(startDaysAgo));
        if (endDaysAgo >= 0)
            c.SetCoveringEndDate(daysAgo(endDaysAgo));
        c.SetCoveringDateKind(dateKind);
        // No bull identity is set, so the breed alone names the sire and posting gives kind S with
        // 01SWE.
        c.SetSireBreed(1);
        store(c);
    }
    static QString ago(int days) { return QDate::currentDate().addDays(-days).toString(Qt::ISODate); }
};

// Kind F is built of the country, a blank, eight digits of herd, a 1 and four digits of ear
// number: SE-012345-0789 becomes SE, 00012345, 1, 0789. A numeric prefix fills the first two of
// the eight digits and the country becomes SE, so 07-123456-0012 gives SE 0712345610012. Kind S is
// the breed in two digits before SWE, with 00 for -1.
TEST(BullIdFields, KindAndIdentifierOfACoveringBull)
{
    struct Case {
        const char *identity;
        int breed;
        const char *kind, *identifier;
    };
    const Case cases[] = {
        {"", 1, "S", "01SWE"},                          // known only by its breed
        {"", -1, "S", "00SWE"},
        {"SE-012345-0000", 12, "S", "12SWE"},           // no ear number: the breed
        {"SE-012345-0789", 1, "F", "SE 0001234510789"}, // a Swedish bull
        {"07-123456-0012", 1, "F", "SE 0712345610012"}, // an association number
        {"DK-123456-0012", 1, "F", "DK 0012345610012"},
    };
    for (const Case &c : cases) {
        QString kind, identifier;
        TPostToYr::BullIdFields(QString::fromLatin1(c.identity), c.breed, kind, identifier);
        EXPECT_EQ(kind, QString::fromLatin1(c.kind)) << c.identity;
        EXPECT_EQ(identifier, QString::fromLatin1(c.identifier)) << c.identity;
        if (kind == QLatin1String("F")) {
            EXPECT_EQ(identifier.size(), 16);
        }
    }
}

TEST_F(PostingServices, FreeMatingPeriodOpensClosesOnceAndQueuesItsRowOnce)
{
    covering(30, 20, -1);
    EXPECT_TRUE(post());
    // An open period is KDINSBET 3 with no end in DASDATBP; the closing below fills that column.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDINSBET, DAINSBET, DASDATBP, KDTYPIDF, BETJURID FROM yr_betinsdr")),
              QStringList{QStringLiteral("3|%1|NULL|S|01SWE").arg(ago(20))});
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP, DAHAND FROM yr_sandcdb")), QStringList{QStringLiteral("FB|%1").arg(ago(20))});

    // Closed twice in one run: the first closing is posted and rides on the unsent "FB"
    // row; the second finds the period closed.
    covering(30, -1, 5);
    covering(30, -1, 4);
    EXPECT_TRUE(post());
    EXPECT_TRUE(rejected);
    // The first row is the opening, already posted, so it is left out. The order in which the run
    // takes the two closings is not fixed here: sorting puts the posted one first, and either end
    // date is accepted below.
    QStringList closings = statuses("um_impinsbet").mid(1);
    closings.sort();
    EXPECT_EQ(closings.value(0), QStringLiteral("0|"));
    EXPECT_TRUE(closings.value(1).startsWith(QStringLiteral("2|Senaste fribetäckningsperiod har "))) << closings.value(1).toStdString();
    const QString end = value(QStringLiteral("SELECT DASDATBP FROM yr_betinsdr")).toString();
    EXPECT_TRUE(end == ago(5) || end == ago(4));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")).toInt(), 1);

    // Cow 31's period row was sent before the closing: a new "FB" row with the period's start.
    covering(31, 12, -1);
    EXPECT_TRUE(post());
    // A date in DASAND makes the rows count as sent, so the closing can no longer ride on the
    // waiting FB row.
    exec(QStringLiteral("UPDATE yr_sandcdb SET DASAND = '2025-01-01'"));
    covering(31, -1, 2);
    EXPECT_TRUE(post());
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP, DAHAND, DASAND FROM yr_sandcdb WHERE IDONR = 31 ORDER BY ID")),
              (QStringList{QStringLiteral("FB|%1|2025-01-01").arg(ago(12)), QStringLiteral("FB|%1|NULL").arg(ago(12))}));
}

TEST_F(PostingServices, SingleCoveringAndCoveringWithPregnancyResult)
{
    // Start and end on one day give KDINSBET 2, queued as EB, with DASDATBP left empty. The second
    // event has date kind 2: it becomes KDINSBET 5 with that 2 in KDREDRHU, keeps its end date and
    // is queued as DR.
    covering(30, 6, 6);
    covering(31, 9, 8, 2);
    EXPECT_TRUE(post());
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR, KDINSBET, DASDATBP, KDREDRHU FROM yr_betinsdr ORDER BY IDONR")),
              (QStringList{QStringLiteral("30|2|NULL|NULL"), QStringLiteral("31|5|%1|2").arg(ago(8))}));
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR, KDTYP FROM yr_sandcdb ORDER BY IDONR")),
              (QStringList{QStringLiteral("30|EB"), QStringLiteral("31|DR")}));
}

TEST_F(PostingServices, CoveringBullNameIsLookedUpByTheBullsOwnIdentity)
{
    // The second bull has the cow's own herd and ear number, 123456 and 30, so a lookup with her
    // identity would find the wrong name. The register holds plain numbers: 012345 and 0789 must
    // match 12345 and 789.
    exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDFOR, IDBES, IDONR, BEDJUR) VALUES (1, 'SE', 12345, 789, 'Bamse'), "
                        "(2, 'SE', 123456, 30, 'Fel tjur')"));
    TDDBeteckning c;
    base(c, 30, 30);
    c.SetEventDate(daysAgo(3));
    c.SetCoveringEndDate(daysAgo(3));
    c.SetCoveringBullId(QStringLiteral("SE-012345-0789"));
    store(c);
    EXPECT_TRUE(post());
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYPIDF, BETJURID, BETJURNAMN FROM yr_betinsdr")),
              QStringList{QStringLiteral("F|SE 0001234510789|Bamse")});
}

TEST_F(PostingServices, InseminationWithMixedSemenUsesADoseOfTheBull)
{
    // Both rows are bull 12-345 and differ in KDKONSSORT, so the identity alone cannot choose
    // between them. With bull number 6666 the dose is taken from sort 1, which goes from 5 to 4
    // while the other stays at 9.
    exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDTJC, IDKODNR, KDKONSSORT, BEDJUR, ANTDOSER) "
                        "VALUES (1, 12, 345, '1', 'Blandning', 5), (2, 12, 345, '0', 'Ren', 9)"));
    TDDSeminering s;
    base(s, 30, 30);
    s.SetEventDate(daysAgo(2));
    s.SetTechnicianNumber(QStringLiteral(" 123 "));
    s.SetBullSemenId(QStringLiteral("12-345"));
    s.SetBullNumber(6666);
    s.SetHeatStrength(2);
    store(s);
    EXPECT_TRUE(post());
    // BETJURID joins 12, 0345 and 006666, the last two padded to four and six digits. The blanks
    // around the technician's number are gone in IDTJM.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDINSBET, KDKONSSORT, KDTYPIDF, BETJURID, BETJURNAMN, IDTJM, KDBRUNST, IDBONR "
                                  "FROM yr_betinsdr")),
              QStringList{QStringLiteral("6|1|T|120345006666|Blandning|123|2|30")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, ANTDOSER FROM yr_tjur ORDER BY ID")),
              (QStringList{QStringLiteral("1|4"), QStringLiteral("2|9")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP, IDJOURNAL FROM yr_sandcdb")), QStringList{QStringLiteral("SE|NULL")});
}

TEST_F(PostingServices, PregnancyChecksAndInseminationsStayApartAndABullCodeOfAnotherFormIsKept)
{
    TDDSeminering s;
    base(s, 30, 30);
    s.SetEventDate(daysAgo(3));
    s.SetTechnicianNumber(QStringLiteral("123"));
    // This code does not fit the usual form, so it is kept as written, followed by a blank and the
    // bull number in six digits.
    s.SetBullSemenId(QStringLiteral("59531-3"));
    s.SetBullNumber(1234);
    s.SetHeatStrength(2);
    store(s);
    TDDDrUndSokn d;
    base(d, 31, 31);
    d.SetEventDate(daysAgo(2));
    d.SetTechnicianNumber(QStringLiteral("123"));
    d.SetPregnancyStatus(2);
    store(d);
    EXPECT_TRUE(post());
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR, KDINSBET, KDTYPIDF, BETJURID, KDREDRHU FROM yr_betinsdr ORDER BY IDONR")),
              (QStringList{QStringLiteral("30|6|T|59531-3 001234|NULL"), QStringLiteral("31|5|NULL|NULL|2")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR, KDTYP FROM yr_sandcdb ORDER BY IDONR")),
              (QStringList{QStringLiteral("30|SE"), QStringLiteral("31|DR")}));
    // The semen identity and the bull number come back for the export, in either form.
    const TDMU::TBullIdTexts other = TDMU::DecodeBetJurId(QStringLiteral("59531-3 001234"), QStringLiteral("T"));
    EXPECT_EQ(other.tseminid, QStringLiteral("59531-3"));
    EXPECT_EQ(other.tdfopnr, QVariant(1234));
    EXPECT_EQ(TDMU::DecodeBetJurId(QStringLiteral("59531-3"), QStringLiteral("T")).tseminid, QStringLiteral("59531-3"));
    const TDMU::TBullIdTexts usual = TDMU::DecodeBetJurId(QStringLiteral("120345006666"), QStringLiteral("T"));
    // The usual form comes back padded to four digits, even where the semen was entered as 12-345.
    EXPECT_EQ(usual.tseminid, QStringLiteral("12-0345"));
    EXPECT_EQ(usual.tdfopnr, QVariant(6666));
}

TEST_F(PostingServices, ServicesOfACowThatLeavesInTheSameRunAreKeptUpToHerDeparture)
{
    animal(40, "A", 2, "INK", 40);
    TDDSeminering before;
    fillInsemination(before, 40, 40, daysAgo(6));
    store(before);
    TDDDrUndSokn check;
    base(check, 40, 40);
    check.SetEventDate(daysAgo(4));
    check.SetTechnicianNumber(QStringLiteral("123"));
    check.SetPregnancyStatus(1);
    store(check);
    // Dated two days after the departure but stored before it, while the cow is still in the herd.
    // It therefore passes the validation in store() and has to be refused by the run itself.
    TDDSeminering after;
    fillInsemination(after, 40, 40, daysAgo(1));
    store(after);
    TDDUtgang departure;
    fillDeparture(departure, 40, 40, daysAgo(3));
    store(departure);
    EXPECT_TRUE(post());
    EXPECT_EQ(rows(QStringLiteral("SELECT DAINSBET, KDINSBET FROM yr_betinsdr ORDER BY DAINSBET")),
              (QStringList{QDate::currentDate().addDays(-6).toString(Qt::ISODate) + QStringLiteral("|6"),
                           QDate::currentDate().addDays(-4).toString(Qt::ISODate) + QStringLiteral("|5")}));
    EXPECT_EQ(value(QStringLiteral("SELECT KDAKTIV FROM yr_harst WHERE IDONR = 40")).toString(), QStringLiteral("U"));
    // The insemination after she left is refused, as before.
    EXPECT_EQ(rows(QStringLiteral("SELECT DAHAND, KDFELSTAT FROM um_impinsbet WHERE KDFELSTAT <> 0")),
              QStringList{QDate::currentDate().addDays(-1).toString(Qt::ISODate) + QStringLiteral("|2")});
}

TEST_F(PostingServices, ASecondBodyConditionScoreOfTheDayReplacesTheFirst)
{
    // Posting inside the loop makes two runs, so the second score meets a row of the same day
    // already in the register.
    for (double score : {2.5, 3.5}) {
        TDDHull h;
        base(h, 30, 30);
        h.SetItemValue(124, daysAgo(1));
        h.SetItemValue(125, score);
        store(h);
        EXPECT_TRUE(post());
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT DAHULL, KDHULL FROM yr_hull")), QStringList{QStringLiteral("%1|3.5").arg(ago(1))});
    // The register keeps one row, but each run queues its own: the unsent HU row is not reused,
    // unlike the FB row of a mating period.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP FROM yr_sandcdb")), (QStringList{QStringLiteral("HU"), QStringLiteral("HU")}));
}

TEST_F(PostingServices, ChecksThatFailMarkTheirRowsAndTheRunGoesOn)
{
    exec(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND) VALUES ('SE', 123456, 30, 2, 2020, ?)"),
         {ago(3)});
    TDDSinlaggning again;
    base(again, 30, 30);
    again.SetEventDate(daysAgo(3));
    again.SetDatabase(herd());
    // store() insists on Validate() returning 0, so this duplicate is written by hand: whatever
    // Validate() found is cleared and the row goes in as complete, status 3. Finding the duplicate
    // is then left to the run.
    again.Validate();
    dmu->uteImpSinSj->open();
    again.FelText.clear();
    again.Status = 0;
    ASSERT_TRUE(again.WriteImportRow(*dmu->uteImpSinSj, 3, true));
    TDDSjukdom disease;
    base(disease, 31, 31);
    disease.SetEventDate(daysAgo(3));
    disease.SetDiagnosisCode(73);
    store(disease);
    EXPECT_TRUE(post());
    EXPECT_TRUE(rejected);
    // Drying offs and diseases share um_impsinsj: the row with 0 is the disease, the one with 2
    // and a text the drying off.
    const QStringList rowsLeft = statuses("um_impsinsj");
    ASSERT_EQ(rowsLeft.size(), 2);
    EXPECT_TRUE(rowsLeft.contains(QStringLiteral("0|")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impsinsj WHERE KDFELSTAT = 2 AND FELTEXT <> ''")).toInt(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR, SJUKDOM FROM yr_sjuk")), QStringList{QStringLiteral("31|73")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sin")).toInt(), 1);
}

} // namespace
