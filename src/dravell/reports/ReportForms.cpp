#include "ReportForms.h"

#include "BelCoRap.h"
#include "BelPlRap.h"
#include "KoUppRap.h"
#include "ObsRapp.h"
#include "PmrRapp.h"
#include "StrRapp.h"

#include <map>
#include <utility>

namespace Dravell {

namespace {

using TFormTable = std::map<std::pair<int, int>, TReportFormEntry>;

template <typename TForm>
std::unique_ptr<TReportFormFrame> makeForm(TPrintCentralSource &source, QWidget *owner)
{
    return std::make_unique<TForm>(source, owner);
}

// The program's report forms, one row per report that has its form.
TFormTable builtInForms()
{
    TFormTable table;
    // The cow lists, the herd's notes and the young-stock lists read the selection rows
    // and the chosen columns first.
    TReportFormEntry cowList;
    cowList.LoadColumns = true;
    cowList.Create = makeForm<TKoUppRappForm>;
    for (int report : {0, 1, 2, 3, 6})
        table[{2, report}] = cowList;
    for (int report = 0; report <= 4; ++report)
        table[{7, report}] = cowList;
    // The observation lists load their columns list by list themselves.
    TReportFormEntry observations;
    observations.Create = makeForm<TObsRappForm>;
    for (int report = 0; report <= 7; ++report)
        table[{3, report}] = observations;
    // The herd's test-milking results and the animal data sheets: the sheets ask first
    // when more than one animal is chosen.
    TReportFormEntry results;
    results.Create = makeForm<TPmResRappForm>;
    results.Prepare = [](TReportFormFrame &form) { return static_cast<TPmResRappForm &>(form).CheckAnimalCount(); };
    table[{2, 4}] = results;
    table[{2, 5}] = results;
    // The disturbance lists.
    TReportFormEntry disturbances;
    disturbances.Create = makeForm<TStrRappForm>;
    for (int report = 0; report <= 8; ++report)
        table[{4, report}] = disturbances;
    // The occupancy-plan reports need a plan and print the rows chosen in the print central.
    TReportFormEntry plan;
    plan.ReadSelections = false;
    plan.LoadColumns = true;
    plan.NeedsOccupancyPlan = true;
    plan.Create = makeForm<TBelPlanRappForm>;
    table[{6, 0}] = plan;
    plan.Create = makeForm<TBelPlCoRappForm>;
    table[{6, 1}] = plan;
    return table;
}

TFormTable &formTable()
{
    static TFormTable table = builtInForms();
    return table;
}

} // namespace

const TReportFormEntry *FindReportForm(int group, int report)
{
    const auto it = formTable().find({group, report});
    return it == formTable().end() || !it->second.Create ? nullptr : &it->second;
}

void RegisterReportForm(int group, int report, TReportFormEntry entry)
{
    if (entry.Create)
        formTable()[{group, report}] = std::move(entry);
    else
        formTable().erase({group, report});
}

void UnregisterReportForm(int group, int report) { formTable().erase({group, report}); }

} // namespace Dravell
