// Plays another program of the suite that asks a module things (Dravell unless told
// otherwise): it sends each request of its command line to that module, one after the
// other, and writes the status the module answered, one line per request.
//
// Arguments: <program folder> <own module id> <command ...>, commands:
//   <code>          send request <code> (1-14) to the module; prints "ANSWER <code> <status>"
//                   (status 0: no answer came)
//   new=<herd>      writes the herd to tavo.ini [Ny] Besättning
//   current=<herd>  writes the herd to tavo.ini [Aktuell] Besättning
//   raw=<number>    sends a message with that number that is none of the suite's requests;
//                   prints "RAW <number> <programs that took it>"
//   target=<id>     the module the following commands ask (default Dravell, 4)
// Exit codes: 0 done, 2 bad arguments, 3 settings not readable.
#include "TavoMsgBus.h"
#include "TavoMsgh.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    TZelTaVoMsgHandler::SetProgramFolderOverride(args.at(1));
    TZelTaVoMsgHandler handler;
    if (!handler.ErrorText.isEmpty()) {
        say(handler.ErrorText);
        return 3;
    }
    handler.AppId = quint8(args.at(2).toUInt());
    const quint32 own = TZelTaVoMsgHandler::ApplicationHandle();
    quint8 target = apDravell;
    for (const QString &command : args.mid(3)) {
        if (command.startsWith(QLatin1String("new="))) {
            handler.WriteCommonIni(QStringLiteral("Ny"), QStringLiteral("Besättning"), command.mid(4));
        } else if (command.startsWith(QLatin1String("current="))) {
            handler.WriteCommonIni(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), command.mid(8));
        } else if (command.startsWith(QLatin1String("target="))) {
            target = quint8(command.mid(7).toUInt());
            if (target < apFerbo || target > MaxAppId)
                return 2;
        } else if (command.startsWith(QLatin1String("raw="))) {
            TZelTaVoBus bus(own, [](quint32, quint32, quint32) { return 0; });
            const int took = bus.Broadcast(target, command.mid(4).toUInt(), own, 0);
            say(QStringLiteral("RAW %1 %2").arg(command.mid(4)).arg(took));
        } else {
            bool ok = false;
            const int code = command.toInt(&ok);
            if (!ok || code < 1 || code > RequestCount)
                return 2;
            handler.BroadcastToApp(TZelTaVoRequest(code), own, target, reOk);
            say(QStringLiteral("ANSWER %1 %2").arg(code).arg(handler.Answers[target]));
        }
    }
    return 0;
}
