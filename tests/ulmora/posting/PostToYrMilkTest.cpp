// The milk posters: where an individual milking lands in the cow's test-milking row, the
// 7-day averages, milkability, and which milk rows a run keeps.
#include "EventRecords.h"
#include "PostingFixture.h"

using namespace Ulmora;

namespace {

// Calls PlaceMilking directly, without a database. Each case feeds one cow's milkings in order
// into the same slots, because the result depends on what the earlier calls left there.
TEST(PlaceMilking, OneCowsMilkingsFillMorningMiddayAndEvening)
{
    struct Milking {
        double yield;
        int position;
        bool newDay;
    };
    struct Case {
        const char *name;
        // afterEvening tells which milking the posting follows, and longestRun is the number of
        // milkings a day. Together they decide whether position 2 is midday or evening.
        bool afterEvening;
        int longestRun;
        std::vector<Milking> milkings;
        QVariant morning, midday, evening;
    };
    // An invalid QVariant stands for NULL, an empty slot, which is different from a yield of 0.
    const QVariant none;
    const Case cases[] = {
        // Three milkings yesterday, posted after this morning's milking: the first writes
        // nothing, the second is midday, the third evening.
        {"after morning, three a day", false, 3, {{10, 1, false}, {8, 2, false}, {6, 3, false}}, none, 8.0, 6.0},
        // ... and today's first milking, a new day, is the morning milk.
        {"after morning, today's first", false, 3, {{10, 1, false}, {8, 2, false}, {6, 3, false}, {11, 1, true}}, 11.0,
         8.0, 6.0},
        {"after morning, two a day", false, 2, {{10, 1, false}, {8, 2, false}}, none, none, 8.0},
        {"after evening, three a day", true, 3, {{10, 1, false}, {8, 2, false}, {6, 3, false}}, 10.0, 8.0, 6.0},
        {"after evening, two a day", true, 2, {{10, 1, false}, {8, 2, false}, {6, 3, false}}, 10.0, none, 14.0},
        {"after evening, one a day", true, 1, {{10, 1, false}, {8, 2, false}}, 10.0, none, none},
        {"after evening, a new day adds nothing", true, 3, {{10, 1, false}, {9, 1, true}}, 10.0, none, none},
        {"an unknown first yield clears the morning", true, 3, {{-1, 1, false}, {8, 2, false}}, none, 8.0, none},
        {"an unknown yield is not added", false, 3, {{10, 1, false}, {8, 2, false}, {-1, 3, false}}, none, 8.0, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every slot starts at 7, so an expected empty slot proves that the first milking cleared
        // the old row, even where it writes no yield itself.
        TMilkSlots milk{7.0, 7.0, 7.0}; // what the row held before
        for (const Milking &m : c.milkings)
            PlaceMilking(milk, m.yield, m.position, c.longestRun, c.afterEvening, m.newDay);
        EXPECT_EQ(milk.morning, c.morning);
        EXPECT_EQ(milk.midday, c.midday);
        EXPECT_EQ(milk.evening, c.evening);
    }
}

// Sets up one active cow and a test-milking list dated today, without which a milk posting stops.
// The list starts with status 2, so a change made by the run can be seen.
class PostingMilk : public PostingFixture {
protected:
    void SetUp() override
    {
        PostingFixture::SetUp();
        animal(30, "A", 2, "INK", 30);
        exec(QStringLiteral("INSERT INTO yr_prhuvud (IDBFOR, IDBBES, DAPROVN, KDSTATUS) VALUES ('07', 123456, ?, 2)"),
             {today.toString(Qt::ISODate)});
    }
    // Items are set by number: the date, the start time, the duration and the yield. The duration
    // 000730 is the same for all, and only the milkability rows show it again.
    void milking(int ear, const QDate &date, const char *time, double yield)
    {
        TDDMjkInd m;
        base(m, ear, ear);
        m.SetItemValue(22, day(date.year(), date.month(), date.day()));
        m.SetItemText(29, QString::fromLatin1(time));
        m.SetItemText(119, QStringLiteral("000730"));
        m.SetItemValue(17, yield);
        store(m);
    }
    // The averages are dated yesterday, and the cow does not have to be in the register for the
    // row to be stored.
    void average(int ear, double yield)
    {
        TDDMjk7Dygn m;
        base(m, ear, ear);
        m.SetEventDate(daysAgo(1));
        m.SetMilkingTime(QStringLiteral("060000"));
        m.SetMilkYield7Day(yield);
        store(m);
    }
};

TEST_F(PostingMilk, YesterdaysThreeMilkingsAfterTheMorningMilking)
{
    // Set so that the run also writes the milkability rows checked further down.
    exec(QStringLiteral("UPDATE um_besvar SET KDMJKBARH = 1"));
    const QDate yesterday = today.addDays(-1);
    milking(30, yesterday, "050000", 10.5);
    milking(30, yesterday, "130000", 8.25);
    milking(30, yesterday, "210000", 6.5);
    milking(30, today.addDays(-2), "210000", 7); // neither posted nor counted
    average(30, 25);
    QString error;
    // The second choice posts individual milkings; the third is false, which gives the placement
    // for a posting after the morning milking.
    EXPECT_TRUE(post(error, false, true, false)) << error.toStdString();
    // Three milkings a day posted after the morning: 10.5 has no slot, 8.25 goes to midday and 6.5
    // to evening. The morning stays NULL because no milking from today is stored.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDBONR, ANSIST, IDONR, KGMJMO, KGMJMI, KGMJKV FROM yr_mjolk")),
              QStringList{QStringLiteral("30|1|30|NULL|8.25|6.5")});
    // Three milkings in a day set KDPROV3GGR, and the run brings the list's status from 2 to 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDPROV3GGR, KDSTATUS FROM yr_prhuvud")), QStringList{QStringLiteral("1|0")});
    // The 7-day average is discarded; the older milking waits.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDHANDTYP, KDFELSTAT, DAMJLKN FROM um_impmlk ORDER BY IDNUMMER")),
              (QStringList{QStringLiteral("13|0|%1").arg(yesterday.toString(Qt::ISODate)),
                           QStringLiteral("13|0|%1").arg(yesterday.toString(Qt::ISODate)),
                           QStringLiteral("13|0|%1").arg(yesterday.toString(Qt::ISODate)),
                           QStringLiteral("13|3|%1").arg(today.addDays(-2).toString(Qt::ISODate))}));
    // Milkability is kept per milking, so the 10.5 that found no slot in the test-milking row is
    // present here.
    EXPECT_EQ(rows(QStringLiteral("SELECT TISTART, TIVARAKT, VIKGMJ FROM yr_mjbarhet ORDER BY TISTART")),
              (QStringList{QStringLiteral("050000|000730|10.5"), QStringLiteral("130000|000730|8.25"),
                           QStringLiteral("210000|000730|6.5")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")).toInt(), 0);
}

TEST_F(PostingMilk, SevenDayAveragesFillTheEveningMilk)
{
    average(30, 25.5);
    average(99, 30); // not in the register
    milking(30, today.addDays(-1), "050000", 10);
    QString error;
    EXPECT_TRUE(post(error, true, false, false)) << error.toStdString();
    // A cow missing from the register still gets a numbered row, with a remark in place of the
    // yield. Her average is not an error: both rows end with status 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDBONR, ANSIST, KGMJMO, KGMJMI, KGMJKV, COALESCE(BEKOMM, '') FROM yr_mjolk "
                                  "ORDER BY IDBONR")),
              (QStringList{QStringLiteral("30|1|NULL|NULL|25.5|"), QStringLiteral("99|2|NULL|NULL|NULL|Saknas i ferbon")}));
    // The individual milkings are discarded.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impmlk WHERE KDHANDTYP = 13")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impmlk WHERE KDFELSTAT = 0")).toInt(), 2);
}

// A missing list concerns the whole run and not one cow. The average therefore keeps status 3
// without error text, and remains ready for a later posting.
TEST_F(PostingMilk, WithoutATestMilkingListTheRunStops)
{
    exec(QStringLiteral("DELETE FROM yr_prhuvud"));
    average(30, 25.5);
    QString error;
    EXPECT_FALSE(post(error, true, false, false));
    // What is missing, and where the farmer makes it.
    EXPECT_EQ(error, QStringLiteral("Fel vid uppdatering av 7-dygnsmedeltal\nProvmjölkningslista är inte skapad.\n"
                                    "Listan skapas i Flinta med \"Ny provning\"."));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_mjolk")).toInt(), 0);
    EXPECT_EQ(statuses("um_impmlk"), QStringList{QStringLiteral("3|")});
}

} // namespace
