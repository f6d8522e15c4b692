// The newest pregnancy-giving insemination since the latest calving, and the expected
// calving date built on it.
#include "DravellTestSupport.h"

#include "DataSetQuery.h"
#include "IndData.h"

using namespace Dravell;

namespace {

class IndDataTest : public DravellHerdFixture {
protected:
    void service(const char *animal, const char *date, int semupp = 55)
    {
        exec("INSERT INTO dv_indinsbetdr (IDFODID, DAHAEND, KDHAETYP, KDSEMUPP) VALUES (?, ?, 1, ?)",
             {QString::fromLatin1(animal), D(date), semupp});
    }
    void calving(const char *animal, const char *date)
    {
        exec("INSERT INTO dv_indkalv (IDFODID, DAHAEND) VALUES (?, ?)", {QString::fromLatin1(animal), D(date)});
    }
    TIndDataDM module;
};

} // namespace

TEST_F(IndDataTest, PregnancyGivingServiceSinceLatestCalving)
{
    // A: the pregnancy-giving service lies before the latest calving.
    calving("A", "2024-03-01");
    service("A", "2023-05-20");
    // B: several after the calving, one not pregnancy-giving and newer.
    calving("B", "2024-01-10");
    service("B", "2024-02-15");
    service("B", "2024-03-20");
    service("B", "2024-04-01", 11);
    // C: on the calving day itself.
    calving("C", "2024-02-02");
    service("C", "2024-02-02");
    // D: no calving at all.
    service("D", "2023-11-11");
    service("D", "2024-01-05");

    module.ReopenDrGivIns();
    const QDate fallback = D("2024-05-05");
    const struct {
        const char *animal, *limit, *used;
        bool expected;
    } cases[] = {
        {"A", "2024-03-01", "2024-05-05", true},
        {"B", "2024-01-10", "2024-03-20", true},
        {"C", "2024-02-02", "2024-02-02", false},
        {"D", "", "2024-01-05", true},
    };
    for (const auto &c : cases) {
        QDate used;
        const QDate expected = module.GetExpectedCalvingEx(QString::fromLatin1(c.animal), 1, 1, 2, D(c.limit), fallback,
                                                           false, used);
        EXPECT_EQ(used, D(c.used)) << c.animal;
        EXPECT_EQ(expected, c.expected ? D(c.used).addDays(280) : QDate()) << c.animal;
    }
    EXPECT_EQ(module.uqyDrGivIns().recordCount(), 3); // A has none

    // A closed query finds nothing: the default date is used.
    module.CloseDrGivIns();
    QDate used;
    module.GetExpectedCalvingEx("B", 1, 1, 2, D("2024-01-10"), fallback, false, used);
    EXPECT_EQ(used, fallback);
}

TEST_F(IndDataTest, ExpectedCalvingRules)
{
    const QDate limit = D("2020-01-01");
    const QDate service = D("2024-01-01");
    EXPECT_EQ(module.GetExpectedCalving("X", 0, 1, 2, limit, service, false), service.addDays(283));
    EXPECT_EQ(module.GetExpectedCalving("X", 0, 99, 2, limit, service, false), service.addDays(298));
    EXPECT_EQ(module.GetExpectedCalving("X", 2, 1, 2, limit, service, false), service.addDays(278));
    EXPECT_EQ(module.GetExpectedCalving("X", 1, 1, 1, limit, service, false), QDate());
    EXPECT_EQ(module.GetExpectedCalving("X", 1, 1, 2, limit, QDate(), false), QDate());

    // Status 0 with the expected date 100 days ahead: only a cow shows it.
    const QDate ahead = QDate::currentDate().addDays(100).addDays(-283);
    EXPECT_EQ(module.GetExpectedCalving("X", 0, 1, 0, limit, ahead, true), QDate());
    EXPECT_EQ(module.GetExpectedCalving("X", 0, 1, 0, limit, ahead, false), ahead.addDays(283));
}

TEST_F(IndDataTest, RefreshReadsTheHerdOfTheMoment)
{
    module.RefreshDrGivIns();
    EXPECT_EQ(module.uqyDrGivIns().recordCount(), 0);
    EXPECT_FALSE(module.uqyDrGivIns().controlsDisabled());
    service("E", "2024-06-01");
    module.RefreshDrGivIns();
    EXPECT_EQ(module.uqyDrGivIns().recordCount(), 1);
}
