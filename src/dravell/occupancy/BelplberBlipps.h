#pragma once
// The events of one plan animal as a sorted list of plan weeks (TBelpBlipps), and the one
// classification of an animal-week that the plan window, the reports, the weekly totals
// and the recount of one animal all use: which event mark falls in a week, which state
// (and colour) the animal is in, and what it adds to the ten weekly categories.
#include "BelplberRows.h"

#include <QColor>
#include <QSqlDatabase>

#include <memory>
#include <vector>

namespace Dravell {

// The state of an animal in a week, as its colour shows it.
enum class TBelpStatus {
    None,    // not in the herd that week: the window colour
    Milking, // green
    Dry,     // red
    Heifer,  // blue
};

// What one animal-week counts in: one state category (bcMlk, bcSin, bcDrKv, bcEInsKv)
// or none, and the status colour.
struct TBelpWeekState {
    int Category = -1;
    TBelpStatus Status = TBelpStatus::None;
};

class TBelpBlipps {
public:
    // Reads the plan weeks of dv_mjkprvar; a failure leaves them 0.
    explicit TBelpBlipps(const QSqlDatabase &herd);
    ~TBelpBlipps();
    TBelpBlipps(const TBelpBlipps &) = delete;
    TBelpBlipps &operator=(const TBelpBlipps &) = delete;

    // Lets go of the plan table until Reopen.
    void CloseTable();
    // Opens the plan table again (it sees rows written since) and reads the plan weeks again.
    void Reopen();
    // Plan weeks, events and real flags to 0, the list emptied.
    void Clear();
    // Adds the events of the animal's dv_indprog row, when it has one; callers Clear first.
    void Load(const QString &fodId);
    // The same from a row already read (the herd-wide count reads every row at once).
    void LoadRow(const TBelpAnimalRow &row);

    // The picture of the week: 0 none, 1 real entry, 2 real insemination, 3 real drying
    // off, 4 real calving, 5 planned insemination, 6 planned drying off, 7 planned
    // calving, 8 real exit, 9 planned entry, 10 planned exit. The last event of the week
    // decides.
    int WeekMark(int week) const;
    TBelpStatus WeekStatus(int week) const { return Classify(week).Status; }
    // Green, red, blue, or the window colour when the animal is not in the herd.
    QColor WeekColor(int week) const;
    TBelpWeekState Classify(int week) const;

    int EventCount() const { return int(m_entries.size()); }
    bool RealFlag(int event) const { return m_real[event]; }
    int StartWeek() const { return m_startWeek; }
    int EndWeek() const { return m_endWeek; }
    const TBelpAnimalRow &Row() const { return m_row; }

private:
    struct TEntry {
        int week = 0;
        int event = 0;
    };
    void readPlanWeeks();
    TBelpWeekState before(int event) const;
    TBelpWeekState after(int event) const;
    TBelpWeekState between(int event, int next) const;
    bool heifer() const { return BelpIsHeiferNumber(m_row.Prog.LAKTNR0); }

    QSqlDatabase m_herd;
    std::unique_ptr<TBelpRowReader> m_reader; // null while the table is closed
    int m_startWeek = 0;
    int m_endWeek = 0;
    std::array<bool, BelpEventCount + 1> m_real{};
    std::vector<TEntry> m_entries;
    TBelpAnimalRow m_row;
    bool m_entryExitOnly = false;
};

// Counts one loaded animal into the counters over the plan's weeks: its state category
// per week (a pregnant heifer is left out where dv_indakt says she is not pregnant) and
// the events of each week; its exits as a culling-marked animal go to culledExits.
void BelpCountAnimal(const TBelpBlipps &events, const TBelpPlanWindow &window, TBelpCounters &counters,
                     TBelpWeekCounts &culledExits);
// Whether the animal is a culling-marked one still in the herd at the plan start.
bool BelpCulledAtStart(const TBelpAnimalRow &row, const TBelpPlanWindow &window);
// The culled remainder: from `present` at the start, less each week's culled exits.
void BelpApplyCulledRemainder(int present, const TBelpWeekCounts &culledExits, int weeks, TBelpCounters &counters);

} // namespace Dravell
