// Exchanges of the web-service client against a service of the test's own on 127.0.0.1,
// through both transports: what is asked, what is shown and which files are left.
#include "Errors.h"
#include "Pinger.h"
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "Vorkservice.h"
#include "WebService.h"
#include "core/WebServiceTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace WebServiceTest;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

const QString kUser = QStringLiteral("0712345");
// The part before the hyphen is plain ASCII, so expectPasswordNowhere can search for it whether a
// file is Latin-1 or UTF-8. The "ö" after it makes the PWD comparison in OrdinaryAnswer a check of
// the request's encoding as well.
const QString kPassword = QStringLiteral("hemligt-lösen");
const QString kNamespace = QStringLiteral("urn:tavo-test");
const QString kRequest = QStringLiteral("101070123452...\r\n");

// Each exchange test follows the same path: put answers into m_server.replies under the operation
// name, run a TZelWS call, then compare the message boxes, the recorded windows, the files left in
// m_folder and the requests the server saw. SetUp changes state that belongs to the whole process
// (HOME, the program folder, the global handler, the time-outs, the proxy and the window handler),
// so two of these tests cannot run at once in one process.
class ExchangeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body; without a listening server
        // the URL written below would lead nowhere.
        ASSERT_TRUE(m_server.listening());
        m_oldHome = qgetenv("HOME");
        // Whatever is looked up under HOME now lands in an empty temporary folder, so the settings
        // of the person running the tests cannot change the outcome.
        qputenv("HOME", m_home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        // Written before the handler is created, so the folders and the service address are in
        // place whenever they are read. The section name is given as Latin-1 bytes; a hex escape
        // swallows all hex digits after it, which works here because "k" and "g" are not hex
        // digits.
        writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                  "[S\xF6kv\xE4gar]\r\nData=" + m_data.path().toLocal8Bit() + "\r\n[Standard]\r\nWebServiceURL="
                      + m_server.url().toUtf8() + "\r\nWebServiceNamespace=" + kNamespace.toUtf8() + "\r\n");
        m_handler = std::make_unique<TZelTaVoMsgHandler>();
        // The global is a plain pointer to the object m_handler owns, so TearDown clears it before
        // the fixture's members are destroyed.
        ZelTaVoMsgHandler = m_handler.get();
        RegisterVorkservice(kNamespace);
        // Set again for each test because ApplyTimeouts changes these values for the whole
        // process. The Timeouts test counts on 5000 being the send value from before.
        SetProcessHttpTimeouts({5000, 5000, 5000});
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // Takes the place of the real message window: a window is recorded in m_windows, or, when
        // m_windowFailure is set, the handler throws before recording anything. The lambda
        // captures this fixture, so the previous handler has to be put back before the fixture
        // goes away.
        m_previousWindow = TZelWS::SetMessageWindowHandler([this](const TZelWS::MessageWindow &window) {
            if (m_windowFailure) throw TavoError(*m_windowFailure);
            m_windows << window;
        });
        // Ends in a slash because the tests append file names directly to it, while the client is
        // given m_comm.path() without one.
        m_folder = m_comm.path() + u'/';
    }
    void TearDown() override
    {
        TZelWS::SetMessageWindowHandler(m_previousWindow);
        ZelTaVoMsgHandler = nullptr;
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
    }

    // Call this before creating the client that is to use the values, since the constructor reads
    // the file. The doubled backslashes are single ones in the section name on disk.
    void writeTimeouts(const QByteArray &lines)
    {
        writeFile(m_program.filePath(QStringLiteral("tavoreg.ini")),
                  "[Software\\Tornlid\\WebService]\r\n" + lines);
    }
    // Runs Call with fixed names, a request text and the number 17, which the service receives as
    // SCRNR. An empty url means the test's own server. m_status goes along as the status widget,
    // so a test can show it first and see whether the exchange hides it.
    bool fetch(TZelWS &client, bool showReturn = false, bool getReturn = true, const QString &url = QString())
    {
        return client.Call(url.isEmpty() ? m_server.url() : url, kUser, kPassword, QStringLiteral("b86001.dat"),
                           QStringLiteral("b86ca2.dat"), m_comm.path(), kRequest, 17, &m_status, showReturn,
                           getReturn);
    }
    // Folders are listed too, so a stray one fails the comparison. The result is sorted by name
    // and expected lists must be in that order; a folder that does not exist gives an empty list.
    QStringList files(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList files() const { return files(m_folder); }
    // The login is only ever sent: no file the exchange leaves and no message holds it.
    void expectPasswordNowhere(const QString &folder)
    {
        // Latin-1 turns each byte into one character, so no byte sequence can make the decoding
        // fail and hide a match. The folder must end in a slash, as the name is appended directly.
        for (const QString &name : files(folder))
            EXPECT_FALSE(QString::fromLatin1(readFile(folder + name)).contains(QStringLiteral("hemligt"))) << name.toStdString();
        for (const QString &text : m_boxes.texts()) EXPECT_FALSE(text.contains(QStringLiteral("hemligt")));
    }

    SoapServer m_server;
    QTemporaryDir m_home;
    QTemporaryDir m_program;
    QTemporaryDir m_data;
    QTemporaryDir m_comm;
    QString m_folder;
    QByteArray m_oldHome;
    // Declared after the temporary folders and therefore destroyed before they are removed.
    std::unique_ptr<TZelTaVoMsgHandler> m_handler;
    TestSupport::MessageBoxRecorder m_boxes;
    TZelWS::MessageWindowFn m_previousWindow;
    QList<TZelWS::MessageWindow> m_windows;
    std::optional<QString> m_windowFailure;
    QWidget m_owner;
    QWidget m_status;
};

// The fetch, the same through either transport (the parameter is the fetch method).
class FetchExchange : public ExchangeFixture, public ::testing::WithParamInterface<int> {
protected:
    // Method 0 is the one the suite names Soap, 1 the one it names Managed. Time-outs are read
    // when the client is created, so any writeTimeouts has to come first.
    TZelWS client()
    {
        TZelWS ws(&m_owner);
        ws.FetchMethod = quint8(GetParam());
        return ws;
    }
};

// Follows a complete fetch: old result files are cleared, the answer is fetched and saved, the
// error text and then the return text are asked for, and the return text is shown in a window.
TEST_P(FetchExchange, OrdinaryAnswer)
{
    // Leftovers from an earlier exchange: ritsa.err must be gone afterwards and b86ca2.dat must
    // hold the new answer.
    writeFile(m_folder + QStringLiteral("ritsa.err"), "old");
    writeFile(m_folder + QStringLiteral("b86ca2.dat"), "old");
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), result(QStringLiteral("Resultat åäö\r\nrad 2")));
    // Begins with "Error -" like a real error, yet this "Not found" text means that there is none:
    // the exchange succeeds and no ritsa.err is written.
    m_server.replies.insert(QStringLiteral("GetRitsaErr"), result(QStringLiteral("Error - ritsa.err Not found")));
    m_server.replies.insert(QStringLiteral("GetRitsaRet"), result(QStringLiteral("Hämtning klar")));
    TZelWS ws = client();
    m_status.show();

    EXPECT_TRUE(fetch(ws, true, true));
    EXPECT_EQ(m_boxes.texts(), QStringList());
    EXPECT_EQ(files(), QStringList({"b86ca2.dat", "ritsa.ret"}));
    // The file is Latin-1. The CRLF inside the answer arrives as a bare LF, and a CRLF is added at
    // the end: "åäö\r\nrad 2" is stored as E5 E4 F6, LF, "rad 2", CRLF.
    EXPECT_EQ(readFile(m_folder + QStringLiteral("b86ca2.dat")), QByteArray("Resultat \xE5\xE4\xF6\nrad 2\r\n"));
    EXPECT_EQ(readFile(m_folder + QStringLiteral("ritsa.ret")), QByteArray("H\xE4mtning klar\r\n"));
    EXPECT_EQ(ws.ReturnText, QStringLiteral("Hämtning klar"));
    // The widget was shown before the call, so the exchange itself has hidden it.
    EXPECT_FALSE(m_status.isVisible());

    ASSERT_EQ(m_windows.size(), 1);
    const TZelWS::MessageWindow &window = m_windows.at(0);
    EXPECT_EQ(window.owner, &m_owner);
    EXPECT_EQ(window.caption, QStringLiteral("Meddelande"));
    EXPECT_EQ(window.lines, QStringList({"Hämtning klar"}));
    EXPECT_EQ(window.fontFamily, QStringLiteral("Courier New"));
    EXPECT_EQ(window.fontPointSize, 8);
    EXPECT_TRUE(window.bothScrollBars);
    EXPECT_EQ(window.width, 657);
    EXPECT_EQ(window.height, 495);

    EXPECT_EQ(m_server.operations(), QStringList({"ritsadbstp004", "GetRitsaErr", "GetRitsaRet"}));
    const Request &call = m_server.requests.at(0);
    // SOAP 1.1 sends the action as a quoted string, here the namespace, a slash and the operation
    // name.
    EXPECT_EQ(call.soapAction, QByteArray("\"urn:tavo-test/ritsadbstp004\""));
    const QMap<QString, QString> expected{{"UID", kUser},
                                          {"PWD", kPassword},
                                          {"strInFileName", "b86001.dat"},
                                          {"strOutFileName", "b86ca2.dat"},
                                          {"strData", QStringLiteral("101070123452...\n")},
                                          {"SCRNR", "17"}};
    EXPECT_EQ(call.parameters, expected);
    // The follow-up calls carry the login and no file names or data.
    EXPECT_EQ(m_server.requests.at(2).parameters, (QMap<QString, QString>{{"UID", kUser}, {"PWD", kPassword}}));
    expectPasswordNowhere(m_folder);
}

// An answer with "Error -" is not kept, and nothing more is asked.
TEST_P(FetchExchange, ErrorAnswer)
{
    // The leading "x " shows that "Error -" is found inside the answer too, not just at its start.
    // The box then names the server and leaves out the answer's own text.
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), result(QStringLiteral("x Error - Något gick fel")));
    TZelWS ws = client();
    EXPECT_FALSE(fetch(ws));
    EXPECT_EQ(m_boxes.texts(), QStringList({QStringLiteral("Fel vid kommunikation med server '") + m_server.hostAndPort()
                                            + QStringLiteral("'. Kontakta kundsupport!")}));
    EXPECT_EQ(m_boxes.shown().at(0).flags, Host::MbOk | Host::MbIconError);
    EXPECT_EQ(files(), QStringList());
    EXPECT_EQ(m_server.operations(), QStringList({"ritsadbstp004"}));
}

// The service's error text goes to ritsa.err and is shown in the user's words; the
// return text is not asked for.
TEST_P(FetchExchange, ServiceErrorText)
{
    // The answer is saved before the error text is asked for, so b86ca2.dat remains although the
    // call fails.
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), result(QStringLiteral("data")));
    m_server.replies.insert(QStringLiteral("GetRitsaErr"),
                            result(QStringLiteral("Error - DB: Invalid user credentials for 0712345")));
    TZelWS ws = client();
    EXPECT_FALSE(fetch(ws));
    EXPECT_EQ(m_boxes.texts(), QStringList({"Ogiltigt användarnamn eller felaktigt lösenord för 0712345"}));
    EXPECT_EQ(files(), QStringList({"b86ca2.dat", "ritsa.err"}));
    EXPECT_EQ(readFile(m_folder + QStringLiteral("ritsa.err")),
              QByteArray("Error - DB: Invalid user credentials for 0712345\r\n"));
    // ErrorText keeps the service's own wording, as ritsa.err does; the translation is for the
    // message box alone.
    EXPECT_EQ(ws.ErrorText, QStringLiteral("Error - DB: Invalid user credentials for 0712345"));
    EXPECT_EQ(m_server.operations(), QStringList({"ritsadbstp004", "GetRitsaErr"}));
    expectPasswordNowhere(m_folder);
}

// A blank answer leaves no answer file, and the call says so instead of succeeding.
TEST_P(FetchExchange, BlankAnswerIsAFailure)
{
    // A space and a line break count as blank. The exchange still goes on to fetch the return
    // text, which is why ritsa.ret exists when the failure is reported.
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), result(QStringLiteral(" \r\n")));
    m_server.replies.insert(QStringLiteral("GetRitsaRet"), result(QStringLiteral("Klart")));
    TZelWS ws = client();
    EXPECT_FALSE(fetch(ws));
    const QString message = QStringLiteral("Servern skickade inget svar. Filen ") + m_folder
                            + QStringLiteral("b86ca2.dat har inte skapats. Kontakta kundsupport!");
    EXPECT_EQ(m_boxes.texts(), QStringList({message}));
    EXPECT_EQ(ws.ErrorText, message);
    EXPECT_EQ(files(), QStringList({"ritsa.ret"}));
}

// An answer that cannot be written to the answer file is a failure too.
TEST_P(FetchExchange, AnswerThatCannotBeSavedIsAFailure)
{
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), result(QStringLiteral("data")));
    TZelWS ws = client();
    // Calls the client directly because fetch fixes the answer file's name. The folder "saknas"
    // does not exist, so the file cannot be created, and the empty listing shows that the client
    // does not create the folder either. The null status widget is accepted.
    EXPECT_FALSE(ws.Call(m_server.url(), kUser, kPassword, QStringLiteral("b86001.dat"),
                         QStringLiteral("saknas/b86ca2.dat"), m_comm.path(), kRequest, 17, nullptr, false, true));
    ASSERT_EQ(m_boxes.texts().size(), 1);
    EXPECT_TRUE(m_boxes.texts().at(0).contains(m_folder + QStringLiteral("saknas/b86ca2.dat")));
    EXPECT_EQ(files(), QStringList());
}

TEST_P(FetchExchange, NoAnswerWithinTheTimeout)
{
    // Much shorter than the 5000 ms from SetUp, so the 300 in the message proves that the setting
    // was used.
    writeTimeouts("ReceiveTimeout=300\r\n");
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), hang());
    TZelWS ws = client();
    ws.ApplyTimeouts(); // the managed transport uses the time-outs the process has
    EXPECT_FALSE(fetch(ws));
    EXPECT_EQ(m_boxes.texts(), QStringList({"Servern svarade inte inom tidsgränsen (300 ms)."}));
    EXPECT_EQ(files(), QStringList());
}

// A return text with "Error" fails after it has been written to ritsa.ret.
TEST_P(FetchExchange, ReturnTextWithError)
{
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), result(QStringLiteral("data")));
    // Translation drops "Error:" and replaces "Fel Dubbettfil" with the user's wording. The space
    // that stood between them stays, hence the leading blank in the expected text.
    m_server.replies.insert(QStringLiteral("GetRitsaRet"), result(QStringLiteral("Error: Fel Dubbettfil")));
    TZelWS ws = client();
    EXPECT_FALSE(fetch(ws, true, true));
    EXPECT_EQ(m_boxes.texts(), QStringList({" Filen har sänts tidigare!"}));
    EXPECT_EQ(files(), QStringList({"b86ca2.dat", "ritsa.ret"}));
    // The window was asked for, but a return text with an error goes to a message box instead.
    EXPECT_TRUE(m_windows.isEmpty());
}

// A SOAP fault and an HTTP error are failures of the call, in the user's words.
TEST_P(FetchExchange, FailedCall)
{
    const QString faultText = QStringLiteral(
        "Server was unable to process request. ---> Error - DB: Felaktiga användaruppgifter angivna för 07-012345");
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), fault(faultText));
    TZelWS ws = client();
    EXPECT_FALSE(fetch(ws));
    ASSERT_EQ(m_boxes.texts().size(), 1);
    EXPECT_EQ(m_boxes.texts().at(0), TZelWS::TranslateError(faultText));
    // Comparing with TranslateError alone would also pass if it translated nothing, so the
    // expected ending is spelled out, with the user number carried over from the fault.
    EXPECT_TRUE(m_boxes.texts().at(0).endsWith(QStringLiteral("Ogiltigt användarnamn eller felaktigt lösenord för 07-012345")));

    // Without this the next comparison would also see the box from the fault. The same client is
    // used again, so a failed call must not block the following one.
    m_boxes.clear();
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), httpStatus(404));
    EXPECT_FALSE(fetch(ws));
    EXPECT_EQ(m_boxes.texts(), QStringList({"Servern svarade med HTTP-status 404 Status."}));
    EXPECT_EQ(files(), QStringList());
}

// A locked ritsa.ret stops the exchange before anything is sent; the other files stay.
TEST_P(FetchExchange, LockedResultFile)
{
    // A folder that is not empty cannot be deleted as a file, which makes ritsa.ret impossible to
    // remove without any platform's file locking.
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("ritsa.ret/held")));
    writeFile(m_folder + QStringLiteral("ritsa.err"), "old");
    writeFile(m_folder + QStringLiteral("b86ca2.dat"), "old");
    TZelWS ws = client();
    EXPECT_FALSE(fetch(ws));
    EXPECT_EQ(m_boxes.texts(), QStringList({m_folder + QStringLiteral("ritsa.ret är låst!")}));
    // The old ritsa.err and b86ca2.dat survive because the exchange gives up on ritsa.ret before
    // deleting them.
    EXPECT_EQ(files(), QStringList({"b86ca2.dat", "ritsa.err", "ritsa.ret"}));
    EXPECT_TRUE(m_server.requests.isEmpty());
}

// ShowReturn works only together with GetReturn; a missing ritsa.ret is reported, and the
// exchange still succeeds.
TEST_P(FetchExchange, ShowingTheReturnText)
{
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), result(QStringLiteral("data")));
    TZelWS ws = client();
    // With getReturn off, GetRitsaRet is not called, so there is no text to show and no complaint
    // about a missing file.
    EXPECT_TRUE(fetch(ws, true, false));
    EXPECT_TRUE(m_windows.isEmpty());
    EXPECT_EQ(m_server.operations(), QStringList({"ritsadbstp004", "GetRitsaErr"}));
    EXPECT_EQ(m_boxes.texts(), QStringList());

    // No GetRitsaRet answer has been set up, so no ritsa.ret is written and the request to show it
    // ends in the message box.
    EXPECT_TRUE(fetch(ws, true, true));
    EXPECT_EQ(m_boxes.texts(), QStringList({m_folder + QStringLiteral("ritsa.ret saknas!")}));
    EXPECT_TRUE(m_windows.isEmpty());
}

// A failure on the way that nothing else handles (here the message window) is shown with
// the time the exchange took.
TEST_P(FetchExchange, OtherFailureShowsTheElapsedTime)
{
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), result(QStringLiteral("data")));
    m_server.replies.insert(QStringLiteral("GetRitsaRet"), result(QStringLiteral("Klart")));
    // Makes the recording handler throw. The window comes after the answer and the return text
    // have been fetched, so everything before it succeeds.
    m_windowFailure = QStringLiteral("Fönstret kunde inte öppnas");
    TZelWS ws = client();
    EXPECT_FALSE(fetch(ws, true, true));
    ASSERT_EQ(m_boxes.texts().size(), 1);
    // The time differs from run to run, so only its shape is checked: two, two and three digits,
    // as in 00:00:012. The parentheses are escaped because the message contains them literally.
    const QRegularExpression pattern(QStringLiteral(
        "^Fönstret kunde inte öppnas\n\nDetta fel kan bero på att åtgärden tog för lång tid \\(\\d\\d:\\d\\d:\\d\\d\\d\\)$"));
    EXPECT_TRUE(pattern.match(m_boxes.texts().at(0)).hasMatch()) << m_boxes.texts().at(0).toStdString();
    EXPECT_EQ(ws.ErrorText, m_boxes.texts().at(0));
}

// Runs each FetchExchange test once per method. The names replace the index at the end, as in
// WebService/FetchExchange.OrdinaryAnswer/Soap; GoogleTest requires them to be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(WebService, FetchExchange, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("Soap") : std::string("Managed");
                         });

using WebServiceSoap = ExchangeFixture;

// The reachability test: a server that does not accept connections, or a URL without a
// host, stops the SOAP exchange before the result files are touched.
TEST_F(WebServiceSoap, UnreachableServer)
{
    // Port 0 lets the system pick a free port. Closing the socket leaves a port on which nothing
    // listens, and the number must be read first because serverPort returns 0 once the server is
    // closed.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    writeFile(m_folder + QStringLiteral("ritsa.ret"), "old");

    TZelWS ws(&m_owner);
    ws.FetchMethod = 0;
    m_status.show();
    EXPECT_FALSE(fetch(ws, false, true, QStringLiteral("http://127.0.0.1:%1/vorkservice.asmx").arg(closedPort)));
    // Here the address has no path after host and port. The client then finds no server name in
    // it, as the empty quotes in the second message show, even though the server is running.
    EXPECT_FALSE(fetch(ws, false, true, QStringLiteral("http://") + m_server.hostAndPort()));
    EXPECT_EQ(m_boxes.texts(),
              QStringList({QStringLiteral("Server '127.0.0.1:%1' svarar inte. Kontakta kundsupport!").arg(closedPort),
                           QStringLiteral("Server '' svarar inte. Kontakta kundsupport!")}));
    // Unlike after a completed exchange, the status widget is left showing.
    EXPECT_TRUE(m_status.isVisible());
    EXPECT_EQ(files(), QStringList({"ritsa.ret"}));
    EXPECT_TRUE(m_server.requests.isEmpty());
}

// A server counts as reachable when its name resolves and its port accepts a connection.
TEST_F(WebServiceSoap, ReachabilityTest)
{
    const quint16 port = m_server.port();
    // A port in the name wins over the argument: 1 is passed, but the server's own port is tried.
    // The third call has no port in the name and so uses the argument.
    EXPECT_TRUE(PingHost(m_server.hostAndPort(), 1, 2000));
    EXPECT_TRUE(PingHost(QStringLiteral("localhost:%1").arg(port), 1, 2000));
    EXPECT_TRUE(PingHost(QStringLiteral("127.0.0.1"), port, 2000));
    EXPECT_FALSE(PingHost(QString(), port, 2000));
    // An unreadable port in the name is a failure and does not fall back on the argument, which
    // would have connected.
    EXPECT_FALSE(PingHost(QStringLiteral("127.0.0.1:x"), port, 2000));
    EXPECT_TRUE(ResolveHost(QStringLiteral("localhost")).isLoopback());
    // Written out instead of EXPECT_THROW because the message is checked as well. ResolveHost
    // throws for an empty name, where PingHost returns false.
    try {
        ResolveHost(QString());
        ADD_FAILURE() << "an empty name resolved";
    } catch (const TavoError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Kunde inte hitta värddator ''"));
    }
    // The test opens connections without sending an HTTP request, so the service sees no calls.
    EXPECT_TRUE(m_server.requests.isEmpty());
}

TEST_F(WebServiceSoap, UnknownMethodAndEmptyOutFile)
{
    TZelWS ws(&m_owner);
    // Neither 0 nor 1: both Call and Send return false without a message box and without
    // contacting the server.
    ws.FetchMethod = 2;
    EXPECT_FALSE(fetch(ws));
    ws.SendMethod = 2;
    EXPECT_FALSE(ws.Send(m_server.url(), kUser, kPassword, m_folder + QStringLiteral("a.dat"),
                         m_folder + QStringLiteral("b.dat"), QStringLiteral("x"), 730, nullptr, true));
    EXPECT_EQ(m_boxes.texts(), QStringList());
    EXPECT_TRUE(m_server.requests.isEmpty());

    for (const char *name : {"ritsa.ret", "ritsa.err", "b86ca2.dat"}) writeFile(m_folder + QLatin1String(name), "old");
    // With an empty answer file name, ritsa.ret and ritsa.err are still deleted while b86ca2.dat
    // is left alone.
    EXPECT_TRUE(ws.PrepareResultFiles(nullptr, m_comm.path(), QString()));
    EXPECT_EQ(files(), QStringList({"b86ca2.dat"}));
}

// The time-outs of the installation: five minutes each unless given; 0 leaves the
// process's value; a value that is no number fails the creation and is ignored later.
TEST_F(WebServiceSoap, Timeouts)
{
    // Created before tavoreg.ini exists, so it gets the defaults: 5 × 60 × 1000 = 300000 ms.
    TZelWS defaults(&m_owner);
    EXPECT_EQ(defaults.ConnectionTimeout, 300000);
    EXPECT_EQ(defaults.SendTimeout, 300000);
    EXPECT_EQ(defaults.ReceiveTimeout, 300000);
    EXPECT_EQ(TZelWS::TimeoutSettingsFile(), m_program.path() + QStringLiteral("/tavoreg.ini"));

    writeTimeouts("ConnectionTimeout=1000\r\nSendTimeout=0\r\nReceiveTimeout=2500\r\n");
    TZelWS ws(&m_owner);
    EXPECT_EQ(ws.ConnectionTimeout, 1000);
    EXPECT_EQ(ws.SendTimeout, 0);
    EXPECT_EQ(ws.ReceiveTimeout, 2500);
    ws.ApplyTimeouts();
    EXPECT_EQ(ProcessHttpTimeouts().connectMs, 1000);
    // SendTimeout=0 leaves the 5000 that SetUp gave the process, while the other two are replaced.
    EXPECT_EQ(ProcessHttpTimeouts().sendMs, 5000);
    EXPECT_EQ(ProcessHttpTimeouts().receiveMs, 2500);

    writeTimeouts("ConnectionTimeout=700\r\nReceiveTimeout=fem\r\n");
    // Braces are needed: with parentheses the statement would be read as the declaration of a
    // reference named m_owner.
    EXPECT_THROW(TZelWS{&m_owner}, TavoError);
    ws.ApplyTimeouts();
    // The valid 700 in the same file is not taken over either; the process keeps the values
    // applied before.
    EXPECT_EQ(ProcessHttpTimeouts().connectMs, 1000);
    EXPECT_EQ(ProcessHttpTimeouts().receiveMs, 2500);
}

// Ferbo's send, through either transport (the parameter is the send method).
class SendExchange : public ExchangeFixture, public ::testing::WithParamInterface<int> {
protected:
    // The base part must run first, since it sets m_folder. Replies get a folder of their own so
    // that listing it shows just what the exchange leaves, not the file being sent.
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("reply")));
        m_replyFolder = m_folder + QStringLiteral("reply/");
        // The content differs from m_text on purpose: the service must receive the text passed to
        // Send, not what this file holds.
        m_sendFile = writeFile(m_folder + QStringLiteral("send.v1/vesk.dat"), "unused");
    }
    bool send(TZelWS &ws, const QString &sendFile)
    {
        ws.SendMethod = quint8(GetParam());
        return ws.Send(m_server.url(), kUser, kPassword, sendFile, m_replyFolder + QStringLiteral("svar.dat"),
                       m_text, 730, nullptr, true);
    }
    QString m_replyFolder;
    QString m_sendFile;
    const QString m_text = QStringLiteral("Besättning 012345 åäö\r\n");
};

TEST_P(SendExchange, SentAndAcknowledged)
{
    // The same text would fail a fetch. Send neither judges nor saves this answer, so the call
    // succeeds and svar.dat is not created.
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), result(QStringLiteral("Error - används inte")));
    m_server.replies.insert(QStringLiteral("GetRitsaRet"), result(QStringLiteral("Mottaget 12 rader")));
    TZelWS ws(&m_owner);
    EXPECT_TRUE(send(ws, m_sendFile));
    EXPECT_EQ(m_boxes.texts(), QStringList());
    EXPECT_EQ(ws.ResultText(), QStringLiteral("Mottaget 12 rader"));
    EXPECT_EQ(files(m_replyFolder), QStringList({"ritsa.ret"}));
    ASSERT_EQ(m_windows.size(), 1);
    EXPECT_EQ(m_windows.at(0).lines, QStringList({"Mottaget 12 rader"}));

    EXPECT_EQ(m_server.operations(), QStringList({"ritsadbstp004", "GetRitsaErr", "GetRitsaRet"}));
    const QMap<QString, QString> &parameters = m_server.requests.at(0).parameters;
    // The service is given a fixed input name instead of the sent file's, but the full path of the
    // reply file.
    EXPECT_EQ(parameters.value("strInFileName"), QStringLiteral("pcinvit.dat"));
    EXPECT_EQ(parameters.value("strOutFileName"), m_replyFolder + QStringLiteral("svar.dat"));
    EXPECT_EQ(parameters.value("strData"), QStringLiteral("Besättning 012345 åäö\n"));
    EXPECT_EQ(parameters.value("SCRNR"), QStringLiteral("730"));
    // The managed transport's UTF-8 copy is gone again; the file itself stays.
    EXPECT_EQ(files(m_folder + QStringLiteral("send.v1")), QStringList({"vesk.dat"}));
    expectPasswordNowhere(m_replyFolder);
}

TEST_P(SendExchange, ServiceErrorText)
{
    m_server.replies.insert(QStringLiteral("GetRitsaErr"), result(QStringLiteral("Error - Fel Dubbettfil")));
    // Without an extension the temporary copy's name is the file name with "_utf8" at its end; the
    // last check makes sure that no such copy remains after a failed send.
    const QString fileWithoutExtension = writeFile(m_folder + QStringLiteral("veskfil"), "unused");
    TZelWS ws(&m_owner);
    EXPECT_FALSE(send(ws, fileWithoutExtension));
    // Here "Error - " stays in front of the translated part, unlike "Error:" in
    // ReturnTextWithError, which is dropped.
    EXPECT_EQ(m_boxes.texts(), QStringList({"Error - Filen har sänts tidigare!"}));
    EXPECT_EQ(ws.ResultText(), QStringLiteral("Error - Fel Dubbettfil"));
    EXPECT_EQ(files(m_replyFolder), QStringList({"ritsa.err"}));
    EXPECT_EQ(m_server.operations(), QStringList({"ritsadbstp004", "GetRitsaErr"}));
    EXPECT_TRUE(QFileInfo::exists(fileWithoutExtension));
    EXPECT_FALSE(QFileInfo::exists(fileWithoutExtension + QStringLiteral("_utf8")));
}

// A parameterised fixture needs its own instantiation, or its tests would not run; here 0 and 1
// are values of SendMethod.
INSTANTIATE_TEST_SUITE_P(WebService, SendExchange, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("Soap") : std::string("Managed");
                         });

} // namespace
