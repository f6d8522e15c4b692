/*
 * Collects each connection's bytes until one HTTP request is complete, reads the operation and its
 * parameters from the XML, records them and sends the reply set for that operation. A test fills
 * the replies before the client calls and looks at the requests afterwards. Everything runs on
 * signals of one thread, so no locking is needed, but nothing is answered unless the event loop
 * runs. A connection serves one request and is closed after the reply.
 */
#pragma once
// A small HTTP server of the tests' own on 127.0.0.1 that plays the central service: it
// answers each SOAP operation with a canned reply and records every request it got.
// It runs in the test's thread; the client's waits keep the event loop running, so it
// answers while the client waits.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamReader>

#include <memory>

namespace WebServiceTest {

struct Request {
    QByteArray soapAction;
    QString operation;
    QMap<QString, QString> parameters;
    QByteArray body;
};

struct Reply {
    // Hang records the request and leaves the connection open without a reply, for testing the
    // client's timeout. HttpStatus sends a page that is not SOAP.
    enum Kind { Result, Fault, Hang, HttpStatus } kind = Result;
    QString text;    // the result or the fault's text
    int status = 0;  // for HttpStatus
};

inline Reply result(const QString &text) { return {Reply::Result, text, 0}; }
inline Reply fault(const QString &text) { return {Reply::Fault, text, 0}; }
inline Reply hang() { return {Reply::Hang, QString(), 0}; }
inline Reply httpStatus(int status) { return {Reply::HttpStatus, QString(), status}; }

class SoapServer {
public:
    SoapServer()
    {
        // Port 0 lets the system pick a free port, so parallel runs do not collide; ask port() for
        // the one chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // One buffer for each connection, shared with the handler below, which keeps it
                // alive as long as the socket's connection to it exists.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    serve(socket, *buffer);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    QString url() const { return QStringLiteral("http://%1/vorkservice.asmx").arg(hostAndPort()); }

    // Replies by operation; an operation without one gets an empty result.
    QHash<QString, Reply> replies;
    // In order of arrival, including requests that were left hanging or got a fault.
    QList<Request> requests;

    QStringList operations() const
    {
        QStringList names;
        for (const Request &request : requests) names << request.operation;
        return names;
    }

private:
    // Called again with the whole buffer whenever more bytes arrive, and returns without effect
    // until headers and body are complete.
    void serve(QTcpSocket *socket, const QByteArray &buffer)
    {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        const QList<QByteArray> headerLines = buffer.left(headerEnd).split('\n');
        qsizetype length = 0;
        QByteArray action;
        for (const QByteArray &raw : headerLines) {
            const QByteArray line = raw.trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0) continue;
            // Header names are case-insensitive in HTTP, so they are compared in lower case.
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") length = value.toLongLong();
            if (name == "soapaction") action = value;
        }
        // The 4 is the blank line that ends the headers: with headers ending at 200 and a length
        // of 300, 504 bytes must be there.
        if (buffer.size() < headerEnd + 4 + length) return;

        Request request;
        request.soapAction = action;
        request.body = buffer.mid(headerEnd + 4, length);
        readParameters(request);
        requests << request;

        const Reply reply = replies.value(request.operation, result(QString()));
        if (reply.kind == Reply::Hang) return;
        QByteArray status = "200 OK";
        QByteArray body;
        if (reply.kind == Reply::Result) {
            // The reply repeats the request's own namespace and names, as in operationResponse and
            // operationResult, so the server needs no list of operations.
            body = envelope("<" + request.operation.toUtf8() + "Response xmlns=\"" + m_namespace + "\"><"
                            + request.operation.toUtf8() + "Result>" + escaped(reply.text) + "</"
                            + request.operation.toUtf8() + "Result></" + request.operation.toUtf8() + "Response>");
        } else if (reply.kind == Reply::Fault) {
            // SOAP 1.1 sends faults with HTTP status 500, so the client has to read the body
            // despite the error status.
            status = "500 Internal Server Error";
            body = envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" + escaped(reply.text)
                            + "</faultstring><detail /></soap:Fault>");
        } else {
            status = QByteArray::number(reply.status) + " Status";
            body = "<html><body>nej</body></html>";
        }
        // The length is taken from the encoded body, in bytes; characters beyond ASCII take more
        // than one.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the pending bytes have been written.
        socket->disconnectFromHost();
    }

    void readParameters(Request &request)
    {
        QXmlStreamReader reader(request.body);
        int depth = 0;
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                // Depth 1 is the envelope, 2 the body, 3 the operation and 4 its parameters.
                if (depth == 3) {
                    request.operation = reader.name().toString();
                    m_namespace = reader.namespaceUri().toUtf8();
                } else if (depth == 4) {
                    request.parameters.insert(reader.name().toString(), reader.readElementText());
                    // readElementText has already consumed the parameter's end tag, so no
                    // EndElement will follow to lower the depth; without this the next parameter
                    // would count as depth 5 and be missed.
                    --depth;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
    }

    // Texts with <, & or quotes would otherwise break the XML of the reply.
    static QByteArray escaped(const QString &text) { return text.toHtmlEscaped().toUtf8(); }
    static QByteArray envelope(const QByteArray &content)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
               "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
               + content + "</soap:Body></soap:Envelope>";
    }

    QTcpServer m_server;
    // Set from the latest request while its parameters are read, which must happen before the
    // reply is built.
    QByteArray m_namespace;
};

} // namespace WebServiceTest
