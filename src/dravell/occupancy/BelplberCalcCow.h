#pragma once
// The recount of one plan animal: after the farmer edited, added or deleted one animal,
// the plan's stored totals are corrected by the difference between the animal's
// contribution before (set 1) and after (set 2) instead of counting the whole herd again.
#include "BelplberBlipps.h"

#include <QSqlDatabase>

namespace Dravell {

class TBelpCalcCow {
public:
    explicit TBelpCalcCow(const QSqlDatabase &herd);

    // Reads the plan window (the plan window's window does it at every activation).
    void LoadPlanWindow();
    // The event list sees the plan rows written since it was opened.
    void ReopenEvents();
    void ZeroCounters();
    // Fills set 1 or 2 with the animal's contribution: its state categories and events
    // per week, and its share of the culled remainder. An animal without a plan row
    // leaves the set as it was.
    void Recount(const QString &fodId, int set);

    const TBelpCounters &Counters(int set) const { return set == 1 ? m_set1 : m_set2; }
    const TBelpPlanWindow &PlanWindow() const { return m_window; }
    // Applies the change to the plan's totals: total + set 2 - set 1, floored at 0.
    void ApplyDifference(TBelpCounters &totals) const;

private:
    QSqlDatabase m_herd;
    TBelpPlanWindow m_window;
    TBelpBlipps m_events;
    TBelpCounters m_set1{};
    TBelpCounters m_set2{};
};

} // namespace Dravell
