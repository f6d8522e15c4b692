// Removing a registration of the barn journal, on a herd that holds registrations of all
// eight categories with their queued rows, weighings, calvings, a foster-mother row and
// group memberships. Each removal is checked against a dump of every table it may touch.
#include "JournalFixture.h"

#include "RegistrationRemoval.h"
#include "RemovalDisplay.h"
#include "DataSetRoutines.h"
#include "SqliteDb.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace FerboTest;
using Ferbo::TRemovalOutcome;

namespace RemovalTests {

const QDate kToday(2025, 1, 15);
constexpr int kAbortion = 4;

const AnimalId cow101{QStringLiteral("SE"), kHerd, 101, 2, 2018};
const AnimalId heifer201{QStringLiteral("SE"), kHerd, 201, 2, 2023};
const AnimalId bull301{QStringLiteral("SE"), kHerd, 301, 1, 2022};
const AnimalId cow401{QStringLiteral("SE"), kHerd, 401, 2, 2019};
const AnimalId visitor501{QStringLiteral("SE"), 999999, 5, 2, 2020};
const AnimalId calf601{QStringLiteral("SE"), kHerd, 601, 1, 2024};
const AnimalId calf602{QStringLiteral("SE"), kHerd, 602, 2, 2024};
const AnimalId cow102{QStringLiteral("SE"), kHerd, 102, 2, 2017};
const AnimalId calf603{QStringLiteral("SE"), kHerd, 603, 2, 2024};
const AnimalId cow103{QStringLiteral("SE"), kHerd, 103, 2, 2016};
const AnimalId calf604{QStringLiteral("SE"), kHerd, 604, 1, 2024};
const AnimalId cow104{QStringLiteral("SE"), kHerd, 104, 2, 2015};
const AnimalId stillborn1{QStringLiteral("SE"), kHerd, 1, 1, 2024};

class Removal : public ::testing::Test {
protected:
    void SetUp() override
    {
        inst.openHerd();
        h.group(1, QStringLiteral("Kvigor"));
        h.group(2, QStringLiteral("Bete"));
        h.supplier(555555, QStringLiteral("Säljgården"));

        // j1: the opening balance of a cow, its weighing and queued rows all sent.
        h.animal(cow101, 1, "A", {{"DAINGANG", "2024-01-01"}, {"KVKALV", 2}, {"DASENKALVN", "2024-06-01"}});
        j.ib101 = h.journal("IB", cow101, "2024-01-01", 1);
        h.weighing(cow101, "2024-01-01", "8", 540);
        h.queue("V", cow101, "2024-01-01", j.ib101, true);
        h.queue("IB", cow101, "2024-01-01", j.ib101, true);
        h.queue("NA", cow101, "2024-01-01", j.ib101, true);

        // j2: a purchase that is the heifer's only registration, nothing sent yet.
        h.animal(heifer201, 2, "A", {{"DAINGANG", "2024-02-01"}});
        j.ink201 = h.journal("INK", heifer201, "2024-02-01", 2, {{"IDBESML", 555555}, {"BEMOTTLEV", "Via förmedlare"}});
        h.weighing(heifer201, "2024-02-01", "8", 310);
        h.queue("IN", heifer201, "2024-02-01", j.ink201, false);
        h.queue("NA", heifer201, "2024-02-01", j.ink201, false);
        h.queue("V", heifer201, "2024-02-01", j.ink201, false);
        h.member(1, heifer201);
        h.member(2, heifer201);

        // j3, j4: a bull bought and departed; the departure is sent, its weight is not.
        h.animal(bull301, 3, "U",
                 {{"DAINGANG", "2023-05-01"}, {"DAUTGANG", "2024-03-01"}, {"KDUTGH", 5}, {"KDUTGB1", 2}});
        j.ink301 = h.journal("INK", bull301, "2023-05-01", 3);
        h.queue("IN", bull301, "2023-05-01", j.ink301, true);
        j.utg301 = h.journal("UTG", bull301, "2024-03-01", 3, {{"KDUTGH", 5}, {"KDUTGB1", 2}});
        h.weighing(bull301, "2024-03-01", "8", 620);
        h.queue("UT", bull301, "2024-03-01", j.utg301, true);
        h.queue("V", bull301, "2024-03-01", j.utg301, false);
        h.member(1, bull301);

        // j5-j7: a cow temporarily out and back.
        h.animal(cow401, 4, "A", {{"DAINGANG", "2023-01-01"}});
        j.ib401 = h.journal("IB", cow401, "2023-01-01", 4);
        j.tu401 = h.journal("T-U", cow401, "2024-04-01", 4);
        h.queue("UT", cow401, "2024-04-01", j.tu401, true);
        j.ret401 = h.journal("RET", cow401, "2024-04-10", 4);
        h.queue("IN", cow401, "2024-04-10", j.ret401, false);

        // j8, j9: another herd's animal temporarily in and back.
        j.ti501 = h.journal("T-I", visitor501, "2024-05-01", 0);
        h.queue("IN", visitor501, "2024-05-01", j.ti501, false);
        j.rti501 = h.journal("RTI", visitor501, "2024-05-20", 0);
        h.queue("UT", visitor501, "2024-05-20", j.rti501, true);

        // j10, j11: twins of cow 101; the second calf's birth is sent.
        for (const auto &[calf, barn, calfNo] : {std::tuple{calf601, 6, 1}, std::tuple{calf602, 7, 2}}) {
            h.animal(calf, barn, "A", {{"DAFOED", "2024-06-01"}, {"DAINGANG", "2024-06-01"}, {"IDFORM", "SE"},
                                       {"IDBESM", kHerd}, {"IDONRM", 101}, {"IDFAARM", 2018}});
            const int no = h.journal(QString::fromUtf8("FÖD"), calf, "2024-06-01", barn);
            (calfNo == 1 ? j.fod601 : j.fod602) = no;
            h.calving(cow101, 1, calf, "2024-06-01", calfNo, 1);
            h.queue("KA", cow101, "2024-06-01", no, calfNo == 2);
            h.queue("NA", calf, "2024-06-01", no, false);
            h.queue("V", calf, "2024-06-01", no, false);
            h.weighing(calf, "2024-06-01", "F", 40);
        }
        h.weighing(calf602, "2024-06-03", "F", 42);

        // j12: a calf after an abortion course.
        h.animal(cow102, 8, "A", {{"KVKALV", 3}, {"DASENKALVN", "2024-07-01"}});
        h.animal(calf603, 9, "A", {{"DAINGANG", "2024-07-01"}});
        j.fod603 = h.journal(QString::fromUtf8("FÖD"), calf603, "2024-07-01", 9);
        h.calving(cow102, 8, calf603, "2024-07-01", 1, kAbortion);

        // j13: an embryo-transfer calf of a cow with an unknown calving number.
        h.animal(cow103, 10, "A", {{"KVKALV", 99}, {"DASENKALVN", "2024-08-01"}});
        h.animal(calf604, 11, "A",
                 {{"DAINGANG", "2024-08-01"}, {"IDFORM", "SE"}, {"IDBESM", kHerd}, {"IDONRM", 105}, {"IDFAARM", 2014}});
        j.fod604 = h.journal(QString::fromUtf8("FÖD"), calf604, "2024-08-01", 11);
        h.calving(cow103, 10, calf604, "2024-08-01", 1, 1);
        h.foster(cow103, calf604, "2024-08-01");

        // j14: a stillborn calf.
        h.animal(cow104, 12, "A", {{"KVKALV", 2}, {"DASENKALVN", "2024-09-01"}});
        j.fod1 = h.journal(QString::fromUtf8("FÖD"), stillborn1, "2024-09-01", 0, {{"KDID", 1}});
        h.calving(cow104, 12, stillborn1, "2024-09-01", 1, 1, true);
        h.queue("KA", cow104, "2024-09-01", j.fod1, false);
        h.member(1, cow101);
    }

    Ferbo::TRemovalResult remove(int journalNo)
    {
        Ferbo::TRegistrationRemoval removal(inst.herd(), [](int course) { return course == kAbortion; }, kToday);
        return removal.Remove(journalNo);
    }
    // Removes the registration and gives what else changed in the tables: the journal
    // row must have been marked removed today (IDNRVISA 0, DAANDR set), nothing more.
    QStringList removed(int journalNo)
    {
        const auto before = h.dump();
        const QString key = QString::number(journalNo);
        const QString shown = before.at(QStringLiteral("yr_journal")).at(key).at(QStringLiteral("IDNRVISA"));
        const Ferbo::TRemovalResult result = remove(journalNo);
        EXPECT_EQ(result.Outcome, TRemovalOutcome::Removed) << result.Message.toStdString();
        QStringList lines = JournalHerd::diff(before, h.dump());
        const QString row = QStringLiteral("yr_journal ") + key + QStringLiteral(": ");
        EXPECT_TRUE(lines.removeOne(row + QStringLiteral("DAANDR >2025-01-15"))) << journalNo;
        EXPECT_TRUE(lines.removeOne(row + QStringLiteral("IDNRVISA ") + shown + QStringLiteral(">0"))) << journalNo;
        return lines;
    }
    static QStringList sorted(QStringList lines)
    {
        lines.sort();
        return lines;
    }

    FerboInstallation inst;
    JournalHerd h{inst};
    struct {
        int ib101, ink201, ink301, utg301, ib401, tu401, ret401, ti501, rti501, fod601, fod602, fod603, fod604, fod1;
    } j{};
};

TEST_F(Removal, PurchaseThatIsTheOnlyRegistration)
{
    EXPECT_EQ(removed(j.ink201),
              sorted(QStringList() << "-yr_harst SE-12345-201/2" << "-yr_vagning 201 2024-02-01 8" << "-yr_sandcdb 2 IN 201"
                     << "-yr_sandcdb 2 NA 201" << "-yr_sandcdb 2 V 201" << "-yr_grpdjur 1:201" << "-yr_grpdjur 2:201"));
}

TEST_F(Removal, OpeningBalanceWithdrawsItsSentRowsByKind)
{
    // Every queued row was sent: each stays, withdrawn; the opening-balance row itself is
    // found by its kind although the weight row was queued before it.
    EXPECT_EQ(removed(j.ib101),
              sorted(QStringList() << "-yr_harst SE-12345-101/2" << "-yr_vagning 101 2024-01-01 8" << "-yr_grpdjur 1:101"
                     << "yr_sandcdb 1 IB 101: KDBORT 0>1" << "yr_sandcdb 1 NA 101: KDBORT 0>1"
                     << "yr_sandcdb 1 V 101: KDBORT 0>1"));
}

TEST_F(Removal, DepartureWhoseRowWasSent)
{
    // The animal is present again with no departure; its groups stay.
    EXPECT_EQ(removed(j.utg301),
              sorted(QStringList() << "yr_harst SE-12345-301/1: DAUTGANG 2024-03-01>" << "yr_harst SE-12345-301/1: KDAKTIV U>A"
                     << "yr_harst SE-12345-301/1: KDUTGB1 2>" << "yr_harst SE-12345-301/1: KDUTGH 5>"
                     << "-yr_vagning 301 2024-03-01 8" << "yr_sandcdb 4 UT 301: KDBORT 0>1" << "-yr_sandcdb 4 V 301"));
}

TEST_F(Removal, ReturnAfterTemporaryMoveOut)
{
    EXPECT_EQ(removed(j.ret401),
              sorted(QStringList() << "yr_harst SE-12345-401/2: DAUTGANG >2024-04-01" << "yr_harst SE-12345-401/2: KDAKTIV A>T"
                     << "-yr_sandcdb 7 IN 401"));
    // Then the move out itself: present again, its sent row withdrawn.
    EXPECT_EQ(removed(j.tu401),
              sorted(QStringList() << "yr_harst SE-12345-401/2: DAUTGANG 2024-04-01>" << "yr_harst SE-12345-401/2: KDAKTIV T>A"
                     << "yr_sandcdb 6 UT 401: KDBORT 0>1"));
}

TEST_F(Removal, TemporarilyInAndItsReturnWithdrawTheirRows)
{
    EXPECT_EQ(removed(j.rti501), sorted(QStringList() << "yr_sandcdb 9 UT 5: KDBORT 0>1"));
    EXPECT_EQ(removed(j.ti501), sorted(QStringList() << "-yr_sandcdb 8 IN 5"));
}

TEST_F(Removal, BirthsOfTwinsAbortionUnknownCountAndStillborn)
{
    // The second twin: the cow keeps her count and latest calving; the sent birth row of
    // the cow is withdrawn, every birth weight of the calf goes, whatever its date.
    EXPECT_EQ(removed(j.fod602),
              sorted(QStringList() << "-yr_harst SE-12345-602/2" << "-yr_kalvning 101>602" << "-yr_vagning 602 2024-06-01 F"
                     << "-yr_vagning 602 2024-06-03 F" << "yr_sandcdb 11 KA 101: KDBORT 0>1"
                     << "-yr_sandcdb 11 NA 602" << "-yr_sandcdb 11 V 602"));
    // The first calf of the calving: the cow's count goes down and her latest calving goes.
    EXPECT_EQ(removed(j.fod601),
              sorted(QStringList() << "-yr_harst SE-12345-601/1" << "-yr_kalvning 101>601" << "-yr_vagning 601 2024-06-01 F"
                     << "-yr_sandcdb 10 KA 101" << "-yr_sandcdb 10 NA 601" << "-yr_sandcdb 10 V 601"
                     << "yr_harst SE-12345-101/2: DASENKALVN 2024-06-01>" << "yr_harst SE-12345-101/2: KVKALV 2>1"));
    // After an abortion course the cow is left as she is.
    EXPECT_EQ(removed(j.fod603),
              sorted(QStringList() << "-yr_harst SE-12345-603/2" << "-yr_kalvning 102>603"));
    // An unknown count stays unknown; the latest calving goes; the foster-mother row goes.
    EXPECT_EQ(removed(j.fod604),
              sorted(QStringList() << "-yr_harst SE-12345-604/1" << "-yr_kalvning 103>604" << "-yr_fostmode 604"
                     << "yr_harst SE-12345-103/2: DASENKALVN 2024-08-01>")
            );
    // A stillborn calf has no register row; its mother's count goes down.
    EXPECT_EQ(removed(j.fod1),
              sorted(QStringList() << "-yr_kalvning 104>1" << "-yr_sandcdb 14 KA 104"
                     << "yr_harst SE-12345-104/2: DASENKALVN 2024-09-01>" << "yr_harst SE-12345-104/2: KVKALV 2>1"));
}

TEST_F(Removal, LaterRegistrationRefuses)
{
    const QString later = QStringLiteral("Kan inte ta bort denna registrering eftersom det finns\r"
                                         "andra registreringar för detta djur som gjorts efter\r"
                                         "denna registrering. Ta bort dessa först!");
    // A departure refuses in an information box, every other category in an error box.
    const int back = h.journal("INK", bull301, "2024-10-01", 3);
    const struct {
        int journalNo;
        int box;
    } cases[] = {{j.utg301, 2}, {j.ink301, 1}, {j.tu401, 1}, {j.ib401, 1}, {j.ti501, 1}};
    for (const auto &c : cases) {
        const auto before = h.dump();
        const Ferbo::TRemovalResult result = remove(c.journalNo);
        EXPECT_EQ(result.Outcome, TRemovalOutcome::Refused) << c.journalNo;
        EXPECT_EQ(result.Message, later);
        EXPECT_EQ(result.BoxKind, c.box) << c.journalNo;
        EXPECT_EQ(JournalHerd::diff(before, h.dump()), QStringList()) << c.journalNo;
    }
    // "Later" is the journal number, not the date: a removed later registration no longer counts.
    EXPECT_EQ(removed(back), QStringList{"-yr_grpdjur 1:301"});
    EXPECT_EQ(remove(j.utg301).Outcome, TRemovalOutcome::Removed);
}

TEST_F(Removal, DepartureRefusedWhileItsBarnNumberIsTaken)
{
    h.animal({QStringLiteral("SE"), kHerd, 302, 1, 2023}, 3, "A");
    const auto before = h.dump();
    const Ferbo::TRemovalResult result = remove(j.utg301);
    EXPECT_EQ(result.Outcome, TRemovalOutcome::Refused);
    EXPECT_EQ(result.BoxKind, 2);
    EXPECT_TRUE(result.Message.startsWith(QStringLiteral("Aktivt djur med samma kön och löpnummer finns.")));
    EXPECT_EQ(JournalHerd::diff(before, h.dump()), QStringList());
    // A female with that number does not stand in the way.
    h.exec(QStringLiteral("UPDATE yr_harst SET kdkoen = 2 WHERE idonr = 302"));
    EXPECT_EQ(remove(j.utg301).Outcome, TRemovalOutcome::Removed);
}

// A step that cannot find its row names itself, and nothing of the removal remains.
struct MissingRowCase {
    const char *breakIt;
    int journalNo;
    const char *step;
};

class RemovalMissingRow : public Removal, public ::testing::WithParamInterface<MissingRowCase> {};

TEST_P(RemovalMissingRow, GivesItsStepAndUndoesEverything)
{
    const MissingRowCase &c = GetParam();
    h.exec(QLatin1String(c.breakIt));
    const auto before = h.dump();
    const Ferbo::TRemovalResult result = remove(c.journalNo);
    EXPECT_EQ(result.Outcome, TRemovalOutcome::Failed);
    EXPECT_EQ(result.StepCode, QLatin1String(c.step));
    EXPECT_EQ(result.Message, Ferbo::RemovalStepMessage(QLatin1String(c.step)));
    EXPECT_EQ(JournalHerd::diff(before, h.dump()), QStringList());
    EXPECT_FALSE(SqliteDb::inTransaction(inst.herd()));
}

INSTANTIATE_TEST_SUITE_P(Steps, RemovalMissingRow,
                         ::testing::Values(MissingRowCase{"DELETE FROM yr_harst WHERE idonr = 301", 4, "Borttag-050"},
                                           MissingRowCase{"DELETE FROM yr_harst WHERE idonr = 401", 7, "Borttag-110"},
                                           MissingRowCase{"DELETE FROM yr_kalvning WHERE idkoera = 602", 11, "Borttag-140"},
                                           MissingRowCase{"DELETE FROM yr_harst WHERE idonr = 602", 11, "Borttag-150"},
                                           MissingRowCase{"DELETE FROM yr_harst WHERE idonr = 104", 14, "Borttag-170"},
                                           MissingRowCase{"DELETE FROM yr_harst WHERE idonr = 101", 10, "Borttag-160"}));

TEST_F(Removal, UnknownRegistrationGivesItsStep)
{
    EXPECT_EQ(remove(99).StepCode, QStringLiteral("Borttag-009"));
    EXPECT_EQ(Ferbo::RemovalStepMessage(QStringLiteral("Borttag-040")),
              QStringLiteral("Fel har uppstått vid uppdatering. Programläge \"Borttag-040\". Kontakta Kundsupport och "
                             "försök beskriva så noga som möjligt det du gjorde omedelbart innan felet uppstod!"));
}

// A removal is its own transaction, committed when it is done; inside a transaction that
// someone else left open it is refused, so that no later rollback can take back a removal
// the farmer was told was done.
TEST_F(Removal, RunsInATransactionOfItsOwn)
{
    QSqlDatabase herd = inst.herd();
    SqliteDb::beginImmediate(herd);
    h.exec(QStringLiteral("UPDATE yr_levppn SET namn = 'Ny gård'"));
    const auto before = h.dump();
    const Ferbo::TRemovalResult refused = remove(j.utg301);
    EXPECT_EQ(refused.Outcome, TRemovalOutcome::Refused);
    EXPECT_EQ(refused.Message, Ferbo::RemovalBusyMessage());
    EXPECT_EQ(JournalHerd::diff(before, h.dump()), QStringList());
    ASSERT_TRUE(SqliteDb::inTransaction(herd)); // the other work is left as it was
    SqliteDb::rollback(herd);

    EXPECT_EQ(remove(j.utg301).Outcome, TRemovalOutcome::Removed);
    EXPECT_FALSE(SqliteDb::inTransaction(herd));
}

TEST_F(Removal, DisplayOfEachCategory)
{
    const auto view = [this](int journalNo) { return Ferbo::BuildRemovalView(inst.herd(), journalNo, {}); };
    const Ferbo::TRemovalView purchase = view(j.ink201);
    EXPECT_EQ(purchase.CategoryText, QStringLiteral("Inköp"));
    EXPECT_EQ(purchase.SideNumber, QStringLiteral("2"));
    EXPECT_EQ(purchase.box(QStringLiteral("Djurets uppgifter"))->value(QStringLiteral("Djurtyp (kön)")), QStringLiteral("Kviga"));
    EXPECT_EQ(purchase.box(QStringLiteral("Leverantör"))->value(QStringLiteral("Namn")), QStringLiteral("Säljgården"));
    EXPECT_EQ(purchase.box(QStringLiteral("Leverantör"))->value(QStringLiteral("Anteckning")), QStringLiteral("Via förmedlare"));
    // A register entry removed meanwhile leaves the number without a name.
    h.exec(QStringLiteral("DELETE FROM yr_levppn"));
    EXPECT_EQ(view(j.ink201).box(QStringLiteral("Leverantör"))->value(QStringLiteral("Namn")), QString());

    const Ferbo::TRemovalView departure = view(j.utg301);
    EXPECT_TRUE(departure.HasTransportsBox);
    EXPECT_EQ(departure.box(QStringLiteral("Utgång"))->value(QStringLiteral("Datum")), QStringLiteral("2024-03-01"));
    EXPECT_EQ(departure.box(QStringLiteral("Utgång"))->value(QStringLiteral("Kön")), QStringLiteral("Handjur"));
    EXPECT_TRUE(departure.box(QStringLiteral("Mottagare")));
    EXPECT_FALSE(view(j.rti501).box(QStringLiteral("Åter från tillfälligt inne"))->Fields.isEmpty());
    EXPECT_TRUE(view(j.ret401).box(QStringLiteral("Leverantör")));

    // An embryo-transfer calf: the calving cow is the foster mother, the register's mother
    // the biological one.
    const Ferbo::TRemovalView transfer = view(j.fod604);
    EXPECT_TRUE(transfer.EmbryoTransfer);
    EXPECT_EQ(transfer.box(QStringLiteral("Djurets fostermor"))->value(QStringLiteral("Identitet")), QStringLiteral("SE-12345-103"));
    EXPECT_EQ(transfer.box(QStringLiteral("Biologisk mor"))->value(QStringLiteral("Identitet")), QStringLiteral("SE-12345-105"));
    const Ferbo::TRemovalView twin = view(j.fod602);
    EXPECT_FALSE(twin.EmbryoTransfer);
    EXPECT_EQ(twin.box(QStringLiteral("Födelse"))->value(QStringLiteral("Födelsevikt")), QStringLiteral("40"));
    EXPECT_EQ(twin.box(QStringLiteral("Djurets moder"))->value(QStringLiteral("Identitet")), QStringLiteral("SE-12345-101"));
    const Ferbo::TRemovalView stillborn = view(j.fod1);
    EXPECT_TRUE(stillborn.Stillborn);
    EXPECT_EQ(stillborn.box(QStringLiteral("Födelse"))->value(QStringLiteral("Identitet")), QString());
    EXPECT_EQ(view(99).Category, -1);
}

} // namespace
