// Where an animal stands in the journal and the register, and pending imported events.
#include "UlmoraTestSupport.h"

using namespace Ulmora;

namespace {

const QString SE = QStringLiteral("SE");

// Each test seeds the journal, register and import tables it needs and then asks the data module
// about one ear number at a time. The trailing arguments of journal are IDNRVISA, sex and birth
// year. Several outcomes depend on them, so a helper call that leaves them out relies on the
// fixture's defaults.
class Checks : public UlmoraHerdFixture {};

// The answer comes from the last journal row that still counts for the animal, so one table of
// rows serves five checks. The rows are numbered apart from the ears: journal row 6 belongs to ear
// 5.
TEST_F(Checks, JournalStateByLastRow)
{
    // ear 1: never registered; 2: out temporarily; 3: in temporarily; 4: born;
    // 5: departed; 6: bought, whose later departure was removed (IDNRVISA 0).
    journal(1, 2, "+", "FÖD", "2023-01-01");
    journal(2, 2, "-", "T-U", "2024-03-10");
    journal(3, 3, "+", "T-I", "2024-03-10");
    journal(4, 4, "+", "FÖD", "2024-01-01");
    journal(5, 5, "+", "INK", "2024-01-01");
    journal(6, 5, "-", "UTG", "2024-02-01");
    journal(7, 6, "+", "INK", "2024-01-01");
    // IDNRVISA 0 takes this row out of the reckoning, which leaves the purchase in row 7 as ear
    // 6's last entry. Without the 0, ear 6 would expect the same answers as ear 5.
    journal(8, 6, "-", "UTG", "2024-02-01", 0);
    struct Case {
        int ear;
        bool notInHerd, notInHerdOrTempIn, inHerdOrTempOut;
    };
    // The columns are not opposites of each other. Ear 3, in temporarily, is false for notInHerd
    // and also false for inHerdOrTempOut; just the middle column is true for it. Ear 2, out
    // temporarily, still belongs to the herd and so gives false, false, true.
    const Case cases[] = {
        {1, true, true, false}, {2, false, false, true}, {3, false, true, false},
        {4, false, false, true}, {5, true, true, false}, {6, false, false, true},
    };
    // Five checks share three expected columns: the ForTempIn variant must agree with NotInHerd,
    // and InHerdForTempOut with InHerdOrTempOut. A change that separates one of these pairs needs
    // a column of its own here.
    for (const Case &c : cases) {
        EXPECT_EQ(dmu->NotInHerd(SE, Herd, c.ear, true), c.notInHerd) << c.ear;
        EXPECT_EQ(dmu->NotInHerdForTempIn(SE, Herd, c.ear, true), c.notInHerd) << c.ear;
        EXPECT_EQ(dmu->NotInHerdOrTempIn(SE, Herd, c.ear, true), c.notInHerdOrTempIn) << c.ear;
        EXPECT_EQ(dmu->InHerdOrTempOut(SE, Herd, c.ear, true), c.inHerdOrTempOut) << c.ear;
        EXPECT_EQ(dmu->InHerdForTempOut(SE, Herd, c.ear, true), c.inHerdOrTempOut) << c.ear;
    }
    // Left open, the check's row stays readable for the caller, for its own animal.
    EXPECT_FALSE(dmu->NotInHerd(SE, Herd, 2, false));
    // The value is the journal row number, not the ear; for ear 2 both happen to be 2. The row is
    // readable even though the check itself answered false.
    EXPECT_EQ(dmu->uqyLastYr->value(QStringLiteral("IDNRHAND")).toInt(), 2);
    // The query is still open on ear 2 from the call before. The check must run it again for ear
    // 5, or the old row would give the wrong answer.
    EXPECT_TRUE(dmu->NotInHerd(SE, Herd, 5, false));
    // Ear 5 has a purchase in row 5 and a departure in row 6, and the later one is what the query
    // holds.
    EXPECT_EQ(dmu->uqyLastYr->value(QStringLiteral("KDKATJ")).toString(), QStringLiteral("UTG"));
}

// A return is valid from the day the stay began. A refusal has two different texts: one when the
// last entry is not such a stay, the other when the date lies before it.
TEST_F(Checks, ReturnsFromTemporaryStays)
{
    journal(1, 2, "-", "T-U", "2024-03-10");
    journal(2, 3, "+", "T-I", "2024-03-10", 1, 1, 2019);
    struct Case {
        const char *name;
        int ear;
        const char *date;
        bool tempOut;
        const char *tempOutText;
        bool tempIn;
        const char *tempInText;
    };
    // Both boundaries of the rule are here for ear 2, out since 2024-03-10: the same day passes
    // and 2024-03-09 fails with the date text. An animal in temporarily is never accepted as out,
    // whatever the date, so ear 3 gets the first text in that column.
    const Case cases[] = {
        {"never registered", 9, "2024-03-10", false, "Djuret ej tillfälligt ute i ferbon", false,
         "Djuret ej tillfälligt inne i ferbon"},
        {"out, same day", 2, "2024-03-10", true, "", false, "Djuret ej tillfälligt inne i ferbon"},
        {"out, later", 2, "2024-04-01", true, "", false, "Djuret ej tillfälligt inne i ferbon"},
        {"out, earlier", 2, "2024-03-09", false, "Datum före tillfälligt ute i ferbon", false,
         "Djuret ej tillfälligt inne i ferbon"},
        {"in, later", 3, "2024-03-11", false, "Djuret ej tillfälligt ute i ferbon", true, ""},
        {"in, earlier", 3, "2024-03-01", false, "Djuret ej tillfälligt ute i ferbon", false,
         "Datum före tillfälligt inne i ferbon"},
    };
    for (const Case &c : cases) {
        // The text starts as "x" so that an accepted return proves the check empties it. It is set
        // again before the second check, which would otherwise start from the first one's text.
        QString text = QStringLiteral("x");
        EXPECT_EQ(dmu->CheckTempOut(SE, Herd, c.ear, D(c.date), true, text), c.tempOut) << c.name;
        EXPECT_EQ(text, QString::fromUtf8(c.tempOutText)) << c.name;
        text = QStringLiteral("x");
        EXPECT_EQ(dmu->IsTempIn(SE, Herd, c.ear, D(c.date), true, text), c.tempIn) << c.name;
        EXPECT_EQ(text, QString::fromUtf8(c.tempInText)) << c.name;
    }
    QString text;
    int sex = -1, year = -1;
    // The same-day boundary for ear 3, in since 2024-03-10. Sex 1 and year 2019 are the values
    // given with its journal row above.
    EXPECT_TRUE(dmu->CheckTempIn(SE, Herd, 3, D("2024-03-10"), true, text, sex, year));
    EXPECT_EQ(sex, 1);
    EXPECT_EQ(year, 2019);
    // An animal without a journal row must overwrite both outputs with 0; otherwise the 1 and 2019
    // from the call before would pass for its own.
    EXPECT_FALSE(dmu->CheckTempIn(SE, Herd, 9, D("2024-03-10"), true, text, sex, year));
    EXPECT_EQ(sex, 0);
    EXPECT_EQ(year, 0);

    QString category;
    int digit = 0;
    dmu->LastJournalEntry(QStringLiteral("SE-123456-0003"), true, category, digit, sex, year);
    EXPECT_EQ(category, QStringLiteral("T-I"));
    EXPECT_EQ(digit, 4);
    // The letter in the herd number makes the identity unreadable. Category and digit are then
    // reset to empty and -1, so they do not keep T-I and 4 from the previous call.
    dmu->LastJournalEntry(QStringLiteral("SE-12X456-0003"), true, category, digit, sex, year);
    EXPECT_EQ(category, QString());
    EXPECT_EQ(digit, -1);
}

TEST_F(Checks, RegisterState)
{
    // Ear number 4 is held twice, by an active male born 2020 and a departed female born 2022. No
    // journal rows exist yet, so the states below come from the register alone.
    exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, KVKALV, DASENKALVN) "
                        "VALUES ('SE', 123456, 1, 2, 2018, 10, 'A', 3, '2024-02-01'), "
                        "('SE', 123456, 2, 2, 2017, 11, 'T', 99, '2024-02-01'), "
                        "('SE', 123456, 3, 2, 2016, 12, 'U', 4, NULL), "
                        "('SE', 123456, 4, 1, 2020, 13, 'A', 0, NULL), "
                        "('SE', 123456, 4, 2, 2022, 14, 'U', 0, NULL)"));
    struct Case {
        int ear;
        bool femalesOnly;
        const char *state;
        bool active;
        int sex, year;
    };
    // A and T both count as active, U and a missing animal do not. Ear 4 answers from the 2022 row
    // with or without femalesOnly, so the older active male does not make the number active. Ear 9
    // must turn the preset -1 values into 0.
    const Case cases[] = {
        {1, false, "A", true, 2, 2018}, {2, false, "T", true, 2, 2017}, {3, false, "U", false, 2, 2016},
        {4, false, "U", false, 2, 2022}, {4, true, "U", false, 2, 2022}, {9, false, "", false, 0, 0},
    };
    for (const Case &c : cases) {
        QString state;
        int sex = -1, year = -1;
        dmu->HarstState(SE, Herd, c.ear, c.femalesOnly, true, state, sex, year);
        EXPECT_EQ(state, QString::fromLatin1(c.state)) << c.ear;
        EXPECT_EQ(sex, c.sex) << c.ear;
        EXPECT_EQ(year, c.year) << c.ear;
        EXPECT_EQ(dmu->IsActive(SE, Herd, c.ear, c.femalesOnly, true), c.active) << c.ear;
    }
    EXPECT_TRUE(dmu->BarnNoInUse(10, 2));
    // The barn number is looked up together with the sex: 10 belongs to a female, so it is free
    // for sex 1.
    EXPECT_FALSE(dmu->BarnNoInUse(10, 1));
    EXPECT_FALSE(dmu->BarnNoInUse(12, 2)); // departed

    // The calving number is given just when the date equals the stored DASENKALVN. One day later
    // the answer is -1, not the latest number.
    EXPECT_EQ(dmu->CalvingNoOnDate(SE, Herd, 1, 2018, D("2024-02-01")), 3);
    EXPECT_EQ(dmu->CalvingNoOnDate(SE, Herd, 1, 2018, D("2024-02-02")), -1);
    EXPECT_EQ(dmu->CalvingNoOnDate(SE, Herd, 2, 2017, D("2024-02-01")), -1); // 99: calvings not counted

    journal(1, 1, "+", "FÖD", "2018-03-01", 1, 2, 2018);
    EXPECT_EQ(dmu->JournalCheckDigit(SE, Herd, 1, 2, 2018), 4);
    // Same ear and year but the other sex: the digit is found only for the whole identity, and -1
    // stands for no match.
    EXPECT_EQ(dmu->JournalCheckDigit(SE, Herd, 1, 1, 2018), -1);
}

TEST_F(Checks, ServicesAndCalvings)
{
    exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, DAINSBET, KDINSBET) "
                        "VALUES ('SE', 123456, 1, 2018, '2024-04-01', 1)"));
    // The name is a negative, so false means that a row was found. Ear, KDINSBET and day must all
    // match: the next two lines change the day and then the KDINSBET, and each is enough to give
    // true.
    EXPECT_FALSE(dmu->NoInsBetOnDay(SE, Herd, 1, 1, D("2024-04-01")));
    EXPECT_TRUE(dmu->NoInsBetOnDay(SE, Herd, 1, 1, D("2024-04-02")));
    EXPECT_TRUE(dmu->NoInsBetOnDay(SE, Herd, 1, 2, D("2024-04-01")));

    exec(QStringLiteral("INSERT INTO yr_kalvning (IDKOERA, KDFLOSS, KDKANV, DAKALVN) VALUES (21, 1, 5, '2024-01-01'), "
                        "(22, 2, 6, '2024-01-02')"));
    // The calf is looked up by IDKOERA, and the found row stays readable in uqyKalvning. Rows with
    // KDFLOSS 1 and 2 are both accepted.
    EXPECT_TRUE(dmu->CalfHasCalving(21));
    EXPECT_EQ(dmu->uqyKalvning->value(QStringLiteral("KDKANV")).toInt(), 5);
    EXPECT_TRUE(dmu->CalfHasCalving(22));
    EXPECT_EQ(dmu->uqyKalvning->value(QStringLiteral("KDFLOSS")).toInt(), 2);
    EXPECT_FALSE(dmu->CalfHasCalving(23));
}

TEST_F(Checks, PendingEvents)
{
    const QString calf = QStringLiteral("SE-123456-0031");
    // KDFELSTAT 2 marks an erroneous row and 3 a complete one. Ear 32 gets the erroneous row and
    // ear 31 the complete one, so only ear 31 can be found.
    exec(QStringLiteral("INSERT INTO um_impkalvn (KDHANDTYP, KDFELSTAT, DAHAND, IDONRKALV, IDLOPNRKLV, KDKOENKALV) "
                        "VALUES (11, 2, '2024-05-01', 32, 7, 1), (11, 3, '2024-05-02', 31, 8, 2)"));
    int sex = 0, running = 0, year = 0, digit = 0;
    // The event is dated 2024-05-02, so on the day before it is not yet pending. Sex becomes -1 on
    // a miss, which tells it from the 0 it was preset to.
    EXPECT_FALSE(dmu->FindPendingCalf(calf, QString(), D("2024-05-01"), sex, running, year, digit));
    EXPECT_EQ(sex, -1);
    // The row names no birth year and no check digit. The year is taken from the event date, and
    // the digit is computed from six herd digits followed by four ear digits.
    ASSERT_TRUE(dmu->FindPendingCalf(calf, QString(), D("2024-05-02"), sex, running, year, digit));
    EXPECT_EQ(sex, 2);
    EXPECT_EQ(running, 8);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(digit, SeIdCheckDigit(QStringLiteral("1234560031")));
    // Erroneous rows never count.
    EXPECT_FALSE(dmu->HasPendingCalf(QStringLiteral("SE-123456-0032"), QString(), D("2024-06-01")));

    // A purchase.
    exec(QStringLiteral("INSERT INTO um_impink (KDHANDTYP, KDFELSTAT, DAHAND, IDFODID, IDLOPNR, KDKOEN, IDKONTSIFF, DAFOD) "
                        "VALUES (2, 3, '2024-05-03', 'SE-654321-0040', 9, 1, 6, '2022-07-07'), "
                        "(20, 3, '2024-05-03', 'SE-654321-0041', 10, 2, 3, NULL)"));
    ASSERT_TRUE(dmu->FindPendingCalf(QStringLiteral("SE-654321-0040"), QString(), D("2024-05-03"), sex, running, year,
                                     digit));
    EXPECT_EQ(year, 2022);
    EXPECT_EQ(running, 9);
    EXPECT_EQ(digit, 6);
    EXPECT_TRUE(dmu->HasPendingTempIn(QStringLiteral("SE-654321-0041"), D("2024-05-03")));
    EXPECT_FALSE(dmu->HasPendingTempIn(QStringLiteral("SE-654321-0041"), D("2024-05-02")));
    // A month after the event it is still found: the date is an upper limit, not an exact day.
    ASSERT_TRUE(dmu->FindPendingTempIn(QStringLiteral("SE-654321-0041"), D("2024-06-03"), digit, sex));
    EXPECT_EQ(digit, 3);
    EXPECT_EQ(sex, 2);
    EXPECT_FALSE(dmu->HasPendingTempIn(QStringLiteral("garbage"), D("2024-06-03")));

    // Back from temporarily out, for an animal out of the herd for now.
    exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV) "
                        "VALUES ('SE', 123456, 50, 2, 2019, 'T')"));
    journal(1, 50, "+", "FÖD", "2019-01-01", 1, 2, 2019);
    exec(QStringLiteral("INSERT INTO um_imputg (KDHANDTYP, KDFELSTAT, DAHAND, IDFODID, IDLOPNR) "
                        "VALUES (5, 3, '2024-05-04', 'SE-123456-0050', 11), (4, 3, '2024-05-01', 'SE-123456-0051', 12)"));
    EXPECT_FALSE(dmu->HasPendingCalf(QStringLiteral("SE-123456-0050"), QStringLiteral("A"), D("2024-05-04")));
    // The import row supplies running number 11 but holds no birth year; 2019 comes from what the
    // herd already has on the animal.
    ASSERT_TRUE(dmu->FindPendingCalf(QStringLiteral("SE-123456-0050"), QStringLiteral("T"), D("2024-05-04"), sex,
                                     running, year, digit));
    EXPECT_EQ(running, 11);
    EXPECT_EQ(year, 2019);
    EXPECT_EQ(digit, 4);
    // Kind 4 needs no register or journal row for ear 51, and the date limit is the same: found on
    // the day itself, not the day before.
    EXPECT_TRUE(dmu->HasPendingTempOut(QStringLiteral("SE-123456-0051"), D("2024-05-01")));
    EXPECT_FALSE(dmu->HasPendingTempOut(QStringLiteral("SE-123456-0051"), D("2024-04-30")));
}

} // namespace
