// The event list of one plan animal and the classification of its weeks: see
// BelplberBlipps.h.
#include "BelplberBlipps.h"

#include "Belplber.h"
#include "ExtUtils.h"
#include "YnkBer.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace Dravell {

namespace {

TBelpWeekState belpState(int category, TBelpStatus status) { return {category, status}; }

const TBelpWeekState Nowhere{};
const TBelpWeekState Milking = belpState(bcMlk, TBelpStatus::Milking);
const TBelpWeekState Dry = belpState(bcSin, TBelpStatus::Dry);
const TBelpWeekState PregnantHeifer = belpState(bcDrKv, TBelpStatus::Heifer);
const TBelpWeekState OpenHeifer = belpState(bcEInsKv, TBelpStatus::Heifer);
const TBelpWeekState UncountedHeifer = belpState(-1, TBelpStatus::Heifer);

} // namespace

TBelpBlipps::TBelpBlipps(const QSqlDatabase &herd) : m_herd(herd)
{
    Reopen();
}

TBelpBlipps::~TBelpBlipps() = default;

void TBelpBlipps::readPlanWeeks()
{
    try {
        const TBelpPlanWindow window = TBelpBer::ReadPlanWindow(m_herd);
        m_startWeek = window.StartWeek;
        m_endWeek = window.EndWeek;
    } catch (const std::exception &) {
        // The weeks serve no mark or colour; a plan table without them still draws.
        m_startWeek = m_endWeek = 0;
    }
}

void TBelpBlipps::CloseTable() { m_reader.reset(); }

void TBelpBlipps::Reopen()
{
    m_reader.reset();
    m_reader = std::make_unique<TBelpRowReader>(m_herd, true);
    readPlanWeeks();
}

void TBelpBlipps::Clear()
{
    m_startWeek = m_endWeek = 0;
    m_real.fill(false);
    m_entries.clear();
    m_row = TBelpAnimalRow();
    m_entryExitOnly = false;
}

void TBelpBlipps::Load(const QString &fodId)
{
    if (!m_reader)
        return;
    TBelpAnimalRow row;
    if (m_reader->Read(row, fodId))
        LoadRow(row);
}

void TBelpBlipps::LoadRow(const TBelpAnimalRow &row)
{
    m_row = row;
    for (int event = 1; event <= BelpEventCount; ++event) {
        const QDate &date = row.Prog.Dates[event];
        if (!date.isValid())
            continue;
        m_entries.push_back({DateToYearWeek(date), event});
        m_real[event] = row.Prog.Real[event];
    }
    // By week, and within a week by event number.
    std::sort(m_entries.begin(), m_entries.end(), [](const TEntry &a, const TEntry &b) {
        return a.week != b.week ? a.week < b.week : a.event < b.event;
    });
    m_entryExitOnly = !m_entries.empty() && std::all_of(m_entries.begin(), m_entries.end(), [](const TEntry &e) {
        return e.event == beEntry || e.event == beExit;
    });
}

int TBelpBlipps::WeekMark(int week) const
{
    int mark = 0;
    for (const TEntry &e : m_entries) {
        if (e.week != week)
            continue;
        const bool real = m_real[e.event];
        switch (e.event) {
        case beEntry: mark = real ? 1 : 9; break;
        case beIns1:
        case beIns2: mark = real ? 2 : 5; break;
        case beSin1:
        case beSin2: mark = real ? 3 : 6; break;
        case beKalv1:
        case beKalv2: mark = real ? 4 : 7; break;
        case beExit: mark = real ? 8 : 10; break;
        }
    }
    return mark;
}

QColor TBelpBlipps::WeekColor(int week) const
{
    switch (WeekStatus(week)) {
    case TBelpStatus::Milking: return QColor(0, 255, 0);
    case TBelpStatus::Dry: return QColor(255, 0, 0);
    case TBelpStatus::Heifer: return QColor(0, 0, 255);
    case TBelpStatus::None: break;
    }
    return qGuiApp ? QGuiApplication::palette().color(QPalette::Window) : QColor(Qt::lightGray);
}

TBelpWeekState TBelpBlipps::Classify(int week) const
{
    // No animal counts, or has a colour, before the week it enters the herd.
    const QDate &entry = m_row.Prog.Dates[beEntry];
    if (entry.isValid() && week < DateToYearWeek(entry))
        return Nowhere;
    const int n = int(m_entries.size());
    if (n == 0)
        return heifer() ? OpenHeifer : Milking;
    const TEntry &first = m_entries.front();
    const TEntry &last = m_entries.back();
    // A heifer whose only events are her entry and her exit is a heifer not yet
    // inseminated while she is in the herd, like one without events.
    if (m_entryExitOnly && heifer())
        return last.event == beExit && week >= last.week ? Nowhere : OpenHeifer;
    if (n >= 2 && week >= last.week)
        return after(last.event);
    if (week < first.week)
        return before(first.event);
    if (n == 1)
        return after(first.event);
    // The last entry at or before the week decides, by the event that follows it.
    const auto next = std::upper_bound(m_entries.begin(), m_entries.end(), week,
                                       [](int w, const TEntry &e) { return w < e.week; });
    return between((next - 1)->event, next->event);
}

TBelpWeekState TBelpBlipps::before(int event) const
{
    const bool h = heifer();
    switch (event) {
    case beEntry: return Nowhere;
    case beIns1: return h ? UncountedHeifer : Milking;
    case beSin1:
    case beKalv1:
        if (h)
            return PregnantHeifer;
        return event == beSin1 ? Milking : Dry;
    case beIns2:
    case beSin2: return Milking;
    case beKalv2: return Dry;
    // Before her exit a heifer has had no event: she is one not yet inseminated.
    case beExit: return h ? OpenHeifer : Milking;
    }
    return Nowhere;
}

TBelpWeekState TBelpBlipps::after(int event) const
{
    const bool h = heifer();
    switch (event) {
    case beEntry: return h ? UncountedHeifer : Milking;
    case beIns1: return h ? PregnantHeifer : Milking;
    case beSin1: return h ? PregnantHeifer : Dry;
    case beKalv1:
    case beIns2:
    case beKalv2: return Milking;
    case beSin2: return Dry;
    case beExit: return Nowhere;
    }
    return Nowhere;
}

TBelpWeekState TBelpBlipps::between(int event, int next) const
{
    // After her entry an animal is in the state it has before its next event (a heifer
    // leaving without a service counts nowhere); after any other event in the state that
    // follows that event, but for a heifer's drying off, which she does not have.
    if (event == beEntry)
        return next == beExit && heifer() ? UncountedHeifer : before(next);
    if (event == beSin1 && heifer())
        return Nowhere;
    return after(event);
}

// ---- Counting ----------------------------------------------------------------------------

void BelpCountAnimal(const TBelpBlipps &events, const TBelpPlanWindow &window, TBelpCounters &counters,
                     TBelpWeekCounts &culledExits)
{
    const TBelpAnimalRow &row = events.Row();
    const TBelpProgRow &prog = row.Prog;
    // A pregnant heifer counts as one unless the herd's own record says she is not.
    const bool notPregnant = row.Herd.InIndakt && IsEjDrStatus(row.Herd.KDDRSTAT);
    std::array<int, BelpEventCount + 1> eventWeeks{};
    for (int event = 1; event <= BelpEventCount; ++event)
        eventWeeks[event] = prog.Dates[event].isValid() ? DateToYearWeek(prog.Dates[event]) : 0;

    for (int k = 1; k <= window.Weeks; ++k) {
        const int week = window.Week(k);
        const int i = k - 1;
        // Before its entry week an animal is not in the herd: neither its state nor its
        // events (a service in the herd it came from) count here.
        if (eventWeeks[beEntry] && week < eventWeeks[beEntry])
            continue;
        const TBelpWeekState state = events.Classify(week);
        if (state.Category >= 0 && !(state.Category == bcDrKv && notPregnant))
            ++counters[state.Category][i];

        if (eventWeeks[beIns1] == week) {
            ++counters[bcIns][i];
            if (BelpIsHeiferNumber(prog.LAKTNR0))
                ++counters[bcInsKv][i];
        }
        if (eventWeeks[beIns2] == week) {
            ++counters[bcIns][i];
            if (BelpIsHeiferNumber(prog.LAKTNR1))
                ++counters[bcInsKv][i];
        }
        if (eventWeeks[beKalv1] == week) {
            ++counters[bcKalv][i];
            ++counters[prog.LAKTNR1.value_or(0) < 2 ? bcKalvKv : bcKalvKo][i];
        }
        if (eventWeeks[beKalv2] == week) {
            ++counters[bcKalv][i];
            ++counters[prog.LAKTNR2.value_or(0) < 3 ? bcKalvKv : bcKalvKo][i];
        }
        if (eventWeeks[beExit] == week && prog.KDUTSLAG)
            ++culledExits[i];
    }
}

bool BelpCulledAtStart(const TBelpAnimalRow &row, const TBelpPlanWindow &window)
{
    return row.Prog.KDUTSLAG && row.Herd.InIndakt
           && (!row.Herd.DAUTG.isValid() || (window.StartDate.isValid() && row.Herd.DAUTG > window.StartDate));
}

void BelpApplyCulledRemainder(int present, const TBelpWeekCounts &culledExits, int weeks, TBelpCounters &counters)
{
    // Not floored: a planned new animal's culled exit lowers the remainder without having
    // been counted at the start.
    for (int i = 0; i < weeks; ++i) {
        present -= culledExits[i];
        counters[bcUtg][i] = present;
    }
}

} // namespace Dravell
