// The message protocol between the suite's programs: decoding, sending and waiting for
// answers, which modules run, asking all of them and showing a refusal, starting a module,
// the herd hand-over through tavo.ini and the single-instance lock.
#include "Errors.h"
#include "HostServices.h"
#include "TavoMsgBus.h"
#include "TavoMsgShell.h"
#include "TavoMsgh.h"
#include "VersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>

namespace {

// The paths section is read through ReadInstIni with a module's name as key; the other two
// sections are in the common ini and share the herd key.
const QString kPathsSection = QStringLiteral("Sökvägar");
const QString kNew = QStringLiteral("Ny");
const QString kCurrent = QStringLiteral("Aktuell");
const QString kHerd = QStringLiteral("Besättning");

// Every program numbers the messages from their place in the list, so that a message has
// the same number in all of them, as registering the names would give.
constexpr quint32 kFirstMessageId = 0xC000;

// The blanks that stand for the message name in the lines of a wait.
const QString kWaitGap = QString(33, u' ');

// Gives 0 for text that is missing, not a whole number or too large for an int: "12" gives 12,
// "12a" gives 0.
int herdFrom(const QString &text)
{
    bool ok = false;
    const int herd = text.toInt(&ok);
    return ok ? herd : 0;
}

} // namespace

// Must run before anything is sent or InstallMessageHook is called, since both give up without
// m_bus. Code 14, the answer, becomes 0xC00E.
void TZelTaVoMsgHandler::RegisterMessages()
{
    for (int code = 1; code <= RequestCount; ++code)
        MessageIds[code] = kFirstMessageId + quint32(code);
    m_bus = std::make_unique<TZelTaVoBus>(ApplicationHandle(), [this](quint32 msg, quint32 wParam, quint32 lParam) {
        return ReceiveMessage(msg, wParam, lParam);
    });
}

quint32 TZelTaVoMsgHandler::ApplicationHandle()
{
    // Process ids stay below 2^22 on Linux, so the moved value cannot be another's.
    const auto pid = quint32(QCoreApplication::applicationPid());
    // Pid 65535 becomes 0x4000FFFF. The added bit leaves the sign bit clear, which DecodeMessage
    // requires of a sender's handle.
    return pid == BroadcastWindow ? 0x40000000u | pid : pid;
}

// Splits a message into its parts and gives its request code, or 0 when this program is not to act
// on it. An out parameter is set only if its part is in range, and that also happens when the
// result is 0, so callers must initialise them.
int TZelTaVoMsgHandler::DecodeMessage(quint32 msg, quint32 wParam, quint32 lParam, quint32 ownHandle,
                                      quint32 &msgId, quint32 &senderHandle, quint8 &moduleId, quint8 &status)
{
    msgId = msg;
    const bool senderValid = qint32(wParam) >= 0;
    if (senderValid)
        senderHandle = wParam;
    // The high half is the module and the low half the status: 0x00030001 is module 3 with status
    // 1.
    const quint32 module = lParam >> 16;
    const quint32 result = lParam & 0xFFFF;
    const bool moduleValid = module <= MaxAppId;
    const bool statusValid = result <= MaxResult;
    if (moduleValid)
        moduleId = quint8(module);
    if (statusValid)
        status = quint8(result);

    if (MessagesDisabled || !senderValid || wParam == ownHandle)
        return 0; // the program's own messages are ignored
    int code = 0;
    for (int c = 1; c <= RequestCount && code == 0; ++c) {
        if (msg != 0 && MessageIds[c] == msg)
            code = c;
    }
    switch (code) {
    // These two are meant for one module, so the others give 0 even when the message was sent to
    // every program.
    case WM_ZELTAVO_APP_ACTIVE:
    case WM_ZELTAVO_ACTIVATE_APP:
        return moduleValid && module == AppId ? code : 0;
    case WM_ZELTAVO_ANSWER:
        if (!moduleValid)
            return 0;
        // For an answer the module field names the program that answers. An unknown status leaves
        // the table alone, but the message still counts as an answer.
        if (statusValid) {
            Answers[module] = quint8(result);
            TavoWakeWaits();
        }
        return code;
    default:
        return code; // 3-13 by the message alone; 0 for any other message
    }
}

// In a request moduleId is the module asked; in an answer it is the module answering. The result
// comes from the bus and tells nothing of the status, which arrives as a message of its own.
qint32 TZelTaVoMsgHandler::SendToWindow(quint32 window, TZelTaVoRequest message, quint32 wParam, quint8 moduleId,
                                        quint8 status)
{
    if (MessagesDisabled || !m_bus)
        return 0;
    if (message < 1 || message > RequestCount)
        throw TavoError(QStringLiteral("Okänt meddelande: %1").arg(int(message)));
    // An answer belongs to the asker's request; the table of this program's own request
    // stays, so that a wait running while the program answers someone else still sees
    // the answer it waits for.
    if (message != WM_ZELTAVO_ANSWER)
        ResetAnswers(moduleId);
    const quint32 msgId = MessageIds[message];
    // WriteLog throws when the log cannot be written, and then the message is not sent.
    if (LogActive)
        WriteLog(SendLogLine(window, msgId, wParam, moduleId, status));
    // Packed as DecodeMessage unpacks it: status 2 from module 3 gives 3 * 65536 + 2 = 196610.
    return m_bus->SendToHandle(window, msgId, wParam, quint32(status) + quint32(moduleId) * 65536u);
}

// Gives 1 whether or not a program took the message; whether the module agreed is learned from
// WaitForAnswer.
qint32 TZelTaVoMsgHandler::BroadcastToApp(TZelTaVoRequest message, quint32 wParam, quint8 targetAppId, quint8 status)
{
    if (MessagesDisabled || !m_bus)
        return 0;
    if (message < 1 || message > RequestCount)
        throw TavoError(QStringLiteral("Okänt meddelande: %1").arg(int(message)));
    // Must come before the broadcast: answers arrive while Broadcast is still waiting, and a later
    // reset would wipe them.
    ResetAnswers(targetAppId);
    const quint32 msgId = MessageIds[message];
    if (LogActive)
        WriteLog(SendLogLine(BroadcastWindow, msgId, wParam, targetAppId, status));
    m_bus->Broadcast(targetAppId, msgId, wParam, quint32(status) + quint32(targetAppId) * 65536u);
    return 1;
}

// Carries this program's own module, so that the asker files the status in the right place of its
// table.
void TZelTaVoMsgHandler::SendAnswer(quint32 window, quint8 status)
{
    SendToWindow(window, WM_ZELTAVO_ANSWER, ApplicationHandle(), AppId, status);
}

// There is one table for one request at a time; starting a new request discards the answers to the
// one before, so they must be used first.
void TZelTaVoMsgHandler::ResetAnswers(quint8 appId)
{
    AwaitedAppId = appId;
    Answers.fill(reNone);
}

// Only reOk ends the wait. A refusal is kept in the table, but the wait runs out its time and
// gives false. With apAll awaited the condition cannot hold, which is why SendAppMessage goes
// module by module.
bool TZelTaVoMsgHandler::WaitForAnswer(int timeoutMs)
{
    if (LogActive)
        WriteLog(LogLinePrefix() + kWaitGap + QStringLiteral(" Wait for answer"));
    // Often true at once, since the broadcast returns after the receiver has sent its answer. A
    // negative timeout is raised to 0, because TavoWaitUntil would take it as no limit.
    const bool answered = TavoWaitUntil(
        [this] { return AwaitedAppId != apAll && AwaitedAppId <= MaxAppId && Answers[AwaitedAppId] == reOk; },
        qMax(timeoutMs, 0));
    if (LogActive) {
        // 0xFF lies outside ResultNames, so the log field is left blank.
        const quint32 status = AwaitedAppId <= MaxAppId ? Answers[AwaitedAppId] : 0xFF;
        WriteLog(LogLinePrefix() + kWaitGap + QStringLiteral(" <- ") + AppIdToName(AwaitedAppId)
                 + QStringLiteral(" Result: ") + ResultToName(status));
    }
    return answered;
}

// ownHandle travels as the sender, and the answer is sent to it. A program listening as appId
// itself gets false, because a broadcast passes over its own socket.
bool TZelTaVoMsgHandler::IsAppActive(quint32 ownHandle, quint8 appId)
{
    if (MessagesDisabled || appId > MaxAppId)
        return false;
    if (LogActive)
        WriteLog(QStringLiteral("* AppActive"));
    BroadcastToApp(WM_ZELTAVO_APP_ACTIVE, ownHandle, appId, reOk);
    return WaitForAnswer(MessageTimeout);
}

// The modules are asked one after the other because they share the answer table. Each one that
// does not answer costs a full MessageTimeout. Place 0 stays false.
std::array<bool, MaxAppId + 1> TZelTaVoMsgHandler::GetRunningApps(quint32 ownHandle)
{
    std::array<bool, MaxAppId + 1> running{};
    for (quint8 id = 1; id <= MaxAppId; ++id)
        running[id] = IsAppActive(ownHandle, id);
    return running;
}

// A listening program does not count itself, so 0 means that no other module answered.
int TZelTaVoMsgHandler::CountRunningApps(quint32 ownHandle)
{
    if (MessagesDisabled)
        return 0;
    const auto running = GetRunningApps(ownHandle);
    return int(std::count(running.begin(), running.end(), true));
}

// Modules that do not run are skipped and do not stand in the way, and with messages disabled the
// result is true, so the caller can go on alone. If 1, 2 and 3 run and 2 refuses, 1 has already
// acted on the message, 3 gets nothing and the result is false.
bool TZelTaVoMsgHandler::SendAppMessage(quint32 ownHandle, quint8 targetAppId, TZelTaVoRequest message)
{
    if (MessagesDisabled)
        return true;
    if (targetAppId > MaxAppId)
        throw TavoError(QStringLiteral("Okänd modul: %1").arg(targetAppId));
    if (LogActive)
        WriteLog(QStringLiteral("* SendAppMessage"));
    // Asked before the first send, because every question to a module resets the answer table.
    const auto running = GetRunningApps(ownHandle);
    for (quint8 id = 1; id <= MaxAppId; ++id) {
        if ((targetAppId != apAll && id != targetAppId) || !running[id])
            continue;
        BroadcastToApp(message, ownHandle, id, reOk);
        if (!WaitForAnswer(MessageTimeout)) {
            // The refusal has to be shown before another request clears the table.
            ShowRefusals(id);
            return false; // the remaining modules get nothing
        }
    }
    return true;
}

// After a request to one module only that module's refusal is shown, and appId plays no part.
// After a request to apAll it is the module to leave out.
void TZelTaVoMsgHandler::ShowRefusals(quint8 appId)
{
    const auto show = [this](quint8 id) {
        const quint8 status = Answers[id];
        // A module that did not answer in time has reNone, so the user sees no box for it.
        if (status > MaxResult || RefusalTexts()[status].isEmpty())
            return; // no answer, or agreed
        Host::ShowMessageBox(RefusalTexts()[status] + QString(ModuleNames[id]) + u'!', QString(),
                             Host::MbOk | Host::MbIconInformation);
    };
    if (AwaitedAppId != apAll) {
        if (AwaitedAppId <= MaxAppId)
            show(AwaitedAppId);
        return;
    }
    for (quint8 id = 0; id <= MaxAppId; ++id) {
        if (id != appId)
            show(id);
    }
}

// An entry in the ini wins over the default, which joins folder and file name without adding a
// separator. Ids outside 1 to MaxAppId give an empty name, which IsAppInstalled turns into false.
QString TZelTaVoMsgHandler::ProgramFileOf(quint8 appId) const
{
    if (appId < 1 || appId > MaxAppId)
        return QString();
    return ReadInstIni(kPathsSection, ModuleNames[appId], GetProgramFolder() + QString(ProgramFiles[appId]));
}

bool TZelTaVoMsgHandler::IsAppInstalled(quint8 appId) const
{
    const QFileInfo file(ProgramFileOf(appId));
    return file.isFile() && file.isExecutable();
}

// Asks the module to come forward first and starts its program only when no agreement arrives
// within MessageTimeout.
void TZelTaVoMsgHandler::ActivateApp(quint32 ownHandle, quint8 appId)
{
    if (MessagesDisabled || appId < 1 || appId > MaxAppId)
        return;
    if (LogActive)
        WriteLog(QStringLiteral("* ActivateApp"));
    BroadcastToApp(WM_ZELTAVO_ACTIVATE_APP, ownHandle, appId, reOk);
    if (WaitForAnswer(MessageTimeout))
        return;
    const QString file = ProgramFileOf(appId);
    if (IsAppInstalled(appId)) {
        // Started on its own; it reports itself on the bus once it runs.
        QProcess::startDetached(file, QStringList());
    } else {
        Host::ShowMessageBox(QStringLiteral("Programfil saknas: '") + file + u'\'', QString(),
                             Host::MbOk | Host::MbIconError);
    }
}

// Asks only. The receivers close their child windows now but keep running until CloseApp is sent.
bool TZelTaVoMsgHandler::PrepareCloseApp(quint32 ownHandle, quint8 targetAppId)
{
    return SendAppMessage(ownHandle, targetAppId, WM_ZELTAVO_PREPARE_CLOSE_APP);
}

// True means that the programs have agreed, not that they have ended: each answers first and
// closes after CloseAppTimeout.
bool TZelTaVoMsgHandler::CloseApp(quint32 ownHandle, quint8 targetAppId)
{
    return SendAppMessage(ownHandle, targetAppId, WM_ZELTAVO_CLOSE_APP);
}

bool TZelTaVoMsgHandler::RefreshClient(quint32 ownHandle, quint8 targetAppId)
{
    return SendAppMessage(ownHandle, targetAppId, WM_ZELTAVO_REFRESH_CLIENT);
}

// Gives false where the close and refresh calls let an exception through, for instance when the
// log cannot be written.
bool TZelTaVoMsgHandler::PrepareDisconnectDatabase(quint32 ownHandle, quint8 targetAppId)
{
    try {
        return SendAppMessage(ownHandle, targetAppId, WM_ZELTAVO_PREPARE_DISCONNECT_DATABASE);
    } catch (...) {
        return false;
    }
}

// Modules reached before a failure stay disconnected; nothing here connects them again.
bool TZelTaVoMsgHandler::DisconnectDatabase(quint32 ownHandle, quint8 targetAppId)
{
    try {
        return SendAppMessage(ownHandle, targetAppId, WM_ZELTAVO_DISCONNECT_DATABASE);
    } catch (...) {
        return false;
    }
}

// The message has no room for a herd number, so it goes through [Ny] in the common ini and must be
// written before the message is sent. After agreement the entry stays until ChangeClient empties
// it; after a refusal or an error it is emptied here.
bool TZelTaVoMsgHandler::PrepareClient(quint32 ownHandle, quint8 targetAppId, int herd, TZelTaVoRequest message)
{
    bool agreed = false;
    try {
        WriteCommonIni(kNew, kHerd, QString::number(herd));
        agreed = SendAppMessage(ownHandle, targetAppId, message);
    } catch (...) {
        agreed = false;
    }
    if (!agreed) {
        try {
            WriteCommonIni(kNew, kHerd, QString());
        } catch (...) {
            // The refusal is the answer; a herd left in [Ny] is replaced by the next change.
        }
    }
    return agreed;
}

bool TZelTaVoMsgHandler::PrepareChangeClient(quint32 ownHandle, quint8 targetAppId, int herd)
{
    return PrepareClient(ownHandle, targetAppId, herd, WM_ZELTAVO_PREPARE_CHANGE_CLIENT);
}

// Receivers treat this as a request to close their windows and do not look up the herd, which need
// not exist yet.
bool TZelTaVoMsgHandler::PrepareNewClient(quint32 ownHandle, quint8 targetAppId, int herd)
{
    return PrepareClient(ownHandle, targetAppId, herd, WM_ZELTAVO_PREPARE_NEW_CLIENT);
}

// Receivers agree to this without any check, so false comes from a missing answer or an error.
bool TZelTaVoMsgHandler::PrepareDeleteClient(quint32 ownHandle, quint8 targetAppId, int herd)
{
    return PrepareClient(ownHandle, targetAppId, herd, WM_ZELTAVO_PREPARE_DELETE_CLIENT);
}

// [Aktuell] must be written before the message, because receivers read the herd to open from
// there. It keeps the new herd even when a module could not open it.
bool TZelTaVoMsgHandler::ChangeClient(quint32 ownHandle, quint8 targetAppId, int herd)
{
    try {
        WriteCommonIni(kNew, kHerd, QString());
        WriteCommonIni(kCurrent, kHerd, QString::number(herd));
        return SendAppMessage(ownHandle, targetAppId, WM_ZELTAVO_CHANGE_CLIENT);
    } catch (...) {
        return false;
    }
}

int TZelTaVoMsgHandler::GetCurrentClient() const
{
    return herdFrom(ReadCommonIni(kCurrent, kHerd, QString()));
}

// Read by a receiver while it answers a request to change herd; 0 when no herd is proposed.
int TZelTaVoMsgHandler::GetNewClient() const
{
    return herdFrom(ReadCommonIni(kNew, kHerd, QString()));
}

// The shell is stored even when the result is false. Passing null makes the program stop answering
// requests, though answers to its own are still recorded.
bool TZelTaVoMsgHandler::InstallMessageHook(TZelTaVoProgramShell *shell)
{
    m_shell = shell;
    if (!shell || MessagesDisabled || !m_bus || AppId < 1 || AppId > MaxAppId)
        return false;
    return m_bus->Listen(AppId);
}

// The result tells only whether the message was recognised. Answers need nothing more here, since
// DecodeMessage has already stored them.
qint32 TZelTaVoMsgHandler::ReceiveMessage(quint32 msg, quint32 wParam, quint32 lParam)
{
    quint32 msgId = 0;
    quint32 sender = 0;
    quint8 moduleId = 0;
    quint8 status = 0;
    const int code = DecodeMessage(msg, wParam, lParam, ApplicationHandle(), msgId, sender, moduleId, status);
    if (code >= 1 && code < WM_ZELTAVO_ANSWER && m_shell)
        AnswerRequest(code, sender);
    // Code 0 also covers a request meant for another module, so the shell may be offered those
    // too.
    if (code == 0 && m_shell && !MessagesDisabled && wParam != ApplicationHandle()) {
        try {
            return m_shell->OtherMessage(msg) ? 1 : 0;
        } catch (...) {
            return 0;
        }
    }
    return code != 0 ? 1 : 0;
}

// The dialog is checked first, so that no window is closed while the user is in the middle of one.
quint8 TZelTaVoMsgHandler::AnswerCloseRequest()
{
    if (m_shell->ModalDialogActive())
        return reCloseDialog;
    return m_shell->CloseChildWindows() ? reOk : reCloseMDIChild;
}

// Sends one answer per request, after the switch, so that an exception in the shell also reaches
// the asker, as reUnknownError. Codes without work of their own keep reOk.
void TZelTaVoMsgHandler::AnswerRequest(int code, quint32 sender)
{
    quint8 status = reOk;
    bool closeAfterAnswer = false;
    try {
        switch (code) {
        case WM_ZELTAVO_ACTIVATE_APP:
            m_shell->BringToFront();
            break;
        case WM_ZELTAVO_PREPARE_CLOSE_APP:
        case WM_ZELTAVO_PREPARE_DISCONNECT_DATABASE:
        case WM_ZELTAVO_PREPARE_NEW_CLIENT:
        case WM_ZELTAVO_PREPARE_CLOSE_FORMS:
            status = AnswerCloseRequest();
            break;
        case WM_ZELTAVO_CLOSE_APP:
            closeAfterAnswer = true;
            break;
        case WM_ZELTAVO_DISCONNECT_DATABASE:
            status = m_shell->DisconnectDatabase() ? reOk : reUnknownError;
            break;
        case WM_ZELTAVO_REFRESH_CLIENT:
            status = m_shell->RefreshClient() ? reOk : reUnknownError;
            break;
        // The herd is looked up before any window is closed, so a request for a missing herd
        // leaves the user's windows open.
        case WM_ZELTAVO_PREPARE_CHANGE_CLIENT:
            if (m_shell->ModalDialogActive())
                status = reCloseDialog;
            else if (!m_shell->ClientExists(GetNewClient()))
                status = reClientDoesNotExists;
            else
                status = AnswerCloseRequest();
            break;
        case WM_ZELTAVO_CHANGE_CLIENT:
            // Caught here so that the asker is told the herd could not be opened, instead of
            // getting the general error from the outer catch.
            try {
                status = m_shell->OpenClient(GetCurrentClient()) ? reOk : reClientLoadError;
            } catch (...) {
                status = reClientLoadError;
            }
            break;
        case WM_ZELTAVO_CLOSE_FORMS:
            // A shell that does not want this treated like the prepare request closes nothing, and
            // the answer is still reOk.
            if (m_shell->AnswerCloseFormsAsPrepare()) status = AnswerCloseRequest();
            break;
        default: // 1, 10: agreed
            break;
        }
    } catch (...) {
        status = reUnknownError;
    }
    // The asker is still waiting in Call on the connection the request came by, and that is how
    // the answer finds it.
    SendAnswer(sender, status);
    if (closeAfterAnswer) {
        // By a timer, so that the answer has reached the asker before the program ends.
        QTimer::singleShot(CloseAppTimeout, m_bus.get(), [this] {
            // Checked again because InstallMessageHook may have replaced the shell by null while
            // the timer ran.
            if (m_shell)
                m_shell->CloseProgram();
        });
    }
}

// Names the lock file, so all copies of one module must arrive at the same text.
QString TZelTaVoMsgHandler::MutexName() const
{
    const QString module = AppId <= MaxAppId ? QString(ModuleNames[AppId]) : QString();
    return module + QStringLiteral(" - ") + QString::fromUtf8(VersionInfo::ProductName);
}

// The lock is held as long as m_instanceLock exists, and a repeated call gives true. False means
// that another copy holds it and has been asked to come forward. RegisterMessages must have run,
// or that request is not sent.
bool TZelTaVoMsgHandler::AcquireSingleInstance(quint32 ownHandle)
{
    if (m_instanceLock)
        return true;
    const QString folder = TZelTaVoBus::RuntimeFolder();
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(folder + u'/' + MutexName() + QStringLiteral(".lock"));
    lock->setStaleLockTime(0); // only a lock whose program has died is taken over
    if (lock->tryLock(0)) {
        m_instanceLock = std::move(lock);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return true; // no lock can be made here; better a second copy than no program
    // Goes to every module's socket, but only the one whose id matches AppId acts on it. The first
    // copy is reached because this one is not listening under that name.
    SendToWindow(BroadcastWindow, WM_ZELTAVO_ACTIVATE_APP, ownHandle, AppId, reOk);
    return false;
}
