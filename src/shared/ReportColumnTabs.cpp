/*
 * Turns a report's column tab stops into canvas tabs: the justification is mapped, the margin
 * scaled, and left and width passed on unchanged.
 */
#include "ReportColumnTabs.h"

#include "ReportCanvas.h"

namespace {

ReportAlign alignOf(PReport::Justify justify)
{
    switch (justify) {
    case PReport::Justify::Left: return ReportAlign::Left;
    case PReport::Justify::Right: return ReportAlign::Right;
    default: return ReportAlign::Center;
    }
}

} // namespace

void SetLayoutTabs(ReportCanvas &canvas, const std::vector<PReport::TabStop> &tabs)
{
    // A hundredth of an inch in millimetres.
    constexpr double hundredth = 0.254;
    // Old stops go first, so an empty tab set leaves none.
    canvas.clearTabs();
    for (const PReport::TabStop &tab : tabs)
        canvas.setTab(tab.left, alignOf(tab.justify), tab.width, tab.margin * hundredth);
}
