// The recount of one animal against a full count of the herd: after any edit, adding or
// deleting of one animal, the totals corrected by that animal's contribution after the
// change less its contribution before it equal the totals of a new full count, apart from
// the floor at 0 that the correction applies.
#include "OccupancyTestSupport.h"

#include "BelplberCalcCow.h"

#include <random>

namespace {

class RecountTest : public OccupancyFixture {
protected:
    void SetUp() override
    {
        OccupancyFixture::SetUp();
        plan(StartWeek, 202435);
    }

    TBelpCounters fullCount()
    {
        TBelpBer calculation(*globals);
        calculation.LoadParameters();
        calculation.WeeklyTotals();
        return calculation.Counters();
    }

    // A plan row of events in date order, each present or not, registered or planned,
    // with lactation numbers of a heifer or a cow and now and then a culling mark.
    QVariantMap randomRow()
    {
        QVariantMap row;
        QDate cursor = QDate(2024, 1, 1).addDays(int(rng() % 120));
        for (int event = 1; event <= BelpEventCount; ++event) {
            if (rng() % 100 >= 45)
                continue;
            cursor = cursor.addDays(1 + int(rng() % 60));
            row.insert(QString::fromLatin1(BelpEventDateColumns[event]), cursor);
            row.insert(QString::fromLatin1(BelpEventFlagColumns[event]), int(rng() % 2));
        }
        const int lactation[] = {-1, 0, 1, 2, 5};
        const int l0 = lactation[rng() % 5];
        if (l0 >= 0) {
            row.insert(QStringLiteral("LAKTNR0"), l0);
            row.insert(QStringLiteral("LAKTNR1"), l0 + 1);
            row.insert(QStringLiteral("LAKTNR2"), l0 + 2);
        }
        row.insert(QStringLiteral("KDUTSLAG"), rng() % 4 == 0 ? 1 : 0);
        return row;
    }
    QString newAnimal()
    {
        const QString fodId = QStringLiteral("R%1").arg(++m_animals, 3, 10, QLatin1Char('0'));
        // Half of them are in the herd's animal table, some with a not-pregnant status,
        // some leaving later; the others are planned new animals.
        if (rng() % 2 == 0) {
            QVariantMap columns{{"IDFODID", fodId}, {"KDHKAT", 1}, {"KDDRSTAT", int(rng() % 3)}};
            if (rng() % 4 == 0)
                columns.insert(QStringLiteral("DAUTG"), QDate(2024, 3, 5).addDays(int(rng() % 200)));
            insert(QStringLiteral("dv_indakt"), columns);
        }
        progRow(fodId, randomRow());
        return fodId;
    }

    std::mt19937 rng{20240304};
    int m_animals = 0;
};

TEST_F(RecountTest, CorrectingByOneAnimalsDifferenceEqualsAFullCount)
{
    std::vector<QString> animals;
    for (int i = 0; i < 40; ++i)
        animals.push_back(newAnimal());
    TBelpCalcCow recount(herd());
    recount.LoadPlanWindow();
    const int weeks = recount.PlanWindow().Weeks;
    ASSERT_EQ(weeks, 26);

    TBelpCounters before = fullCount();
    for (int edit = 0; edit < 60; ++edit) {
        const int kind = int(rng() % 10);
        QString fodId;
        recount.ZeroCounters();
        if (kind < 2) { // a new animal
            fodId = QStringLiteral("R%1").arg(m_animals + 1, 3, 10, QLatin1Char('0'));
            recount.Recount(fodId, 1);
            newAnimal();
            animals.push_back(fodId);
        } else {
            const size_t at = rng() % animals.size();
            fodId = animals[at];
            recount.Recount(fodId, 1);
            exec(QStringLiteral("DELETE FROM dv_indprog WHERE IDFODID = ?"), {fodId});
            if (kind < 4) // deleted
                animals.erase(animals.begin() + qsizetype(at));
            else          // edited
                progRow(fodId, randomRow());
        }
        recount.ReopenEvents();
        recount.Recount(fodId, 2);

        const TBelpCounters after = fullCount();
        TBelpCounters corrected = before;
        recount.ApplyDifference(corrected);
        for (int c = 0; c < BelpCategoryCount; ++c)
            for (int i = 0; i < weeks; ++i) {
                const int exact = before[c][i] + recount.Counters(2)[c][i] - recount.Counters(1)[c][i];
                ASSERT_EQ(exact, after[c][i]) << "edit " << edit << " category " << c << " week " << i + 1;
                ASSERT_EQ(corrected[c][i], std::max(0, after[c][i])) << "edit " << edit;
            }
        before = after;
    }
}

TEST_F(RecountTest, AnAnimalWithoutAPlanRowLeavesItsSetAsItWas)
{
    progRow(QStringLiteral("COW"), {{"LAKTNR0", 2}});
    TBelpCalcCow recount(herd());
    recount.LoadPlanWindow();
    recount.ZeroCounters();
    recount.Recount(QStringLiteral("COW"), 1);
    EXPECT_EQ(recount.Counters(1)[bcMlk][0], 1);
    recount.Recount(QStringLiteral("NOBODY"), 1);
    EXPECT_EQ(recount.Counters(1)[bcMlk][0], 1);
    EXPECT_EQ(recount.Counters(2)[bcMlk][0], 0);
}

} // namespace
