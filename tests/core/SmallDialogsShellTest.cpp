// The program-shell services that the shared windows call.
#include "Errors.h"
#include "HostServices.h"
#include "TestHost.h"

#include <gtest/gtest.h>

// The host object exists only inside the inner block; once it is gone, Host::services() throws,
// which the last checks depend on.
TEST(ShellServices, HerdNamesPathsStatusAndSettings)
{
    {
        TestHost host;
        host.herd = 4711;
        host.association = 12;
        // The number is padded to six digits, so 4711 gives SE004711; the display form differs
        // only by the hyphen.
        EXPECT_EQ(Host::GetHerdDatabaseName(), QStringLiteral("SE004711"));
        EXPECT_EQ(Host::GetHerdDisplayId(), QStringLiteral("SE-004711"));
        EXPECT_FALSE(Host::GetDataPath().endsWith(QLatin1Char('/')));
        EXPECT_EQ(Host::ReportFileName(), Host::GetDataPath() + QStringLiteral("/RPFIL.RPT"));
        // Only the text before the line break is recorded, and the empty text is recorded too,
        // which makes two entries.
        Host::ShowStatusText(QStringLiteral("Uppgifterna har registrerats\nandra raden"));
        Host::ShowStatusText(QString());
        EXPECT_EQ(host.statusTexts, QStringList({QStringLiteral("Uppgifterna har registrerats"), QString()}));
        Host::ProgramSettings &s = Host::services().settings();
        EXPECT_EQ(s.readInteger(QStringLiteral("Utskrift"), QStringLiteral("ZoomFaktor"), 100), 100);
        // After the text x is stored, an integer read still expects the caller's default of 100;
        // the integer written next replaces the text and reads back as 75.
        s.writeString(QStringLiteral("Utskrift"), QStringLiteral("ZoomFaktor"), QStringLiteral("x"));
        EXPECT_EQ(s.readInteger(QStringLiteral("utskrift"), QStringLiteral("zoomfaktor"), 100), 100);
        s.writeInteger(QStringLiteral("Utskrift"), QStringLiteral("ZoomFaktor"), 75);
        EXPECT_EQ(s.readInteger(QStringLiteral("Utskrift"), QStringLiteral("ZoomFaktor"), 100), 75);
        EXPECT_EQ(Host::services().databaseVersion(), QStringLiteral("6.32"));
    }
    // Without a program shell the services are missing, and the status line is silent.
    EXPECT_THROW(Host::services(), TavoError);
    Host::ShowStatusText(QStringLiteral("ingen"));
}
