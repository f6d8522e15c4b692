#pragma once
// The SOAP interface of the central web service, vorkserviceSoap: SOAP 1.1 messages in
// document style over HTTP POST, envelopes written with QXmlStreamWriter and answers read
// with QXmlStreamReader.
//
// Every operation takes the service's namespace URI as the namespace of its request and
// answer elements; the SOAP action is the namespace URI, "/" and the operation's name. The
// namespace is a setting of the installation (tavoinst.ini [Standard]
// WebServiceNamespace); the interface is registered with it once, when the program starts,
// or at its first use.
//
// A call waits for the answer with the event loop running (user input to the windows is
// held back meanwhile) and within the process's time-outs: connect, send and receive,
// each in milliseconds, a value of 0 or less meaning no limit. The receive time-out
// counts from the request's end and again from every piece of the answer that arrives.
//
// An https address is used as it stands: certificates are verified, and a redirect to a
// plain http address is not followed.
//
// The credentials (UID, PWD, Token) travel only in the request body; nothing here logs or
// keeps them.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class TZelTaVoMsgHandler;
class QNetworkAccessManager;

// The installation default of the service's namespace URI.
inline const QString DefaultServiceNamespace = QStringLiteral("http://tavo.tornlid.se/vorkservice");

struct VorkserviceRegistration {
    QString namespaceUri;
    QString encoding;       // "utf-8"
    QString soapActionBase; // namespace URI + "/", followed by the operation's name
    bool documentStyle = true;
};

// Registers the interface with the namespace URI (again: the new one replaces the old).
void RegisterVorkservice(const QString &namespaceUri);
// The registration; at the first call without one, the interface is registered with the
// namespace of the installation (through the program's message handler, else the default).
const VorkserviceRegistration &VorkserviceInfo();
// tavoinst.ini [Standard] WebServiceNamespace; the default when missing or unreadable.
QString ReadServiceNamespace(const TZelTaVoMsgHandler *handler);
// The SOAP action of an operation.
QString SoapActionFor(const QString &operation);

// The process-wide time-outs of the service's HTTP requests, in milliseconds; five
// minutes each until a client sets others.
struct HttpTimeouts {
    qint32 connectMs = 300000;
    qint32 sendMs = 300000;
    qint32 receiveMs = 300000;
};
HttpTimeouts ProcessHttpTimeouts();
void SetProcessHttpTimeouts(const HttpTimeouts &timeouts);

class vorkserviceSoap {
public:
    // url: the service address (".../vorkservice.asmx").
    explicit vorkserviceSoap(QString url);
    ~vorkserviceSoap();
    vorkserviceSoap(const vorkserviceSoap &) = delete;
    vorkserviceSoap &operator=(const vorkserviceSoap &) = delete;

    const QString &Url() const { return m_url; }

    // Each gives the operation's result text. A failure (no connection, a time-out, an
    // HTTP error, a SOAP fault, an answer that is not the operation's) raises TavoError
    // whose text is the fault's text or a Swedish description.
    QString GetRitsaRet(const QString &UID, const QString &PWD);
    QString GetRitsaErr(const QString &UID, const QString &PWD);
    QString ritsadbstp004(const QString &UID, const QString &PWD, const QString &strInFileName,
                          const QString &strOutFileName, const QString &strData, int SCRNR);
    QString Validate(const QString &UID, const QString &PWD);
    QString Tokenritsadbstp004(const QString &Token, const QString &strInFileName,
                               const QString &strOutFileName, const QString &strData, int SCRNR);
    QString TokenValidate(const QString &Token);
    QString MNritsadbstp004(const QString &UID, const QString &PWD, const QString &strInFileName,
                            const QString &strOutFileName, const QString &strData, int SCRNR);

    using Parameters = QList<QPair<QString, QString>>;
    // The request envelope of an operation with its parameters in order.
    static QByteArray BuildEnvelope(const QString &namespaceUri, const QString &operation,
                                    const Parameters &parameters);
    // The result text of an operation's answer envelope; raises TavoError with the
    // fault's text for a SOAP fault, and for a document that is no such answer.
    static QString ParseAnswer(const QString &operation, const QByteArray &body);

private:
    QString invoke(const QString &operation, const Parameters &parameters);

    QString m_url;
    QNetworkAccessManager *m_network;
};
