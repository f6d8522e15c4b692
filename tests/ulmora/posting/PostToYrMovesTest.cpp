// The posters of births and movements: what each writes into the register, the journal,
// the calvings and the send queue, and the cases the barn journal makes special.
#include "EventRecords.h"
#include "PostingFixture.h"

using namespace Ulmora;

namespace {

class PostingMoves : public PostingFixture {
protected:
    // A calving of the herd's cow 60 (barn number 60, two calvings so far).
    void calving(int calfEar, int calfRunning, int use = 1, int ease = 1, const QString &name = QString())
    {
        TDDKalvningar c;
        fillCalving(c, 60, 60, 2, calfEar, calfRunning);
        c.SetCalvingEase(ease);
        c.SetCalfUse(use);
        c.SetSireId(QStringLiteral("SE-222222-0333"));
        c.SetCalfName(name);
        store(c);
    }
    void SetUp() override
    {
        PostingFixture::SetUp();
        animal(60, "A", 2, "INK", 60);
        // Starts the cow at two calvings, so a counted calving gives 3, twins counted twice would
        // give 4, and an uncounted one leaves 2.
        exec(QStringLiteral("UPDATE yr_harst SET KVKALV = 2 WHERE IDONR = 60"));
        // The herd's next number for calves without an ear number; each such calf takes it and
        // moves it on.
        exec(QStringLiteral("UPDATE yr_besjourn SET IDNRDODF = 7"));
    }
    // Must give the same day as the event date that fillCalving sets, since the expected rows are
    // built from it.
    QString calvingDay() const { return QDate::currentDate().addDays(-4).toString(Qt::ISODate); }
};

TEST_F(PostingMoves, CalfWithoutEarNumberTakesTheHerdsNumberAndNoRegisterRow)
{
    calving(-1, -1, 3);
    EXPECT_TRUE(post());
    EXPECT_EQ(statuses("um_impkalvn"), QStringList{QStringLiteral("0|")});
    // Cow 60 holds journal number 160, the highest so far, so the calf's row is 161. The calf
    // takes the number 7 from the herd, and country and herd number are 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDKATJ, KDID, IDFOR, IDBES, IDONR FROM yr_journal WHERE IDNRHAND > 160")),
              QStringList{QStringLiteral("FÖD|1|0|0|7")});
    EXPECT_EQ(rows(QStringLiteral("SELECT IDKALVNR, KDID, IDKOERA, IDFORM, IDBESM, IDONRM, IDFAARM, IDBONRM FROM yr_kalvning")),
              QStringList{QStringLiteral("1|1|7|SE|123456|60|2020|60")});
    EXPECT_EQ(value(QStringLiteral("SELECT IDNRDODF FROM yr_besjourn")).toInt(), 8);
    // The dam alone: a calf without ear number must not appear in the register.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_harst")).toInt(), 1);
    // The queue row identifies the dam, while its journal number 161 is the calf's.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDJOURNAL, DAHAND FROM yr_sandcdb")),
              QStringList{QStringLiteral("KA|SE|123456|60|2|2020|161|%1").arg(calvingDay())});
    // A dead calf still counts as the cow's calving.
    EXPECT_EQ(rows(QStringLiteral("SELECT KVKALV, DASENKALVN FROM yr_harst WHERE IDONR = 60")),
              QStringList{QStringLiteral("3|%1").arg(calvingDay())});
}

// The second calf of the same day must join the first one's calving: it raises the calf number and
// leaves the cow's count alone.
TEST_F(PostingMoves, TwinsAreOneCalvingAndANamedCalfIsQueuedByName)
{
    calving(70, 170, 1, 1, QStringLiteral("Stjärna"));
    calving(71, 171);
    EXPECT_TRUE(post());
    EXPECT_EQ(statuses("um_impkalvn"), (QStringList{QStringLiteral("0|"), QStringLiteral("0|")}));
    // The calf posted second (the two share the calving day) is calf number 2.
    QStringList calves = rows(QStringLiteral("SELECT IDKALVNR, KDID FROM yr_kalvning ORDER BY IDKALVNR"));
    EXPECT_EQ(calves, (QStringList{QStringLiteral("1|0"), QStringLiteral("2|0")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT IDKOERA FROM yr_kalvning ORDER BY IDKOERA")),
              (QStringList{QStringLiteral("70"), QStringLiteral("71")}));
    // From 2 to 3, though two calves were posted.
    EXPECT_EQ(value(QStringLiteral("SELECT KVKALV FROM yr_harst WHERE IDONR = 60")).toInt(), 3);
    // The calves inherit the dam's identity from her register row and the sire's from the text
    // SE-222222-0333, split into its parts, where 0333 is stored as the number 333. Only the named
    // calf has a name; the other holds NULL.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR, IDBONR, KDAKTIV, KVKALV, KDMJOLKPR, KDDJURTYP, IDFORM, IDONRM, IDFAARM, "
                                  "IDBONRM, IDFORF, IDBESF, IDONRF, KDRASD2, BEDJUR, DAFOED FROM yr_harst "
                                  "WHERE IDONR IN (70, 71) ORDER BY IDONR")),
              (QStringList{QStringLiteral("70|170|A|0|1|NULL|SE|60|2020|60|SE|222222|333|1|Stjärna|%1").arg(calvingDay()),
                           QStringLiteral("71|171|A|0|1|NULL|SE|60|2020|60|SE|222222|333|1|NULL|%1").arg(calvingDay())}));
    // "KA" for the dam per calf, and "NA" without journal number for the named calf.
    QStringList queue = rows(QStringLiteral("SELECT KDTYP, IDONR, IDJOURNAL IS NULL FROM yr_sandcdb ORDER BY ID"));
    queue.sort();
    EXPECT_EQ(queue, (QStringList{QStringLiteral("KA|60|0"), QStringLiteral("KA|60|0"), QStringLiteral("NA|70|1")}));
}

TEST_F(PostingMoves, ACalvingWhoseDamTheBarnNumberDoesNotFindIsFiledUnderNoDam)
{
    // The identity names cow 60, but barn number 61 belongs to no active cow.
    TDDKalvningar c;
    // The two numbers of the dam are made to disagree: ear 60 in the identity, barn number 61.
    fillCalving(c, 60, 61, 2, 70, 170);
    store(c);
    EXPECT_TRUE(post());
    // The calving is still posted, but with -1 for the dam's herd and ear number and NULL for her
    // birth year, rather than attached to the cow the identity names.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDKALVNR, IDFORM, IDBESM, IDONRM, IDFAARM FROM yr_kalvning")),
              QStringList{QStringLiteral("1|SE|-1|-1|NULL")});
    // Cow 60 keeps her count of calvings.
    EXPECT_EQ(value(QStringLiteral("SELECT KVKALV FROM yr_harst WHERE IDONR = 60")).toInt(), 2);
}

TEST_F(PostingMoves, AnAbortionDoesNotCountAsACalving)
{
    // Use 3 is the same as for the dead calf that did count, so the ease of 8 alone makes the
    // difference.
    calving(-1, -1, 3, 8);
    EXPECT_TRUE(post());
    EXPECT_EQ(value(QStringLiteral("SELECT KVKALV FROM yr_harst WHERE IDONR = 60")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT KDFLOSS FROM yr_kalvning")).toInt(), 8);
}

// An animal that comes back must not get a second register row; its departure has to be undone in
// the old one.
TEST_F(PostingMoves, PurchaseOfADepartedAnimalReusesItsRow)
{
    animal(80, "U", 2, nullptr);
    journal(180, 80, "-", "UTG", "2021-05-01");
    // Completes the departure and gives the row an old calving count of 1, which the purchase
    // should replace.
    exec(QStringLiteral("UPDATE yr_harst SET KDUTGH = 2, DAUTGANG = '2021-05-01', KVKALV = 1 WHERE IDONR = 80"));
    TDDInkop p;
    base(p, 80, 180);
    p.SetSexCode(2);
    p.SetEventDate(daysAgo(6));
    p.SetBirthDate(day(2020, 2, 1));
    p.SetBreed(1);
    p.SetSellerHerdNumber(654321);
    p.SetLactationNumber(3);
    p.SetAnimalName(QStringLiteral("Rosa"));
    store(p);
    EXPECT_TRUE(post());
    // The departure columns are emptied, the barn number is the new 180, and the lactation number
    // 3 overwrites the old count of 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDAKTIV, KDUTGH, DAUTGANG, IDBONR, KVKALV, BEDJUR, KDRASD1 FROM yr_harst "
                                  "WHERE IDONR = 80")),
              QStringList{QStringLiteral("A|NULL|NULL|180|3|Rosa|1")});
    // The name is queued with the purchase's own journal number 181, the next after 180, whereas a
    // named calf is queued without one.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP, IDJOURNAL FROM yr_sandcdb ORDER BY ID")),
              (QStringList{QStringLiteral("IN|181"), QStringLiteral("NA|181")}));
}

// The animal stays the property of herd 555555, so the journal and the queue know about it but the
// herd's register does not.
TEST_F(PostingMoves, TemporarilyInGetsAJournalRowButNoRegisterRow)
{
    TDDTillfInne t;
    t.SetAnimalId(QStringLiteral("SE-555555-0012"));
    t.SetRunningNumber(12);
    t.SetSexCode(2);
    t.SetEventDate(daysAgo(3));
    t.SetFromHerdNumber(555555);
    store(t);
    EXPECT_TRUE(post());
    // No birth date is given, so the birth year is stored as 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDNRHAND, KDKATJ, IDBES, IDONR, IDBESML, IDFAAR FROM yr_journal WHERE IDONR = 12")),
              QStringList{QStringLiteral("161|T-I|555555|12|555555|0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP, IDJOURNAL FROM yr_sandcdb")), QStringList{QStringLiteral("IN|161")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_harst WHERE IDONR = 12")).toInt(), 0);
}

TEST_F(PostingMoves, MovementsFollowTheAnimalsJournalState)
{
    // Temporarily out since 20 days: it may depart, and a return dated before the move
    // out is refused.
    animal(90, "T", 2, "T-U");
    // Moves the journal date of the move out back to 20 days ago, so that events dated after it
    // are acceptable.
    exec(QStringLiteral("UPDATE yr_journal SET DAHAND = ? WHERE IDONR = 90"),
         {QDate::currentDate().addDays(-20).toString(Qt::ISODate)});
    animal(91, "T", 2, "T-U");
    exec(QStringLiteral("UPDATE yr_journal SET DAHAND = ? WHERE IDONR = 91"),
         {QDate::currentDate().addDays(-20).toString(Qt::ISODate)});
    TDDUtgang departure;
    fillDeparture(departure, 90, 90, daysAgo(2));
    store(departure);
    TDDReturTUte back;
    fillReturnFromTempOut(back, 91, 91, daysAgo(1));
    store(back);
    // The return is stored with an acceptable date and only then dated 30 days back, 10 days
    // before the move out. The run must therefore validate the row again to notice it.
    exec(QStringLiteral("UPDATE um_imputg SET DAHAND = ? WHERE IDFODID LIKE '%0091'"),
         {QDate::currentDate().addDays(-30).toString(Qt::ISODate)});
    // One refused row does not make the run fail: post() answers true, and the rejected flag tells
    // that something was refused.
    EXPECT_TRUE(post());
    EXPECT_TRUE(rejected);
    EXPECT_EQ(value(QStringLiteral("SELECT KDAKTIV FROM yr_harst WHERE IDONR = 90")).toString(), QStringLiteral("U"));
    EXPECT_EQ(value(QStringLiteral("SELECT KDAKTIV FROM yr_harst WHERE IDONR = 91")).toString(), QStringLiteral("T"));
    const QStringList moves = statuses("um_imputg");
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[0], QStringLiteral("0|"));
    // The error text depends on the rule that refused the row, so only the status is compared and
    // the text is printed on failure.
    EXPECT_TRUE(moves[1].startsWith(QStringLiteral("2|"))) << moves[1].toStdString();
    // The set-up uses journal numbers 190 and 191; the departure is the only new row, as a refused
    // return leaves no trace in the journal.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDKATJ, IDONR FROM yr_journal WHERE IDNRHAND > 191")),
              QStringList{QStringLiteral("UTG|90")});
}

TEST_F(PostingMoves, AReturnRefusedBeforeItsMoveOutWasPostedIsPostedByTheNextRun)
{
    animal(92, "A", 2, "INK", 92);
    TDDReturTUte back;
    fillReturnFromTempOut(back, 92, 92, daysAgo(1));
    back.SetDatabase(herd());
    // The animal is still active in the herd, so a return has nothing to return from and
    // validation must answer with an error code.
    ASSERT_NE(back.Validate(), 0) << "not yet temporarily out";
    if (!back.ImportDataSet()->isActive())
        back.ImportDataSet()->open();
    // Written as complete in spite of the failed validation, so that it waits in the import table
    // before its move out is there.
    ASSERT_TRUE(back.WriteImportRow(*back.ImportDataSet(), isComplete, true));
    TDDTillfUte out;
    base(out, 92, 92);
    out.SetEventDate(daysAgo(5));
    out.SetToHerdNumber(444444);
    store(out);
    EXPECT_TRUE(post());
    // The first run posts the move out only; had the return been posted too, the animal would be
    // A.
    EXPECT_EQ(value(QStringLiteral("SELECT KDAKTIV FROM yr_harst WHERE IDONR = 92")).toString(), QStringLiteral("T"));
    // The next posting checks the waiting return again: the animal is out now.
    EXPECT_TRUE(post());
    EXPECT_EQ(value(QStringLiteral("SELECT KDAKTIV FROM yr_harst WHERE IDONR = 92")).toString(), QStringLiteral("A"));
    // Both rows end posted, and the earlier refusal leaves no error text behind on the return.
    EXPECT_EQ(statuses("um_imputg"), (QStringList{QStringLiteral("0|"), QStringLiteral("0|")}));
}

} // namespace
