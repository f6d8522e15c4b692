#pragma once
// The fonts the reports are drawn in. Reports name Windows fonts (Arial, Times New Roman,
// Courier New); what stands in for them would otherwise be whatever fontconfig picks on
// the machine, and text would measure differently from one machine to the next. Every
// program, and the tests, register the metric-compatible Liberation fonts that the
// setup installs and map the report fonts onto them, so a report lays out the same
// everywhere.
#include <QStringList>

// Registers the Liberation fonts from the first of the folders that holds them (by
// default the folders of Debian's fonts-liberation2 and fonts-liberation) and makes them
// stand in for Arial, Times New Roman and Courier New. Returns the families registered;
// empty when none of the folders holds them.
QStringList RegisterReportFonts(const QStringList &folders = {});

// The report fonts and the families that stand in for them.
struct ReportFontStandIn {
    const char *reportFamily;
    const char *standIn;
};
inline constexpr ReportFontStandIn ReportFontStandIns[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};
