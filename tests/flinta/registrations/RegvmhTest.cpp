// Weighing, measuring and horn status without a window: the occasion lists and windows,
// the checks in their order, the rows and queue rows one registration writes, the
// duplicates, the group steps, and the history with its removal.
#include "FlintaTestSupport.h"

#include "RegvmhData.h"
#include "RegvmhHistory.h"
#include "CodeTexts.h"

using namespace Flinta;

// Rows compared as text, so that a failure shows them.
#define EXPECT_VMH_ROWS(actual, expected) \
    EXPECT_EQ(QStringList(actual).join(u'\n').toStdString(), QStringList(expected).join(u'\n').toStdString())

namespace {

// Tests the registration, the group steps and the history directly against a seeded database, with
// no window. SetUp gives each test a cow, a bull calf and a departed animal, and sets the running
// number that queue rows draw from. A test takes an entry from weight(), changes the fields it is
// about and passes it to Register or Check together with a fixed "today". It then judges the
// returned outcome and reads back the value rows, the horn status on the animal, the queue rows
// and the running number, since one registration can touch them all.
class RegvmhTest : public FlintaHerdFixture {
protected:
    // The base SetUp runs first because the inserts and updates need its herd. The running number
    // starts at 41, so the first queue row written gets 42, and 5 is the IDSANDNR that the queue
    // rows are expected to carry.
    void SetUp() override
    {
        FlintaHerdFixture::SetUp();
        addAnimal(401, 41, 2, QStringLiteral("A"), QStringLiteral("2024-01-01")); // cow
        addAnimal(402, 42, 1, QStringLiteral("A"), QStringLiteral("2024-01-01")); // bull calf
        addAnimal(403, 43, 2, QStringLiteral("U"), QStringLiteral("2023-01-01")); // departed
        // The departure date is what the check on dates after departure compares with.
        exec(QStringLiteral("UPDATE yr_harst SET DAUTGANG = '2024-06-01' WHERE IDONR = 403"));
        exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = 41, IDSANDNR = 5"));
    }
    // Works for the three seeded animals only: ear number is barn number plus 360, so 41 gives
    // 401, while 42 alone is male and 43 alone departed. The defaults describe a weight of 250
    // with occasion "0".
    TVmhEntry weight(int barnNo, const QString &date, const QString &occasion = QStringLiteral("0"),
                     const QString &kg = QStringLiteral("250")) const
    {
        TVmhEntry e;
        e.BarnNo = QString::number(barnNo);
        e.EarNo = QString::number(barnNo + 360);
        e.Sex = barnNo == 42 ? 1 : 2;
        e.Departed = barnNo == 43;
        e.Kind = TVmhKind::Weight;
        e.Occasion = occasion;
        e.DateText = date;
        e.Weight = kg;
        return e;
    }
    // Ordered by ID, so the list shows the order of writing as well as the content. Columns are
    // joined with "|", as in "402|V|42|2024-08-01|5".
    QStringList queue() const
    {
        return rows(QStringLiteral("SELECT IDONR, KDTYP, IDLOPNR, DAHAND, IDSANDNR FROM yr_sandcdb ORDER BY ID"));
    }
    QString runningNo() const { return rows(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")).value(0); }

    // A fixed day keeps the date checks and the stored DAUPPDAT independent of the real calendar.
    const QDate today = D("2025-06-30");
    // Birth date of 401 and 402, not of 403, which was born a year earlier. Day counts in the
    // tests start here.
    const QDate birth = D("2024-01-01");
};

TEST(RegvmhCodes, OccasionListsByKindAndSex)
{
    EXPECT_EQ(OccasionList(TVmhKind::Weight, 2).size(), 13);
    EXPECT_EQ(OccasionList(TVmhKind::Weight, 1).size(), 12);
    // The "550" occasion is what makes the female list one entry longer, 13 against 12.
    EXPECT_FALSE(OccasionList(TVmhKind::Weight, 1).join(u'|').contains(QStringLiteral("550")));
    EXPECT_EQ(OccasionList(TVmhKind::Girth, 2).size(), 9);
    EXPECT_TRUE(OccasionList(TVmhKind::Other, 2).isEmpty());

    const QStringList female = OccasionList(TVmhKind::Weight, 2);
    // Entry 0 is a blank choice of four spaces. In the others the code is padded to four
    // characters and the text follows, so the code of "200 200-dagar" is "200" and that of the
    // blank entry is empty.
    EXPECT_EQ(female.at(0), QStringLiteral("    "));
    EXPECT_EQ(female.at(1), QStringLiteral("F   Födelse"));
    EXPECT_EQ(female.at(2), QStringLiteral("200 200-dagar"));
    EXPECT_EQ(OccasionCodeOfEntry(female.at(2)), QStringLiteral("200"));
    EXPECT_EQ(OccasionCodeOfEntry(female.at(0)), QString());
    EXPECT_EQ(HornStatusList().value(1), QStringLiteral("P Polled"));
    EXPECT_EQ(HornStatusList().value(0), QStringLiteral("  "));

    // The default: "F" in a beef herd, "0" otherwise, "0" for a girth, none for the rest.
    EXPECT_EQ(OccasionCodeOfEntry(female.value(DefaultOccasionIndex(TVmhKind::Weight, 2, false))), QStringLiteral("0"));
    EXPECT_EQ(OccasionCodeOfEntry(female.value(DefaultOccasionIndex(TVmhKind::Weight, 2, true))), QStringLiteral("F"));
    // The beef flag is true here too, yet the girth default stays "0": the flag matters for
    // weights.
    EXPECT_EQ(OccasionCodeOfEntry(OccasionList(TVmhKind::Girth, 2).value(DefaultOccasionIndex(TVmhKind::Girth, 2, true))),
              QStringLiteral("0"));
    // The "other" kind has an empty list, so there is no index to select and -1 stands for none.
    EXPECT_EQ(DefaultOccasionIndex(TVmhKind::Other, 2, true), -1);

    // The search ignores case and leading blanks: " f" finds "F   Födelse" at index 1. Text that
    // begins no entry gives -1.
    EXPECT_EQ(Sok_index(female, QStringLiteral(" f")), 1);
    EXPECT_EQ(Sok_index(female, QStringLiteral("200")), 2);
    EXPECT_EQ(Sok_index(female, QStringLiteral("77")), -1);
}

TEST_F(RegvmhTest, ChecksInTheirOrder)
{
    // An entry date one month after birth opens a gap, so that 2024-01-20 is after birth but still
    // too early for this animal.
    exec(QStringLiteral("UPDATE yr_harst SET DAINGANG = '2024-02-01' WHERE IDONR = 401"));
    // Date a number of days after birth: iso(0) is 2024-01-01, iso(125) is 2024-05-05 and iso(275)
    // is 2024-10-02.
    auto iso = [&](int days) { return birth.addDays(days).toString(Qt::ISODate); };
    // One case spoils an otherwise acceptable entry through change, then names the message and the
    // field that should get the focus.
    struct Case {
        std::function<void(TVmhEntry &)> change;
        QString message;
        QString focus;
    };
    // The lookup follows the number used last: with barn number 43 the ear number still says 401,
    // yet the entry is refused, because 43 is departed and the entry asks for a present animal.
    // Also200 applies the 200-day window on top of the chosen occasion, so day 300 fails with
    // occasion "2". The birth-weight case switches to 42, because day 5 lies before the entry date
    // of 41 and would be refused for that as well.
    const Case cases[] = {
        {[](TVmhEntry &e) { e.EarNo.clear(); e.BarnNo.clear(); },
         QStringLiteral("Individnummer eller löpnummer måste anges"), VmhFocus::BarnNo},
        {[](TVmhEntry &e) { e.EarNo = QStringLiteral(" "); e.EarNoUsedLast = true; }, QStringLiteral("Individ saknas"),
         VmhFocus::EarNo},
        {[](TVmhEntry &e) { e.BarnNo = QStringLiteral("43"); }, QStringLiteral("Födelseid saknas"), VmhFocus::BarnNo},
        {[](TVmhEntry &e) { e.Sex = 1; }, QStringLiteral("Födelseid saknas"), VmhFocus::BarnNo},
        {[](TVmhEntry &e) { e.Kind = TVmhKind::None; }, QStringLiteral("Typ av registrering måste anges"),
         VmhFocus::Weight},
        {[](TVmhEntry &e) { e.HasOccasion = false; }, QStringLiteral("Typ av vikt måste anges"), VmhFocus::Occasion},
        {[](TVmhEntry &e) { e.DateText = QStringLiteral("  "); }, QStringLiteral("Datum måste anges"), VmhFocus::Date},
        {[](TVmhEntry &e) { e.DateText = QStringLiteral("2023-12-31"); },
         QStringLiteral("Datum före födelsedatum: 2024-01-01"), VmhFocus::Date},
        {[](TVmhEntry &e) { e.DateText = QStringLiteral("2025-07-01"); }, QStringLiteral("Datum efter dagens datum"),
         VmhFocus::Date},
        {[](TVmhEntry &e) { e.DateText = QStringLiteral("2024-01-20"); },
         QStringLiteral("Datum före ingångsdatum: 2024-02-01"), VmhFocus::Date},
        {[&](TVmhEntry &e) { e.Occasion = QStringLiteral("200"); e.DateText = iso(124); },
         QStringLiteral("Tillåtet datum: ") + iso(125) + QStringLiteral(" - ") + iso(275), VmhFocus::Date},
        {[&](TVmhEntry &e) { e.Occasion = QStringLiteral("2"); e.Also200 = true; e.DateText = iso(300); },
         QStringLiteral("Tillåtet datum: ") + iso(125) + QStringLiteral(" - ") + iso(275), VmhFocus::Date},
        {[&](TVmhEntry &e) { e = weight(42, iso(5), QStringLiteral("F")); },
         QStringLiteral("Tillåtet datum: ") + iso(0) + QStringLiteral(" - ") + iso(4), VmhFocus::Date},
        {[](TVmhEntry &e) { e.Weight = QStringLiteral(" "); }, QStringLiteral("Vikt saknas"), VmhFocus::WeightValue},
        {[](TVmhEntry &e) { e.Kind = TVmhKind::Girth; }, QStringLiteral("Bröstomfång saknas"), VmhFocus::Girth},
        {[](TVmhEntry &e) { e.Kind = TVmhKind::Other; }, QStringLiteral("Uppgift saknas"), VmhFocus::Cross},
        {[](TVmhEntry &e) { e.Testicle = QStringLiteral("30"); },
         QStringLiteral("Testikelmått får inte anges för hondjur"), VmhFocus::Testicle},
    };
    TRegVMH vmh(herd());
    for (const Case &c : cases) {
        // Built afresh for each case so that no change leaks into the next. 2024-08-01 is day 213,
        // after the entry date and inside the 200-day window.
        TVmhEntry e = weight(41, QStringLiteral("2024-08-01"));
        c.change(e);
        // The callback answers whether an existing horn status should be removed. False keeps an
        // entry without values a refusal.
        const TVmhOutcome out = vmh.Register(e, today, [] { return false; });
        EXPECT_EQ(out.Result.Message.toStdString(), c.message.toStdString());
        EXPECT_EQ(out.Result.Report, TRegReport::Status) << c.message.toStdString();
        EXPECT_EQ(out.Result.Focus, c.focus) << c.message.toStdString();
    }
    // The windows' ends pass; the departed cow refuses a day after her departure.
    for (const auto &[occasion, day] : {std::pair{"200", 125}, {"200", 275}, {"F", 0}, {"F", 4}}) {
        // Both ends of a window belong to it: days 125 and 275 for "200", days 0 and 4 for "F".
        // Day 124 and day 5 are refused in the cases above.
        const TVmhEntry e = weight(42, iso(day), QString::fromLatin1(occasion), QStringLiteral("40"));
        EXPECT_FALSE(vmh.Check(e, today, {}).Result.Failed()) << occasion << " " << day;
    }
    // Animal 403 left on 2024-06-01, so this is the first day that is too late.
    TVmhEntry departed = weight(43, QStringLiteral("2024-06-02"));
    EXPECT_EQ(vmh.Check(departed, today, {}).Result.Message, QStringLiteral("Datum efter utgångsdatum: 2024-06-01"));
    // Covers the refused Register calls and the passing Check calls alike: Check must not write,
    // even when it finds nothing to object to.
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_vagning")).isEmpty());
}

TEST_F(RegvmhTest, AllKindsTogetherWriteRowsAndOneQueueRowEach)
{
    // One entry can carry a weight, both measures and a horn status; 42 is used because a testicle
    // measure is refused for females.
    TVmhEntry e = weight(42, QStringLiteral("2024-08-01"), QStringLiteral("1"), QStringLiteral("310"));
    e.Testicle = QStringLiteral("28");
    e.Cross = QStringLiteral("121");
    e.Horn = QStringLiteral("D");
    const TVmhOutcome out = TRegVMH(herd()).Register(e, today, {});
    ASSERT_TRUE(out.Registered) << out.Result.Message.toStdString();
    EXPECT_TRUE(out.Advance);
    // Each value gets its own row, told apart by KDHAND: 15 holds the weight in VIVAGN, 20 the
    // cross height and 21 the testicle measure in KDMATT. The occasion is stored with the weight
    // alone, and DAUPPDAT is the "today" passed in, not the weighing date.
    EXPECT_VMH_ROWS(rows(QStringLiteral("SELECT IDONR, IDBONR, DAHAND, KDHAND, KDTILLF, VIVAGN, KDMATT, DAUPPDAT FROM yr_vagning"
                                  " ORDER BY KDHAND")),
              (QStringList{QStringLiteral("402|42|2024-08-01|15|1|310|NULL|2025-06-30"),
                           QStringLiteral("402|42|2024-08-01|20||NULL|121|2025-06-30"),
                           QStringLiteral("402|42|2024-08-01|21||NULL|28|2025-06-30")}));
    // The horn status has no row in yr_vagning; it lives in two columns on the animal itself.
    EXPECT_VMH_ROWS(rows(QStringLiteral("SELECT DAHORNST, KDHORNST FROM yr_harst WHERE IDONR = 402")),
              QStringList{QStringLiteral("2024-08-01|D")});
    // Four queue rows take the numbers 42 to 45 in the order V, TM, KH, HO, and the herd's running
    // number ends at the last one used.
    EXPECT_VMH_ROWS(queue(), (QStringList{QStringLiteral("402|V|42|2024-08-01|5"), QStringLiteral("402|TM|43|2024-08-01|5"),
                                    QStringLiteral("402|KH|44|2024-08-01|5"), QStringLiteral("402|HO|45|2024-08-01|5")}));
    EXPECT_EQ(runningNo(), QStringLiteral("45"));

    // A second weight of another occasion that day is accepted and shares the "V" row.
    TVmhEntry again = weight(42, QStringLiteral("2024-08-01"), QStringLiteral("9"));
    EXPECT_TRUE(TRegVMH(herd()).Register(again, today, {}).Registered);
    // The queue row stands for animal, type and day, not for a single value. The second weight
    // therefore adds no row and uses up no number.
    EXPECT_EQ(queue().size(), 4);
    EXPECT_EQ(runningNo(), QStringLiteral("45"));
}

TEST_F(RegvmhTest, ExtraTwoHundredDayWeightSharesOneQueueRow)
{
    // Day 200 is 2024-07-19, inside the 200-day window of days 125 to 275 that Also200 brings into
    // play.
    TVmhEntry e = weight(41, birth.addDays(200).toString(Qt::ISODate), QStringLiteral("2"), QStringLiteral("220"));
    e.Also200 = true;
    ASSERT_TRUE(TRegVMH(herd()).Register(e, today, {}).Registered);
    // One typed weight becomes two rows with the same 220, one for each occasion, while the queue
    // still gets a single "V" row.
    EXPECT_VMH_ROWS(rows(QStringLiteral("SELECT KDTILLF, VIVAGN FROM yr_vagning ORDER BY KDTILLF")),
              (QStringList{QStringLiteral("2|220"), QStringLiteral("200|220")}));
    EXPECT_VMH_ROWS(rows(QStringLiteral("SELECT KDTYP FROM yr_sandcdb")), QStringList{QStringLiteral("V")});
}

TEST_F(RegvmhTest, DuplicatesAreAllToldAndNothingIsWritten)
{
    TVmhEntry first = weight(42, QStringLiteral("2024-08-01"));
    first.Testicle = QStringLiteral("20");
    first.Cross = QStringLiteral("100");
    ASSERT_TRUE(TRegVMH(herd()).Register(first, today, {}).Registered);
    // An entry has one kind, so the girth needs a registration of its own. The measures are
    // cleared because they are already stored for this day and would be reported as duplicates.
    TVmhEntry girth = first;
    girth.Kind = TVmhKind::Girth;
    girth.Girth = QStringLiteral("140");
    girth.Testicle.clear();
    girth.Cross.clear();
    ASSERT_TRUE(TRegVMH(herd()).Register(girth, today, {}).Registered);
    // Snapshot of the stored rows, compared at the end to show that none of the refused attempts
    // changed anything.
    const QStringList before = rows(QStringLiteral("SELECT * FROM yr_vagning ORDER BY KDHAND"));

    const TVmhOutcome weights = TRegVMH(herd()).Register(first, today, {});
    EXPECT_FALSE(weights.Registered);
    // On a duplicate the caller must stay on the animal. The messages list each clashing value
    // instead of stopping at the first.
    EXPECT_FALSE(weights.Advance);
    EXPECT_VMH_ROWS(weights.Duplicates,
              (QStringList{QStringLiteral("Vägning finns redan denna dag"), QStringLiteral("Testikelmått finns redan denna dag"),
                           QStringLiteral("Korshöjd finns redan denna dag")}));
    EXPECT_EQ(TRegVMH(herd()).Register(girth, today, {}).Duplicates,
              QStringList{QStringLiteral("Bröstomfång finns redan denna dag")});
    // An extra weight whose occasion exists already is a duplicate too.
    TVmhEntry extra = weight(42, QStringLiteral("2024-08-01"), QStringLiteral("9"));
    // Occasion "9" is new that day, but the weaning option adds a row for occasion "2", which the
    // insert below has already taken. That one clash refuses the whole entry.
    extra.AlsoWeaning = true;
    exec(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, KDHAND, KDTILLF, VIVAGN)"
                        " VALUES ('SE', ?, 402, 1, 20, '2024-08-01', 15, '2', 1)"),
         {Herd});
    EXPECT_EQ(TRegVMH(herd()).Register(extra, today, {}).Duplicates,
              QStringList{QStringLiteral("Vägning finns redan denna dag")});
    // The helper row is recognised by its weight of 1 and has to go before the comparison. A "9"
    // row written in spite of the refusal would show up there.
    exec(QStringLiteral("DELETE FROM yr_vagning WHERE VIVAGN = 1"));
    EXPECT_VMH_ROWS(rows(QStringLiteral("SELECT * FROM yr_vagning ORDER BY KDHAND")), before);
}

TEST_F(RegvmhTest, AFailedWriteLeavesNothing)
{
    TVmhEntry e = weight(42, QStringLiteral("2024-08-01"));
    e.Cross = QStringLiteral("100");
    e.Horn = QStringLiteral("P");
    // The trigger makes the queue insert for the cross height fail. The "V" row comes before "KH"
    // in the writing order, so work already done has to be undone, not merely left out.
    exec(QStringLiteral("CREATE TRIGGER fail_kh BEFORE INSERT ON yr_sandcdb WHEN NEW.KDTYP = 'KH'"
                        " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const TVmhOutcome out = TRegVMH(herd()).Register(e, today, {});
    EXPECT_FALSE(out.Registered);
    EXPECT_TRUE(out.Result.WriteFailed);
    // Unlike a duplicate, a failed write still lets the caller advance, so Advance must not be
    // read as success; Registered and WriteFailed tell that.
    EXPECT_TRUE(out.Advance);
    EXPECT_TRUE(out.Result.Message.contains(QStringLiteral("disk full")));
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_vagning")).isEmpty());
    EXPECT_TRUE(queue().isEmpty());
    // The running number is rolled back with the rows. Otherwise the next registration would leave
    // a gap after 41.
    EXPECT_EQ(runningNo(), QStringLiteral("41"));
    EXPECT_VMH_ROWS(rows(QStringLiteral("SELECT KDHORNST FROM yr_harst WHERE IDONR = 402")), QStringList{QStringLiteral("NULL")});
}

TEST_F(RegvmhTest, DeletingTheHornStatusWithdrawsItsUnsentRow)
{
    TVmhEntry horn = weight(41, QStringLiteral("2024-08-01"));
    // The entry still holds the weight of 250 from weight(), but the kind decides what is stored:
    // yr_vagning is empty at the end.
    horn.Kind = TVmhKind::Other;
    horn.Horn = QStringLiteral("H");
    ASSERT_TRUE(TRegVMH(herd()).Register(horn, today, {}).Registered);
    ASSERT_EQ(queue().size(), 1);

    // An "other" entry with no values is ambiguous: it is either a slip or a wish to remove the
    // stored horn status. The callback settles which, as the two calls below show.
    TVmhEntry nothing = horn;
    nothing.Horn.clear();
    nothing.DateText = QStringLiteral("2024-09-01");
    EXPECT_EQ(TRegVMH(herd()).Register(nothing, today, [] { return false; }).Result.Message,
              QStringLiteral("Uppgift saknas"));
    EXPECT_VMH_ROWS(rows(QStringLiteral("SELECT KDHORNST FROM yr_harst WHERE IDONR = 401")), QStringList{QStringLiteral("H")});
    // With a yes, date and code are both cleared and the unsent queue row goes. That row is dated
    // 2024-08-01 while this entry says 2024-09-01, so the entry's date does not decide which row
    // is withdrawn.
    const TVmhOutcome yes = TRegVMH(herd()).Register(nothing, today, [] { return true; });
    EXPECT_TRUE(yes.Registered);
    EXPECT_VMH_ROWS(rows(QStringLiteral("SELECT DAHORNST, KDHORNST FROM yr_harst WHERE IDONR = 401")),
              QStringList{QStringLiteral("NULL|NULL")});
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_vagning")).isEmpty());
}

TEST_F(RegvmhTest, GroupStepsAndAnimalList)
{
    exec(QStringLiteral("INSERT INTO yr_grp (IDGRPNR, BEGRP) VALUES (3, 'Kalvar')"));
    exec(QStringLiteral("UPDATE yr_harst SET KDDJURTYP = 4 WHERE IDONR = 402"));
    // Sex, departed flag and barn number together pick the animal. The result can be empty, hence
    // the assertion before it is dereferenced.
    const auto bull = LocateVmhAnimal(herd(), 1, false, QStringLiteral("42"));
    ASSERT_TRUE(bull);
    TRegVMH vmh(herd());
    vmh.AddWeighedAnimalToGroup(3, *bull);
    // The group row is filled from the animal, and its check digit is computed from country, herd
    // and ear number.
    EXPECT_VMH_ROWS(rows(QStringLiteral("SELECT IDGRPNR, IDONR, KDKOEN, IDBONR, IDKONTSIFF, DAFOED, KDDJURTYP FROM yr_grpdjur")),
              QStringList{QStringLiteral("3|402|1|42|%1|2024-01-01|4")
                              .arg(SeIdentityCheckDigit12(QStringLiteral("SE"), QString::number(Herd),
                                                          QStringLiteral("402")))});
    const QVector<QVariantMap> group = LoadGroupAnimals(herd(), 3, false);
    ASSERT_EQ(group.size(), 1);
    // The type set on the animal, 4, is copied to the group row and shown as "Stut".
    EXPECT_EQ(group.at(0).value(QStringLiteral("BEDJURTYP")).toString(), QStringLiteral("Stut"));
    // The number in the caption is the last argument, not a count made by the function, so the
    // caller has to pass the size of the list it shows.
    EXPECT_EQ(GroupCaption(herd(), 3, false, 1), QStringLiteral("Kalvar (1 djur)"));

    // Group 0 is no stored group but the whole herd: the two present animals, or with the flag set
    // the departed one.
    const QVector<QVariantMap> present = LoadGroupAnimals(herd(), 0, false);
    ASSERT_EQ(present.size(), 2);
    EXPECT_EQ(present.at(0).value(QStringLiteral("BEDJURTYP")).toString(), QStringLiteral("Kviga"));
    EXPECT_EQ(LoadGroupAnimals(herd(), 0, true).size(), 1);
    EXPECT_EQ(GroupCaption(herd(), 0, true, 1), QStringLiteral("Alla utgångna (1 djur)"));

    // Takes the animal out of the group again, the counterpart of the add step above.
    vmh.RemoveWeighedAnimalFromGroup(3, *bull);
    EXPECT_TRUE(LoadGroupAnimals(herd(), 3, false).isEmpty());
}

TEST_F(RegvmhTest, HornTabListsAnimalsWithAHornStatusNewestFirst)
{
    // The newer status is given to the departed animal, so the test shows both that departed
    // animals are listed and that the date, not the ear number, sets the order.
    exec(QStringLiteral("UPDATE yr_harst SET DAHORNST = '2024-03-01', KDHORNST = 'P' WHERE IDONR = 401"));
    exec(QStringLiteral("UPDATE yr_harst SET DAHORNST = '2024-05-01', KDHORNST = 'S' WHERE IDONR = 403"));
    const QVector<QVariantMap> horn = HistoryRows(herd(), TVmhTab::Horn, {}, false);
    ASSERT_EQ(horn.size(), 2);
    EXPECT_EQ(horn.at(0).value(QStringLiteral("IDONR")).toInt(), 403);
    EXPECT_EQ(horn.at(0).value(QStringLiteral("BEHORNST")).toString(), QStringLiteral("Scured"));
    // An empty key lists the whole herd; a filled one, with country, herd, ear number, sex and
    // year, narrows the list to that animal.
    EXPECT_EQ(HistoryRows(herd(), TVmhTab::Horn, {QStringLiteral("SE"), Herd, 401, 2, 20}, false).size(), 1);

    // A double click loads the row into the entry fields.
    TVmhEntry loaded = HornRowToEntry(horn.at(1), weight(42, QStringLiteral("2024-01-05")));
    // The entry passed in was for 42 with a weight. Identity, sex, kind, date and horn code must
    // all come from the row, or a later registration would hit the wrong animal.
    EXPECT_EQ(loaded.EarNo, QStringLiteral("401"));
    EXPECT_EQ(loaded.BarnNo, QStringLiteral("41"));
    EXPECT_EQ(loaded.Sex, 2);
    EXPECT_EQ(loaded.Kind, TVmhKind::Other);
    EXPECT_EQ(loaded.DateText, QStringLiteral("2024-03-01"));
    EXPECT_EQ(loaded.Horn, QStringLiteral("P"));

    // Removing a row from this tab deletes no record: it empties the two horn columns of the
    // animal, which then drops out of the list.
    ASSERT_TRUE(RemoveHistoryRow(herd(), TVmhTab::Horn, horn.at(1)));
    EXPECT_EQ(HistoryRows(herd(), TVmhTab::Horn, {}, false).size(), 1);
    EXPECT_VMH_ROWS(rows(QStringLiteral("SELECT DAHORNST, KDHORNST FROM yr_harst WHERE IDONR = 401")),
              QStringList{QStringLiteral("NULL|NULL")});
}

TEST_F(RegvmhTest, RemovalKeepsSentAndStillNeededQueueRows)
{
    // Gives two weight rows, occasions "2" and "200", that share one queue row.
    TVmhEntry e = weight(41, birth.addDays(200).toString(Qt::ISODate), QStringLiteral("2"));
    e.Also200 = true;
    ASSERT_TRUE(TRegVMH(herd()).Register(e, today, {}).Registered);
    QVector<QVariantMap> weights = HistoryRows(herd(), TVmhTab::Weight, {}, false);
    ASSERT_EQ(weights.size(), 2);
    // One of the two values goes: the other still needs the shared "V" row.
    ASSERT_TRUE(RemoveHistoryRow(herd(), TVmhTab::Weight, weights.at(0)));
    EXPECT_EQ(queue().size(), 1);
    // Read again after the removal, since the earlier list still holds the removed row.
    weights = HistoryRows(herd(), TVmhTab::Weight, {}, false);
    ASSERT_EQ(weights.size(), 1);
    ASSERT_TRUE(RemoveHistoryRow(herd(), TVmhTab::Weight, weights.at(0)));
    // With the last weight of that day gone, no value needs the queue row any longer, and it is
    // withdrawn as well.
    EXPECT_TRUE(queue().isEmpty());

    // A sent queue row stays when its value is removed.
    TVmhEntry cross = weight(41, QStringLiteral("2024-09-01"));
    cross.Kind = TVmhKind::Other;
    cross.Cross = QStringLiteral("110");
    ASSERT_TRUE(TRegVMH(herd()).Register(cross, today, {}).Registered);
    // A date in DASAND marks the queue row as sent.
    exec(QStringLiteral("UPDATE yr_sandcdb SET DASAND = '2024-09-02'"));
    ASSERT_TRUE(RemoveHistoryRow(herd(), TVmhTab::Cross, HistoryRows(herd(), TVmhTab::Cross, {}, false).at(0)));
    EXPECT_TRUE(HistoryRows(herd(), TVmhTab::Cross, {}, false).isEmpty());
    // The value is gone from the history, but the sent row remains as a record of what was
    // reported.
    EXPECT_VMH_ROWS(rows(QStringLiteral("SELECT KDTYP, DASAND FROM yr_sandcdb")), QStringList{QStringLiteral("KH|2024-09-02")});

    // A failing removal leaves both.
    ASSERT_TRUE(TRegVMH(herd()).Register(cross, today, {}).Registered);
    // Blocks the removal of queue rows. The cross height has been registered anew, which was
    // possible because its value row was gone, and it got a fresh unsent queue row beside the sent
    // one.
    exec(QStringLiteral("CREATE TRIGGER keep_queue BEFORE DELETE ON yr_sandcdb BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    EXPECT_FALSE(RemoveHistoryRow(herd(), TVmhTab::Cross, HistoryRows(herd(), TVmhTab::Cross, {}, false).at(0)));
    // The value row survives because the removal either succeeds for both tables or changes
    // neither. The two queue rows are the sent one and the unsent one.
    EXPECT_EQ(HistoryRows(herd(), TVmhTab::Cross, {}, false).size(), 1);
    EXPECT_EQ(queue().size(), 2);
}

TEST_F(RegvmhTest, OnlyUnsentMatchesTheRowsOwnAnimal)
{
    // Both animals are weighed on the same day with the same type of queue row, so the animal's
    // identity is the only thing left to tell the rows apart.
    TVmhEntry cow = weight(41, QStringLiteral("2024-08-01"));
    TVmhEntry bull = weight(42, QStringLiteral("2024-08-01"));
    ASSERT_TRUE(TRegVMH(herd()).Register(cow, today, {}).Registered);
    ASSERT_TRUE(TRegVMH(herd()).Register(bull, today, {}).Registered);
    exec(QStringLiteral("UPDATE yr_sandcdb SET DASAND = '2024-08-02' WHERE IDONR = 401"));
    // The last argument limits the list to values whose queue row is unsent. Matching on date and
    // type alone would wrongly let the cow in through the bull's row.
    const QVector<QVariantMap> unsent = HistoryRows(herd(), TVmhTab::Weight, {}, true);
    ASSERT_EQ(unsent.size(), 1);
    EXPECT_EQ(unsent.at(0).value(QStringLiteral("IDONR")).toInt(), 402);
    EXPECT_EQ(unsent.at(0).value(QStringLiteral("BEKOEN")).toString(), QStringLiteral("Handjur"));
    // The code "0" from weight() is shown as text, just as sex 1 is shown as "Handjur".
    EXPECT_EQ(unsent.at(0).value(QStringLiteral("BETILLF")).toString(), QStringLiteral("Övrigt"));
    EXPECT_EQ(HistoryRows(herd(), TVmhTab::Weight, {}, false).size(), 2);
}

} // namespace
