// The plan window, the plan parameters and the calculation as a whole: see Belplber.h.
#include "Belplber.h"

#include "DataSetRoutines.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "GlobalsSql.h"

#include <cmath>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// A stored whole number (some plan columns are floats), or the fallback when empty.
int storedWhole(const QVariant &value, int fallback)
{
    // Blank text counts as empty too. Other values are rounded, not cut, so 55.6 gives 56; text
    // that is no number becomes 0, not the fallback.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return fallback;
    return int(std::lround(value.toDouble()));
}

} // namespace

// ---- TBelpPlanWindow -------------------------------------------------------------------

TBelpPlanWindow TBelpPlanWindow::FromWeeks(int startWeek, int endWeek)
{
    TBelpPlanWindow w;
    w.StartWeek = startWeek;
    w.EndWeek = endWeek;
    // With either week invalid the dates stay unset, which makes Week return 0 and both date tests
    // below return false.
    if (!IsValidYearWeek(startWeek) || !IsValidYearWeek(endWeek))
        return w;
    w.StartDate = YearWeekToDate(startWeek);
    // Six days on from the date of the end week, so that the week's remaining days also pass the
    // inclusive tests in Contains and InRange.
    w.EndDate = YearWeekToDate(endWeek).addDays(6);
    // The smallest k whose plan week is at or after the last week; a window longer than
    // the plan's arrays is cut to them.
    int k = 1;
    // For weeks 10 to 12 of one year, k = 1 and 2 give weeks 10 and 11, and k = 3 reaches 12, so
    // Weeks is 3. An end week equal to the start week gives 1.
    while (k < BelpMaxWeeks && w.Week(k) < endWeek)
        ++k;
    w.Weeks = k;
    return w;
}

int TBelpPlanWindow::Week(int k) const
{
    // Counts k from 1: k = 1 is the start week and k = 3 lies 14 days later. Stepping by date and
    // then converting carries the count over a year's end, which adding to the week number would
    // not.
    return StartDate.isValid() ? DateToYearWeek(StartDate.addDays(7 * (k - 1))) : 0;
}

bool TBelpPlanWindow::Contains(const QDate &date) const
{
    return date.isValid() && StartDate.isValid() && EndDate.isValid() && StartDate <= date && date <= EndDate;
}

bool TBelpPlanWindow::InRange(const QDate &date) const
{
    // Has no lower bound, unlike Contains: a date before the plan start passes.
    return date.isValid() && EndDate.isValid() && date <= EndDate;
}

// ---- TBelpBer --------------------------------------------------------------------------

TBelpBer::TBelpBer(TGlobals &globals, TGaugeProgressDlg *progress) : m_globals(globals), m_progress(progress) {}

QSqlDatabase TBelpBer::herd() const { return m_globals.Db().HerdConnection(); }

TBelpPlanWindow TBelpBer::ReadPlanWindow(const QSqlDatabase &herd)
{
    auto row = Select(herd, QStringLiteral("SELECT ARVNSTART, ARVNSLUT FROM dv_mjkprvar ORDER BY rowid LIMIT 1"));
    if (!row.next())
        return {};
    return TBelpPlanWindow::FromWeeks(storedWhole(row.value(0), 0), storedWhole(row.value(1), 0));
}

void TBelpBer::LoadParameters()
{
    // Filled as a fresh copy and assigned at the end, so a query that throws leaves the earlier
    // parameters whole. A missing row leaves the defaults of TBelpParameters in place for its
    // fields.
    TBelpParameters p;
    {
        auto places = Select(herd(), QStringLiteral("SELECT KOPLATSER FROM dv_besupp ORDER BY rowid LIMIT 1"));
        if (places.next())
            p.CowPlaces = storedWhole(places.value(0), 0);
    }
    {
        auto settings = Select(herd(), QStringLiteral("SELECT ANDAKSIFK, ANDAKSIKO, ANDASINFK, ANDASINKO, ANMANFKUKO, "
                                                      "ANMANFKUKV, ANALDERMKV, ANALDERDKV FROM dv_besvar "
                                                      "ORDER BY rowid LIMIT 1"));
        if (settings.next()) {
            // The fallbacks apply field by field, where the row exists but the column is empty.
            p.ANDAKSIFK = storedWhole(settings.value(0), 112);
            p.ANDAKSIKO = storedWhole(settings.value(1), 112);
            p.ANDASINFK = storedWhole(settings.value(2), 56);
            p.ANDASINKO = storedWhole(settings.value(3), 56);
            p.ANMANFKUKO = storedWhole(settings.value(4), 0);
            p.ANMANFKUKV = storedWhole(settings.value(5), 0);
            p.ANALDERMKV = storedWhole(settings.value(6), 0);
            p.ANALDERDKV = storedWhole(settings.value(7), 0);
        }
    }
    {
        auto plan = Select(herd(), QStringLiteral("SELECT ARVNSTART, ARVNSLUT, LCHBEVUTGD FROM dv_mjkprvar "
                                                  "ORDER BY rowid LIMIT 1"));
        if (plan.next()) {
            p.Window = TBelpPlanWindow::FromWeeks(storedWhole(plan.value(0), 0), storedWhole(plan.value(1), 0));
            p.KeepExits = storedWhole(plan.value(2), 0) != 0;
        }
    }
    m_parameters = p;
}

void TBelpBer::CalculatePlan()
{
    // The order matters: ProjectAnimals loads the parameters and writes the plan rows that
    // WeeklyTotals then counts.
    RunInSqlTransaction(herd(), [this] {
        ProjectAnimals();
        WeeklyTotals();
    });
}

} // namespace Dravell
