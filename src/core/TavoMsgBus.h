#pragma once
// The local message bus between the suite's programs, the stand-in for window messages
// sent synchronously from one program to another.
//
// - A program that answers requests listens on a local socket named after the user and its
//   module, in the user's runtime folder (QStandardPaths::RuntimeLocation). The socket is
//   made with QLocalServer::UserAccessOption, so only programs of the same user reach it;
//   a request from another user is never seen.
// - A program sends by connecting to the socket of a module. A send is synchronous: it
//   returns when the receiver has handled the message (or has gone away). While it waits,
//   the sender's event loop keeps running without user input, so the sender handles
//   messages that reach it meanwhile, among them the receiver's answer, which travels back
//   over the same connection before the receiver's reply.
// - A receiver that does not take a message within HungProgramLimitMs is passed over, so a
//   hung program does not stop the others; one that has taken it may take as long as it
//   needs (its handler may show a dialog).
// - A program's handle on the bus is its process id, never the broadcast window.
#include <QEventLoop>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

// Runs the event loop until done() is true or limitMs has passed (no limit when negative);
// the result is done(). WakeWaits() makes every running wait check done() again.
bool TavoWaitUntil(const std::function<bool()> &done, qint64 limitMs,
                   QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
void TavoWakeWaits();

class TZelTaVoBus : public QObject {
    Q_OBJECT
public:
    // Handles a message that reached this program and gives its result.
    using Receiver = std::function<qint32(quint32 msg, quint32 wParam, quint32 lParam)>;

    static constexpr int HungProgramLimitMs = 5000;

    TZelTaVoBus(quint32 ownHandle, Receiver receiver, QObject *parent = nullptr);
    ~TZelTaVoBus() override;

    // The user's runtime folder, where the sockets and the single-instance locks live.
    static QString RuntimeFolder();
    // The full name of a module's socket (1-4).
    static QString ServerName(quint8 appId);

    // Starts listening as the module. False when another program already listens as it
    // or the socket cannot be made; a socket left behind by a program that died is reused.
    bool Listen(quint8 appId);
    bool IsListening() const;

    // Delivers the message to the program of the module (to every running program for
    // module 0), one after the other, each synchronously. This program itself gets
    // nothing. Gives the number of programs that took the message.
    int Broadcast(quint8 appId, quint32 msg, quint32 wParam, quint32 lParam);

    // Delivers the message synchronously to one window: the broadcast window stands for
    // every other program; another handle reaches the program with that handle when it is
    // connected to this one (an asker waiting for an answer always is). Gives the
    // receiver's result, 0 when the window was not reached.
    qint32 SendToHandle(quint32 window, quint32 msg, quint32 wParam, quint32 lParam);

private:
    struct Link;
    std::shared_ptr<Link> Connect(const QString &serverName);
    void Attach(const std::shared_ptr<Link> &link);
    void Detach(const std::shared_ptr<Link> &link);
    void ReadFrames(const std::shared_ptr<Link> &link);
    void DispatchOne(const std::shared_ptr<Link> &link);
    bool Call(const std::shared_ptr<Link> &link, quint32 msg, quint32 wParam, quint32 lParam, qint32 &result);
    void Write(Link &link, quint32 type, quint32 seq, quint32 msg, quint32 wParam, quint32 lParam, qint32 result);

    quint32 m_ownHandle;
    Receiver m_receiver;
    QLocalServer *m_server = nullptr;
    QString m_listeningName;
    std::vector<std::shared_ptr<Link>> m_links;
};
