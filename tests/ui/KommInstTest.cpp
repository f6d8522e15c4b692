/*
 * Tests how a herd's web service login is stored and how the communication dialog edits it
 * together with the program's settings. The fixture builds a test installation with two registered
 * herds, each with a stored login, and a host object that carries the login between dialog and
 * database. Tests drive the dialog through key and mouse events, then compare three places: the
 * settings object, the shared installation settings and the raw rows of yr_besreg. Message boxes
 * go to a recorder, and an answer has to be queued before the event that raises the question.
 * SetUp must register the herds before it saves their logins, because saving for an unknown herd
 * throws.
 */
#include "KommInst.h"

#include "Errors.h"
#include "core/HerdDatabasesTestSupport.h"
#include "Scrambler.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "TestHost.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using TestSupport::MessageBoxRecorder;

namespace {

constexpr int Association = 7;
constexpr int Herd = 123456;
// Belongs to the same association as Herd, so a save that filtered on the association alone would
// also hit this row and be noticed.
constexpr int OtherHerd = 222222;

// The program shell's side of the login: the herd register of the test installation.
class LoginHost : public TestHost {
public:
    // The fixture fills in the connection and the key, along with association and herd, before a
    // dialog is opened; both overrides below depend on all four.
    QSqlDatabase db;
    QString key;
    // The two members are assigned only after the load has returned. If it throws, for example on
    // a stored value that is not hexadecimal, they keep their former values and the exception goes
    // on to the caller.
    void loadServiceLogin() override
    {
        const THerdServiceLogin login = LoadHerdServiceLogin(db, association, herd, key);
        serviceUser = login.user;
        servicePassword = login.password;
    }
    // Errors are not caught here: an unregistered herd raises DbError, which passes through to
    // whoever asked for the save.
    void saveServiceLogin() override
    {
        SaveHerdServiceLogin(db, association, herd, serviceUser, servicePassword, key);
    }
};

// Stands in for the program's settings without writing anything. Tests count the attempts in
// writes and set writeResult to false to play a failed write.
class TestKommSettings : public TKommSettings {
public:
    bool WriteSettings() override
    {
        // Counted before the result is returned, so a failed attempt counts too; zero means that
        // writing was not even tried.
        ++writes;
        return writeResult;
    }
    int writes = 0;
    bool writeResult = true;
};

// Fixture that gives each test a fresh installation, fresh settings and a private PATH. SetUp
// fills the shared members in order of dependence: the globals first, then the key taken from
// them, then the host and the rows that need that key.
class KommInstTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tavo = std::make_unique<TTavoGlobals>(apDravell, inst.handler.get(), QStringLiteral("6.36"));
        // A later start of another program keeps the user's methods.
        tavo->SetInstalledVersion(QStringLiteral("6.36"));
        // Both methods start as SOAP, which gives the tests a known starting point: one step down
        // in the send list must then give .NET, and the address field is enabled.
        tavo->SetWebServiceSendMethod(tmSoap);
        tavo->SetWebServiceFetchMethod(tmSoap);
        // The same key goes to the host and to the helpers that read raw columns; with different
        // keys the stored text would not come back plain.
        key = tavo->GetScramblerKey();
        host.db = db();
        host.key = key;
        host.association = Association;
        host.herd = Herd;
        // The rows have to exist first, since SaveHerdServiceLogin refuses a herd that is not in
        // the register.
        SqliteDb::exec(db(), QStringLiteral("INSERT INTO yr_besreg (IDFORNR, IDBESNR, BEBESNAMN) VALUES (?, ?, ?), (?, ?, ?)"),
                       {Association, Herd, QStringLiteral("Norrgården"), Association, OtherHerd, QStringLiteral("Sörgården")});
        SaveHerdServiceLogin(db(), Association, Herd, QStringLiteral("anna"), QStringLiteral("Hemligt1"), key);
        SaveHerdServiceLogin(db(), Association, OtherHerd, QStringLiteral("bertil"), QStringLiteral("Annat9"), key);

        // Mixed case on purpose: the dialog shows the address in lower case, while this original
        // spelling remains in the settings until a successful OK. Tests use the difference to see
        // whether anything was saved.
        settings.WebServiceUrl = QStringLiteral("https://Tavo.Example.se/vorkservice.asmx");
        settings.WebServiceFunction = 17;
        settings.WebVorkUrl = QStringLiteral("kund.example.se");

        // The desktop's opener of web pages, found on the PATH.
        m_oldPath = qgetenv("PATH");
        TestSupport::writeFile(m_browser.filePath(QStringLiteral("xdg-open")), "#!/bin/sh\n");
        QFile::setPermissions(m_browser.filePath(QStringLiteral("xdg-open")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // PATH is replaced, not extended, so an xdg-open of the machine that runs the tests cannot
        // be found instead.
        qputenv("PATH", m_browser.path().toLocal8Bit());
    }
    // Also undoes the PATH that a test has set for itself, so nothing leaks into the next test of
    // the process.
    void TearDown() override { qputenv("PATH", m_oldPath); }

    QSqlDatabase db() const { return inst.db->CommonConnection(); }
    QString browserFolder() const { return m_browser.path(); }
    // Adds to the end of the file and keeps what is there. The bytes should bring their own
    // section header, or the keys land in whichever section comes last. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    void appendInstIni(const QByteArray &bytes)
    {
        QFile f(inst.programFile(QStringLiteral("tavoinst.ini")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(bytes);
    }
    // The raw stored columns of a herd.
    QStringList stored(int herd) const
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("SELECT IDANV, KDLOESEN FROM yr_besreg WHERE IDBESNR = ?"));
        q.addBindValue(herd);
        // A missing row gives an empty list. Callers read it with value(), which returns an empty
        // string for an absent index, so they do not run out of bounds.
        if (!q.exec() || !q.next()) return {};
        return {q.value(0).toString(), q.value(1).toString()};
    }
    // Unscrambles the columns directly instead of calling LoadHerdServiceLogin, because that
    // function strips blanks and writes the cleaned login back, which would hide what was really
    // stored.
    QStringList storedPlain(int herd) const
    {
        const QStringList raw = stored(herd);
        return {ScrambleText(QStringLiteral("D"), raw.value(0), key), ScrambleText(QStringLiteral("D"), raw.value(1), key)};
    }

    // Shown with show() and not run modally, so control returns to the test at once. The caller
    // owns the dialog and can still read result() after it has closed.
    std::unique_ptr<TKommInstDlg> openDialog()
    {
        auto dlg = std::make_unique<TKommInstDlg>(nullptr, settings, *tavo);
        dlg->show();
        return dlg;
    }
    // Replaces the text by key events, so the field's own input filtering applies as it does for a
    // user. Backspace removes the selected text; an empty new text sends no further keys and
    // leaves the field empty.
    static void retype(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Clicks the middle of the tab, so the page change takes the user's way and the dialog may
    // refuse it. Callers compare CurrentPage() afterwards.
    static void clickTab(TKommInstDlg &dlg, int index)
    {
        QTabBar *bar = dlg.PageControl->findChild<QTabBar *>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // Declared before tavo, which gets a pointer to its handler. Members are destroyed in reverse
    // order, so the installation outlives the globals and the host's connection.
    HerdTest::Installation inst;
    std::unique_ptr<TTavoGlobals> tavo;
    QString key;
    LoginHost host;
    TestKommSettings settings;
    MessageBoxRecorder boxes;

private:
    QTemporaryDir m_browser;
    QByteArray m_oldPath;
};

// ---- Storage of the login ------------------------------------------------------------

// Each herd's login lies scrambled in its own row and comes back plain; a blank value
// keeps what is stored; a herd that is not registered is refused and nothing changes.
TEST_F(KommInstTest, LoginIsStoredScrambledPerHerd)
{
    const QStringList raw = stored(Herd);
    const QRegularExpression hex(QStringLiteral("^[0-9A-F]+$"));
    EXPECT_TRUE(hex.match(raw.value(0)).hasMatch()) << raw.value(0).toStdString();
    // Two hexadecimal digits for each character and two more: the four characters of "anna" take
    // 10 digits, the eight of "Hemligt1" take 18.
    EXPECT_EQ(raw.value(0).size(), 2 * 4 + 2);
    EXPECT_EQ(raw.value(1).size(), 2 * 8 + 2);
    EXPECT_EQ(storedPlain(Herd), (QStringList{QStringLiteral("anna"), QStringLiteral("Hemligt1")}));

    THerdServiceLogin login = LoadHerdServiceLogin(db(), Association, Herd, key);
    EXPECT_EQ(login.user, QStringLiteral("anna"));
    EXPECT_EQ(login.password, QStringLiteral("Hemligt1"));
    login = LoadHerdServiceLogin(db(), Association, OtherHerd, key);
    EXPECT_EQ(login.user, QStringLiteral("bertil"));
    EXPECT_EQ(login.password, QStringLiteral("Annat9"));

    // A password of blanks only counts as not given: the user name changes to "cecilia" while the
    // stored password stays.
    SaveHerdServiceLogin(db(), Association, Herd, QStringLiteral("cecilia"), QStringLiteral("  "), key);
    EXPECT_EQ(storedPlain(Herd), (QStringList{QStringLiteral("cecilia"), QStringLiteral("Hemligt1")}));

    const QStringList before = HerdTest::dump(db());
    // Association and herd number must both match: the first call has a registered herd under the
    // wrong association, the second an unknown herd under the right one.
    EXPECT_THROW(SaveHerdServiceLogin(db(), Association + 1, Herd, QStringLiteral("x"), QStringLiteral("y"), key), DbError);
    EXPECT_THROW(SaveHerdServiceLogin(db(), Association, 999999, QStringLiteral("x"), QStringLiteral("y"), key), DbError);
    EXPECT_EQ(HerdTest::dump(db()), before);
    // The failed saves must not leave a transaction of their own open, or later work on this
    // shared connection would end up inside it.
    EXPECT_FALSE(SqliteDb::inTransaction(db()));

    // Loading is milder than saving: an unknown herd gives an empty login and no exception.
    login = LoadHerdServiceLogin(db(), Association, 999999, key);
    EXPECT_TRUE(login.user.isEmpty() && login.password.isEmpty());
}

// Blanks in a stored login are dropped on reading, and the cleaned pair is stored.
TEST_F(KommInstTest, ReadingStripsBlanksAndStoresTheCleanedLogin)
{
    // Written past SaveHerdServiceLogin so that the row holds blanks at the start, in the middle
    // and at the end. Reading " an na " must give "anna".
    SqliteDb::exec(db(), QStringLiteral("UPDATE yr_besreg SET IDANV = ?, KDLOESEN = ? WHERE IDBESNR = ?"),
                   {ScrambleText(QStringLiteral("E"), QStringLiteral(" an na "), key),
                    ScrambleText(QStringLiteral("E"), QStringLiteral("Hem ligt"), key), Herd});
    const THerdServiceLogin login = LoadHerdServiceLogin(db(), Association, Herd, key);
    EXPECT_EQ(login.user, QStringLiteral("anna"));
    EXPECT_EQ(login.password, QStringLiteral("Hemligt"));
    // Reading has a side effect: the row itself now holds the cleaned pair.
    EXPECT_EQ(storedPlain(Herd), (QStringList{QStringLiteral("anna"), QStringLiteral("Hemligt")}));

    // "XYZ" is not hexadecimal, so it cannot be unscrambled; the load throws ConvertError and does
    // not pass it off as an empty login.
    SqliteDb::exec(db(), QStringLiteral("UPDATE yr_besreg SET IDANV = 'XYZ' WHERE IDBESNR = ?"), {Herd});
    EXPECT_THROW(LoadHerdServiceLogin(db(), Association, Herd, key), ConvertError);
}

// Inside a transaction of the caller the save is part of it and goes with its rollback.
TEST_F(KommInstTest, SaveJoinsTheCallersTransaction)
{
    // A QSqlDatabase copy refers to the same connection, so the transaction begun here is also the
    // one that db() sees.
    QSqlDatabase connection = db();
    SqliteDb::beginImmediate(connection);
    SaveHerdServiceLogin(connection, Association, Herd, QStringLiteral("david"), QStringLiteral("Nytt"), key);
    // The save must not commit a transaction it did not begin. The new name is visible inside it,
    // and the rollback below brings "anna" back.
    EXPECT_TRUE(SqliteDb::inTransaction(connection));
    EXPECT_EQ(storedPlain(Herd).value(0), QStringLiteral("david"));
    SqliteDb::rollback(connection);
    EXPECT_EQ(storedPlain(Herd), (QStringList{QStringLiteral("anna"), QStringLiteral("Hemligt1")}));
}

// ---- The dialog ----------------------------------------------------------------------

// Typed input ends up in the three places: the program's settings, tavo.ini (seen by
// Ferbo as well) and the current herd's row, scrambled; a new window reads it back.
TEST_F(KommInstTest, OkSavesBothPagesAndTheHerdsLogin)
{
    auto dlg = openDialog();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Kommunikation"));
    EXPECT_EQ(dlg->HelpContext, 84);
    EXPECT_TRUE(dlg->Activated);
    EXPECT_EQ(dlg->CurrentPage(), TKommInstDlg::pgDirect);
    // The settings hold "Tavo.Example.se"; the field already shows the lower-case form.
    EXPECT_EQ(dlg->edtUrlWS->text(), QStringLiteral("https://tavo.example.se/vorkservice.asmx"));
    EXPECT_EQ(dlg->edtFunkNr->text(), QStringLiteral("17"));
    EXPECT_EQ(dlg->edtUserId->text(), QStringLiteral("anna"));
    EXPECT_EQ(dlg->edtPassword->text(), QStringLiteral("Hemligt1"));
    EXPECT_EQ(dlg->edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dlg->edtDataPath->isVisible());

    retype(dlg->edtUrlWS, QStringLiteral("HTTPS://Test.Example.se/VorkService.asmx"));
    retype(dlg->edtFunkNr, QStringLiteral("7a3 -05x9"));
    // Everything but digits is dropped while typing: of "7a3 -05x9" remain 7, 3, 0, 5 and 9. A
    // minus sign does not get through either.
    EXPECT_EQ(dlg->edtFunkNr->text(), QStringLiteral("73059"));
    retype(dlg->edtFunkNr, QStringLiteral("730"));
    retype(dlg->edtUserId, QStringLiteral("ERIK"));
    retype(dlg->edtPassword, QStringLiteral("HemLigt2"));
    dlg->cboSendMethod->setFocus();
    QTest::keyClick(dlg->cboSendMethod, Qt::Key_Down);
    EXPECT_EQ(dlg->cboSendMethod->currentText(), QStringLiteral(".NET"));

    // Leaving the direct page runs its checks, so this succeeds only because all four fields are
    // filled in properly.
    clickTab(*dlg, TKommInstDlg::pgWebsida);
    EXPECT_EQ(dlg->CurrentPage(), TKommInstDlg::pgWebsida);
    retype(dlg->edtURL, QStringLiteral("Portal.Example.se"));
    click(dlg->btnOK);

    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->isVisible());
    // Addresses and the user name are saved in lower case, so "ERIK" becomes "erik". The password
    // keeps its case, as "HemLigt2" shows below.
    EXPECT_EQ(settings.WebServiceUrl, QStringLiteral("https://test.example.se/vorkservice.asmx"));
    EXPECT_EQ(settings.WebServiceFunction, 730);
    EXPECT_EQ(settings.WebVorkUrl, QStringLiteral("portal.example.se"));
    EXPECT_EQ(settings.KommBrowser, 0);
    // What is stored is the folder in which the opener was found, not the path of the opener
    // itself.
    EXPECT_EQ(settings.KommProgPath, browserFolder());
    EXPECT_EQ(settings.writes, 1);
    EXPECT_EQ(host.serviceUser, QStringLiteral("erik"));
    EXPECT_EQ(host.servicePassword, QStringLiteral("HemLigt2"));
    EXPECT_EQ(storedPlain(Herd), (QStringList{QStringLiteral("erik"), QStringLiteral("HemLigt2")}));
    EXPECT_EQ(storedPlain(OtherHerd), (QStringList{QStringLiteral("bertil"), QStringLiteral("Annat9")}));
    // A second globals object, for the other program but on the same handler, shows that the send
    // method went to the shared settings and that the untouched fetch method stayed SOAP.
    TTavoGlobals ferbo(apFerbo, inst.handler.get(), QStringLiteral("6.36"));
    EXPECT_EQ(ferbo.GetWebServiceSendMethod(), tmDotNet);
    EXPECT_EQ(ferbo.GetWebServiceFetchMethod(), tmSoap);

    // Emptied so that the login in the next window has to come from the database and not from
    // values left in the host.
    host.serviceUser.clear();
    host.servicePassword.clear();
    auto again = openDialog();
    EXPECT_EQ(again->edtUserId->text(), QStringLiteral("erik"));
    EXPECT_EQ(again->edtPassword->text(), QStringLiteral("HemLigt2"));
    EXPECT_EQ(again->edtUrlWS->text(), QStringLiteral("https://test.example.se/vorkservice.asmx"));
    EXPECT_EQ(again->cboSendMethod->currentIndex(), int(tmDotNet));
}

// Each check of the direct settings, on OK and on leaving the page: the message, the
// focus on the field with its text selected, and nothing saved.
TEST_F(KommInstTest, DirectSettingsAreCheckedInOrder)
{
    struct Case {
        const char *url, *function, *user, *password;
        const char *message;
        int field; // 0 address, 1 function, 2 user, 3 password
    };
    // Several rows hold more than one fault to fix the order: with everything blank only the
    // address is reported. A user name of one blank counts as missing, whereas "an na" is reported
    // for its blank, and before the password that has the same fault.
    const Case cases[] = {
        {"", "17", "anna", "pw", "Adress måste anges!", 0},
        {"   ", "", "", "", "Adress måste anges!", 0},
        {"http://a", "", "", "", "Funktionsnummer måste anges!", 1},
        {"http://a", "17", " ", "", "Användaridentitet måste anges!", 2},
        {"http://a", "17", "anna", "", "Lösenord måste anges!", 3},
        {"http://a", "17", "an na", "pass word", "Användaridentitet får inte innehålla blanktecken!", 2},
        {"http://a", "17", "anna", "pass word", "Lösenord får inte innehålla blanktecken!", 3},
    };
    const QStringList before = HerdTest::dump(db());
    for (const Case &c : cases) {
        for (const bool leavePage : {false, true}) {
            SCOPED_TRACE(std::string(c.message) + (leavePage ? " leaving the page" : " on OK"));
            // A new dialog for each round, so neither the text nor the page of the previous round
            // affects this one.
            auto dlg = openDialog();
            QLineEdit *fields[] = {dlg->edtUrlWS, dlg->edtFunkNr, dlg->edtUserId, dlg->edtPassword};
            const char *texts[] = {c.url, c.function, c.user, c.password};
            for (int i = 0; i < 4; ++i) retype(fields[i], QString::fromUtf8(texts[i]));
            boxes.clear();
            if (leavePage) clickTab(*dlg, TKommInstDlg::pgWebsida);
            else click(dlg->btnOK);

            // ASSERT and not EXPECT, because the next line takes the first recorded box and needs
            // one to be there.
            ASSERT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(boxes.shown().first().flags, Host::MbOk | Host::MbIconError);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(dlg->CurrentPage(), TKommInstDlg::pgDirect);
            // The dialog's own focusWidget() is used since it answers even when the window is not
            // the active one.
            EXPECT_EQ(dlg->focusWidget(), fields[c.field]);
            EXPECT_EQ(fields[c.field]->selectedText(), fields[c.field]->text());
        }
    }
    EXPECT_EQ(settings.writes, 0);
    EXPECT_EQ(HerdTest::dump(db()), before);
}

// Enter in a field asks for the defaults; No keeps every field; Yes fills the page shown
// from the installation and leaves the login alone. The address is needed even when both
// methods are ".NET" and its field is disabled. Nothing is saved before OK.
TEST_F(KommInstTest, DefaultsFillThePageShown)
{
    appendInstIni("[Standard]\r\nWebServiceURL=https://Std.Example.se/vorkservice.asmx\r\n"
                  "WebVorkURL=portal.example.se\r\nWebServiceSendMethod=0\r\nWebServiceFetchMethod=1\r\n"
                  "WebServiceFetchFuncDravell=23\r\n");
    // Set before the window is opened, since the dialog takes its starting state from the globals;
    // with both on .NET the address field starts disabled.
    tavo->SetWebServiceSendMethod(tmDotNet);
    tavo->SetWebServiceFetchMethod(tmDotNet);
    auto dlg = openDialog();
    EXPECT_FALSE(dlg->edtUrlWS->isEnabled());
    // Cleared by a call because a disabled field takes no key events.
    dlg->edtUrlWS->clear();
    click(dlg->btnOK);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Adress måste anges!")});
    EXPECT_TRUE(dlg->isVisible());

    boxes.clear();
    boxes.answer(Host::IdNo);
    QTest::keyClick(dlg->edtUserId, Qt::Key_Return);
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Vill du återgå till standardinställningar?")});
    EXPECT_EQ(boxes.shown().first().flags, Host::MbYesNo | Host::MbIconInformation);
    EXPECT_TRUE(dlg->edtUrlWS->text().isEmpty());
    EXPECT_EQ(dlg->edtFunkNr->text(), QStringLiteral("17"));
    EXPECT_EQ(dlg->cboSendMethod->currentIndex(), int(tmDotNet));

    boxes.clear();
    boxes.answer(Host::IdYes);
    // The Enter key of the number pad; the question above came from Return, and both must work.
    QTest::keyClick(dlg->edtFunkNr, Qt::Key_Enter);
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(dlg->edtUrlWS->text(), QStringLiteral("https://std.example.se/vorkservice.asmx"));
    EXPECT_EQ(dlg->edtFunkNr->text(), QStringLiteral("23"));
    EXPECT_EQ(dlg->cboSendMethod->currentIndex(), int(tmSoap));
    EXPECT_EQ(dlg->cboFetchMethod->currentIndex(), int(tmDotNet));
    // The default send method is SOAP again (0 in the file), so the address field must have been
    // enabled without reopening the window.
    EXPECT_TRUE(dlg->edtUrlWS->isEnabled());
    EXPECT_EQ(dlg->edtUserId->text(), QStringLiteral("anna"));
    EXPECT_EQ(dlg->edtPassword->text(), QStringLiteral("Hemligt1"));
    // Still the old address although the file has a default for it: it belongs to the other page.
    EXPECT_EQ(dlg->edtURL->text(), QStringLiteral("kund.example.se"));

    clickTab(*dlg, TKommInstDlg::pgWebsida);
    boxes.answer(Host::IdYes);
    QTest::keyClick(dlg->edtURL, Qt::Key_Return);
    EXPECT_EQ(dlg->edtURL->text(), QStringLiteral("portal.example.se"));
    EXPECT_EQ(dlg->edtFunkNr->text(), QStringLiteral("23"));

    EXPECT_EQ(settings.writes, 0);
    // The defaults live only in the fields; the globals still say .NET although the list now shows
    // SOAP.
    EXPECT_EQ(tavo->GetWebServiceSendMethod(), tmDotNet);
    EXPECT_EQ(settings.WebServiceUrl, QStringLiteral("https://Tavo.Example.se/vorkservice.asmx"));
}

// A caller may open the window on "Websida" before it is shown; leaving "Websida" is
// always allowed; Cancel saves nothing.
TEST_F(KommInstTest, WebPageFirstAndCancel)
{
    TKommInstDlg dlg(nullptr, settings, *tavo);
    dlg.edtPassword->clear();
    // Changing the page by call skips the check: the password is empty, yet the page opens. The
    // single message further down proves that no box appeared here.
    dlg.ShowPage(TKommInstDlg::pgWebsida);
    EXPECT_EQ(dlg.CurrentPage(), TKommInstDlg::pgWebsida);
    dlg.show();
    clickTab(dlg, TKommInstDlg::pgDirect);
    EXPECT_EQ(dlg.CurrentPage(), TKommInstDlg::pgDirect);
    clickTab(dlg, TKommInstDlg::pgWebsida);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Lösenord måste anges!")});
    EXPECT_EQ(dlg.CurrentPage(), TKommInstDlg::pgDirect);

    retype(dlg.edtUrlWS, QStringLiteral("http://annan.example.se"));
    // The password is still empty, so Escape must close the window without running the checks that
    // would stop OK.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(settings.writes, 0);
    EXPECT_EQ(settings.WebServiceUrl, QStringLiteral("https://Tavo.Example.se/vorkservice.asmx"));
}

// Ferbo's window keeps its own help context, and its default function number is the
// one of sending the barn journal.
TEST_F(KommInstTest, FerboWindowTakesFerbosDefaults)
{
    TTavoGlobals ferbo(apFerbo, inst.handler.get(), QStringLiteral("6.36"));
    TKommInstDlg dlg(nullptr, settings, ferbo);
    dlg.show();
    EXPECT_EQ(dlg.HelpContext, 200);
    boxes.answer(Host::IdYes);
    click(dlg.btnDefault);
    EXPECT_EQ(dlg.edtFunkNr->text(), QStringLiteral("730"));
    // This test adds no section to the installation file, and the address is the program's own
    // constant.
    EXPECT_EQ(dlg.edtUrlWS->text(), TTavoGlobals::DefaultWebServiceURL);
}

// Without a desktop opener of web pages the user is told, and the settings are saved
// with an empty browser folder. Web pages open through the opener, addresses as
// configured.
TEST_F(KommInstTest, BrowserLookupAndOpening)
{
    qputenv("PATH", QByteArray("/nonexistent"));
    auto dlg = openDialog();
    click(dlg->btnOK);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Ingen webbläsare kan öppnas på den här datorn!")});
    EXPECT_EQ(boxes.shown().first().flags, Host::MbOk | Host::MbIconInformation);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(settings.KommProgPath.isEmpty());
    EXPECT_EQ(settings.writes, 1);

    QList<QUrl> opened;
    // The lambda refers to the local list, so the former opener must be put back before the list
    // goes out of scope. That is done before the ASSERT below, which could leave the test early.
    const WebPageOpener previous = SetWebPageOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    EXPECT_TRUE(OpenWebPage(QStringLiteral("https://tavo.example.se/vorkservice.asmx")));
    EXPECT_TRUE(OpenWebPage(QStringLiteral("kund.example.se")));
    // A blank address is refused before the opener is called, which is why only two addresses are
    // recorded.
    EXPECT_FALSE(OpenWebPage(QStringLiteral("  ")));
    SetWebPageOpener(previous);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://tavo.example.se/vorkservice.asmx"));
    EXPECT_EQ(opened[1].toString(), QStringLiteral("http://kund.example.se"));
}

// A login that cannot be stored, or settings that cannot be written, are reported; the
// window stays open with what was entered and the program keeps its former settings.
TEST_F(KommInstTest, FailedSaveKeepsTheWindowOpen)
{
    // Not in the register: the window opens with an empty login and without a message, and the
    // fault shows first on saving.
    host.herd = 999999;
    auto dlg = openDialog();
    EXPECT_TRUE(dlg->edtUserId->text().isEmpty());
    retype(dlg->edtUserId, QStringLiteral("ny"));
    retype(dlg->edtPassword, QStringLiteral("Ny1"));
    retype(dlg->edtUrlWS, QStringLiteral("http://annan.example.se"));
    click(dlg->btnOK);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Besättning SE-999999 finns inte")));
    EXPECT_TRUE(dlg->isVisible());
    // The login is saved before the settings: when it fails, writing them is not even tried.
    EXPECT_EQ(settings.writes, 0);
    EXPECT_EQ(settings.WebServiceUrl, QStringLiteral("https://Tavo.Example.se/vorkservice.asmx"));
    EXPECT_TRUE(host.serviceUser.isEmpty());

    // The same window goes on with the same input. Now the login can be stored and the second
    // step, writing the settings, is made to fail.
    host.herd = Herd;
    settings.writeResult = false;
    boxes.clear();
    click(dlg->btnOK);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Inställningarna kunde inte sparas")));
    EXPECT_TRUE(dlg->isVisible());
    // A failed write must not leave the new address in the settings object, or the program would
    // run on values that were not saved.
    EXPECT_EQ(settings.WebServiceUrl, QStringLiteral("https://Tavo.Example.se/vorkservice.asmx"));

    settings.writeResult = true;
    boxes.clear();
    click(dlg->btnOK);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(settings.WebServiceUrl, QStringLiteral("http://annan.example.se"));
}

// A stored login that cannot be read is reported and does not keep the window shut; a
// new login entered there replaces it.
TEST_F(KommInstTest, UnreadableLoginCanBeEnteredAnew)
{
    SqliteDb::exec(db(), QStringLiteral("UPDATE yr_besreg SET IDANV = 'XYZ' WHERE IDBESNR = ?"), {Herd});
    auto dlg = openDialog();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Den sparade inloggningen för SE-123456 kan inte läsas")));
    EXPECT_EQ(boxes.shown().first().flags, Host::MbOk | Host::MbIconError);
    // Both values are entered, because OK refuses a missing user name or password.
    retype(dlg->edtUserId, QStringLiteral("anna"));
    retype(dlg->edtPassword, QStringLiteral("Nytt5"));
    boxes.clear();
    click(dlg->btnOK);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(storedPlain(Herd), (QStringList{QStringLiteral("anna"), QStringLiteral("Nytt5")}));
}

} // namespace
