// Flinta's settings object: the herd it holds, its ini keys and the portal address that
// moves with the installation.
#include "FlintaTestSupport.h"

#include "IniFile.h"

using namespace Flinta;

// Checks the settings object against a herd the fixture has already made: the texts and paths it
// derives from association and herd number, and how reading the settings both loads fields and
// changes the ini file. The tests write ini files through IniFile, call ReadSettings and then
// compare the object with the file. The last two tests cover the browser lookup and the message
// box, where the recorder gives an answer queued beforehand.
class FlintaGlobals : public FlintaHerdFixture {};

TEST_F(FlintaGlobals, TheCurrentHerd)
{
    EXPECT_EQ(globals->Association, QStringLiteral("7"));
    EXPECT_EQ(globals->HerdText(), QStringLiteral("SE-123456"));
    EXPECT_EQ(globals->HerdDbName(), QStringLiteral("SE123456"));
    EXPECT_TRUE(globals->HerdPath().endsWith(QStringLiteral("/SE123456")));
    EXPECT_TRUE(globals->IniFileName().endsWith(QStringLiteral("/ferbo.ini")));
    // The update has no condition, so it names each registered herd. HerdName() must show the new
    // name without the herd being selected again.
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET BEBESNAMN = 'Norrgården'"));
    EXPECT_EQ(globals->HerdName(), QStringLiteral("Norrgården"));

    // An unregistered herd changes nothing.
    EXPECT_FALSE(globals->SelectHerd(QStringLiteral("999"), false));
    EXPECT_EQ(globals->Herd, QString::number(Herd));

    // A second settings object on the same database starts without a herd and must give empty
    // texts. A number that is not in the register, 999, also gives an empty name.
    TGlobals none(*suite.db, *tavo);
    EXPECT_EQ(none.HerdText(), QString());
    EXPECT_EQ(none.HerdName(), QString());
    none.Herd = QStringLiteral("999");
    EXPECT_EQ(none.HerdName(), QString());
}

TEST_F(FlintaGlobals, ReadSettingsRewritesOnlyTheInstallationsFormerPortalAddress)
{
    IniFile ini(globals->IniFileName());
    // Mixed case on purpose: the installation below names the former address in lower case, so the
    // comparison must ignore case.
    ini.WriteString(QStringLiteral("Sökvägar"), QStringLiteral("WebVorkURL"), QStringLiteral("WWW.Gamla.se/kund"));
    ini.WriteString(QStringLiteral("Sökvägar"), QStringLiteral("KommURL"), QStringLiteral("x"));
    ini.WriteString(QStringLiteral("Scaler"), QStringLiteral("Active"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("Scaler"), QStringLiteral("Percent"), QStringLiteral("120"));

    // Without a former address in the installation nothing is rewritten.
    ASSERT_TRUE(globals->ReadSettings());
    EXPECT_EQ(globals->WebVorkURL, QStringLiteral("WWW.Gamla.se/kund"));
    EXPECT_TRUE(globals->ScalerActive);
    EXPECT_EQ(globals->ScalerPercent, 120);
    // Reading the settings also removes this key, written above, from the file.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Sökvägar"), QStringLiteral("KommURL")));
    EXPECT_TRUE(globals->ReportFileName.endsWith(QStringLiteral("/RPFIL.RPT")));

    IniFile inst(suite.programFile(QStringLiteral("tavoinst.ini")));
    inst.WriteString(QStringLiteral("Standard"), QStringLiteral("FormerWebVorkURL"), QStringLiteral("www.gamla.se/kund"));
    inst.WriteString(QStringLiteral("Standard"), QStringLiteral("WebVorkURL"), QStringLiteral("portal.example"));
    ASSERT_TRUE(globals->ReadSettings());
    EXPECT_EQ(globals->WebVorkURL, QStringLiteral("portal.example"));
    // The replacement must reach the ini file and not just the field in memory.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Sökvägar"), QStringLiteral("WebVorkURL"), QString()),
              QStringLiteral("portal.example"));
}

TEST_F(FlintaGlobals, BrowserPathFromTheInstallationsApplicationPaths)
{
    EXPECT_EQ(FindBrowserPath(), QString());
    IniFile reg(suite.programFile(QStringLiteral("tavoreg.ini")));
    reg.WriteString(QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE"),
                    QStringLiteral("@"), QStringLiteral("/opt/Browser/iexplore.exe"));
    // The program name is cut off: /opt/Browser/iexplore.exe gives /opt/Browser.
    EXPECT_EQ(FindBrowserPath(), QStringLiteral("/opt/Browser"));
}

TEST_F(FlintaGlobals, MessageBoxKindsAndButtons)
{
    boxes.answer(Host::IdNo);
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Är du säker?"), mtConfirmation, mbYesNo), mrNo);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().flags, Host::MbYesNo | Host::MbIconQuestion);
    boxes.answer(Host::IdCancel);
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Fortsätta?"), mtInformation, mbOKCancel), mrCancel);
    // Masked, so that the icon bits do not matter here.
    EXPECT_EQ(boxes.shown().last().flags & Host::MbOkCancel, Host::MbOkCancel);
}
