#pragma once
// The tab stops of a report's catalogue columns set on the report canvas.
#include "PReport.h"

#include <vector>

class ReportCanvas;

// Clears the canvas's tab stops and sets one per column of a tab set of LayOutColumns,
// at its place and width, without box lines or shading.
void SetLayoutTabs(ReportCanvas &canvas, const std::vector<PReport::TabStop> &tabs);
