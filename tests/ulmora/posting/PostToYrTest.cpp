// The posting run over a herd with imported events: its order, its one transaction, the
// statuses it leaves and the send queue it fills.
#include "EventRecords.h"
#include "PostingFixture.h"

using namespace Ulmora;

namespace {

using PostingRun = PostingFixture;

TEST_F(PostingRun, PurchaseIsPostedBeforeTheDepartureOfTheSameAnimal)
{
    TDDInkop purchase;
    fillPurchase(purchase, 40, 77);
    purchase.SetLactationNumber(2);
    store(purchase);
    // The departure is stored while the animal is not yet in the herd: it is complete only
    // because the import saw the pending purchase; at posting time the purchase comes first.
    TDDUtgang departure;
    fillDeparture(departure, 40, 77, daysAgo(2));
    departure.Validate();
    dmu->uteImpUtg->open();
    departure.FelText.clear();
    departure.Status = 0;
    ASSERT_TRUE(departure.WriteImportRow(*dmu->uteImpUtg, 3, true));

    EXPECT_TRUE(post());
    EXPECT_EQ(statuses("um_impink"), QStringList{QStringLiteral("0|")});
    EXPECT_EQ(statuses("um_imputg"), QStringList{QStringLiteral("0|")});
    EXPECT_EQ(rows(QStringLiteral("SELECT KDAKTIV, IDBONR, DAINGANG, DAUTGANG, KDUTGH, KDUTGB1 FROM yr_harst "
                                  "WHERE IDONR = 40")),
              QStringList{QStringLiteral("U|77|%1|%2|5|4")
                              .arg(QDate::currentDate().addDays(-10).toString(Qt::ISODate),
                                   QDate::currentDate().addDays(-2).toString(Qt::ISODate))});
    EXPECT_EQ(rows(QStringLiteral("SELECT IDNRHAND, KDKATJ, IDSIDA, IDBESML FROM yr_journal WHERE IDONR = 40 "
                                  "ORDER BY IDNRHAND")),
              (QStringList{QStringLiteral("1|INK|+|654321"), QStringLiteral("2|UTG|-|NULL")}));
    // The queue rows are numbered from the herd's counter and carry the journal numbers.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDLOPNR, KDTYP, IDJOURNAL, IDSANDNR, KDAENDR, DASAND FROM yr_sandcdb "
                                  "ORDER BY ID")),
              (QStringList{QStringLiteral("1|IN|1|4|1|NULL"), QStringLiteral("2|UT|2|4|1|NULL")}));
    EXPECT_EQ(value(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")).toInt(), 2);
}

TEST_F(PostingRun, TheRowsOfOneRunShareTheMomentTheRunBegan)
{
    // The run's rows are written in one transaction: they carry one transfer moment.
    for (int ear : {42, 43}) {
        TDDInkop purchase;
        fillPurchase(purchase, ear, ear + 40);
        purchase.SetLactationNumber(2);
        store(purchase);
    }
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_TRUE(post());
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT DAOVERF) FROM um_impink WHERE KDFELSTAT = 0")).toInt(), 1);
    const QDateTime moment = QDateTime::fromString(value(QStringLiteral("SELECT MAX(DAOVERF) FROM um_impink")).toString().left(19),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(moment >= before && moment <= after) << moment.toString(Qt::ISODate).toStdString();
}

TEST_F(PostingRun, NothingCompleteMeansNothingToPost)
{
    TDDInkop purchase;
    fillPurchase(purchase, 41, 78);
    purchase.SetLactationNumber(2);
    store(purchase);
    exec(QStringLiteral("UPDATE um_impink SET KDFELSTAT = 2, DAHAND = NULL")); // still wrong when checked again
    QString error;
    EXPECT_FALSE(post(error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt(), 0);
}

TEST_F(PostingRun, RowsThatNoLongerValidateBecomeErroneous)
{
    TDDInkop purchase;
    fillPurchase(purchase, 42, 79);
    purchase.SetLactationNumber(2);
    store(purchase);
    animal(42, "A"); // registered by hand in the meantime
    EXPECT_TRUE(post());
    EXPECT_TRUE(rejected);
    EXPECT_EQ(statuses("um_impink"), QStringList{QStringLiteral("2|Djuret finns redan i ferbon")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")).toInt(), 0);
}

TEST_F(PostingRun, AFailingQueueWriteUndoesTheWholeRun)
{
    for (int ear : {50, 51, 52})
        animal(ear, "A");
    for (int ear : {50, 51, 52}) {
        TDDSinlaggning dryOff;
        base(dryOff, ear);
        dryOff.SetEventDate(daysAgo(3));
        store(dryOff);
    }
    // The third queue row cannot be written.
    exec(QStringLiteral("CREATE TEMP TRIGGER third_queue_row BEFORE INSERT ON main.yr_sandcdb "
                        "WHEN (SELECT COUNT(*) FROM main.yr_sandcdb) >= 2 BEGIN SELECT RAISE(ABORT, 'full'); END"));
    QString error;
    EXPECT_FALSE(post(error));
    EXPECT_EQ(error, PostingStepMessage(51) + QStringLiteral("\nfull"));
    EXPECT_EQ(statuses("um_impsinsj"), QStringList(3, QStringLiteral("3|")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sin")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")).toInt(), 0);
}

TEST_F(PostingRun, AnErrorInsideAPosterNamesItsStep)
{
    animal(53, "A");
    TDDSjukdom disease;
    base(disease, 53);
    disease.SetEventDate(daysAgo(3));
    disease.SetDiagnosisCode(73);
    store(disease);
    exec(QStringLiteral("CREATE TEMP TRIGGER broken_disease BEFORE INSERT ON main.yr_sjuk "
                        "BEGIN SELECT RAISE(ABORT, 'broken'); END"));
    QString error;
    EXPECT_FALSE(post(error));
    EXPECT_EQ(error, PostingStepMessage(52) + QStringLiteral("\nbroken"));
    EXPECT_TRUE(error.contains(QStringLiteral("Programläge \"PostToYr-052\". Kontakta Kundsupport")));
    EXPECT_EQ(statuses("um_impsinsj"), QStringList{QStringLiteral("3|")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")).toInt(), 0);
}

TEST_F(PostingRun, QueueSendWithoutARunningNumberWritesNothing)
{
    exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = -5"));
    TPostToYr run(*dmu, *globals);
    EXPECT_FALSE(run.QueueSend(ekDryingOff, QStringLiteral("SE"), false, QString(), 0, 2, 2020, 54, Herd, D("2024-03-01")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")).toInt(), 0);

    // In a run the drying off it belongs to is not written either.
    animal(54, "A");
    exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = 0"));
    TDDSinlaggning dryOff;
    base(dryOff, 54);
    dryOff.SetEventDate(daysAgo(3));
    store(dryOff);
    exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = -5"));
    QString error;
    EXPECT_FALSE(post(error));
    EXPECT_EQ(error, QStringLiteral("Fel vid uppdatering av sinläggning\nNästa löpnummer för sändning kunde inte tas "
                                    "fram ur besättningens journal."));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sin")).toInt(), 0);
    EXPECT_EQ(statuses("um_impsinsj"), QStringList{QStringLiteral("3|")});
}

TEST_F(PostingRun, APosterCheckMarksTheRowAndTheRestIsPosted)
{
    animal(60, "A", 2, "INK", 60);
    // A calving of cow 60 whose calf is already in the register.
    TDDKalvningar calving;
    fillCalving(calving, 60, 60, 2, 61, 161);
    store(calving);
    animal(61, "A", 2, nullptr);
    // Two inseminations of cow 60 on the same day: the second is a duplicate.
    for (int i = 0; i < 2; ++i) {
        TDDSeminering insemination;
        fillInsemination(insemination, 60, 60, daysAgo(2));
        store(insemination);
    }
    animal(62, "A");
    TDDSinlaggning dryOff;
    base(dryOff, 62);
    dryOff.SetEventDate(daysAgo(3));
    store(dryOff);

    EXPECT_TRUE(post());
    EXPECT_TRUE(rejected);
    EXPECT_EQ(statuses("um_impkalvn"), QStringList{QStringLiteral("2|Djuret finns redan i ferbon")});
    // Whichever of the two comes first is posted; the other is the duplicate.
    QStringList services = statuses("um_impinsbet");
    services.sort();
    EXPECT_EQ(services, (QStringList{QStringLiteral("0|"), QStringLiteral("2|Seminering finns redan i ferbon aktuell dag")}));
    EXPECT_EQ(statuses("um_impsinsj"), QStringList{QStringLiteral("0|")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_betinsdr")).toInt(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP FROM yr_sandcdb ORDER BY ID")),
              (QStringList{QStringLiteral("SE"), QStringLiteral("SI")}));
}

} // namespace
