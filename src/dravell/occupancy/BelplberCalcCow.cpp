/*
 * Corrects plan totals for one changed animal without recounting the herd. Call LoadPlanWindow
 * first, Recount into set 1 before the change, then ReopenEvents and Recount into set 2, and
 * finally ApplyDifference. Zero the counters beforehand, because Recount leaves a set untouched
 * when the animal has no plan row.
 */
#include "BelplberCalcCow.h"

#include "Belplber.h"

#include <algorithm>

namespace Dravell {

TBelpCalcCow::TBelpCalcCow(const QSqlDatabase &herd) : m_herd(herd), m_events(herd) {}

void TBelpCalcCow::LoadPlanWindow() { m_window = TBelpBer::ReadPlanWindow(m_herd); }

void TBelpCalcCow::ReopenEvents() { m_events.Reopen(); }

void TBelpCalcCow::ZeroCounters()
{
    m_set1 = {};
    m_set2 = {};
}

void TBelpCalcCow::Recount(const QString &fodId, int set)
{
    m_events.Clear();
    m_events.Load(fodId);
    if (m_events.Row().Prog.IDFODID.isEmpty())
        return;
    TBelpCounters &counters = set == 1 ? m_set1 : m_set2;
    counters = {};
    const int present = BelpCulledAtStart(m_events.Row(), m_window) ? 1 : 0;
    TBelpWeekCounts culledExits{};
    BelpCountAnimal(m_events, m_window, counters, culledExits);
    BelpApplyCulledRemainder(present, culledExits, m_window.Weeks, counters);
}

void TBelpCalcCow::ApplyDifference(TBelpCounters &totals) const
{
    // An animal that moves from category 0 to 1 in a week takes one from the first total and adds
    // one to the second.
    for (int c = 0; c < BelpCategoryCount; ++c)
        for (int i = 0; i < BelpMaxWeeks; ++i)
            totals[c][i] = std::max(0, totals[c][i] + m_set2[c][i] - m_set1[c][i]);
}

} // namespace Dravell
