// The barn journal's send of its send file against a service of the test's own, through
// both transports: a reply, an error text, and a silent service, which is no success.
#include "core/WebServiceTestServer.h"

#include "Errors.h"
#include "Pinger.h"
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "Unicode.h"
#include "Vorkservice.h"
#include "WebService.h"

#include <QDir>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace WebServiceTest;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// These values reach the service as the login of each send. The failing-call test searches the
// message boxes for the first part of the password, so a new password here needs the same change
// there.
const QString kUser = QStringLiteral("0712345");
const QString kPassword = QStringLiteral("hemligt-lösen");
// Goes both into the ini file and into RegisterVorkservice, so that the two agree on one
// namespace.
const QString kNamespace = QStringLiteral("urn:tavo-test");

// The test parameter is the SendMethod itself: 0 runs under the name Soap, 1 under the name
// Managed.
class SendFile : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and keeps the test body from running, since the ini file
        // below needs the server's address.
        ASSERT_TRUE(m_server.listening());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        // The section name is spelled in single-byte characters (F6 is ö, E4 is ä). The file is
        // written before the handler is created below.
        writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                  "[S\xF6kv\xE4gar]\r\nData=" + m_data.path().toLocal8Bit() + "\r\n[Standard]\r\nWebServiceURL="
                      + m_server.url().toUtf8() + "\r\nWebServiceNamespace=" + kNamespace.toUtf8() + "\r\n");
        m_handler = std::make_unique<TZelTaVoMsgHandler>();
        ZelTaVoMsgHandler = m_handler.get();
        RegisterVorkservice(kNamespace);
        SetProcessHttpTimeouts({5000, 5000, 5000});
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // The handler captures this fixture, so TearDown must put the previous one back before
        // m_windows is destroyed.
        m_previousWindow = TZelWS::SetMessageWindowHandler([this](const TZelWS::MessageWindow &w) { m_windows << w; });
        m_sendFolder = m_comm.path() + QStringLiteral("/");
        // The literal is split after F6 because a hex escape takes every hex digit that follows:
        // unsplit, the d and e of the next letters would join it.
        m_sendFile = writeFile(m_sendFolder + QStringLiteral("pcinvit.txt"), "0123 F\xF6" "delse\r\nrad 2\r\n");
        m_replyFile = m_sendFolder + QStringLiteral("ritsa.ret");
    }
    void TearDown() override
    {
        TZelWS::SetMessageWindowHandler(m_previousWindow);
        // Only the global pointer is cleared here. The handler object belongs to m_handler and
        // lives until the fixture is destroyed.
        ZelTaVoMsgHandler = nullptr;
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
    }
    bool send(TZelWS &ws)
    {
        ws.SendMethod = quint8(GetParam());
        // The managed transport needs no address of the caller.
        const QString url = GetParam() == 1 ? QString() : m_server.url();
        return ws.SendFile(url, kUser, kPassword, m_sendFile, m_replyFile,
                           JoinListLines(m_sendFile, QStringLiteral("\n")), 730, nullptr, true);
    }
    // Sorted names of what is left in the send folder, which shows both the reply file and any
    // temporary copy that a send failed to remove.
    QStringList files() const { return QDir(m_sendFolder).entryList(QDir::Files, QDir::Name); }

    // Members are destroyed in reverse order, so the server and the temporary folders outlast the
    // handler that was set up with them.
    SoapServer m_server;
    QTemporaryDir m_program, m_data, m_comm;
    std::unique_ptr<TZelTaVoMsgHandler> m_handler;
    TestSupport::MessageBoxRecorder m_boxes;
    TZelWS::MessageWindowFn m_previousWindow;
    QList<TZelWS::MessageWindow> m_windows;
    QWidget m_owner;
    QString m_sendFolder, m_sendFile, m_replyFile;
};

TEST_P(SendFile, Reply)
{
    m_server.replies.insert(QStringLiteral("GetRitsaRet"), result(QStringLiteral("Mottaget 2 rader")));
    TZelWS ws(&m_owner);
    EXPECT_TRUE(send(ws));
    EXPECT_EQ(m_boxes.texts(), QStringList());
    EXPECT_EQ(ws.ResultText(), QStringLiteral("Mottaget 2 rader"));
    ASSERT_EQ(m_windows.size(), 1);
    EXPECT_EQ(m_windows.at(0).lines, QStringList({"Mottaget 2 rader"}));
    const QString sent = m_server.requests.at(0).parameters.value(QStringLiteral("strData"));
    // The managed transport sends the UTF-8 copy of the Windows-1252 file (the service's
    // XML reads every line end as a line feed).
    EXPECT_EQ(sent, QStringLiteral("0123 Födelse\nrad 2\n"));
    // Besides the send file only the reply is left: the UTF-8 copy made for the transfer must be
    // gone.
    EXPECT_EQ(files(), QStringList({"pcinvit.txt", "ritsa.ret"}));
}

TEST_P(SendFile, ErrorText)
{
    m_server.replies.insert(QStringLiteral("GetRitsaErr"), result(QStringLiteral("Error - Fel Dubbettfil")));
    TZelWS ws(&m_owner);
    EXPECT_FALSE(send(ws));
    // The box shows a text for the farmer, while ResultText and the error file keep the service's
    // own wording.
    EXPECT_EQ(m_boxes.texts(), QStringList({"Error - Filen har sänts tidigare!"}));
    EXPECT_EQ(ws.ResultText(), QStringLiteral("Error - Fel Dubbettfil"));
    // The error goes beside the reply file under the ending err, and no ritsa.ret is made.
    EXPECT_EQ(readFile(m_sendFolder + QStringLiteral("ritsa.err")).trimmed(), QByteArray("Error - Fel Dubbettfil"));
    EXPECT_EQ(files(), QStringList({"pcinvit.txt", "ritsa.err"}));
}

TEST_P(SendFile, AnEmptyAnswerIsAFailure)
{
    // No reply is put into the server, so neither a result nor an error text comes back. That must
    // give the no-reply box and leave no reply file.
    TZelWS ws(&m_owner);
    EXPECT_FALSE(send(ws));
    EXPECT_EQ(m_boxes.texts(), QStringList({TZelWS::NoReplyText()}));
    EXPECT_TRUE(m_windows.isEmpty());
    EXPECT_EQ(files(), QStringList({"pcinvit.txt"}));
}

TEST_P(SendFile, AFailingCallLeavesNoCopy)
{
    // The fault answers the transfer operation itself, unlike the error text above, which is
    // fetched by a call of its own.
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), fault(QStringLiteral("Server was unable to process request.")));
    TZelWS ws(&m_owner);
    EXPECT_FALSE(send(ws));
    EXPECT_EQ(m_boxes.texts().size(), 1);
    EXPECT_EQ(files(), QStringList({"pcinvit.txt"}));
    for (const QString &text : m_boxes.texts()) EXPECT_FALSE(text.contains(QStringLiteral("hemligt")));
}

// The names make a failure readable, as in Ferbo/SendFile.Reply/Soap.
INSTANTIATE_TEST_SUITE_P(Ferbo, SendFile, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int> &info) {
    return info.param == 0 ? std::string("Soap") : std::string("Managed");
});

// Needs no server or ini file: 2 is neither of the two transports, and SendFile must return false
// without a message box.
TEST(SendFileMethod, UnknownMethodSendsNothing)
{
    QWidget owner;
    TZelWS ws(&owner);
    ws.SendMethod = 2;
    TestSupport::MessageBoxRecorder boxes;
    EXPECT_FALSE(ws.SendFile(QString(), kUser, kPassword, QString(), QString(), QString(), 730, nullptr, true));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

} // namespace
