// Other animal data without a window: the checks, the barn-number move in every table in
// the registration's one transaction, the "NA" and "BR" queue rows kept one per animal
// and kind, the diverse codes and the foster mother.
#include "FlintaTestSupport.h"

#include "RegovrData.h"

using namespace Flinta;

// Checks the registration of other animal data directly against a herd database, with no window.
// SetUp() lays down three animals and a known running number; shown() then reads an animal into an
// entry, a test changes some of its fields, and ovr() supplies a new TRegOvr that checks or
// registers it. The outcome is read back as text rows from the animal, queue and foster mother
// tables. This macro joins such rows with line breaks, so that a failed comparison prints them as
// readable text.
#define EXPECT_OVR_ROWS(actual, expected) \
    EXPECT_EQ(QStringList(actual).join(u'\n').toStdString(), QStringList(expected).join(u'\n').toStdString())

namespace {

class RegovrTest : public FlintaHerdFixture {
protected:
    // Animal 501 is a present female, 502 a departed female and 503 a present male, which gives
    // the barn number check one of each to meet. The running number starts at 41, so the first new
    // queue row in a test is expected to carry 42.
    void SetUp() override
    {
        FlintaHerdFixture::SetUp();
        addAnimal(501, 51, 2, QStringLiteral("A"), QStringLiteral("2020-01-01"), QStringLiteral("Rosa"));
        addAnimal(502, 52, 2, QStringLiteral("U"));
        addAnimal(503, 53, 1);
        exec(QStringLiteral("UPDATE yr_harst SET KDMJOLKPR = 1, KDKOTTPR = 0"));
        exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = 41, IDSANDNR = 5"));
    }
    // Builds the identity from the ear number, finds the animal and returns the entry filled from
    // its row. Tests call it again after a registration, so that the next change starts from what
    // is stored. Only 503 is looked up as a male.
    TOvrEntry shown(int earNo)
    {
        TOvrEntry identity;
        identity.IdFor = QStringLiteral("SE");
        identity.IdBes = QString::number(Herd);
        identity.IdFaar = QStringLiteral("20");
        identity.EarNo = QString::number(earNo);
        identity.Sex = earNo == 503 ? 1 : 2;
        TRegOvr ovr(herd());
        ovr.BreedText = [](int code) { return QString::number(code); };
        const auto animal = ovr.LocateAnimal(identity);
        EXPECT_TRUE(animal.has_value());
        return ovr.FyllBild(*animal, identity);
    }
    // Gives a new object for each call, so nothing carries over between registrations except what
    // the database holds. The breed callbacks turn codes into plain digits and back, which lets a
    // test write a breed as "12" without a list of breed names.
    TRegOvr ovr() const
    {
        TRegOvr o(herd());
        o.BreedText = [](int code) { return QString::number(code); };
        o.BreedCode = [](const QString &text) { return text; };
        return o;
    }
    void calving(const QString &day)
    {
        exec(QStringLiteral("INSERT INTO yr_kalvning (IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN) VALUES ('SE', ?, '501',"
                            " 20, ?)"),
             {QString::number(Herd), day});
    }
    // Gives one text per queue row in order of insertion, such as "501|NA|42|2025-06-30|NULL": ear
    // number, kind, running number, event date and sending date. NULL at the end marks a row that
    // has not been sent.
    QStringList queue() const
    {
        return rows(QStringLiteral("SELECT IDONR, KDTYP, IDLOPNR, DAHAND, DASAND FROM yr_sandcdb ORDER BY ID"));
    }
    // A fixed day, passed to each registration, keeps the expected queue dates independent of the
    // clock.
    const QDate today = D("2025-06-30");
};

TEST_F(RegovrTest, ChecksInTheirOrder)
{
    calving(QStringLiteral("2022-01-10"));
    calving(QStringLiteral("2023-02-01"));
    calving(QStringLiteral("2023-02-01")); // twins count once
    calving(QStringLiteral("2024-03-01"));
    exec(QStringLiteral("UPDATE yr_harst SET IDBONR = 60 WHERE IDONR = 502")); // departed female
    exec(QStringLiteral("UPDATE yr_harst SET IDBONR = 61 WHERE IDONR = 503")); // present male
    // Each case changes one valid entry and names the message expected, where an empty message
    // means that the entry passes. Calving numbers up to 20 are accepted and so is 99, while 21
    // and 98 are refused. The three different calving dates make 2 too low and 3 just enough. Barn
    // number 60 is free because its holder has departed, and 61 clashes only when the entry is a
    // male like its holder.
    const struct {
        std::function<void(TOvrEntry &)> change;
        QString message;
    } cases[] = {
        {[](TOvrEntry &e) { e.EarNo.clear(); e.BarnNo.clear(); }, QStringLiteral("Individnummer eller löpnummer måste anges")},
        {[](TOvrEntry &e) { e.BarnNo = QStringLiteral(" "); }, QStringLiteral("Individ saknas")},
        {[](TOvrEntry &e) { e.KvKalv = QStringLiteral("21"); }, QStringLiteral("Kalvningsnr större än 20")},
        {[](TOvrEntry &e) { e.KvKalv = QStringLiteral("98"); }, QStringLiteral("Kalvningsnr större än 20")},
        {[](TOvrEntry &e) { e.KvKalv = QStringLiteral("20"); }, QString()},
        {[](TOvrEntry &e) { e.KvKalv = QStringLiteral("99"); }, QString()},
        {[](TOvrEntry &e) { e.KvKalv = QStringLiteral("2"); }, QStringLiteral("Fler kalvningar finns")},
        {[](TOvrEntry &e) { e.KvKalv = QStringLiteral("3"); }, QString()},
        {[](TOvrEntry &e) { e.NewBarnNo.clear(); }, QStringLiteral("Nytt löpnummer måste anges (1-9999)")},
        {[](TOvrEntry &e) { e.NewBarnNo = QStringLiteral("0"); }, QStringLiteral("Nytt löpnummer måste anges (1-9999)")},
        {[](TOvrEntry &e) { e.NewBarnNo = QStringLiteral("10000"); }, QStringLiteral("Nytt löpnummer måste anges (1-9999)")},
        {[](TOvrEntry &e) { e.NewBarnNo = QStringLiteral("60"); }, QString()},
        {[](TOvrEntry &e) { e.NewBarnNo = QStringLiteral("61"); }, QString()},
        {[](TOvrEntry &e) { e.NewBarnNo = QStringLiteral("61"); e.Sex = 1; },
         QStringLiteral("Aktivt djur finns redan med detta löpnummer")},
        {[](TOvrEntry &e) { e.MilkOrBeef = 0; }, QStringLiteral("Mjölkdjur eller köttdjur måste anges")},
    };
    const TOvrEntry base = shown(501);
    ASSERT_EQ(base.KvKalv, QStringLiteral("0"));
    for (const auto &c : cases) {
        TOvrEntry e = base;
        // The stored value 0 would be below the three calvings and stop each case there. Setting 5
        // first lets the later checks be reached, unless the case itself changes the calving
        // number.
        e.KvKalv = QStringLiteral("5");
        c.change(e);
        EXPECT_EQ(ovr().Check(e).Message.toStdString(), c.message.toStdString());
    }
    EXPECT_EQ(ovr().KalvnTest(QStringLiteral("SE"), QString::number(Herd), QStringLiteral("501"), QStringLiteral("20")), 3);
}

TEST_F(RegovrTest, BarnNumberChangeMovesEveryTableOrNone)
{
    exec(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND, KDTILLF)"
                        " VALUES ('SE', ?, 501, 2, 20, 51, '2024-01-01', 15, '0')"),
         {Herd});
    exec(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND) VALUES ('SE', ?, 501,"
                        " 2, 20, 51, '2024-02-01')"),
         {Herd});
    const QString where = QStringLiteral(" WHERE IDONR = 501");
    const auto barnNos = [&] {
        // Reads the number from the animal, weighing and drying-off tables in turn, so a move made
        // in only some of them shows up as a mixed list.
        return rows(QStringLiteral("SELECT IDBONR FROM yr_harst") + where) +
               rows(QStringLiteral("SELECT IDBONR FROM yr_vagning") + where) +
               rows(QStringLiteral("SELECT IDBONR FROM yr_sin") + where);
    };
    TOvrEntry e = shown(501);
    e.NewBarnNo = QStringLiteral("77");
    e.BeDjurL = QStringLiteral("Rosa av Ängen");

    // Made to fail, it leaves every table, the names and the queue as they were.
    exec(QStringLiteral("CREATE TRIGGER no_move BEFORE UPDATE OF IDBONR ON yr_sin BEGIN SELECT RAISE(ABORT, 'x'); END"));
    bool asked = false;
    // The callback both records that the question was put and answers Yes, since the assignment
    // yields true. The failure therefore comes from the trigger on yr_sin during the move, and not
    // from a check or a refusal.
    TOvrOutcome failed = ovr().Register(e, today, [&] { return asked = true; });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(failed.RenumberFailed);
    EXPECT_EQ(failed.Result.Message, QStringLiteral("Fel vid byte av löpnummer"));
    // All three tables must still hold 51, including those without a trigger. This, the unchanged
    // long name and the empty queue show that the whole registration was rolled back.
    EXPECT_OVR_ROWS(barnNos(), (QStringList{QStringLiteral("51"), QStringLiteral("51"), QStringLiteral("51")}));
    EXPECT_OVR_ROWS(rows(QStringLiteral("SELECT BEDJURL FROM yr_harst") + where), QStringList{QStringLiteral("NULL")});
    EXPECT_TRUE(queue().isEmpty());

    // Answered No, nothing is written.
    exec(QStringLiteral("DROP TRIGGER no_move"));
    EXPECT_TRUE(ovr().Register(e, today, [] { return false; }).Cancelled);
    EXPECT_OVR_ROWS(barnNos(), (QStringList{QStringLiteral("51"), QStringLiteral("51"), QStringLiteral("51")}));

    const TOvrOutcome done = ovr().Register(e, today, [] { return true; });
    ASSERT_TRUE(done.Registered) << done.Result.Message.toStdString();
    EXPECT_EQ(done.BarnNo, 77);
    EXPECT_OVR_ROWS(barnNos(), (QStringList{QStringLiteral("77"), QStringLiteral("77"), QStringLiteral("77")}));
    // One "NA" row covers both the new number and the new name, numbered 41 + 1 = 42.
    EXPECT_OVR_ROWS(queue(), QStringList{QStringLiteral("501|NA|42|2025-06-30|NULL")});
}

TEST_F(RegovrTest, NameChangesKeepOneUnsentRow)
{
    TOvrEntry e = shown(501);
    e.BeDjurL = QStringLiteral("Rosa av Ängen");
    // No question callback is needed here, because the barn number stays as it was read.
    ASSERT_TRUE(ovr().Register(e, today, {}).Registered);
    EXPECT_OVR_ROWS(queue(), QStringList{QStringLiteral("501|NA|42|2025-06-30|NULL")});
    // The counter and the row's date are moved by hand so that the next step can tell reuse from a
    // new row. A reused row takes 50, the counter as it stands, and keeps 2025-06-01; a new one
    // would have 51 and today's date.
    exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = 50"));
    exec(QStringLiteral("UPDATE yr_sandcdb SET DAHAND = '2025-06-01'"));

    // Changed again before sending: the one row gets the current running number.
    e = shown(501);
    e.BeDjur = QStringLiteral("Rosan");
    ASSERT_TRUE(ovr().Register(e, today, {}).Registered);
    EXPECT_OVR_ROWS(queue(), QStringList{QStringLiteral("501|NA|50|2025-06-01|NULL")});
    EXPECT_OVR_ROWS(rows(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")), QStringList{QStringLiteral("50")});
    EXPECT_OVR_ROWS(rows(QStringLiteral("SELECT BEDJUR, BEDJURL FROM yr_harst WHERE IDONR = 501")),
                    QStringList{QStringLiteral("Rosan|Rosa av Ängen")});

    // Both names blanked: the unsent row goes; blanked again with none, one is queued.
    e = shown(501);
    e.BeDjur.clear();
    e.BeDjurL.clear();
    ASSERT_TRUE(ovr().Register(e, today, {}).Registered);
    EXPECT_TRUE(queue().isEmpty());
    // The name is put back directly in the table, past the registration, so that blanking it is a
    // real change while no unsent row exists. That queues a new row with 51, one above the
    // counter.
    exec(QStringLiteral("UPDATE yr_harst SET BEDJUR = 'X' WHERE IDONR = 501"));
    e = shown(501);
    e.BeDjur.clear();
    ASSERT_TRUE(ovr().Register(e, today, {}).Registered);
    EXPECT_OVR_ROWS(queue(), QStringList{QStringLiteral("501|NA|51|2025-06-30|NULL")});

    // Nothing changed: no queue row, and the father's columns stay.
    exec(QStringLiteral("DELETE FROM yr_sandcdb"));
    exec(QStringLiteral("UPDATE yr_harst SET IDFORF = 'SE', IDBESF = 99, IDONRF = 12, IDFAARF = 15, IDTJC = 3,"
                        " IDKODNR = 44, BETJURNAMN = 'Kalle', KDRASD1F = 5 WHERE IDONR = 501"));
    const QString father = QStringLiteral(
        "SELECT IDFORF, IDBESF, IDONRF, IDFAARF, IDTJC, IDKODNR, BETJURNAMN, KDRASD1F, KDRASD2F FROM yr_harst WHERE IDONR = 501");
    const QStringList before = rows(father);
    e = shown(501);
    // The two columns IDTJC and IDKODNR are shown as one text joined by a hyphen. When registered,
    // "4-55" is split again into 4 and 55, while the father columns that were not edited keep
    // their values.
    EXPECT_EQ(e.FatherTjcKodNr, QStringLiteral("3-44"));
    ASSERT_TRUE(ovr().Register(e, today, {}).Registered);
    EXPECT_OVR_ROWS(rows(father), before);
    EXPECT_TRUE(queue().isEmpty());
    e.FatherTjcKodNr = QStringLiteral("4-55");
    e.FatherRas2 = QStringLiteral("12");
    ASSERT_TRUE(ovr().Register(e, today, {}).Registered);
    EXPECT_OVR_ROWS(rows(father), QStringList{QStringLiteral("SE|99|12|15|4|55|Kalle|5|12")});
}

TEST_F(RegovrTest, MaleTypeAndMilkOrBeef)
{
    TOvrEntry bull = shown(503);
    EXPECT_EQ(bull.KvKalv, QStringLiteral(" "));
    bull.DjurTypIndex = 1;
    bull.MilkOrBeef = 2;
    ASSERT_TRUE(ovr().Register(bull, today, {}).Registered);
    // The calving number shown as a blank for a male is stored as NULL. Choice 1 in the type list
    // is stored as 4, and MilkOrBeef 2 turns the milk flag off and the beef flag on, the reverse
    // of what SetUp() wrote.
    EXPECT_OVR_ROWS(rows(QStringLiteral("SELECT KVKALV, KDDJURTYP, KDMJOLKPR, KDKOTTPR FROM yr_harst WHERE IDONR = 503")),
                    QStringList{QStringLiteral("NULL|4|0|1")});
    bull = shown(503);
    // No choice in the list is stored as 0, which replaces the earlier 4.
    bull.DjurTypIndex = -1;
    ASSERT_TRUE(ovr().Register(bull, today, {}).Registered);
    EXPECT_OVR_ROWS(rows(QStringLiteral("SELECT KDDJURTYP FROM yr_harst WHERE IDONR = 503")), QStringList{QStringLiteral("0")});
}

TEST_F(RegovrTest, DiverseCodesKeepOneRowAndQueueTheirRemoval)
{
    TOvrEntry e = shown(501);
    e.DivCode = 9;
    ASSERT_TRUE(ovr().Register(e, today, {}).Registered);
    // Registering the same code twice must leave one code row and one "BR" row, still numbered 42.
    ASSERT_TRUE(ovr().Register(e, today, {}).Registered);
    const QVariantList key{QStringLiteral("SE"), Herd, 501, 2, 20};
    QVector<QVariantMap> codes = ovr().DiverseCodeRows(key);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.at(0).value(QStringLiteral("IDBONR")).toInt(), 51);
    EXPECT_OVR_ROWS(queue(), QStringList{QStringLiteral("501|BR|42|2025-06-30|NULL")});

    // The "BR" row was sent: the removal queues a new one dated today.
    exec(QStringLiteral("UPDATE yr_sandcdb SET DASAND = '2025-06-30', DAHAND = '2025-06-29'"));
    // A row already sent can't be withdrawn, so it stays as it is and the removal is reported by a
    // second "BR" row with the next number, 43.
    ASSERT_TRUE(ovr().RemoveDiverseCode(codes.at(0), today));
    EXPECT_TRUE(ovr().DiverseCodeRows(key).isEmpty());
    EXPECT_OVR_ROWS(queue(), (QStringList{QStringLiteral("501|BR|42|2025-06-29|2025-06-30"),
                                          QStringLiteral("501|BR|43|2025-06-30|NULL")}));

    // A failure leaves the code and the queue as they were.
    ASSERT_TRUE(ovr().Register(e, today, {}).Registered);
    const QStringList queued = queue();
    // Removing a code whose "BR" row is unsent deletes that queue row as well. Blocking the delete
    // makes the removal fail, and the code row must then survive along with the queue.
    exec(QStringLiteral("CREATE TRIGGER keep_br BEFORE DELETE ON yr_sandcdb BEGIN SELECT RAISE(ABORT, 'x'); END"));
    codes = ovr().DiverseCodeRows(key);
    EXPECT_FALSE(ovr().RemoveDiverseCode(codes.at(0), today));
    EXPECT_EQ(ovr().DiverseCodeRows(key).size(), 1);
    EXPECT_OVR_ROWS(queue(), queued);
    // The third entry of the list for females leads back to code 10, so a code is taken from the
    // entry's text and not from its place in the list.
    EXPECT_EQ(DiverseCodeOfEntry(DiverseCodeList(2).value(2)), 10);
    EXPECT_EQ(DiverseCodeList(1), QStringList{QStringLiteral("7 Best H-bevis handjur (mjölk)")});
}

TEST_F(RegovrTest, FosterMotherIsKeptOnlyWhileMarked)
{
    exec(QStringLiteral("INSERT INTO yr_fostmode (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDFORM, IDBESM, IDONRM, IDFAARM)"
                        " VALUES ('SE', ?, 501, 2, 20, '00', 777, 9, 15)"),
         {Herd});
    TOvrEntry e = shown(501);
    EXPECT_TRUE(e.FosterIdBes.isEmpty()); // KDETAMKO is not "A"
    // The entry came up without a foster mother, so registering it unchanged deletes the leftover
    // row and stores a blank mark.
    ASSERT_TRUE(ovr().Register(e, today, {}).Registered);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_fostmode")).isEmpty());
    EXPECT_OVR_ROWS(rows(QStringLiteral("SELECT KDETAMKO FROM yr_harst WHERE IDONR = 501")), QStringList{QStringLiteral(" ")});

    e.FosterIdFor = QStringLiteral("SE");
    e.FosterIdBes = QStringLiteral("777");
    e.FosterIdOnr = QStringLiteral("9");
    e.FosterIdFaar = QStringLiteral("15");
    ASSERT_TRUE(ovr().Register(e, today, {}).Registered);
    // The saved row takes its DAKALVN from the birth date of animal 501, as the entry is given no
    // calving date here.
    EXPECT_OVR_ROWS(rows(QStringLiteral("SELECT IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN FROM yr_fostmode")),
                    QStringList{QStringLiteral("SE|777|9|15|2020-01-01")});
    // Reading the animal again finds the foster mother this time, which shows that registering
    // also set the mark that the first reading lacked.
    const TOvrEntry again = shown(501);
    EXPECT_EQ(again.FosterIdBes, QStringLiteral("777"));
    EXPECT_EQ(again.FosterIdFor, QStringLiteral("SE"));
}

} // namespace
