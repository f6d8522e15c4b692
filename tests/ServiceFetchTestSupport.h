#pragma once
// Test helpers for the fetch dialogs of the suite's programs: the installation's communication
// folder and a process readied for direct fetches from the test's web service.
#include "TavoDef.h"
#include "TestSupport.h"
#include "Vorkservice.h"
#include "core/HerdDatabasesTestSupport.h"

#include <QDir>
#include <QNetworkProxy>

// Makes the data folder's "komm" folder and names it as the installation's communication
// folder in tavoinst.ini; returns the folder.
inline QString AddCommunicationFolder(const HerdTest::Installation &suite)
{
    const QString comm = suite.dataFile(QStringLiteral("komm"));
    QDir().mkpath(comm);
    QByteArray ini = TestSupport::readFile(suite.programFile(QStringLiteral("tavoinst.ini")));
    ini.replace("[S\xF6kv\xE4gar]\r\n", "[S\xF6kv\xE4gar]\r\nKommData=" + comm.toLocal8Bit() + "\r\n");
    TestSupport::writeFile(suite.programFile(QStringLiteral("tavoinst.ini")), ini);
    return comm;
}

// The process talks straight to the test's web service: the service's namespace known, short
// timeouts, no proxy, and the program fetching through the web service.
inline void UseDirectServiceFetch(TTavoGlobals &tavo)
{
    RegisterVorkservice(DefaultServiceNamespace);
    SetProcessHttpTimeouts({5000, 5000, 5000});
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    tavo.SetWebServiceFetchMethod(0);
}
