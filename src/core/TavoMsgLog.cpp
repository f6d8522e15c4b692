// The message log tavolog.txt: one line per message sent and per wait, in fixed-width
// fields, so that the lines of the four programs line up in one file.
#include "Errors.h"
#include "TavoMsgh.h"

#include <QDateTime>
#include <QFile>
#include <QStringEncoder>

namespace {

QString fit(const QString &text, int width)
{
    return text.leftJustified(width, u' ', true);
}

} // namespace

QString TZelTaVoMsgHandler::LogFileName() const
{
    return LogFilePath + QStringLiteral("/tavolog.txt");
}

void TZelTaVoMsgHandler::WriteLog(const QString &line) const
{
    const QString name = LogFileName();
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw TavoError(QStringLiteral("Kan inte öppna filen ") + name);
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder.encode(line + QStringLiteral("\r\n"));
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw TavoError(QStringLiteral("Kan inte skriva till filen ") + name);
}

QString TZelTaVoMsgHandler::MessageIdToName(quint32 msgId) const
{
    for (int code = 1; code <= RequestCount; ++code) {
        if (msgId != 0 && MessageIds[code] == msgId)
            return fit(MessageNames[code], LogMessageWidth);
    }
    return fit(QStringLiteral("Unknown message (%1)").arg(msgId), LogMessageWidth);
}

QString TZelTaVoMsgHandler::AppIdToName(quint32 appId)
{
    return fit(appId < AppIdSymbols.size() ? QString(AppIdSymbols[appId]) : QString(), LogAppIdWidth);
}

QString TZelTaVoMsgHandler::ResultToName(quint32 result)
{
    return fit(result < ResultNames.size() ? QString(ResultNames[result]) : QString(), LogResultWidth);
}

QString TZelTaVoMsgHandler::LogLinePrefix() const
{
    // The suite shows dates as yyyy-mm-dd; the time has seconds, as a long time has.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' '
           + AppIdToName(AppId);
}

QString TZelTaVoMsgHandler::SendLogLine(quint32 window, quint32 msgId, quint32 wParam, quint8 moduleId,
                                        quint8 status) const
{
    return LogLinePrefix() + u' ' + MessageIdToName(msgId) + QStringLiteral(" -> ") + AppIdToName(moduleId)
           + QStringLiteral(" Result: ") + ResultToName(status) + QStringLiteral(" Receiver hwnd: ")
           + fit(QString::number(window), LogHandleWidth) + QStringLiteral(" Sender hwnd: ")
           + fit(QString::number(wParam), LogHandleWidth);
}
