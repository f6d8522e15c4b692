// Births in the registration window, offscreen: the check's tests and their messages,
// the write into the animal register, the calvings, the foster-mother link, the weighings
// and the send queue, and the parents chosen and proposed in the father and mother boxes.
#include "RegBirthFixture.h"

#include "CodeListCombos.h"
#include "Dateedit.h"
#include "FlintaObject.h"
#include "MsgDontShowAgain.h"
#include "RegBirth.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QRadioButton>

using namespace FerboTest;

namespace {

// The default mother last calved on 2023-03-01, 428 days earlier, so a plain birth on this day is
// well past the 270-day limit.
const QString kBirth = QStringLiteral("2024-05-02");

// The defaults describe a birth that is accepted with mother 7, so a test changes just the fields
// it is about. An empty course, sex, use, breed or motherEar makes fill() leave that control as it
// stands, while an empty date, earNo, name, weight or weighDate is written and clears the box.
struct Calf {
    QString date = kBirth;
    QString sex = QStringLiteral("Kviga");
    QString earNo = QStringLiteral("101");
    QString course = QStringLiteral("Normal");
    QString use = QStringLiteral("Livdjur");
    QString breed = QStringLiteral("SRB");
    QString motherEar = QStringLiteral("7");
    QString name, weight, weighDate;
};

std::string str(const QVariant &v) { return v.toString().toStdString(); }
std::string str(const QString &v) { return v.toStdString(); }

QString isoDay(int daysFromToday) { return QDate::currentDate().addDays(daysFromToday).toString(Qt::ISODate); }

class RegBirth : public RegBirthFixture {
protected:
    void SetUp() override
    {
        RegBirthFixture::SetUp();
        // The note about a missing father is modal and would hold up press(), so it is off here.
        // The tests about the note switch it on again.
        setIni(QStringLiteral("Registrera"), QStringLiteral("VisaFaderSaknasDlg"), false);
        // Two earlier calvings: an accepted birth takes the count to 3.
        mother(7, 7, QStringLiteral("2019-03-01"), QStringLiteral("2023-03-01"), 2);
    }
    // Adds a female (kdkoen 2) of breed 5 to the herd. A null QVariant for the last calving or the
    // departure is stored as NULL. The birth year is its own argument and is not taken from born,
    // so a caller with another birth year passes both.
    void mother(int earNo, int barnNo, const QString &born, const QVariant &lastCalving, int calvings,
                const QString &status = QStringLiteral("A"), const QVariant &departed = QVariant(), int year = 2019)
    {
        exec(QStringLiteral("INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, idbonr, kdaktiv, dafoed, dasenkalvn, "
                            "kvkalv, kdrasd2, bedjur, dautgang) VALUES ('SE', 12345, ?, 2, ?, ?, ?, ?, ?, ?, 5, 'Rosa', ?)"),
             {earNo, year, barnNo, status, born, lastCalving, calvings, departed});
    }
    // Fills the birth box as the user does and presses "&Registrera".
    void fill(const Calf &c)
    {
        // The window opens on the first call and is used again after that, so whatever an earlier
        // fill left in a skipped control is still there.
        if (!dlg) open();
        dlg->fod_foddate->setText(c.date);
        // The course comes first because an abortion hides the calf's fields, and the sex step
        // below looks at that visibility. Setting a text or an index moves no focus, so the enter
        // and exit handlers are called by hand.
        if (!c.course.isEmpty()) {
            Ferbo::fod_kforloppmorEnter(*dlg);
            chooseContaining(dlg->fod_kforloppmor, c.course);
        }
        if (!c.sex.isEmpty() && dlg->fod_kdkoen->isVisibleTo(dlg)) choose(dlg->fod_kdkoen, c.sex);
        dlg->fod_idonr->setText(c.earNo);
        Ferbo::fod_idonrExit(*dlg);
        if (!c.breed.isEmpty()) {
            FillRasCombo(dlg->fod_rasd2, QString());
            chooseContaining(dlg->fod_rasd2, c.breed);
        }
        // Comes after the ear number, since choosing a dead calf's use while a number is present
        // brings up the question about blanking it.
        if (!c.use.isEmpty()) {
            Ferbo::fod_anvandningEnter(*dlg);
            chooseContaining(dlg->fod_anvandning, c.use);
        }
        // Choosing the mother also lets the window propose a father from her latest service, so a
        // test that types a father does so after fill().
        if (!c.motherEar.isEmpty()) {
            Ferbo::moder_idonr_vEnter(*dlg);
            choose(dlg->moder_idonr_v, c.motherEar);
        }
        dlg->fod_namn->setText(c.name);
        dlg->fod_vikt->setText(c.weight);
        dlg->fod_viktdate->setText(c.weighDate);
    }
    void press() { dlg->bbnRegister->click(); }
    void registerCalf(const Calf &c)
    {
        fill(c);
        press();
    }
    bool shown(const QString &text) const { return boxes.contains(text); }
    // Adds the boxes shown so far to a failure text, which tells why a birth was refused.
    QString fail(const QString &text) const { return text + QStringLiteral(" | shown: ") + boxes.join(u'|'); }
};

TEST_F(RegBirth, BirthDateRange)
{
    // Both ends of the range: 1995-01-01 and today pass, the day before and tomorrow do not. The
    // first allowed date lies long before mother 7 was born in 2019, so the loop looks at the date
    // message alone and not at whether the birth was stored.
    const struct {
        QString date;
        bool wrong;
    } cases[] = {{QStringLiteral("1994-12-31"), true},
                 {QStringLiteral("1995-01-01"), false},
                 {isoDay(0), false},
                 {isoDay(1), true},
                 {QStringLiteral("240502"), false}};
    for (const auto &c : cases) {
        boxes.clear();
        Calf calf;
        calf.date = c.date;
        registerCalf(calf);
        EXPECT_EQ(shown(QStringLiteral("Felaktigt födelsedatum")), c.wrong) << c.date.toStdString();
    }
    // The six-digit date went through and was written out.
    EXPECT_EQ(dlg->fod_foddate->text().isEmpty() || dlg->fod_foddate->text().size() == 10, true);
}

TEST_F(RegBirth, SingleBirthWritesCalfCalvingAndQueue)
{
    Calf c;
    c.name = QStringLiteral("Stjärna");
    c.weight = QStringLiteral("38");
    c.weighDate = QStringLiteral("2024-05-03");
    registerCalf(c);
    ASSERT_EQ(count(QStringLiteral("yr_harst"), QStringLiteral("idonr = 101")), 1) << fail("calf").toStdString();
    // Joining the columns lets one comparison cover the whole row. In SQLite || gives NULL as soon
    // as one part is NULL, hence the IFNULL around kddjurtyp, which a heifer calf leaves empty.
    // The expected text shows the barn number taken from ear number 101, breed 5 for SRB, mother 7
    // and the year 2024 from the birth date.
    EXPECT_EQ(str(value(QStringLiteral("SELECT kdkoen || '/' || IFNULL(kddjurtyp, '-') || '/' || idbonr || '/' || kdaktiv || "
                                   "'/' || kdrasd2 || '/' || idonrm || '/' || dafoed || '/' || idfaar || '/' || bedjur "
                                   "FROM yr_harst WHERE idonr = 101"))), "2/-/101/A/5/7/2024-05-02/2024/Stjärna");
    EXPECT_EQ(str(value(QStringLiteral("SELECT kvkalv || '/' || dasenkalvn FROM yr_harst WHERE idonr = 7"))), "3/2024-05-02");
    // First calf of the calving, kdid 0 for a calf that has an ear number, then 101, sex 2, course
    // 1 (Normal) and use 1 (Livdjur).
    EXPECT_EQ(str(value(QStringLiteral("SELECT idkalvnr || '/' || kdid || '/' || idkoera || '/' || kdkoen || '/' || kdfloss || "
                                   "'/' || kdkanv FROM yr_kalvning"))), "1/0/101/2/1/1");
    // The inner select puts the rows in idlopnr order before group_concat joins them. The KA row
    // belongs to mother 7 and carries journal number 1. The NA row comes from the name and the V
    // row from the weight, dated with the weighing day 2024-05-03, and neither has a journal
    // number.
    EXPECT_EQ(str(value(QStringLiteral("SELECT group_concat(kdtyp || ':' || idonr || ':' || dahand || ':' || "
                                   "IFNULL(CAST(idjournal AS INTEGER), '-'), ' ') FROM (SELECT * FROM yr_sandcdb ORDER BY idlopnr)"))), "KA:7:2024-05-02:1 NA:101:2024-05-02:- V:101:2024-05-03:-");
    EXPECT_EQ(str(value(QStringLiteral("SELECT vivagn || '/' || kdhand || '/' || kdtillf FROM yr_vagning"))), "38/15/F");
    EXPECT_EQ(str(value(QStringLiteral("SELECT kdkatj || '/' || idonr FROM yr_journal"))), "FÖD/101");
}

TEST_F(RegBirth, TwinsAskForMultipleBirth)
{
    registerCalf(Calf{});
    Calf second;
    second.earNo = QStringLiteral("102");
    // The first calf has set the mother's last calving to this same day, so the second one raises
    // the question. No makes it a new calving zero days after the last, which is refused.
    answers[QStringLiteral("Flerfödsel?")] = Host::IdNo;
    registerCalf(second);
    EXPECT_TRUE(shown(QStringLiteral("Kan ej registrera kalvning, senaste kalvning på modern var 2024-05-02")));
    EXPECT_EQ(count(QStringLiteral("yr_harst"), QStringLiteral("idonr = 102")), 0);

    answers[QStringLiteral("Flerfödsel?")] = Host::IdYes;
    registerCalf(second);
    // Yes adds the calf to the same calving: it gets number 2, and the mother's count stays at 3
    // because twins are one calving.
    EXPECT_EQ(str(value(QStringLiteral("SELECT group_concat(idkalvnr) FROM (SELECT idkalvnr FROM yr_kalvning ORDER BY idkalvnr)"))), "1,2");
    EXPECT_EQ(value(QStringLiteral("SELECT kvkalv FROM yr_harst WHERE idonr = 7")).toInt(), 3);
}

TEST_F(RegBirth, MotherAtNinetyNineCalvingsKeepsThem)
{
    exec(QStringLiteral("UPDATE yr_harst SET kvkalv = 99 WHERE idonr = 7"));
    registerCalf(Calf{});
    // The count stops at 99 instead of going to 100, and the calving itself is still written.
    EXPECT_EQ(value(QStringLiteral("SELECT kvkalv FROM yr_harst WHERE idonr = 7")).toInt(), 99);
    EXPECT_EQ(count(QStringLiteral("yr_kalvning")), 1);
}

TEST_F(RegBirth, DaysSinceTheLastCalving)
{
    // The limit is 270 days, counted back from 2024-05-02: a last calving on 2023-08-06 passes and
    // one on 2023-08-07 is refused. An abortion or an early calving is let through at 269 days, by
    // the flags of the course and not by its text.
    const struct {
        int days;
        QString course;
        bool wrong;
    } cases[] = {{269, QStringLiteral("Normal"), true},
                 {270, QStringLiteral("Normal"), false},
                 {269, QStringLiteral("Kastning"), false},
                 {269, QStringLiteral("Tidig"), false}};
    for (const auto &c : cases) {
        exec(QStringLiteral("UPDATE yr_harst SET dasenkalvn = ? WHERE idonr = 7"),
             {QDate(2024, 5, 2).addDays(-c.days).toString(Qt::ISODate)});
        boxes.clear();
        Calf calf;
        calf.course = c.course;
        fill(calf);
        dlg->Data().Animal2.Clear();
        answers[QStringLiteral("Flerfödsel?")] = Host::IdNo;
        press();
        const bool wrong = std::any_of(boxes.begin(), boxes.end(), [](const QString &t) {
            // Compares the start of the message, since more text follows it.
            return t.startsWith(QStringLiteral("Felaktigt kalvningsdatum."));
        });
        EXPECT_EQ(wrong, c.wrong) << c.days << ' ' << c.course.toStdString() << fail("").toStdString();
        // The rows of this case go, so that the next one can use ear number 101 again and starts
        // without a calving.
        exec(QStringLiteral("DELETE FROM yr_kalvning"));
        exec(QStringLiteral("DELETE FROM yr_harst WHERE idonr = 101"));
        exec(QStringLiteral("DELETE FROM yr_journal"));
    }
}

// The mother's age counts to the birth, so a backdated birth by a heifer that was too
// young then is refused even though she is old enough today.
TEST_F(RegBirth, HeiferTooYoungAtTheBirth)
{
    // Born 2023-01-01 she is 487 days old at the birth, which is under the required age. With
    // dasenkalvn NULL there is no earlier calving to count days from.
    exec(QStringLiteral("UPDATE yr_harst SET dafoed = '2023-01-01', dasenkalvn = NULL WHERE idonr = 7"));
    registerCalf(Calf{});
    EXPECT_TRUE(shown(QStringLiteral("Kvigan är för ung!\r\rOm löpnumret är korrekt ändra inkalvningsålder (dagar)\r"
                                     "under Inställningar/Program.")));
    EXPECT_EQ(count(QStringLiteral("yr_kalvning")), 0);

    exec(QStringLiteral("UPDATE yr_harst SET dafoed = '2022-09-01' WHERE idonr = 7")); // 609 days
    boxes.clear();
    // Pressed without filling again: the refusal has to leave the boxes as they were, and the
    // check has to read the mother's new birth date from her row.
    press();
    EXPECT_EQ(count(QStringLiteral("yr_kalvning")), 1) << fail("").toStdString();
}

TEST_F(RegBirth, AbortionNeedsNoCalfData)
{
    Calf c;
    c.course = QStringLiteral("Kastning");
    // Empty values make fill() skip these controls, as a user would when an abortion has hidden
    // them.
    c.sex = c.earNo = c.use = c.breed = QString();
    fill(c);
    EXPECT_FALSE(dlg->fod_kdkoen->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->fod_vikt->isVisibleTo(dlg));
    press();
    // The one row is mother 7: an abortion adds no calf to the register.
    EXPECT_EQ(count(QStringLiteral("yr_harst")), 1) << fail("").toStdString();
    // A calving row is still written, with sex 0 and kdid 1. The mother keeps 2 calvings and her
    // old calving date, and the queue gets the KA row alone.
    EXPECT_EQ(str(value(QStringLiteral("SELECT kdkoen || '/' || kdid FROM yr_kalvning"))), "0/1");
    EXPECT_EQ(str(value(QStringLiteral("SELECT kvkalv || '/' || dasenkalvn FROM yr_harst WHERE idonr = 7"))), "2/2023-03-01");
    EXPECT_EQ(str(value(QStringLiteral("SELECT group_concat(kdtyp) FROM yr_sandcdb"))), "KA");
    // Another course shows the calf's fields again.
    chooseContaining(dlg->fod_kforloppmor, QStringLiteral("Normal"));
    EXPECT_TRUE(dlg->fod_kdkoen->isVisibleTo(dlg));
}

TEST_F(RegBirth, DeadCalfWithoutEarNumberUsesTheRunningNumber)
{
    // The herd's running number for dead calves. This calf takes 4 in place of an ear number,
    // marked by kdid 1, and the counter moves on to 5. The calf does not enter the animal
    // register, so mother 7 stays the one row there.
    exec(QStringLiteral("UPDATE yr_besjourn SET idnrdodf = 4"));
    Calf c;
    c.use = QStringLiteral("Dödfödd");
    c.earNo.clear();
    registerCalf(c);
    EXPECT_EQ(str(value(QStringLiteral("SELECT kdid || '/' || idkoera FROM yr_kalvning"))), "1/4")
        << fail("").toStdString();
    EXPECT_EQ(count(QStringLiteral("yr_harst")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT idnrdodf FROM yr_besjourn")).toInt(), 5);
    EXPECT_EQ(value(QStringLiteral("SELECT kdid FROM yr_journal")).toInt(), 1);
}

TEST_F(RegBirth, DeadCalfWithEarNumberAsksToBlankIt)
{
    const QString question =
        QStringLiteral("Du har angett individnummer för ett djur som är missbildat eller dött! Ska individnumret blankas?");
    Calf c;
    c.use = QStringLiteral("Dödfödd");
    answers[question] = Host::IdYes;
    fill(c);
    // Asked when the calf use is chosen: Yes blanks the number there and then.
    EXPECT_TRUE(shown(question));
    EXPECT_TRUE(dlg->fod_idonr->text().isEmpty());
    // Typing the number back brings the dead calf with an ear number to the check at registration,
    // which asks the same question again.
    dlg->fod_idonr->setText(QStringLiteral("101"));
    Ferbo::fod_idonrExit(*dlg);
    boxes.clear();
    press();
    EXPECT_TRUE(shown(question)) << fail("").toStdString();
    // After the second Yes the calf is stored as one without an ear number: kdid is 1 and no
    // animal 101 is created.
    EXPECT_EQ(value(QStringLiteral("SELECT kdid FROM yr_kalvning")).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("yr_harst"), QStringLiteral("idonr = 101")), 0);
}

TEST_F(RegBirth, LivingCalfNeedsAnEarNumber)
{
    Calf c;
    // The same empty number that a dead calf may have stops a calf whose use is Livdjur.
    c.earNo.clear();
    registerCalf(c);
    EXPECT_TRUE(shown(QStringLiteral("Individnummer måste anges (1-9999)")));
    EXPECT_EQ(count(QStringLiteral("yr_kalvning")), 0);
}

TEST_F(RegBirth, WeighingDateWindow)
{
    // Weighing is allowed from the day of birth up to four days later, so for 2024-05-02 the last
    // day is 2024-05-06. The cases stand on both sides of each end.
    const struct {
        QString weighDate;
        bool wrong;
    } cases[] = {{QStringLiteral("2024-05-01"), true},
                 {QStringLiteral("2024-05-02"), false},
                 {QStringLiteral("2024-05-06"), false},
                 {QStringLiteral("2024-05-07"), true}};
    for (const auto &w : cases) {
        boxes.clear();
        Calf c;
        c.weight = QStringLiteral("40");
        c.weighDate = w.weighDate;
        fill(c);
        // A case that is stored makes a later one meet the multiple-birth question. No keeps it
        // from becoming a twin, and the window message is what gets compared.
        answers[QStringLiteral("Flerfödsel?")] = Host::IdNo;
        press();
        EXPECT_EQ(shown(QStringLiteral("Tillåtet vägningsdatum: 2024-05-02 - 2024-05-06")), w.wrong)
            << w.weighDate.toStdString();
    }
    // Today's birth: the limit is today.
    boxes.clear();
    // Clears the calvings and the mother's last calving date, so that the birth dated today does
    // not clash with the ones above.
    exec(QStringLiteral("DELETE FROM yr_kalvning"));
    exec(QStringLiteral("UPDATE yr_harst SET dasenkalvn = NULL"));
    Calf today;
    today.date = isoDay(0);
    today.earNo = QStringLiteral("103");
    today.weight = QStringLiteral("40");
    today.weighDate = isoDay(1);
    registerCalf(today);
    // Four days after today lie in the future, so the upper end is cut to today and both ends of
    // the message are the same date. The weighing typed for tomorrow falls outside.
    EXPECT_TRUE(shown(QStringLiteral("Tillåtet vägningsdatum: ") + isoDay(0) + QStringLiteral(" - ") + isoDay(0)));
}

TEST_F(RegBirth, EmptyWeighingDateTakesTheBirthDate)
{
    Calf c;
    c.weight = QStringLiteral("40");
    registerCalf(c);
    // The weight was typed without a date, and the row is dated 2024-05-02.
    EXPECT_EQ(value(QStringLiteral("SELECT dahand FROM yr_vagning")).toString(), kBirth);
}

TEST_F(RegBirth, NoNameNoWeightNoQueueRows)
{
    Calf c;
    c.sex = QStringLiteral("Tjur");
    registerCalf(c);
    // Without a name and a weight the NA and V rows of the full birth are gone and KA alone is
    // left. The bull calf has sex 1 and gets kddjurtyp 0, where a heifer calf has NULL.
    EXPECT_EQ(str(value(QStringLiteral("SELECT group_concat(kdtyp) FROM yr_sandcdb"))), "KA");
    EXPECT_EQ(count(QStringLiteral("yr_vagning")), 0);
    EXPECT_EQ(str(value(QStringLiteral("SELECT kddjurtyp || '/' || kdkoen FROM yr_harst WHERE idonr = 101"))), "0/1");
}

TEST_F(RegBirth, EmbryoTransferCalf)
{
    // Registers the calf as an embryo transfer. Ticking the box turns the ordinary mother box into
    // the foster mother's and opens fields for the biological mother. click() toggles, so the
    // second call relies on the first registration having cleared the tick.
    const auto etCalf = [this](const QString &earNo) {
        Calf c;
        c.earNo = earNo;
        fill(c);
        dlg->fod_et_kalvnbox->click();
        EXPECT_TRUE(dlg->biomorruta->isVisibleTo(dlg));
        EXPECT_EQ(dlg->inkregGB3->title(), QStringLiteral("Djurets fostermor"));
        dlg->biomor_for->setEditText(QStringLiteral("SE"));
        dlg->biomor_bes->setText(QStringLiteral("55555"));
        dlg->biomor_idonr->setText(QStringLiteral("321"));
        dlg->biomor_faar->setText(QStringLiteral("98"));
        FillRasCombo(dlg->biomor_rasd2, QString());
        chooseContaining(dlg->biomor_rasd2, QStringLiteral("SLB"));
        press();
    };
    etCalf(QStringLiteral("101"));
    // The mother columns of the calf hold the biological mother 321 from herd 55555, with the year
    // 98 written out as 1998 and SLB stored as 6. Mother 7, who carried the calf, is found through
    // yr_fostmode.
    EXPECT_EQ(str(value(QStringLiteral("SELECT kdetamko || '/' || CAST(idbesm AS INTEGER) || '/' || idonrm || '/' || idfaarm || '/' || kdrasd2m "
                                   "FROM yr_harst WHERE idonr = 101"))), "E/55555/321/1998/6")
        << fail("").toStdString();
    EXPECT_EQ(count(QStringLiteral("yr_fostmode"), QStringLiteral("idonrm = 7 AND idonr = 101")), 1);
    // The same link again (the calf's row gone, say by a removal) gives no second row.
    exec(QStringLiteral("DELETE FROM yr_harst WHERE idonr = 101"));
    exec(QStringLiteral("DELETE FROM yr_journal"));
    exec(QStringLiteral("DELETE FROM yr_kalvning"));
    etCalf(QStringLiteral("101"));
    EXPECT_EQ(count(QStringLiteral("yr_fostmode")), 1) << fail("").toStdString();
}

TEST_F(RegBirth, BiologicalMotherBirthYear)
{
    Calf c;
    fill(c);
    dlg->fod_et_kalvnbox->click();
    dlg->biomor_for->setEditText(QStringLiteral("SE"));
    dlg->biomor_bes->setText(QStringLiteral("55555"));
    dlg->biomor_idonr->setText(QStringLiteral("321"));
    // The two-digit year 50 is accepted neither as 1950 nor as 2050, so the year counts as not
    // given and nothing is written.
    dlg->biomor_faar->setText(QStringLiteral("50"));
    press();
    EXPECT_TRUE(shown(QStringLiteral("Den biologiska moderns födelseår måste anges")));
    EXPECT_EQ(count(QStringLiteral("yr_kalvning")), 0);
}

TEST_F(RegBirth, FatherBirthYears)
{
    // Two-digit years turn over at 50: 49 becomes 2049, 51 becomes 1951, and 50 itself is refused,
    // which leaves the text "Fel" in FatherIdFaar.
    const struct {
        QString typed, record;
    } cases[] = {{QStringLiteral("50"), QStringLiteral("Fel")},
                 {QStringLiteral("49"), QStringLiteral("2049")},
                 {QStringLiteral("51"), QStringLiteral("1951")}};
    for (const auto &c : cases) {
        boxes.clear();
        fill(Calf{});
        // Clicked after fill(), because choosing the mother may set the father's choice.
        dlg->fp2->click();
        dlg->fader_faar->setText(c.typed);
        answers[QStringLiteral("Flerfödsel?")] = Host::IdNo;
        press();
        const bool wrong = c.record == QLatin1String("Fel");
        EXPECT_EQ(shown(QStringLiteral("Felaktigt födelseår, tillåtna format är:\råå, åååå")), wrong) << str(c.typed);
        if (wrong) EXPECT_EQ(str(dlg->Data().Animal2.FatherIdFaar), "Fel");
        else EXPECT_EQ(str(value(QStringLiteral("SELECT idfaarf FROM yr_harst WHERE idonr = 101"))), str(c.record));
        // Makes ear number 101 free for the next year in the table.
        exec(QStringLiteral("DELETE FROM yr_harst WHERE idonr = 101"));
        exec(QStringLiteral("DELETE FROM yr_kalvning"));
        exec(QStringLiteral("DELETE FROM yr_journal"));
    }
}

TEST_F(RegBirth, FatherNoteUntilSwitchedOff)
{
    setIni(QStringLiteral("Registrera"), QStringLiteral("VisaFaderSaknasDlg"), true);
    // The father gets country, herd and ear number but no birth year. That makes him incomplete,
    // which is what brings up the note.
    fill(Calf{});
    dlg->fp2->click();
    dlg->fader_idfor->setEditText(QStringLiteral("SE"));
    dlg->fader_idbes->setText(QStringLiteral("4444"));
    dlg->fader_idonr->setText(QStringLiteral("12"));
    QString noteText;
    // The note is modal: it is answered once it is up, ticked as asked.
    bool tick = false;
    // press() does not return while the note is open, but the note's own event loop still runs
    // timers, so the timer finds the note and answers it. It is declared after noteText and tick
    // and is destroyed before them, so its slot does not outlive what it refers to.
    QTimer noteTimer;
    QObject::connect(&noteTimer, &QTimer::timeout, &noteTimer, [&noteText, &tick] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *note = qobject_cast<Ferbo::TMsgDontShowAgainDlg *>(w);
            if (!note || !note->isVisible()) continue;
            EXPECT_EQ(str(note->windowTitle()), "Information");
            noteText = note->lblMsg->text();
            note->chbDontShowAgain->setChecked(tick);
            note->btnOk->click();
        }
    });
    noteTimer.start(10);
    const auto answerNote = [&tick](bool on) { tick = on; };
    answerNote(false);
    press();
    EXPECT_TRUE(noteText.startsWith(QStringLiteral("För att se djurets fader i Dravellen på PC måste fader registreras.")));
    // Closing the note goes back to the window instead of registering, so nothing is stored yet.
    EXPECT_EQ(count(QStringLiteral("yr_kalvning")), 0);

    answerNote(true);
    noteText.clear();
    press();
    EXPECT_FALSE(noteText.isEmpty());
    // The tick turns the setting off in the ini file, but this press is still stopped. The next
    // one shows no note and stores the birth with the father as incomplete as before.
    EXPECT_FALSE(form->Globals().ReadIniBool(QStringLiteral("Registrera"), QStringLiteral("VisaFaderSaknasDlg"), true));
    EXPECT_EQ(count(QStringLiteral("yr_kalvning")), 0);

    noteText.clear();
    press();
    EXPECT_TRUE(noteText.isEmpty());
    EXPECT_EQ(count(QStringLiteral("yr_kalvning")), 1) << fail("").toStdString();
}

TEST_F(RegBirth, FatherComplete_NoNote)
{
    setIni(QStringLiteral("Registrera"), QStringLiteral("VisaFaderSaknasDlg"), true);
    fill(Calf{});
    dlg->fp2->click();
    dlg->fader_idfor->setEditText(QStringLiteral("SE"));
    dlg->fader_idbes->setText(QStringLiteral("4444"));
    dlg->fader_idonr->setText(QStringLiteral("12"));
    dlg->fader_faar->setText(QStringLiteral("2018"));
    // The same father with his birth year added. The note is switched on and no timer answers it
    // here, so one that came up would hold this call.
    press();
    EXPECT_EQ(str(value(QStringLiteral("SELECT CAST(idbesf AS INTEGER) || '/' || idonrf || '/' || idfaarf FROM yr_harst WHERE idonr = 101"))), "4444/12/2018")
        << fail("").toStdString();
}

TEST_F(RegBirth, VisafelOffShowsNoBoxes)
{
    // With Visafel off the faults in date, ear number and use are not reported in boxes. The birth
    // is still refused, and the caption of the date field turns red.
    form->Settings.Visafel = false;
    Calf c;
    c.date = QStringLiteral("1994-12-31");
    c.earNo.clear();
    c.use.clear();
    registerCalf(c);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("yr_kalvning")), 0);
    QPalette red = dlg->CaptionOf(dlg->fod_foddate)->palette();
    EXPECT_EQ(red.color(QPalette::WindowText), QColor(Qt::red));
}

// ---- Parents -----------------------------------------------------------------------------

class RegBirthParents : public RegBirth {
protected:
    void SetUp() override
    {
        RegBirth::SetUp();
        // A bull of the common kind, known by station 12 and code 345, with herd 66666, ear number
        // 55 and year 2015. His two breeds differ, so the tests show that kdrasd2 (5, SRB) is the
        // one used. Male 88 below stands in the herd's own register.
        exec(QStringLiteral("INSERT INTO yr_tjur (id, idfor, idbes, idonr, kdkoen, idfaar, kdrasd1, kdrasd2, idstam, idtjc, "
                            "idkodnr, kdkonssort, bedjur) VALUES (1, 'SE', 66666, 55, 1, 2015, 6, 5, 1234, 12, 345, 'A', "
                            "'Bamse')"));
        exec(QStringLiteral("INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, idbonr, kdaktiv, kdrasd2, bedjur) "
                            "VALUES ('SE', 12345, 88, 1, 2020, 88, 'A', 6, 'Tor')"));
    }
    // Adds a service of mother 7 on 2023-08-01, 275 days before the birth. The bull's id is read
    // by position: "SE 00066666-005515" is country SE, herd 66666, ear number 0055 and year 15.
    void service(const QString &kind, const QString &id, const QString &name = QStringLiteral("NAMN"))
    {
        exec(QStringLiteral("INSERT INTO yr_betinsdr (idfor, idbes, idonr, idfaar, dainsbet, kdinsbet, kdtypidf, betjurid, "
                            "betjurnamn) VALUES ('SE', 12345, 7, 2019, '2023-08-01', 1, ?, ?, ?)"),
             {kind, id, name});
    }
};

TEST_F(RegBirthParents, UsedBullFromTheMothersLatestService)
{
    service(QStringLiteral("F"), QStringLiteral("SE 00066666-005515"), QStringLiteral("BAMSE"));
    fill(Calf{});
    // Herd 66666, ear number 55 and year 2015 match the row in yr_tjur, so the third father choice
    // is set and its boxes are filled from that row: "12-345" from station and code, "1234-SRB"
    // from idstam and breed.
    EXPECT_TRUE(dlg->fp3->isChecked());
    EXPECT_EQ(dlg->cb_tjc->currentText(), QStringLiteral("12-345"));
    EXPECT_EQ(dlg->cb_stbnr->currentText(), QStringLiteral("1234-SRB"));
    EXPECT_EQ(dlg->cb_namn->currentText(), QStringLiteral("Bamse"));
    EXPECT_EQ(dlg->fader_faar->text(), QStringLiteral("2015"));
    EXPECT_TRUE(dlg->fader_rasd2->currentText().contains(QStringLiteral("SRB")));
    // This box shows the name from the service row, in capitals, while cb_namn has the one from
    // the bull's own row.
    EXPECT_EQ(dlg->fader_namn->text(), QStringLiteral("BAMSE"));
    press();
    EXPECT_EQ(str(value(QStringLiteral("SELECT idtjc || '/' || idkodnr || '/' || CAST(idstamf AS INTEGER) || '/' || idonrf FROM yr_harst "
                                   "WHERE idonr = 101"))), "12/345/1234/55")
        << fail("").toStdString();
}

TEST_F(RegBirthParents, UsedBullOwnMaleOrUnknown)
{
    service(QStringLiteral("F"), QStringLiteral("SE 00012345-008820"));
    fill(Calf{});
    // "008820" is ear number 88 born 2020 in herd 12345, which is the herd's own male, so the
    // first father choice is set.
    EXPECT_TRUE(dlg->fp1->isChecked());
    EXPECT_EQ(dlg->fader_idonr_v->currentText(), QStringLiteral("88"));
    EXPECT_EQ(dlg->fader_idbonr->currentText(), QStringLiteral("88"));

    // The old service goes first, so that the new one is the mother's latest. The proposal is made
    // when the mother is chosen, so she is chosen again.
    exec(QStringLiteral("DELETE FROM yr_betinsdr"));
    service(QStringLiteral("F"), QStringLiteral("SE 00077777-009912"));
    Ferbo::moder_idonr_vEnter(*dlg);
    choose(dlg->moder_idonr_v, QStringLiteral("7"));
    // Bull 99 of herd 77777 is in neither register. His id is split into the free fields instead,
    // and the year 12 becomes 2012.
    EXPECT_TRUE(dlg->fp2->isChecked());
    EXPECT_EQ(dlg->fader_idbes->text(), QStringLiteral("77777"));
    EXPECT_EQ(dlg->fader_idonr->text(), QStringLiteral("99"));
    EXPECT_EQ(dlg->fader_faar->text(), QStringLiteral("2012"));
}

TEST_F(RegBirthParents, StationCodeForm)
{
    // One text in the right form and three that break it: a station of three digits, a missing
    // code and a missing dash.
    const struct {
        QString text;
        bool ok;
        QString station, code;
    } cases[] = {{QStringLiteral("12-345"), true, QStringLiteral("12"), QStringLiteral("345")},
                 {QStringLiteral("123-45"), false, {}, {}},
                 {QStringLiteral("12-"), false, {}, {}},
                 {QStringLiteral("12345"), false, {}, {}}};
    open();
    for (const auto &c : cases) {
        dlg->fp3->click();
        dlg->cb_tjc->setEditText(c.text);
        // Set before each call, since a refused text leaves it false and the next case would start
        // from that.
        dlg->State().AllOK = true;
        boxes.clear();
        Ferbo::FixFadMod(*dlg);
        EXPECT_EQ(dlg->State().AllOK, c.ok) << c.text.toStdString();
        EXPECT_EQ(shown(QStringLiteral("Ange Tjurcentral och Kodnr på formen TT-KKKK")), !c.ok);
        if (c.ok) {
            EXPECT_EQ(dlg->Birth.FatherTjc, c.station);
            EXPECT_EQ(dlg->Birth.FatherKodNr, c.code);
        }
    }
}

TEST_F(RegBirthParents, TwoFemalesWithOneEarNumber)
{
    // Same ear number, different barn number and birth year, so the ear number list holds "123"
    // twice and the second one is picked.
    mother(123, 30, QStringLiteral("2018-01-01"), QVariant(), 1, QStringLiteral("A"), QVariant(), 2018);
    mother(123, 31, QStringLiteral("2017-01-01"), QVariant(), 1, QStringLiteral("A"), QVariant(), 2017);
    open();
    Ferbo::moder_idonr_vEnter(*dlg);
    EXPECT_EQ(dlg->moder_idonr_v->findText(QStringLiteral("123")) >= 0, true);
    choose(dlg->moder_idonr_v, QStringLiteral("123"), 2);
    // FULLSTID order puts the birth year 2018 after 2017.
    EXPECT_EQ(dlg->moder_faar->text(), QStringLiteral("2018"));
    EXPECT_EQ(dlg->moder_idbonr->currentText(), QStringLiteral("30"));
    // The status line warns that the number is shared by 2 females, on yellow, while the choice
    // itself goes through.
    EXPECT_EQ(str(form->StatusInfoText()->text()), "2 hondjur med samma individnr.");
    EXPECT_EQ(form->StatusInfoText()->palette().color(QPalette::Window), QColor(Qt::yellow));
}

TEST_F(RegBirthParents, DepartedMotherOfferedInABirth)
{
    // She left on 2024-05-10, eight days after the birth, so she can still be its mother. The ear
    // number list offers her and a label marks her as departed, but the barn number list leaves
    // her out.
    mother(40, 40, QStringLiteral("2018-01-01"), QVariant(), 1, QStringLiteral("U"), QStringLiteral("2024-05-10"), 2018);
    open();
    dlg->fod_foddate->setText(kBirth);
    Ferbo::moder_idonr_vEnter(*dlg);
    choose(dlg->moder_idonr_v, QStringLiteral("40"));
    EXPECT_TRUE(dlg->lblUtgFoed->isVisibleTo(dlg));
    Ferbo::moder_idbonrEnter(*dlg);
    EXPECT_LT(dlg->moder_idbonr->findText(QStringLiteral("40")), 0);
}

} // namespace

namespace {

// A meat-recording herd is asked for the birth weight; Yes goes back to the weight field.
TEST_F(RegBirth, MeatRecordingAsksForTheBirthWeight)
{
    // Marks the herd as meat recording in the common database. The birth below has no weight,
    // which is what raises the question.
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_medreg SET kottkon = 1 WHERE idbesnr = 12345"));
    const QString question = QStringLiteral("Ska födelsevikt anges?");
    answers[question] = Host::IdYes;
    fill(Calf{});
    dlg->rbnKott->setChecked(true);
    press();
    EXPECT_TRUE(shown(question)) << fail("").toStdString();
    EXPECT_EQ(count(QStringLiteral("yr_kalvning")), 0);

    answers[question] = Host::IdNo;
    press();
    // After No the calf is stored without a weight. The meat button gives kdkottpr 1 and leaves
    // kdmjolkpr NULL, shown as "-".
    EXPECT_EQ(value(QStringLiteral("SELECT kdkottpr || '/' || IFNULL(kdmjolkpr, '-') FROM yr_harst WHERE idonr = 101")).toString(),
              QStringLiteral("1/-"));
}

} // namespace
