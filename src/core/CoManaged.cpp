/*
 * Runs one exchange with the SOAP service and saves its texts as files. Fetch and Send both post
 * the request first, then ask for the error text, and ask for the return text only when there was
 * no error, so the string they return may be either. The helpers append file names directly to the
 * folder, which must therefore end in a separator.
 */
#include "CoManaged.h"

#include "Errors.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "Vorkservice.h"
#include "ServiceFiles.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Spaces and control characters up to code 32 count as blank, so a space with CR LF (32, 13, 10)
// and an empty text give true, while "0" (48) gives false.
bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 32) return false;
    return true;
}

void saveOrRaise(const QString &text, const QString &fileName)
{
    if (!ServiceFiles::SaveResultFile(text, fileName)) throw TavoError(QStringLiteral("Kan inte skapa filen %1").arg(fileName));
}

// A setting that cannot be read falls back to the default address; a missing handler raises, since
// that check stands outside the try.
QString installationServiceUrl(const TZelTaVoMsgHandler *handler)
{
    if (!handler) throw TavoError(QStringLiteral("Programmets meddelandehanterare saknas."));
    try {
        return handler->ReadInstIni(QStringLiteral("Standard"), QStringLiteral("WebServiceURL"),
                                    TTavoGlobals::DefaultWebServiceURL);
    } catch (const TavoError &) {
        return TTavoGlobals::DefaultWebServiceURL;
    }
}

// The service's error text, written to ritsa.err when it says more than that there is
// none; empty otherwise. A failure to ask counts as no error text.
QString takeErrorText(vorkserviceSoap &service, const QString &UID, const QString &PWD, const QString &folder)
{
    QString error;
    try {
        error = service.GetRitsaErr(UID, PWD);
    } catch (const TavoError &) {
        return QString();
    }
    if (!ServiceFiles::HasErrorText(error)) return QString();
    // Stands outside the try, so a file that cannot be written raises instead of passing as no
    // error text.
    saveOrRaise(error, folder + ServiceFiles::ErrFileName);
    return error;
}

// Unlike with the error text, a failed request here reaches the caller. A blank text is returned
// as it is but leaves no file.
QString takeReturnText(vorkserviceSoap &service, const QString &UID, const QString &PWD, const QString &folder)
{
    const QString text = service.GetRitsaRet(UID, PWD);
    if (!isBlank(text)) saveOrRaise(text, folder + ServiceFiles::RetFileName);
    return text;
}

} // namespace

CoManagedClass::CoManagedClass(const TZelTaVoMsgHandler *handler) : m_serviceUrl(installationServiceUrl(handler)) {}

CoManagedClass::CoManagedClass(QString serviceUrl) : m_serviceUrl(std::move(serviceUrl)) {}

QString CoManagedClass::Fetch(const QString &UID, const QString &PWD, const QString &strData,
                              const QString &strInFileName, const QString &strOutFileName, qint32 SCRNR,
                              bool getReturn, const QString &folder)
{
    vorkserviceSoap service(m_serviceUrl);
    const QString answer = service.ritsadbstp004(UID, PWD, strInFileName, strOutFileName, strData, SCRNR);
    // Tested before saving, so an answer with this marker anywhere in it is not written to the out
    // file.
    if (answer.contains(QLatin1String("Error -")))
        throw TavoError(QStringLiteral("Fel vid kommunikation med server '") + ServiceFiles::HostFromURL(m_serviceUrl)
                        + QStringLiteral("'. Kontakta kundsupport!"));
    if (!strOutFileName.isEmpty() && !isBlank(answer)) saveOrRaise(answer, folder + strOutFileName);

    const QString error = takeErrorText(service, UID, PWD, folder);
    if (!error.isEmpty()) return error;
    return getReturn ? takeReturnText(service, UID, PWD, folder) : QString();
}

QString CoManagedClass::Send(const QString &UID, const QString &PWD, const QString &sendFile,
                             const QString &replyFile, qint32 SCRNR)
{
    QFile file(sendFile);
    if (!file.open(QIODevice::ReadOnly)) throw TavoError(QStringLiteral("Kan inte öppna filen %1").arg(sendFile));
    QByteArray bytes = file.readAll();
    // Drops the three bytes of a UTF-8 byte order mark, so the data begins with the file's first
    // real character.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    const QString data = QString::fromUtf8(bytes);
    const QString folder = ServiceFiles::WithSeparator(QFileInfo(replyFile).absolutePath());

    vorkserviceSoap service(m_serviceUrl);
    service.ritsadbstp004(UID, PWD, QStringLiteral("pcinvit.dat"), replyFile, data, SCRNR);
    const QString error = takeErrorText(service, UID, PWD, folder);
    if (!error.isEmpty()) return error;
    return takeReturnText(service, UID, PWD, folder);
}
