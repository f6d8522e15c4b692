// The protocol between real processes: the test program asks as Dravell, helper programs
// play the other modules.
#include "IniFile.h"
#include "TavoMsgBus.h"
#include "TavoMsgShell.h"
#include "TavoProtocolTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace {

using TestSupport::MessageBoxRecorder;

// Adds to the shared fixture what the tests ask for again and again: the sender handle of this
// process, the herd number noted in a section of tavo.ini, and a wait for a module to come or go.
class TavoProtocolProcessTest : public TavoProtocolFixture {
protected:
    quint32 own() const { return TZelTaVoMsgHandler::ApplicationHandle(); }
    QString iniValue(const QString &section)
    {
        // The default text tells a missing key from an empty one: a test that expects an empty
        // string also demands that the key is there.
        return IniFile(commonIni()).ReadString(section, QStringLiteral("Besättning"), QStringLiteral("<saknas>"));
    }
    // Polls until the module answers (or stops answering) the "does it run" request.
    bool waitUntilRunning(TZelTaVoMsgHandler &asker, quint8 appId, bool running, int limitMs = 15000)
    {
        QElapsedTimer clock;
        clock.start();
        while (asker.IsAppActive(own(), appId) != running) {
            // The limit is checked after each unsuccessful question, so the module is asked at
            // least once, and the wait can run past the limit by the time one question takes.
            if (clock.elapsed() > limitMs)
                return false;
            QThread::msleep(50);
        }
        return true;
    }
};

// Follows one module through a second copy, a copy started with messages off, and a copy started
// after the first was killed.
TEST_F(TavoProtocolProcessTest, SecondCopyActivatesTheFirstAndEnds)
{
    QProcess *first = startModule(apFerbo);
    QProcess *second = startModule(apFerbo, {}, false);
    ASSERT_TRUE(second->waitForFinished(15000));
    // The helper ends with code 5 when it finds that its module already runs, which tells this end
    // from an ordinary one with code 0.
    EXPECT_EQ(second->exitCode(), 5);
    EXPECT_TRUE(lines(second).contains(QStringLiteral("SECOND")));
    EXPECT_TRUE(waitForLine(first, QStringLiteral("FRONT")));

    // Another module is no second copy.
    QProcess *flinta = startModule(apFlinta);
    EXPECT_EQ(lines(flinta), QStringList{QStringLiteral("READY")});

    // With the messages switched off, a second copy still ends, without a word to the first.
    writeCommonIni("[Debug]\r\nDisableMessages=1\r\n");
    // The switch is read when a handler is constructed, so it holds for this new copy but not for
    // the first, which was started before it.
    QProcess *third = startModule(apFerbo, {}, false);
    ASSERT_TRUE(third->waitForFinished(15000));
    EXPECT_EQ(third->exitCode(), 5);
    writeCommonIni("");
    auto asker = makeHandler(apDravell);
    EXPECT_TRUE(asker->IsAppActive(own(), apFerbo)); // the first has handled all it got
    // The one FRONT comes from the second copy; a word from the third would have made it two.
    EXPECT_EQ(lines(first).count(QStringLiteral("FRONT")), 1);

    // A copy that died leaves its lock and socket behind; the next copy takes both over.
    first->kill();
    // A killed process gets no chance to clean up, which is what leaves the lock and socket in
    // place. Its end must be awaited before the next question.
    ASSERT_TRUE(first->waitForFinished(5000));
    // The socket left behind must not make the dead module count as running.
    EXPECT_FALSE(asker->IsAppActive(own(), apFerbo));
    QProcess *next = startModule(apFerbo);
    EXPECT_EQ(lines(next), QStringList{QStringLiteral("READY")});
    EXPECT_TRUE(asker->IsAppActive(own(), apFerbo));
}

TEST_F(TavoProtocolProcessTest, RefusalStopsAtTheFirstModuleAndIsLogged)
{
    writeCommonIni("[Debug]\r\nActive=1\r\nLogFilePath=" + dataFolder().toLocal8Bit() + "\r\n");
    // The helper started with modal reports an open dialog, which makes Ferbo refuse any request
    // to close.
    QProcess *ferbo = startModule(apFerbo, {QStringLiteral("modal")});
    QProcess *ulmora = startModule(apUlmorat);
    auto asker = makeHandler(apDravell);
    ASSERT_TRUE(asker->LogActive);

    const auto running = asker->GetRunningApps(own());
    // The places in the array are the module numbers, so Ferbo is 1 and Ulmora 3. The asking
    // program does not count itself, hence 2 below.
    EXPECT_EQ(running, (std::array<bool, 5>{false, true, false, true, false}));
    EXPECT_EQ(asker->CountRunningApps(own()), 2);

    MessageBoxRecorder boxes;
    // The questions above were logged too; removing the file leaves only the lines of the refused
    // request.
    QFile::remove(asker->LogFileName());
    EXPECT_FALSE(asker->PrepareCloseApp(own(), apAll));
    // One box, although two modules run: the round ends with Ferbo's refusal.
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("En öppen dialogruta måste stängas i Ferbo!")});
    EXPECT_EQ(boxes.shown().first().flags, Host::MbOk | Host::MbIconInformation);

    // The log: markers, the request with its fixed-width fields, Ferbo's answer, the wait.
    const QString log = QString::fromLatin1(TestSupport::readFile(asker->LogFileName()));
    // The lines are not trimmed, since the padding at their ends is part of the format compared
    // below.
    const QStringList logLines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(logLines.contains(QStringLiteral("* SendAppMessage")));
    EXPECT_TRUE(logLines.contains(QStringLiteral("* AppActive")));
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    QStringList bodies;
    for (const QString &line : logLines) {
        if (line.startsWith(u'*'))
            continue;
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
        // Cuts off the time stamp just matched: 10 characters of date, a space, 8 of time and a
        // space make 20.
        bodies << line.mid(20);
    }
    // Each field is filled with spaces to a fixed width, the handles to 8 characters, so a changed
    // width breaks the comparison even when the words are the same.
    const QString request = QStringLiteral("apDravell      WM_ZELTAVO_PREPARE_CLOSE_APP     -> apFerbo        "
                                           "Result: reOk                  Receiver hwnd: 65535    Sender hwnd: ")
                            + QString::number(own()).leftJustified(8);
    EXPECT_TRUE(bodies.contains(request)) << log.toStdString();
    // In an answer both module fields name the one that answers. The receiver is the handle of the
    // asker, and the sender is Ferbo's process number.
    const QString answer = QStringLiteral("apFerbo        WM_ZELTAVO_ANSWER                -> apFerbo        "
                                          "Result: reCloseDialog         Receiver hwnd: ")
                           + QString::number(own()).leftJustified(8) + QStringLiteral(" Sender hwnd: ")
                           + QString::number(ferbo->processId()).leftJustified(8);
    EXPECT_TRUE(bodies.contains(answer)) << log.toStdString();
    // The 33 spaces stand in for the message name, which a wait does not have:
    // WM_ZELTAVO_PREPARE_CLOSE_APP has 28 characters and is filled up with 5 more.
    EXPECT_TRUE(bodies.contains(QStringLiteral("apDravell     ") + QString(33, u' ') + QStringLiteral(" Wait for answer")));
    EXPECT_TRUE(bodies.contains(QStringLiteral("apDravell     ") + QString(33, u' ')
                                + QStringLiteral(" <- apFerbo        Result: reCloseDialog        ")));
    EXPECT_FALSE(log.contains(QStringLiteral("WM_ZELTAVO_PREPARE_CLOSE_APP     -> apUlmorat")));

    // A new herd refused by Ferbo leaves [Ny] empty.
    boxes.clear();
    // The second refusal concerns a herd number; an empty value, not a missing key, is expected in
    // [Ny] afterwards.
    EXPECT_FALSE(asker->PrepareNewClient(own(), apAll, 123456));
    EXPECT_EQ(iniValue(QStringLiteral("Ny")), QString());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("En öppen dialogruta måste stängas i Ferbo!")});

    // Ulmora was never asked to close anything, and both still run.
    EXPECT_TRUE(asker->IsAppActive(own(), apUlmorat));
    // The missing line means something only because Ulmora has just answered, and so has taken
    // what was sent to it before.
    EXPECT_FALSE(lines(ulmora).contains(QStringLiteral("CLOSECHILD")));
    EXPECT_FALSE(lines(ferbo).contains(QStringLiteral("CLOSECHILD")));
    EXPECT_EQ(ferbo->state(), QProcess::Running);

    // Asked alone, Ulmora agrees and closes its windows.
    EXPECT_TRUE(asker->PrepareCloseApp(own(), apUlmorat));
    EXPECT_TRUE(waitForLine(ulmora, QStringLiteral("CLOSECHILD")));
}

// Despite its name the test begins with a refusal: Flinta keeps its windows open, and only the
// later requests are agreed to by all three.
TEST_F(TavoProtocolProcessTest, AllAgreeingEveryModuleIsToldAndActs)
{
    QProcess *ferbo = startModule(apFerbo);
    QProcess *flinta = startModule(apFlinta, {QStringLiteral("keepwindows")});
    QProcess *ulmora = startModule(apUlmorat);
    auto asker = makeHandler(apDravell);
    asker->CloseAppTimeout = 0;
    EXPECT_EQ(asker->CountRunningApps(own()), 3);

    MessageBoxRecorder boxes;
    EXPECT_FALSE(asker->PrepareCloseApp(own(), apAll)); // Flinta's windows stay open
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Ett eller flera öppna fönster måste stängas i Flinta!")});
    // Ferbo comes before Flinta and has already closed its windows when Flinta refuses; that is
    // not undone. Ulmora comes after and is not asked.
    EXPECT_TRUE(lines(ferbo).contains(QStringLiteral("CLOSECHILD")));
    EXPECT_FALSE(lines(ulmora).contains(QStringLiteral("CLOSECHILD")));

    boxes.clear();
    EXPECT_TRUE(asker->RefreshClient(own(), apAll));
    EXPECT_TRUE(asker->DisconnectDatabase(own(), apAll));
    // Closing must come last, since the modules end on it and could not take the other two
    // requests.
    EXPECT_TRUE(asker->CloseApp(own(), apAll));
    EXPECT_EQ(boxes.texts(), QStringList());
    for (QProcess *p : {ferbo, flinta, ulmora}) {
        // Waiting for the end first makes sure that everything the helper wrote is there when its
        // lines are read.
        ASSERT_TRUE(p->waitForFinished(15000));
        EXPECT_EQ(p->exitCode(), 0);
        const QStringList said = lines(p);
        for (const char *word : {"REFRESH", "DISCONNECT", "CLOSE"})
            EXPECT_TRUE(said.contains(QLatin1String(word))) << word;
    }
    EXPECT_EQ(asker->CountRunningApps(own()), 0);
    EXPECT_TRUE(asker->CloseApp(own(), apAll)); // nobody runs: nobody refuses
}

// Takes a herd change through its two steps: the preparation, which asks every module and notes
// the number in [Ny], and the change itself, which moves it to [Aktuell].
TEST_F(TavoProtocolProcessTest, HerdChangeThroughTavoIniReachesTheOthers)
{
    // Flinta knows the herd 111111 only, and Ulmora agrees to every herd but fails when it is to
    // open one.
    QProcess *flinta = startModule(apFlinta, {QStringLiteral("herds=111111")});
    QProcess *ulmora = startModule(apUlmorat, {QStringLiteral("openfails")});
    auto asker = makeHandler(apDravell);
    MessageBoxRecorder boxes;

    EXPECT_FALSE(asker->PrepareChangeClient(own(), apAll, 222222));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Besättningen saknas i Flinta!")});
    EXPECT_TRUE(lines(flinta).contains(QStringLiteral("EXISTS 222222")));
    // Flinta's no ends the round, so Ulmora is not asked whether it has the herd.
    EXPECT_FALSE(lines(ulmora).join(u' ').contains(QStringLiteral("EXISTS")));
    EXPECT_EQ(iniValue(QStringLiteral("Ny")), QString());

    boxes.clear();
    EXPECT_TRUE(asker->PrepareChangeClient(own(), apAll, 111111));
    EXPECT_EQ(iniValue(QStringLiteral("Ny")), QStringLiteral("111111"));
    EXPECT_EQ(asker->GetNewClient(), 111111);
    EXPECT_TRUE(lines(ulmora).contains(QStringLiteral("EXISTS 111111")));
    // Flinta lacks 333333 and still agrees, since a new herd need not exist yet. The number
    // replaces 111111 in [Ny].
    EXPECT_TRUE(asker->PrepareNewClient(own(), apFlinta, 333333));
    EXPECT_EQ(iniValue(QStringLiteral("Ny")), QStringLiteral("333333"));

    // Flinta opens the herd; Ulmora cannot, and [Aktuell] keeps the new herd.
    EXPECT_FALSE(asker->ChangeClient(own(), apAll, 111111));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Fel vid byte av besättning i Ulmoran!")});
    EXPECT_TRUE(lines(flinta).contains(QStringLiteral("OPEN 111111")));
    EXPECT_TRUE(lines(ulmora).contains(QStringLiteral("OPEN 111111")));
    EXPECT_EQ(iniValue(QStringLiteral("Aktuell")), QStringLiteral("111111"));
    // [Ny] is emptied even though one module failed, so no prepared change is left over.
    EXPECT_EQ(iniValue(QStringLiteral("Ny")), QString());
    EXPECT_EQ(asker->GetCurrentClient(), 111111);
}

// Dravell's own part of the protocol in the test program: agrees to everything.
class AgreeingShell : public TZelTaVoProgramShell {
public:
    void BringToFront() override {}
    // An open dialog would be a refusal, so this is the one answer that must be false for the
    // shell to agree.
    bool ModalDialogActive() override { return false; }
    bool CloseChildWindows() override { return true; }
    void CloseProgram() override {}
    bool DisconnectDatabase() override { return true; }
    bool RefreshClient() override { return true; }
    bool ClientExists(int) override { return true; }
    bool OpenClient(int) override { return true; }
};

// While Dravell waits for Ferbo, Ferbo asks Dravell whether it runs: Dravell answers from
// within its wait, and its own wait still gets Ferbo's answer.
TEST_F(TavoProtocolProcessTest, WaitingProgramAnswersOthersAndKeepsItsOwnAnswer)
{
    auto dravell = makeHandler(apDravell);
    AgreeingShell shell;
    ASSERT_TRUE(dravell->InstallMessageHook(&shell));
    QProcess *ferbo = startModule(apFerbo, {QStringLiteral("askback")});

    MessageBoxRecorder boxes;
    EXPECT_TRUE(dravell->PrepareCloseApp(own(), apFerbo));
    // The order shows the nesting: Ferbo gets its answer from Dravell (1, it runs) before it
    // closes its windows, while Dravell is still waiting inside PrepareCloseApp.
    EXPECT_EQ(lines(ferbo), (QStringList{QStringLiteral("READY"), QStringLiteral("DRAVELL 1"),
                                         QStringLiteral("CLOSECHILD")}));
    // Answers are kept by module number, and the exchange in between must change neither whom
    // Dravell waits for nor the answer it gets.
    EXPECT_EQ(dravell->AwaitedAppId, apFerbo);
    EXPECT_EQ(dravell->Answers[apFerbo], reOk);
    EXPECT_EQ(boxes.texts(), QStringList());
    // The shell is declared after the handler and so is destroyed before it; the hook is taken off
    // while the shell still lives.
    dravell->InstallMessageHook(nullptr);
}

// A program that does not take its messages (here: stopped) is passed over after a while
// and counts as not running; the others are still reached, and it recovers.
TEST_F(TavoProtocolProcessTest, HungModuleIsPassedOver)
{
    QProcess *ferbo = startModule(apFerbo);
    startModule(apUlmorat);
    auto asker = makeHandler(apDravell);
    // A stopped process keeps its socket open, so nothing fails at once as it does with a killed
    // one; only the time limit can end the wait.
    ASSERT_EQ(::kill(pid_t(ferbo->processId()), SIGSTOP), 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(asker->IsAppActive(own(), apFerbo));
    // The lower bound shows that the answer came from waiting the limit out. These checks do not
    // leave the test on failure, so the stopped process is still let go below.
    EXPECT_GE(clock.elapsed(), TZelTaVoBus::HungProgramLimitMs);
    EXPECT_TRUE(asker->IsAppActive(own(), apUlmorat));
    ASSERT_EQ(::kill(pid_t(ferbo->processId()), SIGCONT), 0);
    // Polled, since the woken process needs time before it answers again.
    EXPECT_TRUE(waitUntilRunning(*asker, apFerbo, true));
}

TEST_F(TavoProtocolProcessTest, ActivateStartsAModuleThatDoesNotRun)
{
    // The default program file of Ulmora in the program folder starts the helper as Ulmora.
    const QString program = m_program.filePath(QStringLiteral("ulmora"));
    // With exec the helper takes the place of the shell, so no shell process stays in between. The
    // 3 is Ulmora's module number. The output is thrown away, so this test can judge the helper by
    // its answers alone.
    TestSupport::writeFile(program, "#!/bin/sh\nexec '" + helper().toLocal8Bit() + "' '"
                                        + programFolder().toLocal8Bit() + "' 3 lifetime=30000 >/dev/null\n");
    // The file is started as a program and therefore needs the execute right, which is set here
    // after writing.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto asker = makeHandler(apDravell);
    EXPECT_FALSE(asker->IsAppActive(own(), apUlmorat));

    MessageBoxRecorder boxes;
    asker->ActivateApp(own(), apUlmorat);
    // ActivateApp does not wait until the started module can answer, so the test has to poll for
    // it.
    ASSERT_TRUE(waitUntilRunning(*asker, apUlmorat, true));
    asker->ActivateApp(own(), apUlmorat); // now it answers: nothing is started
    EXPECT_TRUE(asker->CloseApp(own(), apUlmorat));
    // Agreeing to close comes before the process is gone, hence a second wait, this time for
    // silence.
    EXPECT_TRUE(waitUntilRunning(*asker, apUlmorat, false));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(TavoProtocolProcessTest, DisabledMessagesMakeEveryOtherModuleCountAsNotRunning)
{
    // Ferbo is started before the switch is written and so has its messages on; the silence below
    // is the asker's doing alone.
    QProcess *ferbo = startModule(apFerbo);
    writeCommonIni("[Debug]\r\nDisableMessages=1\r\n");
    auto asker = makeHandler(apDravell);
    ASSERT_TRUE(asker->MessagesDisabled);
    MessageBoxRecorder boxes;

    EXPECT_FALSE(asker->IsAppActive(own(), apFerbo));
    EXPECT_EQ(asker->CountRunningApps(own()), 0);
    EXPECT_EQ(asker->GetRunningApps(own()), (std::array<bool, 5>{}));
    // With nobody reached there is nobody to refuse, so requests succeed, also the one for a herd
    // that no module was asked about.
    EXPECT_TRUE(asker->CloseApp(own(), apAll));
    EXPECT_TRUE(asker->PrepareChangeClient(own(), apAll, 111111));
    asker->ActivateApp(own(), apFerbo);
    // The lowest level is held to the switch as well: even a direct send to all windows gives 0.
    EXPECT_EQ(asker->SendToWindow(BroadcastWindow, WM_ZELTAVO_ACTIVATE_APP, own(), apFerbo, reOk), 0);
    EXPECT_EQ(boxes.texts(), QStringList());

    // Ferbo still runs and heard nothing of it.
    writeCommonIni("");
    // The first asker keeps the switch it read at its creation, so a new handler is needed to
    // reach Ferbo again.
    auto enabled = makeHandler(apDravell);
    EXPECT_TRUE(enabled->IsAppActive(own(), apFerbo));
    // ActivateApp would have brought a FRONT line had it got through; Ferbo's answer just before
    // shows that nothing is still on its way.
    EXPECT_EQ(lines(ferbo), QStringList{QStringLiteral("READY")});
    EXPECT_EQ(ferbo->state(), QProcess::Running);
}

} // namespace
