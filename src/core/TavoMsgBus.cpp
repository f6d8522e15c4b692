/*
 * Carries messages between processes over local sockets in frames of 32 bytes, each request
 * answered first by an ack and then by a reply. Broadcast opens a connection for each module it
 * addresses, and Call writes the request and waits in a nested event loop. ReadFrames, on both
 * sides, sorts what arrives into acks, replies and incoming requests, and DispatchOne later hands
 * a request to the receiver function and writes its result back. ReadFrames and Detach finish by
 * waking the waits, which then test their conditions again. The list of running loops has no lock,
 * so all of this belongs on one thread.
 */
#include "TavoMsgBus.h"

#include "TavoMsgDefs.h"
#include "TavoMsgh.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <unistd.h>

namespace {

// A frame on the bus: eight 32-bit words, little-endian. The first marks the frame as one
// of ours, so that anything else talking to the socket is cut off at once.
constexpr quint32 kMagic = 0x314D5654; // "TVM1"
enum FrameType : quint32 { FrameRequest = 1, FrameAck = 2, FrameReply = 3 };
constexpr int kFrameWords = 8;
constexpr int kFrameSize = kFrameWords * 4;
// Spent inside waitForConnected, which blocks without running the event loop, so keep it short.
constexpr int kConnectLimitMs = 1000;

// The members follow words 1 to 7 of the wire frame; ReadFrames fills them by position, so their
// order must not change.
struct Frame {
    quint32 type = 0;
    quint32 seq = 0;
    quint32 from = 0;
    quint32 msg = 0;
    quint32 wParam = 0;
    quint32 lParam = 0;
    // Crosses the wire as an unsigned word: -1 is sent as 0xFFFFFFFF and cast back to -1.
    qint32 result = 0;
};

// Holds pointers to loops on the stack of TavoWaitUntil, each valid only between its append and
// removeOne; the innermost wait is last.
QList<QEventLoop *> &runningWaits()
{
    static QList<QEventLoop *> loops;
    return loops;
}

} // namespace

// The condition is tested before the clock, so a limit of 0 still gives true when it already
// holds. The limit covers all rounds together: with 5000 ms and a wake-up after 1200, the next
// round gets 3800.
bool TavoWaitUntil(const std::function<bool()> &done, qint64 limitMs, QEventLoop::ProcessEventsFlags flags)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = limitMs - clock.elapsed();
        if (limitMs >= 0 && left <= 0)
            return false;
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Capped at 2^30 ms, about 12 days, to fit the timer's int; a longer limit is simply armed
        // again on the next round.
        if (limitMs >= 0)
            deadline.start(int(qMin<qint64>(left, 1 << 30)));
        // No event is handled between the test of done() and exec, so a wake-up cannot slip in
        // unseen.
        runningWaits().append(&loop);
        loop.exec(flags);
        runningWaits().removeOne(&loop);
    }
    return true;
}

void TavoWakeWaits()
{
    // An outer wait ends once the inner ones have returned, then checks its own condition.
    for (QEventLoop *loop : runningWaits())
        loop->quit();
}

// Shared, because Call and DispatchOne may still hold a link after Detach has taken it out of
// m_links.
struct TZelTaVoBus::Link {
    QLocalSocket *socket = nullptr;
    // Bytes received that do not yet make up a whole frame.
    QByteArray buffer;
    quint32 peer = 0; // the handle of the program at the other end, from its frames
    // Counted per connection and raised before use, so the first request is 1; acks and replies
    // carry the same number back.
    quint32 nextSeq = 0;
    QSet<quint32> acked;
    QHash<quint32, qint32> replies;
    QList<Frame> incoming;
    // Once set, the socket must not be touched: Detach has handed it to deleteLater.
    bool closed = false;
};

TZelTaVoBus::TZelTaVoBus(quint32 ownHandle, Receiver receiver, QObject *parent)
    : QObject(parent), m_ownHandle(ownHandle), m_receiver(std::move(receiver))
{
}

// The signals are cut before abort, since a disconnected signal would run Detach and erase from
// m_links in the middle of this loop. The sockets are children of the bus and go with it.
TZelTaVoBus::~TZelTaVoBus()
{
    for (const auto &link : m_links) {
        QObject::disconnect(link->socket, nullptr, this, nullptr);
        link->closed = true;
        link->socket->abort();
    }
    if (m_server)
        m_server->close();
    TavoWakeWaits();
}

QString TZelTaVoBus::RuntimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

// The user id keeps two users' sockets apart when both fall back to a shared temporary folder. For
// user 1000 the name ends in "/tavo-1000-" and the module.
QString TZelTaVoBus::ServerName(quint8 appId)
{
    const QString module = appId <= MaxAppId ? QString(ModuleNames[appId]) : QString::number(appId);
    return RuntimeFolder() + QStringLiteral("/tavo-") + QString::number(::geteuid()) + u'-' + module;
}

// Once listening, the bus stays with its module: a second call gives true for the same module and
// false for another.
bool TZelTaVoBus::Listen(quint8 appId)
{
    const QString name = ServerName(appId);
    if (m_server)
        return m_listeningName == name;
    {
        // The probe has to come before removeServer, which would otherwise take the socket file
        // away from a running program.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(kConnectLimitMs)) {
            probe.abort();
            return false; // another copy of the module answers there
        }
    }
    QLocalServer::removeServer(name); // left behind by a program that died
    auto *server = new QLocalServer(this);
    // Takes effect only when set before listen().
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        qWarning().noquote() << "Kan inte ta emot meddelanden på" << name << ":" << server->errorString();
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            auto link = std::make_shared<Link>();
            link->socket = socket;
            // The server owns the sockets it hands out; with the bus as parent they no longer
            // depend on the server's lifetime.
            socket->setParent(this);
            Attach(link);
        }
    });
    m_server = server;
    m_listeningName = name;
    return true;
}

bool TZelTaVoBus::IsListening() const
{
    return m_server != nullptr;
}

std::shared_ptr<TZelTaVoBus::Link> TZelTaVoBus::Connect(const QString &serverName)
{
    auto *socket = new QLocalSocket(this);
    socket->connectToServer(serverName);
    if (!socket->waitForConnected(kConnectLimitMs)) {
        delete socket;
        return nullptr;
    }
    auto link = std::make_shared<Link>();
    link->socket = socket;
    Attach(link);
    return link;
}

void TZelTaVoBus::Attach(const std::shared_ptr<Link> &link)
{
    m_links.push_back(link);
    // The handlers hold the link weakly, so that one running late finds nothing instead of keeping
    // a dropped link alive.
    const std::weak_ptr<Link> weak = link;
    connect(link->socket, &QLocalSocket::readyRead, this, [this, weak] {
        if (auto l = weak.lock())
            ReadFrames(l);
    });
    connect(link->socket, &QLocalSocket::disconnected, this, [this, weak] {
        if (auto l = weak.lock())
            Detach(l);
    });
    connect(link->socket, &QLocalSocket::errorOccurred, this, [this, weak] {
        auto l = weak.lock();
        if (l && l->socket->state() != QLocalSocket::ConnectedState)
            Detach(l);
    });
    // Data that came before readyRead was connected gives no new signal, so it is read here.
    if (link->socket->bytesAvailable() > 0)
        ReadFrames(link);
}

// Callers pass a shared_ptr of their own; a reference to the element in m_links would die in the
// erase. The closed flag is set first, so a nested call returns at once.
void TZelTaVoBus::Detach(const std::shared_ptr<Link> &link)
{
    if (link->closed)
        return;
    link->closed = true;
    QObject::disconnect(link->socket, nullptr, this, nullptr);
    link->socket->abort();
    // Detach may be running inside a signal of this very socket, so it cannot be deleted on the
    // spot.
    link->socket->deleteLater();
    std::erase(m_links, link);
    TavoWakeWaits();
}

void TZelTaVoBus::Write(Link &link, quint32 type, quint32 seq, quint32 msg, quint32 wParam, quint32 lParam,
                        qint32 result)
{
    if (link.closed)
        return;
    const quint32 words[kFrameWords] = {kMagic, type, seq, m_ownHandle, msg, wParam, lParam, quint32(result)};
    QByteArray bytes(kFrameSize, Qt::Uninitialized);
    for (int i = 0; i < kFrameWords; ++i)
        qToLittleEndian(words[i], bytes.data() + 4 * i);
    link.socket->write(bytes);
    // Pushes the frame out now, so that an ack does not wait behind a handler that keeps the
    // program busy.
    link.socket->flush();
}

void TZelTaVoBus::ReadFrames(const std::shared_ptr<Link> &link)
{
    // Reads need not match frames: 40 bytes give one frame and leave 8 for the next call.
    link->buffer += link->socket->readAll();
    while (link->buffer.size() >= kFrameSize && !link->closed) {
        quint32 words[kFrameWords];
        for (int i = 0; i < kFrameWords; ++i)
            words[i] = qFromLittleEndian<quint32>(link->buffer.constData() + 4 * i);
        link->buffer.remove(0, kFrameSize);
        if (words[0] != kMagic) {
            Detach(link);
            break;
        }
        Frame f{words[1], words[2], words[3], words[4], words[5], words[6], qint32(words[7])};
        // SendToHandle finds the link by this handle, so a handler can answer its asker as soon as
        // the request has been read.
        link->peer = f.from;
        switch (f.type) {
        case FrameRequest: {
            // The ack tells the sender that this program is alive; the message itself is
            // handled from the event loop, so that a send made while handling it gets its
            // own reply signalled.
            Write(*link, FrameAck, f.seq, f.msg, 0, 0, 0);
            link->incoming.append(f);
            const std::weak_ptr<Link> weak = link;
            QMetaObject::invokeMethod(this, [this, weak] {
                if (auto l = weak.lock())
                    DispatchOne(l);
            }, Qt::QueuedConnection);
            break;
        }
        case FrameAck:
            link->acked.insert(f.seq);
            break;
        case FrameReply:
            link->replies.insert(f.seq, f.result);
            break;
        default:
            Detach(link);
            break;
        }
    }
    TavoWakeWaits();
}

void TZelTaVoBus::DispatchOne(const std::shared_ptr<Link> &link)
{
    if (link->incoming.isEmpty())
        return;
    // Taken out before the handler runs, because the handler may wait in a nested loop where the
    // next request is dispatched.
    const Frame f = link->incoming.takeFirst();
    qint32 result = 0;
    try {
        result = m_receiver(f.msg, f.wParam, f.lParam);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Fel vid hantering av meddelande:" << e.what();
    } catch (...) {
        qWarning().noquote() << "Okänt fel vid hantering av meddelande";
    }
    // Sent even after an exception, with result 0; the sender's second wait has no time limit and
    // would otherwise last until the connection closed.
    Write(*link, FrameReply, f.seq, f.msg, 0, 0, result);
}

// Waits twice: up to HungProgramLimitMs for a sign of life, then without limit for the reply. A
// reply that arrived just before the connection closed still counts, since replies is checked
// rather than closed.
bool TZelTaVoBus::Call(const std::shared_ptr<Link> &link, quint32 msg, quint32 wParam, quint32 lParam, qint32 &result)
{
    const quint32 seq = ++link->nextSeq;
    Write(*link, FrameRequest, seq, msg, wParam, lParam, 0);
    const auto flags = QEventLoop::ExcludeUserInputEvents;
    TavoWaitUntil([&] { return link->closed || link->acked.contains(seq) || link->replies.contains(seq); },
                  HungProgramLimitMs, flags);
    if (!link->acked.contains(seq) && !link->replies.contains(seq))
        return false; // gone, or hung: passed over
    TavoWaitUntil([&] { return link->closed || link->replies.contains(seq); }, -1, flags);
    link->acked.remove(seq);
    if (!link->replies.contains(seq))
        return false;
    result = link->replies.take(seq);
    return true;
}

int TZelTaVoBus::Broadcast(quint8 appId, quint32 msg, quint32 wParam, quint32 lParam)
{
    int took = 0;
    for (quint8 id = 1; id <= MaxAppId; ++id) {
        if (appId != apAll && id != appId)
            continue;
        const QString name = ServerName(id);
        if (name == m_listeningName)
            continue; // the sending program gets nothing
        const std::shared_ptr<Link> link = Connect(name);
        if (!link)
            continue;
        qint32 result = 0;
        if (Call(link, msg, wParam, lParam, result))
            ++took;
        // Dropped only after Call returns: the receiver sends its answer back over this link
        // before its reply.
        Detach(link);
    }
    return took;
}

// Searches from the newest link, so the latest open connection to a program is used. For the
// broadcast window the result is the number of programs that took the message.
qint32 TZelTaVoBus::SendToHandle(quint32 window, quint32 msg, quint32 wParam, quint32 lParam)
{
    if (window == BroadcastWindow)
        return Broadcast(apAll, msg, wParam, lParam);
    for (auto it = m_links.rbegin(); it != m_links.rend(); ++it) {
        if ((*it)->peer != window || (*it)->closed)
            continue;
        // Copied because Call runs the event loop, where links come and go and the iterator may
        // become invalid; the loop is left right after.
        const std::shared_ptr<Link> link = *it;
        qint32 result = 0;
        return Call(link, msg, wParam, lParam, result) ? result : 0;
    }
    return 0;
}
