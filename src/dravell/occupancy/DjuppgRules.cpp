/*
 * Turns one animal's projected dates into a consistent chain. A row is unpacked into texts with
 * locks, each field left is checked against its neighbours and the plan limits, and an accepted
 * date then fills the later ones it implies. The texts are the only state: rules read dates back
 * through DateAt, so a value derived in one step feeds the next. Locks are set when the row is
 * loaded, and ApplyEnabling must run after a change to the entry number or calving 1.
 */
#include "DjuppgRules.h"

#include "BelplberTypes.h"
#include "Clock.h"
#include "ExtUtils.h"
#include "SwedishFormat.h"
#include "YnkBer.h"

#include <algorithm>

namespace Dravell {

namespace {

// The expected calving of a service: 283 days, the gestation of an unknown breed, and
// always given (a pregnant status).
QDate calvingOf(const QDate &service)
{
    // A null service gives a null calving, which derive then ignores, so callers need not test the
    // service field first.
    return service.isValid() ? ExpectedCalvingDate(0, 0, 2, service, false, Clock::Today()) : QDate();
}

// A derived date replaces the field's text only when it lies within the plan.
void derive(TDjurUppFields &f, int tag, const QDate &date, const QDate &planEnd)
{
    // Otherwise the field keeps the text it had. With no plan end nothing is derived at all.
    if (date.isValid() && planEnd.isValid() && date <= planEnd)
        f.Dates[tag] = DjurUppDateText(date);
}

QString lactationText(int number) { return number < 1 ? QString() : QString::number(number); }

} // namespace

QString DjurUppTagName(int tag)
{
    // Indexed by tag, so the order must match TDjurUppTag. The last two end in a colon and a space
    // because LeaveDateField appends the limit's date.
    static const char *const names[] = {"",
                                        "Ingångsdatum",
                                        "Ins/betäckning 1",
                                        "Sinläggning 1",
                                        "Kalvning 1",
                                        "Ins/Betäckning 2",
                                        "Sinläggning 2",
                                        "Kalvning 2",
                                        "Utgångdatum",
                                        "Startdatum: ",
                                        "Slutdatum: "};
    return tag >= 1 && tag <= 10 ? QString::fromUtf8(names[tag]) : QString();
}

QString DjurUppDateText(const QDate &date) { return SwedishFormat::Date(date); }

// A fresh set has every field open, drying off 1 and the second cycle included, until
// ApplyEnabling narrows it.
TDjurUppFields::TDjurUppFields() { Enabled.fill(true); }

QDate TDjurUppFields::DateAt(int tag) const
{
    const QString &text = Dates[tag];
    if (text.isEmpty() || !IsDateText(text))
        return {};
    return TextToDate(text);
}

int TDjurUppFields::EntryNumber() const
{
    int value = 0;
    // Blank and unreadable text both give 0; LeaveEntryNumber tells them apart by looking at the
    // text itself.
    return TryParseInt(LaktNr0.trimmed(), value) ? value : 0;
}

void TDjurUppFields::ApplyEnabling()
{
    // Overwrites only these four flags, the rest keep theirs. Testing Locked again stops a
    // registered date from opening when the entry number or calving 1 changes.
    Enabled[dtSin1] = !IsHeifer() && !Locked[dtSin1];
    for (int tag : {dtInsBet2, dtSin2, dtKalv2})
        Enabled[tag] = HasText(dtKalv1) && !Locked[tag];
}

void TDjurUppFields::RefreshLaktNr1()
{
    const int entry = EntryNumber();
    // Entry 2 gives 3 here and 4 after calving 2; a blank entry gives 1 and 2. With 98 the first
    // is 99 and the second blank, which keeps both within two digits.
    LaktNr1 = entry >= 99 ? QString() : QString::number(std::max(entry, 0) + 1);
}

void TDjurUppFields::RefreshLaktNr2()
{
    const int entry = EntryNumber();
    LaktNr2 = entry >= 98 ? QString() : QString::number(std::max(entry, 0) + 2);
}

int FindEarlierConflict(const TDjurUppFields &f, int tag, const QDate &v, const QDate &planStart)
{
    // The plan's first day itself is refused, and so is every date when the plan start is null.
    if (!planStart.isValid() || v <= planStart)
        return dtPlanStart;
    int conflict = 0;
    if (tag == dtUtg) {
        // The exit may lie before projected dates that can still change, but not before a
        // registered one, nor on or before the entry.
        for (int t = dtKalv2; t >= dtIng; --t)
            if (f.HasText(t) && !f.Enabled[t] && f.DateAt(t).isValid() && f.DateAt(t) >= v) {
                conflict = t;
                break;
            }
        // Runs after the loop and overrides its result: the entry date binds even while its field
        // is open, and it is the one named when a locked event conflicts too.
        if (f.DateAt(dtIng).isValid() && f.DateAt(dtIng) >= v)
            conflict = dtIng;
    } else if (tag > dtIng) {
        // Walks backwards so that the nearest conflict is named. Empty fields are skipped, and an
        // equal day counts as a conflict.
        for (int t = tag - 1; t >= dtIng; --t)
            if (f.DateAt(t).isValid() && f.DateAt(t) >= v)
                return t;
    }
    return conflict;
}

int FindLaterConflict(const TDjurUppFields &f, int tag, const QDate &v, const QDate &planEnd)
{
    if (tag == dtUtg)
        return 0;
    if (!planEnd.isValid() || v > planEnd)
        return dtPlanEnd;
    // The exit date is included, so with an exit on 2024-09-01 a calving on 2024-10-10 is refused
    // and the exit is named.
    for (int t = tag + 1; t <= dtUtg; ++t)
        if (f.DateAt(t).isValid() && f.DateAt(t) < v)
            return t;
    return 0;
}

TDjurUppExit LeaveDateField(TDjurUppFields &f, int tag, const TDjurUppDays &days, const QDate &planStart,
                            const QDate &planEnd)
{
    TDjurUppExit exit;
    const QString typed = f.Dates[tag];
    if (!IsDateText(typed)) {
        exit.Result = TDjurUppExit::NotADate;
        exit.Message = typed + QStringLiteral(" är inte ett giltigt datum!");
        return exit;
    }
    const QDate v = TextToDate(typed);
    f.Dates[tag] = DjurUppDateText(v);

    bool earlier = true;
    int conflict = FindEarlierConflict(f, tag, v, planStart);
    // The flag picks the message's wording, so it turns false only when the later fields are the
    // ones being searched.
    if (conflict == 0 && tag != dtUtg) {
        conflict = FindLaterConflict(f, tag, v, planEnd);
        earlier = false;
    }
    if (conflict != 0) {
        exit.Result = TDjurUppExit::OrderConflict;
        exit.Message = DjurUppTagName(tag)
                       + (earlier ? QStringLiteral(" måste vara senare än ") : QStringLiteral(" måste vara tidigare än "))
                       + DjurUppTagName(conflict);
        if (conflict == dtPlanStart)
            exit.Message += DjurUppDateText(planStart);
        else if (conflict == dtPlanEnd)
            exit.Message += DjurUppDateText(planEnd);
        // Returns before anything is derived, so a refused date leaves the other fields as they
        // were.
        return exit;
    }

    if (tag == dtIng)
        f.RefreshLaktNr1();
    f.RefreshLaktNr2();
    const bool heifer = f.IsHeifer();
    // An animal that enters as a heifer has calved once by its second drying off, so the first
    // calvers' dry days apply there.
    const int dryDays2 = heifer ? days.AndasinFk : days.AndasinKo;
    if (tag == dtInsBet1) {
        // With the default days, a cow's service on 2024-01-01 gives calving 1 on 2024-10-10 and
        // drying off 1 on 2024-08-15, 56 days earlier. The calving must come first, since the
        // drying off is counted back from its text.
        if (f.Enabled[dtKalv1])
            derive(f, dtKalv1, calvingOf(f.DateAt(dtInsBet1)), planEnd);
        if (f.Enabled[dtSin1] && f.HasText(dtKalv1) && !heifer)
            derive(f, dtSin1, f.DateAt(dtKalv1).addDays(-days.AndasinKo), planEnd);
    }
    // Must stand between the two cycles: a calving 1 just derived opens the second cycle, and the
    // steps below fill only open fields.
    f.ApplyEnabling();
    if (tag == dtInsBet2) {
        if (f.Enabled[dtKalv2])
            derive(f, dtKalv2, calvingOf(f.DateAt(dtInsBet2)), planEnd);
        if (f.Enabled[dtSin2] && f.HasText(dtKalv2))
            derive(f, dtSin2, f.DateAt(dtKalv2).addDays(-dryDays2), planEnd);
    }
    // Continues the chain after service 1 as well. Calving 1 on 2024-10-10 gives service 2 on
    // 2025-01-30 (112 days), calving 2 on 2025-11-09 and drying off 2 on 2025-09-14, each read
    // from the field before it.
    if (tag == dtKalv1 || tag == dtInsBet1) {
        if (f.HasText(dtKalv1)) {
            if (f.Enabled[dtInsBet2])
                derive(f, dtInsBet2, f.DateAt(dtKalv1).addDays(heifer ? days.AndaksiFk : days.AndaksiKo), planEnd);
            if (f.Enabled[dtKalv2])
                derive(f, dtKalv2, calvingOf(f.DateAt(dtInsBet2)), planEnd);
            if (f.Enabled[dtSin2] && f.HasText(dtKalv2))
                derive(f, dtSin2, f.DateAt(dtKalv2).addDays(-dryDays2), planEnd);
        } else {
            // Reached when service 1 was accepted but its calving fell after the plan end and the
            // field is still empty: without a first calving the second cycle has no basis.
            for (int t : {dtInsBet2, dtSin2, dtKalv2})
                if (!f.Locked[t])
                    f.Dates[t].clear();
        }
    }
    return exit;
}

bool LeaveEntryNumber(TDjurUppFields &f, QString &message)
{
    const QString text = f.LaktNr0.trimmed();
    // Text that yields 0, such as "0" or "abc", is refused before ApplyEnabling, so the open
    // fields stay as they were. Blank text passes as a heifer.
    if (!text.isEmpty() && f.EntryNumber() == 0) {
        QString field = QStringLiteral("Kalvn nr:");
        message = FormatRangeError(text, ReplaceFirst(field, QStringLiteral(":"), QString()), QStringLiteral("1"),
                                   QStringLiteral("99"), ftString)
                  + QStringLiteral("\rLämna fältet blankt för kvigor!");
        f.LaktNr1.clear();
        f.LaktNr2.clear();
        return false;
    }
    f.ApplyEnabling();
    f.RefreshLaktNr1();
    f.RefreshLaktNr2();
    return true;
}

TDjurUppFields DjurUppFieldsFromRow(const TBelpProgRow &row, const QDate &planStart)
{
    TDjurUppFields f;
    for (int tag = dtIng; tag <= dtUtg; ++tag)
        f.Dates[tag] = DjurUppDateText(row.Dates[tag]);
    f.LaktNr0 = lactationText(row.LAKTNR0.value_or(0));
    f.LaktNr1 = lactationText(row.LAKTNR1.value_or(0));
    f.LaktNr2 = lactationText(row.LAKTNR2.value_or(0));
    // An animal already in the plan without an entry date is one of the herd's own.
    f.Locked[dtIng] = !row.Dates[dtIng].isValid() || row.Real[dtIng];
    for (int tag = dtInsBet1; tag <= dtKalv2; ++tag)
        f.Locked[tag] = row.Real[tag] || (row.Dates[tag].isValid() && row.Dates[tag] < planStart);
    f.Locked[dtUtg] = row.Real[dtUtg];
    f.Enabled.fill(true);
    for (int tag = dtIng; tag <= dtUtg; ++tag)
        f.Enabled[tag] = !f.Locked[tag];
    // Has to come last: it reads the entry number, calving 1 and the locks set above, and would be
    // undone by the loop before it.
    f.ApplyEnabling();
    return f;
}

std::array<QDate, 9> DjurUppDatesToStore(const TDjurUppFields &f)
{
    std::array<QDate, 9> dates{};
    for (int tag = dtIng; tag <= dtUtg; ++tag)
        dates[tag] = f.DateAt(tag);
    // An event on the exit day is dropped too. With an exit on 2024-09-01, drying off on
    // 2024-08-15 is kept and calving on 2024-10-10 is stored as null; the fields' texts are not
    // touched.
    if (dates[dtUtg].isValid())
        for (int tag = dtInsBet1; tag <= dtKalv2; ++tag)
            if (dates[tag].isValid() && dates[tag] >= dates[dtUtg])
                dates[tag] = QDate();
    return dates;
}

} // namespace Dravell
