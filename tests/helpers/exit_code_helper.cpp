// Exits with the code given as its first argument. Tests of
// process start-and-wait use it to see exit codes come back.
#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    return args.size() > 1 ? args.at(1).toInt() : 0;
}
