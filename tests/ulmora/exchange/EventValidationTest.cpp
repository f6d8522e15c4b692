// The checks of imported events against a small herd: an animal register, a barn journal,
// the code tables and pending import rows. The own herd is SE-123456.
#include "AdisLines.h"
#include "EventRecords.h"
#include "UlmoraEventFixture.h"

using namespace Ulmora;

namespace {

using EventValidation = UlmoraEventFixture;

// Fills a purchase that Validate accepts as long as the journal and register do not object, so
// each test breaks just the property it is about. No database and no check digit are set: the
// caller must call SetDatabase before Validate, and a missing digit is computed there.
void fillPurchase(TDDInkop &p, int ear)
{
    // Ear 7 is padded to SE-123456-0007. Without the country and the dashes that is 1234560007,
    // the text the check digits below are computed from.
    p.SetAnimalId(QStringLiteral("SE-123456-%1").arg(ear, 4, 10, QLatin1Char('0')));
    p.SetRunningNumber(55);
    p.SetSexCode(2);
    p.SetEventDate(daysAgo(5));
    p.SetBirthDate(day(2020, 2, 1));
    p.SetBreed(1);
    p.SetSellerHerdNumber(654321);
    p.SetLactationNumber(2);
}

TEST_F(EventValidation, PurchaseRejectsUnusableIdentityAndChecksTheJournal)
{
    TDDInkop unusable;
    unusable.SetDatabase(herd());
    unusable.SetAnimalId(QStringLiteral("XX"));
    EXPECT_EQ(unusable.Validate(), rsRejected);
    EXPECT_EQ(unusable.FelText, QStringLiteral("Identitet saknas"));

    // The two journal rows differ only in ear and code, so the different outcomes for ears 7 and 8
    // come from the code: T-I leaves room for a purchase, INK does not.
    journal(1, 7, "+", "T-I", "2024-01-01");
    journal(2, 8, "+", "INK", "2024-01-01");
    TDDInkop tempIn;
    fillPurchase(tempIn, 7);
    tempIn.SetDatabase(herd());
    EXPECT_EQ(tempIn.Validate(), 0) << tempIn.FelText.toStdString();
    EXPECT_EQ(tempIn.FelText, QString());
    // Without a check digit it is computed and stored; the item does not stay flagged.
    EXPECT_EQ(tempIn.GetCheckDigit(), SeIdCheckDigit(QStringLiteral("1234560007")));
    EXPECT_EQ(tempIn.GetItemState(113), 0);
    // The breed given moves to the dam side.
    EXPECT_EQ(tempIn.GetDamSideBreed(), 1);
    EXPECT_EQ(tempIn.GetBreed(), -1);

    TDDInkop inHerd;
    fillPurchase(inHerd, 8);
    inHerd.SetDatabase(herd());
    // One more than the right digit, modulo 10, is wrong for every ear and still a single digit: a
    // right digit of 9 becomes 0.
    inHerd.SetCheckDigit((SeIdCheckDigit(QStringLiteral("1234560008")) + 1) % 10);
    inHerd.SetSexCode(1);
    inHerd.SetSellerHerdNumber(Herd);
    // The record has several faults at once. Status and text come from the check digit, yet the
    // seller in item 51 is marked too, so the checks do not stop at the first failure.
    EXPECT_EQ(inHerd.Validate(), rsMissing); // the wrong check digit flags item 113
    EXPECT_EQ(inHerd.FelText, QStringLiteral("Felaktig kontrollsiffra angiven"));
    EXPECT_EQ(inHerd.GetLactationNumber(), -1); // a male keeps no lactation number
    EXPECT_EQ(inHerd.GetItemState(51), rsCodeMismatch);

    // Same ear as before but without the other faults, which leaves the INK row in the journal as
    // the only reason for the collision.
    TDDInkop onlyJournal;
    fillPurchase(onlyJournal, 8);
    onlyJournal.SetDatabase(herd());
    EXPECT_EQ(onlyJournal.Validate(), rsCollision);
    EXPECT_EQ(onlyJournal.FelText, QStringLiteral("Djuret finns redan i ferbon"));
}

TEST_F(EventValidation, DepartureRecipientAndSubCauses)
{
    animal(20, "A", 2);
    animal(21, "A", 1);
    // In a row, sub1 -1 means no sub-cause and buyer 0 means that none is set. The member
    // buyerState is the expected state of item 52, which can be 0 even when the whole record
    // fails, as for a missing sub-cause.
    struct Case {
        int ear, cause, buyer, sub1;
        int status;
        const char *message;
        int buyerState, expectedSub1;
        const char *expectedBuyer;
    };
    // The rows lean on the code tables of the fixture: cause 2 needs a recipient, 5 needs a
    // sub-cause, 9 does not exist. For example, male 21 with cause 5, buyer 777777 and sub-cause 3
    // passes, but ends with an empty buyer and sub-cause -1.
    const Case cases[] = {
        // own herd as buyer
        {20, 2, Herd, -1, rsCodeMismatch, "Eget SE-nummer är ej giltigt som mottagare", rsCodeMismatch, -1, "SE123456"},
        // no buyer where one is needed
        {20, 2, 0, -1, rsCodeMismatch, "Mottagare måste anges", rsCodeMismatch, -1, ""},
        // a male keeps no sub-causes, and a cause without recipient empties the buyer
        {21, 5, 777777, 3, 0, "", 0, -1, ""},
        // a female with a cause needing a sub-cause must name it
        {20, 5, 0, -1, rsCodeMismatch, "Biorsak ska anges", 0, -1, ""},
        {20, 5, 0, 4, 0, "", 0, 4, ""},
        // an unknown cause keeps the partner's recipient and sub-cause as read
        {20, 9, 0, -1, rsCodeMismatch, "Felaktig utgångsorsak", 0, -1, ""},
        {20, 9, 777777, 4, rsCodeMismatch, "Felaktig utgångsorsak", 0, 4, "SE777777"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TDDUtgang d;
        base(d, c.ear);
        d.SetEventDate(daysAgo(1));
        d.SetDepartureCause(c.cause);
        d.SetDepartureSubCause1(c.sub1);
        d.SetDepartureSubCause2(c.sub1);
        // A zero is not written, so these rows test a record whose buyer was never given, not one
        // with herd number 0.
        if (c.buyer > 0)
            d.SetBuyerHerdNumber(c.buyer);
        EXPECT_EQ(d.Validate(), c.status);
        EXPECT_EQ(d.FelText, QString::fromUtf8(c.message));
        EXPECT_EQ(d.GetItemState(52), c.buyerState);
        EXPECT_EQ(d.GetDepartureSubCause1(), c.expectedSub1);
        // Both rows with cause 2 fail on the recipient itself and are judged by status, text and
        // item state; the remaining text of the buyer is compared for the other causes only.
        if (c.cause != 2) {
            EXPECT_EQ(d.GetBuyerHerd(), QString::fromLatin1(c.expectedBuyer));
        }
    }
    // The empty code tables of a new installation know no cause: nothing read is dropped.
    exec(QStringLiteral("DELETE FROM Common.yr_utgorsak"));
    // Must run after the loop, whose rows need causes 2 and 5 in the table. Cause 2 is now as
    // unknown as 9 was above, so buyer and sub-cause have to survive the failed check.
    TDDUtgang d;
    base(d, 20);
    d.SetEventDate(daysAgo(1));
    d.SetDepartureCause(2);
    d.SetDepartureSubCause1(4);
    d.SetBuyerHerdNumber(777777);
    EXPECT_EQ(d.Validate(), rsCodeMismatch);
    EXPECT_EQ(d.GetBuyerHerd(), QStringLiteral("SE777777"));
    EXPECT_EQ(d.GetDepartureSubCause1(), 4);
}

// One record goes through all steps, each changing a single thing, so the order matters. Every
// Validate has to replace the text left by the run before.
TEST_F(EventValidation, InseminationRemarkSkipsBullChecksAndDuplicatesAreFound)
{
    animal(30, "A");
    TDDSeminering s;
    base(s, 30);
    s.SetEventDate(daysAgo(2));
    // The spaces around the number must not matter: 123 is known to the herd, and 999 further down
    // is not.
    s.SetTechnicianNumber(QStringLiteral(" 123 "));
    s.SetRemarkCode(72);
    EXPECT_EQ(s.Validate(), 0) << s.FelText.toStdString();

    s.SetRemarkCode(-1);
    EXPECT_EQ(s.Validate(), rsMissing);
    EXPECT_EQ(s.FelText, QStringLiteral("Tjurid saknas"));
    // The item state and the returned status are separate codes: a missing bull gives rsMissing
    // for the record but rsCollision on item 65.
    EXPECT_EQ(s.GetItemState(65), rsCollision);

    s.SetRemarkCode(72);
    s.SetTechnicianNumber(QStringLiteral("999"));
    EXPECT_EQ(s.Validate(), rsMissing);
    EXPECT_EQ(s.FelText, QStringLiteral("Tjänstemannanummer okänt i besättningen"));

    s.SetTechnicianNumber(QStringLiteral("123"));
    // The date is taken from the record instead of a new daysAgo call, so the stored row falls on
    // the same day even if midnight passes during the test.
    const QString date = Adis::NumberToDate(s.GetEventDate()).toString(Qt::ISODate);
    exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, DAINSBET, KDINSBET) "
                        "VALUES ('SE', 123456, 30, 2020, ?, 8)"),
         {date});
    EXPECT_EQ(s.Validate(), rsCollision);
    EXPECT_EQ(s.FelText, QStringLiteral("Ins/bet/dr finns redan aktuell dag"));
    // Same animal and day, only the kind changes: 8 is reported as some other event that day, 6 as
    // an insemination already there.
    exec(QStringLiteral("UPDATE yr_betinsdr SET KDINSBET = 6"));
    EXPECT_EQ(s.Validate(), rsCollision);
    EXPECT_EQ(s.FelText, QStringLiteral("Seminering finns redan i ferbon aktuell dag"));

    s.SetEventDate(day(2019, 5, 1));
    s.Validate();
    EXPECT_EQ(s.FelText, QStringLiteral("Datum före födelsedatum"));
}

TEST_F(EventValidation, CoveringDatesAndPeriods)
{
    animal(40, "A");
    // Last year, so that the days from March to June used below are in the past whatever day the
    // test runs.
    const int year = QDate::currentDate().year() - 1;
    TDDBeteckning c;
    base(c, 40);
    c.SetSireBreed(1);
    // Last day before the first: the kind stays unknown and only the first day is checked.
    c.SetEventDate(day(year, 3, 10));
    c.SetCoveringEndDate(day(year, 3, 5));
    EXPECT_EQ(c.Validate(), 0) << c.FelText.toStdString();
    EXPECT_EQ(c.GetCoveringDateKind(), -1);

    // From 10 March to 5 April is a real period, and Validate itself sets the kind to 3, the kind
    // the stored period below also has.
    c.SetCoveringEndDate(day(year, 4, 5));
    EXPECT_EQ(c.Validate(), 0);
    EXPECT_EQ(c.GetCoveringDateKind(), 3);

    // A period's end with no open period, a closed one, and one before its start.
    TDDBeteckning end;
    // Only a last day is given and no event date, which makes the record the end of a period that
    // must already be stored.
    base(end, 40);
    end.SetCoveringEndDate(day(year, 4, 5));
    end.SetCoveringBullId(QStringLiteral("SE-1"));
    end.Validate();
    EXPECT_EQ(end.FelText, QStringLiteral("Fribetäckningsperiod saknas"));
    // The stored period runs from 20 April to 1 May. The end on 5 April is before its start as
    // well, but the closed period is reported first; the date order shows only once the last day
    // is set to NULL.
    exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, DAINSBET, KDINSBET, DASDATBP) "
                        "VALUES ('SE', 123456, 40, 2020, ?, 3, ?)"),
         {QDate(year, 4, 20).toString(Qt::ISODate), QDate(year, 5, 1).toString(Qt::ISODate)});
    end.Validate();
    EXPECT_EQ(end.FelText, QStringLiteral("Senaste fribetäckningsperiod har sista dag"));
    exec(QStringLiteral("UPDATE yr_betinsdr SET DASDATBP = NULL"));
    end.Validate();
    EXPECT_EQ(end.FelText, QStringLiteral("T.o.m. datum före fr.o.m. datum"));

    // The sire breed is given so that only the absent dates can fail. The next record is the
    // reverse: it has a date but neither bull nor breed, while the breed alone was enough for the
    // first covering.
    TDDBeteckning none;
    base(none, 40);
    none.SetSireBreed(1);
    EXPECT_EQ(none.Validate(), rsCollision);
    EXPECT_EQ(none.FelText, QStringLiteral("Datum måste anges"));
    TDDBeteckning noBull;
    base(noBull, 40);
    noBull.SetEventDate(day(year, 6, 1));
    EXPECT_EQ(noBull.Validate(), rsMissing);
    EXPECT_EQ(noBull.FelText, QStringLiteral("Tjurens identitet eller ras saknas"));
}

TEST_F(EventValidation, CalvingCalfAndDam)
{
    animal(50, "A");
    TDDKalvningar k;
    base(k, 50);
    k.SetEventDate(daysAgo(3));
    k.SetCalfSex(2);
    k.SetBreed(1);
    k.SetCalvingEase(1);
    k.SetCalfUse(1); // the calf lives
    // The running number does not replace the ear number: a living calf without one is refused.
    k.SetCalfRunningNumber(200);
    EXPECT_EQ(k.Validate(), rsMissing);
    EXPECT_EQ(k.FelText, QStringLiteral("Kalvens öronnummer saknas"));
    // The breeds are filled in although Validate failed, so a rejected record can still come back
    // changed.
    EXPECT_EQ(k.GetDamSideBreed(), 1); // moved from the breed code
    EXPECT_EQ(k.GetBirthDamSireSideBreed(), 1); // the dam's breed parts
    EXPECT_EQ(k.GetBirthDamDamSideBreed(), 3);

    k.SetCalfEarNumber(51);
    EXPECT_EQ(k.Validate(), 0) << k.FelText.toStdString();
    // Nothing in the record changes between the two calls. Registering ear 51 is what turns the
    // accepted calf into a duplicate, so this has to come after the successful check.
    animal(51, "A");
    EXPECT_EQ(k.Validate(), rsCollision);
    EXPECT_EQ(k.FelText, QStringLiteral("Djuret finns redan i ferbon"));
    EXPECT_EQ(k.GetItemState(40), rsCollision); // marked again after the calf's own checks

    TDDKalvningar orphan;
    base(orphan, 60);
    orphan.SetEventDate(daysAgo(3));
    orphan.Validate();
    EXPECT_EQ(orphan.FelText, QStringLiteral("Moder saknas i besättningen"));
}

TEST_F(EventValidation, JournalOnlyFailuresGiveStatus3AndDatabaseErrorsStatus2)
{
    TDDSjukdom disease;
    base(disease, 70);
    disease.SetEventDate(daysAgo(1));
    disease.SetDiagnosisCode(73);
    // Ear 70 is not in the register yet. The same record passes once the animal is added, which
    // shows that the herd is read anew on each call.
    ASSERT_EQ(disease.Validate(), rsCollision);
    EXPECT_EQ(disease.FelText, QStringLiteral("Djuret ej aktivt i ferbon"));
    animal(70, "A");
    EXPECT_EQ(disease.Validate(), 0);

    // With the register table renamed, its query fails. Validate must turn that into a status and
    // a text instead of throwing. This comes last, as the herd is unusable afterwards.
    exec(QStringLiteral("ALTER TABLE yr_harst RENAME TO yr_harst_away"));
    EXPECT_EQ(disease.Validate(), rsMissing);
    EXPECT_TRUE(disease.FelText.contains(QStringLiteral("kunde inte göras"))) << disease.FelText.toStdString();
}

// The test sets no sex itself; Validate writes code 2 into the record.
TEST_F(EventValidation, CurrentAnimalDataGetsFemaleSex)
{
    TDDAktDjUppDV data;
    base(data, 80);
    data.SetBirthDate(day(2020, 1, 1));
    EXPECT_EQ(data.Validate(), 0);
    EXPECT_EQ(data.GetSexCode(), 2);
}

TEST_F(EventValidation, TemporaryMovesFollowTheJournal)
{
    // The animal left on 10 January, so a return on the 20th is accepted and one on the 5th is
    // not. The register row is inserted by hand because it needs KDAKTIV 'T'.
    journal(1, 90, "-", "T-U", "2024-01-10");
    exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV) "
                        "VALUES ('SE', 123456, 90, 2, 2020, 'T')"));
    TDDReturTUte back;
    base(back, 90);
    back.SetFromHerdNumber(222222);
    back.SetEventDate(day(2024, 1, 20));
    EXPECT_EQ(back.Validate(), 0) << back.FelText.toStdString();
    back.SetEventDate(day(2024, 1, 5));
    EXPECT_EQ(back.Validate(), rsCollision);
    EXPECT_EQ(back.FelText, QStringLiteral("Datum före tillfälligt ute i ferbon"));

    // Ear 91 has no journal row, so the first call fails. The import row added afterwards, dated 2
    // January and thus before the 20th, is enough for the unchanged record to pass.
    TDDReturTInne backIn;
    base(backIn, 91);
    backIn.SetToHerdNumber(222222);
    backIn.SetEventDate(day(2024, 1, 20));
    EXPECT_EQ(backIn.Validate(), rsCollision);
    EXPECT_EQ(backIn.FelText, QStringLiteral("Djuret ej tillfälligt inne i ferbon"));
    // A temporarily-in row imported but not yet posted counts.
    exec(QStringLiteral("INSERT INTO um_impink (KDHANDTYP, KDFELSTAT, IDFODID, DAHAND) "
                        "VALUES (20, 3, 'SE-123456-0091', '2024-01-02')"));
    EXPECT_EQ(backIn.Validate(), 0) << backIn.FelText.toStdString();
}

} // namespace
