// Dravell's settings object: the herd text of the command line, dravell.ini and its
// migrations, the current herd in the herd register.
#include "DravellTestSupport.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "IniFile.h"

#include <QLineEdit>
#include <QStatusBar>

using namespace Dravell;

namespace {

// Checks the settings object from its input to its storage: parsing the herd text, small text and
// display helpers, the ini file with its migrations, the current herd's row in the herd register,
// and the messages shown for exceptions. The ini file is read when a TGlobals is constructed, so
// those tests write the file, construct the object and then look at both its fields and the file
// left behind. The register tests change rows by SQL behind an open herd and see what the object
// takes over. Message boxes are recorded instead of shown, so their texts can be compared.
TEST(ParseHerdString, Table)
{
    struct Case { const char *text; bool ok; int association; int herd; };
    // The hyphen must be the second or third character. After it at most six digits are used:
    // 7-1234567 gives herd 123456 and the last 7 falls away. Leading zeros do not matter, but a
    // number that comes to 0 is refused.
    const Case cases[] = {
        {"7-1234", true, 7, 1234},
        {"07-001234", true, 7, 1234},
        {"12-999999", true, 12, 999999},
        {"7-1234567", true, 7, 123456},   // only the first nine characters count
        {"071234", false, 0, 0},          // no hyphen
        {"0712-1234", false, 0, 0},       // hyphen at position 5
        {"-071234", false, 0, 0},         // hyphen at position 1
        {"00-123456", false, 0, 0},       // association 0
        {"07-000000", false, 0, 0},       // herd 0
        {"", false, 0, 0},
    };
    for (const Case &c : cases) {
        // -1 is a value no case expects, so it shows whether a refused text still wrote to the
        // out-values.
        int association = -1, herd = -1;
        EXPECT_EQ(ParseHerdString(QString::fromLatin1(c.text), association, herd), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(association, c.association) << c.text;
            EXPECT_EQ(herd, c.herd) << c.text;
        } else {
            EXPECT_EQ(association, -1) << c.text; // out-values untouched on false
        }
    }
    int a = 0, h = 0;
    // A non-digit in either number raises an error instead of returning false, so a caller has to
    // handle both outcomes.
    EXPECT_THROW(ParseHerdString(QStringLiteral("0A-123456"), a, h), ConvertError);
    EXPECT_THROW(ParseHerdString(QStringLiteral("07-12X456"), a, h), ConvertError);
}

TEST(DravellSmallRoutines, StatusFloatEditAndTexts)
{
    QStatusBar bar;
    ShowStatusText(&bar, QStringLiteral("Rad ett\nRad två"));
    EXPECT_EQ(bar.currentMessage(), QStringLiteral("Rad ett"));
    // A missing status bar is accepted and simply ignored.
    ShowStatusText(nullptr, QStringLiteral("ingenting"));

    QLineEdit edit;
    // The C locale uses a decimal point, so the comma expected below cannot come from the default
    // locale. The setting holds for the whole process.
    QLocale::setDefault(QLocale::c());
    SetFloatEditText(&edit, 2, 3.456f);
    EXPECT_EQ(edit.text(), QStringLiteral("3,46"));
    SetFloatEditText(&edit, 0, 3.6f);
    EXPECT_EQ(edit.text(), QStringLiteral("4"));
    // Zero empties the field instead of showing 0,0.
    SetFloatEditText(&edit, 1, 0.0f);
    EXPECT_EQ(edit.text(), QString());

    EXPECT_EQ(RemoveBlanks(QStringLiteral(" an vä ndare ")), QStringLiteral("användare"));
    // The marker text reveals whether the routine wrote anything; an unknown kind, such as 5
    // below, must leave it as it was.
    QString text = QStringLiteral("orört");
    TGlobals::GetServiceKindText(2, QStringLiteral("S"), text);
    EXPECT_EQ(text, QStringLiteral("FB sista dag"));
    TGlobals::GetServiceKindText(2, QStringLiteral("F"), text);
    EXPECT_EQ(text, QStringLiteral("FB 1:a dag"));
    text = QStringLiteral("orört");
    TGlobals::GetServiceKindText(5, QString(), text);
    EXPECT_EQ(text, QStringLiteral("orört"));
    TGlobals::GetEventKindText(4, text);
    EXPECT_EQ(text, QStringLiteral("Utgång"));
}

// Runs TGlobals on an installation of the test's own. Nothing is constructed in SetUp beyond the
// shared settings, because a test first has to put its ini file in place.
class GlobalsIniTest : public ::testing::Test {
protected:
    void SetUp() override { tavo = std::make_unique<TTavoGlobals>(apDravell, suite.handler.get()); }
    QString iniFile() const { return tavo->GetProgramIniFileName(); }
    // The tests write Swedish letters as single Latin-1 bytes. A hex escape swallows all hex
    // digits that follow it, so a letter from a to f right after one needs the literal to be
    // split.
    void writeIni(const QByteArray &bytes) { TestSupport::writeFile(iniFile(), bytes); }
    // The object is given the database and the shared settings by reference, so it must not
    // outlive the fixture.
    std::unique_ptr<TGlobals> make() { return std::make_unique<TGlobals>(*suite.db, *tavo); }

    TestSupport::MessageBoxRecorder boxes;
    // Declared before tavo, so it is destroyed after it; tavo is constructed with a pointer to
    // this installation's handler.
    HerdTest::Installation suite;
    std::unique_ptr<TTavoGlobals> tavo;
};

TEST_F(GlobalsIniTest, DefaultsWithoutFile)
{
    // No ini file has been written, so all values below come from the program's own defaults, and
    // the missing file gives no message.
    auto g = make();
    EXPECT_EQ(g->WebVorkUrl, tavo->GetWebVorkURL());
    EXPECT_EQ(g->WebServiceUrl, tavo->GetWebServiceURL());
    EXPECT_EQ(g->WebServiceFunction, 17);
    EXPECT_EQ(g->KommBrowser, 0);
    EXPECT_EQ(g->ScaleFlags.Percent, 20);
    EXPECT_TRUE(g->OnTopFlags.NotesOnTop);
    EXPECT_TRUE(g->OnTopFlags.AnimalDataOnTop);
    EXPECT_FALSE(g->OnTopFlags.ShowNotes);
    EXPECT_TRUE(ApplicationHintsOn());
    EXPECT_EQ(g->Keys.size(), 14);
    EXPECT_EQ(g->Captions.at(5), QStringLiteral("Ålder"));
    EXPECT_EQ(g->Fields.size(), 54);
    EXPECT_EQ(g->MonthNames[4], QStringLiteral("Maj"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(GlobalsIniTest, Migrations)
{
    struct Case {
        const char *name;
        QByteArray ini;
        bool message;
        int kommBrowser;
        bool browserPathEmpty; // KommProgPath as FindBrowserPath gives it (empty here)
        QString webVork;       // expected WebVorkUrl
        QString service;
    };
    const QString vork = TTavoGlobals::DefaultWebVorkURL;
    const QString service = TTavoGlobals::DefaultWebServiceURL;
    // KommProg=1 gives the message and the default address, KommProg=5 no message and an empty
    // address. In neither case is the file's own address used at that start. Of the browser
    // numbers, 1 is kept and 7 falls back to 0.
    const Case cases[] = {
        {"old communication program", "[S\xF6kv\xE4gar]\r\nKommProg=1\r\nWebVorkURL=egen.se\r\n", true, 0, true, vork, service},
        {"newer program value", "[S\xF6kv\xE4gar]\r\nKommProg=5\r\nWebVorkURL=egen.se\r\n", false, 0, true, QString(), service},
        {"browser 7 is read as 0", "[S\xF6kv\xE4gar]\r\nKommBrowser=7\r\n", false, 0, true, vork, service},
        {"browser 1 stays", "[S\xF6kv\xE4gar]\r\nKommBrowser=1\r\n", false, 1, true, vork, service},
        {"former defaults move", "[S\xF6kv\xE4gar]\r\nWebVorkURL=WWW.Tornlid.se/KUND\r\n[WebService]\r\nURL=http://tavo.tornlid.se/vorkservice.asmx\r\n",
         false, 0, true, vork, service},
        {"own addresses stay", "[S\xF6kv\xE4gar]\r\nWebVorkURL=egen.se\r\n[WebService]\r\nURL=https://egen.se/ws\r\nFunction=42\r\n",
         false, 0, true, QStringLiteral("egen.se"), QStringLiteral("https://egen.se/ws")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the cases, so an earlier message would otherwise be counted
        // again.
        boxes.clear();
        // The same outdated keys and section are added to each case, so their removal is checked
        // along with every migration.
        writeIni(c.ini + "[Aktuell]\r\n\xC4ndra=1\r\nL\xE5st=1\r\n[S\xE4kerhetskopia]\r\nX=1\r\n[S\xF6kv\xE4gar]\r\nKommURL=a\r\nYnkDataPath=b\r\n");
        auto g = make();
        EXPECT_EQ(boxes.shown().size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(boxes.texts().first(), QStringLiteral("Reflection kan inte längre användas som kommunikationsprogram.\n"
                                                            "Inställningen ändras till Internet Explorer!"));
        }
        EXPECT_EQ(g->KommBrowser, c.kommBrowser);
        EXPECT_EQ(g->KommProgPath.isEmpty(), c.browserPathEmpty);
        EXPECT_EQ(g->WebVorkUrl, c.webVork);
        EXPECT_EQ(g->WebServiceUrl, c.service);
        // Opened only after the object was constructed, so it shows the file as the migration left
        // it.
        IniFile ini(iniFile());
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("Sökvägar"), QStringLiteral("KommProg")));
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("Sökvägar"), QStringLiteral("KommURL")));
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("Sökvägar"), QStringLiteral("YnkDataPath")));
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("Aktuell"), QStringLiteral("Ändra")));
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("Aktuell"), QStringLiteral("Låst")));
        EXPECT_FALSE(ini.SectionExists(QStringLiteral("Säkerhetskopia")));
        // A moved default is written back; an own address is left as it stood.
        if (QByteArray(c.name) == "former defaults move") {
            EXPECT_EQ(ini.ReadString(QStringLiteral("Sökvägar"), QStringLiteral("WebVorkURL"), {}), vork);
            EXPECT_EQ(ini.ReadString(QStringLiteral("WebService"), QStringLiteral("URL"), {}), service);
        }
    }
    // After the old program value is gone, the next start reads the normal keys.
    writeIni("[S\xF6kv\xE4gar]\r\nKommProg=1\r\nWebVorkURL=egen.se\r\n");
    // This start removes KommProg and shows the message, which is then cleared. The address stayed
    // in the file, so the second start reads it.
    make();
    boxes.clear();
    auto next = make();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(next->WebVorkUrl, QStringLiteral("egen.se"));
}

TEST_F(GlobalsIniTest, SwitchesAndWriteBack)
{
    writeIni("[\xD6vrigt]\r\nHints=0\r\n[Scaler]\r\nFoderstatsber\xE4kning=1\r\nPercent=35\r\n"
             "[StayOnTop]\r\nAnteckningar=0\r\n[Anteckningar]\r\nShow=1\r\n");
    auto g = make();
    EXPECT_FALSE(ApplicationHintsOn());
    EXPECT_TRUE(g->ScaleFlags.FeedRation);
    EXPECT_FALSE(g->ScaleFlags.MeanLactation);
    EXPECT_EQ(g->ScaleFlags.Percent, 35);
    EXPECT_FALSE(g->OnTopFlags.NotesOnTop);
    EXPECT_TRUE(g->OnTopFlags.ShowNotes);
    // Hints=0 turned off a setting of the whole application. It is turned on again so that later
    // tests do not inherit it.
    SetApplicationHints(true);

    g->ForNr = 7;
    g->BesNr = 1234;
    g->KommBrowser = 1;
    g->WebServiceFunction = 99;
    ASSERT_TRUE(g->WriteSettings());
    IniFile ini(iniFile());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), 0), 1234);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Aktuell"), QStringLiteral("Förening"), 0), 7);
    // A second object built from the file shows what was really written, not what the first one
    // holds in memory.
    auto again = make();
    EXPECT_EQ(again->KommBrowser, 1);
    EXPECT_EQ(again->WebServiceFunction, 99);
    EXPECT_EQ(again->BesNr, 0); // [Aktuell] is never read back
}

TEST_F(GlobalsIniTest, CheckPathShowsTheFolder)
{
    auto g = make();
    EXPECT_FALSE(g->CheckPath(QStringLiteral("/finns/inte")));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Felaktig sökväg: /finns/inte")});
    EXPECT_TRUE(g->CheckPath(QDir::tempPath()));
    // The process's current folder has to be WorkDir afterwards, also when other paths have been
    // checked first.
    EXPECT_TRUE(g->RestoreWorkDir());
    EXPECT_EQ(QDir::currentPath(), g->WorkDir);
}

// ---- The current herd in the herd register ---------------------------------------------

class GlobalsHerdRegisterTest : public DravellHerdFixture {};

TEST_F(GlobalsHerdRegisterTest, OpenSaveReloadAndLogFetch)
{
    EXPECT_EQ(globals->ForNr, 7);
    EXPECT_EQ(globals->BesNr, 123456);
    // The key is the association times 1,000,000 plus the herd number: 7 and 123456 give 7123456.
    EXPECT_EQ(globals->GetForBesKey(), 7123456);
    EXPECT_EQ(globals->GetHerdDatabaseName(), QStringLiteral("SE123456"));
    EXPECT_EQ(globals->GetHerdDisplayId(), QStringLiteral("SE-123456"));
    EXPECT_TRUE(globals->HerdExists(7, 123456));
    EXPECT_FALSE(globals->HerdExists(8, 123456));
    // Finds the association from the herd number alone, whereas HerdExists needs both numbers to
    // match.
    EXPECT_EQ(globals->FindHerdAssociation(123456), 7);
    EXPECT_EQ(globals->CountHerds(), 1);
    EXPECT_FALSE(globals->HerdHasAnimals());
    EXPECT_FALSE(globals->OpenHerd(7, 654321, false)); // no row: nothing changes
    EXPECT_EQ(globals->BesNr, 123456);

    // Dates of 0 leave the row's dates alone.
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET DAANDRING = '2024-01-02', DAHAMTNING = '2024-01-03'"));
    globals->BesNamn = QStringLiteral("Gården");
    globals->DaAndring = QDate();
    globals->DaHamtning = QDate();
    EXPECT_TRUE(globals->SaveHerd());
    // Joining with || gives NULL if any part is NULL, so this one comparison also shows that
    // neither date was cleared.
    EXPECT_EQ(HerdTest::value(common(), QStringLiteral("SELECT BEBESNAMN || DAANDRING || DAHAMTNING FROM yr_besreg")).toString(),
              QStringLiteral("Gården2024-01-022024-01-03"));

    // Another herd's fetch changes only the register; the current herd's mirrors today.
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_besreg (IDFORNR, IDBESNR, KDAPPL1) VALUES (7, 222, 1)"));
    // Herd 222 is not the open one, so only its register row changes and KdImport stays false.
    globals->LogFetch(7, 222, D("2024-02-01"), true, D("2024-01-20"));
    EXPECT_EQ(HerdTest::value(common(), QStringLiteral("SELECT DAPROV FROM yr_besreg WHERE IDBESNR = 222")).toString(),
              QStringLiteral("2024-01-20"));
    EXPECT_FALSE(globals->KdImport);
    // The fetch date kept in the object is today's and not the 2024-02-01 passed in. An invalid
    // last date leaves DAPROV as NULL.
    globals->LogFetch(7, 123456, D("2024-02-01"), true, QDate());
    EXPECT_EQ(globals->DaHamtning, QDate::currentDate());
    EXPECT_TRUE(globals->KdImport);
    EXPECT_TRUE(HerdTest::value(common(), QStringLiteral("SELECT DAPROV FROM yr_besreg WHERE IDBESNR = 123456")).isNull());

    // Both tables are changed behind the object. Reloading must pick up DAPROV from the common
    // register and KOPLATSER from the herd's own database.
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET DAPROV = '2024-03-04' WHERE IDBESNR = 123456"));
    // The old row is removed first so that the table holds a single row with the new value.
    exec(QStringLiteral("DELETE FROM dv_besupp"));
    exec(QStringLiteral("INSERT INTO dv_besupp (KOPLATSER) VALUES (55)"));
    EXPECT_TRUE(globals->ReloadHerd());
    EXPECT_EQ(globals->DaProv, D("2024-03-04"));
    EXPECT_EQ(globals->KoPlatser, 55);
}

TEST_F(GlobalsHerdRegisterTest, ServiceLoginIsStrippedAndWrittenBack)
{
    globals->ServiceUser = QStringLiteral("Anna Berg");
    globals->ServicePassword = QStringLiteral("hemligt");
    globals->SaveServiceLogin();
    // Kept for comparison after the load below. The user name must not be readable in it.
    const QString stored = HerdTest::value(common(), QStringLiteral("SELECT IDANV FROM yr_besreg WHERE IDBESNR = 123456")).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Anna")));
    // Emptied so that the name seen after the load must come from the register; it returns without
    // its space.
    globals->ServiceUser.clear();
    globals->LoadServiceLogin();
    EXPECT_EQ(globals->ServiceUser, QStringLiteral("AnnaBerg"));
    EXPECT_EQ(globals->ServicePassword, QStringLiteral("hemligt"));
    // Loading also writes: the stored text differs from the one before the load, though it yields
    // the same login.
    EXPECT_NE(HerdTest::value(common(), QStringLiteral("SELECT IDANV FROM yr_besreg WHERE IDBESNR = 123456")).toString(), stored);

    // A herd without a login gives empty values, also right after one with a login.
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_besreg (IDFORNR, IDBESNR, KDAPPL1) VALUES (7, 222, 1)"));
    // The object still holds the previous herd's login here, so the load has to clear both values
    // and not just skip a missing one.
    globals->SetHerd(7, 222, {}, {}, {}, {}, false);
    globals->LoadServiceLogin();
    EXPECT_EQ(globals->ServiceUser, QString());
    EXPECT_EQ(globals->ServicePassword, QString());
}

} // namespace

#include "DravellApplication.h"

namespace {

TEST(DravellExceptions, ShownInTheProgramsWords)
{
    // Has to exist before the first MyExcept, so that the message is recorded and no box waits for
    // an answer.
    TestSupport::MessageBoxRecorder boxes;
    // The conversion's own message, as a typed date raises it.
    try {
        // The two-digit year is completed before the check, so the message names 2024-13-45. If no
        // exception came, the count of three boxes below would fail.
        TextToDate(QStringLiteral("24-13-45"));
    } catch (const std::exception &error) {
        MyExcept(error);
    }
    // The English database text is replaced by a Swedish one.
    MyExcept(DbError(QStringLiteral("Field value required")));
    MyExcept(TavoError(QStringLiteral("Något annat")));
    // An ASSERT, because the lines below index the three boxes and cannot run with fewer.
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("'2024-13-45' är ej ett giltigt datum"));
    // The mask 0xF0 keeps only the icon part of the flags, so the choice of buttons does not
    // affect the comparison. A wrong date counts as information, the general error as an error.
    EXPECT_EQ(boxes.shown().at(0).flags & 0xF0, Host::MbIconInformation);
    EXPECT_TRUE(boxes.shown().at(1).text.contains(QStringLiteral("Fältet måste ha ett värde")))
        << boxes.shown().at(1).text.toStdString();
    EXPECT_EQ(boxes.shown().at(2).flags & 0xF0, Host::MbIconError);
}

} // namespace
