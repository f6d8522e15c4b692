// The message protocol within one program: decoding, names and log lines, refusal texts,
// waiting, the herd numbers of tavo.ini, starting a missing module, the switch that turns
// the protocol off and the single-instance lock.
#include "Errors.h"
#include "IniFile.h"
#include "TavoMsgBus.h"
#include "TavoMsgShell.h"
#include "TavoProtocolTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

using TestSupport::MessageBoxRecorder;

class TavoProtocolTest : public TavoProtocolFixture {
protected:
    // Packs a message's second number as the protocol does, status in the low 16 bits and module
    // above them: module 7 with status 3 gives 7 * 65536 + 3 = 458755.
    static quint32 lParam(quint32 moduleId, quint32 status) { return status + moduleId * 65536u; }
};

TEST_F(TavoProtocolTest, DecodeMessage)
{
    auto flinta = makeHandler(apFlinta);
    // The window number handed to DecodeMessage as the program's own. A message carrying it as
    // sender is ignored, so a broadcast does not come back to the one who sent it.
    const quint32 own = 4242;
    // The numbers on the wire are looked up in the handler's table by message code; the tests pass
    // codes and do not assume which numbers they map to.
    const auto id = [&](int code) { return flinta->MessageIds[code]; };
    // With an empty table the rows that expect 0 would pass without testing anything, so the run
    // stops here.
    ASSERT_NE(id(WM_ZELTAVO_APP_ACTIVE), 0u);

    struct Case {
        const char *what;
        quint32 msg, wParam, lParam;
        int code;
    };
    // Code 0 means "not for this program". Codes 1 and 2 need Flinta itself as target, while 3 and
    // 11 to 13 are passed on whatever the target, so even the invalid pair (9, 9) gets through for
    // 3. An answer needs a real module, which 5 is not. The sender 0x80000000 is negative as a
    // signed 32-bit number.
    const Case cases[] = {
        {"app active for Flinta", id(1), 77, lParam(apFlinta, reOk), 1},
        {"app active for Ferbo", id(1), 77, lParam(apFerbo, reOk), 0},
        {"activate for Flinta", id(2), 77, lParam(apFlinta, reOk), 2},
        {"activate for all", id(2), 77, lParam(apAll, reOk), 0},
        {"own message", id(1), own, lParam(apFlinta, reOk), 0},
        {"negative sender", id(3), 0x80000000u, lParam(apFlinta, reOk), 0},
        {"close: target not tested", id(3), 77, lParam(9, 9), 3},
        {"close forms", id(12), 77, lParam(apFerbo, reOk), 12},
        {"close forms", id(13), 77, lParam(apFerbo, reOk), 13},
        {"change client", id(11), 77, lParam(apAll, reOk), 11},
        {"answer, module 5", id(14), 77, lParam(5, reOk), 0},
        {"unknown message", 0xC0FF, 77, lParam(apFlinta, reOk), 0},
        {"no message", 0, 77, lParam(apFlinta, reOk), 0},
    };
    for (const Case &c : cases) {
        quint32 msgId = 0, sender = 0;
        quint8 module = 0, status = 0;
        EXPECT_EQ(flinta->DecodeMessage(c.msg, c.wParam, c.lParam, own, msgId, sender, module, status), c.code)
            << c.what;
        // The raw message number is handed out even for rows that are ignored.
        EXPECT_EQ(msgId, c.msg) << c.what;
    }

    // The outs are set where the message carries a valid value, also when ignored.
    quint32 msgId = 0, sender = 5;
    // The presets 5, 9 and 9 make an out parameter that was left alone visible afterwards.
    quint8 module = 9, status = 9;
    // Sender 0x80000001 is negative and module 7 does not exist, so sender and module keep 5 and
    // 9. Status 3 is valid and is stored, although the message as a whole is ignored.
    EXPECT_EQ(flinta->DecodeMessage(id(1), 0x80000001u, lParam(7, 3), own, msgId, sender, module, status), 0);
    EXPECT_EQ(sender, 5u);
    EXPECT_EQ(module, 9);
    EXPECT_EQ(status, 3);

    // An answer stores a valid status in the answering module's slot.
    flinta->ResetAnswers(apUlmorat);
    EXPECT_EQ(flinta->DecodeMessage(id(14), 77, lParam(apUlmorat, reClientLoadError), own, msgId, sender, module,
                                    status),
              14);
    EXPECT_EQ(sender, 77u);
    EXPECT_EQ(module, apUlmorat);
    EXPECT_EQ(flinta->Answers[apUlmorat], reClientLoadError);
    // Status 7 is no valid status: the message is still recognised as an answer, but the slot
    // keeps the earlier load error and the awaited module stays the same.
    EXPECT_EQ(flinta->DecodeMessage(id(14), 77, lParam(apUlmorat, 7), own, msgId, sender, module, status), 14);
    EXPECT_EQ(flinta->Answers[apUlmorat], reClientLoadError);
    EXPECT_EQ(flinta->AwaitedAppId, apUlmorat);

    // In Ferbo the request for Flinta is no business of its own.
    auto ferbo = makeHandler(apFerbo);
    // The same message gave code 1 in the Flinta handler above; what counts is the AppId of the
    // handler that decodes it.
    EXPECT_EQ(ferbo->DecodeMessage(id(1), 77, lParam(apFlinta, reOk), own, msgId, sender, module, status), 0);
}

// Log columns have fixed widths: 32 characters for messages, 14 for modules and 21 for results.
// Longer names are cut, shorter ones filled with blanks, so the columns of the log stay aligned.
TEST_F(TavoProtocolTest, LogNamesArePaddedOrCut)
{
    auto handler = makeHandler(apDravell);
    EXPECT_EQ(handler->MessageIdToName(handler->MessageIds[WM_ZELTAVO_PREPARE_DISCONNECT_DATABASE]),
              QStringLiteral("WM_ZELTAVO_PREPARE_DISCONNECT_DA"));
    EXPECT_EQ(handler->MessageIdToName(handler->MessageIds[WM_ZELTAVO_ANSWER]),
              QStringLiteral("WM_ZELTAVO_ANSWER               "));
    // An unknown message keeps its number in the text, whereas an unknown module or result becomes
    // a blank column of full width.
    EXPECT_EQ(handler->MessageIdToName(123), QStringLiteral("Unknown message (123)           "));
    EXPECT_EQ(TZelTaVoMsgHandler::AppIdToName(apUlmorat), QStringLiteral("apUlmorat     "));
    EXPECT_EQ(TZelTaVoMsgHandler::AppIdToName(5), QString(14, u' '));
    EXPECT_EQ(TZelTaVoMsgHandler::ResultToName(reClientDoesNotExists), QStringLiteral("reClientDoesNotExists"));
    EXPECT_EQ(TZelTaVoMsgHandler::ResultToName(reNone), QStringLiteral("reNone               "));
    EXPECT_EQ(TZelTaVoMsgHandler::ResultToName(7), QString(21, u' '));
}

// Asking a module that does not run: false after the wait, and the log shows the request
// to the broadcast window, the wait and its empty result.
TEST_F(TavoProtocolTest, ModuleThatDoesNotRunAndTheLogOfTheWait)
{
    // The log and the wait are set up before the handler is made. The timeout is in milliseconds,
    // as the clock check below shows.
    writeCommonIni("[Debug]\r\nActive=1\r\nLogFilePath=" + dataFolder().toLocal8Bit()
                   + "\r\n[Settings]\r\nMessageTimeout=60\r\n");
    auto handler = makeHandler(apFerbo);
    ASSERT_EQ(handler->LogFileName(), dataFolder() + QStringLiteral("/tavolog.txt"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(handler->IsAppActive(4711, apFlinta));
    EXPECT_GE(clock.elapsed(), 60);

    const QStringList lines = QString::fromLatin1(TestSupport::readFile(handler->LogFileName()))
                                  .split(QStringLiteral("\r\n"));
    // Splitting after the last line end leaves an empty fifth element, which proves that the
    // fourth line was ended too.
    ASSERT_EQ(lines.size(), 5); // four lines, each ended
    EXPECT_EQ(lines[0], QStringLiteral("* AppActive"));
    // The first 19 characters of a log line are left out of the comparison. Receiver 65535 is the
    // broadcast window: the request goes out to everyone and names its target module in the
    // message.
    EXPECT_EQ(lines[1].mid(19), QStringLiteral(" apFerbo        WM_ZELTAVO_APP_ACTIVE            -> apFlinta       "
                                               "Result: reOk                  Receiver hwnd: 65535    Sender hwnd: 4711    "));
    // The 33 blanks are one separator and an empty message column of 32, since a wait has no
    // message of its own.
    EXPECT_EQ(lines[2].mid(19), QStringLiteral(" apFerbo       ") + QString(33, u' ') + QStringLiteral(" Wait for answer"));
    EXPECT_EQ(lines[3].mid(19), QStringLiteral(" apFerbo       ") + QString(33, u' ')
                                    + QStringLiteral(" <- apFlinta       Result: reNone               "));
    EXPECT_EQ(lines[4], QString());

    // No module runs: nobody refuses, nothing is shown.
    MessageBoxRecorder boxes;
    EXPECT_EQ(handler->CountRunningApps(4711), 0);
    // Silence counts as consent: a module that is not running must not stop the others from
    // closing.
    EXPECT_TRUE(handler->PrepareCloseApp(4711, apAll));
    EXPECT_EQ(boxes.texts(), QStringList());
    // Module 5 does not exist; a send to it throws and does not pass for a module that is silent.
    EXPECT_THROW(handler->SendAppMessage(4711, 5, WM_ZELTAVO_CLOSE_APP), TavoError);

    // A log that cannot be written fails the operation; the herd operations catch it.
    handler->LogFilePath = dataFolder() + QStringLiteral("/saknas");
    EXPECT_THROW(handler->IsAppActive(4711, apFlinta), TavoError);
    EXPECT_FALSE(handler->PrepareDisconnectDatabase(4711, apAll));
    EXPECT_FALSE(handler->ChangeClient(4711, apAll, 12));
    // The new herd is stored even though ChangeClient returned false, so a false result does not
    // mean that the old herd is still current.
    EXPECT_EQ(handler->GetCurrentClient(), 12);

    handler->LogFilePath.clear();
    // The slash is added to an empty folder as well, which places the log in the root folder.
    EXPECT_EQ(handler->LogFileName(), QStringLiteral("/tavolog.txt"));
}

TEST_F(TavoProtocolTest, WaitForAnswerEndsAtTheAwaitedModulesAgreement)
{
    auto handler = makeHandler(apDravell);
    const quint32 answer = handler->MessageIds[WM_ZELTAVO_ANSWER];
    // Plays the answering module by decoding an answer directly, without sockets. Sender 99
    // differs from the own window 1, otherwise the answer would be ignored as the program's own.
    const auto deliver = [&](quint8 module, quint8 status) {
        quint32 msgId = 0, sender = 0;
        quint8 m = 0, s = 0;
        handler->DecodeMessage(answer, 99, lParam(module, status), 1, msgId, sender, m, s);
    };

    handler->ResetAnswers(apFlinta);
    // The timer can fire only because WaitForAnswer keeps the event loop running. The answer comes
    // after about 20 ms, so ending far below the 5000 ms limit shows that agreement cut the wait
    // short.
    QTimer::singleShot(20, [&] { deliver(apFlinta, reOk); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(handler->WaitForAnswer(5000));
    EXPECT_LT(clock.elapsed(), 2000);

    // A refusal, or agreement from another module, does not end the wait early.
    handler->ResetAnswers(apFlinta);
    // Both answers arrive in the same timer call: the awaited module refuses and another one
    // agrees. Neither is enough, so the wait lasts its full 200 ms.
    QTimer::singleShot(10, [&] { deliver(apFlinta, reCloseDialog); deliver(apFerbo, reOk); });
    clock.restart();
    EXPECT_FALSE(handler->WaitForAnswer(200));
    EXPECT_GE(clock.elapsed(), 200);
    // The table is indexed by module number, Ferbo in slot 1 and Flinta in slot 2. Answers are
    // kept also from modules that are not awaited.
    EXPECT_EQ(handler->Answers, (std::array<quint8, 5>{reNone, reOk, reCloseDialog, reNone, reNone}));

    // Nothing is awaited from "all": that wait always runs out.
    handler->ResetAnswers(apAll);
    deliver(apAll, reOk);
    EXPECT_FALSE(handler->WaitForAnswer(0));

    // Sending an answer leaves the table of the program's own request alone; a request
    // starts a new one.
    handler->ResetAnswers(apFlinta);
    deliver(apFlinta, reOk);
    // A program may have to answer someone else while its own request is pending; clearing the
    // table here would lose the agreement already received.
    handler->SendAnswer(99, reOk);
    EXPECT_EQ(handler->AwaitedAppId, apFlinta);
    EXPECT_EQ(handler->Answers[apFlinta], reOk);
    handler->SendToWindow(99, WM_ZELTAVO_PREPARE_CLOSE_APP, 1, apUlmorat, reOk);
    EXPECT_EQ(handler->AwaitedAppId, apUlmorat);
    EXPECT_EQ(handler->Answers, (std::array<quint8, 5>{}));
}

TEST_F(TavoProtocolTest, RefusalTexts)
{
    auto handler = makeHandler(apDravell);
    MessageBoxRecorder boxes;
    // The source text is UTF-8, hence fromUtf8 at the comparison. The module name in each text
    // comes from the slot the status stands in.
    const std::pair<quint8, const char *> texts[] = {
        {reCloseDialog, "En öppen dialogruta måste stängas i Ferbo!"},
        {reCloseMDIChild, "Ett eller flera öppna fönster måste stängas i Ferbo!"},
        {reClientDoesNotExists, "Besättningen saknas i Ferbo!"},
        {reClientLoadError, "Fel vid byte av besättning i Ferbo!"},
        {reUnknownError, "Ett okänt fel har inträffat i Ferbo!"},
    };
    for (const auto &[status, text] : texts) {
        boxes.clear();
        handler->ResetAnswers(apFerbo);
        // Writing the slots directly tests the texts alone, apart from decoding and waiting.
        handler->Answers[apFerbo] = status;
        handler->Answers[apFlinta] = reCloseDialog; // not awaited: not shown
        handler->ShowRefusals(apFerbo);
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(text)});
        // value(0) gives a default entry when no box was shown, so a missing box fails the check
        // and does not index an empty list.
        EXPECT_EQ(boxes.shown().value(0).flags, Host::MbOk | Host::MbIconInformation);
    }

    // Silence from the awaited module shows nothing.
    boxes.clear();
    handler->ResetAnswers(apUlmorat);
    handler->ShowRefusals(apUlmorat);
    EXPECT_EQ(boxes.texts(), QStringList());

    // With nothing awaited, every refusal but the given module's, in module order.
    handler->ResetAnswers(apAll);
    // Slots 1 to 4 are Ferbo, Flinta, Ulmorat and Dravell. Flinta agreed and Ulmorat is the module
    // passed in, so of the four only Ferbo and Dravell are shown, in that order.
    handler->Answers = {reNone, reClientDoesNotExists, reOk, reUnknownError, reCloseMDIChild};
    handler->ShowRefusals(apUlmorat);
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Besättningen saknas i Ferbo!"),
                                          QStringLiteral("Ett eller flera öppna fönster måste stängas i Dravell!")}));
}

TEST_F(TavoProtocolTest, HerdNumbersFromTavoIni)
{
    auto handler = makeHandler(apDravell);
    // No tavo.ini exists yet: a missing file reads as herd 0.
    EXPECT_EQ(handler->GetCurrentClient(), 0);
    // The whole text must be a number: "12a" gives 0 and not 12, while blanks around a number are
    // accepted.
    const std::pair<const char *, int> cases[] = {{"12a", 0}, {"", 0}, {"111111", 111111}, {"  42 ", 42}};
    for (const auto &[text, herd] : cases) {
        // The key is written with the single byte E4 for the letter ä, so the file is Latin-1 and
        // not UTF-8. The same handler sees each rewrite, as the numbers are read from the file on
        // every call.
        writeCommonIni(QByteArray("[Aktuell]\r\nBes\xE4ttning=") + text + "\r\n[Ny]\r\nBes\xE4ttning=" + text + "\r\n");
        EXPECT_EQ(handler->GetCurrentClient(), herd) << text;
        EXPECT_EQ(handler->GetNewClient(), herd) << text;
    }
    // With nobody to refuse, a prepared herd stays in [Ny] and a change empties it.
    EXPECT_TRUE(handler->PrepareDeleteClient(1, apAll, 7));
    EXPECT_EQ(handler->GetNewClient(), 7);
    // Herd 8 passes through [Ny] while the others are asked, and ends up in [Aktuell] once nobody
    // has refused.
    EXPECT_TRUE(handler->ChangeClient(1, apAll, 8));
    EXPECT_EQ(handler->GetNewClient(), 0);
    // The default "-" tells an emptied key from a removed one: the key is still there, with
    // nothing after the equals sign.
    EXPECT_EQ(IniFile(commonIni()).ReadString(QStringLiteral("Ny"), QStringLiteral("Besättning"), QStringLiteral("-")),
              QString());
    EXPECT_EQ(handler->GetCurrentClient(), 8);
}

TEST_F(TavoProtocolTest, ActivatingAModuleWithoutProgramFile)
{
    auto handler = makeHandler(apDravell);
    MessageBoxRecorder boxes;
    // Without an entry in tavoinst.ini the program is looked for in the program folder under its
    // default name, here ulmora.
    handler->ActivateApp(1, apUlmorat);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Programfil saknas: '") + programFolder()
                                         + QStringLiteral("/ulmora'")});
    EXPECT_EQ(boxes.shown().value(0).flags, Host::MbOk | Host::MbIconError);

    // The handler already exists, so this also shows that the path is read when it is needed. The
    // blank in the path must survive, as it is part of the file name.
    writeInstIni("Ferbo=/inte/har/ferbo program\r\n");
    EXPECT_EQ(handler->ProgramFileOf(apFerbo), QStringLiteral("/inte/har/ferbo program"));
    boxes.clear();
    handler->ActivateApp(1, apFerbo);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Programfil saknas: '/inte/har/ferbo program'")});

    // A folder is no program file.
    QDir(programFolder()).mkdir(QStringLiteral("flinta"));
    boxes.clear();
    handler->ActivateApp(1, apFlinta);
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(TavoProtocolTest, DisabledMessagesSendAndRecogniseNothing)
{
    // Logging is switched on as well, so the missing log file at the end proves that a disabled
    // protocol does not even log its attempts.
    writeCommonIni("[Debug]\r\nDisableMessages=1\r\nActive=1\r\nLogFilePath=" + dataFolder().toLocal8Bit() + "\r\n");
    auto handler = makeHandler(apFlinta);
    ASSERT_TRUE(handler->MessagesDisabled);
    // With every number zero there is nothing a message could match.
    EXPECT_EQ(handler->MessageIds, (std::array<quint32, RequestCount + 1>{}));

    quint32 msgId = 0, sender = 0;
    quint8 module = 0, status = 0;
    EXPECT_EQ(handler->DecodeMessage(0xC001, 7, lParam(apFlinta, reOk), 1, msgId, sender, module, status), 0);
    MessageBoxRecorder boxes;
    EXPECT_EQ(handler->SendToWindow(BroadcastWindow, WM_ZELTAVO_ACTIVATE_APP, 1, apFlinta, reOk), 0);
    EXPECT_EQ(handler->BroadcastToApp(WM_ZELTAVO_CLOSE_APP, 1, apAll, reOk), 0);
    // Sending reports success, since nobody refused, while IsAppActive is false, since nobody
    // answered. A caller that asks for leave to close is therefore not held up.
    EXPECT_TRUE(handler->SendAppMessage(1, apAll, WM_ZELTAVO_CLOSE_APP));
    EXPECT_FALSE(handler->IsAppActive(1, apFerbo));
    EXPECT_EQ(handler->CountRunningApps(1), 0);
    // Ferbo has no program file here either, yet no box appears: the switch is tested before the
    // file is looked for.
    handler->ActivateApp(1, apFerbo);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_FALSE(QFile::exists(handler->LogFileName()));

    // A shell whose replies agree to everything, so a refusal to install the hook cannot come from
    // the shell.
    class NoShell : public TZelTaVoProgramShell {
        void BringToFront() override {}
        bool ModalDialogActive() override { return false; }
        bool CloseChildWindows() override { return true; }
        void CloseProgram() override {}
        bool DisconnectDatabase() override { return true; }
        bool RefreshClient() override { return true; }
        bool ClientExists(int) override { return true; }
        bool OpenClient(int) override { return true; }
    } shell;
    EXPECT_FALSE(handler->InstallMessageHook(&shell));
    // The hook must fail before the socket is created, or other programs would find a listener
    // that recognises nothing.
    EXPECT_FALSE(QFile::exists(TZelTaVoBus::ServerName(apFlinta)));
    handler->InstallMessageHook(nullptr);
}

TEST_F(TavoProtocolTest, SingleInstanceLockAndListening)
{
    auto first = makeHandler(apFerbo);
    EXPECT_EQ(first->MutexName(), QStringLiteral("Ferbo - Dravellen på PC"));
    ASSERT_TRUE(first->AcquireSingleInstance(TZelTaVoMsgHandler::ApplicationHandle()));
    EXPECT_TRUE(QFileInfo::exists(m_runtime.filePath(QStringLiteral("Ferbo - Dravellen på PC.lock"))));

    auto second = makeHandler(apFerbo);
    // The lock belongs to the handler and not to the process: a second handler for the same module
    // is turned away even here, while another module has a lock of its own.
    EXPECT_FALSE(second->AcquireSingleInstance(TZelTaVoMsgHandler::ApplicationHandle()));
    auto flinta = makeHandler(apFlinta);
    EXPECT_TRUE(flinta->AcquireSingleInstance(TZelTaVoMsgHandler::ApplicationHandle()));

    // The module's socket: in the runtime folder, for the user only; one listener a module.
    class Shell : public TZelTaVoProgramShell {
        void BringToFront() override {}
        bool ModalDialogActive() override { return false; }
        bool CloseChildWindows() override { return true; }
        void CloseProgram() override {}
        bool DisconnectDatabase() override { return true; }
        bool RefreshClient() override { return true; }
        bool ClientExists(int) override { return true; }
        bool OpenClient(int) override { return true; }
    } shell;
    ASSERT_TRUE(first->InstallMessageHook(&shell));
    const QFileInfo socket(TZelTaVoBus::ServerName(apFerbo));
    EXPECT_EQ(socket.absolutePath(), QFileInfo(m_runtime.path()).absoluteFilePath());
    // Masks out the owner's rights; what remains for group and others must be empty.
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_FALSE(second->InstallMessageHook(&shell));
    auto noModule = makeHandler(apAll);
    // The value for "all" names no module, so there is no socket it could listen on.
    EXPECT_FALSE(noModule->InstallMessageHook(&shell));
    // The shell is declared after the handlers and is destroyed before them, so it is unhooked
    // while it still exists.
    first->InstallMessageHook(nullptr);

    first.reset(); // the lock goes with the handler
    EXPECT_TRUE(second->AcquireSingleInstance(TZelTaVoMsgHandler::ApplicationHandle()));
}

} // namespace
