#include "Errors.h"
#include "IniFile.h"
#include "Scrambler.h"
#include "StrlistShdlg.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "VersionInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using TestSupport::writeFile;

namespace {

// A program folder with tavoinst.ini and a data folder with tavo.ini, both temporary, and
// a message handler over them.
class TavoDefTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        writeInstIni();
    }
    void TearDown() override
    {
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
    }

    QString instIni() const { return m_program.filePath(QStringLiteral("tavoinst.ini")); }
    QString commonIni() const { return m_data.filePath(QStringLiteral("tavo.ini")); }
    void writeInstIni(const QByteArray &extra = QByteArray())
    {
        writeFile(instIni(), "[S\xF6kv\xE4gar]\r\nData=" + m_data.path().toLocal8Bit() + "\r\n" + extra);
    }
    void writeCommonIni(const QByteArray &bytes) { writeFile(commonIni(), bytes); }
    QString common(const QString &section, const QString &key) const
    {
        return IniFile(commonIni()).ReadString(section, key, QStringLiteral("<none>"));
    }
    // Replaces the file by a folder of the same name: present, but unreadable.
    static void makeUnreadable(const QString &fileName)
    {
        QFile::remove(fileName);
        ASSERT_TRUE(QDir().mkdir(fileName));
    }

    QTemporaryDir m_home;
    QTemporaryDir m_program;
    QTemporaryDir m_data;
    QByteArray m_oldHome;
};

// Until a version from 6.33 on has been recorded, the start copies the installation's
// transfer methods into tavo.ini; afterwards the user's choice stays. Versions compare as
// plain text, so "6.4" counts as later and "6.100" as earlier.
TEST_F(TavoDefTest, StartTakesTheInstallationMethodsUntil633WasRecorded)
{
    struct Case {
        const char *installed; // nullptr: no key
        bool copied;
    };
    const Case cases[] = {{nullptr, true}, {"", true}, {"6.32", true}, {"6.329", true},
                          {"6.33", false}, {"6.36", false}, {"6.4", false}, {"6.100", true}};
    writeInstIni("[Standard]\r\nWebServiceSendMethod=0\r\nWebServiceFetchMethod=-1\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.installed ? c.installed : "missing");
        QByteArray ini = "[Settings]\r\nWebServiceSendMethod=5\r\nWebServiceFetchMethod=7\r\n";
        if (c.installed) ini += QByteArray("[Installed]\r\nProductVersion=") + c.installed + "\r\n";
        writeCommonIni(ini);
        TZelTaVoMsgHandler handler;
        TTavoGlobals globals(apDravell, &handler, QStringLiteral("6.36"));
        EXPECT_EQ(common(QStringLiteral("Settings"), QStringLiteral("WebServiceSendMethod")),
                  c.copied ? QStringLiteral("0") : QStringLiteral("5"));
        // -1 in the installation is no choice: the default 1.
        EXPECT_EQ(common(QStringLiteral("Settings"), QStringLiteral("WebServiceFetchMethod")),
                  c.copied ? QStringLiteral("1") : QStringLiteral("7"));
    }
}

// The ending program records its product version; the version of the build unless the
// caller names another.
TEST_F(TavoDefTest, EndRecordsTheProductVersion)
{
    TZelTaVoMsgHandler handler;
    {
        TTavoGlobals globals(apFerbo, &handler, QStringLiteral("6.35"));
        EXPECT_EQ(globals.GetInstalledVersion(), QString());
    }
    EXPECT_EQ(common(QStringLiteral("Installed"), QStringLiteral("ProductVersion")), QStringLiteral("6.35"));
    {
        TTavoGlobals globals(apFlinta, &handler);
        EXPECT_EQ(globals.ProductVersion(), QString::fromUtf8(VersionInfo::ProductVersion));
        EXPECT_EQ(globals.GetInstalledVersion(), QStringLiteral("6.35"));
    }
    EXPECT_EQ(common(QStringLiteral("Installed"), QStringLiteral("ProductVersion")),
              QString::fromUtf8(VersionInfo::ProductVersion));
}

// tavo.ini decides; a missing key is 1 (".NET"); -1 and -2 ask the installation, where a
// missing key, -1 and -2 are 1 as well; only the low byte counts.
TEST_F(TavoDefTest, TransferMethodsFallBackToTheInstallation)
{
    struct Case {
        const char *common; // tavo.ini [Settings] WebServiceFetchMethod; nullptr: missing
        const char *inst;   // tavoinst.ini [Standard] WebServiceFetchMethod; nullptr: missing
        int expected;
    };
    const Case cases[] = {
        {nullptr, "0", 1}, {"0", "1", 0},  {"1", "0", 1},    {"-1", "0", 0},  {"-2", "0", 0},
        {"-1", nullptr, 1}, {"-1", "-2", 1}, {"-2", "-1", 1}, {"257", "0", 1}, {"abc", "0", 1},
        {"-1", "258", 2},
    };
    TZelTaVoMsgHandler handler;
    TTavoGlobals globals(apDravell, &handler, QStringLiteral("6.36"));
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(QLatin1String(c.common), QLatin1String(c.inst)).toStdString());
        writeInstIni(c.inst ? QByteArray("[Standard]\r\nWebServiceFetchMethod=") + c.inst + "\r\n" : QByteArray());
        writeCommonIni(c.common ? QByteArray("[Settings]\r\nWebServiceFetchMethod=") + c.common + "\r\n"
                                : QByteArray());
        EXPECT_EQ(globals.GetWebServiceFetchMethod(), c.expected);
        // The send method follows the same rules with its own key, here missing.
        EXPECT_EQ(globals.GetWebServiceSendMethod(), 1);
    }

    writeInstIni("[Standard]\r\nWebServiceSendMethod=-2\r\nWebServiceFetchMethod=0\r\n");
    EXPECT_EQ(globals.GetDefaultSendMethod(), 1);
    EXPECT_EQ(globals.GetDefaultFetchMethod(), 0);

    globals.SetWebServiceSendMethod(0);
    globals.SetWebServiceFetchMethod(-1);
    EXPECT_EQ(common(QStringLiteral("Settings"), QStringLiteral("WebServiceSendMethod")), QStringLiteral("0"));
    EXPECT_EQ(globals.GetWebServiceSendMethod(), 0);
    EXPECT_EQ(globals.GetWebServiceFetchMethod(), 0);
}

// Each program has its own function-number key and default; Flinta has none.
TEST_F(TavoDefTest, FunctionNumberPerProgram)
{
    TZelTaVoMsgHandler handler;
    struct Case {
        quint8 program;
        QByteArray ini;
        int expected;
    };
    const Case cases[] = {
        {apDravell, "", 17},
        {apDravell, "WebServiceFetchFuncDravell=abc\r\n", 17},
        {apDravell, "WebServiceFetchFuncDravell=25\r\nWebServiceSendFuncVesk=9\r\n", 25},
        {apFerbo, "WebServiceFetchFuncDravell=25\r\n", 730},
        {apFerbo, "WebServiceSendFuncVesk=731\r\n", 731},
        {apUlmorat, "", 117},
        {apUlmorat, "WebServiceFetchFuncUlmorat=118\r\n", 118},
        {apFlinta, "WebServiceFetchFuncDravell=25\r\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        writeInstIni("[Standard]\r\n" + c.ini);
        TTavoGlobals globals(c.program, &handler, QStringLiteral("6.36"));
        EXPECT_EQ(globals.GetWebServiceFetchFunc(), c.expected);
    }
    EXPECT_THROW(TTavoGlobals(apAll, &handler), TavoError);
    EXPECT_THROW(TTavoGlobals(apDravell, nullptr), TavoError);
}

TEST_F(TavoDefTest, AddressesFoldersAndFileNames)
{
    TZelTaVoMsgHandler handler;
    TTavoGlobals dravell(apDravell, &handler, QStringLiteral("6.36"));
    TTavoGlobals ulmora(apUlmorat, &handler, QStringLiteral("6.36"));
    EXPECT_EQ(dravell.GetWebVorkURL(), TTavoGlobals::DefaultWebVorkURL);
    EXPECT_EQ(dravell.GetWebServiceURL(), TTavoGlobals::DefaultWebServiceURL);
    EXPECT_TRUE(dravell.GetWebServiceURL().endsWith(QLatin1String("/vorkservice.asmx")));

    writeInstIni("[Standard]\r\nWebVorkURL=portal.example\r\nWebServiceURL=http://ws.example/vorkservice.asmx\r\n");
    EXPECT_EQ(dravell.GetWebVorkURL(), QStringLiteral("portal.example"));
    EXPECT_EQ(dravell.GetWebServiceURL(), QStringLiteral("http://ws.example/vorkservice.asmx"));

    EXPECT_EQ(dravell.GetDataFolder(), m_data.path());
    EXPECT_EQ(dravell.GetInstIniFileName(), instIni());
    EXPECT_EQ(dravell.GetCommonIniFileName(), commonIni());
    EXPECT_EQ(dravell.GetFerboDataFolder(), m_data.path() + QStringLiteral("/ferbo"));
    EXPECT_EQ(dravell.GetProgramIniFileName(), m_data.path() + QStringLiteral("/dravell.ini"));
    EXPECT_EQ(ulmora.GetProgramIniFileName(), m_data.path() + QStringLiteral("/ferbo.ini"));
    EXPECT_EQ(TTavoGlobals::ProgramIniName(apFlinta), QStringLiteral("ferbo.ini"));

    EXPECT_EQ(dravell.GetScramblerKey(), QString::fromLatin1(ScramblerDefaultKey));
    writeInstIni("[Standard]\r\nScramblerKey=0123456789abcdef\r\n");
    EXPECT_EQ(dravell.GetScramblerKey(), QStringLiteral("0123456789abcdef"));

    dravell.SetBackupServiceEnabled(false);
    EXPECT_FALSE(ulmora.GetBackupServiceEnabled());
}

// Reading getters give their defaults when a file cannot be read; the setters and the
// start-information version pass the failure on.
TEST_F(TavoDefTest, UnreadableFiles)
{
    writeInstIni("[Standard]\r\nWebVorkURL=portal.example\r\nWebServiceFetchMethod=0\r\n");
    writeCommonIni("[Installed]\r\nProductVersion=6.36\r\n[Settings]\r\nWebServiceFetchMethod=-1\r\n");
    TZelTaVoMsgHandler handler;
    auto globals = std::make_unique<TTavoGlobals>(apDravell, &handler, QStringLiteral("6.36"));
    EXPECT_EQ(globals->GetWebServiceFetchMethod(), 0);

    makeUnreadable(instIni());
    EXPECT_EQ(globals->GetWebVorkURL(), TTavoGlobals::DefaultWebVorkURL);
    EXPECT_EQ(globals->GetWebServiceURL(), TTavoGlobals::DefaultWebServiceURL);
    EXPECT_EQ(globals->GetWebServiceFetchFunc(), 17);
    EXPECT_EQ(globals->GetDefaultFetchMethod(), 1);
    EXPECT_EQ(globals->GetWebServiceFetchMethod(), 1);
    EXPECT_THROW(globals->GetScramblerKey(), TavoError);

    makeUnreadable(commonIni());
    EXPECT_EQ(globals->GetInstalledVersion(), QString());
    EXPECT_EQ(globals->GetWebServiceSendMethod(), 1);
    EXPECT_THROW(globals->GetStartInfoVersion(), TavoError);
    EXPECT_THROW(globals->SetWebServiceFetchMethod(0), TavoError);
    EXPECT_THROW(globals->SetInstalledVersion(QStringLiteral("6.36")), TavoError);
    // The migration cannot write either, and the end cannot record the version: the
    // first reaches the program body, the second only the log.
    EXPECT_THROW(TTavoGlobals(apDravell, &handler, QStringLiteral("6.36")), TavoError);
    EXPECT_NO_THROW(globals.reset());
}

// Unless a program binds another window, the notes come up in the text-list window.
TEST_F(TavoDefTest, ReleaseNotesOpenTheTextListWindow)
{
    TZelTaVoMsgHandler handler;
    TTavoGlobals ferbo(apFerbo, &handler, QStringLiteral("6.35"));
    QString caption;
    QStringList lines;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TDlgShowStrlist *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        lines = dialog->Memo1->toPlainText().split(QLatin1Char('\n'));
        dialog->reject();
    });
    ferbo.ShowStartInfo();
    EXPECT_EQ(caption, QStringLiteral("Information"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("Nyheter i version 6.35 av Dravellen på PC"));
    EXPECT_EQ(lines.at(1), QString());
}

// The notes of a version are shown by the first program of that version that starts, and
// by no other; the window gets the caption and the heading, an empty line and the notes.
TEST_F(TavoDefTest, ReleaseNotesShownOncePerVersion)
{
    TZelTaVoMsgHandler handler;
    QStringList captions;
    QList<QStringList> shown;
    auto record = [&](const QString &caption, const QStringList &lines) {
        captions << caption;
        shown << lines;
    };

    TTavoGlobals dravell(apDravell, &handler, QStringLiteral("6.36"));
    dravell.ShowTextList = record;
    dravell.ShowStartInfo();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(captions.at(0), QStringLiteral("Information"));
    const QStringList expected{
        QStringLiteral("Nyheter i version 6.36 av Dravellen på PC"),
        QString(),
        QStringLiteral("*   Ulmoran kan nu hämta data från en specifik produktionsplats om"),
        QStringLiteral("    managementsystemet har stöd för att hantera flera produktionsplatser."),
        QStringLiteral("    Denna funktion kan aktiveras i Ulmoran under Inställningar - "),
        QStringLiteral("    Kommunikation - Utökad funktionalitet."),
        QString(),
    };
    EXPECT_EQ(shown.at(0), expected);
    EXPECT_EQ(common(QStringLiteral("Settings"), QStringLiteral("ShowStartInfoDlg")), QStringLiteral("6.36"));

    TTavoGlobals ulmora(apUlmorat, &handler, QStringLiteral("6.36"));
    ulmora.ShowTextList = record;
    ulmora.ShowStartInfo();
    dravell.ShowStartInfo();
    EXPECT_EQ(shown.size(), 1);

    // A later version (by character order) shows its notes again.
    EXPECT_TRUE(ulmora.ShowNewsDialog(QStringLiteral("6.4"), {QStringLiteral("x")}));
    EXPECT_EQ(shown.size(), 2);
    EXPECT_FALSE(ulmora.ShowNewsDialog(QStringLiteral("6.37"), {QStringLiteral("x")}));
    EXPECT_FALSE(ulmora.ShowNewsDialog(QStringLiteral("6.5"), {}));
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(TavoDefTest, ReleaseNotesOf635AndOfOtherVersions)
{
    const QStringList notes = TTavoGlobals::ReleaseNotes(QStringLiteral("6.35"));
    ASSERT_EQ(notes.size(), 18);
    for (int paragraph = 0; paragraph < 3; ++paragraph) {
        const int first = paragraph * 6;
        EXPECT_TRUE(notes.at(first).startsWith(QLatin1String("*   ")));
        EXPECT_EQ(notes.at(first + 1), QString());
        for (int i = first + 2; i < first + 5; ++i) EXPECT_TRUE(notes.at(i).startsWith(QLatin1String("    ")));
        EXPECT_EQ(notes.at(first + 5), QString());
    }
    EXPECT_EQ(notes.at(0), QStringLiteral("*   DeLaval:"));
    EXPECT_EQ(notes.at(6), QStringLiteral("*   GEA DairyPlan:"));
    EXPECT_EQ(notes.at(12), QStringLiteral("*   Lely T4C:"));
    EXPECT_EQ(notes.at(16), QStringLiteral("    knappen [Standardinst.] så uppdateras dessa."));

    TZelTaVoMsgHandler handler;
    int windows = 0;
    for (const char *version : {"6.34", "6.37"}) {
        TTavoGlobals globals(apFerbo, &handler, QString::fromLatin1(version));
        globals.ShowTextList = [&](const QString &, const QStringList &) { ++windows; };
        globals.ShowStartInfo();
    }
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(common(QStringLiteral("Settings"), QStringLiteral("ShowStartInfoDlg")), QStringLiteral("<none>"));

    // Without a bound window nothing is shown and nothing is recorded.
    TTavoGlobals unbound(apFerbo, &handler, QStringLiteral("6.35"));
    unbound.ShowTextList = nullptr;
    unbound.ShowStartInfo();
    EXPECT_EQ(common(QStringLiteral("Settings"), QStringLiteral("ShowStartInfoDlg")), QStringLiteral("<none>"));
}

} // namespace
