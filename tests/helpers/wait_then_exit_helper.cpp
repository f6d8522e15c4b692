// Sleeps for the milliseconds given as its first argument, then exits with the code given
// as its second. Tests of start-and-wait use it as a program that runs for a while.
#include <QCoreApplication>
#include <QStringList>
#include <QThread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QThread::msleep(args.size() > 1 ? args.at(1).toULong() : 0);
    return args.size() > 2 ? args.at(2).toInt() : 0;
}
