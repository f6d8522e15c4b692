#pragma once
// Which report form prints which report of the print central: per (group, report) the
// steps the print central takes before it (reading the selection rows, loading the chosen
// columns, requiring an occupancy plan) and the factory of the form. A report whose form
// is not registered cannot be printed: the print central keeps "Skriv ut" disabled.
#include <QWidget>

#include <functional>
#include <memory>

namespace Dravell {

class TPrintCentralSource;
class TReportFormFrame;

struct TReportFormEntry {
    bool ReadSelections = true;
    bool LoadColumns = false;
    // "Beläggningsplan saknas, rapporten avbryts !" when the herd has no occupancy plan.
    bool NeedsOccupancyPlan = false;
    std::function<std::unique_ptr<TReportFormFrame>(TPrintCentralSource &source, QWidget *owner)> Create;
    // A preparation the form must pass before it is shown (the pending window events are
    // handled first); empty: always shown.
    std::function<bool(TReportFormFrame &form)> Prepare;
};

// The registered form of a report, null when it has none.
const TReportFormEntry *FindReportForm(int group, int report);
// Registers (or replaces) the form of a report; an entry without a factory removes it.
void RegisterReportForm(int group, int report, TReportFormEntry entry);
void UnregisterReportForm(int group, int report);

} // namespace Dravell
