/*
 * Turns each operation of the service into one HTTP exchange: the parameters become a SOAP
 * envelope, the envelope is posted, and the result text comes back or a TavoError is raised. The
 * public operations only name their parameters and hand them to invoke, which uses BuildEnvelope
 * for the request and ParseAnswer, on top of parseEnvelope, for the answer. The namespace used in
 * both the envelope and the SOAP action comes from one process-wide registration that fills itself
 * at first use. The time-outs are process-wide as well and are copied once per call, so they have
 * to be set before the call they are meant for.
 */
#include "Vorkservice.h"

#include "Errors.h"
#include "IniFile.h"
#include "TavoMsgh.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <optional>

namespace {

const QString kSoapEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kXsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kXsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// An empty optional means that nothing is registered yet, which VorkserviceInfo tests. As a static
// inside a function it exists by the time it is first asked for, whatever the order in which other
// globals are set up.
std::optional<VorkserviceRegistration> &registration()
{
    static std::optional<VorkserviceRegistration> value;
    return value;
}

// Shared by all vorkserviceSoap objects of the process. ProcessHttpTimeouts gives out a copy, so a
// change made during a call does not touch that call's limits.
HttpTimeouts &processTimeouts()
{
    static HttpTimeouts value;
    return value;
}

// What an answer envelope holds.
struct ParsedAnswer {
    enum Kind { Result, Fault, Invalid } kind = Invalid;
    QString text; // the result, the fault's text, or what is wrong with the document
};

// Reads the fault element's children up to its end; the text of faultstring.
QString readFaultString(QXmlStreamReader &reader)
{
    QString faultString;
    // Depth 1 is directly inside the fault element, whose start tag the caller has already read. A
    // faultstring nested in another child sits at depth 2 or more and is passed over. The fault's
    // own end tag brings the depth to 0 and ends the loop; a parse error ends it too, because
    // atEnd is then true, and the text found so far is returned.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 1 && reader.name() == QLatin1String("faultstring")) {
                faultString = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                continue; // readElementText stops on the element's end
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return faultString;
}

// Reads the document once from front to back and lets the first fault or result decide. The flags
// enforce the nesting order: a response counts only after Body, a result only after its response.
// Body and Fault must be in the envelope namespace, while response and result are matched by local
// name in any namespace. Failures are returned as a kind rather than thrown, because invoke wants
// to look for a fault in an error answer without raising for the other kinds.
ParsedAnswer parseEnvelope(const QString &operation, const QByteArray &body)
{
    // An empty answer has no document at all; the parser of the service's other clients
    // reports that in these words, and the error translation knows them.
    if (body.trimmed().isEmpty())
        return {ParsedAnswer::Invalid, QStringLiteral("XML document must have a top level element.")};

    // For the operation Validate the two names are ValidateResponse and ValidateResult.
    const QString responseName = operation + QStringLiteral("Response");
    const QString resultName = operation + QStringLiteral("Result");
    QXmlStreamReader reader(body);
    bool inBody = false;
    bool inResponse = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        if (reader.namespaceUri() == kSoapEnvelopeNs && reader.name() == QLatin1String("Body")) {
            inBody = true;
        } else if (inBody && reader.namespaceUri() == kSoapEnvelopeNs && reader.name() == QLatin1String("Fault")) {
            QString text = readFaultString(reader);
            // The text becomes the message of a TavoError, so a fault without a faultstring gets a
            // general one.
            if (text.isEmpty()) text = QStringLiteral("Servern rapporterade ett fel utan förklaring.");
            return {ParsedAnswer::Fault, text};
        } else if (inBody && reader.name() == responseName) {
            inResponse = true;
        } else if (inResponse && reader.name() == resultName) {
            // Markup inside the result is flattened to its text. If the document breaks off within
            // the element the reader reports an error, and the partial text is dropped for the
            // Invalid answer below.
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (reader.hasError()) break;
            return {ParsedAnswer::Result, text};
        }
    }
    // This test comes before the one for a missing result; otherwise a response cut short would
    // pass as an empty but successful answer.
    if (reader.hasError())
        return {ParsedAnswer::Invalid,
                QStringLiteral("Svaret från servern kunde inte läsas (%1).").arg(reader.errorString())};
    // A response without a result element carries a null text.
    if (inResponse) return {ParsedAnswer::Result, QString()};
    // The document is well formed but holds neither a fault nor this operation's response, for
    // instance the response of another operation.
    return {ParsedAnswer::Invalid, QStringLiteral("Servern gav inget svar på %1.").arg(operation)};
}

// The phase numbers are those of invoke: 0 connecting, 1 sending, anything else receiving. limitMs
// is the limit that ran out, which differs from phase to phase.
QString timeoutText(int phase, qint32 limitMs)
{
    switch (phase) {
    case 0: return QStringLiteral("Tidsgränsen för anslutning till servern (%1 ms) gick ut.").arg(limitMs);
    case 1: return QStringLiteral("Tidsgränsen för att skicka till servern (%1 ms) gick ut.").arg(limitMs);
    default: return QStringLiteral("Servern svarade inte inom tidsgränsen (%1 ms).").arg(limitMs);
    }
}

QString networkErrorText(const QNetworkReply &reply, const QUrl &url)
{
    // Without an HTTP response the attribute is empty and gives 0, so the error code below
    // decides. A status of 400 or more means that the server was reached and did answer, and then
    // the status is the better description.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        const QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // An empty reason phrase would leave "HTTP-status 404 ."; the replacement turns that into
        // "HTTP-status 404.".
        return QStringLiteral("Servern svarade med HTTP-status %1 %2.").arg(status).arg(reason).replace(
            QStringLiteral(" ."), QStringLiteral("."));
    }
    switch (reply.error()) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Kunde inte hitta värddator '%1'").arg(url.host());
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("Kunde inte ansluta till servern '%1' (%2).").arg(url.host(), reply.errorString());
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Serverns certifikat kunde inte godkännas (%1).").arg(reply.errorString());
    default:
        return QStringLiteral("Fel vid kommunikation med servern (%1).").arg(reply.errorString());
    }
}

// Deleter for the reply pointer in invoke. The event loop deletes the object later, since a
// network reply must not be destroyed while one of its signals may still be being delivered.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

void RegisterVorkservice(const QString &namespaceUri)
{
    // Assigning to a filled optional overwrites the value in place, so references handed out by
    // VorkserviceInfo stay valid and show the new namespace.
    registration() = VorkserviceRegistration{namespaceUri, QStringLiteral("utf-8"), namespaceUri + u'/', true};
}

const VorkserviceRegistration &VorkserviceInfo()
{
    // The optional is never emptied again, so the installation's setting is read here at most
    // once. A namespace registered by the program beforehand keeps that read from happening at
    // all.
    if (!registration()) RegisterVorkservice(ReadServiceNamespace(ZelTaVoMsgHandler));
    return *registration();
}

QString ReadServiceNamespace(const TZelTaVoMsgHandler *handler)
{
    // A null handler and a TavoError both lead to the default; an exception of another type goes
    // on to whoever asked for the registration.
    if (!handler) return DefaultServiceNamespace;
    try {
        return handler->ReadInstIni(QStringLiteral("Standard"), QStringLiteral("WebServiceNamespace"),
                                    DefaultServiceNamespace);
    } catch (const TavoError &) {
        return DefaultServiceNamespace;
    }
}

QString SoapActionFor(const QString &operation) { return VorkserviceInfo().soapActionBase + operation; }

HttpTimeouts ProcessHttpTimeouts() { return processTimeouts(); }
void SetProcessHttpTimeouts(const HttpTimeouts &timeouts) { processTimeouts() = timeouts; }

vorkserviceSoap::vorkserviceSoap(QString url) : m_url(std::move(url)), m_network(new QNetworkAccessManager)
{
    // Never follow a redirect from https to plain http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

vorkserviceSoap::~vorkserviceSoap() { delete m_network; }

// The writer escapes the values, so "<" or "&" in a parameter stays text and cannot break the
// document. Parameter elements carry the service's namespace, like the operation element around
// them.
QByteArray vorkserviceSoap::BuildEnvelope(const QString &namespaceUri, const QString &operation,
                                          const Parameters &parameters)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    // Declarations written before the first start tag are put on the next element, so all three
    // prefixes end up on Envelope.
    writer.writeNamespace(kXsiNs, QStringLiteral("xsi"));
    writer.writeNamespace(kXsdNs, QStringLiteral("xsd"));
    writer.writeNamespace(kSoapEnvelopeNs, QStringLiteral("soap"));
    writer.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
    writer.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
    // The start tag of Body is still open here, so the default namespace is declared on Body. The
    // operation and its parameters belong to that namespace and are therefore written without a
    // prefix.
    writer.writeDefaultNamespace(namespaceUri);
    writer.writeStartElement(namespaceUri, operation);
    for (const auto &[name, value] : parameters) writer.writeTextElement(namespaceUri, name, value);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError()) throw TavoError(QStringLiteral("Anropet %1 kunde inte byggas.").arg(operation));
    return bytes;
}

// A fault and an unreadable answer both become a TavoError. A response without a result element is
// no failure and gives a null string, which callers have to test for themselves.
QString vorkserviceSoap::ParseAnswer(const QString &operation, const QByteArray &body)
{
    const ParsedAnswer answer = parseEnvelope(operation, body);
    if (answer.kind != ParsedAnswer::Result) throw TavoError(answer.text);
    return answer.text;
}

// Posts one request and waits in a local event loop until the reply finishes or the timer aborts
// it. The outcome is then judged in a fixed order: time-out, plain success, SOAP fault, and last
// the HTTP or network error.
QString vorkserviceSoap::invoke(const QString &operation, const Parameters &parameters)
{
    const VorkserviceRegistration &info = VorkserviceInfo();
    const QUrl url(m_url);
    // Validity alone is not enough: a text such as "server/service" is a valid relative QUrl, but
    // it has neither scheme nor host to connect to.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty())
        throw TavoError(QStringLiteral("Ogiltig adress till webbtjänsten: %1").arg(m_url));

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    // SOAP 1.1 has the action as a quoted string, so the quotation marks are part of the header
    // value.
    request.setRawHeader("SOAPAction", '"' + SoapActionFor(operation).toUtf8() + '"');
    const QByteArray body = BuildEnvelope(info.namespaceUri, operation, parameters);
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network->post(request, body));

    // One timer watches the phase the request is in: connecting (until the first bytes
    // of the request go out), sending (until the request is out) and receiving (restarted
    // by every piece of the answer).
    const HttpTimeouts limits = ProcessHttpTimeouts();
    int phase = 0;
    qint32 limit = 0;
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    // Records the phase and its limit for timeoutText and restarts the one timer. With a limit of
    // 0 or less the timer is stopped, which also ends the limit of the phase before.
    auto enter = [&](int newPhase, qint32 ms) {
        phase = newPhase;
        limit = ms;
        if (ms > 0)
            timer.start(ms);
        else
            timer.stop();
    };
    enter(0, limits.connectMs);
    // The timer is the context object of these connections. The reply lives on after this function
    // until its deferred deletion, so the connections must go away with the timer, before the
    // locals that the lambdas capture by reference.
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &timer, [&](qint64 sent, qint64) {
        // The phase test lets only the first sent bytes start the send limit. Later progress
        // reports neither restart it nor lead back from receiving to sending.
        if (phase == 0 && sent > 0) enter(1, limits.sendMs);
    });
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &timer, [&] { enter(2, limits.receiveMs); });
    // Each sign of an answer starts the count again: with a limit of 300000 ms, pieces arriving
    // 200 seconds apart never run into it, however long the whole answer takes.
    auto received = [&] { enter(2, limits.receiveMs); };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &timer, received);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &timer, received);
    QObject::connect(&timer, &QTimer::timeout, reply.get(), [&] {
        // Set before abort, because abort finishes the reply and the code after the loop must be
        // able to tell a time-out from a network error.
        timedOut = true;
        reply->abort();
    });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished sends no further signal, and quit has no effect on a loop
    // that is not running, so entering the loop then would wait for ever. Timers and other
    // non-input events of the program still run meanwhile.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    // Comes first because an aborted reply also carries an error code, which would give a less
    // exact text. phase and limit still describe the wait that ran out.
    if (timedOut) throw TavoError(timeoutText(phase, limit));
    const QByteArray answer = reply->readAll();
    if (reply->error() == QNetworkReply::NoError) return ParseAnswer(operation, answer);
    // A SOAP fault comes with an HTTP error status; its own text says more than the status.
    const ParsedAnswer parsed = parseEnvelope(operation, answer);
    // Only a fault is taken from the body of a failed request. A body that parses as a result, or
    // not at all, gives way to the description of the HTTP or network error.
    if (parsed.kind == ParsedAnswer::Fault) throw TavoError(parsed.text);
    throw TavoError(networkErrorText(*reply, url));
}

QString vorkserviceSoap::GetRitsaRet(const QString &UID, const QString &PWD)
{
    return invoke(QStringLiteral("GetRitsaRet"), {{QStringLiteral("UID"), UID}, {QStringLiteral("PWD"), PWD}});
}

QString vorkserviceSoap::GetRitsaErr(const QString &UID, const QString &PWD)
{
    return invoke(QStringLiteral("GetRitsaErr"), {{QStringLiteral("UID"), UID}, {QStringLiteral("PWD"), PWD}});
}

// The number travels as decimal text, so a SCRNR of 7 is sent as "7".
QString vorkserviceSoap::ritsadbstp004(const QString &UID, const QString &PWD, const QString &strInFileName,
                                       const QString &strOutFileName, const QString &strData, int SCRNR)
{
    return invoke(QStringLiteral("ritsadbstp004"),
                  {{QStringLiteral("UID"), UID},
                   {QStringLiteral("PWD"), PWD},
                   {QStringLiteral("strInFileName"), strInFileName},
                   {QStringLiteral("strOutFileName"), strOutFileName},
                   {QStringLiteral("strData"), strData},
                   {QStringLiteral("SCRNR"), QString::number(SCRNR)}});
}

QString vorkserviceSoap::Validate(const QString &UID, const QString &PWD)
{
    return invoke(QStringLiteral("Validate"), {{QStringLiteral("UID"), UID}, {QStringLiteral("PWD"), PWD}});
}

// Takes one Token where ritsadbstp004 takes UID and PWD; the remaining parameters have the same
// names and order.
QString vorkserviceSoap::Tokenritsadbstp004(const QString &Token, const QString &strInFileName,
                                            const QString &strOutFileName, const QString &strData, int SCRNR)
{
    return invoke(QStringLiteral("Tokenritsadbstp004"),
                  {{QStringLiteral("Token"), Token},
                   {QStringLiteral("strInFileName"), strInFileName},
                   {QStringLiteral("strOutFileName"), strOutFileName},
                   {QStringLiteral("strData"), strData},
                   {QStringLiteral("SCRNR"), QString::number(SCRNR)}});
}

QString vorkserviceSoap::TokenValidate(const QString &Token)
{
    return invoke(QStringLiteral("TokenValidate"), {{QStringLiteral("Token"), Token}});
}

// Same parameter list as ritsadbstp004, sent under another operation name, which also changes the
// SOAP action and the answer elements looked for.
QString vorkserviceSoap::MNritsadbstp004(const QString &UID, const QString &PWD, const QString &strInFileName,
                                         const QString &strOutFileName, const QString &strData, int SCRNR)
{
    return invoke(QStringLiteral("MNritsadbstp004"),
                  {{QStringLiteral("UID"), UID},
                   {QStringLiteral("PWD"), PWD},
                   {QStringLiteral("strInFileName"), strInFileName},
                   {QStringLiteral("strOutFileName"), strOutFileName},
                   {QStringLiteral("strData"), strData},
                   {QStringLiteral("SCRNR"), QString::number(SCRNR)}});
}
