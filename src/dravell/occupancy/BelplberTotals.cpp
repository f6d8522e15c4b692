// TBelpBer::WeeklyTotals: the plan rows read once with their animals' dv_indakt status,
// counted in memory, and the plan weeks written through statements prepared once.
#include "Belplber.h"

#include "BelplberBlipps.h"
#include "Clock.h"
#include "DataSetRoutines.h"
#include "DataSetSql.h"
#include "GaugeDlg.h"
#include "Globals.h"

#include <vector>

namespace Dravell {

namespace {

// The placeholders are the category columns, the default for ANPLMLK and last the week.
// totalsInsert keeps the same order, so one value list serves both statements.
QString totalsUpdate()
{
    QStringList sets;
    for (const char *column : BelpCategoryColumns)
        sets << QStringLiteral("%1 = ?").arg(QString::fromLatin1(column));
    // Planned counts the farmer typed stay; an empty one gets its default.
    return QStringLiteral("UPDATE dv_besprog SET %1, ANPLMLK = COALESCE(ANPLMLK, ?), ANPLSIN = COALESCE(ANPLSIN, 0), "
                          "ANPLKALV = COALESCE(ANPLKALV, 0), ANPLDRKV = COALESCE(ANPLDRKV, 0), "
                          "ANPLINSKV = COALESCE(ANPLINSKV, 0), ANPLEINSKV = COALESCE(ANPLEINSKV, 0) WHERE VENR = ?")
        .arg(sets.join(QStringLiteral(", ")));
}

QString totalsInsert()
{
    QStringList names;
    for (const char *column : BelpCategoryColumns)
        names << QString::fromLatin1(column);
    // %2 becomes ten marks, each with its trailing comma; the two written out after it take the
    // cow places and the week, twelve in all.
    return QStringLiteral("INSERT INTO dv_besprog (%1, ANPLMLK, VENR, ANPLSIN, ANPLKALV, ANPLDRKV, ANPLINSKV, ANPLEINSKV) "
                          "VALUES (%2?, ?, 0, 0, 0, 0, 0)")
        .arg(names.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(BelpCategoryCount));
}

} // namespace

void TBelpBer::WeeklyTotals()
{
    TGaugeSteps steps(m_progress);
    // The purge, the counting, the week rows and the date stamp share one transaction, so they
    // take effect together.
    RunInSqlTransaction(herd(), [&] {
        m_counters = {};
        const TBelpPlanWindow window = ReadPlanWindow(herd());
        m_globals.PurgeOccupancyPlan(window.StartDate);

        std::vector<TBelpAnimalRow> rows;
        {
            // The inner block ends the reader and its select before the week rows are written.
            // Holding the rows in memory also gives the gauge its number of steps.
            TBelpRowReader reader(herd(), false);
            TBelpAnimalRow row;
            while (reader.Read(row))
                rows.push_back(row);
        }
        steps.Begin(QStringLiteral("Skapa beläggningsplan"), QStringLiteral("Vänta..."),
                    QStringLiteral("Beräknar totaler..."), int(rows.size()));

        int culledPresent = 0;
        TBelpWeekCounts culledExits{};
        TBelpBlipps events(herd());
        for (const TBelpAnimalRow &row : rows) {
            steps.Step();
            if (BelpCulledAtStart(row, window))
                ++culledPresent;
            events.Clear();
            events.LoadRow(row);
            BelpCountAnimal(events, window, m_counters, culledExits);
        }
        // Needs the culled animals of the whole herd, so it can only run after the loop.
        BelpApplyCulledRemainder(culledPresent, culledExits, window.Weeks, m_counters);

        SqliteStatement update(herd(), totalsUpdate());
        SqliteStatement insert(herd(), totalsInsert());
        // Week k is counter index k - 1; Weeks is at most 78, which keeps the index within 0 to
        // 77. With Weeks 0 no week is written, but the date stamp still is.
        for (int k = 1; k <= window.Weeks; ++k) {
            QVariantList values;
            for (int c = 0; c < BelpCategoryCount; ++c)
                values << m_counters[c][k - 1];
            values << m_parameters.CowPlaces << window.Week(k);
            update.reset();
            update.bindAll(values);
            // No row updated means the week has none yet, so the same values are inserted.
            if (update.execute() == 0) {
                insert.reset();
                insert.bindAll(values);
                insert.execute();
            }
        }
        SqliteStatement stamp(herd(), QStringLiteral("UPDATE dv_mjkprvar SET DABELPLBER = ?"));
        stamp.bind(1, Clock::Today());
        stamp.execute();
    });
}

} // namespace Dravell
