// Which animals the cow and young-stock lists take, and the criteria line of their heading.
#include "AnimalListsTestSupport.h"

#include "KoUppRapSelection.h"

#include <gtest/gtest.h>

namespace {


// Turns on all four cow categories, so a test can switch off the one it is about and know that any
// change in the result comes from that switch.
TListOptions allCowCategories()
{
    TListOptions o;
    o.UTKUPKVIG = o.UTKUPMJK0 = o.UTKUPSIKO = o.UTKUPAMKO = true;
    return o;
}

// A recruitment heifer born on the day given.
TReportAnimal youngFemale(const QDate &born)
{
    // This is the baseline the young-stock tests vary a field at a time: the identity ends in 2
    // for a female, KDANV is 1, and no calving, service or exit date is set. Only the birth date
    // differs from call to call, so age decides unless a test changes something else.
    TReportAnimal a;
    a.IDFODID = QStringLiteral("001234560040232");
    a.IDBONR = 40;
    a.ANLAKT = 0;
    a.KDANV = 1;
    a.KDUD = true;
    a.DAFOED = born;
    return a;
}

} // namespace

// A yield on the latest test makes a cow milking unless her dry-off date has reached the test day.
// Without a yield she is dry unless she calved on the test day or later. A missing yield and a
// yield of 0.0 both take the second path, and the cases sit on or next to the test date because
// equality falls on a different side in each path: dry for the dry-off date, milking for the
// calving date.
TEST(KoUppRapSelection, MilkingOrDryIsDecidedAgainstTheLatestTestDate)
{
    struct Case {
        const char *name;
        std::optional<double> milk;
        QDate dryOff, calving;
        bool dry;
    };
    const Case cases[] = {
        {"yield, dried off on the test day", 22.0, ListsLatestTest, QDate(2023, 5, 1), true},
        {"yield, dried off before the test", 22.0, ListsLatestTest.addDays(-1), QDate(2023, 5, 1), false},
        {"no yield, calved after the test", std::nullopt, QDate(2023, 12, 1), ListsLatestTest.addDays(3), false},
        {"no yield, calved on the test day", 0.0, {}, ListsLatestTest, false},
        {"no yield, calved before the test", 0.0, {}, ListsLatestTest.addDays(-100), true},
    };
    for (const Case &c : cases) {
        TReportAnimal a = ListCow(3);
        a.VIKGMJK = c.milk ? TNumber(*c.milk) : std::nullopt;
        a.DASIN = c.dryOff;
        a.DAKALV = c.calving;
        EXPECT_EQ(IsDryCow(a, ListsLatestTest), c.dry) << c.name;
        TListOptions onlyDry = allCowCategories();
        // With the milking category off and the dry one still on, selection must give the same
        // answer as IsDryCow, which ties the two functions together for every case.
        onlyDry.UTKUPMJK0 = false;
        EXPECT_EQ(IsCowSelected(a, BlankSelections(2, 0), onlyDry, ListsLatestTest), c.dry) << c.name;
    }
}

TEST(KoUppRapSelection, HeifersAndNurseCowsByTheirCategories)
{
    const TSelections blank = BlankSelections(2, 0);
    TListOptions o = allCowCategories();
    TReportAnimal heifer = ListCow(0);
    // Without calving or service never on a cow list.
    EXPECT_FALSE(IsCowSelected(heifer, blank, o, ListsLatestTest));
    heifer.DAINSBET = QDate(2024, 2, 28);
    EXPECT_TRUE(IsCowSelected(heifer, blank, o, ListsLatestTest));
    // The service alone brought the heifer in, and now UTKUPKVIG alone takes her out: the other
    // three categories are still on and do not catch her.
    o.UTKUPKVIG = false;
    EXPECT_FALSE(IsCowSelected(heifer, blank, o, ListsLatestTest));

    TReportAnimal nurse = ListCow(4);
    nurse.KDAMKO = true;
    o = allCowCategories();
    // A nurse cow is judged by UTKUPAMKO and not as milking or dry, so she stays selected with
    // both of those categories off.
    o.UTKUPMJK0 = o.UTKUPSIKO = false;
    EXPECT_TRUE(IsCowSelected(nurse, blank, o, ListsLatestTest));
    o.UTKUPAMKO = false;
    EXPECT_FALSE(IsCowSelected(nurse, blank, o, ListsLatestTest));

    // The selection rows: group, feeding group, number, place.
    TSelections rows = blank;
    // Only the lower bound of the number row is set. The cow's number is 12, so a bound of 13
    // drops her and a bound of 12 keeps her: the bound is inclusive.
    rows[3].Low.Number = 13;
    EXPECT_FALSE(IsCowSelected(ListCow(3), rows, allCowCategories(), ListsLatestTest));
    rows[3].Low.Number = 12;
    EXPECT_TRUE(IsCowSelected(ListCow(3), rows, allCowCategories(), ListsLatestTest));
}

// The third argument says whether the list has its exit date column. List 2 / 3 needs KDUTSLAG,
// and an animal with an exit date stays on it only when that column is there to show the date. The
// changes to the animal build on each other, so the order of the steps matters.
TEST(KoUppRapSelection, TheCullingListWithAndWithoutItsExitDateColumn)
{
    TReportAnimal a = ListCow(5);
    EXPECT_TRUE(PassesListFilter(2, 0, false, a));
    EXPECT_FALSE(PassesListFilter(2, 3, false, a));
    a.KDUTSLAG = true;
    EXPECT_TRUE(PassesListFilter(2, 3, false, a));
    a.DAUTG = QDate(2024, 4, 15);
    EXPECT_FALSE(PassesListFilter(2, 3, false, a));
    EXPECT_TRUE(PassesListFilter(2, 3, true, a));
    // KDPAUTG outweighs the rest: the animal still has its culling mark and the column is present,
    // yet it no longer passes.
    a.KDPAUTG = true;
    EXPECT_FALSE(PassesListFilter(2, 3, true, a));
    EXPECT_FALSE(PassesListFilter(2, 0, false, a));
    EXPECT_FALSE(PassesListFilter(7, 0, false, a));
}

TEST(KoUppRapSelection, HeifersForServiceEnterAheadOfTheirAgeAndLeaveOnTheDay)
{
    TListOptions o;
    // The 30 days move only the lower age limit forward. The heifer who turns 24 months tomorrow
    // is still listed below, which she would not be if the upper limit were moved as well.
    o.ANDAHENDUD = 30;
    o.FMANINSKV = 15;
    o.TMANINSKV = 24;
    const TSelections rows = BlankSelections(7, 2);
    // Born 2023-01-19 she is 15 months on 2024-04-19, 30 days from today: listed from
    // today on; born a day later she is not yet.
    const QDate fifteen = ListsToday.addMonths(-15);
    EXPECT_TRUE(IsYoungStockSelected(2, youngFemale(QDate(2023, 1, 19)), rows, o, ListsToday));
    EXPECT_FALSE(IsYoungStockSelected(2, youngFemale(QDate(2023, 1, 20)), rows, o, ListsToday));
    // On the day she is 24 months she is gone; the day before she is still there.
    EXPECT_FALSE(IsYoungStockSelected(2, youngFemale(ListsToday.addMonths(-24)), rows, o, ListsToday));
    EXPECT_TRUE(IsYoungStockSelected(2, youngFemale(ListsToday.addMonths(-24).addDays(1)), rows, o, ListsToday));
    // Without an upper age (list 7 / 4) she stays; a served heifer is on it, not on 7 / 2.
    EXPECT_TRUE(IsYoungStockSelected(4, youngFemale(ListsToday.addMonths(-26)), BlankSelections(7, 4), o, ListsToday));
    TReportAnimal served = youngFemale(ListsToday.addMonths(-16));
    // Checked before the service is set, so that the refusal further down can only come from
    // DAINSBET.
    EXPECT_TRUE(IsYoungStockSelected(2, served, rows, o, ListsToday));
    served.DAINSBET = ListsToday.addDays(-10);
    EXPECT_TRUE(IsYoungStockSelected(4, served, BlankSelections(7, 4), o, ListsToday));
    EXPECT_FALSE(IsYoungStockSelected(2, served, rows, o, ListsToday));
    // A male, another use or an exit date keeps her off.
    TReportAnimal other = youngFemale(fifteen);
    other.KDANV = 2;
    EXPECT_FALSE(IsYoungStockSelected(2, other, rows, o, ListsToday));
    // Starts again from a fresh heifer, since the changed KDANV would already keep the old one
    // off. An exit date five days ahead is enough to exclude her.
    other = youngFemale(fifteen);
    other.DAUTG = ListsToday.addDays(5);
    EXPECT_FALSE(IsYoungStockSelected(2, other, rows, o, ListsToday));
}

TEST(KoUppRapSelection, AnAnimalOverNinetyNineMonthsIsOnNoneOfTheAgeLists)
{
    TListOptions o;
    // List 3 needs this switch, and no age limits are set, so the refusals at 100 months come from
    // the general age limit. The same kinds of animal pass at 99 months.
    o.UTUDSLLSL = true;
    const TReportAnimal old = youngFemale(ListsToday.addMonths(-100));
    TReportAnimal slaughter = old;
    slaughter.KDANV = 2;
    EXPECT_FALSE(IsYoungStockSelected(2, old, BlankSelections(7, 2), o, ListsToday));
    EXPECT_FALSE(IsYoungStockSelected(3, slaughter, BlankSelections(7, 3), o, ListsToday));
    EXPECT_FALSE(IsYoungStockSelected(4, old, BlankSelections(7, 4), o, ListsToday));
    // At 99 months they are.
    const TReportAnimal ninetyNine = youngFemale(ListsToday.addMonths(-99));
    slaughter.DAFOED = ninetyNine.DAFOED;
    EXPECT_TRUE(IsYoungStockSelected(4, ninetyNine, BlankSelections(7, 4), o, ListsToday));
    EXPECT_TRUE(IsYoungStockSelected(3, slaughter, BlankSelections(7, 3), o, ListsToday));
}

TEST(KoUppRapSelection, YoungStockCategoriesBySexAndUse)
{
    TListOptions o;
    o.UTUDREKR2 = true;
    o.UTUDSTUT = true;
    TReportAnimal female = youngFemale(ListsToday.addMonths(-8));
    EXPECT_TRUE(IsYoungStockSelected(0, female, BlankSelections(7, 0), o, ListsToday));
    TReportAnimal steer = female;
    steer.IDFODID = QStringLiteral("001234560041231");
    steer.KDANV = 3;
    EXPECT_TRUE(IsYoungStockSelected(1, steer, BlankSelections(7, 1), o, ListsToday));
    // The steer category needs KDANV 3. With 1 he no longer belongs to it, and the other category
    // switched on here takes females.
    steer.KDANV = 1;
    EXPECT_FALSE(IsYoungStockSelected(1, steer, BlankSelections(7, 1), o, ListsToday));
    // Without a sex digit in the identity: in no category.
    TReportAnimal unknown = female;
    // One character shorter than the other identities: the sex is read from the 15th, which is
    // absent here.
    unknown.IDFODID = QStringLiteral("00123456004123");
    EXPECT_FALSE(IsYoungStockSelected(0, unknown, BlankSelections(7, 0), o, ListsToday));
    // A calving takes an animal off the young-stock lists.
    female.DAKALV = ListsToday.addDays(-3);
    EXPECT_FALSE(IsYoungStockSelected(0, female, BlankSelections(7, 0), o, ListsToday));
    // Row 4 in whole months (from 9), row 5 the birth date.
    TSelections rows = BlankSelections(7, 0);
    rows[4].Low.Number = 9;
    EXPECT_FALSE(IsYoungStockSelected(0, youngFemale(ListsToday.addMonths(-8)), rows, o, ListsToday));
    // Opens the age row again, so that the birth date row alone decides. Its latest birth date is
    // nine months back, and a heifer born eight months ago is too young.
    rows[4].Low.Number = 0;
    rows[5].High.Number = DateDayNumber(ListsToday.addMonths(-9));
    EXPECT_FALSE(IsYoungStockSelected(0, youngFemale(ListsToday.addMonths(-8)), rows, o, ListsToday));
}

TEST(KoUppRapSelection, CriteriaLines)
{
    TListOptions o = allCowCategories();
    // With every category chosen nothing is restricted, so the line stays empty.
    EXPECT_EQ(ListCriteriaLine(2, 0, o), QString());
    o.UTKUPKVIG = o.UTKUPMJK0 = o.UTKUPAMKO = false;
    EXPECT_EQ(ListCriteriaLine(2, 1, o), QStringLiteral("Djurkategorier: Sinkor"));
    EXPECT_EQ(ListCriteriaText(2, 1, o), QStringLiteral("Djurkategorier: Sinkor,"));
    EXPECT_EQ(ListCriteriaLine(2, 6, o), QString());

    TListOptions young;
    young.UTUDREKR1 = young.UTUDSTUT = true;
    EXPECT_EQ(ListCriteriaLine(7, 0, young), QStringLiteral("Djurkategorier: Handjur för rekrytering, Stutar"));

    TListOptions slaughter;
    slaughter.UTUDSLLSL = true;
    slaughter.FMANSLLKV = 12;
    slaughter.TMANSLLKV = 24;
    slaughter.FMANSLLTJ = 10;
    slaughter.TMANSLLTJ = 20;
    EXPECT_EQ(ListCriteriaLine(7, 3, slaughter),
              QStringLiteral("Kvigor: 12 - 24 månaders ålder, Tjurar: 10 - 20 månaders ålder"));
    // The age limits remain set, but without the switch they are not printed.
    slaughter.UTUDSLLSL = false;
    EXPECT_EQ(ListCriteriaLine(7, 3, slaughter), QString());

    TListOptions service;
    service.FMANINSKV = 15;
    EXPECT_EQ(ListCriteriaLine(7, 2, service), QStringLiteral("Ålder: 15 -  månader"));
}

// The blanks around a missing bound are kept, which gives the double spaces in the expected texts.
// With neither bound the dash goes too.
TEST(KoUppRapSelection, AppendCriteriaRangeWritesTheBoundsThatAreSet)
{
    struct Case {
        std::optional<int> from, to;
        const char *text;
    };
    const Case cases[] = {
        {12, 24, "Kvigor: 12 - 24 mån"}, {12, {}, "Kvigor: 12 -  mån"}, {{}, 24, "Kvigor:  - 24 mån"}, {{}, {}, "Kvigor:  mån"},
    };
    for (const Case &c : cases) {
        QString text;
        AppendCriteriaRange(text, QStringLiteral("Kvigor"), QStringLiteral("mån"), c.from, c.to);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    // The range is added after what the text already holds, and a bound of 0 counts as set and is
    // printed.
    QString text = QStringLiteral(" ");
    AppendCriteriaRange(text, QStringLiteral("Stutar"), QStringLiteral("mån"), 0, {});
    EXPECT_EQ(text, QStringLiteral(" Stutar: 0 -  mån"));
}
