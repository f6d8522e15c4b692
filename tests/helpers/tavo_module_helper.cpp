// A small module of the suite for the protocol tests: it takes the single-instance lock,
// answers the other programs' requests by the suite's rules and reports on standard output
// what it was asked to do, one word per line.
//
// Arguments: <program folder> <module id> [option ...], options:
//   modal          a modal dialog counts as open
//   keepwindows    the child windows do not close
//   herds=a,b      only these herds exist (default: every herd)
//   openfails      opening a herd fails
//   askback        before closing its windows, asks whether Dravell runs (while Dravell
//                  waits for this module's answer)
//   lifetime=ms    ends by itself after this long (default 60000), so no test leaves it behind
// Output: READY (or NOTLISTENING), SECOND, FRONT, CLOSECHILD, CLOSE, DISCONNECT, REFRESH,
// EXISTS <herd>, OPEN <herd>, DRAVELL 1 or DRAVELL 0 (askback). Exit codes: 0 closed on request, 2 bad arguments, 3 settings
// not readable, 5 second copy, 9 lifetime over.
#include "TavoMsgShell.h"
#include "TavoMsgh.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class HelperShell : public TZelTaVoProgramShell {
public:
    bool modal = false;
    bool keepWindows = false;
    bool openFails = false;
    bool anyHerd = true;
    QSet<int> herds;
    TZelTaVoMsgHandler *askBack = nullptr;

    void BringToFront() override { say(QStringLiteral("FRONT")); }
    bool ModalDialogActive() override { return modal; }
    bool CloseChildWindows() override
    {
        if (askBack) {
            const bool running = askBack->IsAppActive(TZelTaVoMsgHandler::ApplicationHandle(), apDravell);
            say(QStringLiteral("DRAVELL %1").arg(running ? 1 : 0));
        }
        say(QStringLiteral("CLOSECHILD"));
        return !keepWindows;
    }
    void CloseProgram() override
    {
        say(QStringLiteral("CLOSE"));
        QCoreApplication::exit(0);
    }
    bool DisconnectDatabase() override
    {
        say(QStringLiteral("DISCONNECT"));
        return true;
    }
    bool RefreshClient() override
    {
        say(QStringLiteral("REFRESH"));
        return true;
    }
    bool ClientExists(int herd) override
    {
        say(QStringLiteral("EXISTS %1").arg(herd));
        return anyHerd || herds.contains(herd);
    }
    bool OpenClient(int herd) override
    {
        say(QStringLiteral("OPEN %1").arg(herd));
        return !openFails;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    TZelTaVoMsgHandler::SetProgramFolderOverride(args.at(1));

    HelperShell shell;
    int lifetime = 60000;
    bool askBack = false;
    for (const QString &option : args.mid(3)) {
        if (option == QLatin1String("modal"))
            shell.modal = true;
        else if (option == QLatin1String("keepwindows"))
            shell.keepWindows = true;
        else if (option == QLatin1String("askback"))
            askBack = true;
        else if (option == QLatin1String("openfails"))
            shell.openFails = true;
        else if (option.startsWith(QLatin1String("herds="))) {
            shell.anyHerd = false;
            for (const QString &herd : option.mid(6).split(u',', Qt::SkipEmptyParts))
                shell.herds.insert(herd.toInt());
        } else if (option.startsWith(QLatin1String("lifetime=")))
            lifetime = option.mid(9).toInt();
        else
            return 2;
    }

    TZelTaVoMsgHandler handler;
    if (!handler.ErrorText.isEmpty()) {
        say(handler.ErrorText);
        return 3;
    }
    handler.AppId = quint8(args.at(2).toUInt());
    if (askBack)
        shell.askBack = &handler;
    if (!handler.AcquireSingleInstance(TZelTaVoMsgHandler::ApplicationHandle())) {
        say(QStringLiteral("SECOND"));
        return 5;
    }
    say(handler.InstallMessageHook(&shell) ? QStringLiteral("READY") : QStringLiteral("NOTLISTENING"));
    QTimer::singleShot(lifetime, &app, [] { QCoreApplication::exit(9); });
    const int code = app.exec();
    handler.InstallMessageHook(nullptr);
    return code;
}
