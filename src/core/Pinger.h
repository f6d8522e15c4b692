#pragma once
// The reachability test of the central service's server, run before a SOAP exchange.
//
// The server counts as reachable when its name resolves and a TCP connection to the
// service's port opens within the time limit. When the platform reports the machine as
// cut off from every network (QNetworkInformation), a server other than this machine
// counts as unreachable at once. Nothing is sent on the connection; it is closed again.
//
// Both wait with the event loop running (user input to the windows held back).
#include <QHostAddress>
#include <QString>

// The address of the host name: its first IPv4 address, else its first address. Raises
// TavoError "Kunde inte hitta värddator '<name>'" when the name does not resolve or has
// no address, or when resolving takes longer than timeoutMs (0 or less: no limit).
QHostAddress ResolveHost(const QString &hostName, int timeoutMs = 0);

// host: a host name or address, optionally followed by ":" and a port (as a service
// address names it, "[...]" around an IPv6 address); without a port, defaultPort.
// timeoutMs limits the resolving and the connect each (0 or less: no limit).
bool PingHost(const QString &host, quint16 defaultPort, int timeoutMs);
