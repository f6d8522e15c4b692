#pragma once
// The managed transport of the central service: a component that performs a whole
// exchange by itself and leaves its results as files in the caller's folder, the answer
// file, ritsa.ret (the service's return text) and ritsa.err (its error text). The client
// only looks at which of those files exist afterwards.
//
// It reaches the service through the same SOAP interface and HTTP client as the SOAP
// transport, at the service address of the installation (tavoinst.ini [Standard]
// WebServiceURL), within the process's HTTP time-outs. Unlike the SOAP transport it makes
// no reachability test of its own.
//
// Every operation raises TavoError on failure: the text of the service's fault, a
// Swedish description of a failed connection or file, or the communication message for
// an answer that reports an error.
#include <QString>

class TZelTaVoMsgHandler;

class CoManagedClass {
public:
    // The identities under which the component is known to the programs.
    static inline const QString ClassId = QStringLiteral("{A69B1256-95C4-3022-82DF-82860EE6DC56}");
    static inline const QString InterfaceId = QStringLiteral("{11D4441D-FDB0-3BC4-8E82-5ACB04E0DF2C}");

    // Takes the service address from the installation through the handler; raises
    // TavoError when there is no handler.
    explicit CoManagedClass(const TZelTaVoMsgHandler *handler);
    explicit CoManagedClass(QString serviceUrl);

    const QString &ServiceUrl() const { return m_serviceUrl; }

    // Dravell's and Ulmora's fetch. Sends the request; writes a non-blank answer to
    // folder + strOutFileName; a non-blank error text of the service goes to ritsa.err and
    // is the result; otherwise with getReturn the return text is asked for, a non-blank
    // one written to ritsa.ret and given as the result. folder ends in a separator.
    QString Fetch(const QString &UID, const QString &PWD, const QString &strData, const QString &strInFileName,
                  const QString &strOutFileName, qint32 SCRNR, bool getReturn, const QString &folder);

    // Ferbo's send of the file (UTF-8) at sendFile under the name "pcinvit.dat", with the
    // reply file's full name as the out-file name. The error text goes to ritsa.err in the
    // reply file's folder and is the result; otherwise the return text goes to ritsa.ret
    // there and is the result.
    QString Send(const QString &UID, const QString &PWD, const QString &sendFile, const QString &replyFile,
                 qint32 SCRNR);

private:
    QString m_serviceUrl;
};
