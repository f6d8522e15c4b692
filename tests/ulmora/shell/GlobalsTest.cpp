// Ulmora's settings object: ini files, the current herd, the scheme rules and the login.
#include "UlmoraTestSupport.h"

#include "IniFile.h"
#include "Scrambler.h"

using namespace Ulmora;

namespace {

// Each test lays down the ini files or database rows it needs and only then has the settings
// object read them, because TGlobals takes its ini values while it is constructed. The plain tests
// build their own installation, TTavoGlobals and TGlobals. The herd tests get a ready object with
// a herd selected, change rows behind it and call the method that reads them again. Results are
// checked both in the object's fields and in what ends up in the file or table.
TEST(SchemeRules, EventTypesAndCorrectionTabsPerScheme)
{
    HerdTest::Installation suite;
    TTavoGlobals tavo(apUlmorat, suite.handler.get());
    TGlobals g(*suite.db, tavo);
    struct Case {
        const char *name;
        bool kontroll, kottkon, semin, hkontr;
        QList<int> refused; // of the kinds 1-13, 20-22
        quint16 tabs;
    };
    // Read the tab masks bit by bit: 0x007F is the seven lowest bits, 0x03FF the ten lowest,
    // 0x0BFF those ten plus bit 11 with bit 10 clear, and 0x7FFF all fifteen.
    const Case cases[] = {
        {"no scheme", false, false, false, false, {5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 21, 22}, 0x007F},
        {"milk recording", true, false, false, false, {}, 0x7FFF},
        {"meat scheme", false, true, false, false, {}, 0x03FF},
        {"insemination", false, false, true, false, {10, 11, 13}, 0x03FF},
        {"H-recording", false, false, false, true, {10, 13}, 0x0BFF},
    };
    // One object serves all cases, so each pass sets all four flags; a flag left from the previous
    // case would widen the next one.
    for (const Case &c : cases) {
        g.Kontroll = c.kontroll;
        g.KottKon = c.kottkon;
        g.Semin = c.semin;
        g.HKontr = c.hkontr;
        for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 21, 22})
            EXPECT_EQ(g.EventTypeAllowed(kind), !c.refused.contains(kind)) << c.name << " kind " << kind;
        EXPECT_EQ(g.AllowedCorrectionTabs(), c.tabs) << c.name;
    }
}

TEST(Settings, ReadAndWriteUlmoraIni)
{
    HerdTest::Installation suite;
    // The former addresses are appended to the existing file content, so the settings the
    // installation already has there survive.
    TestSupport::writeFile(suite.programFile(QStringLiteral("tavoinst.ini")),
                           TestSupport::readFile(suite.programFile(QStringLiteral("tavoinst.ini")))
                               + "[Standard]\r\nFormerWebVorkURL=www.gammal.se/kund\r\n"
                                 "FormerWebServiceURL=http://gammal.se/tjanst.asmx\r\n");
    const QString ulmoraIni = suite.dataFile(QStringLiteral("ulmora.ini"));
    // Section names in Windows-1252, as the files always were.
    TestSupport::writeFile(ulmoraIni, "[S\xF6kv\xE4gar]\r\nWebVorkURL=WWW.GAMMAL.SE/KUND\r\nZelURL=x\r\nPDAData=y\r\n"
                                      "[WebService]\r\nURL=https://ny.se/tjanst\r\nFunction=42\r\n"
                                      "[Dagar]\r\nImportOver=3\r\n");
    TestSupport::writeFile(suite.dataFile(QStringLiteral("ferbo.ini")), "[Ovriga]\r\nTjmnr=1234\r\n");
    TTavoGlobals tavo(apUlmorat, suite.handler.get());
    TGlobals g(*suite.db, tavo);

    EXPECT_EQ(g.PortalAddress, tavo.GetWebVorkURL()); // the former address in capitals moved too
    // Not one of the former addresses, so it stays as written.
    EXPECT_EQ(g.ServiceAddress, QStringLiteral("https://ny.se/tjanst"));
    EXPECT_EQ(g.FunctionNumber, 42);
    EXPECT_EQ(g.ImportOverlap, 3);
    // ExportOver is not in the file, so this is the default.
    EXPECT_EQ(g.ExportOverlap, 1);
    EXPECT_EQ(g.OwnStaffNumber, QStringLiteral("1234"));
    IniFile ini(ulmoraIni);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Sökvägar"), QStringLiteral("WebVorkURL"), QString()), tavo.GetWebVorkURL());
    // Construction alone already drops ZelURL, while PDAData stays until WriteSettings runs below.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Sökvägar"), QStringLiteral("ZelURL")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Sökvägar"), QStringLiteral("PDAData")));

    g.Herd = 4711;
    ASSERT_TRUE(g.WriteSettings());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), 0), 4711);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Sökvägar"), QStringLiteral("PDAData")));
    // Compared as raw bytes: ö and ä are one byte each in Windows-1252 and two in UTF-8, so a file
    // rewritten in UTF-8 would fail here.
    EXPECT_TRUE(TestSupport::readFile(ulmoraIni).contains("[S\xF6kv\xE4gar]"));
    EXPECT_TRUE(TestSupport::readFile(ulmoraIni).contains("[Aktuell]\r\nBes\xE4ttning=4711"));
}

TEST(Settings, OverlapDaysOutsideWhatTheDialogTakesFallBackToOne)
{
    HerdTest::Installation suite;
    const QString ulmoraIni = suite.dataFile(QStringLiteral("ulmora.ini"));
    const struct {
        // 0 and 99 are the outermost accepted values, -1 and 100 the first ones outside, and the
        // last two are the limits of a 32-bit integer.
        const char *written;
        int read;
    } cases[] = {{"0", 0}, {"99", 99}, {"-1", 1}, {"100", 1}, {"-2147483648", 1}, {"2147483647", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        TestSupport::writeFile(ulmoraIni, QByteArray("[Dagar]\r\nImportOver=") + c.written + "\r\nExportOver=" + c.written
                                              + "\r\n");
        // Both objects are built anew in each pass, since the overlap days are read at
        // construction.
        TTavoGlobals tavo(apUlmorat, suite.handler.get());
        TGlobals g(*suite.db, tavo);
        EXPECT_EQ(g.ImportOverlap, c.read);
        EXPECT_EQ(g.ExportOverlap, c.read);
    }
}

TEST(Settings, DefaultsWithoutFilesAndNoFormerAddresses)
{
    HerdTest::Installation suite;
    TTavoGlobals tavo(apUlmorat, suite.handler.get());
    // The URL key is present but blank, which is just what an empty entry in the list of former
    // addresses would match.
    TestSupport::writeFile(suite.dataFile(QStringLiteral("ulmora.ini")), "[WebService]\r\nURL=\r\n");
    TGlobals g(*suite.db, tavo);
    EXPECT_EQ(g.FunctionNumber, 117);
    EXPECT_EQ(g.OwnStaffNumber, QStringLiteral("9999"));
    EXPECT_EQ(g.PortalAddress, tavo.GetWebVorkURL());
    EXPECT_EQ(g.ServiceAddress, QString()); // an empty former-address list replaces nothing
}

class GlobalsHerd : public UlmoraHerdFixture {};

TEST_F(GlobalsHerd, SelectHerdReadsFlagsAndTexts)
{
    EXPECT_EQ(globals->Association, 7);
    EXPECT_EQ(globals->Herd, 123456);
    EXPECT_TRUE(globals->KdMjolkPr);
    EXPECT_TRUE(globals->Kontroll);
    EXPECT_FALSE(globals->Semin);
    EXPECT_EQ(globals->HerdText(), QStringLiteral("SE-123456"));
    // Association 7 is padded to two digits and put before the herd number: 07 and 123456.
    EXPECT_EQ(globals->ProductionPlace(), QStringLiteral("07123456"));
    EXPECT_EQ(globals->HerdDbName(), QStringLiteral("SE123456"));
    EXPECT_EQ(globals->HerdCount(), 1);
    EXPECT_TRUE(globals->HerdRegistered(123456));
    EXPECT_TRUE(globals->CurrentHerdRegistered());

    // The row changes without a new SelectHerd, so the name and registration below must come from
    // the table and not from values kept at selection. With KDAPPL4 at 0 the herd counts as
    // unregistered although its row remains.
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET BEBESNAMN = 'Gården', KDAPPL4 = 0"));
    EXPECT_EQ(globals->HerdName(), QStringLiteral("Gården"));
    EXPECT_FALSE(globals->HerdRegistered(123456));
    EXPECT_FALSE(globals->CurrentHerdRegistered());

    // A herd the register does not hold leaves the current one.
    EXPECT_FALSE(globals->SelectHerd(999, false));
    EXPECT_EQ(globals->Herd, 123456);

    // Set directly, to show the padding to six digits: 12345 becomes 012345. Herd 0 means no herd
    // and gives an empty text.
    globals->Herd = 12345;
    EXPECT_EQ(globals->HerdText(), QStringLiteral("SE-012345"));
    globals->Herd = 0;
    EXPECT_EQ(globals->HerdText(), QString());
    EXPECT_FALSE(globals->CurrentHerdRegistered());
}

TEST_F(GlobalsHerd, HerdWithoutMemberRowAllowsOnlyJournalEvents)
{
    SqliteDb::exec(common(), QStringLiteral("DELETE FROM yr_medreg"));
    // HKONTR lies in another table than the member row, so it has to be cleared separately; left
    // set, it could still allow more than the journal events.
    exec(QStringLiteral("UPDATE yr_besjourn SET HKONTR = 0"));
    globals->ReadHerdFlags();
    EXPECT_FALSE(globals->Kontroll);
    EXPECT_FALSE(globals->Semin);
    EXPECT_FALSE(globals->KottKon);
    EXPECT_TRUE(globals->EventTypeAllowed(4));
    EXPECT_FALSE(globals->EventTypeAllowed(5));
    EXPECT_EQ(globals->AllowedCorrectionTabs(), 0x7F);
}

TEST_F(GlobalsHerd, TechnicianNumbersOwnFirst)
{
    exec(QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES ('300'), ('100'), ('9999')"));
    globals->LoadTechnicianNumbers();
    // The own number is put in front of the sorted table rows and is not removed from them, so
    // 9999 appears twice.
    EXPECT_EQ(globals->TechnicianNumbers,
              (QStringList{QStringLiteral("9999"), QStringLiteral("100"), QStringLiteral("300"), QStringLiteral("9999")}));
}

TEST_F(GlobalsHerd, LoginWithBlanksIsReadBackWithoutThemAndStoredScrambledOnce)
{
    const QString key = tavo->GetScramblerKey();
    // The user name is stored with blanks at both ends and one inside, scrambled with the same key
    // the object uses.
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET IDANV = ?, KDLOESEN = ? WHERE IDBESNR = ?"),
                   {ScrambleText(QStringLiteral("E"), QStringLiteral(" an v1 "), key),
                    ScrambleText(QStringLiteral("E"), QStringLiteral("hemligt"), key), Herd});
    globals->ReadWsLogin();
    EXPECT_EQ(globals->WsUserId, QStringLiteral("anv1"));
    EXPECT_EQ(globals->WsPassword, QStringLiteral("hemligt"));
    // Nothing but ReadWsLogin has run, so the cleaned name found here was written back by the read
    // itself.
    const QString stored = SqliteDb::selectValue(common(), QStringLiteral("SELECT IDANV FROM yr_besreg")).toString();
    EXPECT_NE(stored, QStringLiteral("anv1"));
    // One unscrambling must give the plain text; a value scrambled twice would still be unreadable
    // after it.
    EXPECT_EQ(ScrambleText(QStringLiteral("D"), stored, key), QStringLiteral("anv1"));
    EXPECT_EQ(ScrambleText(QStringLiteral("D"),
                           SqliteDb::selectValue(common(), QStringLiteral("SELECT KDLOESEN FROM yr_besreg")).toString(), key),
              QStringLiteral("hemligt"));

    // Both blank: nothing is written.
    globals->WsUserId.clear();
    // A password of blanks only counts as blank, like the empty user name.
    globals->WsPassword = QStringLiteral("  ");
    globals->WriteWsLogin();
    EXPECT_EQ(SqliteDb::selectValue(common(), QStringLiteral("SELECT IDANV FROM yr_besreg")).toString(), stored);
}

} // namespace
