#include "ReportForms.h"

#include <map>
#include <utility>

namespace Dravell {

namespace {

using TFormTable = std::map<std::pair<int, int>, TReportFormEntry>;

// The program's report forms, one row per report that has its form.
TFormTable builtInForms() { return {}; }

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
