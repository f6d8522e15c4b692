// The projection of one animal: see BelplberProjection.h.
#include "BelplberProjection.h"

#include "Clock.h"
#include "YnkBer.h"

namespace Dravell {

namespace {

// a later than b; a missing b counts as the earliest of all, a missing a as never later.
bool belpLater(const QDate &a, const QDate &b) { return a.isValid() && (!b.isValid() || a > b); }

QDate belpAddDays(const QDate &date, int days) { return date.isValid() ? date.addDays(days) : QDate(); }

// The working values of one projection: the date of every event, whether it is
// registered, and the calving before the plan.
struct TBelpWork {
    std::array<QDate, BelpEventCount + 1> date{};
    std::array<bool, BelpEventCount + 1> real{};
    QDate previousCalving;
    bool previousReal = false;
    int serviceCount = 0;

    void set(int event, const QDate &d, bool registered = false)
    {
        date[event] = d;
        real[event] = registered;
    }
};

class TBelpProjector {
public:
    TBelpProjector(const TBelpAnimal &animal, const TBelpParameters &parameters, TBelpProgRow &row)
        : a(animal), p(parameters), w(parameters.Window), out(row)
    {
    }

    void run();

private:
    // The calving a service leads to: the gestation of the animal's breed, 15 days more
    // after a service count of 99. A pregnant status is given, so the date always comes.
    QDate expectedCalving(const QDate &service, int serviceCount) const
    {
        return ExpectedCalvingDate(NonZeroOr(a.KDRAS1, a.KDRAS2), serviceCount, 2, service, false, Clock::Today());
    }
    // The planned exit of a culling-marked animal: `from` plus the herd's months for a cow
    // or a heifer, but never before the day after the plan start.
    void cullingExit(const QDate &from)
    {
        if (!from.isValid())
            return;
        const int months = a.ANLAKT >= 1 ? p.ANMANFKUKO : p.ANMANFKUKV;
        const int days = months < 1 ? 0 : MonthsDaysToDays(months, 0, from);
        if (days <= 0)
            return;
        QDate exit = from.addDays(days);
        if (w.StartDate.isValid() && exit <= w.StartDate)
            exit = w.StartDate.addDays(1);
        work.set(beExit, exit);
    }
    void writeIfAfter(int event, int before)
    {
        const QDate &d = work.date[event];
        const QDate &previous = before == 0 ? work.previousCalving : work.date[before];
        if (belpLater(d, previous) && w.InRange(d))
            out.Dates[event] = d;
    }
    // Each event goes in only after the working value of the one before it, registered
    // or not, and not beyond the plan.
    void writeChain(bool firstCycleOnly)
    {
        writeIfAfter(beIns1, 0);
        writeIfAfter(beSin1, beIns1);
        writeIfAfter(beKalv1, beSin1);
        if (firstCycleOnly)
            return;
        writeIfAfter(beIns2, beKalv1);
        writeIfAfter(beSin2, beIns2);
        writeIfAfter(beKalv2, beSin2);
    }
    bool chainWritten() const { return !a.KDUTSLAG || work.real[beExit]; }
    // The events of a cow: the whole chain, unless she is culling-marked and not yet
    // gone. Then, pregnant, she leaves months after `pregnantFrom` and keeps her chain (or
    // its first cycle only); not pregnant, she leaves months after `openFrom`, without events.
    void writeEvents(const QDate &pregnantFrom, bool firstCycleWhenCulled, const QDate &openFrom)
    {
        if (chainWritten()) {
            writeChain(false);
        } else if (IsDrStatus(a.KDDRSTAT)) {
            cullingExit(pregnantFrom);
            writeChain(firstCycleWhenCulled);
        } else {
            cullingExit(openFrom);
        }
    }

    void caseA();
    void caseB();
    void caseC();
    void exitStep();

    const TBelpAnimal &a;
    const TBelpParameters &p;
    const TBelpPlanWindow &w;
    TBelpProgRow &out;
    TBelpWork work;
    int insDays = 0; // S: days from calving to insemination
    int dryDays = 0; // V: dry days before calving
};

void TBelpProjector::run()
{
    const QDate keptExit = p.KeepExits ? out.Dates[beExit] : QDate();
    TBelpProgRow row;
    row.IDFODID = a.IDFODID;
    row.IDBONR = a.IDBONR;
    row.LAKTNR0 = out.LAKTNR0;
    row.LAKTNR1 = out.LAKTNR1;
    row.LAKTNR2 = out.LAKTNR2;
    row.KDUTSLAG = a.KDUTSLAG;
    row.KDAMKO = a.KDAMKO;
    out = row;

    if (a.DAINK.isValid())
        out.Dates[beEntry] = a.DAINK;
    if (a.DAUTG.isValid())
        work.set(beExit, a.DAUTG, true);
    insDays = a.ANLAKT == 1 ? p.ANDAKSIFK : p.ANDAKSIKO;
    dryDays = a.ANLAKT == 1 ? p.ANDASINFK : p.ANDASINKO;

    if (a.DAKALV.isValid() && w.Contains(a.DAKALV)) {
        caseA();
    } else if (a.DAKALV.isValid() || a.ANLAKT >= 1) {
        caseB();
    } else if (a.ANLAKT == 0 && a.DAINSBET.isValid()) {
        caseC();
    } else {
        // No events to project: a heifer never inseminated, or a negative lactation
        // number. Numbers an earlier run wrote belong to events no longer projected.
        out.LAKTNR0.reset();
        out.LAKTNR1.reset();
        out.LAKTNR2.reset();
    }

    if (p.KeepExits && !work.real[beExit] && keptExit.isValid()
        && BelpKeptExitValid(keptExit, w, work.date, work.real))
        out.Dates[beExit] = keptExit;
    else
        out.Dates[beExit] = work.date[beExit];
    exitStep();
}

void TBelpProjector::caseA()
{
    const QDate calving = a.DAKALV;
    work.set(beKalv1, calving, true);
    if (a.DAINSBET.isValid() && a.DAINSBET < calving)
        work.set(beIns1, a.DAINSBET, true);
    if (a.DAINSBET.isValid() && a.DAINSBET > calving) {
        work.set(beIns2, a.DAINSBET, true);
        work.serviceCount = a.ANINSBET;
    } else {
        work.set(beIns2, calving.addDays(insDays));
        work.serviceCount = 1;
    }
    work.set(beKalv2, expectedCalving(work.date[beIns2], work.serviceCount));
    if (a.DASIN.isValid() && a.DASIN < calving)
        work.set(beSin1, a.DASIN, true);
    if (a.DASIN.isValid() && a.DASIN > work.date[beIns2])
        work.set(beSin2, a.DASIN, true);
    else
        work.set(beSin2, belpAddDays(work.date[beKalv2], -dryDays));

    if (a.ANLAKT >= 99) {
        out.LAKTNR0 = out.LAKTNR1 = out.LAKTNR2 = 99;
    } else {
        out.LAKTNR0 = a.ANLAKT < 2 ? std::nullopt : std::optional<int>(a.ANLAKT - 1);
        out.LAKTNR1 = a.ANLAKT < 1 ? std::nullopt : std::optional<int>(a.ANLAKT);
        out.LAKTNR2 = a.ANLAKT + 1;
    }

    writeEvents(work.date[beKalv2], false, calving);
}

void TBelpProjector::caseB()
{
    work.previousCalving = a.DAKALV;
    if (a.DAINSBET.isValid() && belpLater(a.DAINSBET, work.previousCalving)) {
        work.set(beIns1, a.DAINSBET, true);
        work.serviceCount = a.ANINSBET;
    } else if (work.previousCalving.isValid()) {
        work.set(beIns1, work.previousCalving.addDays(insDays));
        work.serviceCount = 1;
    }
    if (work.date[beIns1].isValid()) {
        work.set(beKalv1, expectedCalving(work.date[beIns1], work.serviceCount));
        if (a.DASIN.isValid() && a.DASIN > work.date[beIns1])
            work.set(beSin1, a.DASIN, true);
        else
            work.set(beSin1, belpAddDays(work.date[beKalv1], -dryDays));
        if (!belpLater(work.date[beSin1], work.date[beKalv1])) {
            work.set(beIns2, belpAddDays(work.date[beKalv1], p.ANDAKSIKO));
            work.set(beKalv2, expectedCalving(work.date[beIns2], 1));
            work.set(beSin2, belpAddDays(work.date[beKalv2], -p.ANDASINKO));
        }
    }

    if (a.ANLAKT == 99) {
        out.LAKTNR0 = out.LAKTNR1 = out.LAKTNR2 = 99;
    } else if (a.ANLAKT < 98) {
        out.LAKTNR0 = a.ANLAKT < 1 ? std::nullopt : std::optional<int>(a.ANLAKT);
        out.LAKTNR1 = a.ANLAKT + 1;
        out.LAKTNR2 = a.ANLAKT + 2;
    }
    // 98 and above 99 leave the numbers as they were.

    if (w.InRange(work.previousCalving)) {
        out.DAKALV0 = work.previousCalving;
        work.previousReal = true;
    }

    writeEvents(work.date[beKalv1], true, work.previousCalving);
}

void TBelpProjector::caseC()
{
    work.set(beIns1, a.DAINSBET, true);
    work.serviceCount = a.ANINSBET;
    work.set(beKalv1, expectedCalving(a.DAINSBET, work.serviceCount));
    if (chainWritten()) {
        work.set(beIns2, belpAddDays(work.date[beKalv1], p.ANDAKSIFK));
        work.set(beKalv2, expectedCalving(work.date[beIns2], 1));
        work.set(beSin2, belpAddDays(work.date[beKalv2], -p.ANDASINFK));
    } else {
        cullingExit(work.date[beKalv1]);
    }
    out.LAKTNR1 = a.ANLAKT + 1;
    out.LAKTNR2 = a.ANLAKT + 2;
    // A heifer has no drying off 1, and her dates go in without the chain's order tests.
    for (const int event : {beIns1, beKalv1, beIns2, beSin2, beKalv2})
        if (w.InRange(work.date[event]))
            out.Dates[event] = work.date[event];
}

void TBelpProjector::exitStep()
{
    const QDate &exit = out.Dates[beExit];
    if (exit.isValid())
        for (int event = beIns1; event <= beKalv2; ++event)
            if (out.Dates[event].isValid() && out.Dates[event] > exit)
                out.Dates[event] = QDate();
    if (IsEjDrStatus(a.KDDRSTAT))
        for (const int event : {beKalv1, beSin1, beKalv2, beIns2, beSin2})
            out.Dates[event] = QDate();

    // A flag says that its date is registered: it is set only where that date stayed.
    out.Real[beEntry] = out.Dates[beEntry].isValid();
    for (int event = beIns1; event <= beKalv2; ++event)
        out.Real[event] = work.real[event] && out.Dates[event].isValid();
    out.Real[beExit] = work.real[beExit] && out.Dates[beExit] == work.date[beExit];
    out.KDKALV0 = work.previousReal && out.DAKALV0.isValid();
}

} // namespace

bool BelpKeptExitValid(const QDate &x, const TBelpPlanWindow &window,
                       const std::array<QDate, BelpEventCount + 1> &dates,
                       const std::array<bool, BelpEventCount + 1> &real)
{
    if (!x.isValid() || !window.EndDate.isValid() || x > window.EndDate)
        return false;
    for (int event = beIns1; event <= beExit; ++event)
        if (real[event] && dates[event].isValid() && x <= dates[event])
            return false;
    return true;
}

TBelpProjection ProjectAnimal(const TBelpAnimal &animal, const TBelpParameters &parameters, TBelpProgRow &row)
{
    const TBelpPlanWindow &window = parameters.Window;
    // The sex comes first: a male's row is never inserted, updated or deleted.
    if (FodIdSex(animal.IDFODID) != 2)
        return TBelpProjection::Untouched;
    // An animal that left on or before the plan start is no part of the plan.
    if (animal.DAUTG.isValid() && window.StartDate.isValid() && animal.DAUTG <= window.StartDate)
        return TBelpProjection::Removed;
    // A heifer that has neither calved nor been inseminated enters the plan only when
    // kept for recruitment, and only once she has reached the herd's age limit. An animal
    // with a lactation number is a cow, dates or not.
    if (!animal.DAKALV.isValid() && !animal.DAINSBET.isValid() && animal.ANLAKT < 1) {
        if (animal.KDANV != 1)
            return TBelpProjection::Untouched;
        if (animal.DAFOED.isValid() && window.StartDate.isValid()
            && animal.DAFOED.daysTo(window.StartDate)
                   < MonthsDaysToDays(parameters.ANALDERMKV, parameters.ANALDERDKV, animal.DAFOED))
            return TBelpProjection::Removed;
    }
    TBelpProjector(animal, parameters, row).run();
    return TBelpProjection::Projected;
}

} // namespace Dravell
