// Test main: a QApplication on the offscreen platform, so forms can be built and driven
// with key and mouse input, the widget library's windows bound as a program binds them,
// and standard paths in test mode, so nothing touches a real user's files. The report
// fonts are registered as the programs register them, so a golden report dump is the same
// on every machine whatever other fonts it has.
#include "ReportFonts.h"
#include "WidgetHost.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavotest"));
    InstallWidgetHost();
    RegisterReportFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
