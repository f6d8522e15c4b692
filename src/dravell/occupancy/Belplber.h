#pragma once
// The occupancy plan's calculation ("Beläggningsplan"): every female dairy animal's coming
// events projected over the plan window into dv_indprog (ProjectAnimals), then every plan
// animal counted into ten categories per plan week into dv_besprog (WeeklyTotals).
//
// Both steps write in one transaction each (a savepoint inside the caller's), and
// CalculatePlan runs the two in one: a failure anywhere rolls the whole calculation back
// and goes on to the caller, so the stored plan is either the old one or the new one,
// never half of each. Nothing here shows a window but the progress window the caller
// gives (none: nothing is shown).
#include "BelplberProjection.h"

#include <QSqlDatabase>

class TGaugeProgressDlg;

namespace Dravell {

class TGlobals;

class TBelpBer {
public:
    explicit TBelpBer(TGlobals &globals, TGaugeProgressDlg *progress = nullptr);

    // ---- Parameters and the plan window --------------------------------------------
    // Reads the cow places (BESUPP), the plan parameters (BESVAR, with their defaults
    // where empty), the plan window and the keep-exits switch (MJKPRVAR).
    void LoadParameters();
    const TBelpParameters &Parameters() const { return m_parameters; }
    const TBelpPlanWindow &PlanWindow() const { return m_parameters.Window; }
    bool InPlanWindow(const QDate &date) const { return m_parameters.Window.Contains(date); }
    bool InPlanRange(const QDate &date) const { return m_parameters.Window.InRange(date); }
    // A planned exit kept from an earlier calculation may stand against the registered
    // working dates given (by TBelpEvent).
    bool KeptExitValid(const QDate &date, const std::array<QDate, BelpEventCount + 1> &dates,
                       const std::array<bool, BelpEventCount + 1> &real) const
    {
        return BelpKeptExitValid(date, m_parameters.Window, dates, real);
    }

    // ---- The calculation -----------------------------------------------------------
    // ProjectAnimals then WeeklyTotals, in one transaction.
    void CalculatePlan();
    // Loads the parameters and projects every female dairy animal into dv_indprog; rows
    // with an empty identity go. Leaves the progress window shown.
    void ProjectAnimals();
    // Counts the plan into dv_besprog over the plan window and stamps DABELPLBER with
    // today. Uses the cow places LoadParameters read.
    void WeeklyTotals();
    // The herd's counters of the last WeeklyTotals.
    const TBelpCounters &Counters() const { return m_counters; }

    // The plan window of a herd's MJKPRVAR row; an empty one when the row or its weeks
    // are missing.
    static TBelpPlanWindow ReadPlanWindow(const QSqlDatabase &herd);

private:
    QSqlDatabase herd() const;

    TGlobals &m_globals;
    TGaugeProgressDlg *m_progress;
    TBelpParameters m_parameters;
    TBelpCounters m_counters{};
};

} // namespace Dravell
