/*
 * Makes the callback-driven name lookup and TCP connect of Qt look like blocking calls, by running
 * a local event loop until an answer or a timer ends it. PingHost splits the address text, takes
 * the IP address from ResolveHost and then tries the connect. ResolveHost reports failure by
 * TavoError, which PingHost turns into false. The callbacks set a done flag before they quit the
 * loop, and runUntilQuit returns that flag to tell an answer from a timeout.
 */
#include "Pinger.h"

#include "Errors.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkInformation>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

// Runs the loop until it is quit or the time limit (when above 0) passes; true when it
// was quit in time.
bool runUntilQuit(QEventLoop &loop, int timeoutMs, bool &done)
{
    // A quit sent before exec has started is lost, so an answer that is already in must be caught
    // here.
    if (done) return true;
    QTimer timer;
    timer.setSingleShot(true);
    if (timeoutMs > 0) {
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done;
}

// True when the platform knows that the machine has no network at all. Without a backend
// that reports reachability nothing is known, and the connect attempt decides.
bool knownToBeOffline()
{
    // Static, so the backend is loaded at the first call only and the outcome kept for the rest of
    // the run.
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (!loaded || !QNetworkInformation::instance()) return false;
    return QNetworkInformation::instance()->reachability() == QNetworkInformation::Reachability::Disconnected;
}

QString notFoundText(const QString &hostName)
{
    return QStringLiteral("Kunde inte hitta värddator '%1'").arg(hostName);
}

} // namespace

QHostAddress ResolveHost(const QString &hostName, int timeoutMs)
{
    if (hostName.isEmpty()) throw TavoError(notFoundText(hostName));
    QHostAddress literal;
    // An address written in digits needs no lookup and no waiting.
    if (literal.setAddress(hostName)) return literal;

    QEventLoop loop;
    bool done = false;
    QHostInfo info;
    const int lookupId = QHostInfo::lookupHost(hostName, &loop, [&](const QHostInfo &result) {
        info = result;
        done = true;
        loop.quit();
    });
    if (!runUntilQuit(loop, timeoutMs, done)) {
        // Drops the late answer, whose callback refers to locals of this call.
        QHostInfo::abortHostLookup(lookupId);
        throw TavoError(notFoundText(hostName));
    }
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) throw TavoError(notFoundText(hostName));
    for (const QHostAddress &address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol) return address;
    return info.addresses().constFirst();
}

bool PingHost(const QString &host, quint16 defaultPort, int timeoutMs)
{
    QUrl authority;
    // "server:8080" gives host "server" and port 8080; plain "server" has no port, so defaultPort
    // is used.
    authority.setAuthority(host, QUrl::StrictMode);
    const QString hostName = authority.host();
    const int port = authority.port(defaultPort);
    if (!authority.isValid() || hostName.isEmpty() || port <= 0) return false;

    QHostAddress address;
    try {
        address = ResolveHost(hostName, timeoutMs);
    } catch (const TavoError &) {
        return false;
    }
    // Loopback works without any network, so it goes on to the connect.
    if (!address.isLoopback() && knownToBeOffline()) return false;

    QTcpSocket socket;
    QEventLoop loop;
    bool done = false;
    bool connected = false;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        connected = done = true;
        loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&] {
        done = true;
        loop.quit();
    });
    socket.connectToHost(address, quint16(port));
    runUntilQuit(loop, timeoutMs, done);
    // Also ends an attempt still under way after a timeout.
    socket.abort();
    return connected;
}
