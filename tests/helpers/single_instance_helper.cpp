// A second process for the single-instance tests.
//   single_instance_helper claim <name>  exits 1 when another process holds the lock,
//                                        0 when this process could take it.
//   single_instance_helper hold <name>   takes the lock, writes "held" and waits to be killed.
#include "SysHelpers.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    const bool otherOwns = ClaimSingleInstance(args.at(2));
    if (args.at(1) == QLatin1String("hold")) {
        if (otherOwns) return 1;
        std::puts("held");
        std::fflush(stdout);
        QThread::sleep(60);
        return 0;
    }
    return otherOwns ? 1 : 0;
}
