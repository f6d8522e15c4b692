// The observation lists' projected dates, list rules, titles, sort orders and cells.
#include "AnimalListsTestSupport.h"

#include "ExtUtils.h"
#include "ObsRappLists.h"

#include <gtest/gtest.h>

namespace {


TListOptions everyCategory()
{
    TListOptions o;
    o.UTOBSKVIG = o.UTOBSMJK0 = o.UTOBSSIKO = o.UTOBSAMKO = true;
    return o;
}

bool listed(int list, const TReportAnimal &a, const TEventDates &d, const TListOptions &o)
{
    return IsAnimalListed(list, a, d, BlankSelections(3, list), o, ListsLatestTest, ListsToday);
}

} // namespace

TEST(ObsRappLists, ProjectedDatesByClass)
{
    TListOptions o;
    o.ANDAKINSFK = 50;
    o.ANDAKINSKO = 45;
    o.ANDADRUNKV = 35;
    o.ANDADRUNFK = 40;
    o.ANDADRUNKO = 42;
    o.ANDASINFK = 60;
    o.ANDASINKO = 56;
    o.ANDANEDFK = 14;
    o.ANDANEDKO = 10;
    o.ANDATILLKV = 21;
    o.ANDATILLFK = 20;
    o.ANDATILLKO = 18;
    const QDate expected(2024, 9, 1);

    // A cow not served since calving: her first insemination, the rest from the expected calving.
    TEventDates d = ProjectEventDates(ListCow(3), o, expected, ListsToday);
    EXPECT_EQ(d.SENKALVN, QDate(2023, 11, 2));
    EXPECT_EQ(d.FINS, QDate(2023, 11, 2).addDays(45));
    EXPECT_FALSE(d.DRUND.isValid());
    EXPECT_EQ(d.KALVN, expected);
    EXPECT_EQ(d.SINL, expected.addDays(-56));
    EXPECT_EQ(d.TILLV, expected.addDays(-18));
    EXPECT_EQ(d.NEDTR, expected.addDays(-56 - 10));

    // A first-calver inseminated after her calving: no first insemination, her own limits.
    TReportAnimal served = ListCow(1);
    served.DAINSBET = QDate(2024, 1, 10);
    d = ProjectEventDates(served, o, expected, ListsToday);
    EXPECT_FALSE(d.FINS.isValid());
    EXPECT_EQ(d.DRUND, QDate(2024, 1, 10).addDays(40));
    EXPECT_EQ(d.SINL, expected.addDays(-60));
    EXPECT_EQ(d.NEDTR, expected.addDays(-74));

    // A heifer: only the pregnancy check and the habituation feeding.
    TReportAnimal heifer = ListCow(0);
    heifer.DAINSBET = QDate(2024, 1, 10);
    d = ProjectEventDates(heifer, o, expected, ListsToday);
    EXPECT_EQ(d.DRUND, QDate(2024, 1, 10).addDays(35));
    EXPECT_EQ(d.TILLV, expected.addDays(-21));
    EXPECT_FALSE(d.FINS.isValid() || d.SENKALVN.isValid() || d.SINL.isValid() || d.NEDTR.isValid());

    // Without an expected calving nothing is reckoned from it.
    d = ProjectEventDates(ListCow(3), o, QDate(), ListsToday);
    EXPECT_FALSE(d.KALVN.isValid() || d.SINL.isValid() || d.TILLV.isValid() || d.NEDTR.isValid());
}

TEST(ObsRappLists, HeatCycleFromTheLaterOfServiceAndHeat)
{
    struct Case {
        const char *name;
        QDate service, heat;
        int cycle;
        std::optional<int> number;
        QDate probable;
    };
    const Case cases[] = {
        // ANBRUNSTCY 0 counts as 21 days: 42 days ago is the third cycle, 21 days ahead.
        {"insemination 42 days ago", ListsToday.addDays(-42), {}, 0, 3, ListsToday.addDays(21)},
        {"own cycle", ListsToday.addDays(-30), ListsToday.addDays(-60), 24, 2, ListsToday.addDays(18)},
        // 99 whole cycles after an insemination: both empty; after a heat not.
        {"99 cycles after insemination", ListsToday.addDays(-99 * 21), {}, 0, std::nullopt, {}},
        {"98 cycles after insemination", ListsToday.addDays(-98 * 21), {}, 0, 99, ListsToday.addDays(21)},
        {"99 cycles after heat", {}, ListsToday.addDays(-99 * 21), 0, 100, ListsToday.addDays(21)},
        {"no dates", {}, {}, 0, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        TReportAnimal a = ListCow(2);
        a.DAINSBET = c.service;
        a.DABRUNST = c.heat;
        a.ANBRUNSTCY = c.cycle;
        const TEventDates d = ProjectEventDates(a, TListOptions{}, QDate(), ListsToday);
        EXPECT_EQ(d.ANTCYK, c.number) << c.name;
        EXPECT_EQ(d.TROBRU, c.probable) << c.name;
    }
}

TEST(ObsRappLists, ListRulesAtTheirOneDayEdges)
{
    TListOptions o = everyCategory();
    o.ANDAHEND = 10;
    const TReportAnimal cow = ListCow(3);
    const auto with = [](QDate TEventDates::*field, const QDate &date) {
        TEventDates d;
        d.*field = date;
        return d;
    };
    // List 1 takes today + 10 (and what is overdue), not + 11.
    EXPECT_TRUE(listed(olFirstService, cow, with(&TEventDates::FINS, ListsToday.addDays(10)), o));
    EXPECT_TRUE(listed(olFirstService, cow, with(&TEventDates::FINS, ListsToday.addDays(-40)), o));
    EXPECT_FALSE(listed(olFirstService, cow, with(&TEventDates::FINS, ListsToday.addDays(11)), o));
    // List 7 takes today + 9, not + 10; 29 days past, not 31.
    EXPECT_TRUE(listed(olCalving, cow, with(&TEventDates::KALVN, ListsToday.addDays(9)), o));
    EXPECT_FALSE(listed(olCalving, cow, with(&TEventDates::KALVN, ListsToday.addDays(10)), o));
    EXPECT_TRUE(listed(olCalving, cow, with(&TEventDates::KALVN, ListsToday.addDays(-29)), o));
    EXPECT_FALSE(listed(olCalving, cow, with(&TEventDates::KALVN, ListsToday.addDays(-31)), o));
    // Lists 2, 4, 5 and 6 take today + 8, not + 9. Steps down and drying off need a
    // service after the latest drying off.
    TReportAnimal served = cow;
    served.DAINSBET = QDate(2023, 12, 20);
    const std::pair<int, QDate TEventDates::*> lists[] = {{olReService, &TEventDates::TROBRU},
                                                          {olStepDown, &TEventDates::NEDTR},
                                                          {olDryOff, &TEventDates::SINL},
                                                          {olHabituation, &TEventDates::TILLV}};
    for (const auto &[list, field] : lists) {
        EXPECT_TRUE(listed(list, served, with(field, ListsToday.addDays(8)), o)) << list;
        EXPECT_FALSE(listed(list, served, with(field, ListsToday.addDays(9)), o)) << list;
    }
    // The next heat must still lie ahead.
    EXPECT_FALSE(listed(olReService, served, with(&TEventDates::TROBRU, ListsToday), o));
    // A served cow is not due for her first service; a dried-off cow not served since is
    // not dried off again.
    TReportAnimal counted = cow;
    counted.ANINSBET = 1;
    EXPECT_FALSE(listed(olFirstService, counted, with(&TEventDates::FINS, ListsToday), o));
    TReportAnimal dry = served;
    dry.DASIN = QDate(2024, 1, 5);
    EXPECT_FALSE(listed(olDryOff, dry, with(&TEventDates::SINL, ListsToday.addDays(2)), o));
}

TEST(ObsRappLists, PregnancyStatusExitAndCullingDecideTheLists)
{
    TListOptions o = everyCategory();
    o.ANDAHEND = 10;
    TReportAnimal cow = ListCow(3);
    cow.DAINSBET = QDate(2024, 1, 2);
    TEventDates d;
    d.DRUND = ListsToday;
    d.TROBRU = ListsToday.addDays(3);
    d.KALVN = ListsToday.addDays(3);
    d.SINL = ListsToday.addDays(3);
    const struct {
        int status;
        bool reService, check, dryOff;
    } statuses[] = {{0, true, true, true}, {2, false, false, true}, {1, true, false, false}, {3, true, true, true}};
    for (const auto &s : statuses) {
        cow.KDDRSTAT = s.status;
        EXPECT_EQ(listed(olReService, cow, d, o), s.reService) << s.status;
        EXPECT_EQ(listed(olPregnancyCheck, cow, d, o), s.check) << s.status;
        EXPECT_EQ(listed(olDryOff, cow, d, o), s.dryOff) << s.status;
    }
    // A culling mark keeps a cow off every list but the calvings; an exit date off all.
    cow.KDDRSTAT = 0;
    cow.KDUTSLAG = true;
    EXPECT_FALSE(listed(olPregnancyCheck, cow, d, o));
    EXPECT_TRUE(listed(olCalving, cow, d, o));
    cow.DAUTG = ListsToday.addDays(20);
    EXPECT_FALSE(listed(olCalving, cow, d, o));
    // List 0 selects nobody itself.
    EXPECT_FALSE(listed(olAll, ListCow(3), d, o));
    // Categories: a dry cow only with "Sinkor".
    TReportAnimal dry = ListCow(3);
    dry.VIKGMJK.reset();
    dry.DAKALV = QDate(2023, 1, 1);
    o.UTOBSSIKO = false;
    EXPECT_FALSE(listed(olCalving, dry, d, o));
    EXPECT_TRUE(listed(olCalving, ListCow(3), d, o));
}

TEST(ObsRappLists, TitlesSortOrdersAndTheCategoryLine)
{
    EXPECT_EQ(ObsListTitle(olFirstService, false), QStringLiteral("Första inseminering/betäckning"));
    EXPECT_EQ(ObsListTitle(olFirstService, true), QStringLiteral("Första ins/bet"));
    EXPECT_EQ(ObsListTitle(olPregnancyCheck, true), QStringLiteral("Dräkt.undersökn."));
    EXPECT_EQ(ObsListTitle(olHabituation, true), QStringLiteral("Tillv.utfodring"));
    EXPECT_EQ(ObsListTitle(olCalving, true), QStringLiteral("Kalvning"));

    EXPECT_EQ(ObsSortFields(olFirstService, 0), QStringLiteral("SENKALVN;IDBONR"));
    EXPECT_EQ(ObsSortFields(olReService, 2), QStringLiteral("PTSNR;TROBRU;IDBONR"));
    EXPECT_EQ(ObsSortFields(olStepDown, 3), QStringLiteral("ANLAKT;SINL;IDBONR"));
    EXPECT_EQ(ObsSortFields(olCalving, 4), QStringLiteral("ANLAKT;IDBONR"));
    EXPECT_EQ(ObsSortFields(olHabituation, 1), QStringLiteral("IDBONR"));
    EXPECT_EQ(ObsSortFields(olDryOff, -1), QStringLiteral("SINL;IDBONR"));

    TListOptions o = everyCategory();
    EXPECT_EQ(ObsCategoryLine(o), QString());
    o.UTOBSMJK0 = false;
    EXPECT_EQ(ObsCategoryLine(o), QStringLiteral("Djurkategorier: Sem kvigor, Sinkor, Amkor"));
    EXPECT_EQ(ObsCategoryLine(TListOptions{}), QStringLiteral("Djurkategorier"));
}

TEST(ObsRappLists, CellsOfTheObservationColumns)
{
    TReportAnimal a = ListCow(3);
    a.DAINSBET = QDate(2024, 2, 28);
    a.ANINSBET = 1;
    TEventDates d = ProjectEventDates(a, TListOptions{}, QDate(2024, 12, 5), ListsToday);
    d.NEDTR = ListsToday.addDays(-2);
    d.SINL = ListsToday.addDays(4);
    TTestRow latest;
    latest.VIKGMJK = 31.26;
    latest.UREA = 4.6;
    TObsRowData data;
    data.Animal = &a;
    data.Dates = &d;
    data.Latest = &latest;
    data.Today = ListsToday;
    data.List = olPregnancyCheck;
    const auto cells = [&](int number) {
        QString row;
        bool marked = false;
        AppendObsCellValue(number, data, row, marked);
        return row.split(u'\t').mid(1);
    };
    EXPECT_EQ(cells(7), QStringList({QStringLiteral("260")}));
    EXPECT_EQ(cells(12), QStringList({QStringLiteral("Nedtr!")}));
    EXPECT_EQ(cells(14), QStringList({QStringLiteral("4")}));
    // 21 days after the service: the second cycle, whose heat is due on 2024-04-10.
    EXPECT_EQ(cells(17), QStringList({QStringLiteral("24-04-10")}));
    EXPECT_EQ(cells(18), QStringList({QStringLiteral("21"), QStringLiteral("2")}));
    EXPECT_EQ(cells(20), QStringList({QStringLiteral("21")}));
    EXPECT_EQ(cells(23), QStringList({QStringLiteral("31,3")}));
    EXPECT_EQ(cells(26), QStringList({QStringLiteral("5")}));
    EXPECT_EQ(cells(31), QStringList({QString()}));
    EXPECT_EQ(cells(39), QStringList({DateToShortText(d.DRUND)}));
    // Column 39 is the list's own date; other lists have no such column.
    data.List = olCalving;
    EXPECT_TRUE(cells(39).isEmpty());
    EXPECT_FALSE(DefineObsColumn(39, olCalving).Defined());
    EXPECT_EQ(DefineObsColumn(39, olFirstService).Parts[0].Headings[1], QStringLiteral("1:a"));
    // Styles: the calving and the service; every column italic for an animal entered by hand.
    a.KDDAKALV = true;
    a.DADRGIVINS = QDate(2024, 1, 30);
    EXPECT_EQ(ObsCellStyle(5, a), csUnderline);
    EXPECT_EQ(ObsCellStyle(19, a), csStrikeOut);
    EXPECT_EQ(ObsCellStyle(4, a), 0);
    a.KDMAN = 2;
    EXPECT_EQ(ObsCellStyle(4, a), csItalic);
}
